// The campaign's opening cutscene (no music yet).
node game
{
	node mission
	{
		string game_state = "CUTSCENE";
		node playlist {}
	}
}
