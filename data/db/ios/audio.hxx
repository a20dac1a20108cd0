// The mixer's buses, built from /game.audio.outputs at start-up in this
// order after "master": the effect buses first, so that the plain buses
// listed after them can send into them. The spare buses "dynamic_0" and on
// follow; the mix zones lend them to positional sounds. Slot 7 carries a
// bus to its target at full gain; the plain buses keep slot 0 open to the
// master, silent until something raises its gain.
node game
{
	node audio
	{
		node outputs
		{
			audio_output reverb
			{
				string send_7 = "master";
				audiofx_reverb hall { real decay_time = 1.5; real room_size = 20; }
			}
			audio_output echo
			{
				string send_7 = "master";
				audiofx_simple_delay slap { real feedback_l = 0.3; real feedback_r = 0.3; }
			}
			audio_output muffle
			{
				string send_7 = "master";
				audiofx_filter dull { string type = "lowpass"; real freq = 800; }
			}
			audio_output world
			{
				string send_0 = "master";
				real send_0_gain = 0;
				string send_7 = "master";
			}
			audio_output env
			{
				string send_0 = "master";
				real send_0_gain = 0;
				string send_7 = "master";
			}
		}
		// Room acoustics of the places a level's tiles name by id; the mix
		// zones send their spare buses into the effect buses with these gains.
		node presets
		{
			audio_preset outdoor
			{
				uint id = 1;
				node reverb { string name = "reverb"; real gain = 0.15; }
			}
			audio_preset cave
			{
				uint id = 2;
				node reverb { string name = "reverb"; real gain = 0.6; }
				node echo
				{
					string name = "echo";
					real gain = 0.3;
					bool dfunc_enable = true;
					real dfunc_dist_min = 5;
					real dfunc_dist_max = 10;
					real dfunc_gain_min = 1;
					real dfunc_gain_max = 0;
				}
			}
		}
	}
}
