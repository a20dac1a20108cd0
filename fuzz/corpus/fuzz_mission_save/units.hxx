// Units with moves and timers at the extremes: "lost" has a NaN goto, "far" one beyond 32-bit
// float range, and "dots" targets "..". "plain" has an ordinary goto, 11 units along z from 9 to
// 20, but a health of 4294967295.
scenario_io_state in_state { string tags = ""; }
scenario_run_state run_state
{
	node entity
	{
		scenario_npc lost { string def = "/game.actor.runner"; vec3 pos = 6.5 0 12.5; uint flags = 1; vec3 goto = nan 0 nan; bool bgoto = true; real attack_timer = -5; }
		scenario_npc far { string def = "/game.actor.runner"; vec3 pos = 8.5 0 8.5; uint flags = 1; vec3 goto = 1e39 0 -1e39; bool bgoto = true; int interact_index = 2147483648; string interact = "lost"; }
		scenario_npc dots { string def = "/game.actor.runner"; vec3 pos = 3 0 3; uint flags = 1; string target = ".."; uint ca_type = 256; real ca_dur = 3.4e38; real ca_time = -1; }
		scenario_unit plain { string def = "/game.actor.runner"; vec3 pos = 2 0 9; real mod_move_speed = 1e30; real mod_health = -1; uint health = 4294967295; vec3 goto = 2 0 20; bool bgoto = true; uint flags = 1; }
	}
}
