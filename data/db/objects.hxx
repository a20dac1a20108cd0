// The missions' level objects, written by tools/missions/make_mission.py
// --objects: their models, effects and collision slots (coll0 intact,
// coll1 broken, coll2 dormant).
node game
{
	node fx
	{
		node jungle
		{
			node crate_break { string type = "fx"; }
			node crate_smoke { string type = "fx"; }
			node terminal_glow { string type = "fx"; }
			node terminal_captured { string type = "fx"; }
			node terminal_capturing { string type = "fx"; }
			glight terminal_lamp {}
			node spore_burst { string type = "fx"; }
			node gate_open { string type = "fx"; }
			node gate_close { string type = "fx"; }
		}
	}
	node object
	{
		node jungle
		{
			game_obj_def crate
			{
				bool breakable = true;
				string break_fx = "/game.fx.jungle.crate_break";
				string FX_smoke = "/game.fx.jungle.crate_smoke";
				res mesh { string url = "file:models/samples/jungle_crate.qdc"; }
				blob coll0
				{
					+ clear
					+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 255 127 255 127 0 1 0 0 0 3 0 0 0 1 0 0 0 0
				}
				blob coll1
				{
					+ clear
					+ 4 93 42 108 0 0 1 0 122 218 11 177 0 2 0 0 255 127 255 127 0 0 1 0 3 0 0 0 0 0 0 0 0 0 32 0
				}
			}
			game_obj_def terminal
			{
				string object_fx = "/game.fx.jungle.terminal_glow";
				string captured_fx = "/game.fx.jungle.terminal_captured";
				string capturing_fx = "/game.fx.jungle.terminal_capturing";
				string FX_lamp = "/game.fx.jungle.terminal_lamp";
				res mesh { string url = "file:models/samples/terminal.qdc"; }
				blob coll0
				{
					+ clear
					+ 4 93 42 108 0 0 1 0 122 218 11 177 0 2 0 0 255 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 0 0 255 127 255 127 0 2 0 0 0 0 3 0 0 0 128 1 0 0 0 0
				}
				blob coll2
				{
					+ clear
					+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 255 127 255 127 0 1 0 0 0 3 0 0 128 0 0 0 0 0
				}
			}
			// A contact pickup that bursts twice, then is gone.
			game_item_def spore_pod
			{
				int intersection_max = 2;
				string intersection_fx = "/game.fx.jungle.spore_burst";
				res mesh { string url = "file:models/samples/spore_pod.qdc"; }
			}
			game_objdoor_def gate
			{
				real timed = 1.0;
				vec3 ext = 4 1 1;
				string open_fx = "/game.fx.jungle.gate_open";
				string close_fx = "/game.fx.jungle.gate_close";
				res mesh { string url = "file:models/samples/door.qdc"; }
				blob coll0
				{
					+ clear
					+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 253 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 254 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 255 127 255 127 0 1 0 0 0 3 0 0
					+ 128 1 0 0 0 0 0 128 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0
				}
				blob coll1
				{
					+ clear
					+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 253 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 0 128 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0
				}
			}
		}
	}
}
