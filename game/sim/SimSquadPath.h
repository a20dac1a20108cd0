/*
 * SimSquadPath.h: the squad's planned route on the world map, the child
 * "path" of the squad: CSimSquadPath ("sim_SquadPath") with its destination,
 * the distance travelled since the last travel event and its ordered
 * CSimSquadWaypoint ("sim_SquadWaypoint") children under "waypoints".
 * For now the records as they are saved; route planning and travel fill and
 * read them. Waypoints and paths are owned by the squad node; pointers
 * handed out hold no count. Main thread only.
 */
#pragma once

#include "engine/core/Vector.h"
#include "game/sim/SimNode.h"

namespace vorn {

class ISimSquadWaypoint {
public:
	virtual Vec2f GetLocation() const = 0;
	// Control points toward the previous and the next waypoint.
	virtual Vec2f GetPrev() const = 0;
	virtual Vec2f GetNext() const = 0;

protected:
	~ISimSquadWaypoint() {}
};

class CSimSquadWaypoint : public ISimSquadWaypoint, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimSquadWaypoint)
public:
	CSimSquadWaypoint();

	Vec2f GetLocation() const override { return m_vLocation; }
	Vec2f GetPrev() const override { return m_vPrev; }
	Vec2f GetNext() const override { return m_vNext; }

private:
	Vec2f m_vLocation;
	Vec2f m_vNext;
	Vec2f m_vPrev;
};

class ISimSquadPath {
public:
	// (0, 0): no destination.
	virtual Vec2f GetDestination() const = 0;
	virtual UI32 GetWaypointCount() const = 0;
	// Null when missing or not a waypoint.
	virtual ISimSquadWaypoint* GetWaypoint(UI32 index) const = 0;

protected:
	~ISimSquadPath() {}
};

class CSimSquadPath : public ISimSquadPath, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimSquadPath)
public:
	CSimSquadPath();

	Vec2f GetDestination() const override { return m_vDestination; }
	UI32 GetWaypointCount() const override;
	ISimSquadWaypoint* GetWaypoint(UI32 index) const override;
	// Map units since the last travel event.
	Real GetTravelled() const { return m_fTravelled; }

private:
	Vec2f m_vDestination;
	Real m_fTravelled;
};

} // namespace vorn
