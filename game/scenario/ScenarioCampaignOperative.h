/*
 * ScenarioCampaignOperative.h: IScenarioCampaignOperative, the campaign's
 * operative behind a squad member in a mission, as the mission reads and
 * changes it: its weapon level, health and morale, the abilities its cards
 * grant in missions, and the adders through which the mission's health and
 * morale flow back (the campaign clamps them and keeps the trauma). The
 * campaign's operative implements it; the host finds it by name.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/containers/Array.h"
#include "engine/core/Types.h"

namespace vorn {

class IScenarioCampaignOperative {
public:
	virtual ~IScenarioCampaignOperative() {}
	virtual UI32 GetWeaponLevel() const = 0;
	// At least 1.
	virtual UI32 GetHealth() const = 0;
	virtual UI32 GetMorale() const = 0;
	virtual void AddHealth(I32 delta) = 0;
	virtual void AddMorale(I32 delta) = 0;
	// Only a tourist's happiness changes.
	virtual void AddTouristHappiness(I32 amount) = 0;
	virtual TArray<String> GetMissionAbilityNames() const = 0;
};

} // namespace vorn
