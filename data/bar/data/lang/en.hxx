// English texts of the game, by key.
node strings
{
	node t0
	{
		string id = "ui_loading";
		string data = "Loading...";
	}
	node t1
	{
		string id = "ui_tap_to_start";
		string data = "Tap to start";
	}
	node t2
	{
		string id = "ui_ok";
		string data = "OK";
	}
	node t3
	{
		string id = "ui_cancel";
		string data = "Cancel";
	}
	node t4
	{
		string id = "ui_back";
		string data = "Back";
	}
	node t5
	{
		string id = "ui_settings";
		string data = "Settings";
	}
	node t6
	{
		string id = "ui_language";
		string data = "Language";
	}
	node t7
	{
		string id = "ui_funds";
		string data = "Funds";
	}
}
