// The campaign's opening cutscene: three entries played one after the other,
// each a flow script whose blocks start when the entry does.
node game
{
	node mission
	{
		string game_state = "CUTSCENE";
		// The world is set up from its environment: the intro's scene (its
		// cameras are the flow scripts' "camera_set" choices) over a dusk
		// sky.
		node environment
		{
			res scene
			{
				string url = "file:models/samples/intro.qdc";
			}
			argb clearcolor = 1 0.18 0.2 0.3;
		}
		node script
		{
			node playlist
			{
				node intro_arrival {}
				node intro_camp {}
				node intro_title {}
			}
			node intro_arrival { node OnStart {} node OnStart_TEXT {} node OnStart_SFX {} }
			node intro_camp { node OnStart {} node OnStart_TEXT {} node OnStart_SFX {} }
			node intro_title { node OnStart {} node OnStart_TEXT {} node OnStart_SFX {} }
		}
	}
}
