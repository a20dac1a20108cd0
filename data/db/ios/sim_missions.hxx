// The sample campaign's missions and the outcomes of its world-map choices:
// mission cards for every zone and biome a point of interest can stand in
// (drawn by biome, zone and the event's tags), the event effects that the
// events' engage and avoid choices name ("fight" starts a mission), and the
// shared title and description entries: traits, mutations and skills by
// name, their effect cards by card id, and the built-in events' texts.
// The mission levels are stage names beginning with "Scenario", as the quick
// start tells missions from other stages; their stages arrive with the missions.
// Read as text after the compiled database, once the simulation has
// registered its node kinds.
node game
{
	node sim
	{
		node world_map
		{
			node scenarios
			{
				sim_Scenario sc_outpost_raid
				{
					string title = "sc_outpost_raid_title";
					string description = "sc_outpost_raid_desc";
					string level = "Scenario_Outpost";
					string setting = "outpost_day";
				}
				sim_Scenario sc_jungle_ambush
				{
					string title = "sc_jungle_ambush_title";
					string description = "sc_jungle_ambush_desc";
					string level = "Scenario_Jungle";
					string setting = "jungle_day";
					string biome_requirements = "jungle,forest";
					string tag_requirements = "ambush,wild";
				}
				sim_Scenario sc_swamp_crossing
				{
					string title = "sc_swamp_crossing_title";
					string description = "sc_swamp_crossing_desc";
					string level = "Scenario_Swamp";
					string setting = "swamp_fog";
					string biome_requirements = "swamp,fen";
				}
				sim_Scenario sc_crater_vault
				{
					string title = "sc_crater_vault_title";
					string description = "sc_crater_vault_desc";
					string level = "Scenario_Crater";
					string setting = "crater_night";
					string zone_requirements = "crater";
					string tag_requirements = "vault";
				}
			}
			// An engage or avoid choice names one of these (or one with the
			// event's severity appended). Without a category the effect
			// applies its health, morale and resources and ends the event;
			// "scenario" starts the mission drawn for the event's place: a
			// fight, and the search of a point of interest, are missions.
			node event_effects
			{
				node fight { string category = "scenario"; }
				node search { string category = "scenario"; }
				// The editor's event and any event that simply starts its mission.
				node scenario { string category = "scenario"; }
				node flee { int morale = -5; }
				node leave {}
				// A loot event's search draws from the loot events.
				node investigate { string category = "loot"; }
				node take_supplies { int funds = 30; }
				// Making camp eats rations; the night is drawn from the camp events.
				node EFX_Camp { int health = 5; }
				node rest { int health = 10; int morale = 5; }
				// A missing-in-action place: searching it draws from the
				// missing-in-action events, whose find brings the missing home.
				node mia { string category = "mia"; }
				node mia_found { string category = "mia_success"; }
				node mia_lost { string category = "mia_fail"; }
				// Only the texts of the choices a rest or an arrival offers.
				node dp_evac { string title = "opt_dp_evac"; string description = "opt_dp_evac_desc"; }
				node camp { string title = "opt_camp"; string description = "opt_camp_desc"; }
				node em_evac { string title = "opt_em_evac"; string description = "opt_em_evac_desc"; }
				node concluded_evac { string title = "opt_concluded_evac"; string description = "opt_concluded_evac_desc"; }
			}
			node title_description
			{
				node tough { string title = "trait_tough"; string text = "trait_tough_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; string ui_hints = "like hardy, dislike T_Insomniac"; }
				node steady { string title = "trait_steady"; string text = "trait_steady_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; string ui_hints = "like seasoned, like drilled"; }
				node drilled { string title = "trait_drilled"; string text = "trait_drilled_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node focused { string title = "trait_focused"; string text = "trait_focused_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node hardy { string title = "trait_hardy"; string text = "trait_hardy_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node seasoned { string title = "trait_seasoned"; string text = "trait_seasoned_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node T_Insomniac { string title = "trait_insomniac"; string text = "trait_insomniac_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node T_Natural_Leader { string title = "trait_natural_leader"; string text = "trait_natural_leader_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node T_Spec_Ops_Training { string title = "trait_spec_ops"; string text = "trait_spec_ops_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node T_First_Aid_Training { string title = "trait_first_aid"; string text = "trait_first_aid_desc"; string usage = "passive"; string image = "CARDGROUP_TRAITS"; }
				node gills { string title = "mutation_gills"; string text = "mutation_gills_desc"; string usage = "passive"; string image = "CARDGROUP_MUTATIONS"; }
				node claws { string title = "mutation_claws"; string text = "mutation_claws_desc"; string usage = "passive"; string image = "CARDGROUP_MUTATIONS"; }
				node spines { string title = "mutation_spines"; string text = "mutation_spines_desc"; string usage = "passive"; string image = "CARDGROUP_MUTATIONS"; }
				node fortify { string title = "skill_fortify"; string text = "skill_fortify_desc"; string usage = "mission"; string image = "CARDGROUP_MARINE"; }
				node suppress { string title = "skill_suppress"; string text = "skill_suppress_desc"; string usage = "mission"; string image = "CARDGROUP_MARINE"; }
				node rally { string title = "skill_rally"; string text = "skill_rally_desc"; string usage = "mission"; string image = "CARDGROUP_RANGER"; }
				node scout { string title = "skill_scout"; string text = "skill_scout_desc"; string usage = "mission"; string image = "CARDGROUP_RANGER"; }
				node analyse { string title = "skill_analyse"; string text = "skill_analyse_desc"; string usage = "mission"; string image = "CARDGROUP_SCIENTIST"; }
				// The effect cards' own entries, by card id: an event option
				// that a card offers shows these.
				node fx_tough { string title = "trait_tough"; string text = "trait_tough_desc"; }
				node fx_steady { string title = "trait_steady"; string text = "trait_steady_desc"; }
				node fx_drilled { string title = "trait_drilled"; string text = "trait_drilled_desc"; }
				node fx_focus { string title = "trait_focused"; string text = "trait_focused_desc"; }
				node fx_hardy { string title = "trait_hardy"; string text = "trait_hardy_desc"; }
				node fx_seasoned { string title = "trait_seasoned"; string text = "trait_seasoned_desc"; }
				node fx_gills { string title = "mutation_gills"; string text = "mutation_gills_desc"; }
				node fx_claws { string title = "mutation_claws"; string text = "mutation_claws_desc"; }
				node fx_spines { string title = "mutation_spines"; string text = "mutation_spines_desc"; }
				node fx_fortify { string title = "skill_fortify"; string text = "skill_fortify_desc"; string action_title = "skill_fortify_use"; }
				node fx_suppress { string title = "skill_suppress"; string text = "skill_suppress_desc"; string action_title = "skill_suppress_use"; }
				node fx_rally { string title = "skill_rally"; string text = "skill_rally_desc"; string action_title = "skill_rally_use"; }
				node fx_scout { string title = "skill_scout"; string text = "skill_scout_desc"; string action_title = "skill_scout_use"; }
				node fx_analyse { string title = "skill_analyse"; string text = "skill_analyse_desc"; string action_title = "skill_analyse_use"; }
				// The built-in events' texts.
				node squad_break_avoid { string title = "squad_break_avoid"; string text = "squad_break_avoid_desc"; }
				node incapacitated
				{
					string title = "incapacitated";
					string text = "incapacitated_desc";
					string image = "evt_img_incapacitated";
				}
				node leave_behind_avoid { string title = "leave_behind_avoid"; string text = "leave_behind_avoid_desc"; }
				node squad_lost_avoid { string title = "squad_lost_avoid"; string text = "squad_lost_avoid_desc"; }
				node missing_in_action
				{
					string title = "missing_in_action";
					string text = "missing_in_action_desc";
					string image = "evt_img_mia";
				}
				node missing_in_action_engage { string title = "missing_in_action_engage"; string text = "missing_in_action_engage_desc"; }
				node missing_in_action_avoid { string title = "missing_in_action_avoid"; string text = "missing_in_action_avoid_desc"; }
				// The missions' abilities, by ability name.
				node grenade { string title = "ab_grenade"; string text = "ab_grenade_desc"; string icon = "ABILITY_GRENADE"; }
				node heal_pulse { string title = "ab_heal_pulse"; string text = "ab_heal_pulse_desc"; }
				node lob { string title = "ab_lob"; string text = "ab_lob_desc"; }
				node leap { string title = "ab_leap"; string text = "ab_leap_desc"; }
				node guard_stance { string title = "ab_guard_stance"; string text = "ab_guard_stance_desc"; string icon = "ABILITY_FORTIFY"; }
				node regrowth { string title = "ab_regrowth"; string text = "ab_regrowth_desc"; }
				node mind_link { string title = "ab_mind_link"; string text = "ab_mind_link_desc"; }
				node snapshot { string title = "ab_snapshot"; string text = "ab_snapshot_desc"; }
				node spotter { string title = "ab_spotter"; string text = "ab_spotter_desc"; }
				node death_burst { string title = "ab_death_burst"; string text = "ab_death_burst_desc"; }
				node thick_hide { string title = "ab_thick_hide"; string text = "ab_thick_hide_desc"; }
				node slam { string title = "ab_slam"; string text = "ab_slam_desc"; }
				node flare { string title = "ab_flare"; string text = "ab_flare_desc"; }
				node S_ranger_recon { string title = "ab_S_ranger_recon"; string text = "ab_S_ranger_recon_desc"; string icon = "ABILITY_S_RANGER_RECON"; }
				node S_scientist_scan { string title = "ab_S_scientist_scan"; string text = "ab_S_scientist_scan_desc"; string icon = "ABILITY_S_SCIENTIST_SCAN"; }
			}
		}
	}
}
