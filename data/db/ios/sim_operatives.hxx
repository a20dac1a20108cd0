// Operatives under /game.sim.operative: the classes marine, ranger and
// scientist with five level rows and the tourist with three, each with its
// weapon and armour rows; the class deck recruits are drawn from (tourists
// come only from their own draw); faces and names, the tourist ones told
// apart by gender. Their traits, mutations, skills and effect cards are in
// sim_traits.hxx; the recruitment station and the armory's fees in
// sim_recruitment.hxx.
// Read as text after the compiled database, once the simulation has
// registered its node kinds. Every level row passes sightings on 1 unit
// ("relay_range"), so the mission's pickups beside an operative find it,
// and is noticed 1 unit beyond an enemy's sight ("detect_range"), so the
// mission's enemies see and aim at the squad. The level rows give the
// class's sight ("vision_range"), the weapon rows the shot's reach
// ("attack_range", nearest and farthest) and pace ("attack_interval", with
// "display_rpm_factor" 1 the screens show one round a shot): the marine's
// guns reach mid range quickly, the ranger sees farthest and its bows
// reach nearly as far but slowly, the scientist's sidearms reach short.
// Each reach stays within the class's sight; the marine's and the ranger's
// pass the 4 a creature reaches, so they open fire first. The tourist
// carries nothing (its mission figure never fires).
node game
{
	node sim
	{
		node operative
		{
			node classes
			{
				node marine
				{
					node levels
					{
						sim_OperativeStats l1 { real relay_range = 1; real detect_range = 1; real vision_range = 8; uint health_max = 100; uint morale_max = 50; uint exposure_max = 100; int weight_capacity = 10; real move_speed = 2.0; string skill = "fortify"; string valid_traits = "brave"; }
						sim_OperativeStats l2 { real relay_range = 1; real detect_range = 1; real vision_range = 8; uint health_max = 120; uint morale_max = 60; uint exposure_max = 100; int weight_capacity = 11; real move_speed = 2.0; string valid_traits = "brave"; }
						sim_OperativeStats l3 { real relay_range = 1; real detect_range = 1; real vision_range = 8; uint health_max = 140; uint morale_max = 70; uint exposure_max = 100; int weight_capacity = 12; real move_speed = 2.0; string skill = "suppress"; string skill_requirement = "weapon"; string valid_traits = "brave"; string valid_mutations = "mutant"; }
						sim_OperativeStats l4 { real relay_range = 1; real detect_range = 1; real vision_range = 8; uint health_max = 160; uint morale_max = 80; uint exposure_max = 100; int weight_capacity = 13; real move_speed = 2.0; string skill = "rally"; string valid_traits = "brave"; string valid_mutations = "mutant"; }
						sim_OperativeStats l5 { real relay_range = 1; real detect_range = 1; real vision_range = 8; uint health_max = 180; uint morale_max = 90; uint exposure_max = 100; int weight_capacity = 14; real move_speed = 2.0; string valid_traits = "brave,veteran"; string valid_mutations = "mutant"; }
					}
					node weapon
					{
						sim_OperativeStats w1 { int attack_damage = 5; real attack_interval = 0.5; real display_rpm_factor = 1; vec2 attack_range = 0 6; string weapon_title = "weapon_carbine"; string weapon_icon = "icon_weapon_carbine"; }
						sim_OperativeStats w2 { int attack_damage = 8; real attack_interval = 0.5; real display_rpm_factor = 1; vec2 attack_range = 0 7; string weapon_title = "weapon_rifle"; string weapon_icon = "icon_weapon_rifle"; }
						sim_OperativeStats w3 { int attack_damage = 11; real attack_interval = 0.5; real display_rpm_factor = 1; vec2 attack_range = 0 8; string weapon_title = "weapon_rifle_mk2"; string weapon_icon = "icon_weapon_rifle_mk2"; }
					}
					node armor
					{
						sim_OperativeStats a1 { uint health_max = 10; string armor_title = "armor_vest"; string armor_icon = "icon_armor_vest"; }
						sim_OperativeStats a2 { uint health_max = 20; string armor_title = "armor_plate"; string armor_icon = "icon_armor_plate"; }
						sim_OperativeStats a3 { uint health_max = 30; string armor_title = "armor_plate_mk2"; string armor_icon = "icon_armor_plate_mk2"; }
					}
				}
				node ranger
				{
					node levels
					{
						sim_OperativeStats l1 { real relay_range = 1; real detect_range = 1; real vision_range = 11; uint health_max = 80; uint morale_max = 60; uint exposure_max = 80; int weight_capacity = 8; real move_speed = 2.5; string skill = "scout,S_ranger_recon"; string valid_traits = "brave"; }
						sim_OperativeStats l2 { real relay_range = 1; real detect_range = 1; real vision_range = 11; uint health_max = 90; uint morale_max = 65; uint exposure_max = 80; int weight_capacity = 9; real move_speed = 2.5; string valid_traits = "brave"; }
						sim_OperativeStats l3 { real relay_range = 1; real detect_range = 1; real vision_range = 11; uint health_max = 100; uint morale_max = 70; uint exposure_max = 80; int weight_capacity = 10; real move_speed = 2.5; string valid_traits = "brave"; string valid_mutations = "mutant"; }
						sim_OperativeStats l4 { real relay_range = 1; real detect_range = 1; real vision_range = 11; uint health_max = 110; uint morale_max = 75; uint exposure_max = 80; int weight_capacity = 11; real move_speed = 2.5; string valid_traits = "brave"; string valid_mutations = "mutant"; }
						sim_OperativeStats l5 { real relay_range = 1; real detect_range = 1; real vision_range = 11; uint health_max = 120; uint morale_max = 80; uint exposure_max = 80; int weight_capacity = 12; real move_speed = 2.5; string valid_traits = "brave,veteran"; string valid_mutations = "mutant"; }
					}
					node weapon
					{
						sim_OperativeStats w1 { int attack_damage = 4; real attack_interval = 1; real display_rpm_factor = 1; vec2 attack_range = 0 9; string weapon_title = "weapon_bow"; string weapon_icon = "icon_weapon_bow"; }
						sim_OperativeStats w2 { int attack_damage = 6; real attack_interval = 1; real display_rpm_factor = 1; vec2 attack_range = 0 11; string weapon_title = "weapon_longbow"; string weapon_icon = "icon_weapon_longbow"; }
					}
					node armor
					{
						sim_OperativeStats a1 { uint health_max = 5; string armor_title = "armor_cloak"; string armor_icon = "icon_armor_cloak"; }
						sim_OperativeStats a2 { uint health_max = 10; string armor_title = "armor_leather"; string armor_icon = "icon_armor_leather"; }
					}
				}
				node scientist
				{
					node levels
					{
						sim_OperativeStats l1 { real relay_range = 1; real detect_range = 1; real vision_range = 6; uint health_max = 60; uint morale_max = 70; uint exposure_max = 120; int weight_capacity = 6; real move_speed = 2.0; string skill = "analyse,S_scientist_scan"; string valid_traits = "calm"; }
						sim_OperativeStats l2 { real relay_range = 1; real detect_range = 1; real vision_range = 6; uint health_max = 65; uint morale_max = 75; uint exposure_max = 120; int weight_capacity = 7; real move_speed = 2.0; string valid_traits = "calm"; }
						sim_OperativeStats l3 { real relay_range = 1; real detect_range = 1; real vision_range = 6; uint health_max = 70; uint morale_max = 80; uint exposure_max = 120; int weight_capacity = 8; real move_speed = 2.0; string valid_traits = "calm"; string valid_mutations = "mutant"; }
						sim_OperativeStats l4 { real relay_range = 1; real detect_range = 1; real vision_range = 6; uint health_max = 75; uint morale_max = 85; uint exposure_max = 120; int weight_capacity = 9; real move_speed = 2.0; string valid_traits = "calm"; string valid_mutations = "mutant"; }
						sim_OperativeStats l5 { real relay_range = 1; real detect_range = 1; real vision_range = 6; uint health_max = 80; uint morale_max = 90; uint exposure_max = 120; int weight_capacity = 10; real move_speed = 2.0; string valid_traits = "calm"; string valid_mutations = "mutant"; }
					}
					node weapon
					{
						sim_OperativeStats w1 { int attack_damage = 2; real attack_interval = 0.75; real display_rpm_factor = 1; vec2 attack_range = 0 4; string weapon_title = "weapon_pistol"; string weapon_icon = "icon_weapon_pistol"; }
						sim_OperativeStats w2 { int attack_damage = 3; real attack_interval = 0.75; real display_rpm_factor = 1; vec2 attack_range = 0 5; string weapon_title = "weapon_dart_gun"; string weapon_icon = "icon_weapon_dart_gun"; }
					}
					node armor
					{
						sim_OperativeStats a1 { uint health_max = 5; string armor_title = "armor_lab_coat"; string armor_icon = "icon_armor_lab_coat"; }
						sim_OperativeStats a2 { uint health_max = 10; string armor_title = "armor_hazmat"; string armor_icon = "icon_armor_hazmat"; }
					}
				}
				node tourist
				{
					node levels
					{
						sim_OperativeStats l1 { real relay_range = 1; real detect_range = 1; real vision_range = 5; uint health_max = 50; uint morale_max = 50; uint exposure_max = 50; int weight_capacity = 5; }
						sim_OperativeStats l2 { real relay_range = 1; real detect_range = 1; real vision_range = 5; uint health_max = 55; uint morale_max = 55; uint exposure_max = 50; int weight_capacity = 5; }
						sim_OperativeStats l3 { real relay_range = 1; real detect_range = 1; real vision_range = 5; uint health_max = 60; uint morale_max = 60; uint exposure_max = 50; int weight_capacity = 5; }
					}
					node weapon { sim_OperativeStats w1 {} }
					node armor { sim_OperativeStats a1 {} }
				}
			}
			node class_props
			{
				sim_Card marine { string title = "class_marine"; string icon = "ICON_CLASS_MARINE"; }
				sim_Card ranger { string title = "class_ranger"; string icon = "ICON_CLASS_RANGER"; }
				sim_Card scientist { string title = "class_scientist"; string icon = "ICON_CLASS_SCIENTIST"; }
				sim_Card tourist { string title = "class_tourist"; string icon = "ICON_CLASS_TOURIST"; }
			}
			node appearances
			{
				sim_Card face_f1 { string image = "portrait_f1"; string gender = "female"; }
				sim_Card face_f2 { string image = "portrait_f2"; string gender = "female"; }
				sim_Card face_f3 { string image = "portrait_f3"; string gender = "female"; }
				sim_Card face_f4 { string image = "portrait_f4"; string gender = "female"; }
				sim_Card face_m1 { string image = "portrait_m1"; string gender = "male"; }
				sim_Card face_m2 { string image = "portrait_m2"; string gender = "male"; }
				sim_Card face_m3 { string image = "portrait_m3"; string gender = "male"; }
				sim_Card face_m4 { string image = "portrait_m4"; string gender = "male"; }
				sim_Card face_t1 { string image = "portrait_t1"; string gender = "tourist_male"; }
				sim_Card face_t2 { string image = "portrait_t2"; string gender = "tourist_female"; }
				sim_Card face_t3 { string image = "portrait_t3"; string gender = "tourist_female"; }
				sim_Card face_t4 { string image = "portrait_t4"; string gender = "tourist_male"; }
			}
			node names
			{
				sim_Card name_ada { string title = "Ada"; string valid_genders = "female"; }
				sim_Card name_bea { string title = "Bea"; string valid_genders = "female"; }
				sim_Card name_cleo { string title = "Cleo"; string valid_genders = "female"; }
				sim_Card name_ivy { string title = "Ivy"; string valid_genders = "female"; }
				sim_Card name_dan { string title = "Dan"; string valid_genders = "male"; }
				sim_Card name_eli { string title = "Eli"; string valid_genders = "male"; }
				sim_Card name_finn { string title = "Finn"; string valid_genders = "male"; }
				sim_Card name_jon { string title = "Jon"; string valid_genders = "male"; }
				sim_Card name_gus { string title = "Gus"; string valid_genders = "tourist_male"; }
				sim_Card name_hal { string title = "Hal"; string valid_genders = "tourist_female"; }
			}
		}
	}
}
