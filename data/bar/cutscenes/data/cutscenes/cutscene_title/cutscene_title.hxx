// The title screen's cutscene, played when there is no campaign to resume.
node game
{
	node mission
	{
		string game_state = "TITLE";
		// The world is set up from its environment, empty for now.
		node environment {}
	}
}
