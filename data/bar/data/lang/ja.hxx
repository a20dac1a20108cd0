// Japanese texts of the game, by key: English until translated.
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
		string data = "Commander here. We need people: open the recruitment station and hire operatives until the barracks hold three.";
	}
	node tut01
	{
		string id = "tut_hq_notify2";
		string data = "Good, the squad is complete. Leave the recruitment station and head to the deployment station.";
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
		string data = "Put three operatives into the squad slots and deploy them.";
	}
	node tut08
	{
		string id = "tut_deploy_notify2";
		string data = "Tap the map to plan the squad's route.";
	}
	node tut09
	{
		string id = "tut_deploy_notify3";
		string data = "The route is set. Start the squad moving.";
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
	node equipment_full
	{
		string id = "deploy_backpack_full";
		string data = "Backpack full";
	}
}
