// A run state with no entity node and no values.
scenario_run_state run_state { }
