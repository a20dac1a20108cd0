// A saved mission that brings its own definitions, and a run state whose entities name several of
// them by path under "/save.scenario.defs". Operatives and capture points refer to each other,
// while timers, indices and rectangles carry NaN, infinite or extreme values.
scenario_io_state in_state { string tags = ""; }
// The instance child's class differs by definition: capture points, a door, a barrier and a
// pickup. "field" turns req_interact off and has a NaN capture_time, and the funds of "cache" are
// 2147483647, the largest signed 32-bit value.
node defs
{
	scenario_capture_point_def term { string type = "game_obj"; int interact_count = 2; string interact_null = "nowhere"; scenario_capture_point instance { } }
	scenario_capture_point_def field { string type = "game_obj"; bool req_interact = false; real capture_time = nan; scenario_capture_point instance { } }
	scenario_capture_point_def bunker { string type = "game_objdoor"; scenario_door instance { } }
	scenario_barrier_def ring { vec3 barrier_extents = 3 nan 1; scenario_barrier instance { } }
	scenario_unit_def cache { string pickup = "reward"; int funds = 2147483647; string pickup_fx = "../../save"; scenario_pickup instance { } }
}
// op_a and cp_a name each other, as do op_b and cp_b. op_b's interact_index of 2147483648 is one
// above the signed 32-bit maximum. bar_a takes its def from the node above, while bar_b points
// outside it.
scenario_run_state run_state
{
	node entity
	{
		scenario_capture_point cp_a { string def = "/save.scenario.defs.term"; vec3 pos = 6.5 0 12.5; uint flags = 1; real capture_timer = nan; string obj_point = "../x"; string interactor = "op_a"; }
		scenario_capture_point cp_b { string def = "/save.scenario.defs.term"; vec3 pos = 8.5 0 12.5; uint flags = 1; real capture_timer = 4; string obj_point = "/gamestate"; string interactor = "op_b"; bool dormant = true; }
		scenario_capture_point cp_c { string def = "/save.scenario.defs.field"; vec3 pos = 10.5 0 12.5; uint flags = 1; real capture_timer = inf; string obj_point = "/game.objectives"; }
		scenario_operative op_a { string def = "/game.actor.runner"; vec3 pos = 6.5 0 12.5; uint flags = 1; string interact = "cp_a"; int interact_index = -7; int soo_order = 2; string soo_target = "cp_a"; int soo_target_subidx = -7; }
		scenario_operative op_b { string def = "/game.actor.runner"; vec3 pos = 8.5 0 12.5; uint flags = 1; string interact = "cp_b"; int interact_index = 2147483648; int soo_order = 2; string soo_target = "cp_b"; int soo_target_subidx = 2147483647; }
		scenario_door door_a { string def = "/save.scenario.defs.bunker"; vec3 pos = 12.5 0 8.5; uint flags = 1; rect col0 = nan nan nan nan; rect col1 = 1 1 nan 2; }
		scenario_door door_b { string def = "/save.scenario.defs.bunker"; vec3 pos = 14.5 0 8.5; uint flags = 1; rect col0 = nan 1 4 4; rect col1 = 1 nan 3 inf; bool captured = true; }
		scenario_barrier bar_a { string def = "/save.scenario.defs.ring"; vec3 pos = 16.5 0 16.5; uint flags = 1; real barrier_timer = nan; }
		scenario_barrier bar_b { string def = "/game.actor.runner"; vec3 pos = 18.5 0 16.5; uint flags = 1; real barrier_timer = -inf; }
		scenario_pickup pick_a { string def = "/save.scenario.defs.cache"; vec3 pos = 6.5 0 12.5; uint flags = 1; }
		scenario_trap trap_a { string def = "/game.actor.grunt"; vec3 pos = 7.5 0 12.5; uint flags = 1; }
	}
}
