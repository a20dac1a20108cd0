// The campaign's opening cutscene: three entries played one after the other,
// each a flow script whose blocks start when the entry does.
node game
{
	node mission
	{
		string game_state = "CUTSCENE";
		// The world is set up from its environment: the intro's scene (its
		// cameras are the flow scripts' "camera_set" choices) over a dusk
		// sky, and the intro's music.
		node environment
		{
			string playlist = "/music.pl_intro";
			res scene
			{
				string url = "file:models/samples/intro.qdc";
			}
			argb clearcolor = 1 0.18 0.2 0.3;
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
				node intro_title {}
			}
			// The squad arrives by helicopter: its drop sounds as the
			// first entry starts (a skip stops it with the entry).
			node intro_arrival
			{
				node OnStart {}
				node OnStart_TEXT {}
				node OnStart_SFX { f_cmd rotor { string cmd = "playsnd /game.mission.sounds.rotor"; } }
			}
			node intro_camp { node OnStart {} node OnStart_TEXT {} node OnStart_SFX {} }
			node intro_title { node OnStart {} node OnStart_TEXT {} node OnStart_SFX {} }
		}
	}
}
