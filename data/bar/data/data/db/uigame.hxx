// The interface's own source: everything below "/game.ui". The start-up
// reads it after the "data/db/ios" sources, and "ui_reload" reads it again
// while the game runs: a developer's edit shows without a restart.
node game
{
	node ui
	{
		// Named colours: a style's colour key may hold one of these names
		// (a dotted path below this node) in place of a value.
		node colors
		{
			argb white = 1 1 1 1;
			argb black = 1 0 0 0;
			argb text = 1 0.92 0.9 0.85;
			argb text_dim = 1 0.6 0.58 0.55;
			argb accent = 1 0.96 0.62 0.16;
			argb panel = 0.85 0.08 0.09 0.11;
			argb shade = 0.5 0 0 0;
			argb locked = 1 0.45 0.45 0.45;
			// The price tag: a pale label under dark figures.
			argb price_tag_bg = 1 0.93 0.86 0.62;
			argb price_tag_fg = 1 0.12 0.1 0.08;
			// Signed figures: a gain and a loss; the exposure meter's fill.
			argb text_positive = 1 0.45 0.85 0.35;
			argb text_negative = 1 0.95 0.3 0.25;
			argb exposure_bar_fill = 1 0.6 0.85 0.2;
			// The operative meters: fill and background of each; the text over
			// them; a portrait's tint once its operative is lost.
			argb health_bar_fill = 1 0.85 0.2 0.2;
			argb health_bar_bg = 1 0.3 0.08 0.08;
			argb morale_bar_fill = 1 0.25 0.55 0.95;
			argb morale_bar_bg = 1 0.08 0.16 0.3;
			argb happiness_bar_fill = 1 0.95 0.8 0.2;
			argb happiness_bar_bg = 1 0.3 0.25 0.06;
			argb exposure_bar_bg = 1 0.18 0.26 0.06;
			argb text_primary = 1 0.92 0.9 0.85;
			argb portrait_tint_trauma = 1 0.7 0.3 0.3;
			argb portrait_tint_incapacitated = 1 0.9 0.35 0.3;
		}
		// The look of every view and control, one node per style; a style
		// name is a dotted path below this node.
		node styles
		{
			// The campaign name line under the title's continue button, by
			// difficulty: the easy one names it, the hard one shows its mark.
			node title_difficulty_easy
			{
				string col_name = "white";
				string font_name = "medium_bold_upper";
				string col_item = "text_dim";
				string font_text = "medium_upper";
				string str_text = "gen_difficulty_easy";
			}
			node title_difficulty_hard
			{
				string col_name = "white";
				string font_name = "medium_bold_upper";
				argb col_item = 1 0.9 0.3 0.2;
				string font_text = "medium_upper";
				box box_icon { string box = "ICON_DIFFICULTY_HARD"; }
				string str_text = "gen_difficulty_hard";
			}
			// The save slots: no frame of their own, the cards in a stack,
			// the delete button over the stack's upper right.
			node view_savegames
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				argb col_bg = 0 0 0 0;
				real opacity_shadow = 0;
				bool title_bar = false;
				bool close_button = false;
				bool fill_frame = false;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node card_stack
				{
					string col_confirm = "white";
					string font_confirm = "medium_upper";
					string snd_card_flip_single = "MENU_tick";
				}
				node slot_card
				{
					string col_bg = "white";
					argb col_desc_bg = 1 0.93 0.9 0.8;
					argb col_desc_bg_stripe = 1 0.85 0.8 0.68;
					argb col_desc_phase = 1 0.15 0.13 0.1;
					argb col_desc_date = 1 0.15 0.13 0.1;
					argb col_desc_day = 1 0.15 0.13 0.1;
					argb col_desc_level = 1 0.35 0.3 0.25;
					string font_desc_phase = "medium_bold_upper";
				}
				node slot_card_hard
				{
					string col_bg = "white";
					argb col_desc_bg = 1 0.93 0.9 0.8;
					argb col_desc_bg_stripe = 1 0.9 0.55 0.45;
					argb col_desc_phase = 1 0.15 0.13 0.1;
					argb col_desc_date = 1 0.15 0.13 0.1;
					argb col_desc_day = 1 0.15 0.13 0.1;
					argb col_desc_level = 1 0.35 0.3 0.25;
					string font_desc_phase = "medium_bold_upper";
				}
				node new_card_easy
				{
					box box_full_card { string box = "BG_CARD_COVER"; }
					argb col_bg = 1 0.75 0.8 0.7;
					node icon_new { box box_icon { string box = "CARDICON_NEWGAME"; } }
					string str_difficulty = "gen_difficulty_easy";
					argb col_difficulty = 1 0.15 0.13 0.1;
				}
				node new_card_hard
				{
					box box_full_card { string box = "BG_CARD_COVER"; }
					argb col_bg = 1 0.85 0.6 0.55;
					node icon_new { box box_icon { string box = "CARDICON_NEWGAME_HARD"; } }
					box box_difficulty { string box = "ICON_DIFFICULTY_HARD"; }
					string str_difficulty = "gen_difficulty_hard";
					argb col_difficulty = 1 0.55 0.1 0.05;
				}
				node btn_close
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					int frame_style = 0;
					int gloss_style = 0;
					int border_style = 0;
					uint width = 72;
					uint height = 72;
					real press_delay = 0.2;
					string snd_pressed = "MENU_click";
				}
			}
			// The title's change log: the language's "ui_changelog_msg"
			// texts in one scrolling message.
			node view_changelog
			{
				bool dim_bg = true;
				string col_bg = "panel";
				string col_title_bg = "accent";
				string col_title_text = "black";
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node scroll_view
				{
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real rubber_band_scrollable = 0.2;
					real rubber_band_static = 0.2;
				}
				node message
				{
					string font = "medium";
					string col_text = "text";
					int align_h = 0;
					int align_v = 0;
				}
			}
			// The campaign setup of a new campaign: two name spinners side by
			// side; its "create" button rests on the screen's bottom edge.
			node view_setup_campaign
			{
				bool close_button = false;
				string col_bg = "panel";
				string col_title_bg = "accent";
				string col_title_text = "black";
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node spinner
				{
					string col_bg = "panel";
					int bg_style = 1;
					real item_height = 40;
					string snd_tick = "MENU_tick";
				}
			}
			node view
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				real wipe_speed = 12;
				string col_bg = "panel";
				int bg_style = 1;
				vec2 bg_inset = 0 0;
			}
			// The push button: an orange panel with a top gloss band and a
			// dark inline border; grey when disabled. Its "icon" child is
			// what a button made with this style shows: an icon given in
			// code gives way to it.
			node button
			{
				string col_frame = "accent";
				string col_frame_hl = "white";
				string col_frame_disabled = "locked";
				string col_border = "black";
				string col_border_hl = "accent";
				string col_border_disabled = "text_dim";
				string col_gloss = "shade";
				string col_gloss_hl = "shade";
				string col_gloss_disabled = "shade";
				string col_icon = "white";
				string col_icon_hl = "black";
				string col_icon_disabled = "text_dim";
				string col_text = "black";
				string col_text_hl = "black";
				string col_text_disabled = "text_dim";
				string col_hint = "white";
				real disabled_saturation = 0;
				string font = "medium_bold_upper";
				int frame_style = 4;
				box box_frame_tl { string box = "BTNBOX_R10_TL"; }
				box box_frame_t { string box = "BTNBOX_R10_T"; }
				box box_frame_l { string box = "BTNBOX_R10_L"; }
				int gloss_style = 2;
				box box_gloss_l { string box = "BTNBOX_R10_TOPGRADIENT_TL"; }
				box box_gloss_c { string box = "BTNBOX_R10_TOPGRADIENT_T"; }
				box box_gloss_r { string box = "BTNBOX_R10_TOPGRADIENT_TR"; }
				int border_style = 4;
				bool fill_border = false;
				box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
				box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
				box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
				int hint_style = 4;
				box box_hint_tl { string box = "BTNBOX_R10_TL"; }
				box box_hint_t { string box = "BTNBOX_R10_T"; }
				box box_hint_l { string box = "BTNBOX_R10_L"; }
				node icon { real scale = 1; }
				uint width = 400;
				uint height = 60;
				real opacity_shadow = 0.5;
				bool wobble_effect = false;
				real press_delay = 0.2;
				real fade_out_speed = 4;
				string snd_pressed = "MENU_click";
			}
			// The mail client's claim button: a bar pulsing between two
			// colours while the claim can be made, grey when it cannot; its
			// icon sits on the bar's right end.
			node btn_claim
			{
				string col_frame = "locked";
				string col_text = "black";
				string col_text_disabled = "text_dim";
				string col_frame_pulse_a = "accent";
				argb col_frame_pulse_b = 1 1 0.82 0.5;
				argb col_text_claimed = 1 0.3 0.3 0.3;
				node icon { box box_icon { string box = "ICON_CONFIRMBTN_SMALL"; } }
				node icon_hint { box box_icon { string box = "ICON_CONFIRMBTN_SMALL_GLOW"; } }
				real press_delay = 0.2;
				string snd_pressed = "MENU_click";
			}
			// A squad member's sheet, opened over the station screens.
			// The operative sheet ("ui_show_op_sheet"): a framed view of 1000 x 680
			// without title or close button over the dimmed screen; "op_info" is
			// its info panel, whose "card_view" is the group row with one child
			// per group: the group's cards and its cover (the skills cover by
			// the operative's class, one child per class).
			node operative_sheet
			{
				string col_bg = "panel";
				int bg_style = 1;
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				bool title_bar = false;
				bool close_button = false;
				bool dim_bg = true;
				real margin_left = 10;
				real margin_right = 10;
				real margin_top = 45;
				real margin_bottom = 45;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node op_info
				{
					string col_title_bg = "accent";
					string col_title_text = "black";
					node card_view
					{
						int orientation = 1;
						argb col_bg = 1 0.08 0.09 0.11;
						argb col_scroll_bar = 0.35 1 1 1;
						real scroll_bar_thickness = 4;
						real rubber_band_scrollable = 0.2;
						real rubber_band_static = 0.2;
						node afflictions
						{
							argb col_card = 1 0.16 0.17 0.19;
							string col_card_disabled = "locked";
							argb col_image_bg_a = 1 0.55 0.16 0.16;
							argb col_image_bg_b = 1 0.25 0.06 0.06;
							argb col_image_bg_disabled_a = 1 0.3 0.3 0.3;
							argb col_image_bg_disabled_b = 1 0.15 0.15 0.15;
							string col_title = "text";
							string col_title_disabled = "text_dim";
							argb col_desc_bg = 1 0.1 0.1 0.11;
							argb col_desc_bg_disabled = 1 0.18 0.18 0.18;
							string col_desc_text_req = "accent";
							string col_desc_text_a = "text";
							string col_desc_text_b = "accent";
							box box_image { string box = "CARDICON_AILMENTS"; }
							string snd_expand = "MENU_expand";
							string snd_collapse = "MENU_collapse";
							string snd_zoom_in = "MENU_zoom_in";
							string snd_zoom_out = "MENU_zoom_out";
							// A trauma level's and the sickness's own look.
							node trauma { argb col_image_bg_a = 1 0.7 0.12 0.12; argb col_image_bg_b = 1 0.3 0.04 0.04; }
							node exposure_sickness { argb col_image_bg_a = 1 0.5 0.75 0.15; argb col_image_bg_b = 1 0.18 0.3 0.05; string col_image = "exposure_bar_fill"; }
						}
						node skills
						{
							argb col_card = 1 0.16 0.17 0.19;
							string col_card_disabled = "locked";
							argb col_image_bg_a = 1 0.2 0.42 0.62;
							argb col_image_bg_b = 1 0.08 0.16 0.26;
							argb col_image_bg_disabled_a = 1 0.3 0.3 0.3;
							argb col_image_bg_disabled_b = 1 0.15 0.15 0.15;
							string col_title = "text";
							string col_title_disabled = "text_dim";
							argb col_desc_bg = 1 0.1 0.1 0.11;
							argb col_desc_bg_disabled = 1 0.18 0.18 0.18;
							string col_desc_text_req = "accent";
							string col_desc_text_a = "text";
							string col_desc_text_b = "accent";
							// The cover by the operative's class.
							node marine
							{
								argb col_card = 1 0.16 0.17 0.19;
								string col_title = "text";
								string col_title_disabled = "text_dim";
								box box_image { string box = "CARDGROUP_MARINE"; }
								string snd_expand = "MENU_expand";
								string snd_collapse = "MENU_collapse";
								string snd_zoom_in = "MENU_zoom_in";
								string snd_zoom_out = "MENU_zoom_out";
							}
							node ranger
							{
								argb col_card = 1 0.16 0.17 0.19;
								string col_title = "text";
								string col_title_disabled = "text_dim";
								box box_image { string box = "CARDGROUP_RANGER"; }
								string snd_expand = "MENU_expand";
								string snd_collapse = "MENU_collapse";
								string snd_zoom_in = "MENU_zoom_in";
								string snd_zoom_out = "MENU_zoom_out";
							}
							node scientist
							{
								argb col_card = 1 0.16 0.17 0.19;
								string col_title = "text";
								string col_title_disabled = "text_dim";
								box box_image { string box = "CARDGROUP_SCIENTIST"; }
								string snd_expand = "MENU_expand";
								string snd_collapse = "MENU_collapse";
								string snd_zoom_in = "MENU_zoom_in";
								string snd_zoom_out = "MENU_zoom_out";
							}
							node tourist
							{
								argb col_card = 1 0.16 0.17 0.19;
								string col_title = "text";
								string col_title_disabled = "text_dim";
								box box_image { string box = "CARDGROUP_TOURIST"; }
								string snd_expand = "MENU_expand";
								string snd_collapse = "MENU_collapse";
								string snd_zoom_in = "MENU_zoom_in";
								string snd_zoom_out = "MENU_zoom_out";
							}
						}
						node traits
						{
							argb col_card = 1 0.16 0.17 0.19;
							string col_card_disabled = "locked";
							argb col_image_bg_a = 1 0.5 0.42 0.2;
							argb col_image_bg_b = 1 0.22 0.18 0.08;
							argb col_image_bg_disabled_a = 1 0.3 0.3 0.3;
							argb col_image_bg_disabled_b = 1 0.15 0.15 0.15;
							string col_title = "text";
							string col_title_disabled = "text_dim";
							argb col_desc_bg = 1 0.1 0.1 0.11;
							argb col_desc_bg_disabled = 1 0.18 0.18 0.18;
							string col_desc_text_req = "accent";
							string col_desc_text_a = "text";
							string col_desc_text_b = "accent";
							box box_image { string box = "CARDGROUP_TRAITS"; }
							string snd_expand = "MENU_expand";
							string snd_collapse = "MENU_collapse";
							string snd_zoom_in = "MENU_zoom_in";
							string snd_zoom_out = "MENU_zoom_out";
							// Places a later level unlocks.
							node disabled { string col_card = "locked"; argb col_image_bg_a = 1 0.3 0.3 0.3; argb col_image_bg_b = 1 0.15 0.15 0.15; string col_image = "text_dim"; argb col_desc_bg = 1 0.18 0.18 0.18; }
							// The likes and dislikes under a trait's description.
							argb col_tags_bg = 0.8 0 0 0;
							string col_like_title = "text_positive";
							string col_like_items = "text";
							string col_dislike_title = "text_negative";
							string col_dislike_items = "text";
							string font_tags_title = "small_bold";
							string font_tags_items = "small";
						}
						node mutations
						{
							argb col_card = 1 0.16 0.17 0.19;
							string col_card_disabled = "locked";
							argb col_image_bg_a = 1 0.3 0.55 0.25;
							argb col_image_bg_b = 1 0.12 0.24 0.1;
							argb col_image_bg_disabled_a = 1 0.3 0.3 0.3;
							argb col_image_bg_disabled_b = 1 0.15 0.15 0.15;
							string col_title = "text";
							string col_title_disabled = "text_dim";
							argb col_desc_bg = 1 0.1 0.1 0.11;
							argb col_desc_bg_disabled = 1 0.18 0.18 0.18;
							string col_desc_text_req = "accent";
							string col_desc_text_a = "text";
							string col_desc_text_b = "accent";
							box box_image { string box = "CARDGROUP_MUTATIONS"; }
							string snd_expand = "MENU_expand";
							string snd_collapse = "MENU_collapse";
							string snd_zoom_in = "MENU_zoom_in";
							string snd_zoom_out = "MENU_zoom_out";
							// Places a later level unlocks.
							node disabled { string col_card = "locked"; argb col_image_bg_a = 1 0.3 0.3 0.3; argb col_image_bg_b = 1 0.15 0.15 0.15; string col_image = "text_dim"; argb col_desc_bg = 1 0.18 0.18 0.18; }
						}
						node gear
						{
							argb col_card = 1 0.16 0.17 0.19;
							string col_card_disabled = "locked";
							argb col_image_bg_a = 1 0.42 0.42 0.46;
							argb col_image_bg_b = 1 0.18 0.18 0.2;
							argb col_image_bg_disabled_a = 1 0.3 0.3 0.3;
							argb col_image_bg_disabled_b = 1 0.15 0.15 0.15;
							string col_title = "text";
							string col_title_disabled = "text_dim";
							argb col_desc_bg = 1 0.1 0.1 0.11;
							argb col_desc_bg_disabled = 1 0.18 0.18 0.18;
							string col_desc_text_req = "accent";
							string col_desc_text_a = "text";
							string col_desc_text_b = "accent";
							box box_image { string box = "CARDGROUP_GEAR"; }
							string snd_expand = "MENU_expand";
							string snd_collapse = "MENU_collapse";
							string snd_zoom_in = "MENU_zoom_in";
							string snd_zoom_out = "MENU_zoom_out";
						}
						// One icon per usage a property names.
						node usage_icons
						{
							node passive { box box_icon { string box = "ICON_CARDSTACK"; } }
							node mission { box box_icon { string box = "ICON_CARDSTACK_OPEN"; } }
							node weapon { box box_icon { string box = "CARDGROUP_WEAPON"; } }
							node armor { box box_icon { string box = "CARDGROUP_GEAR"; } }
						}
					}
				}
			}
			// ---- the notification banner and the command centre's gauges
			// The tutorial's banner: a light bubble at the top with the
			// speaker's portrait and the message revealed word by word.
			node notification
			{
				argb col_bg = 0.95 0.97 0.96 0.92;
				argb col_message = 1 0.1 0.1 0.12;
				string col_dismiss = "accent";
				string font_message = "medium";
				string font_dismiss = "small_bold";
				string snd_appear = "UI_notify_appear";
				string snd_dismiss = "UI_notify_dismiss";
				string snd_text_type = "UI_text_type";
			}
			// The command centre's faction gauges, one child per faction,
			// and the headquarters' daily funding ("funding").
			node progress
			{
				node brakmoor
				{
					string col_bg = "panel";
					string col_title = "text";
					string col_value = "text";
					argb col_bar_mod_pos = 0.8 0.55 0.88 0.42;
					argb col_bar_mod_neg = 0.8 0.9 0.3 0.25;
					argb col_value_mod_pos = 1 0.55 0.88 0.42;
					argb col_value_mod_neg = 1 0.95 0.35 0.3;
					string font_title = "medium";
					string snd_blink = "UI_blink";
				}
				node saltmarch
				{
					string col_bg = "panel";
					string col_title = "text";
					string col_value = "text";
					argb col_bar_mod_pos = 0.8 0.55 0.88 0.42;
					argb col_bar_mod_neg = 0.8 0.9 0.3 0.25;
					argb col_value_mod_pos = 1 0.55 0.88 0.42;
					argb col_value_mod_neg = 1 0.95 0.35 0.3;
					string font_title = "medium";
					string snd_blink = "UI_blink";
				}
				node funding
				{
					string col_bg = "panel";
					string col_title = "text";
					string font_title = "medium";
					string col_amount = "accent";
					string font_amount = "medium_bold";
				}
			}
			// ---- end of the banner and the gauges
			// The popups' dialog ("popup_ok", "popup_yes_no").
			node dialog
			{
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				// Its buttons answer it: no close button.
				bool close_button = false;
				bool dim_bg = true;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				string col_bg = "panel";
				string col_title_bg = "accent";
				string col_title_text = "black";
				// The message's scroll view and the message; the buttons take
				// the "button" style.
				node scroll_view
				{
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real rubber_band_scrollable = 0.2;
					real rubber_band_static = 0.2;
				}
				node message
				{
					string font = "medium_upper";
					string col_text = "text";
					int align_h = 1;
					int align_v = 0;
				}
			}
			// The confirmation of a mail's claim ("popup_complete_task"): what
			// the mail gives and what it takes, under two headings; the
			// confirm button takes the "button" style, and the close button
			// leaves without claiming.
			node complete_task_dialog
			{
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				bool dim_bg = true;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				string col_bg = "panel";
				string col_title_bg = "accent";
				string col_title_text = "black";
				node scroll_view
				{
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real rubber_band_scrollable = 0.2;
					real rubber_band_static = 0.2;
				}
				node header
				{
					string font = "medium_bold_upper";
					string col_text = "accent";
					int align_h = 0;
					int align_v = 1;
				}
				// Rewards are in "col_text_1", requirements in "col_text_0".
				node rewards
				{
					argb col_bg = 0.6 0 0 0;
					string col_text_0 = "text";
					argb col_text_1 = 1 0.55 0.88 0.42;
					string col_text_2 = "text_dim";
					string col_text_3 = "accent";
					string font_text = "medium";
				}
				node requirements
				{
					argb col_bg = 0.6 0 0 0;
					string col_text_0 = "text";
					argb col_text_1 = 1 0.55 0.88 0.42;
					string col_text_2 = "text_dim";
					string col_text_3 = "accent";
					string font_text = "medium";
				}
			}
			// The offer of a station's next level ("popup_upgrade_station"):
			// the title strip shows the station's icon on its plate, the body
			// the description, the cost and the confirm button.
			node station_upgrade_dialog
			{
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				bool dim_bg = true;
				real title_bar_height = 100;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				string col_bg = "panel";
				string col_title_bg = "accent";
				string col_icon_bg = "black";
				string col_icon_fg = "accent";
				node scroll_view
				{
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real rubber_band_scrollable = 0.2;
					real rubber_band_static = 0.2;
				}
				node message
				{
					string font = "medium";
					string col_text = "text";
					int align_h = 0;
					int align_v = 0;
				}
				// Amounts the player cannot cover are in "col_text_1".
				node cost
				{
					argb col_bg = 0.6 0 0 0;
					string col_text_0 = "text";
					argb col_text_1 = 1 0.95 0.3 0.25;
					string col_text_2 = "accent";
					string col_text_3 = "text_dim";
					string font_text = "medium";
				}
			}
			// The offer of one more operative slot ("popup_upgrade_slot"): the
			// slot's picture beside its description, above a price button.
			node slot_upgrade_dialog
			{
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				bool dim_bg = true;
				real title_bar_height = 100;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				string col_bg = "panel";
				string col_title_bg = "accent";
				string col_icon_bg = "black";
				string col_icon_fg = "accent";
				node scroll_view
				{
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real rubber_band_scrollable = 0.2;
					real rubber_band_static = 0.2;
				}
				node message
				{
					string font = "medium";
					string col_text = "text";
					int align_h = 0;
					int align_v = 0;
				}
			}
			// The shared controls of the station screens: the back and next
			// (continue) buttons of their bottom bars, drawn as the push
			// button.
			node default
			{
				// The title's large menu button: the push button at 640 x 64.
				node btn_menu
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					string font = "medium_bold_upper";
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_T"; }
					box box_frame_l { string box = "BTNBOX_R10_L"; }
					int gloss_style = 2;
					box box_gloss_l { string box = "BTNBOX_R10_TOPGRADIENT_TL"; }
					box box_gloss_c { string box = "BTNBOX_R10_TOPGRADIENT_T"; }
					box box_gloss_r { string box = "BTNBOX_R10_TOPGRADIENT_TR"; }
					int border_style = 4;
					bool fill_border = false;
					box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
					box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
					box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
					uint width = 640;
					uint height = 64;
					real opacity_shadow = 0.5;
					real press_delay = 0.2;
					real fade_out_speed = 4;
					string snd_pressed = "MENU_click";
				}
				// An icon alone, without a frame: the title's bottom row and
				// the save slots' back button. The icon comes from the code.
				node btn_icon
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					int frame_style = 0;
					int gloss_style = 0;
					int border_style = 0;
					uint width = 96;
					uint height = 96;
					real press_delay = 0.2;
					real fade_out_speed = 4;
					string snd_pressed = "MENU_click";
				}
				// The station screens' and debriefings' back and next buttons: the
				// screens give them no text, so their arrow is their caption.
				node btn_back
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					string font = "medium_bold_upper";
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_T"; }
					box box_frame_l { string box = "BTNBOX_R10_L"; }
					int gloss_style = 2;
					box box_gloss_l { string box = "BTNBOX_R10_TOPGRADIENT_TL"; }
					box box_gloss_c { string box = "BTNBOX_R10_TOPGRADIENT_T"; }
					box box_gloss_r { string box = "BTNBOX_R10_TOPGRADIENT_TR"; }
					int border_style = 4;
					bool fill_border = false;
					box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
					box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
					box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
					int hint_style = 4;
					box box_hint_tl { string box = "BTNBOX_R10_TL"; }
					box box_hint_t { string box = "BTNBOX_R10_T"; }
					box box_hint_l { string box = "BTNBOX_R10_L"; }
					node icon { real scale = 1; box box_icon { string box = "ICON_BACKBTN_SMALL"; } }
					uint width = 400;
					uint height = 60;
					real opacity_shadow = 0.5;
					bool wobble_effect = false;
					real press_delay = 0.2;
					real fade_out_speed = 4;
					string snd_pressed = "MENU_click";
			
				}
				node btn_next
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					string font = "medium_bold_upper";
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_T"; }
					box box_frame_l { string box = "BTNBOX_R10_L"; }
					int gloss_style = 2;
					box box_gloss_l { string box = "BTNBOX_R10_TOPGRADIENT_TL"; }
					box box_gloss_c { string box = "BTNBOX_R10_TOPGRADIENT_T"; }
					box box_gloss_r { string box = "BTNBOX_R10_TOPGRADIENT_TR"; }
					int border_style = 4;
					bool fill_border = false;
					box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
					box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
					box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
					int hint_style = 4;
					box box_hint_tl { string box = "BTNBOX_R10_TL"; }
					box box_hint_t { string box = "BTNBOX_R10_T"; }
					box box_hint_l { string box = "BTNBOX_R10_L"; }
					node icon { real scale = 1; box box_icon { string box = "ICON_FWD_SMALL"; } }
					uint width = 400;
					uint height = 60;
					real opacity_shadow = 0.5;
					bool wobble_effect = false;
					real press_delay = 0.2;
					real fade_out_speed = 4;
					string snd_pressed = "MENU_click";
			
				}
				// The standard push button of the front end's views (the
				// campaign setup's "create"): the push button's look.
				node btn_std
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					string font = "medium_bold_upper";
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_T"; }
					box box_frame_l { string box = "BTNBOX_R10_L"; }
					int gloss_style = 2;
					box box_gloss_l { string box = "BTNBOX_R10_TOPGRADIENT_TL"; }
					box box_gloss_c { string box = "BTNBOX_R10_TOPGRADIENT_T"; }
					box box_gloss_r { string box = "BTNBOX_R10_TOPGRADIENT_TR"; }
					int border_style = 4;
					bool fill_border = false;
					box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
					box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
					box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
					uint width = 400;
					uint height = 60;
					real opacity_shadow = 0.5;
					bool wobble_effect = false;
					real press_delay = 0.2;
					real fade_out_speed = 4;
					string snd_pressed = "MENU_click";
				}
				// The operative cards' status marks: sick from exposure; gear below the level.
				node icon_status_exposure_sick { box box_icon { string box = "ICON_EXPOSURE_SICKNESS_SMALL"; } }
				node icon_status_upgrade_gear { box box_icon { string box = "ICON_GEARLEVEL_GREEN"; } }
			}
			// The debriefings of a round and of the expedition: a panel with
			// its continue button ("default.btn_next"), over a darkened,
			// blurred camp ("view_debriefing_bg"), which has no frame of its
			// own.
			node view_debriefing
			{
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				bool close_button = false;
				bool title_bar = false;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				string col_bg = "panel";
				// The report scrolls in a column of its own; the report
				// itself draws its rows and has no style of its own yet.
				node scroll_view
				{
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real rubber_band_scrollable = 0.2;
					real rubber_band_static = 0.2;
				}
				node ctrl
				{
				}
			}
			// The debriefing of an ended mission, over the mission's world.
			node view_scenario_debriefing
			{
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				bool close_button = false;
				bool title_bar = false;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				string col_bg = "panel";
				node scroll_view
				{
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real rubber_band_scrollable = 0.2;
					real rubber_band_static = 0.2;
				}
				node ctrl
				{
				}
			}
			node view_debriefing_bg
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				bool dim_bg = true;
				argb col_bg = 0 0 0 0;
			}
			// A base-camp station's screen ("ui_show_station"), for now a
			// panel with the station's name on its title band; a tap beside
			// it, its close button or the back action leaves it.
			node station_view
			{
				int wipe_in_style = 2;
				int wipe_out_style = 2;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				string col_bg = "panel";
				string col_title_bg = "accent";
				string col_title_text = "black";
			}
			// The recruitment screen: the character at the left, the candidates and
			// the barracks side by side, an info box beside the back button.
			node view_recruitment
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				real opacity_shadow = 0;
				real margin_left = 0;
				real margin_right = 0;
				real margin_top = 0;
				real margin_bottom = 0;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node character
				{
					string box_char = "recruiter";
					vec2 pos_mouth = 300 120;
					real scale = 1;
				}
				node info_box { }
				node btn_upgrade { }
				string snd_idle_loop = "UI_station_idle";
			}
			// The barracks screen: the character beside the grid of cards and the
			// trash can.
			node view_barracks
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				real opacity_shadow = 0;
				real margin_left = 0;
				real margin_right = 0;
				real margin_top = 0;
				real margin_bottom = 0;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node character
				{
					string box_char = "sergeant";
					vec2 pos_mouth = 300 120;
					real scale = 1;
				}
				node btn_upgrade { }
				string snd_idle_loop = "UI_station_idle";
			}
			// The armory: the sergeant at the left, the gear box over the
			// operatives of the barracks.
			node view_armory
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				real opacity_shadow = 0;
				real margin_left = 0;
				real margin_right = 0;
				real margin_top = 0;
				real margin_bottom = 0;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node armory_ctrl
				{
					argb col_bg_a = 1 0.32 0.34 0.36;
					argb col_bg_b = 1 0.1 0.11 0.12;
					int bg_style = 4;
					box box_bg_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_bg_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_bg_l { string box = "BTNBOX_R10_FLAT_L"; }
					string snd_drop = "UI_drop";
					node btn_dark_header
					{
						string col_frame = "black";
						string col_frame_disabled = "black";
						string col_text = "accent";
						string col_text_disabled = "accent";
						string font = "medium_bold_upper";
						int frame_style = 4;
						box box_frame_tl { string box = "BTNBOX_R10_FLAT_TL"; }
						box box_frame_t { string box = "BTNBOX_R10_FLAT_T"; }
						box box_frame_l { string box = "BTNBOX_R10_FLAT_L"; }
						uint height = 44;
					}
					node gear_box
					{
						argb col_bg = 0.5 0 0 0;
						argb col_circle = 0.35 1 1 1;
						string col_text = "accent";
						argb col_separator = 0.5 1 1 1;
						int orientation = 1;
					}
				}
				node character
				{
					string box_char = "sergeant";
					vec2 pos_mouth = 300 120;
					real scale = 1;
				}
				node info_box { }
				node btn_upgrade { }
				string snd_idle_loop = "UI_station_idle";
			}
			// The field hospital: the medic at the left, the beds in a row over
			// the wounded of the barracks.
			node view_hospital
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				real opacity_shadow = 0;
				real margin_left = 0;
				real margin_right = 0;
				real margin_top = 0;
				real margin_bottom = 0;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node slots
				{
					string col_bg = "shade";
					int bg_style = 4;
					box box_bg_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_bg_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_bg_l { string box = "BTNBOX_R10_FLAT_L"; }
					real margin_left = 12;
					real margin_right = 12;
					real margin_top = 12;
					real margin_bottom = 12;
					real slot_spacing = 20;
					node slot
					{
						string col_bg_empty_top = "panel";
						argb col_bg_empty_mid = 0.9 0.16 0.17 0.2;
						argb col_bg_empty_bottom = 0.9 0.12 0.13 0.15;
						argb col_bg_occupied_top = 1 0.3 0.36 0.42;
						argb col_bg_occupied_mid = 1 0.96 0.62 0.16;
						argb col_bg_occupied_bottom = 0.95 0.14 0.16 0.19;
						argb col_bg_disabled_top = 0.9 0.3 0.3 0.3;
						argb col_bg_disabled_mid = 0.9 0.2 0.2 0.2;
						argb col_bg_disabled_bottom = 0.9 0.14 0.14 0.14;
						string snd_drag = "UI_drag";
						string snd_drag_cancel = "UI_drag_cancel";
						string snd_drop = "UI_drop";
						string snd_locked = "MENU_invalid";
						string box_icon_empty = "ICON_PLUS";
						string str_title_empty = "slot_title_empty";
						string str_title_disabled = "slot_title_disabled";
						string str_desc_empty = "slot_desc_empty";
						string str_desc_disabled = "slot_desc_disabled";
						string str_in_care = "slot_in_care_hospital";
						string col_title_empty = "text";
						string col_title_disabled = "text_dim";
						string col_title_occupied = "text";
						string col_desc_empty = "text_dim";
						string col_desc_empty_hl = "accent";
						string col_desc_disabled = "text_dim";
						string col_desc_disabled_hl = "accent";
					}
				}
				node character
				{
					string box_char = "medic";
					vec2 pos_mouth = 300 120;
					real scale = 1;
				}
				node info_box { }
				node btn_upgrade { }
				string snd_idle_loop = "UI_station_idle";
			}
			// The treatment centre: the scientist at the left, the evolve and
			// cleanse slots side by side over the barracks.
			node view_treatment
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				real opacity_shadow = 0;
				real margin_left = 0;
				real margin_right = 0;
				real margin_top = 0;
				real margin_bottom = 0;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				node evolve_slots
				{
					string col_bg = "shade";
					int bg_style = 4;
					box box_bg_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_bg_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_bg_l { string box = "BTNBOX_R10_FLAT_L"; }
					real margin_left = 12;
					real margin_right = 12;
					real margin_top = 12;
					real margin_bottom = 12;
					real slot_spacing = 20;
					node slot
					{
						string col_bg_empty_top = "panel";
						argb col_bg_empty_mid = 0.9 0.16 0.17 0.2;
						argb col_bg_empty_bottom = 0.9 0.12 0.13 0.15;
						argb col_bg_occupied_top = 1 0.3 0.36 0.42;
						argb col_bg_occupied_mid = 1 0.96 0.62 0.16;
						argb col_bg_occupied_bottom = 0.95 0.14 0.16 0.19;
						argb col_bg_disabled_top = 0.9 0.3 0.3 0.3;
						argb col_bg_disabled_mid = 0.9 0.2 0.2 0.2;
						argb col_bg_disabled_bottom = 0.9 0.14 0.14 0.14;
						string snd_drag = "UI_drag";
						string snd_drag_cancel = "UI_drag_cancel";
						string snd_drop = "UI_drop";
						string snd_locked = "MENU_invalid";
						string box_icon_empty = "ICON_PLUS";
						string str_title_empty = "slot_title_empty";
						string str_title_disabled = "slot_title_disabled";
						string str_desc_empty = "slot_desc_empty";
						string str_desc_disabled = "slot_desc_disabled";
						string str_in_care = "slot_in_care_evolve";
						string col_title_empty = "text";
						string col_title_disabled = "text_dim";
						string col_title_occupied = "text";
						string col_desc_empty = "text_dim";
						string col_desc_empty_hl = "accent";
						string col_desc_disabled = "text_dim";
						string col_desc_disabled_hl = "accent";
					}
				}
				node cleanse_slots
				{
					string col_bg = "shade";
					int bg_style = 4;
					box box_bg_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_bg_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_bg_l { string box = "BTNBOX_R10_FLAT_L"; }
					real margin_left = 12;
					real margin_right = 12;
					real margin_top = 12;
					real margin_bottom = 12;
					real slot_spacing = 20;
					node slot
					{
						string col_bg_empty_top = "panel";
						argb col_bg_empty_mid = 0.9 0.16 0.17 0.2;
						argb col_bg_empty_bottom = 0.9 0.12 0.13 0.15;
						argb col_bg_occupied_top = 1 0.3 0.36 0.42;
						argb col_bg_occupied_mid = 1 0.96 0.62 0.16;
						argb col_bg_occupied_bottom = 0.95 0.14 0.16 0.19;
						argb col_bg_disabled_top = 0.9 0.3 0.3 0.3;
						argb col_bg_disabled_mid = 0.9 0.2 0.2 0.2;
						argb col_bg_disabled_bottom = 0.9 0.14 0.14 0.14;
						string snd_drag = "UI_drag";
						string snd_drag_cancel = "UI_drag_cancel";
						string snd_drop = "UI_drop";
						string snd_locked = "MENU_invalid";
						string box_icon_empty = "ICON_PLUS";
						string str_title_empty = "slot_title_empty";
						string str_title_disabled = "slot_title_disabled";
						string str_desc_empty = "slot_desc_empty";
						string str_desc_disabled = "slot_desc_disabled";
						string str_in_care = "slot_in_care_cleanse";
						string col_title_empty = "text";
						string col_title_disabled = "text_dim";
						string col_title_occupied = "text";
						string col_desc_empty = "text_dim";
						string col_desc_empty_hl = "accent";
						string col_desc_disabled = "text_dim";
						string col_desc_disabled_hl = "accent";
					}
				}
				node character
				{
					string box_char = "scientist";
					vec2 pos_mouth = 300 120;
					real scale = 1;
				}
				node info_box { }
				node btn_upgrade { }
				string snd_idle_loop = "UI_station_idle";
			}
			// The command center: the factions' gauges and the funding down the
			// left (the shared "progress" style), the officer, the mail client.
			node view_command
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				real opacity_shadow = 0;
				real margin_left = 0;
				real margin_right = 0;
				real margin_top = 0;
				real margin_bottom = 0;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				// The headquarters mail: a header with the icon, the title and a back
				// button; the list and the open mail share the "view" area (the
				// cards' looks per state under "mail", one child per sender for
				// the open mail's colours); the claim button along the bottom.
				node mail_client
				{
					int bg_style = 1;
					string col_bg = "panel";
					node title
					{
						node icon { real scale = 1; }
						node text
						{
							string col_text = "text";
							string font = "medium_upper";
							int align_h = 1;
						}
						node btn_back
						{
							string col_frame = "accent";
							string col_frame_hl = "white";
							string col_frame_disabled = "locked";
							string col_icon = "white";
							string col_icon_hl = "black";
							real press_delay = 0.2;
							string snd_pressed = "MENU_click";
						}
					}
					node view
					{
						string col_scroll_bar = "white";
						real scroll_bar_thickness = 6;
						real content_margin_left = 8;
						real content_margin_right = 8;
						real content_margin_top = 8;
						real content_margin_bottom = 8;
						string snd_new_mail = "UI_mail_new";
						string snd_open_mail = "UI_mail_open";
						string snd_close_mail = "UI_mail_close";
						node mail
						{
							node unread
							{
								argb col_bg_closed = 1 0.95 0.82 0.35;
								argb col_bg_closed_prio = 1 1 0.6 0.3;
								argb col_bg_open_body = 1 0.93 0.92 0.88;
								argb col_bg_open_subject = 1 0.78 0.8 0.76;
								argb col_bg_open_status = 1 0.9 0.8 0.5;
								argb col_bg_open_reward = 1 0.84 0.86 0.8;
								argb col_text_header = 1 0.1 0.1 0.1;
								argb col_text_open_header = 1 0.12 0.13 0.14;
								argb col_text_status = 1 0.1 0.1 0.1;
								argb col_text_reward = 1 0.15 0.4 0.12;
								argb col_text_body_a = 1 0.12 0.12 0.12;
								argb col_text_body_b = 1 0.55 0.2 0.1;
								node icon_header { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } }
								node icon_header_prio { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } argb col_icon = 1 1 0.55 0.3; }
								string font_body = "mail_body";
							}
							node claimable
							{
								argb col_bg_closed = 1 0.62 0.85 0.45;
								argb col_bg_closed_prio = 1 0.7 0.9 0.4;
								argb col_bg_open_body = 1 0.93 0.92 0.88;
								argb col_bg_open_subject = 1 0.78 0.8 0.76;
								argb col_bg_open_status = 1 0.75 0.88 0.6;
								argb col_bg_open_reward = 1 0.84 0.86 0.8;
								argb col_text_header = 1 0.08 0.1 0.08;
								argb col_text_open_header = 1 0.12 0.13 0.14;
								argb col_text_status = 1 0.1 0.1 0.1;
								argb col_text_reward = 1 0.15 0.4 0.12;
								argb col_text_body_a = 1 0.12 0.12 0.12;
								argb col_text_body_b = 1 0.55 0.2 0.1;
								node icon_header { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } }
								node icon_header_prio { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } argb col_icon = 1 1 0.55 0.3; }
								string font_body = "mail_body";
							}
							node unclaimable
							{
								argb col_bg_closed = 1 0.5 0.53 0.55;
								argb col_bg_closed_prio = 1 0.6 0.5 0.45;
								argb col_bg_open_body = 1 0.93 0.92 0.88;
								argb col_bg_open_subject = 1 0.78 0.8 0.76;
								argb col_bg_open_status = 1 0.8 0.8 0.78;
								argb col_bg_open_reward = 1 0.84 0.86 0.8;
								argb col_text_header = 1 0.92 0.92 0.92;
								argb col_text_open_header = 1 0.12 0.13 0.14;
								argb col_text_status = 1 0.1 0.1 0.1;
								argb col_text_reward = 1 0.15 0.4 0.12;
								argb col_text_body_a = 1 0.12 0.12 0.12;
								argb col_text_body_b = 1 0.55 0.2 0.1;
								node icon_header { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } }
								node icon_header_prio { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } argb col_icon = 1 1 0.55 0.3; }
								string font_body = "mail_body";
							}
							node claimed
							{
								argb col_bg_closed = 1 0.3 0.33 0.35;
								argb col_bg_closed_prio = 1 0.3 0.33 0.35;
								argb col_bg_open_body = 1 0.93 0.92 0.88;
								argb col_bg_open_subject = 1 0.78 0.8 0.76;
								argb col_bg_open_status = 1 0.7 0.85 0.6;
								argb col_bg_open_reward = 1 0.84 0.86 0.8;
								argb col_text_header = 1 0.7 0.72 0.72;
								argb col_text_open_header = 1 0.12 0.13 0.14;
								argb col_text_status = 1 0.1 0.1 0.1;
								argb col_text_reward = 1 0.15 0.4 0.12;
								argb col_text_body_a = 1 0.12 0.12 0.12;
								argb col_text_body_b = 1 0.55 0.2 0.1;
								node icon_header { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } }
								node icon_header_prio { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } argb col_icon = 1 1 0.55 0.3; }
								string font_body = "mail_body";
							}
							node failed
							{
								argb col_bg_closed = 1 0.35 0.22 0.22;
								argb col_bg_closed_prio = 1 0.35 0.22 0.22;
								argb col_bg_open_body = 1 0.93 0.92 0.88;
								argb col_bg_open_subject = 1 0.78 0.8 0.76;
								argb col_bg_open_status = 1 0.9 0.55 0.5;
								argb col_bg_open_reward = 1 0.84 0.86 0.8;
								argb col_text_header = 1 0.8 0.65 0.65;
								argb col_text_open_header = 1 0.12 0.13 0.14;
								argb col_text_status = 1 0.1 0.1 0.1;
								argb col_text_reward = 1 0.15 0.4 0.12;
								argb col_text_body_a = 1 0.12 0.12 0.12;
								argb col_text_body_b = 1 0.55 0.2 0.1;
								node icon_header { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } }
								node icon_header_prio { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } argb col_icon = 1 1 0.55 0.3; }
								string font_body = "mail_body";
							}
							node read
							{
								argb col_bg_closed = 1 0.4 0.43 0.46;
								argb col_bg_closed_prio = 1 0.45 0.4 0.4;
								argb col_bg_open_body = 1 0.93 0.92 0.88;
								argb col_bg_open_subject = 1 0.78 0.8 0.76;
								argb col_bg_open_status = 1 0.85 0.85 0.82;
								argb col_bg_open_reward = 1 0.84 0.86 0.8;
								argb col_text_header = 1 0.9 0.9 0.9;
								argb col_text_open_header = 1 0.12 0.13 0.14;
								argb col_text_status = 1 0.1 0.1 0.1;
								argb col_text_reward = 1 0.15 0.4 0.12;
								argb col_text_body_a = 1 0.12 0.12 0.12;
								argb col_text_body_b = 1 0.55 0.2 0.1;
								node icon_header { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } }
								node icon_header_prio { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } argb col_icon = 1 1 0.55 0.3; }
								string font_body = "mail_body";
							}
							node endgame
							{
								argb col_bg_closed = 1 0.85 0.3 0.25;
								argb col_bg_closed_prio = 1 0.85 0.3 0.25;
								argb col_bg_open_body = 1 0.93 0.92 0.88;
								argb col_bg_open_subject = 1 0.78 0.8 0.76;
								argb col_bg_open_status = 1 0.95 0.6 0.5;
								argb col_bg_open_reward = 1 0.84 0.86 0.8;
								argb col_text_header = 1 1 1 1;
								argb col_text_open_header = 1 0.12 0.13 0.14;
								argb col_text_status = 1 0.1 0.1 0.1;
								argb col_text_reward = 1 0.15 0.4 0.12;
								argb col_text_body_a = 1 0.12 0.12 0.12;
								argb col_text_body_b = 1 0.55 0.2 0.1;
								node icon_header { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } }
								node icon_header_prio { box box_icon { string box = "ICON_MAIL_CLIENTICON"; } argb col_icon = 1 1 0.55 0.3; }
								string font_body = "mail_body";
							}
							node sender
							{
								node mail_from_brakmoor { argb col_bg_open_subject = 1 0.82 0.72 0.66; }
								node mail_from_saltmarch { argb col_bg_open_subject = 1 0.66 0.78 0.82; }
							}
							node btn_delete
							{
								string col_frame = "accent";
								string col_frame_hl = "white";
								string col_icon = "white";
								node icon { box box_icon { string box = "GFX_TRASHBIN"; } real scale = 0.5; }
								real press_delay = 0.2;
								string snd_pressed = "MENU_click";
							}
						}
					}
					node btn_claim
					{
						string col_frame = "locked";
						string col_text = "black";
						string col_text_disabled = "text_dim";
						string col_frame_pulse_a = "accent";
						argb col_frame_pulse_b = 1 1 0.82 0.5;
						argb col_text_claimed = 1 0.3 0.3 0.3;
						node icon { box box_icon { string box = "ICON_CONFIRMBTN_SMALL"; } }
						node icon_hint { box box_icon { string box = "ICON_CONFIRMBTN_SMALL_GLOW"; } }
						real press_delay = 0.2;
						string snd_pressed = "MENU_click";
					}
				}
				node character
				{
					string box_char = "officer";
					vec2 pos_mouth = 300 120;
					real scale = 1;
				}
				node btn_upgrade { }
				string snd_idle_loop = "UI_station_idle";
			}
			// The deployment: the officer at the left, the squad's slots over the
			// barracks; the harmony bar between back and continue; the gear-up's
			// weights in its place on the second page.
			node view_deploy
			{
				int wipe_in_style = 1;
				int wipe_out_style = 1;
				bool close_button = false;
				bool title_bar = false;
				real opacity_shadow = 0;
				real margin_left = 0;
				real margin_right = 0;
				real margin_top = 0;
				real margin_bottom = 0;
				string snd_open = "MENU_open";
				string snd_close = "MENU_close";
				// The group harmony bar: from discord (left) to accord (right).
				node harmony
				{
					string col_bg = "panel";
					int bg_style = 4;
					box box_bg_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_bg_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_bg_l { string box = "BTNBOX_R10_FLAT_L"; }
					argb col_bar_l = 1 0.85 0.25 0.2;
					argb col_bar_c = 1 0.9 0.8 0.3;
					argb col_bar_r = 1 0.35 0.8 0.3;
				}
				node slots
				{
					string col_bg = "shade";
					int bg_style = 4;
					box box_bg_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_bg_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_bg_l { string box = "BTNBOX_R10_FLAT_L"; }
					real margin_left = 12;
					real margin_right = 12;
					real margin_top = 12;
					real margin_bottom = 12;
					real slot_spacing = 20;
					node slot
					{
						string col_bg_empty_top = "panel";
						argb col_bg_empty_mid = 0.9 0.16 0.17 0.2;
						argb col_bg_empty_bottom = 0.9 0.12 0.13 0.15;
						argb col_bg_occupied_top = 1 0.3 0.36 0.42;
						argb col_bg_occupied_mid = 1 0.96 0.62 0.16;
						argb col_bg_occupied_bottom = 0.95 0.14 0.16 0.19;
						argb col_bg_disabled_top = 0.9 0.3 0.3 0.3;
						argb col_bg_disabled_mid = 0.9 0.2 0.2 0.2;
						argb col_bg_disabled_bottom = 0.9 0.14 0.14 0.14;
						string snd_drag = "UI_drag";
						string snd_drag_cancel = "UI_drag_cancel";
						string snd_drop = "UI_drop";
						string snd_locked = "MENU_invalid";
						string box_icon_empty = "ICON_PLUS";
						string str_title_empty = "slot_title_empty";
						string str_title_disabled = "slot_title_disabled";
						string str_desc_empty = "slot_desc_empty";
						string str_desc_disabled = "slot_desc_disabled";
						string str_in_care = "slot_in_care_deploy";
						string col_title_empty = "text";
						string col_title_disabled = "text_dim";
						string col_title_occupied = "text";
						string col_desc_empty = "text_dim";
						string col_desc_empty_hl = "accent";
						string col_desc_disabled = "text_dim";
						string col_desc_disabled_hl = "accent";
					}
				}
				node character
				{
					string box_char = "officer";
					vec2 pos_mouth = 300 120;
					real scale = 1;
				}
				// The gear-up page's backpack bar: the slots lie on a dark band.
				node weights
				{
					string col_bg = "shade";
					int bg_style = 4;
					box box_bg_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_bg_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_bg_l { string box = "BTNBOX_R10_FLAT_L"; }
				}
				// The gear-up page's row of item cards.
				node equipment_ctrl
				{
					int orientation = 1;
					argb col_bg = 0 0 0 0;
					string col_scroll_bar = "white";
					real scroll_bar_thickness = 8;
					real content_margin_left = 16;
					real content_margin_right = 16;
					real content_margin_top = 8;
					real content_margin_bottom = 8;
					string snd_reveal = "MENU_reveal";
					node equipment
					{
						argb col_bg_has_items = 1 0.55 0.5 0.3;
						argb col_bg_no_items = 1 0.4 0.42 0.45;
						argb col_bg_unavailable = 1 0.3 0.3 0.3;
						argb col_desc_bg = 0.85 0.1 0.11 0.13;
						string col_desc_text_a = "text";
						string col_desc_text_b = "accent";
						string snd_increase_quantity = "MENU_buy";
						node quantity
						{
							node btn_minus
							{
								string col_icon = "white";
								string col_icon_hl = "black";
								string col_icon_disabled = "text_dim";
								real disabled_saturation = 0;
								// A press is sent once its delay has run: a delay of 0
								// would never send it.
								real press_delay = 0.1;
								string snd_pressed = "MENU_click";
							}
							node btn_plus
							{
								string col_icon = "white";
								string col_icon_hl = "black";
								string col_icon_disabled = "text_dim";
								real disabled_saturation = 0;
								// A press is sent once its delay has run: a delay of 0
								// would never send it.
								real press_delay = 0.1;
								string snd_pressed = "MENU_click";
							}
						}
					}
				}
				node btn_upgrade { }
				string snd_idle_loop = "UI_station_idle";
			}
			// The operative cards, 200 x 280, chosen by the operative's situation;
			// as a list's style (the deployment's barracks), a row across the
			// screen.
			node cardview_operative_hlist
			{
				int bg_style = 2;
				box box_bg_l { string box = "LIST_BG_BAR_L"; }
				box box_bg_c { string box = "LIST_BG_BAR_C"; }
				box box_bg_r { string box = "LIST_BG_BAR_R"; }
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				int layout = 1;
				int content_align_h = 0;
				real item_spacing = 16;
				real content_margin_left = 16;
				real content_margin_right = 16;
				real content_margin_top = 16;
				real content_margin_bottom = 16;
				string snd_drag = "UI_drag";
				string snd_drag_cancel = "UI_drag_cancel";
				string snd_drop = "UI_drop";
				string str_empty_msg = "deploy_no_operatives";
				// An operative at its own station.
				node operative
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_frame_l { string box = "BTNBOX_R10_FLAT_L"; }
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_frame = 1 0.16 0.17 0.2;
					argb col_frame_hl = 1 0.45 0.4 0.3;
					argb col_frame_b = 1 0.1 0.1 0.12;
					argb col_frame_b_hl = 1 0.3 0.26 0.18;
					argb col_card_bottom = 1 0.06 0.06 0.07;
					argb col_card_bottom_hl = 1 0.12 0.1 0.08;
					argb col_border = 1 0.5 0.5 0.52;
					string col_border_hl = "accent";
					string col_level_glow = "accent";
					string col_gear_glow = "accent";
					argb col_meter_border = 1 0 0 0;
					string col_health_fill = "health_bar_fill";
					string col_health_bg = "health_bar_bg";
					string col_morale_fill = "morale_bar_fill";
					string col_morale_bg = "morale_bar_bg";
					string col_happiness_fill = "happiness_bar_fill";
					string col_happiness_bg = "happiness_bar_bg";
					string col_exp_fill = "exposure_bar_fill";
					string col_exp_bg = "exposure_bar_bg";
					argb col_plus_bg = 1 0.2 0.2 0.22;
					string col_plus_fg = "accent";
					string col_portrait_tint = "white";
					real card_saturation = 1.0;
					real portrait_saturation = 1.0;
				}
				// An operative placed at another station.
				node operative_other_station
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_frame_l { string box = "BTNBOX_R10_FLAT_L"; }
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_frame = 1 0.14 0.2 0.3;
					argb col_frame_hl = 1 0.45 0.4 0.3;
					argb col_frame_b = 1 0.08 0.1 0.16;
					argb col_frame_b_hl = 1 0.3 0.26 0.18;
					argb col_card_bottom = 1 0.06 0.06 0.07;
					argb col_card_bottom_hl = 1 0.12 0.1 0.08;
					argb col_border = 1 0.5 0.5 0.52;
					string col_border_hl = "accent";
					string col_level_glow = "accent";
					string col_gear_glow = "accent";
					argb col_meter_border = 1 0 0 0;
					string col_health_fill = "health_bar_fill";
					string col_health_bg = "health_bar_bg";
					string col_morale_fill = "morale_bar_fill";
					string col_morale_bg = "morale_bar_bg";
					string col_happiness_fill = "happiness_bar_fill";
					string col_happiness_bg = "happiness_bar_bg";
					string col_exp_fill = "exposure_bar_fill";
					string col_exp_bg = "exposure_bar_bg";
					argb col_plus_bg = 1 0.2 0.2 0.22;
					string col_plus_fg = "accent";
					string col_portrait_tint = "white";
					real card_saturation = 1.0;
					real portrait_saturation = 1.0;
				}
				// A candidate, or this round's recruit who can still be sent back.
				node operative_unrecruitable
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_frame_l { string box = "BTNBOX_R10_FLAT_L"; }
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_frame = 1 0.24 0.2 0.12;
					argb col_frame_hl = 1 0.45 0.4 0.3;
					argb col_frame_b = 1 0.14 0.11 0.07;
					argb col_frame_b_hl = 1 0.3 0.26 0.18;
					argb col_card_bottom = 1 0.06 0.06 0.07;
					argb col_card_bottom_hl = 1 0.12 0.1 0.08;
					argb col_border = 1 0.5 0.5 0.52;
					string col_border_hl = "accent";
					string col_level_glow = "accent";
					string col_gear_glow = "accent";
					argb col_meter_border = 1 0 0 0;
					string col_health_fill = "health_bar_fill";
					string col_health_bg = "health_bar_bg";
					string col_morale_fill = "morale_bar_fill";
					string col_morale_bg = "morale_bar_bg";
					string col_happiness_fill = "happiness_bar_fill";
					string col_happiness_bg = "happiness_bar_bg";
					string col_exp_fill = "exposure_bar_fill";
					string col_exp_bg = "exposure_bar_bg";
					argb col_plus_bg = 1 0.2 0.2 0.22;
					string col_plus_fg = "accent";
					string col_portrait_tint = "white";
					real card_saturation = 1.0;
					real portrait_saturation = 1.0;
				}
				// An operative sick from exposure.
				node operative_exposure_sick
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_frame_l { string box = "BTNBOX_R10_FLAT_L"; }
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_frame = 1 0.18 0.3 0.12;
					argb col_frame_hl = 1 0.45 0.4 0.3;
					argb col_frame_b = 1 0.1 0.16 0.06;
					argb col_frame_b_hl = 1 0.3 0.26 0.18;
					argb col_card_bottom = 1 0.06 0.06 0.07;
					argb col_card_bottom_hl = 1 0.12 0.1 0.08;
					argb col_border = 1 0.5 0.5 0.52;
					string col_border_hl = "accent";
					string col_level_glow = "accent";
					string col_gear_glow = "accent";
					argb col_meter_border = 1 0 0 0;
					string col_health_fill = "health_bar_fill";
					string col_health_bg = "health_bar_bg";
					string col_morale_fill = "morale_bar_fill";
					string col_morale_bg = "morale_bar_bg";
					string col_happiness_fill = "happiness_bar_fill";
					string col_happiness_bg = "happiness_bar_bg";
					string col_exp_fill = "exposure_bar_fill";
					string col_exp_bg = "exposure_bar_bg";
					argb col_plus_bg = 1 0.2 0.2 0.22;
					string col_plus_fg = "accent";
					string col_portrait_tint = "white";
					real card_saturation = 1.0;
					real portrait_saturation = 1.0;
				}
				// A fully traumatised operative.
				node operative_traumatized
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_frame_l { string box = "BTNBOX_R10_FLAT_L"; }
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_frame = 1 0.32 0.1 0.1;
					argb col_frame_hl = 1 0.45 0.4 0.3;
					argb col_frame_b = 1 0.16 0.05 0.05;
					argb col_frame_b_hl = 1 0.3 0.26 0.18;
					argb col_card_bottom = 1 0.06 0.06 0.07;
					argb col_card_bottom_hl = 1 0.12 0.1 0.08;
					argb col_border = 1 0.5 0.5 0.52;
					string col_border_hl = "accent";
					string col_level_glow = "accent";
					string col_gear_glow = "accent";
					argb col_meter_border = 1 0 0 0;
					string col_health_fill = "health_bar_fill";
					string col_health_bg = "health_bar_bg";
					string col_morale_fill = "morale_bar_fill";
					string col_morale_bg = "morale_bar_bg";
					string col_happiness_fill = "happiness_bar_fill";
					string col_happiness_bg = "happiness_bar_bg";
					string col_exp_fill = "exposure_bar_fill";
					string col_exp_bg = "exposure_bar_bg";
					argb col_plus_bg = 1 0.2 0.2 0.22;
					string col_plus_fg = "accent";
					string col_portrait_tint = "white";
					real card_saturation = 1.0;
					real portrait_saturation = 1.0;
				}
				// An operative missing in action: the portrait without colour.
				node operative_mia
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_FLAT_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_FLAT_T"; }
					box box_frame_l { string box = "BTNBOX_R10_FLAT_L"; }
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_frame = 1 0.25 0.25 0.25;
					argb col_frame_hl = 1 0.45 0.4 0.3;
					argb col_frame_b = 1 0.14 0.14 0.14;
					argb col_frame_b_hl = 1 0.3 0.26 0.18;
					argb col_card_bottom = 1 0.06 0.06 0.07;
					argb col_card_bottom_hl = 1 0.12 0.1 0.08;
					argb col_border = 1 0.5 0.5 0.52;
					string col_border_hl = "accent";
					string col_level_glow = "accent";
					string col_gear_glow = "accent";
					argb col_meter_border = 1 0 0 0;
					string col_health_fill = "health_bar_fill";
					string col_health_bg = "health_bar_bg";
					string col_morale_fill = "morale_bar_fill";
					string col_morale_bg = "morale_bar_bg";
					string col_happiness_fill = "happiness_bar_fill";
					string col_happiness_bg = "happiness_bar_bg";
					string col_exp_fill = "exposure_bar_fill";
					string col_exp_bg = "exposure_bar_bg";
					argb col_plus_bg = 1 0.2 0.2 0.22;
					string col_plus_fg = "accent";
					string col_portrait_tint = "white";
					real card_saturation = 1.0;
					real portrait_saturation = 0.0;
				}
			}
			// The recruitment's candidates.
			node cardview_recruits
			{
				int bg_style = 2;
				box box_bg_l { string box = "LIST_BG_BAR_L"; }
				box box_bg_c { string box = "LIST_BG_BAR_C"; }
				box box_bg_r { string box = "LIST_BG_BAR_R"; }
				box box_overlay_l { string box = "LIST_BG_BAR_OVERLAY_L"; }
				box box_overlay_r { string box = "LIST_BG_BAR_OVERLAY_R"; }
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				int layout = 1;
				int content_align_h = 1;
				real item_spacing = 16;
				real content_margin_left = 16;
				real content_margin_right = 16;
				real content_margin_top = 16;
				real content_margin_bottom = 16;
				string snd_drag = "UI_drag";
				string snd_drag_cancel = "UI_drag_cancel";
				string snd_drop = "UI_drop";
				string str_empty_msg = "recruit_no_candidates";
			}
			// The barracks beside the candidates, with its empty places.
			node cardview_recruit_barracks
			{
				int bg_style = 2;
				box box_bg_l { string box = "LIST_BG_BAR_L"; }
				box box_bg_c { string box = "LIST_BG_BAR_C"; }
				box box_bg_r { string box = "LIST_BG_BAR_R"; }
				box box_overlay_l { string box = "LIST_BG_BAR_OVERLAY_L"; }
				box box_overlay_r { string box = "LIST_BG_BAR_OVERLAY_R"; }
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				int layout = 1;
				int content_align_h = 1;
				real item_spacing = 16;
				real content_margin_left = 16;
				real content_margin_right = 16;
				real content_margin_top = 16;
				real content_margin_bottom = 16;
				string snd_drag = "UI_drag";
				string snd_drag_cancel = "UI_drag_cancel";
				string snd_drop = "UI_drop";
				node operative_empty
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_border = 0.5 1 1 1;
				}
			}
			// The barracks screen's grid; the trash can takes its last cell.
			node cardview_barracks
			{
				int bg_style = 2;
				box box_bg_l { string box = "LIST_BG_BAR_L"; }
				box box_bg_c { string box = "LIST_BG_BAR_C"; }
				box box_bg_r { string box = "LIST_BG_BAR_R"; }
				box box_overlay_l { string box = "LIST_BG_BAR_OVERLAY_L"; }
				box box_overlay_r { string box = "LIST_BG_BAR_OVERLAY_R"; }
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				int layout = 1;
				int content_align_h = 1;
				real item_spacing = 16;
				real content_margin_left = 16;
				real content_margin_right = 16;
				real content_margin_top = 16;
				real content_margin_bottom = 16;
				string snd_drag = "UI_drag";
				string snd_drag_cancel = "UI_drag_cancel";
				string snd_drop = "UI_drop";
				node operative_empty
				{
					uint width = 200;
					uint height = 280;
					bool view_as_card = true;
					int border_style = 4;
					box box_border_tl { string box = "BTNBOX_R10_MEDIUM_FRAME_TL"; }
					box box_border_t { string box = "BTNBOX_R10_MEDIUM_FRAME_T"; }
					box box_border_l { string box = "BTNBOX_R10_MEDIUM_FRAME_L"; }
					bool fill_border = false;
					argb col_border = 0.5 1 1 1;
				}
				node operative { real width = 200; real height = 280; }
				node trash_can
				{
					argb col_bg = 0.85 0.08 0.09 0.11;
					string col_icon = "text_dim";
					string col_icon_hl = "accent";
				}
			}
			// A caption or paragraph: left and top, over no background.
			node static_text
			{
				string font = "medium_upper";
				string col_text = "text";
				int align_h = 0;
				int align_v = 0;
			}
			// A picture: centred, fitted to its frame but never enlarged.
			node static_image
			{
				int sizing = 3;
				int align_h = 1;
				int align_v = 1;
			}
			// A scrolling panel: vertical, with a thin white bar.
			node scroll_view
			{
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				real rubber_band_scrollable = 0.2;
				real rubber_band_static = 0.2;
			}
			// A list of entries: a vertical column 4 pixels apart, with the
			// scroll view's thin white bar.
			node list_view
			{
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				real rubber_band_scrollable = 0.2;
				real rubber_band_static = 0.2;
				real item_spacing = 4;
				int layout = 0;
			}
			// One entry of a list: a dark panel with a light border that
			// turns orange when selected and white while pressed.
			node list_item
			{
				string col_frame = "panel";
				string col_frame_hl = "white";
				string col_border = "text_dim";
				string col_border_hl = "white";
				string col_gloss = "shade";
				string col_gloss_hl = "shade";
				string col_icon = "white";
				string col_icon_hl = "black";
				string col_text = "text";
				string col_text_hl = "black";
				string col_frame_selected = "accent";
				string col_border_selected = "white";
				string col_gloss_selected = "shade";
				string col_icon_selected = "black";
				string col_text_selected = "black";
				string font = "medium_bold_upper";
				int frame_style = 4;
				box box_frame_tl { string box = "BTNBOX_R10_TL"; }
				box box_frame_t { string box = "BTNBOX_R10_T"; }
				box box_frame_l { string box = "BTNBOX_R10_L"; }
				int gloss_style = 0;
				int border_style = 4;
				bool fill_border = false;
				box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
				box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
				box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
				int align_h = 0;
				uint width = 400;
				uint height = 64;
				real press_delay = 0.1;
				real fade_out_speed = 4;
				string snd_pressed = "MENU_click";
			}
			// The settings pages' volume bars: orange up to the knob, dim
			// beyond it, over a panel that lights up while touched.
			node slider
			{
				uint width = 400;
				uint height = 110;
				box box_knob { string box = "SETTINGSBAR_KNOB"; }
				string col_bg = "panel";
				argb col_bg_hl = 0.9 0.2 0.2 0.22;
				string col_slider_off = "text_dim";
				string col_slider_on = "accent";
				string col_knob = "white";
				string col_text = "text";
			}
			// A drum of choices: items 40 pixels apart over a panel,
			// ticking as each passes the band.
			node spinner
			{
				string col_bg = "panel";
				int bg_style = 1;
				real item_height = 40;
				string snd_tick = "MENU_tick";
			}
			// The fanned card stack of the world map's events and the save
			// slots: the hint below the cards, the dots between, a flip per
			// card passed (a riffle when fast), a shuffle for a card sent to
			// the back and a refusal for a tap on no card.
			node card_stack
			{
				string col_confirm = "text";
				string font_confirm = "medium_upper";
				string str_confirm = "ui_ok";
				bool confirm_above = false;
				bool show_navigation = true;
				string snd_card_flip_single = "CARD_flip";
				string snd_card_flip_multi = "CARD_flip_multi";
				string snd_shuffle = "CARD_shuffle";
				string snd_invalid_selection = "MENU_invalid";
			}
			// The wounded of the barracks under the hospital's beds, most wounded first.
			node cardview_hospital
			{
				int bg_style = 2;
				box box_bg_l { string box = "LIST_BG_BAR_L"; }
				box box_bg_c { string box = "LIST_BG_BAR_C"; }
				box box_bg_r { string box = "LIST_BG_BAR_R"; }
				box box_overlay_l { string box = "LIST_BG_BAR_OVERLAY_L"; }
				box box_overlay_r { string box = "LIST_BG_BAR_OVERLAY_R"; }
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				int layout = 1;
				int content_align_h = 0;
				real item_spacing = 16;
				real content_margin_left = 16;
				real content_margin_right = 16;
				real content_margin_top = 16;
				real content_margin_bottom = 16;
				string snd_drag = "UI_drag";
				string snd_drag_cancel = "UI_drag_cancel";
				string snd_drop = "UI_drop";
				string str_empty_msg = "hospital_no_wounded";
			}
			// The barracks under the treatment centre's slots.
			node cardview_treatment
			{
				int bg_style = 2;
				box box_bg_l { string box = "LIST_BG_BAR_L"; }
				box box_bg_c { string box = "LIST_BG_BAR_C"; }
				box box_bg_r { string box = "LIST_BG_BAR_R"; }
				box box_overlay_l { string box = "LIST_BG_BAR_OVERLAY_L"; }
				box box_overlay_r { string box = "LIST_BG_BAR_OVERLAY_R"; }
				string col_scroll_bar = "white";
				real scroll_bar_thickness = 8;
				int layout = 1;
				int content_align_h = 0;
				real item_spacing = 16;
				real content_margin_left = 16;
				real content_margin_right = 16;
				real content_margin_top = 16;
				real content_margin_bottom = 16;
				string snd_drag = "UI_drag";
				string snd_drag_cancel = "UI_drag_cancel";
				string snd_drop = "UI_drop";
				string str_empty_msg = "treatment_no_operatives";
			}
			// The strip across the top of every game screen: the resource
			// figures' colour and the one of a claim's shortfall, the blink
			// of newly revealed figures and the pull-down's two sounds.
			node top_bar
			{
				string col_text_res = "white";
				argb col_text_res_insufficient = 1 0.95 0.3 0.25;
				string snd_blink = "UI_blink";
				string snd_show_menu = "MENU_open";
				string snd_hide_menu = "MENU_close";
			}
			// The settings panel under the top bar: the menu row and its
			// buttons, the language flags, the graphics options and the
			// volume sliders.
			node settings_menu
			{
				node main
				{
					int orientation = 1;
					real item_spacing = 20;
					argb col_bg = 0 0 0 0;
					node btn
					{
						argb col_frame = 0.85 0.25 0.27 0.3;
						argb col_frame_hl = 1 0.35 0.37 0.4;
						argb col_frame_selected = 1 0.96 0.62 0.16;
						argb col_border = 1 0.6 0.58 0.55;
						argb col_border_hl = 1 1 1 1;
						argb col_border_selected = 1 1 1 1;
						string col_text = "white";
						string col_text_hl = "white";
						argb col_text_selected = 1 0.08 0.09 0.11;
						string font = "medium_bold_upper";
						int frame_style = 4;
						box box_frame_tl { string box = "BTNBOX_R10_TL"; }
						box box_frame_t { string box = "BTNBOX_R10_T"; }
						box box_frame_l { string box = "BTNBOX_R10_L"; }
						int border_style = 4;
						bool fill_border = false;
						box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
						box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
						box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
						uint width = 220;
						uint height = 60;
						real press_delay = 0.1;
						string snd_pressed = "MENU_click";
					}
				}
				node languages
				{
					int orientation = 1;
					int content_align_h = 1;
					real item_spacing = 20;
					argb col_bg = 0 0 0 0;
					node flag
					{
						argb col_frame = 0 0 0 0;
						argb col_border = 0.6 1 1 1;
						argb col_border_selected = 1 0.96 0.62 0.16;
						argb col_frame_selected = 0 0 0 0;
						int border_style = 4;
						bool fill_border = false;
						box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
						box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
						box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
						uint width = 110;
						uint height = 76;
						real press_delay = 0.1;
						string snd_pressed = "MENU_click";
					}
				}
				node gfx_settings
				{
					int orientation = 1;
					int content_align_h = 1;
					real item_spacing = 20;
					argb col_bg = 0 0 0 0;
					node item
					{
						argb col_frame = 0.85 0.25 0.27 0.3;
						argb col_frame_selected = 1 0.96 0.62 0.16;
						argb col_border = 1 0.6 0.58 0.55;
						argb col_border_selected = 1 1 1 1;
						string col_text = "white";
						argb col_text_selected = 1 0.08 0.09 0.11;
						string font = "medium_bold_upper";
						int frame_style = 4;
						box box_frame_tl { string box = "BTNBOX_R10_TL"; }
						box box_frame_t { string box = "BTNBOX_R10_T"; }
						box box_frame_l { string box = "BTNBOX_R10_L"; }
						uint width = 220;
						uint height = 60;
						real press_delay = 0.1;
						string snd_pressed = "MENU_click";
					}
					node options
					{
						node low { int value = 0; string display_name = "settings_gfx_low"; }
						node medium { int value = 1; string display_name = "settings_gfx_medium"; }
						node high { int value = 2; string display_name = "settings_gfx_high"; }
					}
				}
				node volume
				{
					node slider
					{
						uint width = 940;
						uint height = 80;
						box box_knob { string box = "SETTINGSBAR_KNOB"; }
						string col_bg = "panel";
						argb col_bg_hl = 0.9 0.2 0.2 0.22;
						string col_slider_off = "text_dim";
						string col_slider_on = "accent";
						string col_knob = "white";
						string col_text = "text";
					}
				}
			}
			// The world map: its sounds, its buttons (deploy at the bottom
			// centre with its title drawn over the icon's lower half, halt at
			// the bottom right) and the travel loops of the biomes that have
			// their own ("mountain" has none: the general loop plays there).
			node world_map
			{
				string snd_map_deploy = "MAP_deploy";
				string snd_map_tap_poi = "MAP_tap_poi";
				string snd_map_tap_drop_point = "MAP_tap_drop_point";
				string snd_map_tap_terrain = "MAP_tap_terrain";
				string snd_play = "MAP_play";
				string snd_pause = "MAP_pause";
				string snd_stop = "MAP_stop";
				string snd_drag_cancel = "MAP_drag_cancel";
				string snd_map_travel_loop = "MAP_travel_loop";
				string snd_helicopter_idle = "HELI_idle";
				string snd_helicopter_drop = "HELI_drop";
				node btn_deploy
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					string font = "medium_bold_upper";
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_T"; }
					box box_frame_l { string box = "BTNBOX_R10_L"; }
					int gloss_style = 2;
					box box_gloss_l { string box = "BTNBOX_R10_TOPGRADIENT_TL"; }
					box box_gloss_c { string box = "BTNBOX_R10_TOPGRADIENT_T"; }
					box box_gloss_r { string box = "BTNBOX_R10_TOPGRADIENT_TR"; }
					int border_style = 4;
					bool fill_border = false;
					box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
					box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
					box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
					real opacity_shadow = 0.5;
					real press_delay = 0.2;
					real fade_out_speed = 4;
					string snd_pressed = "MENU_click";
					int text_placement = 1;
					uint width = 200;
					uint height = 96;
					bool wobble_effect = true;
				}
				node btn_halt
				{
					string col_frame = "accent";
					string col_frame_hl = "white";
					string col_frame_disabled = "locked";
					string col_border = "black";
					string col_border_hl = "accent";
					string col_border_disabled = "text_dim";
					string col_gloss = "shade";
					string col_gloss_hl = "shade";
					string col_gloss_disabled = "shade";
					string col_icon = "white";
					string col_icon_hl = "black";
					string col_icon_disabled = "text_dim";
					string col_text = "black";
					string col_text_hl = "black";
					string col_text_disabled = "text_dim";
					string col_hint = "white";
					real disabled_saturation = 0;
					string font = "medium_bold_upper";
					int frame_style = 4;
					box box_frame_tl { string box = "BTNBOX_R10_TL"; }
					box box_frame_t { string box = "BTNBOX_R10_T"; }
					box box_frame_l { string box = "BTNBOX_R10_L"; }
					int gloss_style = 2;
					box box_gloss_l { string box = "BTNBOX_R10_TOPGRADIENT_TL"; }
					box box_gloss_c { string box = "BTNBOX_R10_TOPGRADIENT_T"; }
					box box_gloss_r { string box = "BTNBOX_R10_TOPGRADIENT_TR"; }
					int border_style = 4;
					bool fill_border = false;
					box box_border_tl { string box = "BTNBOX_R10_INLINE_TL"; }
					box box_border_t { string box = "BTNBOX_R10_INLINE_T"; }
					box box_border_l { string box = "BTNBOX_R10_INLINE_L"; }
					real opacity_shadow = 0.5;
					real press_delay = 0.2;
					real fade_out_speed = 4;
					string snd_pressed = "MENU_click";
					uint width = 96;
					uint height = 96;
					bool wobble_effect = false;
				}
				node jungle { string snd_map_travel_loop = "MAP_travel_jungle"; }
				node swamp { string snd_map_travel_loop = "MAP_travel_swamp"; }
				node mountain {}
			}
			// The operative cards of the world map's squad panel: the frame
			// over the card back, and the outline of a previewed change.
			node world_map_operative
			{
				argb col_frame = 1 0.16 0.17 0.2;
				string col_highlight = "accent";
				string col_health_fill = "health_bar_fill";
				string col_health_bg = "health_bar_bg";
				string col_morale_fill = "morale_bar_fill";
				string col_morale_bg = "morale_bar_bg";
				string col_portrait_tint = "white";
			}
			// The event cards of the world map: the base look, then one child
			// per category, whose keys win over the base; a category's child
			// named like a biome wins over the category ("squad_break" in the
			// swamp). "concluded" shows its own label text.
			node event_card
			{
				argb col_outline = 1 0.1 0.1 0.1;
				argb col_bg = 1 0.95 0.92 0.85;
				string snd_appear = "EVENT_appear";
				argb col_bg_image = 1 1 1 1;
				argb col_title_text = 1 0.1 0.1 0.1;
				argb col_desc_bg = 1 0.93 0.9 0.82;
				argb col_desc_text_a = 1 0.15 0.15 0.15;
				argb col_desc_text_b = 1 0.6 0.2 0.1;
				argb col_icon = 1 1 1 1;
				argb col_bar = 1 0.3 0.35 0.3;
				string snd_reveal = "EVENT_reveal";
				string snd_magnify = "CARD_flip";
				string snd_minimize = "CARD_flip";
				node drop_point { argb col_bar = 1 0.2 0.45 0.7; }
				node poi { argb col_bar = 1 0.55 0.45 0.2; }
				node mission { argb col_bar = 1 0.7 0.2 0.15; }
				node squad_break
				{
					argb col_bar = 1 0.35 0.5 0.3;
					node swamp { argb col_bar = 1 0.3 0.4 0.35; }
				}
				node mia { argb col_bar = 1 0.5 0.3 0.6; }
				node concluded { argb col_bar = 1 0.4 0.4 0.4; string str_name = "cat_concluded_label"; }
			}
			// The map event view: the options' card stack below the event
			// card, and the header naming the kind of encounter.
			node view_map_event
			{
				node card_stack
				{
					string col_confirm = "text";
					string font_confirm = "medium_upper";
					string str_confirm = "ui_ok";
					bool confirm_above = false;
					bool show_navigation = true;
					string snd_card_flip_single = "CARD_flip";
					string snd_card_flip_multi = "CARD_flip_multi";
					string snd_shuffle = "CARD_shuffle";
					string snd_invalid_selection = "MENU_invalid";
				}
				node header
				{
					argb col_bg = 0 0 0 0;
					string font = "medium_upper";
					string col_text = "text";
					int align_h = 1;
					int align_v = 1;
				}
			}
			// The action cards of an event's options: the base look, then
			// one child per option category or effect category ("fx_" and
			// the category). The card takes its category's child as its
			// whole style, so each child carries the whole look: the base's
			// keys with its own colours.
			node action_card
			{
				argb col_outline = 1 0.1 0.1 0.1;
				argb col_bg = 1 0.95 0.92 0.85;
				argb col_bg_disabled = 1 0.7 0.7 0.7;
				argb col_desc_bg = 1 0.93 0.9 0.82;
				argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
				argb col_name_bar = 1 0.3 0.35 0.3;
				argb col_title_text = 1 0.1 0.1 0.1;
				argb col_desc_text_a = 1 0.15 0.15 0.15;
				argb col_desc_text_b = 1 0.6 0.2 0.1;
				string snd_consume_blink = "ACTION_blink";
				string snd_activate = "CARD_flip";
				node trait
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.25 0.4 0.6;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node mutation
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.45 0.25 0.55;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node class
				{
					// The eleven keys from here to the end of this child match the base look of
					// "action_card" key for key and value for value, except for "col_name_bar".
					// Nothing falls back to the base, so a key dropped here is missing from this
					// category's cards, and a change to the shared look has to be made in the base
					// and again in each of its ten children. The four numbers are alpha, red,
					// green and blue, as the named colours show ("shade" is 0.5 0 0 0, a
					// half-transparent black), so this outline is an opaque near-black.
					argb col_outline = 1 0.1 0.1 0.1;
					// The same cream as the "col_bg" of "event_card". The outline, description
					// panel, title and description text colours also agree between the two styles,
					// so the option cards match the event card they are shown below. A new paper
					// colour belongs in both styles, or the two kinds of card drift apart.
					argb col_bg = 1 0.95 0.92 0.85;
					// Three equal channels make a neutral grey, so a disabled card loses the
					// cream's warm tint as well as some brightness: 0.95 0.92 0.85 becomes 0.7 0.7
					// 0.7.
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					// Slightly darker than the card's own 0.95 0.92 0.85, by 0.02 in red and green
					// and 0.03 in blue, which sets the description apart from the card by a faint
					// step of the same tint.
					argb col_desc_bg = 1 0.93 0.9 0.82;
					// The step between panel and card turns round when disabled: at 0.75 against
					// the card's 0.7 the description is the lighter of the two, while on an
					// enabled card it is the darker. Only the two backgrounds have a disabled twin
					// in this style; the name bar, the title and the description texts have one
					// colour each, so those colours must stay readable on the greys as well as on
					// the cream.
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					// The one value that sets this category apart: an ochre in place of the base's
					// grey-green 0.3 0.35 0.3. It lies close to the bar of "fx_loot" (0.55 0.45
					// 0.2), only 0.05 away in red and in green, so a small change here can make
					// the two categories look the same. Not every child has a bar of its own:
					// "fx_scenario", "scenario_ability" and "scenario_equipment" share 0.6 0.3
					// 0.2.
					argb col_name_bar = 1 0.5 0.4 0.2;
					// The same near-black as the outline; the two are separate keys, so changing
					// one leaves the other as it is.
					argb col_title_text = 1 0.1 0.1 0.1;
					// A shade lighter than the title's 0.1, and still dark enough for both
					// description panels, the cream one and the disabled grey of 0.75.
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					// The description's second text colour, a red-brown that stands out from the
					// near-black of "col_desc_text_a" on the cream panel. The operative sheet's
					// cards pair the same two keys as light "text" and orange "accent", because
					// their panels are dark; those named colours would be too pale on this one.
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					// The base and all its children name this same sound, so a category gets a
					// blink of its own by changing the name in its child alone.
					string snd_consume_blink = "ACTION_blink";
					// "CARD_flip" is shared well beyond this style: the card stacks use it for a
					// single card passed, and "event_card" for both magnifying and minimizing. To
					// give an activated card a different sound, name another one here; replacing
					// the sound behind the name would change those places too.
					string snd_activate = "CARD_flip";
				}
				node fx_loot
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.55 0.45 0.2;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node fx_mia
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.5 0.3 0.6;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node fx_scenario
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.6 0.3 0.2;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node equipment
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.3 0.45 0.45;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node scenario_ability
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.6 0.3 0.2;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node scenario_equipment
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.6 0.3 0.2;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
				}
				node full_card
				{
					argb col_outline = 1 0.1 0.1 0.1;
					argb col_bg = 1 0.95 0.92 0.85;
					argb col_bg_disabled = 1 0.7 0.7 0.7;
					argb col_desc_bg = 1 0.93 0.9 0.82;
					argb col_desc_bg_disabled = 1 0.75 0.75 0.75;
					argb col_name_bar = 1 0.3 0.35 0.3;
					argb col_title_text = 1 0.1 0.1 0.1;
					argb col_desc_text_a = 1 0.15 0.15 0.15;
					argb col_desc_text_b = 1 0.6 0.2 0.1;
					string snd_consume_blink = "ACTION_blink";
					string snd_activate = "CARD_flip";
					string full_card = "sample";
					bool show_threat = true;
				}
			}
		}
		// The texture sets: one texture node per texture, named as the
		// screens ask for it; each loads when first asked for.
		node patterns
		{
			tex stripes { string url = "file:ui/sets/patterns/stripes.png"; bool linear = true; }
			// A pattern repeats: its texture wraps both ways.
			tex spatter { string url = "file:ui/sets/patterns/spatter.png"; bool linear = true; bool clampu = false; bool clampv = false; }
		}
		node full_cards
		{
			tex sample { string url = "file:ui/sets/full_cards/sample.png"; bool linear = true; }
		}
		node bg
		{
			tex sample { string url = "file:ui/sets/bg/sample.png"; bool linear = true; }
			tex station_bg { string url = "file:ui/sets/bg/station_bg.png"; bool linear = true; }
			tex title_bg { string url = "file:ui/sets/bg/title_bg.png"; bool linear = true; }
		}
		node side_chars
		{
			tex commander { string url = "file:ui/sets/side_chars/commander.png"; bool linear = true; }
			tex recruiter { string url = "file:ui/sets/side_chars/recruiter.png"; bool linear = true; }
			tex sergeant { string url = "file:ui/sets/side_chars/sergeant.png"; bool linear = true; }
			tex medic { string url = "file:ui/sets/side_chars/medic.png"; bool linear = true; }
			tex scientist { string url = "file:ui/sets/side_chars/scientist.png"; bool linear = true; }
			tex armorer { string url = "file:ui/sets/side_chars/armorer.png"; bool linear = true; }
			tex officer { string url = "file:ui/sets/side_chars/officer.png"; bool linear = true; }
		}
		// The 2D batcher's anti-aliasing ramp ("top_bottom", written by
		// tools/images into frontend.bar under "ui/"): laid across
		// anti-aliased rectangles and rings so their edges fade. Loaded by
		// INIT with the other nodes flagged "load_at_init"; without it those
		// shapes draw plain.
		node aa
		{
			bool load_at_init = true;
			tex top_bottom
			{
				string url = "file:ui/top_bottom.png";
				bool linear = true;
				bool clampu = true;
				bool clampv = true;
			}
		}
		// The language options: one entry per listed language, made from
		// the template at start-up.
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
		// The base camp's camera path: each key names a locator of the
		// camp's level, west to east; the camera starts at the middle one.
		node basecamp_cameras
		{
			node path_main
			{
				node key_1 { string name = "campath_1"; }
				node key_2 { string name = "campath_2"; }
				node key_3 { string name = "campath_3"; }
				node key_4 { string name = "campath_4"; }
				node key_5 { string name = "campath_5"; }
			}
		}
		// The base camp's stations, named as the campaign names them, each a
		// "ui_station": its name's text key, the upgrade level it shows
		// ("capacity" or "efficiency"; others always show their first), the
		// looping effects of its objects while it is empty or in use, its
		// icons, whether its marker shows the occupied slots, its objects in
		// the camp's level ("object_name" and one pattern per level below
		// "level_1", "level_2" ...; the objects' names carry the levels that
		// show them) and the handles its marker hangs at. A tap on a marker
		// runs "tap_cmd", by default "ui_show_station" and the station's
		// name. These are shipped definitions: the tap runs their command as
		// it stands, so downloaded content must never add or change them.
		// The tutorial writes each one's hints at run time: the station
		// character's hint ("tutorial_hint", "tutorial_hint_sticky") and the
		// button its screen highlights ("button_hint").
		node basecamp_stations
		{
			ui_station recruitment
			{
				string tutorial_hint = ""; bool tutorial_hint_sticky = false; string button_hint = "";
				string display_name = "ui_station_recruitment";
				string upgrade_desc = "upgrade_desc_recruitment";
				string icon_s = "ICON_STRUCTURE_RECRUIT";
				string icon_l = "ICON_STRUCTURE_L_RECRUIT";
				string object_name = "rc_*";
				string icon_handle_name = "handle_rc_icon";
			}
			ui_station barracks
			{
				string tutorial_hint = ""; bool tutorial_hint_sticky = false; string button_hint = "";
				string display_name = "ui_station_barracks";
				string upgrade_desc = "upgrade_desc_barracks";
				string level_type = "capacity";
				string fx_idle = "/game.object.basecamp.fx_station_idle";
				string fx_active = "/game.object.basecamp.fx_station_busy";
				string icon_s = "ICON_STRUCTURE_BARRACKS";
				string icon_l = "ICON_STRUCTURE_L_BARRACKS";
				bool hud_show_occupancy = true;
				string object_name = "bk_*";
				string icon_handle_name = "handle_bk_icon";
				node level_1 { string objects = "bk_*1*"; }
				node level_2 { string objects = "bk_*2*"; }
				node level_3 { string objects = "bk_*3*"; }
			}
			ui_station armory
			{
				string tutorial_hint = ""; bool tutorial_hint_sticky = false; string button_hint = "";
				string display_name = "ui_station_armory";
				string upgrade_desc = "upgrade_desc_armory";
				string level_type = "efficiency";
				// The shed in the yard's corner, at every level.
				string object_name = "ar_*";
				string icon_handle_name = "handle_ar_icon";
				node level_1 { string objects = "ar_*1*"; }
				node level_2 { string objects = "ar_*2*"; }
				node level_3 { string objects = "ar_*3*"; }
				string icon_s = "ICON_STRUCTURE_ARMORY";
				string icon_l = "ICON_STRUCTURE_L_ARMORY";
			}
			ui_station hospital
			{
				string tutorial_hint = ""; bool tutorial_hint_sticky = false; string button_hint = "";
				string display_name = "ui_station_hospital";
				string upgrade_desc = "upgrade_desc_hospital";
				string level_type = "capacity";
				string icon_s = "ICON_STRUCTURE_HOSPITAL";
				string icon_l = "ICON_STRUCTURE_L_HOSPITAL";
				// The yard's tent with the red cross.
				string object_name = "hs_*";
				string icon_handle_name = "handle_hs_icon";
				node heal { string upgrade_desc = "upgrade_desc_slot_heal"; string box_icon = "ICON_STRUCTURE_L_HOSPITAL"; }
			}
			ui_station treatment
			{
				string tutorial_hint = ""; bool tutorial_hint_sticky = false; string button_hint = "";
				string display_name = "ui_station_treatment";
				string upgrade_desc = "upgrade_desc_treatment";
				string level_type = "efficiency";
				string icon_s = "ICON_STRUCTURE_TREATMENT";
				string icon_l = "ICON_STRUCTURE_L_TREATMENT";
				// Beside the hospital's tent.
				string object_name = "tr_*";
				string icon_handle_name = "handle_tr_icon";
				node evolve { string upgrade_desc = "upgrade_desc_slot_evolve"; string box_icon = "ICON_STRUCTURE_L_TREATMENT"; }
				node cleanse { string upgrade_desc = "upgrade_desc_slot_cleanse"; string box_icon = "ICON_STRUCTURE_L_TREATMENT"; }
			}
			ui_station headquarter
			{
				string tutorial_hint = ""; bool tutorial_hint_sticky = false; string button_hint = "";
				string display_name = "ui_station_headquarter";
				string upgrade_desc = "upgrade_desc_headquarter";
				string level_type = "efficiency";
				string fx_idle = "/game.object.basecamp.fx_station_idle";
				string fx_active = "/game.object.basecamp.fx_station_busy";
				string icon_s = "ICON_STRUCTURE_COMMAND";
				string icon_l = "ICON_STRUCTURE_L_COMMAND";
				string object_name = "hq_*";
				string icon_handle_name = "handle_hq_icon";
				string tap_handle_name = "handle_hq_tap";
				node level_1 { string objects = "hq_*1*"; }
				node level_2 { string objects = "hq_*2*"; }
				node level_3 { string objects = "hq_*3*"; }
			}
			ui_station deployment
			{
				string tutorial_hint = ""; bool tutorial_hint_sticky = false; string button_hint = "";
				string display_name = "ui_station_deployment";
				string upgrade_desc = "upgrade_desc_deployment";
				string icon_s = "ICON_STRUCTURE_DEPLOY";
				string icon_l = "ICON_STRUCTURE_L_DEPLOY";
				// The landing pad with its helicopter. A tap goes out to the
				// world map to choose the drop point, which then opens the
				// deployment's screen with it.
				string object_name = "dp_*";
				string tap_cmd = "pick_drop_point";
				string icon_handle_name = "handle_dp_icon";
				string tap_handle_name = "handle_dp_tap";
			}
		}
		// Popups whose message may get a platform variant (a suffix of the key).
		node popup_achievement_unavailable { string message = "ui_popup_achievement_unavailable"; }
		node popup_leaderboards_unavailable { string message = "ui_popup_leaderboards_unavailable"; }
		node social_signin_fail { string message = "ui_social_signin_fail"; }
		node social_signed_out { string message = "ui_social_signed_out"; }
		node campaign_names
		{
			node part_a
			{
				node wolf { string name = "cn_a_wolf"; string box_bg = "cn_wolf"; string col_bg = "white"; }
				node bear { string name = "cn_a_bear"; string box_bg = "cn_bear"; string col_bg = "white"; }
				node hawk { string name = "cn_a_hawk"; string box_bg = "cn_hawk"; string col_bg = "white"; }
			}
			node part_b
			{
				node red { string name = "cn_b_red"; box box_icon { string box = "FACTION_LOGO_RESISTANCE"; } argb col_icon = 1 0.85 0.2 0.15; }
				node blue { string name = "cn_b_blue"; box box_icon { string box = "FACTION_LOGO_BK"; } argb col_icon = 1 0.2 0.4 0.85; }
				node pack { string name = "cn_b_pack"; box box_icon { string box = "FACTION_LOGO_UNKNOWN"; } string col_icon = "white"; }
			}
		}
	}
}
