// A small campaign content set: settings, factions, items, balance tables
// and story phases under /game.sim, and one operative class with four faces
// and four names, enough for a new campaign's first recruits.
node game
{
	node sim
	{
		node operative
		{
			node classes
			{
				node marine { node levels { sim_OperativeStats l1 { uint health_max = 100; uint morale_max = 50; } } node weapon { sim_OperativeStats w1 {} } node armor { sim_OperativeStats a1 {} } }
			}
			node class_props
			{
				sim_Card marine {}
			}
			node appearances
			{
				sim_Card face_f1 { string image = "portrait_f1"; string gender = "female"; }
				sim_Card face_f2 { string image = "portrait_f2"; string gender = "female"; }
				sim_Card face_m1 { string image = "portrait_m1"; string gender = "male"; }
				sim_Card face_m2 { string image = "portrait_m2"; string gender = "male"; }
			}
			node names
			{
				sim_Card name_1 { string title = "Ada"; string valid_genders = "female"; }
				sim_Card name_2 { string title = "Bea"; string valid_genders = "female"; }
				sim_Card name_3 { string title = "Dan"; string valid_genders = "male"; }
				sim_Card name_4 { string title = "Eli"; string valid_genders = "male"; }
			}
		}
		node basecamp
		{
			node settings
			{
				sim_Settings easy
				{
					int starting_funds = 300;
				}
				sim_Settings Hard
				{
					int starting_funds = 100;
					string balance_rewards = "rewards_hard";
				}
			}
			node factions
			{
				sim_Faction army
				{
					uint funding = 25;
				}
				sim_Faction science
				{
					uint funding = 10;
				}
			}
		}
		node world_map
		{
			node items
			{
				sim_Item medkit
				{
				}
				node flare
				{
				}
			}
		}
		node balance
		{
			node rewards
			{
				node r1 { int cash = 50; }
				node r2 { int cash = 75; }
				node r3 { int cash = 100; }
				node r4 { int cash = 125; }
				node r5 { int cash = 150; }
			}
			node rewards_hard
			{
				node r1 { int cash = 10; }
				node r2 { int cash = 20; }
				node r3 { int cash = 30; }
			}
		}
		node progress
		{
			node phase_1 { }
			node phase_end { bool is_outro = true; }
		}
	}
}
