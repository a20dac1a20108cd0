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
	// The tutorial director's texts: the scripted steps' messages and speech
	// hints, and the contextual hints.
	node tut00
	{
		string id = "tut_hq_notify1";
		string data = "Hier spricht der Kommandant. Wir brauchen einen einsatzfähigen Trupp aus drei Leuten: Öffne die Rekrutierung und heuere drei Agenten an.";
	}
	node tut01
	{
		string id = "tut_hq_notify2";
		string data = "Gut, der Trupp ist vollständig. Verlasse die Rekrutierung und tippe auf die Einsatzstation am Landeplatz.";
	}
	node tut02
	{
		string id = "tut_hq_notify3";
		string data = "Einer unserer Agenten kam verletzt zurück. Schick ihn ins Feldlazarett.";
	}
	node tut03
	{
		string id = "tut_hq_notify4";
		string data = "Das Lazarett kümmert sich um ihn. Melde dich im Hauptquartier für neue Befehle.";
	}
	node tut04
	{
		string id = "tut_hq_notify5";
		string data = "Hier warten neue Befehle.";
	}
	node tut05
	{
		string id = "tut_recruit_speech1";
		string data = "Zieh einen Rekruten in einen freien Platz, um ihn anzuheuern.";
	}
	node tut06
	{
		string id = "tut_recruit_speech2";
		string data = "Das reicht. Tippe auf Zurück, wenn du bereit bist.";
	}
	node tut07
	{
		string id = "tut_deploy_notify1";
		string data = "Tippe auf der Karte auf den Absetzpunkt, setze dann drei Agenten in die Plätze des Trupps und schick sie los.";
	}
	node tut08
	{
		string id = "tut_deploy_notify2";
		string data = "Tippe auf die Karte, um die Route des Trupps zu planen.";
	}
	node tut09
	{
		string id = "tut_deploy_notify3";
		string data = "Tippe auf die Karte, um eine Route zu planen, und auf ihr Ende, um aufzubrechen. Ein Tippen auf dem Marsch hält den Trupp an.";
	}
	node tut10
	{
		string id = "tut_deploy_notify4";
		string data = "Führe den Trupp zu seinem Ziel.";
	}
	node tut11
	{
		string id = "tut_deploy_speech1";
		string data = "Wähle, wer hinausgeht.";
	}
	node tut12
	{
		string id = "tut_hospital_speech1";
		string data = "Zieh den verletzten Agenten in ein Lazarettbett.";
	}
	node tut13
	{
		string id = "tut_hospital_speech2";
		string data = "Ruhe heilt das Trauma in ein paar Tagen.";
	}
	node tut14
	{
		string id = "hint_deploy_poi";
		string data = "Interessante Orte sind auf der Karte markiert: Wähle einen als Ziel des Trupps.";
	}
	node tut15
	{
		string id = "hint_deploy_default";
		string data = "Wähle einen Landepunkt und plane eine Route, um die Gegend zu erkunden.";
	}
	node tut16
	{
		string id = "hint_map_swamp";
		string data = "Sümpfe bremsen den Trupp. Umgehe sie, wenn du kannst.";
	}
	node tut17
	{
		string id = "hint_map_trauma";
		string data = "Das Trauma eines Agenten ist auf dieser Reise gestiegen. Hol den Trupp vielleicht heim.";
	}
	node tut18
	{
		string id = "hint_hq_deploy";
		string data = "Der Trupp ist bereit. Schick ihn von der Einsatzstation los.";
	}
	node tut19
	{
		string id = "hint_hq_mail_1";
		string data = "Im Hauptquartier ist dringende Post eingetroffen. Lies sie.";
	}
	node tut20
	{
		string id = "hint_hq_mail_2";
		string data = "Im Hauptquartier kann ein dringender Auftrag abgeschlossen werden.";
	}
	node tut21
	{
		string id = "hint_hospital_trauma";
		string data = "Ein Agent leidet an einem Trauma, und ein Lazarettbett ist frei.";
	}
	node tut22
	{
		string id = "hint_spa_exp";
		string data = "Ein Agent kann sich im Behandlungszentrum weiterentwickeln.";
	}
	node tut23
	{
		string id = "hint_armory_upg";
		string data = "Die Waffenkammer kann die Ausrüstung deiner Agenten verbessern.";
	}
	node tut24
	{
		string id = "hint_recruit_new";
		string data = "In der Rekrutierung warten neue Rekruten.";
	}
	node cloud0
	{
		string id = "cloudask_header";
		string data = "Cloud-Spielstände";
	}
	node cloud1
	{
		string id = "cloudask_body";
		string data = "Kopien deiner Kampagnen in der Cloud speichern, damit deine anderen Geräte sie fortsetzen können?";
	}
	node cloud2
	{
		string id = "cloudask_localonly";
		string data = "Nur lokal";
	}
	node station0
	{
		string id = "ui_station_headquarter";
		string data = "Hauptquartier";
	}
	node station1
	{
		string id = "ui_station_recruitment";
		string data = "Rekrutierung";
	}
	node station2
	{
		string id = "ui_station_barracks";
		string data = "Kaserne";
	}
	node basecamp0
	{
		string id = "ui_rategame_title";
		string data = "Gefällt dir der Feldzug?";
	}
	node basecamp1
	{
		string id = "ui_rate_this_game";
		string data = "Wenn dir das Spiel gefällt, bewertest du es? Das hilft uns sehr.";
	}
	node basecamp2
	{
		string id = "ui_exit_campaign_title";
		string data = "Feldzug verlassen";
	}
	node basecamp3
	{
		string id = "ui_exit_campaign_msg";
		string data = "Der Feldzug ist gespeichert. Zurück zum Titelbild?";
	}
	node basecamp4
	{
		string id = "station_level";
		string data = "Stufe %d";
	}
	node basecamp5
	{
		string id = "station_upgrade_level";
		string data = "Ausbau auf Stufe %d";
	}
	node basecamp6
	{
		string id = "ui_price_free";
		string data = "Gratis";
	}
	node basecamp7
	{
		string id = "ui_station_deployment";
		string data = "Einsatz";
	}
	node station_screen0
	{
		string id = "ui_station_armory";
		string data = "Waffenkammer";
	}
	node station_screen1
	{
		string id = "ui_station_hospital";
		string data = "Feldlazarett";
	}
	node station_screen2
	{
		string id = "ui_station_treatment";
		string data = "Behandlungszentrum";
	}
	node station_screen3
	{
		string id = "recruit_candidates";
		string data = "Bewerber";
	}
	node station_screen4
	{
		string id = "barracks_title";
		string data = "Kaserne";
	}
	node station_screen5
	{
		string id = "recruit_no_candidates";
		string data = "Keine Bewerber in dieser Runde";
	}
	node station_screen6
	{
		string id = "recruit_info_box";
		string data = "Zieh einen Bewerber auf die Kaserne, um ihn anzuwerben. Rekruten dieser Runde lassen sich zurückschicken.";
	}
	node station_screen7
	{
		string id = "retire_title";
		string data = "Trennen";
	}
	node station_screen8
	{
		string id = "retire_body";
		string data = "Von %s trennen?";
	}
	node station_screen9
	{
		string id = "tut_recruit_sample";
		string data = "Neue Bewerber sind da. Zieh einen auf die Kaserne, um ihn anzuwerben.";
	}
	node deploy_screen0
	{
		string id = "deploy_harmony_title";
		string data = "Gruppenharmonie";
	}
	node deploy_screen1
	{
		string id = "slot_in_care_deploy";
		string data = "Bereit";
	}
	node deploy_screen2
	{
		string id = "deploy_page0_title";
		string data = "Trupp";
	}
	node deploy_screen3
	{
		string id = "deploy_page1_title";
		string data = "Ausrüsten";
	}
	node deploy_screen4
	{
		string id = "deploy_no_operatives";
		string data = "Niemand in der Kaserne kann ausrücken";
	}
	node slot_screen0
	{
		string id = "slot_title_empty";
		string data = "Frei";
	}
	node slot_screen1
	{
		string id = "slot_title_disabled";
		string data = "Gesperrt";
	}
	node slot_screen2
	{
		string id = "slot_desc_empty";
		string data = "Ziehe einen Agenten {hierher}";
	}
	node slot_screen3
	{
		string id = "slot_desc_disabled";
		string data = "Baue die Station aus, um diesen Platz zu {öffnen}";
	}
	node slot_screen4
	{
		string id = "slot_in_care_hospital";
		string data = "In Behandlung";
	}
	node slot_screen5
	{
		string id = "slot_in_care_evolve";
		string data = "Entwickelt sich";
	}
	node slot_screen6
	{
		string id = "slot_in_care_cleanse";
		string data = "Wird gereinigt";
	}
	node slot_screen7
	{
		string id = "hospital_info_box";
		string data = "Ziehe einen Verwundeten in ein Bett. Jede Runde in Behandlung heilt Trauma.";
	}
	node slot_screen8
	{
		string id = "spa_info_box";
		string data = "Entwicklungsplätze heben einen Agenten eine Stufe an; Reinigungsplätze entfernen Belastung.";
	}
	node slot_screen9
	{
		string id = "hospital_no_wounded";
		string data = "Niemand ist verwundet";
	}
	node slot_screen10
	{
		string id = "treatment_no_operatives";
		string data = "Niemand wartet in der Kaserne";
	}
	node slot_screen11
	{
		string id = "tut_hospital_refuse";
		string data = "Dieser Agent weigert sich, im Lazarett zu bleiben.";
	}
	node slot_screen12
	{
		string id = "tut_hospital_no_funds";
		string data = "Dieses Bett können wir nicht bezahlen.";
	}
	node slot_screen13
	{
		string id = "tut_spa_refuse";
		string data = "Dieser Agent verweigert die Behandlung.";
	}
	node slot_screen14
	{
		string id = "tut_spa_no_funds";
		string data = "Diese Behandlung können wir nicht bezahlen.";
	}
	node slot_screen15
	{
		string id = "tut_spa_evolve_max_level";
		string data = "Dieser Agent hat schon die höchste Stufe.";
	}
	node slot_screen16
	{
		string id = "tut_spa_evolve_no_level";
		string data = "Baue das Behandlungszentrum aus, um diesen Agenten zu entwickeln.";
	}
	node slot_screen17
	{
		string id = "tut_spa_evolve_no_exp";
		string data = "Dieser Agent braucht mehr Belastung, um sich zu entwickeln.";
	}
	node slot_screen18
	{
		string id = "tut_spa_cleanse_no_exp";
		string data = "Es gibt keine Belastung zu entfernen.";
	}
	node faction0
	{
		string id = "faction_brakmoor";
		string data = "Brakmoor";
	}
	node faction1
	{
		string id = "faction_saltmarch";
		string data = "Saltmarch";
	}
	node mail0
	{
		string id = "mail_from_command";
		string data = "Kommando";
	}
	node mail1
	{
		string id = "mail_from_brakmoor";
		string data = "Gesandter von Brakmoor";
	}
	node mail2
	{
		string id = "mail_from_saltmarch";
		string data = "Gesandter von Saltmarch";
	}
	node mail3
	{
		string id = "mail_welcome_subject";
		string data = "Willkommen im Basislager";
	}
	node mail4
	{
		string id = "mail_welcome_body";
		string data = "Kommandant, die Operation {<operation_name>} beginnt heute, und das Lager gehört Ihnen. Werben Sie einen Trupp an, schicken Sie ihn in die Region und melden Sie, was Sie finden. Mittel für die ersten Tage liegen bei.";
	}
	node mail5
	{
		string id = "mail_first_recruits_subject";
		string data = "Ihre ersten Rekruten";
	}
	node mail6
	{
		string id = "mail_first_recruits_objective";
		string data = "Zahlen Sie 200, um die ersten Rekruten auszurüsten.";
	}
	node mail7
	{
		string id = "mail_first_recruits_body";
		string data = "Die Rekruten sind eingetroffen, mit nichts als ihren Stiefeln. Rüsten Sie sie aus, dann wird Brakmoor aufmerksam und erhöht unsere tägliche Förderung.";
	}
	node mail8
	{
		string id = "mail_supply_run_subject";
		string data = "Versorgungsfahrt";
	}
	node mail9
	{
		string id = "mail_supply_run_objective";
		string data = "Liefern Sie 20 biologische Proben.";
	}
	node mail10
	{
		string id = "mail_supply_run_body";
		string data = "Den Außenposten von Brakmoor fehlt es an Medizin. Bringen Sie biologische Proben aus der Region mit, wir bezahlen dafür.";
	}
	node mail11
	{
		string id = "mail_saltmarch_offer_subject";
		string data = "Ein Angebot aus Saltmarch";
	}
	node mail12
	{
		string id = "mail_saltmarch_offer_objective";
		string data = "Übergeben Sie 10 geborgene Technik.";
	}
	node mail13
	{
		string id = "mail_saltmarch_offer_body";
		string data = "Saltmarch hat von Ihren Geschäften mit Brakmoor gehört. Schicken Sie uns geborgene Technik, und wir teilen unsere Forschung.";
	}
	node mail14
	{
		string id = "mail_story_relay_subject";
		string data = "Das stumme Relais";
	}
	node mail15
	{
		string id = "mail_story_relay_objective";
		string data = "Erreichen Sie die Relaisstation und gewinnen Sie die Mission dort.";
	}
	node mail16
	{
		string id = "mail_story_relay_body";
		string data = "Das Relais nördlich des Lagers sendet seit drei Tagen nicht mehr. Schicken Sie einen Trupp, um herauszufinden, warum.";
	}
	node mail17
	{
		string id = "mail_story_signal_subject";
		string data = "Ein fremdes Signal";
	}
	node mail18
	{
		string id = "mail_story_signal_objective";
		string data = "Finden Sie die Quelle des Signals und gewinnen Sie die Mission dort.";
	}
	node mail19
	{
		string id = "mail_story_signal_body";
		string data = "Seit das Relais wieder sendet, empfängt es ein Signal, das niemand zuordnen kann. Spüren Sie es auf.";
	}
	node mail20
	{
		string id = "mail_endgame_brakmoor_subject";
		string data = "Der Ruf Brakmoors";
	}
	node mail21
	{
		string id = "mail_endgame_brakmoor_objective";
		string data = "Erreichen Sie ein Ansehen von 40 bei Brakmoor.";
	}
	node mail22
	{
		string id = "mail_endgame_brakmoor_body";
		string data = "Brakmoor vertraut Ihnen jetzt. Stehen Sie ihnen bei, und die Region wird ihnen gehören.";
	}
	node mail23
	{
		string id = "mail_endgame_saltmarch_subject";
		string data = "Der Ruf Saltmarchs";
	}
	node mail24
	{
		string id = "mail_endgame_saltmarch_objective";
		string data = "Erreichen Sie ein Ansehen von 40 bei Saltmarch.";
	}
	node mail25
	{
		string id = "mail_endgame_saltmarch_body";
		string data = "Saltmarch vertraut Ihnen jetzt. Stehen Sie ihnen bei, und die Region wird ihnen gehören.";
	}
	// The front end: the title, the save slots and their cards.
	node front0
	{
		string id = "title_continue";
		string data = "Weiter";
	}
	node front1
	{
		string id = "title_new_game";
		string data = "Neues Spiel";
	}
	node front2
	{
		string id = "title_hq_level";
		string data = "HQ-Stufe %d";
	}
	node front3
	{
		string id = "title_dialog_delete_title";
		string data = "Kampagne löschen";
	}
	node front4
	{
		string id = "title_dialog_delete_body";
		string data = "Die Kampagne %s endgültig löschen?";
	}
	node front5
	{
		string id = "ui_top_secret";
		string data = "STRENG GEHEIM";
	}
	node front6
	{
		string id = "gen_operation";
		string data = "Operation";
	}
	node front7
	{
		string id = "ui_explore_mode";
		string data = "Erkunden";
	}
	node front8
	{
		string id = "ui_explore_mode_msg";
		string data = "Die Kampagne ist zu Ende. Weiterspielen und erkunden oder das Ende ansehen?";
	}
	node front9
	{
		string id = "ui_watch_outro";
		string data = "Ende ansehen";
	}
	node front10
	{
		string id = "ui_exit_game_title";
		string data = "Beenden";
	}
	node front11
	{
		string id = "ui_exit_game_msg";
		string data = "Das Spiel beenden?";
	}
	node front12
	{
		string id = "ui_changelog_title";
		string data = "Neuigkeiten";
	}
	node front13
	{
		string id = "gen_difficulty_easy";
		string data = "Leicht";
	}
	node front14
	{
		string id = "gen_difficulty_hard";
		string data = "Schwer";
	}
	node front15
	{
		string id = "cn_a_wolf";
		string data = "Wolf";
	}
	node front16
	{
		string id = "cn_a_bear";
		string data = "Bär";
	}
	node front17
	{
		string id = "cn_a_hawk";
		string data = "Falke";
	}
	node front18
	{
		string id = "cn_b_red";
		string data = "Rot";
	}
	node front19
	{
		string id = "cn_b_blue";
		string data = "Blau";
	}
	node front20
	{
		string id = "cn_b_pack";
		string data = "Rudel";
	}
	node front21
	{
		string id = "phase_tutorial";
		string data = "Rekruten";
	}
	node front22
	{
		string id = "phase_act1";
		string data = "Erster Akt";
	}
	node front23
	{
		string id = "phase_act2";
		string data = "Zweiter Akt";
	}
	node front24
	{
		string id = "phase_act3";
		string data = "Dritter Akt";
	}
	node front25
	{
		string id = "phase_endgame_brakmoor";
		string data = "Brakmoors Ende";
	}
	node front26
	{
		string id = "phase_explore_brakmoor";
		string data = "Erkunden mit Brakmoor";
	}
	node front27
	{
		string id = "phase_endgame_saltmarch";
		string data = "Saltmarschs Ende";
	}
	node front28
	{
		string id = "phase_explore_saltmarch";
		string data = "Erkunden mit Saltmarsch";
	}
	node front29
	{
		string id = "title_choose_name";
		string data = "Benenne deine Kampagne";
	}
	node front30
	{
		string id = "title_create";
		string data = "Erstellen";
	}
	node front31
	{
		string id = "ui_skip";
		string data = "Überspringen";
	}
	node front32
	{
		string id = "ui_changelog_msg_001";
		string data = "Erste Version: der Trupp, das Basislager und die Weltkarte.";
	}
	node front33
	{
		string id = "ui_changelog_msg_002";
		string data = "Kampagnen werden in Spielständen gespeichert, mit einer Karte je Kampagne.";
	}
	node front34
	{
		string id = "ui_changelog_msg_003";
		string data = "Neue Kampagnen werden aus zwei Teilen benannt, und das Intro lässt sich überspringen.";
	}
	node operative1
	{
		string id = "class_marine";
		string data = "Marine";
	}
	node operative2
	{
		string id = "class_ranger";
		string data = "Waldläufer";
	}
	node operative3
	{
		string id = "class_scientist";
		string data = "Wissenschaftler";
	}
	node operative4
	{
		string id = "class_tourist";
		string data = "Tourist";
	}
	node operative5
	{
		string id = "slot_in_care";
		string data = "In Pflege";
	}
	node operative6
	{
		string id = "gen_health";
		string data = "Gesundheit";
	}
	node operative7
	{
		string id = "gen_morale";
		string data = "Moral";
	}
	node operative8
	{
		string id = "gen_happiness";
		string data = "Zufriedenheit";
	}
	node operative9
	{
		string id = "gen_exp";
		string data = "Belastung";
	}
	node operative9_experience
	{
		string id = "gen_experience";
		string data = "Erfahrung";
	}
	node operative10
	{
		string id = "weapon_stat_level";
		string data = "Waffenstufe";
	}
	node operative11
	{
		string id = "weapon_stat_damage";
		string data = "Schaden";
	}
	node operative12
	{
		string id = "weapon_stat_rate";
		string data = "Feuerrate";
	}
	node operative13
	{
		string id = "armor_stat_level";
		string data = "Rüstungsstufe";
	}
	node operative14
	{
		string id = "armor_stat_bonus";
		string data = "Gesundheitsbonus";
	}
	node operative15
	{
		string id = "armor_stat_capacity";
		string data = "Tragkraft";
	}
	node operative16
	{
		string id = "unit_damage";
		string data = "Schaden/s";
	}
	node operative17
	{
		string id = "unit_rpm";
		string data = "Schuss/min";
	}
	node settings1
	{
		string id = "settings_language";
		string data = "Sprache";
	}
	node settings2
	{
		string id = "settings_game";
		string data = "Spiel";
	}
	node settings3
	{
		string id = "settings_music_vol";
		string data = "Musik";
	}
	node settings4
	{
		string id = "settings_sfx_vol";
		string data = "Ton";
	}
	node settings5
	{
		string id = "settings_exit";
		string data = "Kampagne verlassen";
	}
	node settings6
	{
		string id = "settings_gfx";
		string data = "Grafik";
	}
	node settings7
	{
		string id = "settings_pause_health";
		string data = "Pause bei wenig Gesundheit";
	}
	node settings8
	{
		string id = "settings_pause_friendly";
		string data = "Pause bei Eigenbeschuss";
	}
	node settings9
	{
		string id = "ui_on";
		string data = "An";
	}
	node settings10
	{
		string id = "ui_off";
		string data = "Aus";
	}
	node settings11
	{
		string id = "settings_gfx_low";
		string data = "Niedrig";
	}
	node settings12
	{
		string id = "settings_gfx_medium";
		string data = "Mittel";
	}
	node settings13
	{
		string id = "settings_gfx_high";
		string data = "Hoch";
	}
	node upgrade1
	{
		string id = "station_upgrade_add_slot";
		string data = "Ein Platz mehr";
	}
	node upgrade2
	{
		string id = "station_upgrade_req_hq";
		string data = "Braucht das Hauptquartier auf Stufe %d";
	}
	node upgrade3
	{
		string id = "hq_upgrade_cost_1";
		string data = "Das Hauptquartier wächst mit der {Kampagne}";
	}
	node upgrade4
	{
		string id = "hq_upgrade_cost_2";
		string data = "Erfülle die {Hauptaufgaben}, um seine Stufe zu erhöhen";
	}
	node upgrade5
	{
		string id = "station_upgrade_level_up";
		string data = "Stufe erhöhen";
	}
	node upgrade6
	{
		string id = "station_upgrade_upgrade";
		string data = "Ausbauen";
	}
	node upgrade7
	{
		string id = "upgrade_desc_recruitment";
		string data = "Mehr und bessere Rekruten zur Auswahl.";
	}
	node upgrade8
	{
		string id = "upgrade_desc_barracks";
		string data = "Platz für mehr Agenten in der Kaserne.";
	}
	node upgrade9
	{
		string id = "upgrade_desc_armory";
		string data = "Bessere Waffen und Rüstungen für deine Agenten.";
	}
	node upgrade10
	{
		string id = "upgrade_desc_hospital";
		string data = "Mehr Betten: mehr Agenten heilen zugleich.";
	}
	node upgrade11
	{
		string id = "upgrade_desc_treatment";
		string data = "Stärkere Behandlungen für deine Agenten.";
	}
	node upgrade12
	{
		string id = "upgrade_desc_headquarter";
		string data = "Das Hauptquartier begrenzt die Stufe jeder anderen Station.";
	}
	node upgrade13
	{
		string id = "upgrade_desc_deployment";
		string data = "Mehr Agenten im Einsatz.";
	}
	node upgrade14
	{
		string id = "upgrade_desc_slot_heal";
		string data = "Ein Bett mehr: ein Agent mehr heilt zugleich.";
	}
	node upgrade15
	{
		string id = "upgrade_desc_slot_evolve";
		string data = "Ein Platz mehr, um einen Agenten auf die nächste Stufe zu bringen.";
	}
	node upgrade16
	{
		string id = "upgrade_desc_slot_cleanse";
		string data = "Ein Platz mehr, um die Belastung eines Agenten zu tilgen.";
	}
	node armory1
	{
		string id = "armory_upgrade";
		string data = "Verbessern";
	}
	node armory2
	{
		string id = "armory_max_level";
		string data = "Höchste Stufe";
	}
	node armory3
	{
		string id = "armory_upgrade_unavailable";
		string data = "Nicht verfügbar";
	}
	node armory4
	{
		string id = "armory_station_level";
		string data = "Erst die Waffenkammer ausbauen";
	}
	node armory5
	{
		string id = "armory_op_level";
		string data = "Die Stufe des Agenten ist zu niedrig";
	}
	node armory6
	{
		string id = "Weapon";
		string data = "Waffe";
	}
	node armory7
	{
		string id = "Armor";
		string data = "Rüstung";
	}
	node armory8
	{
		string id = "Drop an operative here to upgrade his/her gear";
		string data = "Zieh einen Agenten hierher, um seine Ausrüstung zu verbessern";
	}
	node armory9
	{
		string id = "armory_info_box";
		string data = "Zieh einen Agenten in die Box, um Waffe und Rüstung zu sehen und zu verbessern.";
	}
	// The world map: its deploy title, the event cards' category labels
	// and short units, the sample places and the biomes.
	node worldmap0
	{
		string id = "deploy_title";
		string data = "Absetzen";
	}
	node worldmap1
	{
		string id = "drop_point";
		string data = "Absetzpunkt";
	}
	node worldmap2
	{
		string id = "poi";
		string data = "Fundort";
	}
	node worldmap3
	{
		string id = "mission";
		string data = "Einsatz";
	}
	node worldmap4
	{
		string id = "squad_break";
		string data = "Rast";
	}
	node worldmap5
	{
		string id = "mia";
		string data = "Vermisst";
	}
	node worldmap6
	{
		string id = "mia_success";
		string data = "Gefunden";
	}
	node worldmap7
	{
		string id = "cat_concluded_label";
		string data = "Abgeschlossen";
	}
	node worldmap58
	{
		string id = "ambush";
		string data = "Hinterhalt";
	}
	node worldmap59
	{
		string id = "loot";
		string data = "Beute";
	}
	node worldmap60
	{
		string id = "drill";
		string data = "Übung";
	}
	node worldmap8
	{
		string id = "unit_thousand";
		string data = "T";
	}
	node worldmap9
	{
		string id = "unit_million";
		string data = "Mio";
	}
	node worldmap10
	{
		string id = "dp_0_title";
		string data = "Nördliche Landezone";
	}
	node worldmap11
	{
		string id = "dp_0_desc";
		string data = "Eine ebene Lichtung, schnell erreichbar.";
	}
	node worldmap12
	{
		string id = "dp_1_title";
		string data = "Flusslandung";
	}
	node worldmap13
	{
		string id = "dp_1_desc";
		string data = "Eine Kiesbank am Fluss.";
	}
	node worldmap14
	{
		string id = "dp_2_title";
		string data = "Kammlandung";
	}
	node worldmap15
	{
		string id = "dp_2_desc";
		string data = "Ein windiger Absatz unter dem Kamm.";
	}
	node worldmap16
	{
		string id = "poi_outpost_title";
		string data = "Verlassener Posten";
	}
	node worldmap17
	{
		string id = "poi_outpost_desc";
		string data = "Leere Hütten und ein Funkmast.";
	}
	node worldmap18
	{
		string id = "poi_wreck_title";
		string data = "Wrack";
	}
	node worldmap19
	{
		string id = "poi_wreck_desc";
		string data = "Ein Transporter liegt zerbrochen im Schlamm.";
	}
	node worldmap20
	{
		string id = "biome_jungle";
		string data = "Dschungel";
	}
	node worldmap21
	{
		string id = "biome_jungle_desc";
		string data = "Dichtes Grün verbirgt den Trupp.";
	}
	node worldmap22
	{
		string id = "biome_mountain";
		string data = "Berge";
	}
	node worldmap23
	{
		string id = "biome_mountain_desc";
		string data = "Kein Platz für ein Lager.";
	}
	node worldmap24
	{
		string id = "biome_swamp";
		string data = "Sumpf";
	}
	node worldmap25
	{
		string id = "biome_swamp_desc";
		string data = "Hier kann kein Hubschrauber landen.";
	}
	node worldmap26
	{
		string id = "biome_corrupted";
		string data = "Verseuchtes Land";
	}
	node worldmap27
	{
		string id = "biome_corrupted_desc";
		string data = "Der Boden selbst ist krank.";
	}
	node worldmap28
	{
		string id = "biome_inaccessible";
		string data = "Unpassierbar";
	}
	node worldmap29
	{
		string id = "biome_inaccessible_desc";
		string data = "Kein Durchkommen.";
	}
	node credits0
	{
		string id = "cred_a_game_by";
		string data = "Ein Spiel von";
	}
	node credits1
	{
		string id = "cred_special_thanks";
		string data = "Besonderer Dank";
	}
	node credits2
	{
		string id = "cred_lead";
		string data = "Ada Lindqvist, für alles";
	}
	node credits3
	{
		string id = "cred_name_a";
		string data = "Ada Lindqvist";
	}
	node credits4
	{
		string id = "cred_work_a";
		string data = "Design und Leitung";
	}
	node credits5
	{
		string id = "cred_name_b";
		string data = "Bo Sandvik";
	}
	node credits6
	{
		string id = "cred_work_b";
		string data = "Programmierung";
	}
	node credits7
	{
		string id = "cred_name_c";
		string data = "Cecilia Moro";
	}
	node credits8
	{
		string id = "cred_work_c";
		string data = "Grafik und Ton";
	}
	node hqmail0
	{
		string id = "hq_mail_title";
		string data = "Post des Hauptquartiers";
	}
	node hqmail1
	{
		string id = "hq_mail_from";
		string data = "Von:";
	}
	node hqmail2
	{
		string id = "hq_mail_subject";
		string data = "Betreff:";
	}
	node hqmail3
	{
		string id = "hq_mail_time_limit";
		string data = "Frist:";
	}
	node hqmail4
	{
		string id = "hq_mail_days";
		string data = "Tage";
	}
	node hqmail5
	{
		string id = "hq_mail_rewards";
		string data = "Belohnung:";
	}
	node hqmail6
	{
		string id = "hq_mail_complete";
		string data = "Auftrag erfüllt";
	}
	node hqmail7
	{
		string id = "hq_mail_failed";
		string data = "Auftrag gescheitert";
	}
	// The map event view: the prompt under a dealt event card.
	node worldmap30
	{
		string id = "tap_to_draw";
		string data = "Tippen zum Ziehen";
	}
	node opsheet1
	{
		string id = "prop_type_affliction";
		string data = "Leiden";
	}
	node opsheet2
	{
		string id = "prop_type_gear";
		string data = "Ausrüstung";
	}
	node opsheet3
	{
		string id = "trauma_title";
		string data = "Trauma";
	}
	node opsheet4
	{
		string id = "trauma_desc";
		string data = "Eine schwere Erinnerung lastet auf diesem Agenten. Ruhe im Feldlazarett lindert sie.";
	}
	node opsheet5
	{
		string id = "trauma_desc_tourist";
		string data = "Dafür nicht gemacht. Jeder Schock bleibt haften.";
	}
	node opsheet6
	{
		string id = "exp_sickness_title";
		string data = "Belastungskrankheit";
	}
	node opsheet7
	{
		string id = "exp_sickness_desc";
		string data = "Zu viel Belastung. Das Behandlungszentrum kann sie heilen.";
	}
	node opsheet8
	{
		string id = "skill_title";
		string data = "Fertigkeit";
	}
	node opsheet9
	{
		string id = "trait_title";
		string data = "Eigenschaft";
	}
	node opsheet10
	{
		string id = "trait_title_locked";
		string data = "Unbekannte Eigenschaft";
	}
	node opsheet11
	{
		string id = "trait_desc_future";
		string data = "Eine neue Eigenschaft zeigt sich auf einer späteren Stufe.";
	}
	node opsheet12
	{
		string id = "mutation_title";
		string data = "Mutation";
	}
	node opsheet13
	{
		string id = "mutation_title_locked";
		string data = "Unbekannte Mutation";
	}
	node opsheet14
	{
		string id = "mutation_desc_future";
		string data = "Auf einer späteren Stufe kann sich eine Mutation zeigen.";
	}
	node opsheet15
	{
		string id = "weapon_title";
		string data = "Waffe";
	}
	node opsheet16
	{
		string id = "armor_title";
		string data = "Panzerung";
	}
	node opsheet17
	{
		string id = "usage_passive";
		string data = "Passiv";
	}
	node opsheet18
	{
		string id = "usage_mission";
		string data = "Einsatz";
	}
	node opsheet19
	{
		string id = "likes_title";
		string data = "Mag";
	}
	node opsheet20
	{
		string id = "dislikes_title";
		string data = "Mag nicht";
	}
	node opsheet21
	{
		string id = "sheet_group_afflictions";
		string data = "Leiden";
	}
	node opsheet22
	{
		string id = "sheet_group_traits";
		string data = "Eigenschaften";
	}
	node opsheet23
	{
		string id = "sheet_group_mutations";
		string data = "Mutationen";
	}
	node opsheet24
	{
		string id = "sheet_group_gear";
		string data = "Ausrüstung";
	}
	node opsheet25
	{
		string id = "affliction_desc_trauma_1";
		string data = "Erschüttert. Ruhe hilft.";
	}
	node opsheet26
	{
		string id = "affliction_desc_trauma_2";
		string data = "Belastet. Die Moral leidet im Einsatz.";
	}
	node opsheet27
	{
		string id = "affliction_desc_trauma_3";
		string data = "Schwer belastet. Besser nicht in den Einsatz.";
	}
	node opsheet28
	{
		string id = "affliction_desc_trauma_4";
		string data = "Gebrochen. Nur lange Pflege bringt sie zurück.";
	}
	node opsheet29
	{
		string id = "affliction_desc_trauma_tourist_1";
		string data = "Von der Reise bisher mitgenommen.";
	}
	node opsheet30
	{
		string id = "affliction_desc_trauma_tourist_2";
		string data = "Will nach Hause.";
	}
	node opsheet31
	{
		string id = "affliction_desc_trauma_tourist_3";
		string data = "Kurz vor der Panik.";
	}
	node opsheet32
	{
		string id = "affliction_desc_trauma_tourist_4";
		string data = "In Panik.";
	}
	node opsheet33
	{
		string id = "affliction_desc_exp_sickness";
		string data = "Belastungskrankheit: geschwächt bis zur Behandlung.";
	}
	node opsheet34
	{
		string id = "level_title";
		string data = "Stufe";
	}
	node opsheet35
	{
		string id = "class_title";
		string data = "Klasse";
	}
	// The map event view: the kinds of encounter and the option cards' captions.
	node worldmap31
	{
		string id = "event_travel";
		string data = "Begegnung unterwegs";
	}
	node worldmap32
	{
		string id = "event_random_encounter";
		string data = "Zufällige Begegnung";
	}
	node worldmap33
	{
		string id = "event_arrived";
		string data = "Angekommen";
	}
	node worldmap34
	{
		string id = "event_break";
		string data = "Rast";
	}
	node worldmap52
	{
		string id = "event_camp";
		string data = "Lager";
	}
	node worldmap53
	{
		string id = "event_investigating";
		string data = "Untersuchung";
	}
	node worldmap54
	{
		string id = "event_searching";
		string data = "Suche";
	}
	node worldmap55
	{
		string id = "event_incapacitated";
		string data = "Verwundet";
	}
	node worldmap56
	{
		string id = "event_squad_lost";
		string data = "Trupp verloren";
	}
	node worldmap57
	{
		string id = "concluded";
		string data = "Expedition beendet";
	}
	node worldmap35
	{
		string id = "card_cat_squad";
		string data = "Trupp";
	}
	node worldmap36
	{
		string id = "card_cat_mia";
		string data = "Vermisst";
	}
	node worldmap37
	{
		string id = "card_cat_random";
		string data = "Ungewisser Ausgang";
	}
	node worldmap38
	{
		string id = "card_cat_rescue";
		string data = "Rettung";
	}
	node worldmap39
	{
		string id = "card_cat_resources";
		string data = "Ressourcen";
	}
	// The action cards' text field: effect sentences and resource rows.
	node worldmap40
	{
		string id = "card_fx_health_morale_pos";
		string data = "Gesundheit und Moral steigen";
	}
	node worldmap41
	{
		string id = "card_fx_health_morale_neg";
		string data = "Gesundheit und Moral leiden";
	}
	node worldmap42
	{
		string id = "card_fx_health_pos";
		string data = "Gesundheit steigt";
	}
	node worldmap43
	{
		string id = "card_fx_health_neg";
		string data = "Gesundheit leidet";
	}
	node worldmap44
	{
		string id = "card_fx_morale_pos";
		string data = "Moral steigt";
	}
	node worldmap45
	{
		string id = "card_fx_morale_neg";
		string data = "Moral leidet";
	}
	node worldmap46
	{
		string id = "card_fx_exposure";
		string data = "Verseuchung";
	}
	node worldmap47
	{
		string id = "res_doc";
		string data = "Forschung";
	}
	node worldmap48
	{
		string id = "res_tech";
		string data = "Technologie";
	}
	node worldmap49
	{
		string id = "res_bio";
		string data = "Proben";
	}
	node worldmap50
	{
		string id = "res_cash";
		string data = "Mittel";
	}
	node worldmap51
	{
		string id = "gen_resources";
		string data = "Ressourcen";
	}
	node ability0
	{
		string id = "ab_grenade";
		string data = "Granate";
	}
	node ability1
	{
		string id = "ab_grenade_desc";
		string data = "Wirft eine Ladung, die alles um den Aufschlag trifft.";
	}
	node ability2
	{
		string id = "ab_heal_pulse";
		string data = "Heilimpuls";
	}
	node ability3
	{
		string id = "ab_heal_pulse_desc";
		string data = "Heilt alle paar Sekunden den Trupp in der Nähe.";
	}
	node ability4
	{
		string id = "ab_lob";
		string data = "Mörser";
	}
	node ability5
	{
		string id = "ab_lob_desc";
		string data = "Schießt eine Granate im Bogen auf einen Feind.";
	}
	node ability6
	{
		string id = "ab_leap";
		string data = "Sprung";
	}
	node ability7
	{
		string id = "ab_leap_desc";
		string data = "Springt an einen Punkt in Reichweite.";
	}
	node ability8
	{
		string id = "ab_guard_stance";
		string data = "Schutzhaltung";
	}
	node ability9
	{
		string id = "ab_guard_stance_desc";
		string data = "Wehrt Treffer ab, solange sie an ist.";
	}
	node ability10
	{
		string id = "ab_regrowth";
		string data = "Nachwachsen";
	}
	node ability11
	{
		string id = "ab_regrowth_desc";
		string data = "Gibt mit der Zeit die Hälfte des Schadens zurück.";
	}
	node ability12
	{
		string id = "ab_mind_link";
		string data = "Geistverbindung";
	}
	node ability13
	{
		string id = "ab_mind_link_desc";
		string data = "Teilt Schaden mit dem Trupp in der Nähe.";
	}
	node ability14
	{
		string id = "ab_snapshot";
		string data = "Schnappschuss";
	}
	node ability15
	{
		string id = "ab_snapshot_desc";
		string data = "Ein Foto neben einem Monster freut einen Touristen.";
	}
	node ability16
	{
		string id = "ab_spotter";
		string data = "Späher";
	}
	node ability17
	{
		string id = "ab_spotter_desc";
		string data = "Hält Wache und meldet weiter, was er sieht.";
	}
	node ability18
	{
		string id = "ab_death_burst";
		string data = "Todesstoß";
	}
	node ability19
	{
		string id = "ab_death_burst_desc";
		string data = "Verbrennt beim Tod alles in der Nähe.";
	}
	node ability20
	{
		string id = "ab_thick_hide";
		string data = "Dicke Haut";
	}
	node ability21
	{
		string id = "ab_thick_hide_desc";
		string data = "Nimmt nur halben Schaden von Schüssen.";
	}
	node ability22
	{
		string id = "ab_slam";
		string data = "Stampfer";
	}
	node ability23
	{
		string id = "ab_slam_desc";
		string data = "Schlägt um sich auf den Boden.";
	}
	node ability24
	{
		string id = "ab_flare";
		string data = "Leuchtkugel";
	}
	node ability25
	{
		string id = "ab_flare_desc";
		string data = "Erhellt eine Weile ein Gebiet.";
	}
	node mapopt0
	{
		string id = "opt_dp_evac";
		string data = "Evakuieren";
	}
	node mapopt1
	{
		string id = "opt_dp_evac_desc";
		string data = "Den Hubschrauber rufen und den Trupp heimfliegen.";
	}
	node mapopt2
	{
		string id = "opt_camp";
		string data = "Lager aufschlagen";
	}
	node mapopt3
	{
		string id = "opt_camp_desc";
		string data = "Rationen essen und die Nacht über ruhen.";
	}
	node mapopt4
	{
		string id = "opt_em_evac";
		string data = "Notevakuierung";
	}
	node mapopt5
	{
		string id = "opt_em_evac_desc";
		string data = "Das Signal zünden und den Trupp von hier heimfliegen.";
	}
	node mapopt6
	{
		string id = "opt_concluded_evac";
		string data = "Heimkehren";
	}
	node mapopt7
	{
		string id = "opt_concluded_evac_desc";
		string data = "Der Einsatz ist vorbei: den Trupp heimfliegen.";
	}
	node mapopt8
	{
		string id = "squad_break_avoid";
		string data = "Weiterziehen";
	}
	node mapopt9
	{
		string id = "squad_break_avoid_desc";
		string data = "Diesen Ort verlassen und weitergehen.";
	}
	node mapopt10
	{
		string id = "incapacitated";
		string data = "Außer Gefecht";
	}
	node mapopt11
	{
		string id = "incapacitated_desc";
		string data = "Ein Agent kann nicht mehr gehen.";
	}
	node mapopt12
	{
		string id = "leave_behind_avoid";
		string data = "Mittragen";
	}
	node mapopt13
	{
		string id = "leave_behind_avoid_desc";
		string data = "Der Trupp trägt seine Verwundeten weiter.";
	}
	node mapopt14
	{
		string id = "squad_lost_avoid";
		string data = "Sammeln";
	}
	node mapopt15
	{
		string id = "squad_lost_avoid_desc";
		string data = "Der Trupp sammelt sich und sucht einen Ausweg.";
	}
	node mapopt16
	{
		string id = "missing_in_action";
		string data = "Vermisst";
	}
	node mapopt17
	{
		string id = "missing_in_action_desc";
		string data = "Ein Agent ging unterwegs verloren.";
	}
	node mapopt18
	{
		string id = "missing_in_action_engage";
		string data = "Suchen";
	}
	node mapopt19
	{
		string id = "missing_in_action_engage_desc";
		string data = "Die Gegend nach dem Vermissten absuchen.";
	}
	node mapopt20
	{
		string id = "missing_in_action_avoid";
		string data = "Weiterziehen";
	}
	node mapopt21
	{
		string id = "missing_in_action_avoid_desc";
		string data = "Den Vermissten zurücklassen.";
	}
	node mapopt22
	{
		string id = "item_medkit";
		string data = "Verbandskasten";
	}
	node mapopt23
	{
		string id = "item_medkit_desc";
		string data = "Heilt die Wunden eines Agenten.";
	}
	node mapopt24
	{
		string id = "item_rations";
		string data = "Rationen";
	}
	node mapopt25
	{
		string id = "item_rations_desc";
		string data = "Essen für eine Nacht im Lager.";
	}
	node mapopt26
	{
		string id = "item_emergency_extraction";
		string data = "Evakuierungssignal";
	}
	node mapopt27
	{
		string id = "item_emergency_extraction_desc";
		string data = "Ruft den Hubschrauber, wo immer der Trupp steht.";
	}
	node mapopt28
	{
		string id = "item_flare";
		string data = "Leuchtfackel";
	}
	node mapopt29
	{
		string id = "item_flare_desc";
		string data = "Erhellt den Weg und verscheucht, was lauert.";
	}
	node mapopt30
	{
		string id = "evt_road_ambush";
		string data = "Hinterhalt";
	}
	node scn_default_title
	{
		string id = "scn_default_title";
		string data = "Einsatz";
	}
	node mapopt31
	{
		string id = "evt_road_ambush_desc";
		string data = "In den Gräben am Weg bewegt sich etwas.";
	}
	node mapopt32
	{
		string id = "evt_cache";
		string data = "Verstecktes Lager";
	}
	node mapopt33
	{
		string id = "evt_cache_desc";
		string data = "Jemand hat hier Vorräte vergraben.";
	}
	node mapopt34
	{
		string id = "evt_quiet_night";
		string data = "Ruhige Nacht";
	}
	node mapopt35
	{
		string id = "evt_quiet_night_desc";
		string data = "Nichts rührt sich. Der Trupp schläft gut.";
	}
	node mapopt36
	{
		string id = "evt_supply_crate";
		string data = "Versorgungskiste";
	}
	node mapopt37
	{
		string id = "evt_supply_crate_desc";
		string data = "Eine abgeworfene Kiste liegt im Gras.";
	}
	node mapopt38
	{
		string id = "evt_mia_found";
		string data = "Gefunden";
	}
	node mapopt39
	{
		string id = "evt_mia_found_desc";
		string data = "Der Vermisste stolpert zum Trupp zurück.";
	}
	node mapopt40
	{
		string id = "speech_wounded";
		string data = "Ich brauche einen Sanitäter.";
	}
	node mapopt41
	{
		string id = "speech_veteran";
		string data = "Schon Schlimmeres gesehen. Weiter.";
	}
	node mapopt42
	{
		string id = "speech_ambush";
		string data = "Feindkontakt! In Deckung!";
	}
	node mapopt43
	{
		string id = "speech_idle";
		string data = "Ruhig hier. Zu ruhig.";
	}
	node mapopt44
	{
		string id = "speech_rested";
		string data = "Bereit, wenn du es bist.";
	}
	node mapopt45
	{
		string id = "dp_continue";
		string data = "Aufbrechen";
	}
	node mapopt46
	{
		string id = "dp_continue_desc";
		string data = "Den Landeplatz verlassen und weitermarschieren.";
	}
	node mapopt47
	{
		string id = "evt_search";
		string data = "Durchsuchen";
	}
	node mapopt48
	{
		string id = "evt_fight";
		string data = "Kämpfen";
	}
	node mapopt49
	{
		string id = "evt_flee";
		string data = "Fliehen";
	}
	node mapopt50
	{
		string id = "evt_rest";
		string data = "Rasten";
	}
	node mapopt51
	{
		string id = "evt_take";
		string data = "Mitnehmen";
	}
	node mapopt52
	{
		string id = "evt_bring_home";
		string data = "Heimbringen";
	}
	node mapopt53
	{
		string id = "avoid";
		string data = "Ausweichen";
	}
	node mapopt54
	{
		string id = "engage";
		string data = "Eingreifen";
	}
	node mapopt55
	{
		string id = "dp_evac";
		string data = "Evakuierung";
	}
	node mapopt56
	{
		string id = "camp";
		string data = "Lager";
	}
	node mapopt57
	{
		string id = "em_evac";
		string data = "Notevakuierung";
	}
	node mapopt58
	{
		string id = "concluded_evac";
		string data = "Rückkehr";
	}
	node t23
	{
		string id = "ui_game_tac_pause";
		string data = "Taktische Pause";
	}
	node t24
	{
		string id = "status_incapacitated";
		string data = "Kampfunfähig";
	}
	node t25
	{
		string id = "action_using_ability";
		string data = "Setzt Fähigkeit ein";
	}
	node t26
	{
		string id = "action_enter";
		string data = "Betreten";
	}
	node t27
	{
		string id = "Sniper nest";
		string data = "Scharfschützennest";
	}
	node t28
	{
		string id = "ui_game_req_sniper_train";
		string data = "Erfordert Scharfschützenausbildung";
	}
	node t29
	{
		string id = "scn_move_out";
		string data = "Abrücken";
	}
	node t30
	{
		string id = "scn_halt";
		string data = "Halt";
	}
	node t31
	{
		string id = "ui_game_squad_lost";
		string data = "Trupp verloren";
	}
	node debrief1
	{
		string id = "dbrf_expedition_success";
		string data = "Expedition abgeschlossen";
	}
	node debrief2
	{
		string id = "dbrf_expedition_fail";
		string data = "Expedition gescheitert";
	}
	node debrief3
	{
		string id = "dbrf_op_unscathed";
		string data = "Unversehrt";
	}
	node debrief4
	{
		string id = "dbrf_op_traumatized";
		string data = "Traumatisiert";
	}
	node debrief5
	{
		string id = "dbrf_op_mia";
		string data = "Vermisst";
	}
	node debrief6
	{
		string id = "dbrf_op_incapacitated";
		string data = "Außer Gefecht";
	}
	node debrief7
	{
		string id = "dbrf_op_exp_sick";
		string data = "Strahlenkrank";
	}
	node debrief8
	{
		string id = "dbrf_resources_gathered";
		string data = "Gesammelte Ressourcen";
	}
	node debrief9
	{
		string id = "dbrf_tourists";
		string data = "Touristen";
	}
	node debrief10
	{
		string id = "dbrf_faction_influence";
		string data = "Einfluss";
	}
	node debrief11
	{
		string id = "dbrf_mission_success";
		string data = "Mission erfüllt";
	}
	node debrief12
	{
		string id = "dbrf_mission_retreat";
		string data = "Rückzug";
	}
	node debrief13
	{
		string id = "dbrf_mission_defeated";
		string data = "Besiegt";
	}
	node debrief14
	{
		string id = "dbrf_daily_funding";
		string data = "Tägliche Mittel";
	}
	node debrief15
	{
		string id = "dbrf_warn_market_end";
		string data = "Der Schwarzmarkt schließt in %d Tagen";
	}
	node debrief16
	{
		string id = "dbrf_warn_brak_end";
		string data = "Brakmoor fällt in %d Tagen";
	}
	node debrief17
	{
		string id = "dbrf_unread_mail";
		string data = "Ungelesene Post: %d";
	}
	node debrief18
	{
		string id = "dbrf_new_recruits";
		string data = "Neue Rekruten: %d";
	}
	node debrief19
	{
		string id = "dbrf_daily_progress";
		string data = "Täglicher Fortschritt";
	}
	node debrief20
	{
		string id = "dbrf_heal_title";
		string data = "Feldlazarett";
	}
	node debrief21
	{
		string id = "dbrf_heal_result";
		string data = "Trauma geheilt";
	}
	node debrief22
	{
		string id = "dbrf_evolve_title";
		string data = "Behandlung";
	}
	node debrief23
	{
		string id = "dbrf_evolve_result";
		string data = "Stufe %d erreicht";
	}
	node debrief24
	{
		string id = "dbrf_new_skill";
		string data = "Neue Fähigkeit";
	}
	node debrief25
	{
		string id = "dbrf_new_trait";
		string data = "Neue Eigenschaft";
	}
	node debrief26
	{
		string id = "dbrf_new_mutation";
		string data = "Neue Mutation";
	}
	node debrief27
	{
		string id = "dbrf_cleanse_title";
		string data = "Reinigung";
	}
	node debrief28
	{
		string id = "dbrf_cleanse_result";
		string data = "Belastung entfernt";
	}
	node debrief29
	{
		string id = "dbrf_left_base";
		string data = "Hat die Basis verlassen";
	}
	node debrief30
	{
		string id = "dbrf_returned_to_base";
		string data = "Zur Basis zurückgekehrt";
	}
	node debrief31
	{
		string id = "by";
		string data = "um";
	}
	node debrief32
	{
		string id = "heal";
		string data = "Heilen";
	}
	node debrief33
	{
		string id = "tourist_title";
		string data = "Tourist";
	}
	node scenario_obj0
	{
		string id = "obj_kill_all";
		string data = "Alle Mutanten töten";
	}
	node scenario_obj1
	{
		string id = "obj_survive_ambush";
		string data = "Den Hinterhalt überleben";
	}
	node scenario_obj2
	{
		string id = "obj_scout";
		string data = "Die Mutanten finden";
	}
	node scenario_obj3
	{
		string id = "obj_retreat";
		string data = "Den Trupp herausbringen";
	}
	node scenario_obj4
	{
		string id = "obj_hack_computers";
		string data = "Die Computer hacken";
	}
	node scenario_obj5
	{
		string id = "obj_uplink_open";
		string data = "Die Verbindung steht";
	}
	node equipment_full
	{
		string id = "deploy_backpack_full";
		string data = "Rucksack voll";
	}
	node mission_alert0
	{
		string id = "tut_scn_intro";
		string data = "Willkommen zu deinem ersten Einsatz. Dein Trupp ist bereit: lerne, ihn zu führen.";
	}
	node mission_alert1
	{
		string id = "tut_scn_squad_rally";
		string data = "Tippe auf den Boden, um den ganzen Trupp {gemeinsam} zu bewegen.";
	}
	node mission_alert2
	{
		string id = "tut_scn_single_move";
		string data = "Ziehe ein Porträt auf den Boden, um {einen Agenten} allein zu bewegen.";
	}
	node mission_alert3
	{
		string id = "tut_scn_recon_A";
		string data = "Tippe auf den Späher, um sein {Aktionsmenü} zu öffnen.";
	}
	node mission_alert4
	{
		string id = "tut_scn_recon_B";
		string data = "Tippe auf die Fähigkeit {Aufklärung}, um sie scharf zu machen.";
	}
	node mission_alert5
	{
		string id = "tut_scn_recon_C";
		string data = "Aufklärung deckt die Umgebung des gewählten Punkts auf. Finde den Feind, bevor er dich findet.";
	}
	node mission_alert6
	{
		string id = "tut_scn_halt";
		string data = "Feinde! Tippe auf {Halt}, um den Trupp anzuhalten.";
	}
	node mission_alert7
	{
		string id = "tut_scn_tactical_pause";
		string data = "Der Einsatz ist pausiert: gib in Ruhe Befehle und tippe dann auf {Pause}.";
	}
	node mission_alert8
	{
		string id = "tut_scn_move_out_A";
		string data = "Alle sind bereit: tippe auf {Abrücken}, um das Gebiet zu verlassen.";
	}
	node mission_alert9
	{
		string id = "tut_scn_move_out_B";
		string data = "Bring den {ganzen Trupp} in die Evakuierungszone, um abzurücken.";
	}
	node mission_alert10
	{
		string id = "tut_hint_scientist_scan";
		string data = "Deine Wissenschaftlerin kann das Gebiet {scannen}, um das Ziel zu finden.";
	}
	node mission_alert11
	{
		string id = "tut_hint_sniper_nest";
		string data = "Aus einem {Scharfschützennest} sieht und schießt der Späher weiter.";
	}
	node mission_alert12
	{
		string id = "scn_msg_failed";
		string data = "Ziel verfehlt";
	}
	node mission_alert13
	{
		string id = "scn_msg_success";
		string data = "Ziel erreicht";
	}
	node mission_alert14
	{
		string id = "scn_msg_warning";
		string data = "Warnung";
	}
	node mission_alert15
	{
		string id = "scn_msg_op_down";
		string data = "Ein Agent ist ausgefallen";
	}
	node mission_alert16
	{
		string id = "scn_msg_health_critical";
		string data = "Die Gesundheit eines Agenten ist kritisch";
	}
	node mission_alert17
	{
		string id = "scn_confirm_retreat_title";
		string data = "Abrücken?";
	}
	node mission_alert18
	{
		string id = "scn_confirm_retreat_msg";
		string data = "Nicht alle Ziele sind erfüllt. Wer jetzt abrückt, verfehlt die offenen Ziele und zieht sich zurück.";
	}
	node mission_alert19
	{
		string id = "scn_confirm_retreat_yes";
		string data = "Abrücken";
	}
	node mission_alert20
	{
		string id = "scn_confirm_retreat_no";
		string data = "Bleiben";
	}
	node map_label0
	{
		string id = "zone_outskirts";
		string data = "Randgebiet";
	}
	node map_label1
	{
		string id = "zone_ashlands";
		string data = "Aschelande";
	}
	node map_label2
	{
		string id = "zone_crater";
		string data = "Der Krater";
	}
	node map_label3
	{
		string id = "map_label_lake";
		string data = "Stiller See";
	}
	node rally_squad
	{
		string id = "ui_game_rally_squad";
		string data = "Trupp sammeln";
	}
	node rally_tapslashdrag
	{
		string id = "ui_game_tapslashdrag";
		string data = "Tippen / ziehen";
	}
	node radial_menu0
	{
		string id = "action_cancel";
		string data = "Abbrechen";
	}
	node radial_menu1
	{
		string id = "ui_game_close";
		string data = "Schließen";
	}
	node radial_menu2
	{
		string id = "tut_scn_friendly_fire";
		string data = "Eigenbeschuss!";
	}
	node radial_menu3
	{
		string id = "tut_friendly_fire2";
		string data = "Diese Explosion würde deinen eigenen Trupp treffen. Ziele weg von deinen Agenten.";
	}
	node radial_menu5
	{
		string id = "scn_msg_friendly_fire";
		string data = "Deine Agenten sind im Explosionsbereich";
	}
	node radial_menu6
	{
		string id = "ab_S_ranger_recon";
		string data = "Aufklärungsscan";
	}
	node radial_menu7
	{
		string id = "ab_S_ranger_recon_desc";
		string data = "Sucht die Umgebung des Rangers nach Feinden und Ausgängen ab.";
	}
	node radial_menu8
	{
		string id = "ab_S_scientist_scan";
		string data = "Zielscan";
	}
	node radial_menu9
	{
		string id = "ab_S_scientist_scan_desc";
		string data = "Sendet Impulse aus, die die Ziele der Mission finden.";
	}
	// The pause summary's mission headings.
	node pause_summary0
	{
		string id = "gen_objectives";
		string data = "Ziele";
	}
	node pause_summary1
	{
		string id = "gen_rewards";
		string data = "Belohnungen";
	}
	// The sample traits', mutations' and skills' titles and descriptions.
	node props0
	{
		string id = "trait_tough";
		string data = "Zäh";
	}
	node props1
	{
		string id = "trait_tough_desc";
		string data = "Hält mehr aus: 10 Gesundheit mehr.";
	}
	node props2
	{
		string id = "trait_steady";
		string data = "Standhaft";
	}
	node props3
	{
		string id = "trait_steady_desc";
		string data = "Behält einen kühlen Kopf: 5 Moral mehr.";
	}
	node props4
	{
		string id = "trait_drilled";
		string data = "Gedrillt";
	}
	node props5
	{
		string id = "trait_drilled_desc";
		string data = "Kennt den Drill und gibt ihn an den Trupp weiter.";
	}
	node props6
	{
		string id = "trait_focused";
		string data = "Fokussiert";
	}
	node props7
	{
		string id = "trait_focused_desc";
		string data = "Verliert das Ziel nie aus den Augen und hält den Trupp daran.";
	}
	node props8
	{
		string id = "trait_hardy";
		string data = "Robust";
	}
	node props9
	{
		string id = "trait_hardy_desc";
		string data = "Erholt sich unterwegs um 1 Gesundheit.";
	}
	node props10
	{
		string id = "trait_seasoned";
		string data = "Erfahren";
	}
	node props11
	{
		string id = "trait_seasoned_desc";
		string data = "Lernt schnell: anderthalbmal so viel Erfahrung.";
	}
	node props12
	{
		string id = "trait_insomniac";
		string data = "Schlaflos";
	}
	node props13
	{
		string id = "trait_insomniac_desc";
		string data = "Schläft wenig und wacht lange.";
	}
	node props14
	{
		string id = "trait_natural_leader";
		string data = "Geborener Anführer";
	}
	node props15
	{
		string id = "trait_natural_leader_desc";
		string data = "Andere folgen, ohne dass man es ihnen sagt.";
	}
	node props16
	{
		string id = "trait_spec_ops";
		string data = "Spezialeinheit";
	}
	node props17
	{
		string id = "trait_spec_ops_desc";
		string data = "Ausgebildet für Einsätze, über die niemand spricht.";
	}
	node props18
	{
		string id = "trait_first_aid";
		string data = "Erste Hilfe";
	}
	node props19
	{
		string id = "trait_first_aid_desc";
		string data = "Kann eine Wunde im Feld versorgen.";
	}
	node props20
	{
		string id = "mutation_gills";
		string data = "Kiemen";
	}
	node props21
	{
		string id = "mutation_gills_desc";
		string data = "Atmet, wo andere ertrinken.";
	}
	node props22
	{
		string id = "mutation_claws";
		string data = "Klauen";
	}
	node props23
	{
		string id = "mutation_claws_desc";
		string data = "Schlägt schneller zu: Angriffe dauern ein Fünftel kürzer.";
	}
	node props24
	{
		string id = "mutation_spines";
		string data = "Stacheln";
	}
	node props25
	{
		string id = "mutation_spines_desc";
		string data = "Schwer zu ertragen: 5 Moral weniger.";
	}
	node props26
	{
		string id = "skill_fortify";
		string data = "Verschanzen";
	}
	node props27
	{
		string id = "skill_fortify_desc";
		string data = "Verschanzt sich, wo der Trupp steht, und hält die Stellung.";
	}
	node props28
	{
		string id = "skill_fortify_use";
		string data = "Verschanzen";
	}
	node props29
	{
		string id = "skill_suppress";
		string data = "Niederhalten";
	}
	node props30
	{
		string id = "skill_suppress_desc";
		string data = "Hält den Feind mit Deckungsfeuer nieder.";
	}
	node props31
	{
		string id = "skill_suppress_use";
		string data = "Niederhalten";
	}
	node props32
	{
		string id = "skill_rally";
		string data = "Sammeln";
	}
	node props33
	{
		string id = "skill_rally_desc";
		string data = "Ruft den Trupp zusammen und hebt seine Stimmung.";
	}
	node props34
	{
		string id = "skill_rally_use";
		string data = "Sammeln";
	}
	node props35
	{
		string id = "skill_scout";
		string data = "Erkunden";
	}
	node props36
	{
		string id = "skill_scout_desc";
		string data = "Geht voraus und meldet, was dort lauert.";
	}
	node props37
	{
		string id = "skill_scout_use";
		string data = "Erkunden";
	}
	node props38
	{
		string id = "skill_analyse";
		string data = "Analysieren";
	}
	node props39
	{
		string id = "skill_analyse_desc";
		string data = "Untersucht einen Fund und erkennt, wofür er taugt.";
	}
	node props40
	{
		string id = "skill_analyse_use";
		string data = "Analysieren";
	}
	node gear0
	{
		string id = "weapon_carbine";
		string data = "Karabiner";
	}
	node gear1
	{
		string id = "weapon_rifle";
		string data = "Gewehr";
	}
	node gear2
	{
		string id = "weapon_rifle_mk2";
		string data = "Gewehr Mk II";
	}
	node gear3
	{
		string id = "weapon_bow";
		string data = "Bogen";
	}
	node gear4
	{
		string id = "weapon_longbow";
		string data = "Langbogen";
	}
	node gear5
	{
		string id = "weapon_pistol";
		string data = "Pistole";
	}
	node gear6
	{
		string id = "weapon_dart_gun";
		string data = "Pfeilpistole";
	}
	node gear7
	{
		string id = "armor_vest";
		string data = "Weste";
	}
	node gear8
	{
		string id = "armor_plate";
		string data = "Plattenrüstung";
	}
	node gear9
	{
		string id = "armor_plate_mk2";
		string data = "Plattenrüstung Mk II";
	}
	node gear10
	{
		string id = "armor_cloak";
		string data = "Umhang";
	}
	node gear11
	{
		string id = "armor_leather";
		string data = "Lederrüstung";
	}
	node gear12
	{
		string id = "armor_lab_coat";
		string data = "Laborkittel";
	}
	node gear13
	{
		string id = "armor_hazmat";
		string data = "Schutzanzug";
	}
	node drill_turret
	{
		string id = "evt_turret_drill";
		string data = "Geschützübung";
	}
	node drill_lob
	{
		string id = "evt_lob_drill";
		string data = "Grenadierübung";
	}
	node drill_tower
	{
		string id = "evt_tower_drill";
		string data = "Wachturmübung";
	}
	// The intro cutscene's story, a line a shot.
	node intro1
	{
		string id = "intro_story_1";
		string data = "In diesem Frühjahr kam etwas aus dem Dschungel, und das Tal leerte sich.";
	}
	node intro2
	{
		string id = "intro_story_2";
		string data = "Ein Lager steht noch am Rand des Dschungels, und ein Hubschrauber bringt ihm einen Kommandanten.";
	}
	node intro3
	{
		string id = "intro_story_3";
		string data = "Das Lager gehört jetzt Ihnen. Werben Sie einen Trupp an, schicken Sie ihn los, bringen Sie ihn lebend zurück.";
	}
}
