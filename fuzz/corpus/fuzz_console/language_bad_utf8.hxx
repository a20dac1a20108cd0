// A string table with one entry whose text leaves ASCII.
node strings
{
	node t0
	{
		string id = "bad";
		string data = "Ã(â‚ÿğŸ";
	}
}
