// The title screen's cutscene, played when there is no campaign to resume:
// its load enters TITLE, whose interface looks at the scene through the
// scene's camera "Ortho", with the title's own music. The scene is the camp
// at the end of the afternoon: a low warm sun from the west that throws
// long shadows across the yard, under the camp's sky that the hour lights.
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
							real a = 24;
							real sb = 1.5;
							argb l = 1 1 0.78 0.52;
							argb s = 1 0.3 0.3 0.42;
							real exp = 1.15;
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
			argb clearcolor = 1 0.62 0.55 0.5;
		}
	}
}
