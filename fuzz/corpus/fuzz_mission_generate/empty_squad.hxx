// An input state with a setting and an empty squad.
scenario_io_state in_state { string setting = "woods"; node squad { } }
