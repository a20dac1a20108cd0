// Campaign settings, one per difficulty, under /game.sim.basecamp.settings.
// A campaign names its settings by "settings_name"; "easy" is the fallback
// for a name without settings, and "hard" is the one an achievement asks for.
// Read as text after the compiled database, once the simulation has
// registered its node kinds.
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
					int starting_funds = 1000;
					int MIA_duration = 3;
				}
				sim_Settings hard
				{
					int starting_funds = 500;
					int MIA_duration = 2;
					real squad_event_distance = 150.0;
				}
			}
		}
	}
}
