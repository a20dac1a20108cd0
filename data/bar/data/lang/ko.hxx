// Korean texts of the game, by key: English until translated.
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
	node t8
	{
		string id = "ui_tap_to_start_GAMEPAD";
		string data = "Press A to start";
	}
	node t9
	{
		string id = "ui_handbook_head";
		string data = "Field handbook";
	}
	node t10
	{
		string id = "ui_handbook_line1";
		string data = "Squads of %d move as one.";
	}
	node t11
	{
		string id = "ui_handbook_line2";
		string data = "Rest heals 100% of wounds at the base camp.";
	}
	node t12
	{
		string id = "ui_yes";
		string data = "Yes";
	}
	node t13
	{
		string id = "ui_no";
		string data = "No";
	}
	node t14
	{
		string id = "gen_day";
		string data = "Day %d";
	}
	node t15
	{
		string id = "ui_quit_title";
		string data = "Leave?";
	}
	node t16
	{
		string id = "claim_title";
		string data = "Claim";
	}
	node t17
	{
		string id = "claim_rewards";
		string data = "Rewards";
	}
	node t18
	{
		string id = "claim_requirements";
		string data = "Requirements";
	}
	node t19
	{
		string id = "claim_hq_upgrade";
		string data = "Headquarters upgrade";
	}
	node t20
	{
		string id = "claim_faction_chg";
		string data = "Faction standing";
	}
	node t21
	{
		string id = "claim_mission";
		string data = "New mission";
	}
	node t22
	{
		string id = "hq_funding_day";
		string data = "day";
	}
	// ---- the banner's prompt and the funding gauge's caption
	node t_tut_dismiss
	{
		string id = "tut_dismiss";
		string data = "Tap to continue";
	}
	node t_hq_funding_income
	{
		string id = "hq_funding_income";
		string data = "Daily funding";
	}
}
