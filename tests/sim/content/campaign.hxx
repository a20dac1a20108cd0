// A small campaign content set: settings, factions, items, balance tables
// and story phases under /game.sim.
node game
{
	node sim
	{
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
