/*
 * SimEvent.h: world-map event instances: ISimEvent, what screens ask of an
 * event, and CSimEvent ("sim_EventRef"), one event of the campaign's
 * "event" list, or a point of interest or drop point under
 * "points_of_interest" and "drop_points", named by its identifier.
 * Its keys, its link to its definition and its options arrive with the
 * world-map events; for now it is the typed record that lookups find.
 * Main thread only.
 */
#pragma once

#include "game/sim/SimNode.h"

namespace vorn {

class ISimEvent {
public:
	// The event's node name.
	virtual const String& GetEventName() const = 0;

protected:
	~ISimEvent() {}
};

class CSimEvent : public ISimEvent, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimEvent)
public:
	const String& GetEventName() const override { return GetName(); }
};

} // namespace vorn
