/*
 * Ties the stored keys of the route and its waypoints to their members, and reads the waypoint
 * list from the child nodes on every call, so a changed list shows at once.
 */
#include "game/sim/squad/SimSquadPath.h"

#include "game/sim/SimLookup.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimSquadPath, CDBNode, "sSqp", "sim_SquadPath");
VORN_DEFINE_SIMNODE(CSimSquadWaypoint, CDBNode, "sSqw", "sim_SquadWaypoint");

CSimSquadWaypoint::CSimSquadWaypoint() {
	SimBindKey(*this, "location", Vec2f(0, 0), &m_vLocation);
	SimBindKey(*this, "next", Vec2f(0, 0), &m_vNext);
	SimBindKey(*this, "prev", Vec2f(0, 0), &m_vPrev);
}

CSimSquadPath::CSimSquadPath() {
	SimBindKey(*this, "destination", Vec2f(0, 0), &m_vDestination);
	SimBindKey(*this, "travelled", Real(0), &m_fTravelled);
}

UI32 CSimSquadPath::GetWaypointCount() const {
	// Counts all children, so an index below the count can still give a null waypoint.
	const I32 count = DBConstRef(this).FindChild("waypoints").GetChildCount();
	return count > 0 ? UI32(count) : 0;
}

ISimSquadWaypoint* CSimSquadPath::GetWaypoint(UI32 index) const {
	if (index >= GetWaypointCount())
		return nullptr;
	// The range check above also keeps the index within I32, so the cast cannot turn negative.
	CDBNode* pNode = GetSimChildAt(DBConstRef(this).FindChild("waypoints").Get(), I32(index), &CSimSquadWaypoint::s_ClassDesc);
	return pNode ? static_cast<CSimSquadWaypoint*>(pNode) : nullptr;
}

} // namespace vorn
