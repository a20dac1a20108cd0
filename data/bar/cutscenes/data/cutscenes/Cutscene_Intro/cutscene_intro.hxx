// The campaign's opening cutscene: three shots over the camp, one entry
// each, played one after the other, and a last entry that holds the view. Each entry looks through the rig's eye,
// flies its shot ("anim intro_rig <shot>", as long as the scene's clip:
// tools/models/Intro.h), types a line of the story under the picture and
// moves on when the shot ends; the third shows the logo, and the last the
// campaign's setup, as a skip does.
node game
{
	node mission
	{
		string game_state = "CUTSCENE";
		// The world is set up from its environment: the intro's scene under
		// the camp's evening light and sky, and the intro's music.
		node environment
		{
			string playlist = "/music.pl_intro";
			res scene
			{
				string url = "file:models/samples/intro.qdc";
			}
			node timeofday
			{
				real shadow_min = -30;
				real shadow_max = 40;
				node ground_floor
				{
					node day
					{
						time_of_day outdoors
						{
							real d = 60;
							real n = 250;
							real a = 20;
							real sb = 1.4;
							argb l = 1 1 0.68 0.42;
							argb s = 1 0.27 0.24 0.38;
							real exp = 1.2;
						}
					}
				}
			}
			db_foliage foliage { vec3 d = 1 0 0.5; real t = 0.1; real g = 1; real gmin = 0.05; real gmax = 0.3; }
			db_splatmapparams splatmapparams { real wuv = 0.25; }
			db_verticalgradient verticalgradient
			{
				real sy = -2;
				real ey = 6;
				argb cstart = 1 0.55 0.5 0.45;
				argb cend = 1 1 1 1;
			}
			argb clearcolor = 1 0.5 0.42 0.42;
		}
		// The stage's sounds load with the stage, so that a run whose
		// start-up loaded none (a headless one) hears them too.
		node sounds
		{
			sample rotor { string url = "file:sounds/heli_drop.wav"; real volume = 0.8; }
		}
		node script
		{
			node playlist
			{
				node intro_arrival {}
				node intro_camp {}
				node intro_overlook {}
				node intro_title {}
			}
			// The squad's helicopter has just set down on its pad: its drop
			// sounds as the first entry starts (a skip stops it with the
			// entry).
			node intro_arrival
			{
				node OnStart
				{
					f_cmd eye { string cmd = "camera_set eye"; }
					f_cmd shot { string cmd = "anim intro_rig arrival"; }
					f_wait flight { real dur = 8; }
					f_cmd next { string cmd = "sequence_done"; }
				}
				node OnStart_TEXT
				{
					f_cmd style { string cmd = "hud_text style subtitle typewriter 40"; }
					f_cmd line { string cmd = "hud_text print subtitle intro_story_1"; }
				}
				node OnStart_SFX { f_cmd rotor { string cmd = "playsnd /game.mission.sounds.rotor"; } }
			}
			node intro_camp
			{
				node OnStart
				{
					f_cmd eye { string cmd = "camera_set eye"; }
					f_cmd shot { string cmd = "anim intro_rig camp"; }
					f_wait flight { real dur = 9; }
					f_cmd next { string cmd = "sequence_done"; }
				}
				node OnStart_TEXT
				{
					f_cmd clear { string cmd = "hud_text clear subtitle"; }
					f_cmd line { string cmd = "hud_text print subtitle intro_story_2"; }
				}
				node OnStart_SFX {}
			}
			node intro_overlook
			{
				node OnStart
				{
					f_cmd eye { string cmd = "camera_set eye"; }
					f_cmd shot { string cmd = "anim intro_rig overlook"; }
					f_wait line { real dur = 3; }
					f_cmd logo { string cmd = "show_logo"; }
					f_wait flight { real dur = 9; }
					f_cmd next { string cmd = "sequence_done"; }
				}
				node OnStart_TEXT
				{
					f_cmd clear { string cmd = "hud_text clear subtitle"; }
					f_cmd line { string cmd = "hud_text print subtitle intro_story_3"; }
				}
				node OnStart_SFX {}
			}
			// The end a skip jumps to: no line of the story over the setup,
			// the logo and the camp held behind it.
			node intro_title
			{
				node OnStart
				{
					f_cmd eye { string cmd = "camera_set eye"; }
					f_cmd shot { string cmd = "anim intro_rig rest"; }
					f_cmd logo { string cmd = "show_logo"; }
					f_wait settle { real dur = 1; }
					f_cmd setup { string cmd = "setup_campaign"; }
				}
				node OnStart_TEXT { f_cmd clear { string cmd = "hud_text clear subtitle"; } }
				node OnStart_SFX {}
			}
		}
	}
}
