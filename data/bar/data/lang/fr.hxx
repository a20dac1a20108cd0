// French texts of the game, by key: English until translated.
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
		string data = "Touchez pour continuer";
	}
	node t_hq_funding_income
	{
		string id = "hq_funding_income";
		string data = "Financement quotidien";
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
		string data = "Sauvegardes cloud";
	}
	node cloud1
	{
		string id = "cloudask_body";
		string data = "Garder des copies de vos campagnes dans le cloud, pour les poursuivre sur vos autres appareils ?";
	}
	node cloud2
	{
		string id = "cloudask_localonly";
		string data = "Local uniquement";
	}
	node station0
	{
		string id = "ui_station_headquarter";
		string data = "Quartier général";
	}
	node station1
	{
		string id = "ui_station_recruitment";
		string data = "Recrutement";
	}
	node station2
	{
		string id = "ui_station_barracks";
		string data = "Caserne";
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
		string data = "Prêt";
	}
	node deploy_screen2
	{
		string id = "deploy_page0_title";
		string data = "Escouade";
	}
	node deploy_screen3
	{
		string id = "deploy_page1_title";
		string data = "Équipement";
	}
	node deploy_screen4
	{
		string id = "deploy_no_operatives";
		string data = "Personne à la caserne ne peut partir";
	}
	node slot_screen0
	{
		string id = "slot_title_empty";
		string data = "Libre";
	}
	node slot_screen1
	{
		string id = "slot_title_disabled";
		string data = "Verrouillé";
	}
	node slot_screen2
	{
		string id = "slot_desc_empty";
		string data = "Faites glisser un agent {ici}";
	}
	node slot_screen3
	{
		string id = "slot_desc_disabled";
		string data = "Améliorez la station pour {ouvrir} cette place";
	}
	node slot_screen4
	{
		string id = "slot_in_care_hospital";
		string data = "En soins";
	}
	node slot_screen5
	{
		string id = "slot_in_care_evolve";
		string data = "En évolution";
	}
	node slot_screen6
	{
		string id = "slot_in_care_cleanse";
		string data = "En purification";
	}
	node slot_screen7
	{
		string id = "hospital_info_box";
		string data = "Faites glisser un blessé dans un lit. Chaque tour de soins guérit le trauma.";
	}
	node slot_screen8
	{
		string id = "spa_info_box";
		string data = "Les places d'évolution font monter un agent d'un niveau ; les places de purification retirent l'exposition.";
	}
	node slot_screen9
	{
		string id = "hospital_no_wounded";
		string data = "Personne n'est blessé";
	}
	node slot_screen10
	{
		string id = "treatment_no_operatives";
		string data = "Personne n'attend à la caserne";
	}
	node slot_screen11
	{
		string id = "tut_hospital_refuse";
		string data = "Cet agent refuse de rester à l'hôpital.";
	}
	node slot_screen12
	{
		string id = "tut_hospital_no_funds";
		string data = "Nous ne pouvons pas payer ce lit.";
	}
	node slot_screen13
	{
		string id = "tut_spa_refuse";
		string data = "Cet agent refuse le traitement.";
	}
	node slot_screen14
	{
		string id = "tut_spa_no_funds";
		string data = "Nous ne pouvons pas payer ce traitement.";
	}
	node slot_screen15
	{
		string id = "tut_spa_evolve_max_level";
		string data = "Cet agent est déjà au niveau maximal.";
	}
	node slot_screen16
	{
		string id = "tut_spa_evolve_no_level";
		string data = "Améliorez le centre de traitement pour faire évoluer cet agent.";
	}
	node slot_screen17
	{
		string id = "tut_spa_evolve_no_exp";
		string data = "Cet agent a besoin de plus d'exposition pour évoluer.";
	}
	node slot_screen18
	{
		string id = "tut_spa_cleanse_no_exp";
		string data = "Il n'y a aucune exposition à purifier.";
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
		string data = "Éclaireur";
	}
	node operative3
	{
		string id = "class_scientist";
		string data = "Scientifique";
	}
	node operative4
	{
		string id = "class_tourist";
		string data = "Touriste";
	}
	node operative5
	{
		string id = "slot_in_care";
		string data = "En soins";
	}
	node operative6
	{
		string id = "gen_health";
		string data = "Santé";
	}
	node operative7
	{
		string id = "gen_morale";
		string data = "Moral";
	}
	node operative8
	{
		string id = "gen_happiness";
		string data = "Bonheur";
	}
	node operative9
	{
		string id = "gen_exp";
		string data = "Exposition";
	}
	node operative9_experience
	{
		string id = "gen_experience";
		string data = "Expérience";
	}
	node operative10
	{
		string id = "weapon_stat_level";
		string data = "Niveau d'arme";
	}
	node operative11
	{
		string id = "weapon_stat_damage";
		string data = "Dégâts";
	}
	node operative12
	{
		string id = "weapon_stat_rate";
		string data = "Cadence de tir";
	}
	node operative13
	{
		string id = "armor_stat_level";
		string data = "Niveau d'armure";
	}
	node operative14
	{
		string id = "armor_stat_bonus";
		string data = "Bonus de santé";
	}
	node operative15
	{
		string id = "armor_stat_capacity";
		string data = "Capacité de charge";
	}
	node operative16
	{
		string id = "unit_damage";
		string data = "dég./s";
	}
	node operative17
	{
		string id = "unit_rpm";
		string data = "coups/min";
	}
	// The world map: its deploy title, the event cards' category labels
	// and short units, the sample places and the biomes.
	node worldmap0
	{
		string id = "deploy_title";
		string data = "Déployer";
	}
	node worldmap1
	{
		string id = "drop_point";
		string data = "Point de largage";
	}
	node worldmap2
	{
		string id = "poi";
		string data = "Lieu d'intérêt";
	}
	node worldmap3
	{
		string id = "mission";
		string data = "Mission";
	}
	node worldmap4
	{
		string id = "squad_break";
		string data = "Halte";
	}
	node worldmap5
	{
		string id = "mia";
		string data = "Disparus";
	}
	node worldmap6
	{
		string id = "mia_success";
		string data = "Retrouvés";
	}
	node worldmap7
	{
		string id = "cat_concluded_label";
		string data = "Terminé";
	}
	node worldmap58
	{
		string id = "ambush";
		string data = "Embuscade";
	}
	node worldmap59
	{
		string id = "loot";
		string data = "Butin";
	}
	node worldmap60
	{
		string id = "drill";
		string data = "Exercice";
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
		string data = "Zone d'atterrissage nord";
	}
	node worldmap11
	{
		string id = "dp_0_desc";
		string data = "Une clairière plate, vite atteinte.";
	}
	node worldmap12
	{
		string id = "dp_1_title";
		string data = "Atterrissage du fleuve";
	}
	node worldmap13
	{
		string id = "dp_1_desc";
		string data = "Un banc de graviers au bord du fleuve.";
	}
	node worldmap14
	{
		string id = "dp_2_title";
		string data = "Atterrissage de la crête";
	}
	node worldmap15
	{
		string id = "dp_2_desc";
		string data = "Une corniche venteuse sous la crête.";
	}
	node worldmap16
	{
		string id = "poi_outpost_title";
		string data = "Avant-poste abandonné";
	}
	node worldmap17
	{
		string id = "poi_outpost_desc";
		string data = "Des cabanes vides et un mât radio.";
	}
	node worldmap18
	{
		string id = "poi_wreck_title";
		string data = "Épave";
	}
	node worldmap19
	{
		string id = "poi_wreck_desc";
		string data = "Un transport gît brisé dans la boue.";
	}
	node worldmap20
	{
		string id = "biome_jungle";
		string data = "Jungle";
	}
	node worldmap21
	{
		string id = "biome_jungle_desc";
		string data = "La végétation dense cache bien l'escouade.";
	}
	node worldmap22
	{
		string id = "biome_mountain";
		string data = "Montagnes";
	}
	node worldmap23
	{
		string id = "biome_mountain_desc";
		string data = "Aucun endroit où camper.";
	}
	node worldmap24
	{
		string id = "biome_swamp";
		string data = "Marais";
	}
	node worldmap25
	{
		string id = "biome_swamp_desc";
		string data = "Aucun hélicoptère ne peut se poser ici.";
	}
	node worldmap26
	{
		string id = "biome_corrupted";
		string data = "Terres corrompues";
	}
	node worldmap27
	{
		string id = "biome_corrupted_desc";
		string data = "Le sol lui-même est malade.";
	}
	node worldmap28
	{
		string id = "biome_inaccessible";
		string data = "Infranchissable";
	}
	node worldmap29
	{
		string id = "biome_inaccessible_desc";
		string data = "Aucun passage.";
	}
	node credits0
	{
		string id = "cred_a_game_by";
		string data = "Un jeu de";
	}
	node credits1
	{
		string id = "cred_special_thanks";
		string data = "Remerciements particuliers";
	}
	node credits2
	{
		string id = "cred_lead";
		string data = "Ada Lindqvist, pour tout";
	}
	node credits3
	{
		string id = "cred_name_a";
		string data = "Ada Lindqvist";
	}
	node credits4
	{
		string id = "cred_work_a";
		string data = "Conception et direction";
	}
	node credits5
	{
		string id = "cred_name_b";
		string data = "Bo Sandvik";
	}
	node credits6
	{
		string id = "cred_work_b";
		string data = "Programmation";
	}
	node credits7
	{
		string id = "cred_name_c";
		string data = "Cecilia Moro";
	}
	node credits8
	{
		string id = "cred_work_c";
		string data = "Graphismes et son";
	}
	node hqmail0
	{
		string id = "hq_mail_title";
		string data = "Courrier du QG";
	}
	node hqmail1
	{
		string id = "hq_mail_from";
		string data = "De :";
	}
	node hqmail2
	{
		string id = "hq_mail_subject";
		string data = "Objet :";
	}
	node hqmail3
	{
		string id = "hq_mail_time_limit";
		string data = "Délai :";
	}
	node hqmail4
	{
		string id = "hq_mail_days";
		string data = "jours";
	}
	node hqmail5
	{
		string id = "hq_mail_rewards";
		string data = "Récompenses :";
	}
	node hqmail6
	{
		string id = "hq_mail_complete";
		string data = "Mission accomplie";
	}
	node hqmail7
	{
		string id = "hq_mail_failed";
		string data = "Mission échouée";
	}
	// The map event view: the prompt under a dealt event card.
	node worldmap30
	{
		string id = "tap_to_draw";
		string data = "Touchez pour tirer";
	}
	// The map event view: the kinds of encounter and the option cards' captions.
	node worldmap31
	{
		string id = "event_travel";
		string data = "Rencontre en chemin";
	}
	node worldmap32
	{
		string id = "event_random_encounter";
		string data = "Rencontre fortuite";
	}
	node worldmap33
	{
		string id = "event_arrived";
		string data = "Arrivée";
	}
	node worldmap34
	{
		string id = "event_break";
		string data = "Halte";
	}
	node worldmap52
	{
		string id = "event_camp";
		string data = "Campement";
	}
	node worldmap53
	{
		string id = "event_investigating";
		string data = "Enquête";
	}
	node worldmap54
	{
		string id = "event_searching";
		string data = "Recherche";
	}
	node worldmap55
	{
		string id = "event_incapacitated";
		string data = "Blessés";
	}
	node worldmap56
	{
		string id = "event_squad_lost";
		string data = "Escouade perdue";
	}
	node worldmap57
	{
		string id = "concluded";
		string data = "Expédition terminée";
	}
	node worldmap35
	{
		string id = "card_cat_squad";
		string data = "Escouade";
	}
	node worldmap36
	{
		string id = "card_cat_mia";
		string data = "Disparus";
	}
	node worldmap37
	{
		string id = "card_cat_random";
		string data = "Issue incertaine";
	}
	node worldmap38
	{
		string id = "card_cat_rescue";
		string data = "Sauvetage";
	}
	node worldmap39
	{
		string id = "card_cat_resources";
		string data = "Ressources";
	}
	// The action cards' text field: effect sentences and resource rows.
	node worldmap40
	{
		string id = "card_fx_health_morale_pos";
		string data = "Santé et moral en hausse";
	}
	node worldmap41
	{
		string id = "card_fx_health_morale_neg";
		string data = "Santé et moral en baisse";
	}
	node worldmap42
	{
		string id = "card_fx_health_pos";
		string data = "Santé en hausse";
	}
	node worldmap43
	{
		string id = "card_fx_health_neg";
		string data = "Santé en baisse";
	}
	node worldmap44
	{
		string id = "card_fx_morale_pos";
		string data = "Moral en hausse";
	}
	node worldmap45
	{
		string id = "card_fx_morale_neg";
		string data = "Moral en baisse";
	}
	node worldmap46
	{
		string id = "card_fx_exposure";
		string data = "Contamination";
	}
	node worldmap47
	{
		string id = "res_doc";
		string data = "Recherche";
	}
	node worldmap48
	{
		string id = "res_tech";
		string data = "Technologie";
	}
	node worldmap49
	{
		string id = "res_bio";
		string data = "Échantillons";
	}
	node worldmap50
	{
		string id = "res_cash";
		string data = "Fonds";
	}
	node worldmap51
	{
		string id = "gen_resources";
		string data = "Ressources";
	}
	node ability0
	{
		string id = "ab_grenade";
		string data = "Grenade";
	}
	node ability1
	{
		string id = "ab_grenade_desc";
		string data = "Lance une charge qui frappe tout autour du point d'impact.";
	}
	node ability2
	{
		string id = "ab_heal_pulse";
		string data = "Onde de soin";
	}
	node ability3
	{
		string id = "ab_heal_pulse_desc";
		string data = "Soigne l'escouade proche toutes les quelques secondes.";
	}
	node ability4
	{
		string id = "ab_lob";
		string data = "Tir en cloche";
	}
	node ability5
	{
		string id = "ab_lob_desc";
		string data = "Envoie un obus en cloche sur un ennemi.";
	}
	node ability6
	{
		string id = "ab_leap";
		string data = "Bond";
	}
	node ability7
	{
		string id = "ab_leap_desc";
		string data = "Bondit vers un point à portée.";
	}
	node ability8
	{
		string id = "ab_guard_stance";
		string data = "Garde";
	}
	node ability9
	{
		string id = "ab_guard_stance_desc";
		string data = "Encaisse mieux les coups tant qu'elle est active.";
	}
	node ability10
	{
		string id = "ab_regrowth";
		string data = "Régénération";
	}
	node ability11
	{
		string id = "ab_regrowth_desc";
		string data = "Rend peu à peu la moitié des dégâts subis.";
	}
	node ability12
	{
		string id = "ab_mind_link";
		string data = "Lien psychique";
	}
	node ability13
	{
		string id = "ab_mind_link_desc";
		string data = "Partage les dégâts avec l'escouade proche.";
	}
	node ability14
	{
		string id = "ab_snapshot";
		string data = "Photo souvenir";
	}
	node ability15
	{
		string id = "ab_snapshot_desc";
		string data = "Une photo près d'un monstre réjouit un touriste.";
	}
	node ability16
	{
		string id = "ab_spotter";
		string data = "Guetteur";
	}
	node ability17
	{
		string id = "ab_spotter_desc";
		string data = "Fait le guet et transmet plus loin ce qu'il voit.";
	}
	node ability18
	{
		string id = "ab_death_burst";
		string data = "Explosion mortelle";
	}
	node ability19
	{
		string id = "ab_death_burst_desc";
		string data = "Brûle tout alentour en mourant.";
	}
	node ability20
	{
		string id = "ab_thick_hide";
		string data = "Cuir épais";
	}
	node ability21
	{
		string id = "ab_thick_hide_desc";
		string data = "Ne subit que la moitié des dégâts des tirs.";
	}
	node ability22
	{
		string id = "ab_slam";
		string data = "Frappe au sol";
	}
	node ability23
	{
		string id = "ab_slam_desc";
		string data = "Frappe le sol autour de lui.";
	}
	node ability24
	{
		string id = "ab_flare";
		string data = "Fusée éclairante";
	}
	node ability25
	{
		string id = "ab_flare_desc";
		string data = "Éclaire une zone un moment.";
	}
	node mapopt0
	{
		string id = "opt_dp_evac";
		string data = "Évacuer";
	}
	node mapopt1
	{
		string id = "opt_dp_evac_desc";
		string data = "Appeler l'hélicoptère et ramener l'escouade.";
	}
	node mapopt2
	{
		string id = "opt_camp";
		string data = "Installer le camp";
	}
	node mapopt3
	{
		string id = "opt_camp_desc";
		string data = "Manger des rations et se reposer pour la nuit.";
	}
	node mapopt4
	{
		string id = "opt_em_evac";
		string data = "Extraction d'urgence";
	}
	node mapopt5
	{
		string id = "opt_em_evac_desc";
		string data = "Activer la balise et ramener l'escouade d'ici.";
	}
	node mapopt6
	{
		string id = "opt_concluded_evac";
		string data = "Rentrer";
	}
	node mapopt7
	{
		string id = "opt_concluded_evac_desc";
		string data = "L'opération est terminée : ramener l'escouade.";
	}
	node mapopt8
	{
		string id = "squad_break_avoid";
		string data = "Repartir";
	}
	node mapopt9
	{
		string id = "squad_break_avoid_desc";
		string data = "Quitter cet endroit et continuer la marche.";
	}
	node mapopt10
	{
		string id = "incapacitated";
		string data = "Hors de combat";
	}
	node mapopt11
	{
		string id = "incapacitated_desc";
		string data = "Un agent ne peut plus marcher.";
	}
	node mapopt12
	{
		string id = "leave_behind_avoid";
		string data = "Les porter";
	}
	node mapopt13
	{
		string id = "leave_behind_avoid_desc";
		string data = "L'escouade porte ses blessés.";
	}
	node mapopt14
	{
		string id = "squad_lost_avoid";
		string data = "Se regrouper";
	}
	node mapopt15
	{
		string id = "squad_lost_avoid_desc";
		string data = "L'escouade se rassemble et cherche une issue.";
	}
	node mapopt16
	{
		string id = "missing_in_action";
		string data = "Disparu au combat";
	}
	node mapopt17
	{
		string id = "missing_in_action_desc";
		string data = "Un agent s'est perdu en chemin.";
	}
	node mapopt18
	{
		string id = "missing_in_action_engage";
		string data = "Chercher";
	}
	node mapopt19
	{
		string id = "missing_in_action_engage_desc";
		string data = "Fouiller les environs pour retrouver l'agent.";
	}
	node mapopt20
	{
		string id = "missing_in_action_avoid";
		string data = "Repartir";
	}
	node mapopt21
	{
		string id = "missing_in_action_avoid_desc";
		string data = "Abandonner l'agent disparu.";
	}
	node mapopt22
	{
		string id = "item_medkit";
		string data = "Trousse de soins";
	}
	node mapopt23
	{
		string id = "item_medkit_desc";
		string data = "Soigne les blessures d'un agent.";
	}
	node mapopt24
	{
		string id = "item_rations";
		string data = "Rations";
	}
	node mapopt25
	{
		string id = "item_rations_desc";
		string data = "De quoi manger pour une nuit au camp.";
	}
	node mapopt26
	{
		string id = "item_emergency_extraction";
		string data = "Balise d'extraction";
	}
	node mapopt27
	{
		string id = "item_emergency_extraction_desc";
		string data = "Appelle l'hélicoptère où que soit l'escouade.";
	}
	node mapopt28
	{
		string id = "item_flare";
		string data = "Fusée éclairante";
	}
	node mapopt29
	{
		string id = "item_flare_desc";
		string data = "Éclaire le chemin et fait fuir ce qui rôde.";
	}
	node mapopt30
	{
		string id = "evt_road_ambush";
		string data = "Embuscade";
	}
	node scn_default_title
	{
		string id = "scn_default_title";
		string data = "Mission";
	}
	node mapopt31
	{
		string id = "evt_road_ambush_desc";
		string data = "Des silhouettes bougent dans les fossés.";
	}
	node mapopt32
	{
		string id = "evt_cache";
		string data = "Cache secrète";
	}
	node mapopt33
	{
		string id = "evt_cache_desc";
		string data = "Quelqu'un a enterré des vivres ici.";
	}
	node mapopt34
	{
		string id = "evt_quiet_night";
		string data = "Nuit calme";
	}
	node mapopt35
	{
		string id = "evt_quiet_night_desc";
		string data = "Rien ne bouge. L'escouade dort bien.";
	}
	node mapopt36
	{
		string id = "evt_supply_crate";
		string data = "Caisse de ravitaillement";
	}
	node mapopt37
	{
		string id = "evt_supply_crate_desc";
		string data = "Une caisse larguée gît dans l'herbe.";
	}
	node mapopt38
	{
		string id = "evt_mia_found";
		string data = "Retrouvé";
	}
	node mapopt39
	{
		string id = "evt_mia_found_desc";
		string data = "L'agent disparu rejoint l'escouade en titubant.";
	}
	node mapopt40
	{
		string id = "speech_wounded";
		string data = "Il me faut un médecin.";
	}
	node mapopt41
	{
		string id = "speech_veteran";
		string data = "J'ai vu pire. On avance.";
	}
	node mapopt42
	{
		string id = "speech_ambush";
		string data = "Contact ! À couvert !";
	}
	node mapopt43
	{
		string id = "speech_idle";
		string data = "C'est calme. Trop calme.";
	}
	node mapopt44
	{
		string id = "speech_rested";
		string data = "Prêt quand tu veux.";
	}
	node mapopt45
	{
		string id = "dp_continue";
		string data = "Se mettre en route";
	}
	node mapopt46
	{
		string id = "dp_continue_desc";
		string data = "Quitter la zone d'atterrissage et poursuivre la marche.";
	}
	node mapopt47
	{
		string id = "evt_search";
		string data = "Fouiller";
	}
	node mapopt48
	{
		string id = "evt_fight";
		string data = "Combattre";
	}
	node mapopt49
	{
		string id = "evt_flee";
		string data = "Fuir";
	}
	node mapopt50
	{
		string id = "evt_rest";
		string data = "Se reposer";
	}
	node mapopt51
	{
		string id = "evt_take";
		string data = "Le prendre";
	}
	node mapopt52
	{
		string id = "evt_bring_home";
		string data = "Les ramener";
	}
	node mapopt53
	{
		string id = "avoid";
		string data = "Éviter";
	}
	node mapopt54
	{
		string id = "engage";
		string data = "S'engager";
	}
	node mapopt55
	{
		string id = "dp_evac";
		string data = "Évacuation";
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
		string data = "Retour";
	}
	node t23
	{
		string id = "ui_game_tac_pause";
		string data = "Pause tactique";
	}
	node t24
	{
		string id = "status_incapacitated";
		string data = "Hors de combat";
	}
	node t25
	{
		string id = "action_using_ability";
		string data = "Utilise une capacité";
	}
	node t26
	{
		string id = "action_enter";
		string data = "Entrer";
	}
	node t27
	{
		string id = "Sniper nest";
		string data = "Nid de tireur";
	}
	node t28
	{
		string id = "ui_game_req_sniper_train";
		string data = "Formation de tireur d'élite requise";
	}
	node t29
	{
		string id = "scn_move_out";
		string data = "En route";
	}
	node t30
	{
		string id = "scn_halt";
		string data = "Halte";
	}
	node t31
	{
		string id = "ui_game_squad_lost";
		string data = "Escouade perdue";
	}
	node debrief1
	{
		string id = "dbrf_expedition_success";
		string data = "Expédition terminée";
	}
	node debrief2
	{
		string id = "dbrf_expedition_fail";
		string data = "Expédition échouée";
	}
	node debrief3
	{
		string id = "dbrf_op_unscathed";
		string data = "Indemne";
	}
	node debrief4
	{
		string id = "dbrf_op_traumatized";
		string data = "Traumatisé";
	}
	node debrief5
	{
		string id = "dbrf_op_mia";
		string data = "Porté disparu";
	}
	node debrief6
	{
		string id = "dbrf_op_incapacitated";
		string data = "Hors de combat";
	}
	node debrief7
	{
		string id = "dbrf_op_exp_sick";
		string data = "Mal d'exposition";
	}
	node debrief8
	{
		string id = "dbrf_resources_gathered";
		string data = "Ressources rapportées";
	}
	node debrief9
	{
		string id = "dbrf_tourists";
		string data = "Touristes";
	}
	node debrief10
	{
		string id = "dbrf_faction_influence";
		string data = "influence";
	}
	node debrief11
	{
		string id = "dbrf_mission_success";
		string data = "Mission accomplie";
	}
	node debrief12
	{
		string id = "dbrf_mission_retreat";
		string data = "Retraite";
	}
	node debrief13
	{
		string id = "dbrf_mission_defeated";
		string data = "Défaite";
	}
	node debrief14
	{
		string id = "dbrf_daily_funding";
		string data = "Financement du jour";
	}
	node debrief15
	{
		string id = "dbrf_warn_market_end";
		string data = "Le marché noir ferme dans %d jours";
	}
	node debrief16
	{
		string id = "dbrf_warn_brak_end";
		string data = "Brakmoor tombe dans %d jours";
	}
	node debrief17
	{
		string id = "dbrf_unread_mail";
		string data = "Courrier non lu : %d";
	}
	node debrief18
	{
		string id = "dbrf_new_recruits";
		string data = "Nouvelles recrues : %d";
	}
	node debrief19
	{
		string id = "dbrf_daily_progress";
		string data = "Progrès du jour";
	}
	node debrief20
	{
		string id = "dbrf_heal_title";
		string data = "Hôpital de campagne";
	}
	node debrief21
	{
		string id = "dbrf_heal_result";
		string data = "Trauma soigné";
	}
	node debrief22
	{
		string id = "dbrf_evolve_title";
		string data = "Traitement";
	}
	node debrief23
	{
		string id = "dbrf_evolve_result";
		string data = "Niveau %d atteint";
	}
	node debrief24
	{
		string id = "dbrf_new_skill";
		string data = "Nouvelle compétence";
	}
	node debrief25
	{
		string id = "dbrf_new_trait";
		string data = "Nouveau trait";
	}
	node debrief26
	{
		string id = "dbrf_new_mutation";
		string data = "Nouvelle mutation";
	}
	node debrief27
	{
		string id = "dbrf_cleanse_title";
		string data = "Purification";
	}
	node debrief28
	{
		string id = "dbrf_cleanse_result";
		string data = "Exposition purgée";
	}
	node debrief29
	{
		string id = "dbrf_left_base";
		string data = "A quitté la base";
	}
	node debrief30
	{
		string id = "dbrf_returned_to_base";
		string data = "De retour à la base";
	}
	node debrief31
	{
		string id = "by";
		string data = "de";
	}
	node debrief32
	{
		string id = "heal";
		string data = "Soigner";
	}
	node debrief33
	{
		string id = "tourist_title";
		string data = "Touriste";
	}
	node scenario_obj0
	{
		string id = "obj_kill_all";
		string data = "Tuer tous les mutants";
	}
	node scenario_obj1
	{
		string id = "obj_survive_ambush";
		string data = "Survivre à l'embuscade";
	}
	node scenario_obj2
	{
		string id = "obj_scout";
		string data = "Trouver les mutants";
	}
	node scenario_obj3
	{
		string id = "obj_retreat";
		string data = "Évacuer l'escouade";
	}
	node scenario_obj4
	{
		string id = "obj_hack_computers";
		string data = "Pirater les ordinateurs";
	}
	node scenario_obj5
	{
		string id = "obj_uplink_open";
		string data = "La liaison est ouverte";
	}
	node equipment_full
	{
		string id = "deploy_backpack_full";
		string data = "Sac à dos plein";
	}
	node mission_alert0
	{
		string id = "tut_scn_intro";
		string data = "Bienvenue dans ta première mission. Ton escouade est prête : apprends à la diriger.";
	}
	node mission_alert1
	{
		string id = "tut_scn_squad_rally";
		string data = "Touche le sol pour déplacer toute l'escouade {ensemble}.";
	}
	node mission_alert2
	{
		string id = "tut_scn_single_move";
		string data = "Fais glisser un portrait sur le sol pour déplacer {un seul agent}.";
	}
	node mission_alert3
	{
		string id = "tut_scn_recon_A";
		string data = "Touche l'éclaireur pour ouvrir son {menu d'actions}.";
	}
	node mission_alert4
	{
		string id = "tut_scn_recon_B";
		string data = "Touche la capacité {reconnaissance} pour l'armer.";
	}
	node mission_alert5
	{
		string id = "tut_scn_recon_C";
		string data = "La reconnaissance révèle les alentours du point choisi. Trouve l'ennemi avant qu'il ne te trouve.";
	}
	node mission_alert6
	{
		string id = "tut_scn_halt";
		string data = "Des ennemis ! Touche {Halte} pour arrêter l'escouade.";
	}
	node mission_alert7
	{
		string id = "tut_scn_tactical_pause";
		string data = "La mission est en pause : donne tes ordres au calme, puis touche {pause}.";
	}
	node mission_alert8
	{
		string id = "tut_scn_move_out_A";
		string data = "Tout le monde est prêt : touche {Partir} pour quitter la zone.";
	}
	node mission_alert9
	{
		string id = "tut_scn_move_out_B";
		string data = "Amène {toute l'escouade} dans la zone d'évacuation pour partir.";
	}
	node mission_alert10
	{
		string id = "tut_hint_scientist_scan";
		string data = "Ta scientifique peut {scanner} la zone pour trouver ce que l'objectif demande.";
	}
	node mission_alert11
	{
		string id = "tut_hint_sniper_nest";
		string data = "Depuis un {nid de tireur}, l'éclaireur voit et tire plus loin.";
	}
	node mission_alert12
	{
		string id = "scn_msg_failed";
		string data = "Objectif échoué";
	}
	node mission_alert13
	{
		string id = "scn_msg_success";
		string data = "Objectif accompli";
	}
	node mission_alert14
	{
		string id = "scn_msg_warning";
		string data = "Attention";
	}
	node mission_alert15
	{
		string id = "scn_msg_op_down";
		string data = "Un agent est à terre";
	}
	node mission_alert16
	{
		string id = "scn_msg_health_critical";
		string data = "La santé d'un agent est critique";
	}
	node mission_alert17
	{
		string id = "scn_confirm_retreat_title";
		string data = "Partir ?";
	}
	node mission_alert18
	{
		string id = "scn_confirm_retreat_msg";
		string data = "Tous les objectifs ne sont pas remplis. Partir maintenant les fait échouer et compte comme une retraite.";
	}
	node mission_alert19
	{
		string id = "scn_confirm_retreat_yes";
		string data = "Partir";
	}
	node mission_alert20
	{
		string id = "scn_confirm_retreat_no";
		string data = "Rester";
	}
	node map_label0
	{
		string id = "zone_outskirts";
		string data = "Périphérie";
	}
	node map_label1
	{
		string id = "zone_ashlands";
		string data = "Terres de cendre";
	}
	node map_label2
	{
		string id = "zone_crater";
		string data = "Le Cratère";
	}
	node map_label3
	{
		string id = "map_label_lake";
		string data = "Lac Tranquille";
	}
	node rally_squad
	{
		string id = "ui_game_rally_squad";
		string data = "Rallier l'escouade";
	}
	node rally_tapslashdrag
	{
		string id = "ui_game_tapslashdrag";
		string data = "Toucher / glisser";
	}
	node radial_menu0
	{
		string id = "action_cancel";
		string data = "Annuler";
	}
	node radial_menu1
	{
		string id = "ui_game_close";
		string data = "Fermer";
	}
	node radial_menu2
	{
		string id = "tut_scn_friendly_fire";
		string data = "Tir ami !";
	}
	node radial_menu3
	{
		string id = "tut_friendly_fire2";
		string data = "Cette explosion toucherait votre propre escouade. Visez loin de vos agents.";
	}
	node radial_menu5
	{
		string id = "scn_msg_friendly_fire";
		string data = "Vos agents sont dans la zone de l'explosion";
	}
	node radial_menu6
	{
		string id = "ab_S_ranger_recon";
		string data = "Balayage de reconnaissance";
	}
	node radial_menu7
	{
		string id = "ab_S_ranger_recon_desc";
		string data = "Balaie les environs de l'éclaireur à la recherche d'ennemis et de sorties.";
	}
	node radial_menu8
	{
		string id = "ab_S_scientist_scan";
		string data = "Scan des objectifs";
	}
	node radial_menu9
	{
		string id = "ab_S_scientist_scan_desc";
		string data = "Émet des impulsions pour trouver les cibles des objectifs.";
	}
	// The pause summary's mission headings.
	node pause_summary0
	{
		string id = "gen_objectives";
		string data = "Objectifs";
	}
	node pause_summary1
	{
		string id = "gen_rewards";
		string data = "Récompenses";
	}
	// The operative sheet's texts (English until translated).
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
	// The sample traits', mutations' and skills' titles and descriptions.
	node props0
	{
		string id = "trait_tough";
		string data = "Coriace";
	}
	node props1
	{
		string id = "trait_tough_desc";
		string data = "Encaisse davantage : 10 points de santé en plus.";
	}
	node props2
	{
		string id = "trait_steady";
		string data = "Imperturbable";
	}
	node props3
	{
		string id = "trait_steady_desc";
		string data = "Garde la tête froide : 5 points de moral en plus.";
	}
	node props4
	{
		string id = "trait_drilled";
		string data = "Entraîné";
	}
	node props5
	{
		string id = "trait_drilled_desc";
		string data = "Connaît les exercices et en fait profiter l'escouade.";
	}
	node props6
	{
		string id = "trait_focused";
		string data = "Concentré";
	}
	node props7
	{
		string id = "trait_focused_desc";
		string data = "Ne perd jamais l'objectif de vue et y maintient l'escouade.";
	}
	node props8
	{
		string id = "trait_hardy";
		string data = "Robuste";
	}
	node props9
	{
		string id = "trait_hardy_desc";
		string data = "Récupère 1 point de santé en chemin.";
	}
	node props10
	{
		string id = "trait_seasoned";
		string data = "Aguerri";
	}
	node props11
	{
		string id = "trait_seasoned_desc";
		string data = "Apprend vite : moitié plus d'expérience.";
	}
	node props12
	{
		string id = "trait_insomniac";
		string data = "Insomniaque";
	}
	node props13
	{
		string id = "trait_insomniac_desc";
		string data = "Dort peu et veille longtemps.";
	}
	node props14
	{
		string id = "trait_natural_leader";
		string data = "Meneur né";
	}
	node props15
	{
		string id = "trait_natural_leader_desc";
		string data = "Les autres suivent sans qu'on le leur dise.";
	}
	node props16
	{
		string id = "trait_spec_ops";
		string data = "Forces spéciales";
	}
	node props17
	{
		string id = "trait_spec_ops_desc";
		string data = "Formé aux missions dont personne ne parle.";
	}
	node props18
	{
		string id = "trait_first_aid";
		string data = "Premiers secours";
	}
	node props19
	{
		string id = "trait_first_aid_desc";
		string data = "Sait panser une blessure sur le terrain.";
	}
	node props20
	{
		string id = "mutation_gills";
		string data = "Branchies";
	}
	node props21
	{
		string id = "mutation_gills_desc";
		string data = "Respire là où les autres se noient.";
	}
	node props22
	{
		string id = "mutation_claws";
		string data = "Griffes";
	}
	node props23
	{
		string id = "mutation_claws_desc";
		string data = "Frappe plus vite : les attaques durent un cinquième de moins.";
	}
	node props24
	{
		string id = "mutation_spines";
		string data = "Épines";
	}
	node props25
	{
		string id = "mutation_spines_desc";
		string data = "Difficile à côtoyer : 5 points de moral en moins.";
	}
	node props26
	{
		string id = "skill_fortify";
		string data = "Retranchement";
	}
	node props27
	{
		string id = "skill_fortify_desc";
		string data = "Se retranche là où se tient l'escouade et tient le terrain.";
	}
	node props28
	{
		string id = "skill_fortify_use";
		string data = "Se retrancher";
	}
	node props29
	{
		string id = "skill_suppress";
		string data = "Suppression";
	}
	node props30
	{
		string id = "skill_suppress_desc";
		string data = "Cloue l'ennemi au sol par un tir de couverture.";
	}
	node props31
	{
		string id = "skill_suppress_use";
		string data = "Neutraliser";
	}
	node props32
	{
		string id = "skill_rally";
		string data = "Ralliement";
	}
	node props33
	{
		string id = "skill_rally_desc";
		string data = "Rassemble l'escouade et lui remonte le moral.";
	}
	node props34
	{
		string id = "skill_rally_use";
		string data = "Rallier";
	}
	node props35
	{
		string id = "skill_scout";
		string data = "Reconnaissance";
	}
	node props36
	{
		string id = "skill_scout_desc";
		string data = "Part en avant et signale ce qui attend.";
	}
	node props37
	{
		string id = "skill_scout_use";
		string data = "Reconnaître";
	}
	node props38
	{
		string id = "skill_analyse";
		string data = "Analyse";
	}
	node props39
	{
		string id = "skill_analyse_desc";
		string data = "Étudie une trouvaille et comprend à quoi elle sert.";
	}
	node props40
	{
		string id = "skill_analyse_use";
		string data = "Analyser";
	}
	node gear0
	{
		string id = "weapon_carbine";
		string data = "Carabine";
	}
	node gear1
	{
		string id = "weapon_rifle";
		string data = "Fusil";
	}
	node gear2
	{
		string id = "weapon_rifle_mk2";
		string data = "Fusil Mk II";
	}
	node gear3
	{
		string id = "weapon_bow";
		string data = "Arc";
	}
	node gear4
	{
		string id = "weapon_longbow";
		string data = "Arc long";
	}
	node gear5
	{
		string id = "weapon_pistol";
		string data = "Pistolet";
	}
	node gear6
	{
		string id = "weapon_dart_gun";
		string data = "Pistolet à fléchettes";
	}
	node gear7
	{
		string id = "armor_vest";
		string data = "Gilet";
	}
	node gear8
	{
		string id = "armor_plate";
		string data = "Armure de plaques";
	}
	node gear9
	{
		string id = "armor_plate_mk2";
		string data = "Armure de plaques Mk II";
	}
	node gear10
	{
		string id = "armor_cloak";
		string data = "Cape";
	}
	node gear11
	{
		string id = "armor_leather";
		string data = "Armure de cuir";
	}
	node gear12
	{
		string id = "armor_lab_coat";
		string data = "Blouse de labo";
	}
	node gear13
	{
		string id = "armor_hazmat";
		string data = "Combinaison NRBC";
	}
	node drill_turret
	{
		string id = "evt_turret_drill";
		string data = "Exercice de tourelle";
	}
	node drill_lob
	{
		string id = "evt_lob_drill";
		string data = "Exercice du grenadier";
	}
	node drill_tower
	{
		string id = "evt_tower_drill";
		string data = "Exercice de la tour de guet";
	}
	// The intro cutscene's story, a line a shot.
	node intro1
	{
		string id = "intro_story_1";
		string data = "Ce printemps, quelque chose est sorti de la jungle, et la vallée s'est vidée.";
	}
	node intro2
	{
		string id = "intro_story_2";
		string data = "Un camp tient encore à l'orée de la jungle, et un hélicoptère lui amène un commandant.";
	}
	node intro3
	{
		string id = "intro_story_3";
		string data = "Le camp est à vous. Recrutez une escouade, envoyez-la, ramenez-la vivante.";
	}
}
