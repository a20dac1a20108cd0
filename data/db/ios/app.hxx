// What the application reads at start-up: the default player profile, the
// languages, and the nodes of the drawing, splat, audio and advertising
// set-up (empty until those subsystems read settings from them). The
// interface's nodes ("/game.ui": language options, popups) are in
// data.bar's "data/db/uigame.hxx".
node defaults
{
	sg_ProfileDef profile
	{
		node settings
		{
			bool sound = true;
			real sfx_volume = 0.8;
			real music_volume = 1.0;
			string language = "";
			int gfx_detaillevel = -1;
			real resolution = 1.0;
			bool rate_game_shown = false;
		}
	}
}

node platform
{
	node language
	{
		node en { string name = "English"; string box = "flag_en"; }
		node de { string name = "Deutsch"; string box = "flag_de"; }
		node fr { string name = "Français"; string box = "flag_fr"; }
		node zh { string name = "中文"; string box = "flag_zh"; }
		node ja { string name = "日本語"; string box = "flag_ja"; }
		node ko { string name = "한국어"; string box = "flag_ko"; }
	}
	node url
	{
	}
}

node remote
{
	node ad_settings
	{
	}
}

node game
{
	node lexicon
	{
	}
	node outlines
	{
	}
	node splat
	{
	}
	node audio
	{
		node outputs
		{
		}
	}
	node draw2d_shaderparam
	{
	}
}
