// A state with a one-operative squad, then a run state with a timer, an objective and cash.
// beacon_n carries buff and debuff entries, guard targets beacon_n and occupies ghost by a longer
// path, and no_def has no def string.
scenario_io_state in_state { string tags = "ambush2,kill"; uint severity = 2; node squad { scenario_operative_desc op_1 { string def = "soldier"; uint level = 2; } } }
scenario_run_state run_state
{
	real tick_timer = 0.75;
	string objs = "o_kill_all";
	int cash = 10;
	node entity
	{
		scenario_entity beacon_n { string def = "/game.actor.beacon"; vec3 pos = 8.5 0 8.5; uint flags = 1; string abilities = "a, b"; node buff { color s_131084 = 2.5 8 1 131084; } node debuff { vec3 s_65539 = 4 1 65539; } }
		scenario_entity ghost { string def = "/game.actor.ghost"; uint flags = 9; node immunity { color s_1 = 3.4028235e38 3.4028235e38 2 1; } }
		scenario_npc guard { string def = "/game.actor.beacon"; vec3 pos = 3 0 3; string target = "beacon_n"; string occupy = "run_state.entity.ghost"; }
		scenario_entity no_def { vec3 pos = 1 0 1; }
		node plain { }
	}
}
