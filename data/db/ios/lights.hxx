// The game's lights. "default" is what a light without a definition of its
// own plays ("instance" is the template the light set copies), "flicker" a
// fire's three keyframes (the first cracks once as it comes round) and
// "lamp" a spot that carries a lens flare. A light draws its "texture" from
// "light_textures" when it is there; the blob is the fog brush's soft disc.
node game
{
	node lights
	{
		node default
		{
			glight instance {}
		}
		node flicker
		{
			glight instance { bool usedef = true; string def = "/game.lights.flicker"; }
			glight k0
			{
				vec2 duration = 0.15 0.3;
				bool lerp = true;
				real radius = 3;
				argb color = 1 1 0.55 0.2;
				string sound = "/game.audio.sounds.crackle";
			}
			glight k1 { vec2 duration = 0.1 0.2; bool lerp = true; real radius = 2.6; argb color = 1 0.9 0.4 0.12; }
			glight k2 { vec2 duration = 0.1 0.25; bool lerp = true; real radius = 3.2; argb color = 1 1 0.65 0.3; }
		}
		node lamp
		{
			glight instance { bool spot = true; real flare = 1; real radius = 6; vec3 spotdir = 0 -0.5 1; }
		}
	}
	node light_textures
	{
		tex lightblob2_add
		{
			string url = "file:textures/fow_blurred.png";
			bool linear = true;
			bool clampu = true;
			bool clampv = true;
		}
	}
}
