/*
 * Answers the world map's questions by copying campaign data into plain structs, so the map reads
 * places, zones and squad figures without calling the simulation's classes. Lookups by name return
 * false and leave the output untouched when the name is empty or unknown, while the list queries
 * clear their output first. The route is the exception to the copying: it is a view that reads the
 * squad's current path on each call.
 */
#include "game/sim/worldmap/SimWorldMapSource.h"

#include "game/sim/Simulation.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/worldmap/SimEvent.h"

namespace vorn {

bool CSimWorldMapSource::FindDestination(const String& name, SWorldMapPlace& out) {
	if (name.IsEmpty())
		return false;
	CSimEvent* pPlace = m_Sim.FindPointOfInterest(name.GetText());
	if (!pPlace)
		pPlace = m_Sim.FindDropPoint(name.GetText());
	if (!pPlace)
		return false;
	out.m_Node = pPlace;
	out.m_vMap = pPlace->GetLocation();
	return true;
}

I32 CSimWorldMapSource::GetState() const { return I32(m_Sim.GetState()); }

bool CSimWorldMapSource::FindZone(const String& name, SWorldMapZone& out) {
	CSimMapZone* pZone = name.IsEmpty() ? nullptr : m_Sim.FindZone(name.GetText());
	if (!pZone)
		return false;
	out.m_strTitle = pZone->GetTitle();
	out.m_uiSeverity = pZone->GetSeverity();
	return true;
}

UI32 CSimWorldMapSource::GetSquadStrength() const {
	CSimSquad* pSquad = m_Sim.GetSquad();
	return pSquad ? pSquad->GetStrength() : 0;
}

void CSimWorldMapSource::SpawnMapMarkers() { m_Sim.SpawnMapMarkers(); }

namespace {

// Shared by both list queries, so points of interest and drop points reach the map with the same
// fields filled.
void SimWorldMapEventOf(CSimEvent& event, SWorldMapEvent& out) {
	out.m_Node = &event;
	out.m_strCategory = event.GetCategory();
	out.m_uiSeverity = event.GetSeverity();
	out.m_vMap = event.GetLocation();
	out.m_strTitle = event.GetTitle();
	out.m_strEngageSupply = event.GetEngageSupply();
	out.m_iRoundDuration = event.GetRoundDuration();
}

} // namespace

void CSimWorldMapSource::GetPointsOfInterest(TArray<SWorldMapEvent>& out) {
	out.RemoveAll();
	const UI32 count = m_Sim.GetPointOfInterestCount();
	// Null places are skipped, so indices in out may differ from the simulation's: with five
	// places and the third null, out holds four and the fourth place sits at index 2.
	for (UI32 i = 0; i < count; ++i)
		if (CSimEvent* pEvent = m_Sim.GetPointOfInterest(i))
			if (SWorldMapEvent* pOut = out.Emplace())
				SimWorldMapEventOf(*pEvent, *pOut);
}

void CSimWorldMapSource::GetDropPoints(TArray<SWorldMapEvent>& out) {
	out.RemoveAll();
	const UI32 count = m_Sim.GetDropPointCount();
	for (UI32 i = 0; i < count; ++i)
		if (CSimEvent* pEvent = m_Sim.GetDropPoint(i))
			if (SWorldMapEvent* pOut = out.Emplace())
				SimWorldMapEventOf(*pEvent, *pOut);
}

SWorldMapSquad CSimWorldMapSource::GetSquad() const {
	SWorldMapSquad squad;
	if (CSimSquad* pSquad = m_Sim.GetSquad()) {
		// Set only here, so a default struct tells the map there is no squad.
		squad.m_bPresent = true;
		squad.m_vMap = pSquad->GetLocation();
		squad.m_fRouteProgress = float(pSquad->GetSegmentT());
	}
	return squad;
}

const IWorldMapRoute* CSimWorldMapSource::GetRoute() const {
	CSimSquad* pSquad = m_Sim.GetSquad();
	// One route object serves every call, so a pointer handed out earlier follows the new path,
	// and must not be used once this returns null.
	m_Route.m_pPath = pSquad ? pSquad->GetPath() : nullptr;
	return m_Route.m_pPath ? &m_Route : nullptr;
}

UI32 CSimWorldMapSource::GetSquadItemCount(const String& item) const {
	CSimSquad* pSquad = m_Sim.GetSquad();
	return pSquad && !item.IsEmpty() ? pSquad->GetItemCount(item.GetText(), false) : 0;
}

bool CSimWorldMapSource::FindItemIcon(const String& item, String& outIcon) {
	CSimItem* pItem = item.IsEmpty() ? nullptr : m_Sim.FindItem(item.GetText());
	if (!pItem)
		return false;
	outIcon = pItem->GetRequiredIcon();
	return true;
}

// The route's methods use m_pPath unchecked; GetRoute hands the route out only with a path set.
Vec2f CSimWorldMapSource::CRoute::GetDestination() const { return m_pPath->GetDestination(); }

UI32 CSimWorldMapSource::CRoute::GetWaypointCount() const { return m_pPath->GetSampleCount(); }

SWorldMapWaypoint CSimWorldMapSource::CRoute::GetWaypoint(UI32 index) const {
	SWorldMapWaypoint waypoint;
	// An index past the last sample gives a default waypoint: with four samples, index 4 does.
	if (index < m_pPath->GetSampleCount()) {
		const SSquadPathSample& sample = m_pPath->GetSample(index);
		waypoint.m_vMap = sample.vMap;
		waypoint.m_vWorld = sample.vWorld;
		waypoint.m_vSide = sample.vSide;
	}
	return waypoint;
}

bool CSimWorldMapSource::CRoute::Advance(float& t, float fDistance) const { return m_pPath->Advance(t, fDistance); }

Vec2f CSimWorldMapSource::CRoute::GetPointAt(float t) const { return m_pPath->PositionAt(t); }

} // namespace vorn
