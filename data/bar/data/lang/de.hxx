// German texts of the game, by key.
node strings
{
	node t0
	{
		string id = "ui_loading";
		string data = "Wird geladen...";
	}
	node t1
	{
		string id = "ui_tap_to_start";
		string data = "Zum Starten tippen";
	}
	node t2
	{
		string id = "ui_ok";
		string data = "OK";
	}
	node t3
	{
		string id = "ui_cancel";
		string data = "Abbrechen";
	}
	node t4
	{
		string id = "ui_back";
		string data = "Zurück";
	}
	node t5
	{
		string id = "ui_settings";
		string data = "Einstellungen";
	}
	node t6
	{
		string id = "ui_language";
		string data = "Sprache";
	}
	node t7
	{
		string id = "ui_funds";
		string data = "Geldmittel";
	}
	node t8
	{
		string id = "ui_tap_to_start_GAMEPAD";
		string data = "Zum Starten A drücken";
	}
	node t9
	{
		string id = "ui_handbook_head";
		string data = "Feldhandbuch";
	}
	node t10
	{
		string id = "ui_handbook_line1";
		string data = "Trupps aus %d Leuten bewegen sich gemeinsam.";
	}
	node t11
	{
		string id = "ui_handbook_line2";
		string data = "Im Basislager heilt Ruhe 100% aller Wunden.";
	}
	node t12
	{
		string id = "ui_yes";
		string data = "Ja";
	}
	node t13
	{
		string id = "ui_no";
		string data = "Nein";
	}
	node t14
	{
		string id = "gen_day";
		string data = "Tag %d";
	}
	node t15
	{
		string id = "ui_quit_title";
		string data = "Verlassen?";
	}
	node t16
	{
		string id = "claim_title";
		string data = "Einfordern";
	}
	node t17
	{
		string id = "claim_rewards";
		string data = "Belohnungen";
	}
	node t18
	{
		string id = "claim_requirements";
		string data = "Anforderungen";
	}
	node t19
	{
		string id = "claim_hq_upgrade";
		string data = "Ausbau des Hauptquartiers";
	}
	node t20
	{
		string id = "claim_faction_chg";
		string data = "Ansehen einer Fraktion";
	}
	node t21
	{
		string id = "claim_mission";
		string data = "Neue Mission";
	}
	node t22
	{
		string id = "hq_funding_day";
		string data = "Tag";
	}
	// ---- the banner's prompt and the funding gauge's caption
	node t_tut_dismiss
	{
		string id = "tut_dismiss";
		string data = "Tippen zum Fortfahren";
	}
	node t_hq_funding_income
	{
		string id = "hq_funding_income";
		string data = "Tägliche Mittel";
	}
}
