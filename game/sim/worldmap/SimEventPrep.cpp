// What waits for the world map: its creation runs the pending world-map
// actions, places the story phase's random points of interest and turns
// squads left behind into missing-in-action points of interest. The location
// generator and the overlap tests keep every placed event on free ground of
// its zone and apart from the others.
#include "engine/platform/MathDevice.h"
#include "game/sim/SimRandom.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventPrep.h"
#include "game/sim/SimDisplayText.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/SimSettings.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/stations/SimStation.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"

#include <cmath>
#include <cstring>

namespace vorn {

namespace {

// One call places at most this many points of interest: a wanted count from
// data must not keep the frame searching for ever.
constexpr I32 MAX_PLACEMENTS = 64;

Real32 Distance(const Vec2f& a, const Vec2f& b) {
	const Real32 dx = a.x - b.x, dy = a.y - b.y;
	return std::sqrt(dx * dx + dy * dy);
}

// The limits it is compared with are squared too, 25 and 400 for 5 and 20 world units, which saves
// the root. Height counts as well, so a difference in y shortens the reach over the ground.
float DistanceSq(const Vec3f& a, const Vec3f& b) {
	const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
	return dx * dx + dy * dy + dz * dz;
}

// An exact (0, 0) stands for "no place set" in the callers below, so a real place at that very
// point would be taken for a missing one.
bool IsOrigin(const Vec2f& v) { return v.x == 0.0f && v.y == 0.0f; }

// The class is tested before the cast, so a node of another class gives null and callers must
// check. The plain pointer holds no reference: keep a DBRef to the node while it may leave its
// list.
template <class T> T* NodeAs(const DBRef& node) {
	return IsKindOf(node.Get(), &T::s_ClassDesc) ? static_cast<T*>(node.Get()) : nullptr;
}

} // namespace

// ---- the world map's creation --------------------------------------------------------

void CSimulation::OnWorldMapCreated(CGameWorldMap* pWorldMap) {
	// The old map is detached only while it still reads from this simulation's source; a map that
	// was given another source meanwhile, or the same map passed again, is left alone.
	if (CGameWorldMap* pOld = m_WorldMap.Get(); pOld && pOld != pWorldMap && pOld->GetSource() == &m_MapSource)
		pOld->SetSource(nullptr);
	m_WorldMap = pWorldMap;
	if (pWorldMap)
		pWorldMap->SetSource(&m_MapSource);
	if (m_Campaign.IsNull())
		return;
	if (GetState() == SIMSTATE_BASECAMP)
		CreateRandomPointsOfInterest();
	// First, so that every waiting action finds the squad where it landed.
	LandWaitingSquad();

	// Last first; a handler may drop other actions, so a visited index may
	// hold nothing any more.
	const DBRef pending = m_Campaign.GetOrCreateChild("wait_for_wm");
	// Going down, the removal of the current action does not move those still to visit: with three
	// actions, taking out index 2 leaves 0 and 1 in place.
	for (I32 i = pending.GetChildCount() - 1; i >= 0; --i) {
		DBRef action = pending.GetChild(i);
		if (action.IsNull())
			continue;
		const String name = action.GetName();
		// An action counts as done unless its handler says otherwise, so a name that no branch
		// knows is dropped too. False keeps the action in the list for the next world map.
		bool bDone = true;
		// The two strstr tests match the text anywhere in the name, so a name with something added
		// before or after it still matches; "unlock" and "prepare_event" must match exactly.
		if (strstr(name.GetText(), "event_squad")) {
			TriggerSquadEvent();
		} else if (strstr(name.GetText(), "create_mia")) {
			bDone = CreateMiA(action);
		} else if (name == String("unlock")) {
			const String none;
			UnlockMission(action.GetString("mission", none).GetText());
		} else if (name == String("prepare_event")) {
			// With no current event there is nothing to prepare: bDone stays true and the action
			// is dropped.
			if (CSimEvent* pEvent = GetCurrentEvent()) {
				const DBRef hold(pEvent);
				bDone = pEvent->OnArrival() != 0;
			}
		}
		// The handler may already have taken the action off the list, so it is removed only while
		// this list is still its parent.
		if (bDone && action.GetParent() == pending)
			action.RemoveFromParent();
	}

	// The path and the markers come after the loop, when the squad has landed and the handlers
	// have added or removed their events.
	if (CSimSquad* pSquad = GetSquad()) {
		if (ISimSquadPath* pPath = pSquad->GetPath())
			static_cast<CSimSquadPath*>(pPath)->Build();
	}
	SpawnMapMarkers();
}

void CSimulation::LandWaitingSquad() {
	const DBRef pending = m_Campaign.FindChild("wait_for_wm");
	const DBRef action = pending.FindChild(kLandSquadAction);
	if (action.IsNull())
		return;
	// Copied, because the next step removes the node that holds the text. The removal comes before
	// the lookups, so a landing that fails is reported once and not tried again on the next map.
	const String name = action.GetString("drop_point", EmptyString());
	pending.RemoveChild(kLandSquadAction);
	CSimEvent* pDropPoint = FindDropPoint(name.GetText());
	CSimSquad* pSquad = GetSquad();
	if (!pDropPoint || !pSquad) {
		ReportError("deploy: drop point %s is gone, the squad stays where it stands", name.GetText());
		return;
	}
	pSquad->Land(pDropPoint->GetLocation());
}

// ---- overlap tests ----------------------------------------------------------------------

bool CSimulation::IsNearEventLocation(const Vec2f& location, Real32 fRadius) {
	// Definitions are tested by their locators and live points of interest by their own locations;
	// one hit in any of the three lists is enough.
	return EventDataOverlap(GetDropPointDefs(), location, fRadius) ||
		   EventDataOverlap(GetProgressMissionDefs(), location, fRadius) ||
		   EventOverlap(GetPointsOfInterest(), location, fRadius);
}

bool CSimulation::EventDataOverlap(const DBConstRef& definitions, const Vec2f& location, Real32 fRadius) {
	CGameWorldMap* pMap = GetWorldMap();
	// Locator names can't be turned into positions without a map. The answer is then "no overlap",
	// with an error reported.
	if (!pMap) {
		ReportError("CSimulation::EventDataOverlap: WorldMap not available");
		return false;
	}
	for (I32 i = 0; i < definitions.GetChildCount(); ++i) {
		const DBConstRef child = definitions.GetChild(i);
		if (!IsKindOf(child.Get(), &CSimEventData::s_ClassDesc))
			continue;
		const String& locator = static_cast<const CSimEventData*>(child.Get())->GetLocationString();
		// Strictly less: with a radius of 250, a point exactly 250 away is free and one 249.9 away
		// is taken. Definitions without a locator have no place to keep clear of.
		if (!locator.IsEmpty() && Distance(location, pMap->GetLocatorMapPosition(locator.GetText())) < fRadius)
			return true;
	}
	return false;
}

bool CSimulation::EventOverlap(const DBConstRef& events, const Vec2f& location, Real32 fRadius) {
	for (I32 i = 0; i < events.GetChildCount(); ++i) {
		const DBConstRef child = events.GetChild(i);
		if (!IsKindOf(child.Get(), &CSimEvent::s_ClassDesc))
			continue;
		if (Distance(location, static_cast<const CSimEvent*>(child.Get())->GetLocation()) < fRadius)
			return true;
	}
	return false;
}

// ---- points of interest -------------------------------------------------------------------

void CSimulation::CreateRandomPointsOfInterest() {
	const DBConstRef counts = GetStoryPhaseDef().FindChild("random_interest_count");
	const CMetaData* pCounts = counts.Get();
	if (!pCounts)
		return;
	for (UI32 i = 0; i < pCounts->GetParamCount(); ++i) {
		// Each parameter's name is the kind, which is also a locator name, and its value is the
		// wanted total. A missing value counts as 0 and so places nothing.
		const SMetaValue* pValue = pCounts->GetParamValue(i);
		CreatePointsOfInterest(pCounts->GetParamName(i), pValue ? pValue->ToInt() : 0);
	}
}

// Tops a kind up to the wanted total instead of adding that many: with 5 wanted and 3 standing, 2
// are placed. A zero or negative total returns early.
void CSimulation::CreatePointsOfInterest(const String& kind, I32 wanted) {
	CGameWorldMap* pMap = GetWorldMap();
	if (!pMap)
		return;
	I32 placed = 0;
	for (UI32 i = 0; i < GetPointOfInterestCount(); ++i) {
		const CSimEvent* pPlace = GetPointOfInterest(i);
		if (pPlace && !IsOrigin(pPlace->GetStoredLocation()) && pPlace->GetLocationName() == kind)
			++placed;
	}
	if (placed >= wanted)
		return;

	CSimCardDeck deck(GetPointOfInterestDefs(), DBRef());
	const Vec2f anchor = pMap->GetLocatorMapPosition(kind.GetText());
	const String zone = FindZoneId(anchor);
	const DBRef places = m_Campaign.GetOrCreateChild("points_of_interest");
	// With 100 wanted and 10 standing, 90 are missing and 64 are tried. A later call counts again
	// and goes on from there.
	I32 missing = wanted - placed;
	if (missing > MAX_PLACEMENTS)
		missing = MAX_PLACEMENTS;
	for (I32 n = 0; n < missing; ++n) {
		// A new generator for each pass: Generate never clears its candidates, so a shared one
		// could offer points that were tested before the previous event was placed.
		CEventLocationGenerator generator(this);
		Vec2f location;
		// A failed search or draw uses up its pass, so the loop is sure to end but may place fewer
		// than were missing.
		if (!generator.Generate(pMap, anchor, location)) {
			ReportWarning("CreatePointsOfInterest: could not get random location");
			continue;
		}
		// The biome is that of the point found, while the zone is the anchor's and serves for all
		// passes, since the generator keeps its flood in the anchor's tile zone.
		CPoiValidator validator(GetBiomeNameAt(location), zone);
		ISimCard* pDrawn = deck.Draw(&validator);
		CSimCard* pCard = pDrawn ? CSimCard::FromCard(pDrawn) : nullptr;
		// This class test is also what allows the cast to CSimEventData further down.
		if (!pCard || !IsKindOf(pCard, &CSimEventData::s_ClassDesc)) {
			ReportWarning("CreatePointsOfInterest: could not get random point of interest");
			continue;
		}
		const DBRef node = places.CreateChild("sim_EventRef", "invalid_name");
		CSimEvent* pPlace = NodeAs<CSimEvent>(node);
		if (!pPlace)
			continue;
		String name;
		name.Format("poi_%s_", kind.GetText());
		node.SetName(name, true);
		pPlace->ResolveData(pCard);
		node.SetString("location_string", kind);
		// The location is stored as an offset from the locator named in location_string: anchor
		// (1000, 400) and point (1120, 350) give (120, -50). An offset of exactly (0, 0) would not
		// be counted as placed above.
		pPlace->SetLocation(Vec2f(location.x - anchor.x, location.y - anchor.y));
		pPlace->SetRoundDuration(static_cast<CSimEventData*>(pCard)->GetRoundDuration());
		// The seed comes from the same campaign generator that picks the candidate in Generate, so
		// adding, dropping or reordering a draw changes the results of those after it.
		pPlace->SetRandomSeed(UI32(CampaignRandom()->Random31()));
	}
}

bool CPoiValidator::IsValid(const CSimCard* pCard) {
	if (!pCard || !IsKindOf(pCard, &CSimEventData::s_ClassDesc))
		return false;
	const CSimEventData& data = static_cast<const CSimEventData&>(*pCard);
	// An empty requirement accepts any place. Otherwise the requirement is the tag list and the
	// place's biome, or its zone below, the one tag looked for in it.
	if (!data.GetBiomeRequirements().IsEmpty() && !HasTag(data.GetBiomeRequirements(), m_strBiome))
		return false;
	if (!data.GetZoneRequirements().IsEmpty() && !HasTag(data.GetZoneRequirements(), m_strZone))
		return false;
	return true;
}

// ---- missing in action ----------------------------------------------------------------------

bool CSimulation::CreateMiA(const DBRef& action) {
	// Only operatives still missing, kept in the barracks, are looked for.
	const CSimStation* pBarracks = GetBarracksStation();
	const String barracks = pBarracks ? pBarracks->GetName() : String();
	// The index moves on only past a kept entry, since a removal shifts the rest down: when the
	// second of three goes, the third is then at index 1. The event's name and its "mia_ops" are
	// built from what remains.
	for (I32 i = 0; i < action.GetChildCount();) {
		DBRef entry = action.GetChild(i);
		const CSimOperative* pOperative = FindOperative(entry.GetName().GetText());
		if (pOperative && pOperative->GetStation() == barracks && pOperative->GetStatus() == OPSTATUS_MIA) {
			++i;
			continue;
		}
		entry.RemoveFromParent();
	}
	// Nobody is left to look for, so the action is reported as done and the caller drops it.
	if (action.GetChildCount() == 0)
		return true;

	CGameWorldMap* pMap = GetWorldMap();
	const bool bTutorial = GetStoryPhaseDef().GetBool("generate_tutorial_ops", false);
	Vec2f location(0.0f, 0.0f);
	if (bTutorial) {
		if (pMap)
			location = pMap->GetLocatorMapPosition("tut_mia");
		if (IsOrigin(location))
			ReportError("CreateMiA: Locator 'tut_mia' is missing");
	} else {
		// The "leave_behind" effect writes this location from the squad's position; without it the
		// search starts at the map's origin.
		const Vec2f anchor = action.GetVec2("mia_location", Vec2f(0.0f, 0.0f));
		CEventLocationGenerator generator(this);
		generator.SetBiomeFilter(String("jungle,mountain"));
		if (!generator.Generate(pMap, anchor, location)) {
			// The second try takes any biome. The generator can be used again here because a
			// failed search has left no candidates behind. If this fails too, false keeps the
			// action waiting for the next map.
			generator.SetBiomeFilter(String());
			if (!generator.Generate(pMap, anchor, location)) {
				ReportError("CreateMiA: failed to find MiA location");
				return false;
			}
		}
	}

	String name("mia");
	// Operatives "a1" and "b2" give "mia_a1_b2". The data node and the event node share this name.
	for (I32 i = 0; i < action.GetChildCount(); ++i)
		name = name + "_" + action.GetChild(i).GetName();

	const DBRef dataNode = m_Campaign.GetOrCreateChild("mia_event_data").CreateChild("sim_Event", name.GetText());
	if (!NodeAs<CSimEventData>(dataNode)) {
		ReportError("CreateMiA: failed to create MiA Event Data");
		return false;
	}
	const DBConstRef text = MakeTitleDescriptionRef("missing_in_action");
	const DBConstRef engage = MakeTitleDescriptionRef("missing_in_action_engage");
	const DBConstRef avoid = MakeTitleDescriptionRef("missing_in_action_avoid");
	const String none;
	dataNode.SetString("title", GetNodeActionTitle(text));
	dataNode.SetString("description", GetNodeActionText(text));
	dataNode.SetString("image", text.GetString("image", none));
	dataNode.SetString("background", text.GetString("background", none));
	dataNode.SetString("marker", "map_poi_mia");
	dataNode.SetString("event_tags", "mia");
	dataNode.SetString("category", "mia");
	dataNode.SetString("engage_title", GetNodeActionTitle(engage));
	dataNode.SetString("engage_description", GetNodeActionText(engage));
	dataNode.SetString("engage_effect", "mia");
	dataNode.SetString("avoid_title", GetNodeActionTitle(avoid));
	dataNode.SetString("avoid_description", GetNodeActionText(avoid));
	// A second rescue of the same operatives adds its load to the first.
	CSimModResources(dataNode).Add(CSimModResources(action));

	const DBRef eventNode = m_Campaign.GetOrCreateChild("points_of_interest").CreateChild("sim_EventRef", name.GetText());
	CSimEvent* pEvent = NodeAs<CSimEvent>(eventNode);
	if (!pEvent) {
		ReportError("CreateMiA: failed to create MiA Event");
		return false;
	}
	pEvent->ResolveData(dataNode.GetNode());
	// A full map position, unlike the offset stored in CreatePointsOfInterest: no location_string
	// is set for this event.
	pEvent->SetLocation(location);
	pEvent->SetRandomSeed(UI32(CampaignRandom()->Random31()));
	pEvent->SetRoundDuration(bTutorial ? 0 : GetSettings().m_iMiaDuration);

	// The names go on the data node because GetMiaCount, GetMiaOperative and the rescue outcomes
	// read them from the event's data. A name that occurs twice gives one entry.
	const DBRef missing = dataNode.GetOrCreateChild("mia_ops");
	for (I32 i = 0; i < action.GetChildCount(); ++i)
		missing.GetOrCreateChild(action.GetChild(i).GetName().GetText());
	return true;
}

// Takes the operative off every event that lists it and expires an event once it holds nobody. The
// index stays put after a removal, as the next event has moved into its place.
void CSimulation::ForgetMissingOperative(const String& name) {
	const DBRef places = m_Campaign.FindChild("points_of_interest");
	for (I32 i = 0; i < places.GetChildCount();) {
		CSimEvent* pEvent = NodeAs<CSimEvent>(places.GetChild(i));
		// Events that hold nobody from the start must be passed over here; otherwise the zero
		// count below would expire ordinary points of interest.
		if (!pEvent || pEvent->GetMiaCount() == 0) {
			++i;
			continue;
		}
		// Expire can take the event off the list; this reference keeps it alive for the comparison
		// that follows.
		const DBRef hold(pEvent);
		// GetMiaCount and GetMiaOperative both skip names not found in the barracks, so j runs
		// over the same operatives in both. The removal shortens that list, hence the break.
		for (UI32 j = 0; j < pEvent->GetMiaCount(); ++j) {
			const CSimOperative* pOperative = pEvent->GetMiaOperative(j);
			if (pOperative && pOperative->GetId() == name) {
				pEvent->GetMiaOps().RemoveChild(name.GetText());
				break;
			}
		}
		if (pEvent->GetMiaCount() == 0) {
			// With nobody left, Expire just removes the event and does not go through
			// ResolveMiaFailure, so no further operative is killed from here.
			pEvent->Expire();
			// An event that is expiring already (this kill may come from its
			// own expiry) stays in the list: go past it.
			if (places.GetChild(i) == hold)
				++i;
		} else {
			++i;
		}
	}
}

// ---- the location generator ------------------------------------------------------------------

CEventLocationGenerator::CEventLocationGenerator(CSimulation* pSim)
	: m_pSim(pSim ? pSim : GetOperativeSimulation()), m_pWorld(nullptr), m_vStart(), m_uiStartZone(0),
	  m_fMinDistanceSq(0.0f), m_fMaxDistanceSq(0.0f), m_spFinder(CreatePathFinder(pathfinder::KIND_FLOOD)) {}

CEventLocationGenerator::~CEventLocationGenerator() {}

// Needs m_pWorld, which Generate sets, so it must not be called before that. Height plays no part
// in the zone.
UI32 CEventLocationGenerator::ZoneAt(float x, float z) const {
	return m_pWorld->GetTileMap().FindCell(tilemap::MakeCellKey(x, z)).GetZone();
}

// The flood calls back into this object: CanStep fences it in and AcceptGoal collects the
// candidates, from which one is drawn at the end. The start, its zone and the distance limits must
// therefore be set before StartFlood.
bool CEventLocationGenerator::Generate(CGameWorldMap* pWorld, const Vec2f& anchor, Vec2f& out) {
	if (!pWorld || !m_spFinder)
		return false;
	m_pWorld = pWorld;
	m_vStart = CGameWorldMap::MapToWorld(anchor, 0.0f);
	m_uiStartZone = ZoneAt(m_vStart.x, m_vStart.z);
	m_fMinDistanceSq = MIN_DISTANCE_SQ;
	m_fMaxDistanceSq = MAX_DISTANCE_SQ;
	m_spFinder->StartFlood(pWorld, m_vStart, this, 0.5f);
	// The whole search runs in this one bounded step. Candidates found by then are used even if
	// the flood could have gone further.
	m_spFinder->Step(MAX_ITERATIONS);
	if (m_aCandidates.GetCount() == 0)
		return false;
	out = CGameWorldMap::WorldToMap(m_aCandidates[CampaignRandom()->RandomInt(m_aCandidates.GetCount())]);
	return true;
}

// Collects as a side effect and returns false even for a point it keeps, so no node is ever
// accepted as a goal. The event test walks three lists and comes last, for points that passed the
// others.
bool CEventLocationGenerator::AcceptGoal(IAIPathFinder*, const Vec3f& position, float, float, float) {
	// A point exactly 5 units away is kept: offsets of 3 and 4 at equal height give 25, which is
	// not below the limit.
	if (DistanceSq(m_vStart, position) < m_fMinDistanceSq)
		return false;
	if (m_pWorld->GetTileMap().SampleDistance(position, 0) < 1.0f)
		return false;
	if (!m_strBiomeFilter.IsEmpty()) {
		const UI32 biome = m_pWorld->GetBiomeId(tilemap::MakeCellKey(position.x, position.z));
		if (!HasTag(m_strBiomeFilter, String(CSimulation::GetBiomeName(biome))))
			return false;
	}
	// The clearance is in map units, so the world position is converted first. Without a
	// simulation this test is skipped.
	if (m_pSim && m_pSim->IsNearEventLocation(CGameWorldMap::WorldToMap(position), EVENT_CLEARANCE))
		return false;
	m_aCandidates.Add(position);
	return false;
}

bool CEventLocationGenerator::CanStep(const Vec3f&, const Vec3f& to) {
	// Exactly 20 units is still allowed: offsets of 12 and 16 at equal height give 400.
	if (DistanceSq(m_vStart, to) > m_fMaxDistanceSq)
		return false;
	// Tests the target's cell and its eight neighbours: for x 7.6 and z 3.2, cells 6 to 8 by 2 to
	// 4. One cell of another zone refuses the step, so an anchor close to its zone's border leaves
	// the flood less room.
	const float x = std::floor(to.x), z = std::floor(to.z);
	for (int dz = -1; dz <= 1; ++dz) {
		for (int dx = -1; dx <= 1; ++dx) {
			if (ZoneAt(x + float(dx), z + float(dz)) != m_uiStartZone)
				return false;
		}
	}
	return true;
}

} // namespace vorn
