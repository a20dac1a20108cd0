/*
 * ScenarioTypes.h: the numbers every mission part shares: status ids (the
 * category in the high half: 1 debuffs, 2 buffs), the query flags of the
 * clearance and distance queries, the run state's pause bits, the entity
 * flags, the factions and the two limits (the largest float standing for
 * none or infinite, and the squared length below which a vector counts as
 * zero). Mission lengths measure with FastInvSqrt.
 */
#pragma once

#include "engine/core/Types.h"
#include "game/world/character/CharacterUnit.h"

namespace vorn {

// None, infinite, not counting: permanent statuses, far distances.
inline constexpr Real kScenarioNone = 3.4028235e38f;
// A squared length at or below this counts as zero.
inline constexpr Real kScenarioEpsilon = 0.0001f;

// Status id = category << 16 | index.
inline constexpr UI32 STATUS_CATEGORY_DEBUFF = 1;
inline constexpr UI32 STATUS_CATEGORY_BUFF = 2;
constexpr UI32 MakeStatusId(UI32 category, UI32 index) { return category << 16 | index; }
// The attacker's buff that answers every hit it lands with a heal back to it.
inline constexpr UI32 STATUS_HIT_HEALS_ATTACKER = 0x20009;
// The target's buff that returns a fifth of each physical hit.
inline constexpr UI32 STATUS_THORNS = 0x2000C;
// The hidden buff that a hostile hit ends.
inline constexpr UI32 STATUS_STEALTH = 0x20002;

// Query flags of the clearance queries and DistanceTo.
inline constexpr UI32 QUERY_FLYING_LAYER = 0x04;
inline constexpr UI32 QUERY_TILE_MAP = 0x08;
inline constexpr UI32 QUERY_ENTITIES = 0x10;
inline constexpr UI32 QUERY_GROUND_DISTANCE = 0x100;

// Pause bits of the run state; any set bit holds the mission still.
inline constexpr UI32 PAUSE_PLAYER = 1;
inline constexpr UI32 PAUSE_INTERACTION = 2;
inline constexpr UI32 PAUSE_SCREEN_MODE = 4;
inline constexpr UI32 PAUSE_MISSION_OVER = 8;
inline constexpr UI32 PAUSE_ANY = 0xFFFFFFFFu;

// Entity flags ("flags").
inline constexpr UI32 ENTITY_SET_UP = 1;
inline constexpr UI32 ENTITY_DESTROYED = 2;
inline constexpr UI32 ENTITY_SEEN = IGameCharacterUnit::ENTITY_SPOTTED;
inline constexpr UI32 ENTITY_NO_WORLD_OBJECT = 8;
inline constexpr UI32 ENTITY_COUNTED = 0x10;

// Hit types: the damage type in the low byte, the heal category in bits 8
// to 11. Type 3 is the physical damage that thorns return.
inline constexpr UI32 HIT_DAMAGE_MASK = 0xFF;
inline constexpr UI32 HIT_DAMAGE_PHYSICAL = 3;
inline constexpr UI32 HIT_HEAL_FRACTION = 0x600;

// Action codes of a unit's current action.
inline constexpr UI32 ACTION_ATTACK_PENDING = IGameCharacterUnit::ACTION_ATTACK_PENDING;
inline constexpr UI32 ACTION_ABILITY = IGameCharacterUnit::ACTION_ABILITY;
inline constexpr UI32 ACTION_ATTACK_FIRED = IGameCharacterUnit::ACTION_ATTACK_FIRED;
inline constexpr UI32 ACTION_HATCH = IGameCharacterUnit::ACTION_HATCH;
inline constexpr UI32 ACTION_HATCH_VENT = IGameCharacterUnit::ACTION_HATCH_VENT;
inline constexpr UI32 ACTION_GENERATOR = IGameCharacterUnit::ACTION_GENERATOR;

// Factions: 0 the squad's side, 1 the mutants; 7 reads as 0 and 10 stands
// outside every relation.
inline constexpr UI32 FACTION_SQUAD = 0;
inline constexpr UI32 FACTION_MUTANT = 1;
inline constexpr UI32 FACTION_SQUAD_ALIAS = 7;
inline constexpr UI32 FACTION_NONE = 10;

// Entity definitions' "repolicy": what a level entity becomes in a mission.
inline constexpr UI32 REPOLICY_ADOPT = 0;
inline constexpr UI32 REPOLICY_SPAWN_POINT = 1;
inline constexpr UI32 REPOLICY_DORMANT = 2;

} // namespace vorn
