// Contradictory occupancy beside a camera of non-finite and huge values. Unit "a" occupies
// "tower", which lists it in three slots and itself in the fourth; the 1e39 in the camera's pan
// exceeds a 32-bit float.
scenario_io_state in_state { string tags = ""; }
scenario_run_state run_state
{
	node entity
	{
		scenario_unit a { string def = "/game.actor.runner"; vec3 pos = 6.5 0 12.5; uint flags = 1; string occupy = "tower"; }
		scenario_unit b { string def = "/game.actor.runner"; vec3 pos = 8.5 0 8.5; uint flags = 1; real attack_timer = 1e30; uint ca_type = 512; }
		scenario_object tower { string def = "/game.actor.runner"; vec3 pos = 4 0 4; uint flags = 9; string occ0 = "a"; string occ1 = "a"; string occ2 = "a"; string occ3 = "tower"; }
		scenario_camera camera { vec3 pan = nan 1e39 0; real zoom = nan; real zoom_target = 1e38; real angle = -inf; real rumble = 3.4e38; uint flags = 9; }
		scenario_item relic { vec3 pos = 1 0 1; uint flags = 9; }
	}
}
