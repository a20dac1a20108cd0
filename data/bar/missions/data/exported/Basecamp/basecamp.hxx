// The base camp's stage: the application enters BASECAMP once it is loaded;
// its environment names the music playlist the camp plays and the level's
// scene, whose placements spawn the camp's objects from the search path (the
// first entry names nothing yet; hidden placements stay empty), and its
// sounds load with the stage.
node game
{
	node mission
	{
		string game_state = "BASECAMP";
		node environment
		{
			string playlist = "/music.pl_basecamp";
			res scene
			{
				string url = "file:models/samples/basecamp.qdc";
			}
			bool dont_spawn_hidden = true;
			node spawn_searchpath
			{
				node level { string url = "/game.mission.objects"; }
				node camp { string url = "/game.object.basecamp"; }
			}
		}
		node sounds
		{
			sample bell { string url = "file:sounds/test_tone.wav"; real volume = 1; }
			// The gate's clank, heard within 40 units of where it sounds.
			sample clank { string url = "file:sounds/shot.wav"; real volume = 1; real range = 40; }
			sample hum { string url = "file:sounds/amb_loop.qsn"; real volume = 0.6; bool loop = true; }
		}
	}
	node object
	{
		node basecamp
		{
			node crate { string type = "game_obj"; }
		}
	}
}
