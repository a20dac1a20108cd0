// The loading screen's boxes: one plate, written by tools/atlas at content
// build time into frontend.bar under "ui/". Plates flagged "load_plates" are
// loaded at start-up into the application's genbox collection, where the
// screens find "LOGO_QUARRELHOUNDS", "LIGHTBLOB", "LIGHTBLOB_ADD" and
// "LIGHTBLOB2_ADD" by name; its "flatbox" stays with the plate.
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
	}
}
