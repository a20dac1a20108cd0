// The world-map markers: object definitions under /game.object.map_marker
// that the squad (its base and one figure per member role) and the drop
// points and points of interest (by their "marker") are shown with. Their
// "type" names the world-object class the world makes for them; the
// objects carry no model yet; the world-map scene gives them one.
node game
{
	node object
	{
		node map_marker
		{
			node map_squad_base { string type = "game_obj_map"; }
			node map_squad_soldier { string type = "game_obj_map"; }
			node map_squad_scout { string type = "game_obj_map"; }
			node map_squad_scientist { string type = "game_obj_map"; }
			node map_squad_tourist { string type = "game_obj_map"; }
			node map_drop_point { string type = "game_obj_map"; }
			node map_poi_mission { string type = "game_obj_map"; }
			node map_poi_mia { string type = "game_obj_map"; }
		}
	}
}
