// The operative's level is 4294967295, the largest 32-bit unsigned value.
scenario_io_state in_state { string setting = "woods"; node squad { scenario_operative_desc op_1 { string def = "soldier"; uint level = 4294967295; } } }
