// The sample world map's definitions: the tile-zone table, the biomes the
// map's cells name, its drop points and points of interest. The map itself
// (tiles and locators) is the stage "data/exported/Worldmap", written by
// tools/worldmap/make_worldmap.py; the locators named here live there.
node game
{
	// A cell's 4-bit zone index picks an entry of this list by position.
	node tile
	{
		node zone
		{
			node outskirts { argb color = 1 0.35 0.75 0.45; }
			node ashlands { argb color = 1 0.85 0.5 0.25; }
			node crater { argb color = 1 0.8 0.25 0.2; }
		}
	}
	node ui
	{
		// The world map's textures: the zone borders' ribbon and curtain, the
		// route strip.
		node worldmap
		{
			tex border_tex
			{
				string url = "file:textures/border.png";
				bool linear = true;
				bool clampv = true;
			}
			tex bordergrad_tex
			{
				string url = "file:textures/border_grad.png";
				bool linear = true;
				bool clampv = true;
			}
			// The squad's route strip.
			tex path_texture_tex
			{
				string url = "file:textures/path.png";
				bool linear = true;
				bool clampv = true;
			}
		}
	}
	node sim
	{
		node world_map
		{
			node biomes
			{
				sim_MapBiome jungle
				{
					string title = "biome_jungle";
					string description = "biome_jungle_desc";
					string box_card_bg = "card_bg_jungle";
				}
				sim_MapBiome mountain
				{
					string title = "biome_mountain";
					string description = "biome_mountain_desc";
					string box_card_bg = "card_bg_mountain";
					bool allow_camp = false;
				}
				sim_MapBiome swamp
				{
					string title = "biome_swamp";
					string description = "biome_swamp_desc";
					string box_card_bg = "card_bg_swamp";
					bool allow_evac = false;
				}
				sim_MapBiome corrupted
				{
					string title = "biome_corrupted";
					string description = "biome_corrupted_desc";
					string box_card_bg = "card_bg_corrupted";
					bool allow_camp = false;
				}
				sim_MapBiome inaccessible
				{
					string title = "biome_inaccessible";
					string description = "biome_inaccessible_desc";
					bool allow_evac = false;
					bool allow_camp = false;
				}
			}
			// Each sits at the level locator of its own name.
			node drop_points
			{
				sim_Event dp_0
				{
					string title = "dp_0_title";
					string description = "dp_0_desc";
					string category = "drop_point";
					string location_string = "dp_0";
					string marker = "map_drop_point";
					string avoid_title = "dp_continue";
					string avoid_description = "dp_continue_desc";
				}
				sim_Event dp_1
				{
					string title = "dp_1_title";
					string description = "dp_1_desc";
					string category = "drop_point";
					string location_string = "dp_1";
					string marker = "map_drop_point";
					string avoid_title = "dp_continue";
					string avoid_description = "dp_continue_desc";
				}
				sim_Event dp_2
				{
					string title = "dp_2_title";
					string description = "dp_2_desc";
					string category = "drop_point";
					string location_string = "dp_2";
					string marker = "map_drop_point";
					string avoid_title = "dp_continue";
					string avoid_description = "dp_continue_desc";
				}
			}
			// Drawn for the random points of interest around the locators
			// "poi_outskirts", "poi_ashlands" and "poi_crater".
			node points_of_interest
			{
				sim_Event poi_outpost
				{
					string title = "poi_outpost_title";
					string description = "poi_outpost_desc";
					string category = "poi";
					string zone_requirements = "outskirts,ashlands,crater";
					uint severity = 1;
					int round_duration = 4;
					int funds = 60;
					string engage_title = "evt_search";
					string engage_effect = "search";
					string avoid_effect = "leave";
				}
				sim_Event poi_wreck
				{
					string title = "poi_wreck_title";
					string description = "poi_wreck_desc";
					string category = "poi";
					string zone_requirements = "ashlands,crater";
					uint severity = 2;
					int round_duration = 3;
					int research_documents = 1;
					string engage_title = "evt_search";
					string engage_effect = "search";
					string avoid_effect = "leave";
				}
			}
		}
	}
}
