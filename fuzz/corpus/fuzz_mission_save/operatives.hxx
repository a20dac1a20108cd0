// Five operatives, each with a soo_order and a soo_target. The first four target themselves, op_a
// with an order of 99 and a subindex of -5, while op_e targets ".." and names the context
// "no_such_ability". op_c's soo_pos and op_d's combat_t hold non-finite values.
scenario_io_state in_state { string tags = ""; }
scenario_run_state run_state
{
	node entity
	{
		scenario_operative op_a { string def = "/game.actor.runner"; vec3 pos = 6.5 0 12.5; uint flags = 1; int soo_order = 99; int soo_target_subidx = -5; string soo_target = "op_a"; }
		scenario_operative op_b { string def = "/game.actor.runner"; vec3 pos = 8.5 0 8.5; uint flags = 1; int soo_order = 2; int soo_target_subidx = -5; string soo_target = "op_b"; }
		scenario_operative op_c { string def = "/game.actor.runner"; vec3 pos = 9.5 0 8.5; uint flags = 1; int soo_order = 4; string soo_target = "op_c"; vec3 soo_pos = nan inf 0; }
		scenario_operative op_d { string def = "/game.actor.runner"; vec3 pos = 10.5 0 8.5; uint flags = 1; int soo_order = 3; string soo_target = "op_d"; real combat_t = nan; }
		scenario_operative op_e { string def = "/game.actor.runner"; vec3 pos = 11.5 0 8.5; uint flags = 1; int soo_order = 5; string soo_target = ".."; string soo_context = "no_such_ability"; }
	}
}
