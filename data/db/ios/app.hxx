// What the application reads at start-up: the default player profile, the
// languages with their options entries, the popups whose message may get a
// platform variant, and the nodes of the drawing, splat, audio and
// advertising set-up (empty until those subsystems read settings from them).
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
	node ui
	{
		node options
		{
			node language_entry_def
			{
				node en
				{
					string title = "";
					string description = "";
					string icon = "";
				}
			}
			node language
			{
				node en
				{
					node en
					{
						string title = "en";
						string description = "English";
						string icon = "flag_en";
					}
				}
			}
		}
		node popup_achievement_unavailable { string message = "ui_popup_achievement_unavailable"; }
		node popup_leaderboards_unavailable { string message = "ui_popup_leaderboards_unavailable"; }
		node social_signin_fail { string message = "ui_social_signin_fail"; }
		node social_signed_out { string message = "ui_social_signed_out"; }
		node campaign_names
		{
			node part_a
			{
				node wolf { string name = "cn_a_wolf"; }
				node bear { string name = "cn_a_bear"; }
				node hawk { string name = "cn_a_hawk"; }
			}
			node part_b
			{
				node red { string name = "cn_b_red"; }
				node blue { string name = "cn_b_blue"; }
				node pack { string name = "cn_b_pack"; }
			}
		}
	}
}
