// The game's own definitions, compiled into db.qdc by the content build.
node game
{
	string title = "vorn";
	int version = 1;
}
