// The game's effects. An effect definition's "instance" is the template the
// world's effect set copies when something plays it: "emit" and "emit2" name
// what it hangs at its place (an emitter, a model, an effect of "type" "fx"
// or an object definition), "light" its light and "sound" its sound. A
// keyframed effect ("gFX_seq" instance) steps through the definition's
// keyframes ("gFX_key"), its first children, until the "instance" after
// them; "loop" starts it over. "default" is what an effect without a
// definition of its own stands for.
node game
{
	node fx
	{
		node default
		{
			gFX instance {}
		}
		// Flames and smoke over a flickering fire light, with the fire's
		// roar.
		node campfire
		{
			gFX instance
			{
				string emit = "/particles.emitters.fire";
				string emit2 = "/particles.emitters.smoke";
				real emit2_Y = 0.4;
				string light = "/game.lights.flicker";
				string sound = "/game.audio.sounds.fire_loop";
			}
		}
		// A flash and a shot, sparks and a flare, then dust settling: a
		// burst of three steps that shakes a mission's camera. As a nested
		// effect ("type" "fx") it plays where its parent stands.
		node burst
		{
			string type = "fx";
			gFX_key flash
			{
				vec2 duration = 0.2 0.2;
				string emit = "/particles.emitters.spark";
				string sound = "/game.audio.sounds.shot";
				string light = "/game.lights.flicker";
				uint emis_anim = 6;
				argb emis_params = 12 0.2 1 0;
				argb emis_color = 0.5 1 0.6 0.2;
				real rumble = 2;
			}
			gFX_key flare
			{
				vec2 duration = 0.3 0.5;
				string emit = "/particles.emitters.fire";
				string emit2 = "/particles.emitters.spark";
			}
			gFX_key settle
			{
				vec2 duration = 0.4 0.4;
				string emit = "/particles.emitters.dust";
				string sound = "";
			}
			gFX_seq instance {}
		}
		// A shower of sparks: the burst, nested.
		node sparks
		{
			gFX instance
			{
				string emit = "/game.fx.burst";
				string emit2 = "/particles.emitters.dust";
			}
		}
	}
}
// Swing trails: the materials their ribbons draw with and the looks a
// character's actor effects name for each hand.
node swingtrails
{
	node swingmaterials
	{
		node swingweapon
		{
			string plate_ref = "/game.ui_plates.effects";
			string blendmode = "blend_add";
		}
	}
	node swingeffects
	{
		// From the right hand to the blade's tip, short-lived.
		node blade
		{
			string anchors = "hand_r,blade_tip";
			int history = 20;
			real lifetime = 0.4;
			real fadeouttime = 0.3;
			string genbox = "SWORD_TRAIL_A_ADD";
		}
	}
}
