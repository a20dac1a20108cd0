// The base-camp stations under /game.sim.basecamp.stations: capacity rows
// (slots and the price of reaching the level), efficiency rows (what the
// round commands do at that level; the armory's gear limits) and the round
// commands, and their fees in /game.sim.balance, one row per operative level.
// The headquarter's efficiency level limits every other station. The
// recruitment station gets its capacity with the operative classes that
// recruits are made of.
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
				node headquarter
				{
					node efficiency
					{
						node e1 {}
						node e2 { int funds = 500; }
						node e3 { int funds = 1000; int research_documents = 5; }
					}
				}
				node barracks
				{
					node capacity
					{
						node c1 { int capacity = 8; }
						node c2 { int capacity = 12; int funds = 300; }
						node c3 { int capacity = 16; int funds = 600; }
					}
				}
				node deployment
				{
					node capacity
					{
						node c1 { int capacity = 3; }
						node c2 { int capacity = 4; int funds = 400; }
						node c3 { int capacity = 5; int funds = 800; int experimental_technology = 3; }
					}
				}
				node hospital
				{
					string round_command_slot = "heal";
					int round_argument_slot = 1;
					node capacity
					{
						node c1 { int capacity = 1; }
						node c2 { int capacity = 2; int funds = 300; }
						node c3 { int capacity = 3; int funds = 600; }
					}
					node efficiency
					{
						node e1 {}
						node e2 { int round_argument_slot = 2; int funds = 400; }
						node e3 { int round_argument_slot = 3; int funds = 800; int biological_samples = 4; }
					}
				}
				node treatment
				{
					// Each slot evolves or cleanses its occupant, alternately, so
					// both kinds show from the first level on.
					string round_command_slot0 = "evolve";
					string round_command_slot1 = "cleanse";
					string round_command_slot2 = "evolve";
					string round_command_slot3 = "cleanse";
					node capacity
					{
						node c1 { int capacity = 1; }
						node c2 { int capacity = 2; int funds = 300; }
						node c3 { int capacity = 3; int funds = 600; }
						node c4 { int capacity = 4; int funds = 900; }
					}
					node efficiency
					{
						node e1 {}
						node e2 { int funds = 400; int biological_samples = 2; }
					}
				}
				node armory
				{
					node capacity
					{
						node c1 { int capacity = 1; }
					}
					node efficiency
					{
						node e1 { int max_weapon_level = 2; int max_armor_level = 2; }
						node e2 { int max_weapon_level = 3; int max_armor_level = 3; int funds = 400; }
						node e3 { int max_weapon_level = 5; int max_armor_level = 5; int funds = 800; int experimental_technology = 4; }
					}
				}
			}
		}
		node balance
		{
			node hospital
			{
				node r1 { int heal = 25; }
				node r2 { int heal = 35; }
				node r3 { int heal = 45; }
				node r4 { int heal = 55; }
				node r5 { int heal = 65; }
			}
			node treatment
			{
				node r1 { int exposure = 40; int evolve = 60; int cleanse = 40; }
				node r2 { int exposure = 50; int evolve = 80; int cleanse = 50; }
				node r3 { int exposure = 60; int evolve = 100; int cleanse = 60; }
				node r4 { int exposure = 70; int evolve = 120; int cleanse = 70; }
				node r5 { int exposure = 80; int evolve = 140; int cleanse = 80; }
			}
		}
	}
}
