// Simulation content: item kinds, map zones and biomes, factions, squad
// speech lines and world-map events, under /game.sim. Read as text after the
// compiled database, once the simulation has registered its node kinds.
node game
{
	node sim
	{
		node world_map
		{
			node items
			{
				sim_Item medkit
				{
					string name = "item_medkit";
					string description = "item_medkit_desc";
					bool cost_from_severity = true;
					uint cost1 = 40;
					uint cost2 = 55;
					uint cost3 = 70;
					uint cost4 = 90;
					uint cost5 = 120;
					uint count = 1;
					uint max_count = 4;
					string icon = "icon_item_medkit";
					string snd_consume = "ACTION_consume";
					uint weight = 2;
				}
				// A camp on the world map eats one.
				sim_Item rations
				{
					string name = "item_rations";
					string description = "item_rations_desc";
					uint cost1 = 10;
					uint count = 5;
					string icon = "icon_item_rations";
					string snd_consume = "ACTION_consume";
					uint weight = 1;
				}
				// Calls the squad home from wherever the zone and biome allow it.
				sim_Item emergency_extraction
				{
					string name = "item_emergency_extraction";
					string description = "item_emergency_extraction_desc";
					uint cost1 = 60;
					uint count = 1;
					uint max_count = 1;
					string icon = "icon_item_emergency_extraction";
					uint weight = 2;
				}
				sim_Item flare
				{
					string name = "item_flare";
					string description = "item_flare_desc";
					uint cost1 = 25;
					uint count = 2;
					uint max_count = 6;
					string icon = "icon_item_flare";
					string required_icon = "GEAR_REQ_EVAC";
					uint weight = 1;
				}
			}
			node zones
			{
				sim_MapZone outskirts
				{
					string title = "zone_outskirts";
					string description = "zone_outskirts_desc";
					uint severity = 1;
					uint min_severity = 1;
					uint max_severity = 2;
				}
				sim_MapZone ashlands
				{
					string title = "zone_ashlands";
					string description = "zone_ashlands_desc";
					uint severity = 3;
					uint min_severity = 2;
					uint max_severity = 4;
					bool allow_camp = false;
				}
				sim_MapZone crater
				{
					string title = "zone_crater";
					string description = "zone_crater_desc";
					uint severity = 5;
					uint min_severity = 4;
					uint max_severity = 5;
					bool allow_evac = false;
					bool allow_camp = false;
				}
			}
			node biomes
			{
				sim_MapBiome forest
				{
					string title = "biome_forest";
					string description = "biome_forest_desc";
					string box_card_bg = "card_bg_forest";
				}
				sim_MapBiome fen
				{
					string title = "biome_fen";
					string description = "biome_fen_desc";
					string box_card_bg = "card_bg_fen";
					bool allow_evac = false;
				}
			}
			node events
			{
				node travel_events
				{
					real shuffle_threshold = 0.2;
					sim_Event road_ambush
					{
						string title = "evt_road_ambush";
						string description = "evt_road_ambush_desc";
						string image = "evt_img_ambush";
						string category = "ambush";
						string event_tags = "ambush,road";
						string zone_requirements = "any";
						uint severity = 2;
						int funds = 80;
						int exposure = 2;
						string engage_title = "evt_fight";
						string engage_target = "squad";
						string engage_effect = "fight";
						string avoid_title = "evt_flee";
						string avoid_target = "random";
						string avoid_consume_supply = "flare";
						string avoid_effect = "flee";
						string engage_speech_tags = "ambush";
					}
					sim_Event abandoned_cache
					{
						uint card_count = 2;
						string title = "evt_cache";
						string description = "evt_cache_desc";
						string image = "evt_img_cache";
						string category = "loot";
						string event_tags = "loot";
						uint severity = 1;
						int funds = 40;
						int research_documents = 1;
						string engage_title = "evt_search";
						string engage_target = "select";
						string engage_effect = "investigate";
						string avoid_effect = "leave";
						bool safe_area = true;
					}
				}
				// Drawn when the squad makes camp.
				node camp_events
				{
					sim_Event quiet_night
					{
						string title = "evt_quiet_night";
						string description = "evt_quiet_night_desc";
						string image = "evt_img_camp";
						string category = "camp";
						string zone_requirements = "any";
						string event_tags = "camp";
						uint severity = 1;
						string engage_title = "evt_rest";
						string engage_target = "squad";
						string engage_effect = "rest";
						string engage_speech_tags = "rested";
					}
				}
				// Drawn when a loot event is investigated.
				node loot_events
				{
					sim_Event supply_crate
					{
						string title = "evt_supply_crate";
						string description = "evt_supply_crate_desc";
						string image = "evt_img_cache";
						string category = "loot";
						string zone_requirements = "any";
						string event_tags = "loot";
						uint severity = 1;
						string engage_title = "evt_take";
						string engage_target = "squad";
						string engage_effect = "take_supplies";
					}
				}
				// Drawn when the squad searches a missing-in-action place.
				node mia_events
				{
					sim_Event mia_success
					{
						string title = "evt_mia_found";
						string description = "evt_mia_found_desc";
						string category = "mia";
						string zone_requirements = "any";
						string event_tags = "mia";
						string engage_title = "evt_bring_home";
						string engage_effect = "mia_found";
					}
				}
				// Drills no deck draws: "sim prepare" of one lays the jungle
				// stage out for its tag, which brings in the level's
				// placements flavoured so (a turret against two raiders, a
				// grenadier's post, a watch tower with a relic).
				node drill_events
				{
					sim_Event turret_drill
					{
						string title = "evt_turret_drill";
						string category = "drill";
						string event_tags = "turret_drill";
						string mission = "Scenario_Jungle_A";
						uint severity = 1;
					}
					sim_Event lob_drill
					{
						string title = "evt_lob_drill";
						string category = "drill";
						string event_tags = "lob_drill";
						string mission = "Scenario_Jungle_A";
						uint severity = 1;
					}
					sim_Event tower_drill
					{
						string title = "evt_tower_drill";
						string category = "drill";
						string event_tags = "tower_drill";
						string mission = "Scenario_Jungle_A";
						uint severity = 1;
					}
				}
			}
		}
		node speech
		{
			// The squad's lines on the world map.
			node squad
			{
				sim_Speech wounded_line
				{
					string description = "speech_wounded";
					string req_tags = "wounded";
				}
				sim_Speech veteran_line
				{
					string description = "speech_veteran";
					string req_tags = "veteran2";
					real timeout = 4.0;
				}
				sim_Speech ambush_line
				{
					string description = "speech_ambush";
					string req_tags = "ambush";
					bool instant = true;
					real timeout = 2.0;
				}
				sim_Speech idle_line
				{
					uint card_count = 3;
					string description = "speech_idle";
				}
				sim_Speech rested_line
				{
					string description = "speech_rested";
					string req_tags = "rested";
				}
			}
		}
		node basecamp
		{
			node factions
			{
				sim_Faction brakmoor
				{
					uint funding = 120;
					int progress_round = 3;
					string box_logo = "logo_faction_brakmoor";
					string display_name = "faction_brakmoor";
				}
				sim_Faction saltmarch
				{
					uint funding = 80;
					int progress_round = 5;
					string box_logo = "logo_faction_saltmarch";
					string display_name = "faction_saltmarch";
				}
			}
		}
	}
}
