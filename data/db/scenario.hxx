// What a new mission is laid out with: the mission camera, the enemies of
// each setting by severity, the objectives mission tags name and the enemy
// enhancements.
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
				node nest
				{
					int spawn_max_count = 3; real spawn_interval = 6; bool cycle = true;
					node a { string actor = "mutant_grunt"; vec3 offset = 0 0 2; }
					node b { string actor = "mutant_grunt"; vec3 offset = 1.5 0 1.5; vec3 dir = 1 0 1; }
					node c { string actor = "mutant_grunt"; vec3 offset = -1.5 0 1.5; vec3 dir = -1 0 1; }
				}
				node grunts { string type = "mutant_grunt"; uint min = 1; uint max = 2; }
			}
			node sev_2
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node nest
				{
					int spawn_max_count = 3; real spawn_interval = 6; bool cycle = true;
					node a { string actor = "mutant_grunt"; vec3 offset = 0 0 2; }
					node b { string actor = "mutant_grunt"; vec3 offset = 1.5 0 1.5; vec3 dir = 1 0 1; }
					node c { string actor = "mutant_grunt"; vec3 offset = -1.5 0 1.5; vec3 dir = -1 0 1; }
				}
				node grunts { string type = "mutant_grunt"; uint min = 2; uint max = 4; }
			}
			node sev_3
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node nest
				{
					int spawn_max_count = 3; real spawn_interval = 6; bool cycle = true;
					node a { string actor = "mutant_grunt"; vec3 offset = 0 0 2; }
					node b { string actor = "mutant_grunt"; vec3 offset = 1.5 0 1.5; vec3 dir = 1 0 1; }
					node c { string actor = "mutant_grunt"; vec3 offset = -1.5 0 1.5; vec3 dir = -1 0 1; }
				}
				node grunts { string type = "mutant_grunt"; uint min = 4; uint max = 6; }
				node nests { string type = "mutant_nest"; uint min = 0; uint max = 1; }
			}
		}
	}
	node objectives
	{
		objective_kill o_kill_all { string desc = "obj_kill_all"; string complete_cmd = "set_channel 3 1"; }
		objective_kill o_survive_ambush { string desc = "obj_survive_ambush"; string target_type = "mutant_grunt"; int target_type_min = 3; string next = "o_retreat"; }
		objective_discover o_scout { string desc = "obj_scout"; string target = "any_mutant"; }
		objective_retreat o_retreat { string desc = "obj_retreat"; }
	}
	node enemy_enhancements
	{
		node e_tough { string mutant_grunt = "tough_hide"; }
	}
}
