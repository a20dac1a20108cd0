// Traits, mutations and skills under /game.sim.traits_mutations, with the
// effect cards they carry. A class level row's "valid_traits" and
// "valid_mutations" name the tags a card must have to be drawn at that
// level; its "skill" names the skills. The four "T_" traits are the ones the
// tutorial's first recruits are given.
// Read as text after the compiled database, once the simulation has
// registered its node kinds.
node game
{
	node sim
	{
		node traits_mutations
		{
			node traits
			{
				sim_Card tough { string tags = "brave"; string effect_a = "fx_tough"; }
				sim_Card steady { string tags = "brave,calm"; string effect_a = "fx_steady"; }
				sim_Card drilled { string tags = "brave"; string effect_a = "fx_drilled"; }
				sim_Card focused { string tags = "calm"; string effect_a = "fx_focus"; }
				sim_Card hardy { string tags = "brave,calm"; string effect_a = "fx_hardy"; }
				sim_Card seasoned { string tags = "veteran"; string effect_a = "fx_seasoned"; }
				sim_Card T_Insomniac {}
				sim_Card T_Natural_Leader {}
				sim_Card T_Spec_Ops_Training {}
				sim_Card T_First_Aid_Training {}
			}
			node mutations
			{
				sim_Card gills { string tags = "mutant"; string effect_a = "fx_gills"; }
				sim_Card claws { string tags = "mutant"; string effect_a = "fx_claws"; }
				sim_Card spines { string tags = "mutant"; string effect_a = "fx_spines"; }
			}
			node skills
			{
				node fortify { string effect_a = "fx_fortify"; }
				node suppress { string effect_a = "fx_suppress"; }
				node rally { string effect_a = "fx_rally"; }
				node scout { string effect_a = "fx_scout"; }
				node analyse { string effect_a = "fx_analyse"; }
			}
			node effects
			{
				sim_OpEffectImprovedHealth fx_tough { int amount = 10; }
				sim_OpEffectImprovedMorale fx_steady { int amount = 5; }
				sim_OpEffect fx_drilled { string squad_tags = "drilled"; }
				sim_OpEffect fx_focus { string squad_tags = "focused"; }
				sim_OpEffectAutoRecovery fx_hardy { int amount = 1; }
				sim_OpEffectEXPMod fx_seasoned { real factor = 1.5; }
				sim_OpEffect fx_gills {}
				sim_OpEffectImprovedAttackSpeed fx_claws { real factor = 0.8; }
				sim_OpEffectLoweredMorale fx_spines { int amount = 5; }
				sim_OpEffect fx_fortify { int charge_count = 3; string snd_consume = "snd_fortify"; }
				sim_OpEffect fx_suppress { int charge_count = 2; }
				sim_OpEffect fx_rally { int charge_count = 1; }
				sim_OpEffect fx_scout { int charge_count = 2; }
				sim_OpEffect fx_analyse { int charge_count = 2; }
			}
		}
	}
}
