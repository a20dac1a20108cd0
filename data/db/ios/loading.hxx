// The loading screens between stages. "/game.current" names a style in
// "style"; without one "blank" is shown. A "goto_cycle" style shows the next
// style of its list at every load, its counter in the int that "var" names.
node game
{
	node loading
	{
		int next_page = 0;
		node blank
		{
			string type = "empty";
		}
		node plain
		{
			string type = "plain";
		}
		node briefing_and_handbook
		{
			string type = "briefing_and_handbook";
			box img { string box = "LOGO_QUARRELHOUNDS"; }
			string head = "ui_handbook_head";
			string line1 = "ui_handbook_line1";
			string line2 = "ui_handbook_line2";
			int value_line1 = 3;
			int value_line2 = 0;
		}
		node goto_cycle
		{
			string type = "goto_cycle";
			string var = "/game.loading.next_page";
			node list
			{
				node plain {}
				node briefing_and_handbook {}
				node blank {}
			}
		}
	}
	// The objects that every stage may place; none yet.
	node object
	{
	}
}
