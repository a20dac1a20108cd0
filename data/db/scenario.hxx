// What a new mission is laid out with: the mission camera, the enemies of
// each setting by severity, and the enemy enhancements mission tags name.
node game
{
	node class
	{
		scenario_camera_def default_camera { scenario_camera instance { } }
	}
	node scenario_palette
	{
		node jungle
		{
			node sev_1
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node grunts { string type = "mutant_grunt"; uint min = 1; uint max = 2; }
			}
			node sev_2
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node grunts { string type = "mutant_grunt"; uint min = 2; uint max = 4; }
			}
			node sev_3
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node grunts { string type = "mutant_grunt"; uint min = 4; uint max = 6; }
			}
		}
	}
	node enemy_enhancements
	{
		node e_tough { string mutant_grunt = "tough_hide"; }
	}
}
