// The mixer's buses, built from /game.audio.outputs at start-up in this
// order after "master": the effect buses first, so that the plain buses
// listed after them can send into them. The spare buses "dynamic_0" and on
// follow; the mix zones lend them to positional sounds. Slot 7 carries a
// bus to its target at full gain; the plain buses keep slot 0 open to the
// master, silent until something raises its gain.
node game
{
	node audio
	{
		node outputs
		{
			audio_output reverb
			{
				string send_7 = "master";
				audiofx_reverb hall { real decay_time = 1.5; real room_size = 20; }
			}
			audio_output echo
			{
				string send_7 = "master";
				audiofx_simple_delay slap { real feedback_l = 0.3; real feedback_r = 0.3; }
			}
			audio_output muffle
			{
				string send_7 = "master";
				audiofx_filter dull { string type = "lowpass"; real freq = 800; }
			}
			audio_output world
			{
				string send_0 = "master";
				real send_0_gain = 0;
				string send_7 = "master";
			}
			audio_output env
			{
				string send_0 = "master";
				real send_0_gain = 0;
				string send_7 = "master";
			}
		}
		// Room acoustics of the places a level's tiles name by id; the mix
		// zones send their spare buses into the effect buses with these gains.
		// A spare bus has no sends of its own, so each preset also carries
		// the dry path to the master.
		node presets
		{
			audio_preset outdoor
			{
				uint id = 1;
				node reverb { string name = "reverb"; real gain = 0.15; }
				node dry { string name = "master"; real gain = 1; }
			}
			audio_preset cave
			{
				uint id = 2;
				node reverb { string name = "reverb"; real gain = 0.6; }
				node echo
				{
					string name = "echo";
					real gain = 0.3;
					bool dfunc_enable = true;
					real dfunc_dist_min = 5;
					real dfunc_dist_max = 10;
					real dfunc_gain_min = 1;
					real dfunc_gain_max = 0;
				}
				node dry { string name = "master"; real gain = 1; }
			}
		}
		// Sounds: every sample names its volume (a sample node's default is
		// 0). A group node is a plain node of samples; each play picks one,
		// in turn ("cycle") or at random, at most once per "cooldown".
		// The start-up loads them all, so a sound plays the frame it is asked.
		node sounds
		{
			bool load_at_init = true;
			sample tone { string url = "file:sounds/test_tone.wav"; real volume = 1; }
			sample ambience { string url = "file:sounds/amb_loop.qsn"; real volume = 0.6; bool loop = true; string output = "env"; }
			// The camp fire's crack as its flicker comes round.
			sample crackle { string url = "file:sounds/click.wav"; real volume = 0.5; real range = 20; real pitch = -0.4; string output = "world"; }
			// The camp fire's roar, looping while the fire burns.
			sample fire_loop { string url = "file:sounds/fire_loop.wav"; real volume = 0.6; real range = 20; bool loop = true; string output = "world"; }
			node ui_hover
			{
				bool cycle = true;
				sample hover_0 { string url = "file:sounds/click.wav"; real volume = 0.8; }
				sample hover_1 { string url = "file:sounds/click.wav"; real volume = 0.8; real pitch = 0.25; }
				sample hover_2 { string url = "file:sounds/click.wav"; real volume = 0.8; real pitch = 0.5; }
			}
			node shot
			{
				real cooldown = 0.1;
				sample shot_0 { string url = "file:sounds/shot.wav"; real volume = 1; real range = 40; string output = "world"; }
				sample shot_1 { string url = "file:sounds/shot.wav"; real volume = 1; real range = 40; real pitch = -0.3; string output = "world"; }
			}
		}
	}
}

