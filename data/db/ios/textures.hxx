// Where texture files are looked for when a name is not found as it stands:
// each child's "path", in this order ("texture_paths" is read by the
// application once the database is loaded). Texture resources load their
// file through these paths with the device's texture manager.
node texture_paths
{
	node textures
	{
		string path = "textures/";
	}
	node ui
	{
		string path = "ui/";
	}
}

node game
{
	node textures
	{
		// The 256 x 256 test card of frontend.bar, drawn to check textures.
		tex test_card
		{
			string url = "file:ui/test_card.png";
			bool linear = true;
			bool clampu = true;
			bool clampv = true;
		}
	}
	// Textures the game world draws with by name.
	node special
	{
		// The fog of war's brush: a white disc whose alpha fades at its rim.
		tex fow_blurred
		{
			string url = "file:textures/fow_blurred.png";
			bool linear = true;
			bool clampu = true;
			bool clampv = true;
		}
	}
}
