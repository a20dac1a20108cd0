// The missions' abilities, sequences and effects. An ability is used by its
// "usage" (0 every "interval", 1 on hits, 2 on death, 256 when ordered, 512
// toggled) and runs its "action" list or its sequence's keyframes; an
// effect carries a hit from its source to its target.
// What a new mission is laid out with: the mission camera, the enemies of
// each setting by severity, the objectives mission tags name and the enemy
// enhancements.
node game
{
	node ability
	{
		// A thrown charge: three a mission, a blast that weakens outwards.
		scenario_ability grenade
		{
			uint usage = 256; uint target = 5; uint scope = 3; real radius = 3; real range = 10;
			real cooldown = 4; uint charges = 3; string action = "anim throw;effect shell;warn";
			int hit_type = 1; int hit_amount = 40; int hit_falloff = 1;
		}
		// The squad around healed every three seconds.
		scenario_ability heal_pulse { uint usage = 0; real interval = 3; uint scope = 3; real radius = 4; uint influence = 6; string action = "hit"; int hit_type = 256; int hit_amount = 4; }
		// A shell lobbed at a hostile unit.
		scenario_ability lob
		{
			uint usage = 256; uint target = 2; uint scope = 0; real range = 14; real cooldown = 4;
			string action = "anim throw;effect lob_shell;warn"; int hit_type = 1; int hit_amount = 10; int hit_falloff = 1;
		}
		scenario_ability leap { uint usage = 256; uint target = 5; real range = 8; uint scope = 3; real radius = 1; real cooldown = 6; string ai_hint = "travel"; bool requires_ground_path = true; string action = "effect leap"; }
		ability_stance guard_stance { uint usage = 512; uint target = 0; string action = "hit"; int hit_status = 0x20006; int hit_status_mod = -3; }
		ability_hitrecovery regrowth { uint usage = 1; real interval = 1; string action = "hit"; int hit_type = 256; int hit_amount = 50; int hit_status_mod = 4; }
		ability_psioniclink mind_link { uint usage = 1; real radius = 6; uint influence = 6; }
		ability_selfie snapshot { uint usage = 256; uint scope = 3; real radius = 8; real cooldown = 20; string action = "hit"; }
		ability_spotteralert spotter { uint usage = 0; real interval = 1.5; uint scope = 3; real radius = 1; string action = "hit"; }
		// A tripwire's shock: hostile units within 1.5, every second.
		scenario_ability trip_shock { uint usage = 0; real interval = 1; uint scope = 3; real radius = 1.5; uint influence = 1; string action = "hit"; int hit_type = 1; int hit_amount = 6; }
		scenario_ability death_burst { uint usage = 2; uint scope = 3; real radius = 3; string action = "hit;warn"; int hit_type = 4; int hit_amount = 20; int hit_falloff = 1; }
		// Scans, armed from the radial menu: the ranger's sweep for hostile
		// units (and, as a skill, the exits), the scientist's pulse for the
		// objectives' targets.
		scenario_ability S_ranger_recon { uint usage = 256; uint target = 6; real cooldown = 1; }
		scenario_ability S_scientist_scan { uint usage = 256; uint target = 7; real cooldown = 1; }
		// The enhancement "e_tough" names this: a thicker hide while it lives.
		scenario_ability thick_hide { uint usage = 0; uint extra_buff = 0x2000a; }
		scenario_ability slam { uint usage = 256; uint target = 0; uint scope = 3; real radius = 2.5; real cooldown = 5; string sequence = "slam"; int hit_type = 1; int hit_amount = 15; }
	}
	node ability_hxx
	{
		scenario_ability flare { uint usage = 256; uint target = 5; uint scope = 3; real radius = 6; real range = 20; real cooldown = 10; string action = "warn"; }
	}
	node sequence
	{
		node slam
		{
			node raise { real duration = 0.4; string action = "anim slam"; }
			node strike { real duration = 0; string action = "hit"; }
			node settle { real duration = 0.3; string action = "warn"; real warn_dur = 0.3; }
		}
	}
	node effect
	{
		scenario_effect_def bullet { real speed = 0; scenario_effect instance {} }
		scenario_effect_def tracer
		{
			real speed = 60; int streaks = 4; int streak_bursts = 3; real streak_burst_interval = 0.09;
			real streak_spread = 0.3; real streak_stretch = 0.6; real streak_thick_a = 0.3; real streak_thick_b = 0.1;
			scenario_effect instance {}
		}
		scenario_effect_def shell { real speed = 12; uint warning_type = 4; real reveal_fow = 2.5; string hit_spawn = "/game.effect.fire_patch"; int area_type = 1; vec2 area_ext = 3 0; scenario_effect instance {} }
		scenario_effect_def lob_shell { real speed = 10; uint warning_type = 4; real reveal_fow = 2.5; string hit_spawn = "/game.effect.fire_patch"; int area_type = 1; vec2 area_ext = 2.5 0; scenario_effect instance {} }
		scenario_effect_def leap { real speed = 9; bool teleport_owner = true; scenario_effect instance {} }
		scenario_effect_def fx_M_Psionic_Link { real speed = 0; real instant_hit_delay = 0.3; scenario_effect instance {} }
		// What a shell leaves burning where it lands: an orange disc on the
		// ground for 20 s.
		scenario_entity_def fire_patch
		{
			string type = "game_obj";
			real reveal_fow = 2;
			real lifetime = 20;
			res mesh { string url = "file:models/samples/fire_patch.qdc"; }
			scenario_entity instance {}
		}
	}
	node class
	{
		scenario_camera_def default_camera { scenario_camera instance { } }
	}
	node scenario_palette
	{
		node jungle
		{
			node sev_1
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node nest
				{
					int spawn_max_count = 3; real spawn_interval = 6; bool cycle = true;
					node a { string actor = "mutant_grunt"; vec3 offset = 0 0 2; }
					node b { string actor = "mutant_grunt"; vec3 offset = 1.5 0 1.5; vec3 dir = 1 0 1; }
					node c { string actor = "mutant_grunt"; vec3 offset = -1.5 0 1.5; vec3 dir = -1 0 1; }
				}
				node grunts { string type = "mutant_grunt"; uint min = 1; uint max = 2; }
			}
			node sev_2
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node nest
				{
					int spawn_max_count = 3; real spawn_interval = 6; bool cycle = true;
					node a { string actor = "mutant_grunt"; vec3 offset = 0 0 2; }
					node b { string actor = "mutant_grunt"; vec3 offset = 1.5 0 1.5; vec3 dir = 1 0 1; }
					node c { string actor = "mutant_grunt"; vec3 offset = -1.5 0 1.5; vec3 dir = -1 0 1; }
				}
				node grunts { string type = "mutant_grunt"; uint min = 2; uint max = 4; }
			}
			node sev_3
			{
				real start_safe_radius = 10;
				real hot_spot_scatter_distance = 8;
				node nest
				{
					int spawn_max_count = 3; real spawn_interval = 6; bool cycle = true;
					node a { string actor = "mutant_grunt"; vec3 offset = 0 0 2; }
					node b { string actor = "mutant_grunt"; vec3 offset = 1.5 0 1.5; vec3 dir = 1 0 1; }
					node c { string actor = "mutant_grunt"; vec3 offset = -1.5 0 1.5; vec3 dir = -1 0 1; }
				}
				node grunts { string type = "mutant_grunt"; uint min = 4; uint max = 6; }
				node nests { string type = "mutant_nest"; uint min = 0; uint max = 1; }
			}
		}
	}
	node objectives
	{
		objective_kill o_kill_all { string desc = "obj_kill_all"; string complete_cmd = "set_channel 3 1"; }
		objective_kill o_survive_ambush { string desc = "obj_survive_ambush"; string target_type = "mutant_grunt"; int target_type_min = 3; string next = "o_retreat"; }
		objective_discover o_scout { string desc = "obj_scout"; string target = "any_mutant"; }
		objective_retreat o_retreat { string desc = "obj_retreat"; }
		// Three terminals round the hotspots; the relay ends it at once, the
		// uplink says so when it is taken.
		objective_capture o_hack_computers
		{
			string desc = "obj_hack_computers";
			node spots
			{
				node terminal_a { string type = "/game.actor.terminal"; string at = "hotspot"; }
				node uplink { string type = "/game.actor.terminal"; string at = "hotspot"; string complete_msg = "obj_uplink_open"; }
				node relay { string type = "/game.actor.terminal"; string at = "hotspot"; bool instant_success = true; }
			}
		}
	}
	node enemy_enhancements
	{
		node e_tough { string mutant_grunt = "thick_hide"; }
	}
}
