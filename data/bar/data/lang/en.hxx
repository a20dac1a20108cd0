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
	// The tutorial director's texts: the scripted steps' messages and speech
	// hints, and the contextual hints.
	node tut00
	{
		string id = "tut_hq_notify1";
		string data = "Commander here. We need a squad of three fit for duty: open the recruitment station and hire three operatives.";
	}
	node tut01
	{
		string id = "tut_hq_notify2";
		string data = "Good, the squad is complete. Leave the recruitment station and tap the deployment station on the landing pad.";
	}
	node tut02
	{
		string id = "tut_hq_notify3";
		string data = "One of our operatives came back hurt. Send them to the field hospital.";
	}
	node tut03
	{
		string id = "tut_hq_notify4";
		string data = "The hospital will take care of them. Report to the headquarters for your next orders.";
	}
	node tut04
	{
		string id = "tut_hq_notify5";
		string data = "New orders are waiting here.";
	}
	node tut05
	{
		string id = "tut_recruit_speech1";
		string data = "Drag a recruit into a free slot to hire them.";
	}
	node tut06
	{
		string id = "tut_recruit_speech2";
		string data = "That will do. Tap back when you are ready.";
	}
	node tut07
	{
		string id = "tut_deploy_notify1";
		string data = "Tap the drop point on the map, then put three operatives into the squad's slots and deploy them.";
	}
	node tut08
	{
		string id = "tut_deploy_notify2";
		string data = "Tap the map to plan the squad's route.";
	}
	node tut09
	{
		string id = "tut_deploy_notify3";
		string data = "Tap the map to plan a route and its end to set out. A tap on the march halts the squad.";
	}
	node tut10
	{
		string id = "tut_deploy_notify4";
		string data = "Lead the squad to its destination.";
	}
	node tut11
	{
		string id = "tut_deploy_speech1";
		string data = "Choose who goes out there.";
	}
	node tut12
	{
		string id = "tut_hospital_speech1";
		string data = "Drag the hurt operative into a hospital bed.";
	}
	node tut13
	{
		string id = "tut_hospital_speech2";
		string data = "Rest will heal the trauma in a few days.";
	}
	node tut14
	{
		string id = "hint_deploy_poi";
		string data = "Points of interest are marked on the map: choose one as the squad's destination.";
	}
	node tut15
	{
		string id = "hint_deploy_default";
		string data = "Choose a drop point and plan a route to explore the region.";
	}
	node tut16
	{
		string id = "hint_map_swamp";
		string data = "Swamps slow the squad down. Plan around them when you can.";
	}
	node tut17
	{
		string id = "hint_map_trauma";
		string data = "An operative's trauma has risen on this trip. Consider bringing the squad home.";
	}
	node tut18
	{
		string id = "hint_hq_deploy";
		string data = "The squad is ready. Visit the deployment station to send it out.";
	}
	node tut19
	{
		string id = "hint_hq_mail_1";
		string data = "Priority mail has arrived at the headquarters. Read it.";
	}
	node tut20
	{
		string id = "hint_hq_mail_2";
		string data = "A priority task can be claimed at the headquarters.";
	}
	node tut21
	{
		string id = "hint_hospital_trauma";
		string data = "An operative suffers from trauma and a hospital bed is free.";
	}
	node tut22
	{
		string id = "hint_spa_exp";
		string data = "An operative is ready to evolve at the treatment center.";
	}
	node tut23
	{
		string id = "hint_armory_upg";
		string data = "The armory can upgrade your operatives' gear.";
	}
	node tut24
	{
		string id = "hint_recruit_new";
		string data = "New recruits are waiting at the recruitment station.";
	}
	node cloud0
	{
		string id = "cloudask_header";
		string data = "Cloud saves";
	}
	node cloud1
	{
		string id = "cloudask_body";
		string data = "Keep copies of your campaigns in the cloud, so that your other devices can continue them?";
	}
	node cloud2
	{
		string id = "cloudask_localonly";
		string data = "Local only";
	}
	node station0
	{
		string id = "ui_station_headquarter";
		string data = "Headquarters";
	}
	node station1
	{
		string id = "ui_station_recruitment";
		string data = "Recruitment";
	}
	node station2
	{
		string id = "ui_station_barracks";
		string data = "Barracks";
	}
	node basecamp0
	{
		string id = "ui_rategame_title";
		string data = "Enjoying the campaign?";
	}
	node basecamp1
	{
		string id = "ui_rate_this_game";
		string data = "If you like the game, would you rate it? It helps us a lot.";
	}
	node basecamp2
	{
		string id = "ui_exit_campaign_title";
		string data = "Leave the campaign";
	}
	node basecamp3
	{
		string id = "ui_exit_campaign_msg";
		string data = "The campaign is saved. Return to the title screen?";
	}
	node basecamp4
	{
		string id = "station_level";
		string data = "Level %d";
	}
	node basecamp5
	{
		string id = "station_upgrade_level";
		string data = "Upgrade to level %d";
	}
	node basecamp6
	{
		string id = "ui_price_free";
		string data = "Free";
	}
	node basecamp7
	{
		string id = "ui_station_deployment";
		string data = "Deployment";
	}
	node station_screen0
	{
		string id = "ui_station_armory";
		string data = "Armory";
	}
	node station_screen1
	{
		string id = "ui_station_hospital";
		string data = "Field hospital";
	}
	node station_screen2
	{
		string id = "ui_station_treatment";
		string data = "Treatment center";
	}
	node station_screen3
	{
		string id = "recruit_candidates";
		string data = "Candidates";
	}
	node station_screen4
	{
		string id = "barracks_title";
		string data = "Barracks";
	}
	node station_screen5
	{
		string id = "recruit_no_candidates";
		string data = "No candidates this round";
	}
	node station_screen6
	{
		string id = "recruit_info_box";
		string data = "Drag a candidate onto the barracks to recruit. This round's recruits can be sent back.";
	}
	node station_screen7
	{
		string id = "retire_title";
		string data = "Part ways";
	}
	node station_screen8
	{
		string id = "retire_body";
		string data = "Part ways with %s?";
	}
	node station_screen9
	{
		string id = "tut_recruit_sample";
		string data = "New candidates are in. Drag one onto the barracks to hire them.";
	}
	node deploy_screen0
	{
		string id = "deploy_harmony_title";
		string data = "Squad harmony";
	}
	node deploy_screen1
	{
		string id = "slot_in_care_deploy";
		string data = "Ready";
	}
	node deploy_screen2
	{
		string id = "deploy_page0_title";
		string data = "Squad";
	}
	node deploy_screen3
	{
		string id = "deploy_page1_title";
		string data = "Gear up";
	}
	node deploy_screen4
	{
		string id = "deploy_no_operatives";
		string data = "Nobody in the barracks can deploy";
	}
	node slot_screen0
	{
		string id = "slot_title_empty";
		string data = "Free";
	}
	node slot_screen1
	{
		string id = "slot_title_disabled";
		string data = "Locked";
	}
	node slot_screen2
	{
		string id = "slot_desc_empty";
		string data = "Drag an operative {here}";
	}
	node slot_screen3
	{
		string id = "slot_desc_disabled";
		string data = "Upgrade the station to {open} this slot";
	}
	node slot_screen4
	{
		string id = "slot_in_care_hospital";
		string data = "In care";
	}
	node slot_screen5
	{
		string id = "slot_in_care_evolve";
		string data = "Evolving";
	}
	node slot_screen6
	{
		string id = "slot_in_care_cleanse";
		string data = "Cleansing";
	}
	node slot_screen7
	{
		string id = "hospital_info_box";
		string data = "Drag a wounded operative into a bed. Each round in care heals trauma.";
	}
	node slot_screen8
	{
		string id = "spa_info_box";
		string data = "Evolve slots raise an operative a level; cleanse slots remove exposure.";
	}
	node slot_screen9
	{
		string id = "hospital_no_wounded";
		string data = "Nobody is wounded";
	}
	node slot_screen10
	{
		string id = "treatment_no_operatives";
		string data = "Nobody waits in the barracks";
	}
	node slot_screen11
	{
		string id = "tut_hospital_refuse";
		string data = "This operative refuses to stay in the hospital.";
	}
	node slot_screen12
	{
		string id = "tut_hospital_no_funds";
		string data = "We cannot pay for this bed.";
	}
	node slot_screen13
	{
		string id = "tut_spa_refuse";
		string data = "This operative refuses the treatment.";
	}
	node slot_screen14
	{
		string id = "tut_spa_no_funds";
		string data = "We cannot pay for this treatment.";
	}
	node slot_screen15
	{
		string id = "tut_spa_evolve_max_level";
		string data = "This operative is already at the highest level.";
	}
	node slot_screen16
	{
		string id = "tut_spa_evolve_no_level";
		string data = "Upgrade the treatment centre to evolve this operative.";
	}
	node slot_screen17
	{
		string id = "tut_spa_evolve_no_exp";
		string data = "This operative needs more exposure to evolve.";
	}
	node slot_screen18
	{
		string id = "tut_spa_cleanse_no_exp";
		string data = "There is no exposure to cleanse.";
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
		string data = "Command";
	}
	node mail1
	{
		string id = "mail_from_brakmoor";
		string data = "Envoy of Brakmoor";
	}
	node mail2
	{
		string id = "mail_from_saltmarch";
		string data = "Envoy of Saltmarch";
	}
	node mail3
	{
		string id = "mail_welcome_subject";
		string data = "Welcome to the base camp";
	}
	node mail4
	{
		string id = "mail_welcome_body";
		string data = "Commander, operation {<operation_name>} begins today, and the camp is yours. Recruit a squad, send it into the region and report what you find. Funds for your first days are attached.";
	}
	node mail5
	{
		string id = "mail_first_recruits_subject";
		string data = "Your first recruits";
	}
	node mail6
	{
		string id = "mail_first_recruits_objective";
		string data = "Pay 200 to equip the first recruits.";
	}
	node mail7
	{
		string id = "mail_first_recruits_body";
		string data = "The recruits have arrived with nothing but their boots. Equip them, and Brakmoor will take notice and raise our daily funding.";
	}
	node mail8
	{
		string id = "mail_supply_run_subject";
		string data = "Supply run";
	}
	node mail9
	{
		string id = "mail_supply_run_objective";
		string data = "Deliver 20 biological samples.";
	}
	node mail10
	{
		string id = "mail_supply_run_body";
		string data = "Brakmoor's outposts are short of medicine. Bring back biological samples from the region and we will pay for them.";
	}
	node mail11
	{
		string id = "mail_saltmarch_offer_subject";
		string data = "An offer from Saltmarch";
	}
	node mail12
	{
		string id = "mail_saltmarch_offer_objective";
		string data = "Hand over 10 salvaged technology.";
	}
	node mail13
	{
		string id = "mail_saltmarch_offer_body";
		string data = "Saltmarch has heard of your dealings with Brakmoor. Send us salvaged technology and we will share our research.";
	}
	node mail14
	{
		string id = "mail_story_relay_subject";
		string data = "The silent relay";
	}
	node mail15
	{
		string id = "mail_story_relay_objective";
		string data = "Reach the relay station and win the mission there.";
	}
	node mail16
	{
		string id = "mail_story_relay_body";
		string data = "The relay north of the camp stopped transmitting three days ago. Send a squad to find out why.";
	}
	node mail17
	{
		string id = "mail_story_signal_subject";
		string data = "A strange signal";
	}
	node mail18
	{
		string id = "mail_story_signal_objective";
		string data = "Find the source of the signal and win the mission there.";
	}
	node mail19
	{
		string id = "mail_story_signal_body";
		string data = "Since the relay came back, it picks up a signal nobody can place. Track it down.";
	}
	node mail20
	{
		string id = "mail_endgame_brakmoor_subject";
		string data = "Brakmoor's call";
	}
	node mail21
	{
		string id = "mail_endgame_brakmoor_objective";
		string data = "Reach a standing of 40 with Brakmoor.";
	}
	node mail22
	{
		string id = "mail_endgame_brakmoor_body";
		string data = "Brakmoor trusts you now. Stand with them, and the region will be theirs.";
	}
	node mail23
	{
		string id = "mail_endgame_saltmarch_subject";
		string data = "Saltmarch's call";
	}
	node mail24
	{
		string id = "mail_endgame_saltmarch_objective";
		string data = "Reach a standing of 40 with Saltmarch.";
	}
	node mail25
	{
		string id = "mail_endgame_saltmarch_body";
		string data = "Saltmarch trusts you now. Stand with them, and the region will be theirs.";
	}
	// The front end: the title, the save slots and their cards.
	node front0
	{
		string id = "title_continue";
		string data = "Continue";
	}
	node front1
	{
		string id = "title_new_game";
		string data = "New game";
	}
	node front2
	{
		string id = "title_hq_level";
		string data = "HQ level %d";
	}
	node front3
	{
		string id = "title_dialog_delete_title";
		string data = "Delete campaign";
	}
	node front4
	{
		string id = "title_dialog_delete_body";
		string data = "Delete the campaign %s for good?";
	}
	node front5
	{
		string id = "ui_top_secret";
		string data = "TOP SECRET";
	}
	node front6
	{
		string id = "gen_operation";
		string data = "Operation";
	}
	node front7
	{
		string id = "ui_explore_mode";
		string data = "Explore";
	}
	node front8
	{
		string id = "ui_explore_mode_msg";
		string data = "The campaign has ended. Play on and explore, or watch the ending?";
	}
	node front9
	{
		string id = "ui_watch_outro";
		string data = "Watch the ending";
	}
	node front10
	{
		string id = "ui_exit_game_title";
		string data = "Quit";
	}
	node front11
	{
		string id = "ui_exit_game_msg";
		string data = "Quit the game?";
	}
	node front12
	{
		string id = "ui_changelog_title";
		string data = "What's new";
	}
	node front13
	{
		string id = "gen_difficulty_easy";
		string data = "Easy";
	}
	node front14
	{
		string id = "gen_difficulty_hard";
		string data = "Hard";
	}
	node front15
	{
		string id = "cn_a_wolf";
		string data = "Wolf";
	}
	node front16
	{
		string id = "cn_a_bear";
		string data = "Bear";
	}
	node front17
	{
		string id = "cn_a_hawk";
		string data = "Hawk";
	}
	node front18
	{
		string id = "cn_b_red";
		string data = "Red";
	}
	node front19
	{
		string id = "cn_b_blue";
		string data = "Blue";
	}
	node front20
	{
		string id = "cn_b_pack";
		string data = "('s) Pack";
	}
	node front21
	{
		string id = "phase_tutorial";
		string data = "Recruits";
	}
	node front22
	{
		string id = "phase_act1";
		string data = "First act";
	}
	node front23
	{
		string id = "phase_act2";
		string data = "Second act";
	}
	node front24
	{
		string id = "phase_act3";
		string data = "Third act";
	}
	node front25
	{
		string id = "phase_endgame_brakmoor";
		string data = "Brakmoor's ending";
	}
	node front26
	{
		string id = "phase_explore_brakmoor";
		string data = "Exploring with Brakmoor";
	}
	node front27
	{
		string id = "phase_endgame_saltmarch";
		string data = "Saltmarch's ending";
	}
	node front28
	{
		string id = "phase_explore_saltmarch";
		string data = "Exploring with Saltmarch";
	}
	node front29
	{
		string id = "title_choose_name";
		string data = "Name your campaign";
	}
	node front30
	{
		string id = "title_create";
		string data = "Create";
	}
	node front31
	{
		string id = "ui_skip";
		string data = "Skip";
	}
	node front32
	{
		string id = "ui_changelog_msg_001";
		string data = "First release: the squad, the base camp and the world map.";
	}
	node front33
	{
		string id = "ui_changelog_msg_002";
		string data = "Campaign saves in slots, with a card for each campaign.";
	}
	node front34
	{
		string id = "ui_changelog_msg_003";
		string data = "New campaigns are named from two parts, and the intro can be skipped.";
	}
	node operative1
	{
		string id = "class_marine";
		string data = "Marine";
	}
	node operative2
	{
		string id = "class_ranger";
		string data = "Ranger";
	}
	node operative3
	{
		string id = "class_scientist";
		string data = "Scientist";
	}
	node operative4
	{
		string id = "class_tourist";
		string data = "Tourist";
	}
	node operative5
	{
		string id = "slot_in_care";
		string data = "In care";
	}
	node operative6
	{
		string id = "gen_health";
		string data = "Health";
	}
	node operative7
	{
		string id = "gen_morale";
		string data = "Morale";
	}
	node operative8
	{
		string id = "gen_happiness";
		string data = "Happiness";
	}
	node operative9
	{
		string id = "gen_exp";
		string data = "Exposure";
	}
	node operative9_experience
	{
		string id = "gen_experience";
		string data = "Experience";
	}
	node operative10
	{
		string id = "weapon_stat_level";
		string data = "Weapon level";
	}
	node operative11
	{
		string id = "weapon_stat_damage";
		string data = "Damage";
	}
	node operative12
	{
		string id = "weapon_stat_rate";
		string data = "Rate of fire";
	}
	node operative13
	{
		string id = "armor_stat_level";
		string data = "Armour level";
	}
	node operative14
	{
		string id = "armor_stat_bonus";
		string data = "Health bonus";
	}
	node operative15
	{
		string id = "armor_stat_capacity";
		string data = "Carrying capacity";
	}
	node operative16
	{
		string id = "unit_damage";
		string data = "dmg/s";
	}
	node operative17
	{
		string id = "unit_rpm";
		string data = "rpm";
	}
	node settings1
	{
		string id = "settings_language";
		string data = "Language";
	}
	node settings2
	{
		string id = "settings_game";
		string data = "Game";
	}
	node settings3
	{
		string id = "settings_music_vol";
		string data = "Music";
	}
	node settings4
	{
		string id = "settings_sfx_vol";
		string data = "Sound";
	}
	node settings5
	{
		string id = "settings_exit";
		string data = "Exit campaign";
	}
	node settings6
	{
		string id = "settings_gfx";
		string data = "Graphics";
	}
	node settings7
	{
		string id = "settings_pause_health";
		string data = "Pause on low health";
	}
	node settings8
	{
		string id = "settings_pause_friendly";
		string data = "Pause on friendly fire";
	}
	node settings9
	{
		string id = "ui_on";
		string data = "On";
	}
	node settings10
	{
		string id = "ui_off";
		string data = "Off";
	}
	node settings11
	{
		string id = "settings_gfx_low";
		string data = "Low";
	}
	node settings12
	{
		string id = "settings_gfx_medium";
		string data = "Medium";
	}
	node settings13
	{
		string id = "settings_gfx_high";
		string data = "High";
	}
	node upgrade1
	{
		string id = "station_upgrade_add_slot";
		string data = "One more slot";
	}
	node upgrade2
	{
		string id = "station_upgrade_req_hq";
		string data = "Needs the headquarters at level %d";
	}
	node upgrade3
	{
		string id = "hq_upgrade_cost_1";
		string data = "The headquarters grow with the {campaign}";
	}
	node upgrade4
	{
		string id = "hq_upgrade_cost_2";
		string data = "Complete the {main tasks} to raise its level";
	}
	node upgrade5
	{
		string id = "station_upgrade_level_up";
		string data = "Level up";
	}
	node upgrade6
	{
		string id = "station_upgrade_upgrade";
		string data = "Upgrade";
	}
	node upgrade7
	{
		string id = "upgrade_desc_recruitment";
		string data = "More recruits to choose from, and better ones.";
	}
	node upgrade8
	{
		string id = "upgrade_desc_barracks";
		string data = "Room for more operatives in the barracks.";
	}
	node upgrade9
	{
		string id = "upgrade_desc_armory";
		string data = "Better weapons and armour for your operatives.";
	}
	node upgrade10
	{
		string id = "upgrade_desc_hospital";
		string data = "More beds: more operatives heal at once.";
	}
	node upgrade11
	{
		string id = "upgrade_desc_treatment";
		string data = "Stronger treatments for your operatives.";
	}
	node upgrade12
	{
		string id = "upgrade_desc_headquarter";
		string data = "The headquarters limit the level of every other station.";
	}
	node upgrade13
	{
		string id = "upgrade_desc_deployment";
		string data = "More operatives in the field.";
	}
	node upgrade14
	{
		string id = "upgrade_desc_slot_heal";
		string data = "One more bed: one more operative heals at a time.";
	}
	node upgrade15
	{
		string id = "upgrade_desc_slot_evolve";
		string data = "One more place to train an operative to the next level.";
	}
	node upgrade16
	{
		string id = "upgrade_desc_slot_cleanse";
		string data = "One more place to clear an operative's exposure.";
	}
	node armory1
	{
		string id = "armory_upgrade";
		string data = "Upgrade";
	}
	node armory2
	{
		string id = "armory_max_level";
		string data = "Maximum level";
	}
	node armory3
	{
		string id = "armory_upgrade_unavailable";
		string data = "Upgrade unavailable";
	}
	node armory4
	{
		string id = "armory_station_level";
		string data = "Upgrade the armory first";
	}
	node armory5
	{
		string id = "armory_op_level";
		string data = "The operative's level is too low";
	}
	node armory6
	{
		string id = "Weapon";
		string data = "Weapon";
	}
	node armory7
	{
		string id = "Armor";
		string data = "Armor";
	}
	node armory8
	{
		string id = "Drop an operative here to upgrade his/her gear";
		string data = "Drop an operative here to upgrade his/her gear";
	}
	node armory9
	{
		string id = "armory_info_box";
		string data = "Drag an operative into the box to see and upgrade the weapon and armor.";
	}
	// The world map: its deploy title, the event cards' category labels
	// and short units, the sample places and the biomes.
	node worldmap0
	{
		string id = "deploy_title";
		string data = "Deploy";
	}
	node worldmap1
	{
		string id = "drop_point";
		string data = "Drop point";
	}
	node worldmap2
	{
		string id = "poi";
		string data = "Point of interest";
	}
	node worldmap3
	{
		string id = "mission";
		string data = "Mission";
	}
	node worldmap4
	{
		string id = "squad_break";
		string data = "Rest stop";
	}
	node worldmap5
	{
		string id = "mia";
		string data = "Missing";
	}
	node worldmap6
	{
		string id = "mia_success";
		string data = "Found";
	}
	node worldmap7
	{
		string id = "cat_concluded_label";
		string data = "Concluded";
	}
	node worldmap58
	{
		string id = "ambush";
		string data = "Ambush";
	}
	node worldmap59
	{
		string id = "loot";
		string data = "Loot";
	}
	node worldmap60
	{
		string id = "drill";
		string data = "Drill";
	}
	node worldmap8
	{
		string id = "unit_thousand";
		string data = "k";
	}
	node worldmap9
	{
		string id = "unit_million";
		string data = "M";
	}
	node worldmap10
	{
		string id = "dp_0_title";
		string data = "Northern landing";
	}
	node worldmap11
	{
		string id = "dp_0_desc";
		string data = "A flat clearing the helicopter reaches quickly.";
	}
	node worldmap12
	{
		string id = "dp_1_title";
		string data = "River landing";
	}
	node worldmap13
	{
		string id = "dp_1_desc";
		string data = "A gravel bank beside the river.";
	}
	node worldmap14
	{
		string id = "dp_2_title";
		string data = "Ridge landing";
	}
	node worldmap15
	{
		string id = "dp_2_desc";
		string data = "A windy ledge below the ridge.";
	}
	node worldmap16
	{
		string id = "poi_outpost_title";
		string data = "Abandoned outpost";
	}
	node worldmap17
	{
		string id = "poi_outpost_desc";
		string data = "Empty huts and a radio mast.";
	}
	node worldmap18
	{
		string id = "poi_wreck_title";
		string data = "Wreck";
	}
	node worldmap19
	{
		string id = "poi_wreck_desc";
		string data = "A transport lies broken in the mud.";
	}
	node worldmap20
	{
		string id = "biome_jungle";
		string data = "Jungle";
	}
	node worldmap21
	{
		string id = "biome_jungle_desc";
		string data = "Thick growth hides the squad well.";
	}
	node worldmap22
	{
		string id = "biome_mountain";
		string data = "Mountains";
	}
	node worldmap23
	{
		string id = "biome_mountain_desc";
		string data = "No place to pitch a camp.";
	}
	node worldmap24
	{
		string id = "biome_swamp";
		string data = "Swamp";
	}
	node worldmap25
	{
		string id = "biome_swamp_desc";
		string data = "No helicopter can land here.";
	}
	node worldmap26
	{
		string id = "biome_corrupted";
		string data = "Corrupted land";
	}
	node worldmap27
	{
		string id = "biome_corrupted_desc";
		string data = "The ground itself is sick.";
	}
	node worldmap28
	{
		string id = "biome_inaccessible";
		string data = "Impassable";
	}
	node worldmap29
	{
		string id = "biome_inaccessible_desc";
		string data = "No way through.";
	}
	node credits0
	{
		string id = "cred_a_game_by";
		string data = "A game by";
	}
	node credits1
	{
		string id = "cred_special_thanks";
		string data = "Special thanks";
	}
	node credits2
	{
		string id = "cred_lead";
		string data = "Ada Lindqvist, for everything";
	}
	node credits3
	{
		string id = "cred_name_a";
		string data = "Ada Lindqvist";
	}
	node credits4
	{
		string id = "cred_work_a";
		string data = "Design and direction";
	}
	node credits5
	{
		string id = "cred_name_b";
		string data = "Bo Sandvik";
	}
	node credits6
	{
		string id = "cred_work_b";
		string data = "Programming";
	}
	node credits7
	{
		string id = "cred_name_c";
		string data = "Cecilia Moro";
	}
	node credits8
	{
		string id = "cred_work_c";
		string data = "Art and sound";
	}
	node hqmail0
	{
		string id = "hq_mail_title";
		string data = "Headquarters mail";
	}
	node hqmail1
	{
		string id = "hq_mail_from";
		string data = "From:";
	}
	node hqmail2
	{
		string id = "hq_mail_subject";
		string data = "Subject:";
	}
	node hqmail3
	{
		string id = "hq_mail_time_limit";
		string data = "Time limit:";
	}
	node hqmail4
	{
		string id = "hq_mail_days";
		string data = "days";
	}
	node hqmail5
	{
		string id = "hq_mail_rewards";
		string data = "Rewards:";
	}
	node hqmail6
	{
		string id = "hq_mail_complete";
		string data = "Mission complete";
	}
	node hqmail7
	{
		string id = "hq_mail_failed";
		string data = "Mission failed";
	}
	// The map event view: the prompt under a dealt event card.
	node worldmap30
	{
		string id = "tap_to_draw";
		string data = "Tap to draw";
	}
	node opsheet1
	{
		string id = "prop_type_affliction";
		string data = "Affliction";
	}
	node opsheet2
	{
		string id = "prop_type_gear";
		string data = "Gear";
	}
	node opsheet3
	{
		string id = "trauma_title";
		string data = "Trauma";
	}
	node opsheet4
	{
		string id = "trauma_desc";
		string data = "A hard memory weighs on this operative. Rest in the field hospital eases it.";
	}
	node opsheet5
	{
		string id = "trauma_desc_tourist";
		string data = "Not made for this. Every shock stays with them.";
	}
	node opsheet6
	{
		string id = "exp_sickness_title";
		string data = "Exposure sickness";
	}
	node opsheet7
	{
		string id = "exp_sickness_desc";
		string data = "Too much exposure. The treatment centre can cure it.";
	}
	node opsheet8
	{
		string id = "skill_title";
		string data = "Skill";
	}
	node opsheet9
	{
		string id = "trait_title";
		string data = "Trait";
	}
	node opsheet10
	{
		string id = "trait_title_locked";
		string data = "Unknown trait";
	}
	node opsheet11
	{
		string id = "trait_desc_future";
		string data = "A new trait shows at a later level.";
	}
	node opsheet12
	{
		string id = "mutation_title";
		string data = "Mutation";
	}
	node opsheet13
	{
		string id = "mutation_title_locked";
		string data = "Unknown mutation";
	}
	node opsheet14
	{
		string id = "mutation_desc_future";
		string data = "A mutation may show at a later level.";
	}
	node opsheet15
	{
		string id = "weapon_title";
		string data = "Weapon";
	}
	node opsheet16
	{
		string id = "armor_title";
		string data = "Armour";
	}
	node opsheet17
	{
		string id = "usage_passive";
		string data = "Passive";
	}
	node opsheet18
	{
		string id = "usage_mission";
		string data = "Mission";
	}
	node opsheet19
	{
		string id = "likes_title";
		string data = "Likes";
	}
	node opsheet20
	{
		string id = "dislikes_title";
		string data = "Dislikes";
	}
	node opsheet21
	{
		string id = "sheet_group_afflictions";
		string data = "Afflictions";
	}
	node opsheet22
	{
		string id = "sheet_group_traits";
		string data = "Traits";
	}
	node opsheet23
	{
		string id = "sheet_group_mutations";
		string data = "Mutations";
	}
	node opsheet24
	{
		string id = "sheet_group_gear";
		string data = "Gear";
	}
	node opsheet25
	{
		string id = "affliction_desc_trauma_1";
		string data = "Shaken. Rest will help.";
	}
	node opsheet26
	{
		string id = "affliction_desc_trauma_2";
		string data = "Troubled. Morale suffers on missions.";
	}
	node opsheet27
	{
		string id = "affliction_desc_trauma_3";
		string data = "Deeply troubled. Keep them out of the field.";
	}
	node opsheet28
	{
		string id = "affliction_desc_trauma_4";
		string data = "Broken. Only long care can bring them back.";
	}
	node opsheet29
	{
		string id = "affliction_desc_trauma_tourist_1";
		string data = "Rattled by the trip so far.";
	}
	node opsheet30
	{
		string id = "affliction_desc_trauma_tourist_2";
		string data = "Wants to go home.";
	}
	node opsheet31
	{
		string id = "affliction_desc_trauma_tourist_3";
		string data = "Close to panic.";
	}
	node opsheet32
	{
		string id = "affliction_desc_trauma_tourist_4";
		string data = "Panicking.";
	}
	node opsheet33
	{
		string id = "affliction_desc_exp_sickness";
		string data = "Exposure sickness: weakened until treated.";
	}
	node opsheet34
	{
		string id = "level_title";
		string data = "Level";
	}
	node opsheet35
	{
		string id = "class_title";
		string data = "Class";
	}
	// The map event view: the kinds of encounter and the option cards' captions.
	node worldmap31
	{
		string id = "event_travel";
		string data = "Encounter on the road";
	}
	node worldmap32
	{
		string id = "event_random_encounter";
		string data = "Random encounter";
	}
	node worldmap33
	{
		string id = "event_arrived";
		string data = "Arrived";
	}
	node worldmap34
	{
		string id = "event_break";
		string data = "Rest";
	}
	node worldmap52
	{
		string id = "event_camp";
		string data = "Camp";
	}
	node worldmap53
	{
		string id = "event_investigating";
		string data = "Investigating";
	}
	node worldmap54
	{
		string id = "event_searching";
		string data = "Searching";
	}
	node worldmap55
	{
		string id = "event_incapacitated";
		string data = "Wounded";
	}
	node worldmap56
	{
		string id = "event_squad_lost";
		string data = "Squad lost";
	}
	node worldmap57
	{
		string id = "concluded";
		string data = "Expedition over";
	}
	node worldmap35
	{
		string id = "card_cat_squad";
		string data = "Squad";
	}
	node worldmap36
	{
		string id = "card_cat_mia";
		string data = "Missing in action";
	}
	node worldmap37
	{
		string id = "card_cat_random";
		string data = "Unknown outcome";
	}
	node worldmap38
	{
		string id = "card_cat_rescue";
		string data = "Rescue";
	}
	node worldmap39
	{
		string id = "card_cat_resources";
		string data = "Resources";
	}
	// The action cards' text field: effect sentences and resource rows.
	node worldmap40
	{
		string id = "card_fx_health_morale_pos";
		string data = "Health and morale rise";
	}
	node worldmap41
	{
		string id = "card_fx_health_morale_neg";
		string data = "Health and morale suffer";
	}
	node worldmap42
	{
		string id = "card_fx_health_pos";
		string data = "Health rises";
	}
	node worldmap43
	{
		string id = "card_fx_health_neg";
		string data = "Health suffers";
	}
	node worldmap44
	{
		string id = "card_fx_morale_pos";
		string data = "Morale rises";
	}
	node worldmap45
	{
		string id = "card_fx_morale_neg";
		string data = "Morale suffers";
	}
	node worldmap46
	{
		string id = "card_fx_exposure";
		string data = "Exposure";
	}
	node worldmap47
	{
		string id = "res_doc";
		string data = "Research";
	}
	node worldmap48
	{
		string id = "res_tech";
		string data = "Technology";
	}
	node worldmap49
	{
		string id = "res_bio";
		string data = "Samples";
	}
	node worldmap50
	{
		string id = "res_cash";
		string data = "Funds";
	}
	node worldmap51
	{
		string id = "gen_resources";
		string data = "Resources";
	}
	node ability0
	{
		string id = "ab_grenade";
		string data = "Grenade";
	}
	node ability1
	{
		string id = "ab_grenade_desc";
		string data = "Throws a charge that blasts everything around where it lands.";
	}
	node ability2
	{
		string id = "ab_heal_pulse";
		string data = "Healing pulse";
	}
	node ability3
	{
		string id = "ab_heal_pulse_desc";
		string data = "Heals the squad nearby every few seconds.";
	}
	node ability4
	{
		string id = "ab_lob";
		string data = "Lob";
	}
	node ability5
	{
		string id = "ab_lob_desc";
		string data = "Lobs a shell at an enemy.";
	}
	node ability6
	{
		string id = "ab_leap";
		string data = "Leap";
	}
	node ability7
	{
		string id = "ab_leap_desc";
		string data = "Leaps to a spot within reach.";
	}
	node ability8
	{
		string id = "ab_guard_stance";
		string data = "Guard stance";
	}
	node ability9
	{
		string id = "ab_guard_stance_desc";
		string data = "Braces against hits while on.";
	}
	node ability10
	{
		string id = "ab_regrowth";
		string data = "Regrowth";
	}
	node ability11
	{
		string id = "ab_regrowth_desc";
		string data = "Gives back half of the damage taken over time.";
	}
	node ability12
	{
		string id = "ab_mind_link";
		string data = "Mind link";
	}
	node ability13
	{
		string id = "ab_mind_link_desc";
		string data = "Shares damage with the squad nearby.";
	}
	node ability14
	{
		string id = "ab_snapshot";
		string data = "Snapshot";
	}
	node ability15
	{
		string id = "ab_snapshot_desc";
		string data = "A photo next to a monster cheers up a tourist.";
	}
	node ability16
	{
		string id = "ab_spotter";
		string data = "Spotter";
	}
	node ability17
	{
		string id = "ab_spotter_desc";
		string data = "Keeps watch and passes on what it sees further.";
	}
	node ability18
	{
		string id = "ab_death_burst";
		string data = "Death burst";
	}
	node ability19
	{
		string id = "ab_death_burst_desc";
		string data = "Burns everything nearby when it dies.";
	}
	node ability20
	{
		string id = "ab_thick_hide";
		string data = "Thick hide";
	}
	node ability21
	{
		string id = "ab_thick_hide_desc";
		string data = "Takes half the damage from shots.";
	}
	node ability22
	{
		string id = "ab_slam";
		string data = "Slam";
	}
	node ability23
	{
		string id = "ab_slam_desc";
		string data = "Strikes the ground around itself.";
	}
	node ability24
	{
		string id = "ab_flare";
		string data = "Flare";
	}
	node ability25
	{
		string id = "ab_flare_desc";
		string data = "Lights up an area for a while.";
	}
	node mapopt0
	{
		string id = "opt_dp_evac";
		string data = "Evacuate";
	}
	node mapopt1
	{
		string id = "opt_dp_evac_desc";
		string data = "Call the helicopter and fly the squad home.";
	}
	node mapopt2
	{
		string id = "opt_camp";
		string data = "Make camp";
	}
	node mapopt3
	{
		string id = "opt_camp_desc";
		string data = "Eat rations and rest for the night.";
	}
	node mapopt4
	{
		string id = "opt_em_evac";
		string data = "Emergency extraction";
	}
	node mapopt5
	{
		string id = "opt_em_evac_desc";
		string data = "Fire the beacon and fly the squad home from here.";
	}
	node mapopt6
	{
		string id = "opt_concluded_evac";
		string data = "Return home";
	}
	node mapopt7
	{
		string id = "opt_concluded_evac_desc";
		string data = "The operation is over: fly the squad home.";
	}
	node mapopt8
	{
		string id = "squad_break_avoid";
		string data = "Move on";
	}
	node mapopt9
	{
		string id = "squad_break_avoid_desc";
		string data = "Leave this place and keep walking.";
	}
	node mapopt10
	{
		string id = "incapacitated";
		string data = "Incapacitated";
	}
	node mapopt11
	{
		string id = "incapacitated_desc";
		string data = "An operative can no longer walk.";
	}
	node mapopt12
	{
		string id = "leave_behind_avoid";
		string data = "Carry them";
	}
	node mapopt13
	{
		string id = "leave_behind_avoid_desc";
		string data = "The squad carries its wounded on.";
	}
	node mapopt14
	{
		string id = "squad_lost_avoid";
		string data = "Regroup";
	}
	node mapopt15
	{
		string id = "squad_lost_avoid_desc";
		string data = "The squad gathers and looks for a way out.";
	}
	node mapopt16
	{
		string id = "missing_in_action";
		string data = "Missing in action";
	}
	node mapopt17
	{
		string id = "missing_in_action_desc";
		string data = "An operative was lost on the way.";
	}
	node mapopt18
	{
		string id = "missing_in_action_engage";
		string data = "Search";
	}
	node mapopt19
	{
		string id = "missing_in_action_engage_desc";
		string data = "Search the area for the missing operative.";
	}
	node mapopt20
	{
		string id = "missing_in_action_avoid";
		string data = "Move on";
	}
	node mapopt21
	{
		string id = "missing_in_action_avoid_desc";
		string data = "Leave the missing operative behind.";
	}
	node mapopt22
	{
		string id = "item_medkit";
		string data = "Medkit";
	}
	node mapopt23
	{
		string id = "item_medkit_desc";
		string data = "Heals an operative's wounds.";
	}
	node mapopt24
	{
		string id = "item_rations";
		string data = "Rations";
	}
	node mapopt25
	{
		string id = "item_rations_desc";
		string data = "Food for one night in camp.";
	}
	node mapopt26
	{
		string id = "item_emergency_extraction";
		string data = "Extraction beacon";
	}
	node mapopt27
	{
		string id = "item_emergency_extraction_desc";
		string data = "Calls the helicopter wherever the squad stands.";
	}
	node mapopt28
	{
		string id = "item_flare";
		string data = "Flare";
	}
	node mapopt29
	{
		string id = "item_flare_desc";
		string data = "Lights the way and scares off what lurks.";
	}
	node mapopt30
	{
		string id = "evt_road_ambush";
		string data = "Road ambush";
	}
	node scn_default_title
	{
		string id = "scn_default_title";
		string data = "Mission";
	}
	node mapopt31
	{
		string id = "evt_road_ambush_desc";
		string data = "Shapes move in the ditches along the road.";
	}
	node mapopt32
	{
		string id = "evt_cache";
		string data = "Hidden cache";
	}
	node mapopt33
	{
		string id = "evt_cache_desc";
		string data = "Someone buried supplies here.";
	}
	node mapopt34
	{
		string id = "evt_quiet_night";
		string data = "Quiet night";
	}
	node mapopt35
	{
		string id = "evt_quiet_night_desc";
		string data = "Nothing stirs. The squad sleeps well.";
	}
	node mapopt36
	{
		string id = "evt_supply_crate";
		string data = "Supply crate";
	}
	node mapopt37
	{
		string id = "evt_supply_crate_desc";
		string data = "A dropped crate lies in the grass.";
	}
	node mapopt38
	{
		string id = "evt_mia_found";
		string data = "Found";
	}
	node mapopt39
	{
		string id = "evt_mia_found_desc";
		string data = "The missing operative stumbles back to the squad.";
	}
	node mapopt40
	{
		string id = "speech_wounded";
		string data = "I need a medic.";
	}
	node mapopt41
	{
		string id = "speech_veteran";
		string data = "Seen worse. Keep moving.";
	}
	node mapopt42
	{
		string id = "speech_ambush";
		string data = "Contact! Take cover!";
	}
	node mapopt43
	{
		string id = "speech_idle";
		string data = "Quiet out here. Too quiet.";
	}
	node mapopt44
	{
		string id = "speech_rested";
		string data = "Ready when you are.";
	}
	node mapopt45
	{
		string id = "dp_continue";
		string data = "Move out";
	}
	node mapopt46
	{
		string id = "dp_continue_desc";
		string data = "Leave the landing and march on.";
	}
	node mapopt47
	{
		string id = "evt_search";
		string data = "Search";
	}
	node mapopt48
	{
		string id = "evt_fight";
		string data = "Fight";
	}
	node mapopt49
	{
		string id = "evt_flee";
		string data = "Flee";
	}
	node mapopt50
	{
		string id = "evt_rest";
		string data = "Rest";
	}
	node mapopt51
	{
		string id = "evt_take";
		string data = "Take it";
	}
	node mapopt52
	{
		string id = "evt_bring_home";
		string data = "Bring them home";
	}
	node mapopt53
	{
		string id = "avoid";
		string data = "Avoid";
	}
	node mapopt54
	{
		string id = "engage";
		string data = "Engage";
	}
	node mapopt55
	{
		string id = "dp_evac";
		string data = "Evacuation";
	}
	node mapopt56
	{
		string id = "camp";
		string data = "Camp";
	}
	node mapopt57
	{
		string id = "em_evac";
		string data = "Extraction";
	}
	node mapopt58
	{
		string id = "concluded_evac";
		string data = "Return";
	}
	node t23
	{
		string id = "ui_game_tac_pause";
		string data = "Tactical pause";
	}
	node t24
	{
		string id = "status_incapacitated";
		string data = "Incapacitated";
	}
	node t25
	{
		string id = "action_using_ability";
		string data = "Using ability";
	}
	node t26
	{
		string id = "action_enter";
		string data = "Enter";
	}
	node t27
	{
		string id = "Sniper nest";
		string data = "Sniper nest";
	}
	node t28
	{
		string id = "ui_game_req_sniper_train";
		string data = "Requires sniper training";
	}
	node t29
	{
		string id = "scn_move_out";
		string data = "Move out";
	}
	node t30
	{
		string id = "scn_halt";
		string data = "Halt";
	}
	node t31
	{
		string id = "ui_game_squad_lost";
		string data = "Squad lost";
	}
	node debrief1
	{
		string id = "dbrf_expedition_success";
		string data = "Expedition complete";
	}
	node debrief2
	{
		string id = "dbrf_expedition_fail";
		string data = "Expedition failed";
	}
	node debrief3
	{
		string id = "dbrf_op_unscathed";
		string data = "Unscathed";
	}
	node debrief4
	{
		string id = "dbrf_op_traumatized";
		string data = "Traumatized";
	}
	node debrief5
	{
		string id = "dbrf_op_mia";
		string data = "Missing in action";
	}
	node debrief6
	{
		string id = "dbrf_op_incapacitated";
		string data = "Incapacitated";
	}
	node debrief7
	{
		string id = "dbrf_op_exp_sick";
		string data = "Exposure sickness";
	}
	node debrief8
	{
		string id = "dbrf_resources_gathered";
		string data = "Resources gathered";
	}
	node debrief9
	{
		string id = "dbrf_tourists";
		string data = "Tourists";
	}
	node debrief10
	{
		string id = "dbrf_faction_influence";
		string data = "influence";
	}
	node debrief11
	{
		string id = "dbrf_mission_success";
		string data = "Mission accomplished";
	}
	node debrief12
	{
		string id = "dbrf_mission_retreat";
		string data = "Retreat";
	}
	node debrief13
	{
		string id = "dbrf_mission_defeated";
		string data = "Defeated";
	}
	node debrief14
	{
		string id = "dbrf_daily_funding";
		string data = "Daily funding";
	}
	node debrief15
	{
		string id = "dbrf_warn_market_end";
		string data = "The black market closes in %d days";
	}
	node debrief16
	{
		string id = "dbrf_warn_brak_end";
		string data = "Brakmoor falls in %d days";
	}
	node debrief17
	{
		string id = "dbrf_unread_mail";
		string data = "Unread mail: %d";
	}
	node debrief18
	{
		string id = "dbrf_new_recruits";
		string data = "New recruits: %d";
	}
	node debrief19
	{
		string id = "dbrf_daily_progress";
		string data = "Daily progress";
	}
	node debrief20
	{
		string id = "dbrf_heal_title";
		string data = "Field hospital";
	}
	node debrief21
	{
		string id = "dbrf_heal_result";
		string data = "Trauma healed";
	}
	node debrief22
	{
		string id = "dbrf_evolve_title";
		string data = "Treatment";
	}
	node debrief23
	{
		string id = "dbrf_evolve_result";
		string data = "Reached level %d";
	}
	node debrief24
	{
		string id = "dbrf_new_skill";
		string data = "New skill";
	}
	node debrief25
	{
		string id = "dbrf_new_trait";
		string data = "New trait";
	}
	node debrief26
	{
		string id = "dbrf_new_mutation";
		string data = "New mutation";
	}
	node debrief27
	{
		string id = "dbrf_cleanse_title";
		string data = "Cleansing";
	}
	node debrief28
	{
		string id = "dbrf_cleanse_result";
		string data = "Exposure cleansed";
	}
	node debrief29
	{
		string id = "dbrf_left_base";
		string data = "Left the base";
	}
	node debrief30
	{
		string id = "dbrf_returned_to_base";
		string data = "Returned to base";
	}
	node debrief31
	{
		string id = "by";
		string data = "by";
	}
	node debrief32
	{
		string id = "heal";
		string data = "Heal";
	}
	node debrief33
	{
		string id = "tourist_title";
		string data = "Tourist";
	}
	node scenario_obj0
	{
		string id = "obj_kill_all";
		string data = "Kill every mutant";
	}
	node scenario_obj1
	{
		string id = "obj_survive_ambush";
		string data = "Survive the ambush";
	}
	node scenario_obj2
	{
		string id = "obj_scout";
		string data = "Find the mutants";
	}
	node scenario_obj3
	{
		string id = "obj_retreat";
		string data = "Get the squad out";
	}
	node scenario_obj4
	{
		string id = "obj_hack_computers";
		string data = "Hack the computers";
	}
	node scenario_obj5
	{
		string id = "obj_uplink_open";
		string data = "The uplink is open";
	}
	node equipment_full
	{
		string id = "deploy_backpack_full";
		string data = "Backpack full";
	}
	node mission_alert0
	{
		string id = "tut_scn_intro";
		string data = "Welcome to your first mission. Your squad is ready: let's learn how to lead it.";
	}
	node mission_alert1
	{
		string id = "tut_scn_squad_rally";
		string data = "Tap the ground to move the whole squad {together}.";
	}
	node mission_alert2
	{
		string id = "tut_scn_single_move";
		string data = "Drag an operative's portrait onto the ground to move {one operative} alone.";
	}
	node mission_alert3
	{
		string id = "tut_scn_recon_A";
		string data = "Tap the ranger to open its {action menu}.";
	}
	node mission_alert4
	{
		string id = "tut_scn_recon_B";
		string data = "Tap the {recon} ability to arm it.";
	}
	node mission_alert5
	{
		string id = "tut_scn_recon_C";
		string data = "Recon reveals the area around the chosen point. Use it to find the enemy before it finds you.";
	}
	node mission_alert6
	{
		string id = "tut_scn_halt";
		string data = "Enemies! Tap {Halt} to stop the squad.";
	}
	node mission_alert7
	{
		string id = "tut_scn_tactical_pause";
		string data = "The mission is paused: give your orders calmly, then tap {pause} to carry on.";
	}
	node mission_alert8
	{
		string id = "tut_scn_move_out_A";
		string data = "Everyone is ready: tap {Move out} to leave the area.";
	}
	node mission_alert9
	{
		string id = "tut_scn_move_out_B";
		string data = "Bring the {whole squad} into the evacuation zone to move out.";
	}
	node mission_alert10
	{
		string id = "tut_hint_scientist_scan";
		string data = "Your scientist can {scan} the area to find what the objective needs.";
	}
	node mission_alert11
	{
		string id = "tut_hint_sniper_nest";
		string data = "From a {sniper nest} the ranger sees and shoots farther.";
	}
	node mission_alert12
	{
		string id = "scn_msg_failed";
		string data = "Objective failed";
	}
	node mission_alert13
	{
		string id = "scn_msg_success";
		string data = "Objective complete";
	}
	node mission_alert14
	{
		string id = "scn_msg_warning";
		string data = "Warning";
	}
	node mission_alert15
	{
		string id = "scn_msg_op_down";
		string data = "An operative is down";
	}
	node mission_alert16
	{
		string id = "scn_msg_health_critical";
		string data = "An operative's health is critical";
	}
	node mission_alert17
	{
		string id = "scn_confirm_retreat_title";
		string data = "Move out?";
	}
	node mission_alert18
	{
		string id = "scn_confirm_retreat_msg";
		string data = "Not every objective is done. Leaving now fails the open objectives and counts as a retreat.";
	}
	node mission_alert19
	{
		string id = "scn_confirm_retreat_yes";
		string data = "Move out";
	}
	node mission_alert20
	{
		string id = "scn_confirm_retreat_no";
		string data = "Stay";
	}
	node map_label0
	{
		string id = "zone_outskirts";
		string data = "Outskirts";
	}
	node map_label1
	{
		string id = "zone_ashlands";
		string data = "Ashlands";
	}
	node map_label2
	{
		string id = "zone_crater";
		string data = "The Crater";
	}
	node map_label3
	{
		string id = "map_label_lake";
		string data = "Still Lake";
	}
	node rally_squad
	{
		string id = "ui_game_rally_squad";
		string data = "Rally squad";
	}
	node rally_tapslashdrag
	{
		string id = "ui_game_tapslashdrag";
		string data = "Tap / drag";
	}
	node radial_menu0
	{
		string id = "action_cancel";
		string data = "Cancel";
	}
	node radial_menu1
	{
		string id = "ui_game_close";
		string data = "Close";
	}
	node radial_menu2
	{
		string id = "tut_scn_friendly_fire";
		string data = "Friendly fire!";
	}
	node radial_menu3
	{
		string id = "tut_friendly_fire2";
		string data = "That blast would hit your own squad. Aim it away from your operatives.";
	}
	node radial_menu5
	{
		string id = "scn_msg_friendly_fire";
		string data = "Your operatives are in the blast area";
	}
	node radial_menu6
	{
		string id = "ab_S_ranger_recon";
		string data = "Recon sweep";
	}
	node radial_menu7
	{
		string id = "ab_S_ranger_recon_desc";
		string data = "Sweeps the area around the ranger for hostiles and exits.";
	}
	node radial_menu8
	{
		string id = "ab_S_scientist_scan";
		string data = "Objective scan";
	}
	node radial_menu9
	{
		string id = "ab_S_scientist_scan_desc";
		string data = "Pulses for the targets of the mission's objectives.";
	}
	// The pause summary's mission headings.
	node pause_summary0
	{
		string id = "gen_objectives";
		string data = "Objectives";
	}
	node pause_summary1
	{
		string id = "gen_rewards";
		string data = "Rewards";
	}
	// The sample traits', mutations' and skills' titles and descriptions.
	node props0
	{
		string id = "trait_tough";
		string data = "Tough";
	}
	node props1
	{
		string id = "trait_tough_desc";
		string data = "Takes more punishment: 10 more health.";
	}
	node props2
	{
		string id = "trait_steady";
		string data = "Steady";
	}
	node props3
	{
		string id = "trait_steady_desc";
		string data = "Keeps a cool head: 5 more morale.";
	}
	node props4
	{
		string id = "trait_drilled";
		string data = "Drilled";
	}
	node props5
	{
		string id = "trait_drilled_desc";
		string data = "Knows the drill and lends it to the squad.";
	}
	node props6
	{
		string id = "trait_focused";
		string data = "Focused";
	}
	node props7
	{
		string id = "trait_focused_desc";
		string data = "Never loses sight of the goal, and keeps the squad on it.";
	}
	node props8
	{
		string id = "trait_hardy";
		string data = "Hardy";
	}
	node props9
	{
		string id = "trait_hardy_desc";
		string data = "Recovers 1 health on the move.";
	}
	node props10
	{
		string id = "trait_seasoned";
		string data = "Seasoned";
	}
	node props11
	{
		string id = "trait_seasoned_desc";
		string data = "Learns fast: half again as much experience.";
	}
	node props12
	{
		string id = "trait_insomniac";
		string data = "Insomniac";
	}
	node props13
	{
		string id = "trait_insomniac_desc";
		string data = "Sleeps little and watches long.";
	}
	node props14
	{
		string id = "trait_natural_leader";
		string data = "Natural leader";
	}
	node props15
	{
		string id = "trait_natural_leader_desc";
		string data = "Others follow without being told.";
	}
	node props16
	{
		string id = "trait_spec_ops";
		string data = "Spec ops";
	}
	node props17
	{
		string id = "trait_spec_ops_desc";
		string data = "Trained for the missions nobody talks about.";
	}
	node props18
	{
		string id = "trait_first_aid";
		string data = "First aid";
	}
	node props19
	{
		string id = "trait_first_aid_desc";
		string data = "Can patch up a wound in the field.";
	}
	node props20
	{
		string id = "mutation_gills";
		string data = "Gills";
	}
	node props21
	{
		string id = "mutation_gills_desc";
		string data = "Breathes where others drown.";
	}
	node props22
	{
		string id = "mutation_claws";
		string data = "Claws";
	}
	node props23
	{
		string id = "mutation_claws_desc";
		string data = "Strikes faster: attacks take a fifth less time.";
	}
	node props24
	{
		string id = "mutation_spines";
		string data = "Spines";
	}
	node props25
	{
		string id = "mutation_spines_desc";
		string data = "Hard to be near: 5 less morale.";
	}
	node props26
	{
		string id = "skill_fortify";
		string data = "Fortify";
	}
	node props27
	{
		string id = "skill_fortify_desc";
		string data = "Digs in where the squad stands and holds the ground.";
	}
	node props28
	{
		string id = "skill_fortify_use";
		string data = "Fortify";
	}
	node props29
	{
		string id = "skill_suppress";
		string data = "Suppress";
	}
	node props30
	{
		string id = "skill_suppress_desc";
		string data = "Pins the enemy down with covering fire.";
	}
	node props31
	{
		string id = "skill_suppress_use";
		string data = "Suppress";
	}
	node props32
	{
		string id = "skill_rally";
		string data = "Rally";
	}
	node props33
	{
		string id = "skill_rally_desc";
		string data = "Calls the squad together and lifts its spirits.";
	}
	node props34
	{
		string id = "skill_rally_use";
		string data = "Rally";
	}
	node props35
	{
		string id = "skill_scout";
		string data = "Scout";
	}
	node props36
	{
		string id = "skill_scout_desc";
		string data = "Goes ahead and reports what lies in wait.";
	}
	node props37
	{
		string id = "skill_scout_use";
		string data = "Scout";
	}
	node props38
	{
		string id = "skill_analyse";
		string data = "Analyse";
	}
	node props39
	{
		string id = "skill_analyse_desc";
		string data = "Studies a find and learns what it is for.";
	}
	node props40
	{
		string id = "skill_analyse_use";
		string data = "Analyse";
	}
	node gear0
	{
		string id = "weapon_carbine";
		string data = "Carbine";
	}
	node gear1
	{
		string id = "weapon_rifle";
		string data = "Rifle";
	}
	node gear2
	{
		string id = "weapon_rifle_mk2";
		string data = "Rifle Mk II";
	}
	node gear3
	{
		string id = "weapon_bow";
		string data = "Bow";
	}
	node gear4
	{
		string id = "weapon_longbow";
		string data = "Longbow";
	}
	node gear5
	{
		string id = "weapon_pistol";
		string data = "Pistol";
	}
	node gear6
	{
		string id = "weapon_dart_gun";
		string data = "Dart Gun";
	}
	node gear7
	{
		string id = "armor_vest";
		string data = "Vest";
	}
	node gear8
	{
		string id = "armor_plate";
		string data = "Plate Armour";
	}
	node gear9
	{
		string id = "armor_plate_mk2";
		string data = "Plate Armour Mk II";
	}
	node gear10
	{
		string id = "armor_cloak";
		string data = "Cloak";
	}
	node gear11
	{
		string id = "armor_leather";
		string data = "Leather Armour";
	}
	node gear12
	{
		string id = "armor_lab_coat";
		string data = "Lab Coat";
	}
	node gear13
	{
		string id = "armor_hazmat";
		string data = "Hazmat Suit";
	}
	node drill_turret
	{
		string id = "evt_turret_drill";
		string data = "Turret drill";
	}
	node drill_lob
	{
		string id = "evt_lob_drill";
		string data = "Grenadier drill";
	}
	node drill_tower
	{
		string id = "evt_tower_drill";
		string data = "Watchtower drill";
	}
	// The intro cutscene's story, a line a shot.
	node intro1
	{
		string id = "intro_story_1";
		string data = "Something came out of the jungle this spring, and the valley emptied.";
	}
	node intro2
	{
		string id = "intro_story_2";
		string data = "One camp still stands at the jungle's edge, and a helicopter brings it a commander.";
	}
	node intro3
	{
		string id = "intro_story_3";
		string data = "The camp is yours now. Hire a squad, send it out, bring it back alive.";
	}
}
