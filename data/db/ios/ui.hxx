// The loading screen's boxes and the UI atlas: plates written by tools/atlas
// at content build time into frontend.bar under "ui/". Plates flagged
// "load_plates" are loaded at start-up into the application's genbox
// collection, where the screens find "LOGO_QUARRELHOUNDS", "LIGHTBLOB",
// "LIGHTBLOB_ADD" and "LIGHTBLOB2_ADD" by name; its "flatbox" stays with the
// plate. The atlas pages ("ui_atlas_N", one node a page) hold every other
// name of game/draw/UIAtlasNames.inl, bound to the interface's handles once
// they are loaded.
node game
{
	node ui_plates
	{
		plate loading
		{
			string url = "file:ui/loading.plate";
			string texture = "ui/loading.png";
			bool load_plates = true;
		}
		// The effects' named boxes, bound to their handles at start-up.
		plate effects
		{
			string url = "file:ui/effects.plate";
			string texture = "ui/effects.png";
			bool load_plates = true;
		}
		plate ui_atlas_0
		{
			string url = "file:ui/atlas/ui_0.plate";
			string texture = "ui/atlas/ui_0.png";
			bool load_plates = true;
		}
	}
}
