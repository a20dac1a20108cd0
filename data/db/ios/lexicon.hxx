// Lexicon constants: named values that texts render from the database at
// every read. "url" is the parameter's path, "format" how it is shown.
node game
{
	node lexicon
	{
		node STARTING_FUNDS
		{
			string url = "/game.sim.basecamp.settings.easy.starting_funds";
			string format = "CURRENCY";
		}
		node LANGUAGE_SETTING
		{
			string url = "/defaults.profile.settings.language";
			string format = "default";
		}
	}
}