// The interface's sounds by name ("/samples.NAME"): styles and views play
// them; loaded at start-up so the first focus step is heard.
node samples
{
	bool load_at_init = true;
	sample MENU_next { string url = "file:sounds/menu_next.wav"; real volume = 0.7; }
	sample MENU_tick { string url = "file:sounds/menu_tick.wav"; real volume = 0.6; }
	sample MENU_open { string url = "file:sounds/menu_open.wav"; real volume = 0.8; }
	sample MENU_close { string url = "file:sounds/menu_close.wav"; real volume = 0.8; }
	sample MENU_click { string url = "file:sounds/menu_click.wav"; real volume = 0.8; }
	sample MENU_station_tap { string url = "file:sounds/menu_station_tap.wav"; real volume = 0.8; }
	// The mission HUD's buttons and message cards.
	sample MENU_action { string url = "file:sounds/menu_action.wav"; real volume = 0.8; }
	// A dragged operative over something it can act on.
	sample MENU_value { string url = "file:sounds/menu_value.wav"; real volume = 0.8; }
	sample MENU_obj_warning { string url = "file:sounds/menu_obj_warning.wav"; real volume = 0.8; }
	sample MENU_obj_success { string url = "file:sounds/menu_obj_success.wav"; real volume = 0.8; }
	sample CARD_flip { string url = "file:sounds/card_flip.wav"; real volume = 0.7; }
	sample CARD_flip_multi { string url = "file:sounds/card_flip_multi.wav"; real volume = 0.7; }
	sample CARD_shuffle { string url = "file:sounds/card_shuffle.wav"; real volume = 0.8; }
	// The radial action menu: opened, closed, a refusal, an ability picked
	// up, a drag cancelled and an ability dropped; the radars' scans and
	// blips.
	sample MENU_popup { string url = "file:sounds/menu_popup.wav"; real volume = 0.8; }
	sample MENU_back { string url = "file:sounds/menu_back.wav"; real volume = 0.8; }
	sample MENU_locked { string url = "file:sounds/menu_locked.wav"; real volume = 0.8; }
	sample MENU_drag_item { string url = "file:sounds/menu_drag_item.wav"; real volume = 0.7; }
	sample MENU_drag_cancel { string url = "file:sounds/menu_drag_cancel.wav"; real volume = 0.8; }
	sample MENU_drop_item { string url = "file:sounds/menu_drop_item.wav"; real volume = 0.8; }
	sample RADAR_enemy_scan { string url = "file:sounds/radar_enemy_scan.wav"; real volume = 0.6; }
	sample RADAR_enemy_blip { string url = "file:sounds/radar_enemy_blip.wav"; real volume = 0.7; }
	sample RADAR_predator_scan { string url = "file:sounds/radar_predator_scan.wav"; real volume = 0.6; }
	sample RADAR_predator_blip { string url = "file:sounds/radar_predator_blip.wav"; real volume = 0.7; }
	sample RADAR_objective_scan { string url = "file:sounds/radar_objective_scan.wav"; real volume = 0.6; }
	sample RADAR_objective_blip { string url = "file:sounds/radar_objective_blip.wav"; real volume = 0.7; }
	sample MENU_invalid { string url = "file:sounds/menu_invalid.wav"; real volume = 0.8; }
	// The equipment page: the cards flipping in, an item bought.
	sample MENU_reveal { string url = "file:sounds/menu_reveal.wav"; real volume = 0.7; }
	sample MENU_buy { string url = "file:sounds/menu_buy.wav"; real volume = 0.8; }
	// The operative sheet: a cover's stack opening and closing, a card
	// zoomed and given back.
	sample MENU_expand { string url = "file:sounds/menu_expand.wav"; real volume = 0.7; }
	sample MENU_collapse { string url = "file:sounds/menu_collapse.wav"; real volume = 0.7; }
	sample MENU_zoom_in { string url = "file:sounds/menu_zoom_in.wav"; real volume = 0.7; }
	sample MENU_zoom_out { string url = "file:sounds/menu_zoom_out.wav"; real volume = 0.7; }
	// The notification banner and the gauges.
	sample UI_notify_appear { string url = "file:sounds/notify_appear.wav"; real volume = 0.7; }
	sample UI_notify_dismiss { string url = "file:sounds/notify_dismiss.wav"; real volume = 0.7; }
	sample UI_text_type { string url = "file:sounds/text_type.wav"; real volume = 0.5; bool loop = true; }
	sample UI_blink { string url = "file:sounds/blink.wav"; real volume = 0.6; }
	// Operative cards: picked up, dropped on a list that takes them, flying
	// back; and the station screens' quiet idle loop.
	sample UI_drag { string url = "file:sounds/card_flip.wav"; real volume = 0.6; }
	sample UI_drop { string url = "file:sounds/menu_next.wav"; real volume = 0.7; }
	sample UI_drag_cancel { string url = "file:sounds/menu_invalid.wav"; real volume = 0.6; }
	sample UI_station_idle { string url = "file:sounds/station_idle.wav"; real volume = 0.3; bool loop = true; }
	// Headquarters mail: new mail announced, a mail opened and closed.
	sample UI_mail_new { string url = "file:sounds/mail_new.wav"; real volume = 0.8; }
	sample UI_mail_open { string url = "file:sounds/mail_open.wav"; real volume = 0.7; }
	sample UI_mail_close { string url = "file:sounds/mail_close.wav"; real volume = 0.7; }
	// The world map's taps and squad orders, its travel loops (one over any
	// land, two biomes' own) and the drop helicopter's idle loop and drop.
	sample EVENT_appear { string url = "file:sounds/event_appear.wav"; real volume = 0.7; }
	sample EVENT_reveal { string url = "file:sounds/event_reveal.wav"; real volume = 0.8; }
	sample ACTION_blink { string url = "file:sounds/action_blink.wav"; real volume = 0.6; }
	sample ACTION_consume { string url = "file:sounds/action_consume.wav"; real volume = 0.8; }
	sample MAP_deploy { string url = "file:sounds/map_deploy.wav"; real volume = 0.8; }
	sample MAP_tap_poi { string url = "file:sounds/map_tap_poi.wav"; real volume = 0.8; }
	sample MAP_tap_drop_point { string url = "file:sounds/map_tap_drop_point.wav"; real volume = 0.8; }
	sample MAP_tap_terrain { string url = "file:sounds/map_tap_terrain.wav"; real volume = 0.7; }
	sample MAP_play { string url = "file:sounds/map_play.wav"; real volume = 0.8; }
	sample MAP_pause { string url = "file:sounds/map_pause.wav"; real volume = 0.8; }
	sample MAP_stop { string url = "file:sounds/map_stop.wav"; real volume = 0.8; }
	sample MAP_drag_cancel { string url = "file:sounds/map_drag_cancel.wav"; real volume = 0.7; }
	sample MAP_travel_loop { string url = "file:sounds/map_travel.wav"; real volume = 0.4; bool loop = true; }
	sample MAP_travel_jungle { string url = "file:sounds/map_travel_jungle.wav"; real volume = 0.4; bool loop = true; }
	sample MAP_travel_swamp { string url = "file:sounds/map_travel_swamp.wav"; real volume = 0.4; bool loop = true; }
	sample HELI_idle { string url = "file:sounds/heli_idle.wav"; real volume = 0.5; bool loop = true; }
	sample HELI_drop { string url = "file:sounds/heli_drop.wav"; real volume = 0.8; }
}

