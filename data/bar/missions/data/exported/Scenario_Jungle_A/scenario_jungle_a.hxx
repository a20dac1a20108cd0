// A mission stage, and the one a stage that does not load is replaced by.
node game
{
	node mission
	{
		string game_state = "SCENARIO";
		// The world is set up from its environment, empty for now.
		node environment {}
	}
}
