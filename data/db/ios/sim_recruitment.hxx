// The recruitment station under /game.sim.basecamp.stations: its capacity
// rows (recruits on offer; "generate" fills them) and the price of a
// recruit by level ("recruits", negative funds); and the armory's fees in
// /game.sim.balance, one row per gear level to upgrade from, read by
// "upgrade_weapon" and "upgrade_armor".
// Read as text after the compiled database, once the simulation has
// registered its node kinds.
node game
{
	node sim
	{
		node basecamp
		{
			node stations
			{
				node recruitment
				{
					node capacity
					{
						node c1 { int capacity = 4; }
						node c2 { int capacity = 5; int funds = 200; }
						node c3 { int capacity = 6; int funds = 400; }
					}
					node recruits
					{
						node r1 { int funds = -50; }
						node r2 { int funds = -100; }
						node r3 { int funds = -150; }
						node r4 { int funds = -200; }
						node r5 { int funds = -250; }
					}
				}
			}
		}
		node balance
		{
			node armory
			{
				node r1 { int upgrade_weapon = 100; int upgrade_armor = 50; }
				node r2 { int upgrade_weapon = 200; int upgrade_armor = 150; }
				node r3 { int upgrade_weapon = 300; int upgrade_armor = 250; }
				node r4 { int upgrade_weapon = 400; int upgrade_armor = 350; }
			}
		}
	}
}