// The music: a playlist is a node of tracks, each naming its left and right
// sample. The base camp's stage plays "pl_basecamp"; the world map plays
// "pl_homebase"; the credits play "pl_alien" (or "pl_homebase" at the
// story's end); the title's stage "pl_title", the intro's and the outro's
// "pl_intro" and the jungle mission's "pl_jungle". Each side is a one-second tone that loops seamlessly; at
// volume 0.5 the mixer plays it at its own level, so the music's fades stay
// straight up to full volume.
node music
{
	node samples
	{
		sample base_a_l { string url = "file:sounds/music_base_a_l.wav"; real volume = 0.5; bool loop = true; }
		sample base_a_r { string url = "file:sounds/music_base_a_r.wav"; real volume = 0.5; bool loop = true; }
		sample base_b_l { string url = "file:sounds/music_base_b_l.wav"; real volume = 0.5; bool loop = true; }
		sample base_b_r { string url = "file:sounds/music_base_b_r.wav"; real volume = 0.5; bool loop = true; }
		sample home_l { string url = "file:sounds/music_home_l.wav"; real volume = 0.5; bool loop = true; }
		sample home_r { string url = "file:sounds/music_home_r.wav"; real volume = 0.5; bool loop = true; }
		sample alien_l { string url = "file:sounds/music_alien_l.wav"; real volume = 0.5; bool loop = true; }
		sample alien_r { string url = "file:sounds/music_alien_r.wav"; real volume = 0.5; bool loop = true; }
		sample title_l { string url = "file:sounds/music_title_l.wav"; real volume = 0.5; bool loop = true; }
		sample title_r { string url = "file:sounds/music_title_r.wav"; real volume = 0.5; bool loop = true; }
		sample intro_l { string url = "file:sounds/music_intro_l.wav"; real volume = 0.5; bool loop = true; }
		sample intro_r { string url = "file:sounds/music_intro_r.wav"; real volume = 0.5; bool loop = true; }
		sample jungle_l { string url = "file:sounds/music_jungle_l.wav"; real volume = 0.5; bool loop = true; }
		sample jungle_r { string url = "file:sounds/music_jungle_r.wav"; real volume = 0.5; bool loop = true; }
	}
	node pl_basecamp
	{
		node track_a { string music_l = "/music.samples.base_a_l"; string music_r = "/music.samples.base_a_r"; }
		node track_b { string music_l = "/music.samples.base_b_l"; string music_r = "/music.samples.base_b_r"; }
	}
	node pl_homebase
	{
		node track_home { string music_l = "/music.samples.home_l"; string music_r = "/music.samples.home_r"; }
	}
	node pl_alien
	{
		node track_alien { string music_l = "/music.samples.alien_l"; string music_r = "/music.samples.alien_r"; }
	}
	node pl_title
	{
		node track_title { string music_l = "/music.samples.title_l"; string music_r = "/music.samples.title_r"; }
	}
	node pl_intro
	{
		node track_intro { string music_l = "/music.samples.intro_l"; string music_r = "/music.samples.intro_r"; }
	}
	node pl_jungle
	{
		node track_jungle { string music_l = "/music.samples.jungle_l"; string music_r = "/music.samples.jungle_r"; }
	}
}
