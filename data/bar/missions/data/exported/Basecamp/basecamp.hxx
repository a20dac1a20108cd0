// The base camp's stage: the application enters BASECAMP once it is loaded.
node game
{
	node mission
	{
		string game_state = "BASECAMP";
	}
}
