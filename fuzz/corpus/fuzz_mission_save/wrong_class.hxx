// Here run_state is a plain node, not a scenario_run_state.
node run_state { node entity { scenario_entity beacon_n { string def = "/game.actor.beacon"; } } }
