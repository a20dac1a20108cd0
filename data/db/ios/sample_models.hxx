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
	// event at frames 0 and 15) and "wave"; a rifle "weapon_1", its hidden
	// flash "muzzle" with the shot's origin "attack" in the right hand, and
	// "slimeEmitter" on the spine.
	res walker
	{
		string url = "file:models/samples/walker.qdc";
	}
	// The gate: two posts and a door with solid collision boxes, a trigger
	// volume in front, and the clip "open" that swings the door by itself.
	res gate
	{
		string url = "file:models/samples/gate.qdc";
	}
	// The world object that plays the gate and carries its collision along.
	node gate_def
	{
		string type = "animation";
		string model = "/models.gate";
		bool update_scene = true;
	}
	// The walker's ragdoll: a body per bone, the hips at the root; ball
	// joints with limits at the spine, shoulders and hips, a hinge at the
	// head, which marks the face (degrees, half extents in units).
	node walker_ragdoll
	{
		node hips
		{
			vec3 ext = 0.16 0.1 0.1;
			vec3 off = 0 0.02 0;
			real mass = 3;
			node spine
			{
				vec3 ext = 0.18 0.2 0.1;
				vec3 off = 0 0.2 0;
				real mass = 4;
				int joint_type = 0;
				vec3 joint_min = -30 -20 -30;
				vec3 joint_max = 30 20 30;
				node head
				{
					vec3 ext = 0.1 0.11 0.1;
					vec3 off = 0 0.11 0;
					int joint_type = 1;
					vec3 joint_min = -20 0 0;
					vec3 joint_max = 20 0 0;
					bool face = true;
					vec3 face_dir = 0 0 1;
				}
				node arm_l
				{
					int shape = 1;
					vec3 ext = 0.05 0.21 0.05;
					vec3 off = 0 -0.24 0;
					int joint_type = 0;
					vec3 joint_min = -60 -10 -60;
					vec3 joint_max = 60 10 60;
				}
				node arm_r
				{
					int shape = 1;
					vec3 ext = 0.05 0.21 0.05;
					vec3 off = 0 -0.24 0;
					int joint_type = 0;
					vec3 joint_min = -60 -10 -60;
					vec3 joint_max = 60 10 60;
				}
			}
			node leg_l
			{
				int shape = 1;
				vec3 ext = 0.065 0.42 0.065;
				vec3 off = 0 -0.5 0;
				real mass = 2;
				int joint_type = 0;
				vec3 joint_min = -60 -10 -20;
				vec3 joint_max = 60 10 20;
			}
			node leg_r
			{
				int shape = 1;
				vec3 ext = 0.065 0.42 0.065;
				vec3 off = 0 -0.5 0;
				real mass = 2;
				int joint_type = 0;
				vec3 joint_min = -60 -10 -20;
				vec3 joint_max = 60 10 20;
			}
		}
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
