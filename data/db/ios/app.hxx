// What the application reads at start-up: the default player profile, the
// languages, the advertising configuration, and the nodes of the drawing,
// splat and audio set-up (empty until those subsystems read settings from
// them). The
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
			// No "resolution": while the player chooses none, the device
			// decides (the full screen, or half on a software renderer).
			int gfx_detaillevel = -1;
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
	}
	node url
	{
	}
}

node remote
{
	// The ad manager's configuration: every frame it asks the ad device to
	// load an ad of each group's current entry, and a group moves on to its
	// next entry when a request cannot be made or times out
	// ("request_timeout" seconds). The network names are the content's own
	// and no network is reached: no ad provider is attached, so every
	// request is refused and each group moves one entry a frame.
	node ad_settings
	{
		real request_timeout = 3;
		bool request_all = true;
		node rotation
		{
			node local_a { string network = "local_a"; string type = "rewarded_video"; }
			node local_b { string network = "local_b"; string type = "interstitial_video"; }
			node local_c { string network = "local_c"; string type = "banner"; }
		}
		// The search for a loaded ad starts where the last shown one left off.
		node cyclic
		{
			bool cyclic = true;
			node local_d { string network = "local_d"; string type = "rewarded_video"; }
			node local_e { string network = "local_e"; string type = "interstitial_video"; }
		}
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
