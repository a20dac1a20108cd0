// The squad holds two children, neither of them a scenario_operative_desc.
scenario_io_state in_state { string setting = "woods"; node squad { node plain { string def = "soldier"; } scenario_io_state odd { } } }
