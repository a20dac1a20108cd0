/*
 * SimEventPrep.h: the random placement of world-map events. A
 * CEventLocationGenerator floods the world map's tile map from an anchor and
 * picks a free point 5 to 20 world units away, in the anchor's tile zone,
 * clear of obstacles and 250 map units from every other event; a
 * CPoiValidator filters point-of-interest cards by the biome and zone of a
 * place. Used by the points of interest and missing-in-action events
 * (SimEventPrep.cpp) and by the story's mission unlocks.
 * A generator serves one placement (or one retry after a failure); it does
 * not own the world map, which must outlive the call. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/math/Vector.h"
#include "game/scenario/PathFinder.h"
#include "game/sim/content/SimCard.h"

namespace vorn {

class CGameWorldMap;
class CSimulation;

class CEventLocationGenerator : public IAIPathFinder_Callback {
public:
	// Squared world distances from the anchor a point must keep.
	static constexpr float MIN_DISTANCE_SQ = 25.0f;
	static constexpr float MAX_DISTANCE_SQ = 400.0f;
	// Map units a new point keeps from every other event.
	static constexpr float EVENT_CLEARANCE = 250.0f;
	// Flood iterations of one search.
	static constexpr I32 MAX_ITERATIONS = 800;

	// The overlap test asks this simulation; null: the one installed for the
	// operatives.
	explicit CEventLocationGenerator(CSimulation* pSim = nullptr);
	virtual ~CEventLocationGenerator();

	// Comma list of biome names a point must lie in; empty: any biome.
	void SetBiomeFilter(const String& filter) { m_strBiomeFilter = filter; }
	// Floods from the anchor (map units) and picks one candidate at random
	// into out (map units); false, out unchanged, when there is none.
	bool Generate(CGameWorldMap* pWorld, const Vec2f& anchor, Vec2f& out);
	CEventLocationGenerator* GetGenerator() { return this; }
	UI32 GetCandidateCount() const { return m_aCandidates.GetCount(); }

	// ---- IAIPathFinder_Callback ------------------------------------------------------
	// Every node the flood makes: kept as a candidate when far enough, clear
	// of obstacles, in the biome filter and away from events. Marks nothing.
	bool AcceptGoal(IAIPathFinder* pFinder, const Vec3f& position, float g, float f, float h) override;
	bool ShouldStop(IAIPathFinder*) override { return false; }
	// Keeps the flood within 20 world units and, with a one-cell margin, in
	// the anchor's zone.
	bool CanStep(const Vec3f& from, const Vec3f& to) override;

private:
	UI32 ZoneAt(float x, float z) const;

	CSimulation* m_pSim;
	CGameWorldMap* m_pWorld;
	Vec3f m_vStart;
	UI32 m_uiStartZone;
	float m_fMinDistanceSq;
	float m_fMaxDistanceSq;
	TSmartPtr<IAIPathFinder> m_spFinder;
	TArray<Vec3f> m_aCandidates;
	String m_strBiomeFilter;
};

// Accepts a point-of-interest card whose biome and zone requirements (each
// when not empty) hold the place's biome and zone.
class CPoiValidator : public ICardValidator {
public:
	CPoiValidator(const String& biome, const String& zone) : m_strBiome(biome), m_strZone(zone) {}
	bool IsValid(const CSimCard* pCard) override;

private:
	String m_strBiome;
	String m_strZone;
};

} // namespace vorn
