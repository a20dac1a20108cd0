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

protected:
	~IWorldMapSource() {}
};

} // namespace vorn
