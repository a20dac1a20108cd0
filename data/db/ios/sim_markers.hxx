// The world-map markers: object definitions under /game.object.map_marker
// that the squad (its base and one figure per member role) and the drop
// points and points of interest (by their "marker") are shown with. Their
// kind makes the world's objects for them world-map objects; the objects
// carry no model yet; the world-map scene gives them one.
node game
{
	node object
	{
		node map_marker
		{
			game_obj_map_def map_squad_base { }
			game_obj_map_def map_squad_soldier { }
			game_obj_map_def map_squad_scout { }
			game_obj_map_def map_squad_scientist { }
			game_obj_map_def map_squad_tourist { }
			game_obj_map_def map_drop_point { }
			game_obj_map_def map_poi_mission { }
			game_obj_map_def map_poi_mia { }
		}
	}
}
