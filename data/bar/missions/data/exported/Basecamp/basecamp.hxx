// The base camp's stage: the application enters BASECAMP once it is loaded;
// its environment names the music playlist the camp plays.
node game
{
	node mission
	{
		string game_state = "BASECAMP";
		node environment
		{
			string playlist = "/music.pl_basecamp";
		}
	}
}
