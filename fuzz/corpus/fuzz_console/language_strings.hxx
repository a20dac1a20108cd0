// Two string entries share the id "ui_ok" with different data.
node strings
{
	node t0
	{
		string id = "ui_ok";
		string data = "OK";
	}
	node t1
	{
		string id = "ui_ok";
		string data = "Zurück";
	}
}
