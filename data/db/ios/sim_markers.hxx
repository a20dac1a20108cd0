// The world-map markers: object definitions under /game.object.map_marker
// that the squad (its base and one figure per member role) and the drop
// points and points of interest (by their "marker") are shown with. The
// objects carry no model yet; the world-map scene gives them one.
node game
{
	node object
	{
		node map_marker
		{
			node map_squad_base { }
			node map_squad_soldier { }
			node map_squad_scout { }
			node map_squad_scientist { }
			node map_squad_tourist { }
			node map_drop_point { }
			node map_poi_mission { }
			node map_poi_mia { }
		}
	}
}
