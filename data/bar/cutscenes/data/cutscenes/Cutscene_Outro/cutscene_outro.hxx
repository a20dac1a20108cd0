// The campaign's closing cutscene (no music yet).
node game
{
	node mission
	{
		string game_state = "CUTSCENE";
		// The world is set up from its environment, empty for now.
		node environment {}
		node playlist {}
	}
}
