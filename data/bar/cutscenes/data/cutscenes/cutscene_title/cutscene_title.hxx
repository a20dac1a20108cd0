// The title screen's cutscene, played when there is no campaign to resume:
// its load enters TITLE, whose interface looks at the scene through the
// scene's camera "Ortho", with the title's own music.
node game
{
	node mission
	{
		string game_state = "TITLE";
		node environment
		{
			string playlist = "/music.pl_title";
			res scene
			{
				string url = "file:models/samples/title.qdc";
			}
			argb clearcolor = 1 0.32 0.4 0.5;
			node timeofday
			{
				node ground_floor
				{
					node day
					{
						time_of_day outdoors
						{
							real d = 70;
							real n = 35;
							real a = 60;
							real sb = 1.4;
							argb l = 1 1 0.95 0.85;
							argb s = 1 0.3 0.35 0.45;
						}
					}
				}
			}
		}
	}
}
