/*
 * Pairs a fixed table of box names with a parallel array of counted handles, so one index serves
 * both. Binding looks each name up in the given collection and stores the box, and drawing code
 * then reads handles by index without a lookup. The array is created by whichever of the two comes
 * first.
 */
#include "game/draw/FrontEndBoxes.h"

#include <array>

namespace vorn {

namespace {

// A name's position is the index callers pass, so moving or inserting one shifts the handles after
// it. Too many names fail to compile, but too few would leave null pointers at the end for the
// bind loop to look up.
const char* const kFXAtlasNames[FX_ATLAS_HANDLE_COUNT] = {"MUTANT_NEWBLOOD_B", "MUTANT_NEWBLOOD_D",
	"MUTANT_NEWBLOOD_A", "GAS_B", "EXPLOSION_RING_GORE_A", "EXPLOSION_RING_A", "SPLATTER_B", "SPLATTER_C", "SMOKE_B",
	"SPLATTER_A", "WATER_FALLING_A", "WATER_FALLING_B", "MUTANT_GOO_A", "SPLAT_C", "SPLAT_B", "BULLET_HIT_DIRT_B",
	"SNOW_DRIFT", "SHELL_RIFLE_A", "SMOKE_A", "SWAMP_BUBBLE_A", "GAS_A", "MUTANT_GOO_C", "MUTANT_GOO_B",
	"MUZZLE_SMOKE2", "MUZZLE_SMOKE", "MUZZLE_SMOKE3", "FLIES_A", "FLIES_B", "BULLET_HIT_DIRT_A", "WATER_RING_A",
	"MUTANT_BLOOD_SPRAY", "SPLAT_A", "BULLET_HIT_CONCRETE_A", "BULLET_HIT_CONCRETE_B", "SWORD_TRAIL_A_ADD",
	"SPARKS_WELD_ADD", "FLAME_C_ADD", "FLAME_D_ADD", "MUTANT_NEWBLOOD_A_ADD", "FLAME_B_ADD", "FLAME_A_ADD",
	"MUTANT_NEWBLOOD_B_ADD", "MUTANT_NEWBLOOD_D_ADD", "EXPLOSION_RING_GORE_ADD", "EXPLOSION_RING_GORE2_ADD",
	"EXPLOSION_C_ADD", "EXPLOSION_A_ADD", "COMB_ADD", "SPLASH_ADD", "EXPLOSION_B_ADD", "ELECTRIFY_C_ADD",
	"ELECTRIFY_B_ADD", "ELECTRIFY_A_ADD", "SMOKE_A_ADD", "SPARKS_C_ADD", "SPARKS_CLUSTER_A_ADD", "MUTANT_GOO_C_ADD",
	"MUTANT_GOO_B_ADD", "MUTANT_GOO_A_ADD", "GLOW_STANDARD_B", "SPARKS_A_ADD", "GLARE_B_ADD", "GLARE_A_ADD",
	"FS_WATERRING_ADD", "SPARKS_B_ADD", "FLAME2_ADD", "FIREBALL1_ADD", "AIR_DUST_LARGE_ADD", "SPARKS_FW_A_ADD",
	"SPARK_LIGHTNING_ADD", "GLOW_STANDARD_A", "SPARKS_D_ADD", "GLOW_BLOB_A", "AIR_DUST_A_ADD", "SPARKS03_ADD",
	"SPARKS02_ADD", "SPARKS01_ADD", "AIR_DUST_E_ADD", "AIR_DUST_D_ADD", "AIR_DUST_C_ADD", "AIR_DUST_B_ADD",
	"SPARKS04_ADD"};

// Made on first use and never freed: the handles outlive every collection
// and are not released at exit, after the boxes' owners are gone.
std::array<TSmartPtr<SGenbox>, FX_ATLAS_HANDLE_COUNT>& Handles() {
	static auto* s_pHandles = new std::array<TSmartPtr<SGenbox>, FX_ATLAS_HANDLE_COUNT>();
	return *s_pHandles;
}

} // namespace

std::span<const char* const> GetFXAtlasNames() { return kFXAtlasNames; }

SGenbox* GetFXAtlasHandle(UI32 uiIndex) {
	// The pointer is borrowed: a later bind that replaces the handle drops its count.
	return uiIndex < FX_ATLAS_HANDLE_COUNT ? Handles()[uiIndex].Get() : nullptr;
}

bool BindFXAtlasBoxes(CGenboxCollection* pBoxes) {
	auto& handles = Handles();
	// Assigning releases the box held before, so binding without a collection lets them all go.
	for (UI32 i = 0; i < FX_ATLAS_HANDLE_COUNT; ++i)
		handles[i] = pBoxes ? pBoxes->Find(kFXAtlasNames[i]) : TSmartPtr<SGenbox>();
	return true;
}

} // namespace vorn
