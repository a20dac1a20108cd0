// Node "a" asks for min 9 but max 2, an empty range.
scenario_io_state in_state { string setting = "wild"; uint severity = 3; }
---
node wild { node sev_3 { node a { string type = "grunt"; uint min = 9; uint max = 2; } node b { string type = "turret"; uint min = 4294967295; uint max = 4294967295; } } }
