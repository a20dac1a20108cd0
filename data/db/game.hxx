// The game's own definitions, compiled into db.qdc by the content build.
node game
{
	string title = "vorn";
	int version = 1;
	// The ground's splat configuration: the codes painted by hand ("list")
	// and the rules that lay splats by height ("auto"): grass on the low
	// ground, stone on the raised ground.
	node splat
	{
		node list {}
		node auto
		{
			auto_splat grass
			{
				string splat = "grass"; real min_height = -1; real max_height = 1.5; uint id = 1;
				real dist_walk = 9999; real dist_vis = 9999; real weight = 1; real width = 0.5; real noise = 0.25;
			}
			auto_splat stone
			{
				string splat = "stone"; real min_height = 1.5; real max_height = 8; uint id = 2;
				real dist_walk = 9999; real dist_vis = 9999; real weight = 1; real width = 0.5; real noise = 0.1;
			}
		}
	}
	// The ground's material: the splat table's entry under the empty code.
	node tile
	{
		node material {}
	}
}
