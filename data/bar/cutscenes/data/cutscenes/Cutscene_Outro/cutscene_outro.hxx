// The campaign's closing cutscene, under the intro's music.
node game
{
	node mission
	{
		string game_state = "CUTSCENE";
		// The world is set up from its environment: the intro's scene over
		// a dusk sky, so that the outro has its interface on the way to the
		// credits.
		node environment
		{
			string playlist = "/music.pl_intro";
			res scene
			{
				string url = "file:models/samples/intro.qdc";
			}
			argb clearcolor = 1 0.18 0.2 0.3;
		}
		node playlist {}
	}
}
