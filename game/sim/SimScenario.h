/*
 * SimScenario.h: the mission card CSimScenario ("sim_Scenario"), one of the
 * mission definitions under "/game.sim.world_map.scenarios" and, made afresh
 * for every mission, the current mission card under the campaign node's
 * "scenario"; and CScenarioValidator, the filter of a mission draw by biome,
 * zone and event tags.
 * The simulation chooses, starts and ends missions (SimMissionSelect.cpp);
 * the mission side and the screens read the card and the hand-over node.
 * A validator is made on the stack for one draw. Main thread only.
 */
#pragma once

#include "game/sim/content/SimCard.h"

namespace vorn {

class ISimScenario {
public:
	virtual const String& GetId() const = 0;
	virtual const String& GetTitle() const = 0;
	virtual const String& GetDescription() const = 0;
	// The level (stage) the mission loads.
	virtual const String& GetLevel() const = 0;

protected:
	~ISimScenario() {}
};

// "sSro" "sim_Scenario".
class CSimScenario : public ISimScenario, public CSimCard {
	VORN_DECLARE_SIMNODE(CSimScenario)
public:
	CSimScenario();

	const String& GetId() const override { return GetName(); }
	const String& GetTitle() const override { return m_strTitle; }
	const String& GetDescription() const override { return m_strDescription; }
	const String& GetLevel() const override { return m_strLevel; }

	// Comma lists; empty accepts any biome, zone or event.
	const String& GetBiomeRequirements() const { return m_strBiomeRequirements; }
	const String& GetZoneRequirements() const { return m_strZoneRequirements; }
	const String& GetTagRequirements() const { return m_strTagRequirements; }
	// The mission's visual setting.
	const String& GetSetting() const { return m_strSetting; }

private:
	String m_strLevel;
	String m_strBiomeRequirements;
	String m_strZoneRequirements;
	String m_strTagRequirements;
	String m_strSetting;
};

// Accepts a mission card that allows the biome and the zone (each test
// skipped while its value or the card's list is empty) and serves every tag
// of the list.
class CScenarioValidator : public ICardValidator {
public:
	void SetBiome(const String& biome) { m_strBiome = biome; }
	void SetZone(const String& zone) { m_strZone = zone; }
	const String& GetBiome() const { return m_strBiome; }
	const String& GetTags() const { return m_strTags; }
	// Merges the items of a tag list, skipping "o_" and "e_" items (those
	// mark options and effects, which no mission serves).
	void SetTags(const String& tags);
	bool IsValid(const CSimCard* pCard) override;

private:
	String m_strBiome;
	String m_strZone;
	String m_strTags;
};

} // namespace vorn
