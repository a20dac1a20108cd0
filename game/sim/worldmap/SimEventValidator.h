/*
 * SimEventValidator.h: the card validators of the world-map event draws.
 * CEventValidator decides which event definitions may come up where the
 * squad stands (biome, zone and its severity range, the campaign's tags,
 * ambushes left out of sub-events in safe areas) and how many extra copies
 * a definition gets from the tags its "extra_count_tags" names.
 * CCardTestValidator serves deck tests from the console: it accepts cards
 * whose "tags" hold "tag_b".
 * The simulation fills a validator on the stack for one draw (see
 * CSimulation::FillEventValidator); it keeps no reference to the cards.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "game/sim/content/SimCard.h"
#include "game/scenario/TagList.h"

namespace vorn {

class CSimulation;

class CEventValidator : public ICardValidator {
public:
	// The zone definitions are looked up through the simulation (none: no
	// zone exists).
	explicit CEventValidator(CSimulation* pSimulation = nullptr) : m_pSimulation(pSimulation) {}

	// Fills the filter: the tag text is parsed once here.
	void Set(const String& biome, const String& zone, const String& tags, bool bExcludeAmbush);

	bool IsValid(const CSimCard* pCard) override;
	// The summed counts of the filter tags that "extra_count_tags" names;
	// never below 0.
	UI32 GetExtraWeight(const CSimCard* pCard) override;

	const String& GetBiome() const { return m_strBiome; }
	const String& GetZone() const { return m_strZone; }
	const String& GetTags() const { return m_strTags; }
	bool ExcludesAmbush() const { return m_bExcludeAmbush; }

private:
	CSimulation* m_pSimulation;
	String m_strBiome;
	String m_strZone;
	String m_strTags;
	TArray<STag> m_aTags;
	bool m_bExcludeAmbush = false;
};

class CCardTestValidator : public ICardValidator {
public:
	bool IsValid(const CSimCard* pCard) override;
};

} // namespace vorn
