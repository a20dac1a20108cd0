// The sample models that tools/models builds into objects.bar: scene files
// loaded through the resource manager ("loadres /models") and printed with
// "print".
node models
{
	// A node "root" with a group of two lights, a marker with parameters, a
	// marker reference, a text, a closed curve, a camera and a collision node.
	res scene
	{
		string url = "file:models/samples/scene.qdc";
	}
	// A box mesh of two ranges: a flat colour and the checker texture.
	res crate
	{
		string url = "file:models/samples/crate.qdc";
	}
	// A linear cull mesh of 2 x 2 cells in two materials.
	res ground
	{
		string url = "file:models/samples/ground.qdc";
	}
	// An animated character of seven bones (hips, spine, head, both arms and
	// legs) with the clips "idle" (playing by itself), "walk" (a "footstep"
	// event at frames 0 and 15) and "wave".
	res walker
	{
		string url = "file:models/samples/walker.qdc";
	}
	// The walker's blend tree: "speed" moves from idle to walk; the one-shot
	// "wave" plays over them and ends with its clip.
	node walker_tree
	{
		bt_blend ROOT
		{
			bt_blend locomotion
			{
				string param = "speed";
				bt_play idle
				{
					string anim = "idle";
				}
				bt_play walk
				{
					string anim = "walk";
				}
			}
			bt_impulse wave
			{
				string anim = "wave";
				string animloop = "stop";
			}
		}
	}
	// What the game writes for the tree every frame.
	node walker_inputs
	{
		real speed = 0;
		real speed_min = 0;
		real speed_max = 1;
	}
	// The base camp: a grid culler over its ground and crates, the
	// placements its stage spawns objects at, the shed's collision nodes,
	// the gate with its clip "open", and its static collision (ground, ramp,
	// the ramp's side, a boulder) under a collision node.
	res basecamp
	{
		string url = "file:models/samples/basecamp.qdc";
	}
	// A grid culler over 40 x 40 units in 10 x 10 cells following the
	// camera: a ground of the same cells, 120 crates, a blob shadow under
	// the middle one and a light.
	res camp
	{
		string url = "file:models/samples/camp.qdc";
	}
	// A portal culler: two rooms joined by one opening, ten crates in each.
	res rooms
	{
		string url = "file:models/samples/rooms.qdc";
	}
}
