/*
 * ScenarioHit.h: SScenarioHit, one hit on its way from an attacker to a
 * target, delivered by the run state's ApplyHit. It is declared with the
 * damage notification that carries it to the target's character
 * (game/world/character/CharacterMessages.h), which sits below the
 * missions.
 */
#pragma once

#include "game/world/character/CharacterMessages.h"
