// A mission state whose tags repeat "o_x", with nothing after the separator.
scenario_io_state in_state { string tags = "ambush,kill_all,o_x,o_x,e_a"; uint severity = 1; string setting = "woods"; node squad { scenario_operative_desc op_1 { string def = "soldier"; uint level = 2; } } }
---
