/*
 * WorldMapSource.h: IWorldMapSource, what the world map asks of the campaign
 * above it. The map lies below the campaign and never includes it: the
 * campaign installs a source when the map is made
 * (ISimulation::OnWorldMapCreated) and clears it when the map goes. The
 * source names a destination by the campaign's name for it: a point of
 * interest first, else a drop point. The node is a weak identity (the
 * campaign may remove the place at any time; a dead link counts as none).
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBNode.h"

namespace vorn {

// One destination of the campaign as the map sees it.
struct SWorldMapPlace {
	TWeakRef<CDBNode> m_Node;
	Vec2f m_vMap {0.0f, 0.0f};
};

// A point of interest or drop point as its marker shows it.
struct SWorldMapEvent {
	TWeakRef<CDBNode> m_Node; // the identity the selection compares
	String m_strCategory;	  // "mission", "mia", ... (ASCII case ignored)
	UI32 m_uiSeverity = 0;
	Vec2f m_vMap {0.0f, 0.0f};
	String m_strTitle;		   // a text key
	String m_strEngageSupply;  // the item engaging needs; empty for none
	I32 m_iRoundDuration = 0;  // rounds it stays; 0 or less: no limit
};

// The deployed squad; not present outside an expedition.
struct SWorldMapSquad {
	bool m_bPresent = false;
	Vec2f m_vMap {0.0f, 0.0f};
	// Waypoint index plus the fraction towards the next.
	float m_fRouteProgress = 0.0f;
};

// One sampled point of the squad's route.
struct SWorldMapWaypoint {
	Vec2f m_vMap {0.0f, 0.0f};
	Vec3f m_vWorld {0.0f, 0.0f, 0.0f};
	// Unit vector across the route on the ground.
	Vec3f m_vSide {0.0f, 0.0f, 0.0f};
};

// The squad's planned route as the map draws it.
class IWorldMapRoute {
public:
	// (0, 0): no destination.
	virtual Vec2f GetDestination() const = 0;
	virtual UI32 GetWaypointCount() const = 0;
	virtual SWorldMapWaypoint GetWaypoint(UI32 index) const = 0;
	// Moves a route position by a distance in map units (10 a waypoint
	// step; backward when negative); true when it has left the route.
	virtual bool Advance(float& t, float fDistance) const = 0;
	// The map point at a route position.
	virtual Vec2f GetPointAt(float t) const = 0;

protected:
	~IWorldMapRoute() {}
};

// A zone of the campaign's map as its labels show it.
struct SWorldMapZone {
	String m_strTitle; // a text key
	UI32 m_uiSeverity = 0;
};

class IWorldMapSource {
public:
	// The point of interest of that name, else the drop point of that name;
	// false (and the place untouched) when there is neither.
	virtual bool FindDestination(const String& name, SWorldMapPlace& out) = 0;
	// The campaign's state (1 the base camp, 2 the world map); a source
	// that cannot tell answers -1.
	virtual I32 GetState() const { return -1; }
	// The zone of that name; false (and the zone untouched) when there is
	// none.
	virtual bool FindZone(const String& name, SWorldMapZone& out) {
		(void)name;
		(void)out;
		return false;
	}
	// The deployed squad's strength (1 to 5); 0 without a squad, so that
	// nothing counts as dangerous.
	virtual UI32 GetSquadStrength() const { return 0; }
	// Removes and spawns again the map's markers of every drop point, point
	// of interest and the squad.
	virtual void SpawnMapMarkers() {}
	// The campaign's points of interest and drop points, each in its order;
	// the lists are replaced.
	virtual void GetPointsOfInterest(TArray<SWorldMapEvent>& out) { out.RemoveAll(); }
	virtual void GetDropPoints(TArray<SWorldMapEvent>& out) { out.RemoveAll(); }
	// The deployed squad (m_bPresent false without one).
	virtual SWorldMapSquad GetSquad() const { return SWorldMapSquad(); }
	// The squad's route; null without a squad or a route.
	virtual const IWorldMapRoute* GetRoute() const { return nullptr; }
	// How many of the item the squad carries; 0 without a squad.
	virtual UI32 GetSquadItemCount(const String& item) const {
		(void)item;
		return 0;
	}
	// The image that shows the item as a requirement; false when the
	// campaign has no such item.
	virtual bool FindItemIcon(const String& item, String& outIcon) {
		(void)item;
		(void)outIcon;
		return false;
	}

protected:
	~IWorldMapSource() {}
};

} // namespace vorn
