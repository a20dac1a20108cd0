// The bodies of mission units and the base camp's figures: a unit whose
// definition has the type "game_char" is shown by a character built from it
// ("/game.actor"), which plays the actor effect set its "fx" names
// ("/game.actor_fx"; an operative's set is the name, "_" and its gender).
node game
{
	node actor
	{
		// A soldier of the walker's build with a rifle in the right hand
		// and a lamp on the head.
		node guard
		{
			string type = "game_char";
			string puppet = "";
			res scene
			{
				string url = "file:models/samples/walker.qdc";
			}
			string blend_tree = "/game.actor.guard_tree";
			string ragdoll = "/models.walker_ragdoll";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			string fx = "soldier";
			vec2 size_scale = 0.95 1.05;
			node lamps
			{
				node headlamp
				{
					string attach = "head";
					bool spot = true;
					vec3 spot_dir = 0 -0.3 1;
					real radius = 6;
					argb color = 1 1 0.95 0.8;
				}
			}
			node autoattack
			{
				string toggle = "muzzle";
				real duration = 0.1;
				string light = "/game.actor.guard.autoattack.flash";
				node flash
				{
					real radius = 3;
					argb color = 1 1 0.8 0.4;
				}
			}
		}
		// The guard's blend tree: idle and walk by "move" (a walk is move 0.5,
		// the range's top) at the pace "move_speed" gives, under the one-shots
		// the puppet starts by name.
		puppet_input guard_tree
		{
			real move_max = 0.5;
			bt_blend ROOT
			{
				bt_blend locomotion
				{
					string param = "move";
					bt_play idle { string anim = "idle"; }
					bt_play walk { string anim = "walk"; string time_scale = "move_speed"; }
				}
				bt_impulse fire { string anim = "fire"; }
				bt_impulse die { string anim = "die"; string animloop = "stop"; }
				bt_impulse DAMAGE_FRONT { string anim = "DAMAGE_FRONT"; string animloop = "stop"; }
				bt_impulse DAMAGE_BACK { string anim = "DAMAGE_BACK"; string animloop = "stop"; }
				bt_impulse DAMAGE_LEFT { string anim = "DAMAGE_LEFT"; string animloop = "stop"; }
				bt_impulse DAMAGE_RIGHT { string anim = "DAMAGE_RIGHT"; string animloop = "stop"; }
				bt_impulse IDLE_A { string anim = "IDLE_A"; string animloop = "stop"; }
			}
		}
		// The mission beacon: a level entity a mission takes in at once
		// ("repolicy" 0) and that reveals the fog 6 around itself; the twin
		// joins only missions tagged "ambush".
		scenario_entity_def beacon
		{
			string type = "game_obj";
			real reveal_fow = 6;
			res mesh { string url = "file:models/samples/beacon.qdc"; }
			scenario_entity instance {}
		}
		scenario_entity_def beacon_ambush
		{
			string type = "game_obj";
			real reveal_fow = 6;
			string flavor = "ambush";
			res mesh { string url = "file:models/samples/beacon.qdc"; }
			scenario_entity instance {}
		}
		// The mission's terminals: a squad unit captures one by working it
		// ("terminal") or by standing within 5 of it ("field_terminal"); the
		// screen goes dark ("off") once it is taken. The unit stands at the
		// model's "use_point".
		scenario_capture_point_def terminal
		{
			string type = "game_obj";
			string object_fx = "/game.fx.jungle.terminal_glow";
			string captured_fx = "/game.fx.jungle.terminal_captured";
			string capturing_fx = "/game.fx.jungle.terminal_capturing";
			string FX_lamp = "/game.fx.jungle.terminal_lamp";
			res mesh { string url = "file:models/samples/terminal.qdc"; }
			string interact_null = "use_point";
			string captured_state = "off";
			blob coll0
			{
				+ clear
				+ 4 93 42 108 0 0 1 0 122 218 11 177 0 2 0 0 255 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 0 0 255 127 255 127 0 2 0 0 0 0 3 0 0 0 128 1 0 0 0 0
			}
			blob coll2
			{
				+ clear
				+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 255 127 255 127 0 1 0 0 0 3 0 0 128 0 0 0 0 0
			}
			scenario_capture_point instance {}
		}
		scenario_capture_point_def field_terminal
		{
			string type = "game_obj";
			string object_fx = "/game.fx.jungle.terminal_glow";
			string captured_fx = "/game.fx.jungle.terminal_captured";
			string capturing_fx = "/game.fx.jungle.terminal_capturing";
			string FX_lamp = "/game.fx.jungle.terminal_lamp";
			res mesh { string url = "file:models/samples/terminal.qdc"; }
			string interact_null = "use_point";
			string captured_state = "off";
			bool req_interact = false;
			// Taken by presence: the squad's own heals round it do not set
			// it back.
			bool capture_reset_on_damage = false;
			real vision_range = 6;
			blob coll0
			{
				+ clear
				+ 4 93 42 108 0 0 1 0 122 218 11 177 0 2 0 0 255 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 0 0 255 127 255 127 0 2 0 0 0 0 3 0 0 0 128 1 0 0 0 0
			}
			blob coll2
			{
				+ clear
				+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 255 127 255 127 0 1 0 0 0 3 0 0 128 0 0 0 0 0
			}
			scenario_capture_point instance {}
		}
		// A bunker's door: a capture point whose door object blocks the ground
		// its leaves cover until the squad works it open.
		scenario_capture_point_def bunker_door
		{
			string type = "game_objdoor";
			vec3 ext = 4 1 1;
			vec3 interact_pos = 0 0 -1.2;
			res mesh { string url = "file:models/samples/door.qdc"; }
			blob coll0
			{
				+ clear
				+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 253 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 254 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 255 127 255 127 0 1 0 0 0 3 0 0
				+ 128 1 0 0 0 0 0 128 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0
			}
			blob coll1
			{
				+ clear
				+ 4 93 42 108 0 0 1 0 122 218 11 177 0 1 0 0 253 127 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0 0 128 255 127 0 1 0 0 0 3 0 0 128 1 0 0 0 0
			}
			scenario_door instance {}
		}
		// A tripwire shocks hostile units that come near it every second; a
		// mine bursts into flame when it is set off. Neither is seen by the
		// creatures (a detect range of 0), which would otherwise stop to claw
		// at the nearest trap rather than go for the squad.
		scenario_unit_def tripwire
		{
			string type = "game_obj";
			uint faction = 0;
			real detect_range = 0;
			uint health = 30;
			uint health_max = 30;
			bool auto_attack = false;
			string native_abilities = "trip_shock";
			scenario_trap instance {}
		}
		scenario_unit_def mine
		{
			string type = "game_obj";
			uint faction = 0;
			real detect_range = 0;
			uint health = 10;
			uint health_max = 10;
			bool auto_attack = false;
			string native_abilities = "death_burst";
			scenario_trap instance {}
		}
		// Pickups an ally collects by stepping next to them: a cache of funds
		// and samples, a kit that teaches the healing pulse. Creatures do
		// not see them either.
		scenario_unit_def supply_cache
		{
			string type = "game_obj";
			uint faction = 0;
			real detect_range = 0;
			real vision_range = 2;
			bool auto_attack = false;
			string pickup = "reward";
			int funds = 50;
			int biological_samples = 2;
			res mesh { string url = "file:models/samples/jungle_crate.qdc"; }
			scenario_pickup instance {}
		}
		scenario_unit_def medkit
		{
			string type = "game_obj";
			uint faction = 0;
			real detect_range = 0;
			real vision_range = 2;
			bool auto_attack = false;
			string pickup = "ability";
			string pickup_ability = "heal_pulse";
			scenario_pickup instance {}
		}
		// A ring of force 3 across with a wall 1 thick, standing 15 s.
		scenario_barrier_def shield_ring
		{
			string type = "game_barrier";
			uint faction = 0;
			bool auto_attack = false;
			uint barrier_shape = 0;
			vec3 barrier_extents = 3 0 1;
			real barrier_duration = 15;
			scenario_barrier instance {}
		}
		// A squad scout on the walker's build: slow on its feet, quick to
		// turn, and it reveals the fog 5 around itself. It and every other
		// mission character on the walker play the guard's blend tree: a
		// scene without one is no body a character can draw.
		scenario_unit_def scout
		{
			string type = "game_char";
			string fx = "squad";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			real move_speed = 3;
			real turn_speed = 120;
			real reveal_fow = 5;
			scenario_unit instance {}
		}
		// A mutant grunt on the same build, a little broader: a creature
		// that closes in and claws. It scents a squad anywhere in a
		// clearing (an ambush comes to its prey, from wherever the layout
		// put it), and is weak enough alone that one operative's gun
		// stops three of them coming one by one.
		scenario_npc_def mutant_grunt
		{
			string type = "game_char";
			string fx = "creature";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 1;
			real collision_radius = 0.5;
			uint health = 30;
			uint health_max = 30;
			real move_speed = 1.5;
			uint attack_damage = 4;
			vec2 attack_range = 0 1.5;
			real vision_range = 40;
			scenario_npc instance {}
		}
		// A nest breeding grunts from the mission palette's "nest"; it
		// stands where it is put, a mound that breaks open at its first
		// brood.
		scenario_npc_def mutant_nest
		{
			string type = "game_obj";
			bool breakable = true;
			res mesh { string url = "file:models/samples/nest.qdc"; }
			uint faction = 1;
			bool mobile = false;
			real collision_radius = 1;
			string spawn_palette = "nest";
			scenario_npc_gen instance {}
		}
		// A fixed gun of the squad's side on the beacon's post: it never moves,
		// sees 12 round itself and fires at what comes within that. Placed on
		// the jungle stage for missions tagged "turret_drill" only.
		scenario_unit_def turret
		{
			string type = "game_obj";
			res mesh { string url = "file:models/samples/beacon.qdc"; }
			string flavor = "turret_drill";
			uint faction = 0;
			bool mobile = false;
			uint health = 200;
			uint health_max = 200;
			uint attack_damage = 30;
			vec2 attack_range = 0 12;
			real vision_range = 12;
			real reveal_fow = 8;
			scenario_unit instance {}
		}
		// Raiders on the walker's build: a weak mutant that walks at the
		// squad's positions and leaves its remains where it falls; placed
		// at once, not queued as a spawn point, and, as every creature, its
		// body is taken away five seconds after its death.
		scenario_npc_def raider
		{
			string type = "game_char";
			string fx = "creature";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			string flavor = "turret_drill";
			uint repolicy = 0;
			uint faction = 1;
			uint health = 30;
			uint health_max = 30;
			real move_speed = 1.5;
			string spawn_on_death = "/game.actor.raider_remains";
			scenario_npc instance {}
		}
		scenario_entity_def raider_remains
		{
			string type = "game_obj";
			res mesh { string url = "file:models/samples/remains.qdc"; }
			scenario_entity instance {}
		}
		// A grenadier dug in at its post: it never moves, sees 14 round itself
		// and lobs shells at what it sees; it carries no gun, so it does not
		// fire between shells. Placed on the jungle stage for missions tagged
		// "lob_drill" only.
		scenario_npc_def grenadier_post
		{
			string type = "game_char";
			string fx = "creature";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			string flavor = "lob_drill";
			uint repolicy = 0;
			uint faction = 1;
			bool mobile = false;
			bool auto_attack = false;
			real vision_range = 14;
			string native_abilities = "lob";
			scenario_npc instance {}
		}
		// A watch tower of two places on its deck, a sniper nest: units
		// climb in from its front and, up there, go unseen and fire the
		// sniper's shot. With a relic, a find of no use of its own, placed on
		// the jungle stage for missions tagged "tower_drill" only.
		scenario_object_def watchtower
		{
			string type = "game_obj";
			res mesh { string url = "file:models/samples/watchtower.qdc"; }
			string flavor = "tower_drill";
			int max_occupants = 2;
			vec3 entry_pos = 0 0 1.4;
			vec3 occupy_pos = -0.4 2.5 0;
			vec3 occupy2 = 0.4 2.5 0;
			bool sniper_nest = true;
			scenario_object instance {}
		}
		scenario_item_def relic
		{
			string type = "game_obj";
			res mesh { string url = "file:models/samples/relic.qdc"; }
			string flavor = "tower_drill";
			scenario_item instance {}
		}
		// The squad's operatives by class, on the walker's build; the second
		// level moves a little quicker. Each auto-attack names one effect per
		// weapon level, which the campaign operative's level picks. Their
		// sight and their shot's reach and pace are the campaign class's;
		// a tourist, unarmed there, never fires.
		scenario_operative_def marine
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "regrowth,guard_stance";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			real move_speed = 3.5;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
		scenario_operative_def marine_LVL2
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "regrowth,guard_stance";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			real move_speed = 4;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
		scenario_operative_def ranger
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "S_ranger_recon,grenade";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			real move_speed = 4;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
		scenario_operative_def ranger_LVL2
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "S_ranger_recon,grenade";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			real move_speed = 4.5;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
		scenario_operative_def scientist
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "heal_pulse,S_scientist_scan";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			real move_speed = 3;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
		scenario_operative_def scientist_LVL2
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "heal_pulse,S_scientist_scan";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			real move_speed = 3.5;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
		scenario_operative_def tourist
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "snapshot";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			bool auto_attack = false;
			real move_speed = 3;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
		scenario_operative_def tourist_LVL2
		{
			string type = "game_char";
			string fx = "squad";
			string native_abilities = "snapshot";
			res scene { string url = "file:models/samples/walker.qdc"; }
			string blend_tree = "/game.actor.guard_tree";
			real walk_anim_vel = 1.2;
			real run_anim_vel = 3;
			uint faction = 0;
			bool auto_attack = false;
			real move_speed = 3.5;
			node autoattack { string effect_1 = "bullet"; string effect_2 = "bullet"; string effect_3 = "tracer"; string effect_4 = "tracer"; string effect_5 = "tracer"; }
			scenario_operative instance {}
		}
	}
	// Effects a set's entries link to: an entry whose node has the type
	// "fx" plays an effect, any other a sound.
	node actor_effects
	{
		node ricochet { string type = "fx"; }
		node collapse { string type = "fx"; }
	}
	// The sets' own sounds, cut from the sample sounds; loaded at start-up
	// so the first step of a figure is heard.
	node actor_sounds
	{
		bool load_at_init = true;
		sample step { string url = "file:sounds/click.wav"; real volume = 0.4; real range = 20; string output = "world"; }
		sample step_grass { string url = "file:sounds/click.wav"; real volume = 0.3; real pitch = -0.4; real range = 20; string output = "world"; }
		sample step_water { string url = "file:sounds/shot.wav"; real volume = 0.2; real pitch = 0.6; real range = 20; string output = "world"; }
		sample breath { string url = "file:sounds/amb_loop.qsn"; real volume = 0.1; real pitch = 0.5; real range = 8; bool loop = true; string output = "world"; }
		sample aim { string url = "file:sounds/amb_loop.qsn"; real volume = 0.3; real pitch = 0.8; real range = 20; bool loop = true; string output = "world"; }
		sample burn { string url = "file:sounds/amb_loop.qsn"; real volume = 0.5; real pitch = -0.5; real range = 20; bool loop = true; string output = "world"; }
		// A mission's fight: a squad member's shot, and a body hit, heavier
		// as the damage grows. Plain samples rather than a random group, so
		// that a fight's sounds draw nothing from the random numbers its
		// outcome is made of.
		sample gunshot { string url = "file:sounds/shot.wav"; real volume = 0.8; real range = 40; string output = "world"; }
		sample hit { string url = "file:sounds/hit.wav"; real volume = 0.6; real range = 30; string output = "world"; }
		sample hit_hard { string url = "file:sounds/hit.wav"; real volume = 0.8; real pitch = -0.2; real range = 30; string output = "world"; }
		sample hit_heavy { string url = "file:sounds/hit.wav"; real volume = 1; real pitch = -0.4; real range = 30; string output = "world"; }
		// A creature's strike: the hit's thud, higher.
		sample strike { string url = "file:sounds/hit.wav"; real volume = 0.7; real pitch = 0.3; real range = 30; string output = "world"; }
	}
	node actor_fx
	{
		node soldier
		{
			node step
			{
				string default = "/game.actor_sounds.step";
				string grass = "/game.actor_sounds.step_grass";
				string water = "/game.actor_sounds.step_water";
			}
			node death
			{
				string death_fx_0 = "/game.actor_effects.collapse";
			}
			// 2 breathing while alive, 6 a shot, 8 aiming until the shot,
			// 22 a hit the unit is immune to, 25 the burning of pyrokinesis.
			node misc
			{
				node alive { uint fx = 2; string link = "/game.actor_sounds.breath"; }
				node shot { uint fx = 6; string link = "/game.audio.sounds.shot"; }
				node aim { uint fx = 8; string link = "/game.actor_sounds.aim"; }
				node immune { uint fx = 22; string link = "/game.actor_effects.ricochet"; }
				node burn { uint fx = 25; string link = "/game.actor_sounds.burn"; }
			}
			// The trail look (ios/fx.hxx's "swingtrails") of each hand.
			node swingtrails { string right_hand = "blade"; }
		}
		// A mission's squad: footsteps, its shots and the hits it takes. An
		// operative's set is named by its gender too; one of none (the
		// editor's roster) takes the bare name.
		node squad
		{
			node step
			{
				string default = "/game.actor_sounds.step";
				string grass = "/game.actor_sounds.step_grass";
				string water = "/game.actor_sounds.step_water";
			}
			node misc
			{
				node shot { uint fx = 6; string link = "/game.actor_sounds.gunshot"; }
				node hit { uint fx = 10; string link = "/game.actor_sounds.hit"; }
				node hit_hard { uint fx = 11; string link = "/game.actor_sounds.hit_hard"; }
				node hit_heavy { uint fx = 12; string link = "/game.actor_sounds.hit_heavy"; }
			}
		}
		node squad_female
		{
			node step
			{
				string default = "/game.actor_sounds.step";
				string grass = "/game.actor_sounds.step_grass";
				string water = "/game.actor_sounds.step_water";
			}
			node misc
			{
				node shot { uint fx = 6; string link = "/game.actor_sounds.gunshot"; }
				node hit { uint fx = 10; string link = "/game.actor_sounds.hit"; }
				node hit_hard { uint fx = 11; string link = "/game.actor_sounds.hit_hard"; }
				node hit_heavy { uint fx = 12; string link = "/game.actor_sounds.hit_heavy"; }
			}
		}
		node squad_male
		{
			node step
			{
				string default = "/game.actor_sounds.step";
				string grass = "/game.actor_sounds.step_grass";
				string water = "/game.actor_sounds.step_water";
			}
			node misc
			{
				node shot { uint fx = 6; string link = "/game.actor_sounds.gunshot"; }
				node hit { uint fx = 10; string link = "/game.actor_sounds.hit"; }
				node hit_hard { uint fx = 11; string link = "/game.actor_sounds.hit_hard"; }
				node hit_heavy { uint fx = 12; string link = "/game.actor_sounds.hit_heavy"; }
			}
		}
		// The mutants: softer steps, a strike and the hits they take.
		node creature
		{
			node step
			{
				string default = "/game.actor_sounds.step_grass";
				string water = "/game.actor_sounds.step_water";
			}
			node misc
			{
				node strike { uint fx = 6; string link = "/game.actor_sounds.strike"; }
				node hit { uint fx = 10; string link = "/game.actor_sounds.hit"; }
				node hit_hard { uint fx = 11; string link = "/game.actor_sounds.hit_hard"; }
				node hit_heavy { uint fx = 12; string link = "/game.actor_sounds.hit_heavy"; }
			}
		}
	}
}
