// A state with two "o_" tags and no squad or severity.
scenario_io_state in_state { string tags = "o_loop_a,o_kill_grunts"; string setting = "woods"; }
