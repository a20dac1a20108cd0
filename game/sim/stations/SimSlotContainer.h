/*
 * SimSlotContainer.h: CSimSlotContainer ("sim_SlotContainer"), the base of
 * the base-camp stations and of the squad: a campaign node whose parameter
 * "slot" followed by an index names the operative placed there. Operatives
 * themselves live under the barracks; a slot holds only the id, and the
 * operative's "station" names the container back. Only these operations
 * change both sides, and validation repairs slots whose sides disagree.
 * Nothing is cached: every call reads the node's current values. Messages,
 * the barracks and the player's stock come from the simulation of the
 * station host (SetSimStationHost), else from the one installed for the
 * operatives; without either they are silent and find nothing.
 * Main thread only.
 */
#pragma once

#include "game/sim/SimNode.h"
#include "game/sim/operatives/SimOperative.h"

namespace vorn {

class CSimulation;

class CSimSlotContainer : public CDBNode {
	VORN_DECLARE_SIMNODE(CSimSlotContainer)
public:
	// The key of slot index: "slot" and the index in decimal ("slot0", "slot12").
	static String GetSlotKey(UI32 index);

	// The node name; what an operative's "station" holds while it sits here.
	virtual const String& GetContainerName() const { return GetName(); }
	// Valid slot indices are below this; the base has none.
	virtual UI32 GetSlotCount() const { return 0; }
	// The barracks' operative named by the slot (ASCII case ignored there);
	// null for a free slot or an id the barracks does not hold.
	virtual CSimOperative* GetOperative(UI32 index) const;
	// The barracks' operative of the first slot holding exactly that id
	// (case counts); null when no slot does.
	virtual CSimOperative* FindOperative(const String& id) const;
	virtual bool HasOperative(const String& id) const;
	// OPCHECK_OTHER_STATION (not in the barracks), OPCHECK_INVALID_SLOT,
	// OPCHECK_SLOT_TAKEN, in that order; OPCHECK_OK when it may go there.
	virtual ESimOpCheck CanAssign(CSimOperative* pOperative, UI32 index) const;
	// Puts the operative's id in the slot and names this container as its
	// station; false (nothing changed, nothing logged) when CanAssign refuses.
	virtual bool Assign(CSimOperative* pOperative, UI32 index);
	// Sends the slot's operative back to the barracks, paying back its booked
	// "slot_funds" with bRefund. A free slot answers false silently; a slot
	// whose two sides disagree is reported, emptied and answers false.
	virtual bool Recall(UI32 index, bool bRefund);
	// Recalls the slot that holds this operative; true for null.
	virtual bool RecallOperative(CSimOperative* pOperative, bool bRefund);

	// Warns about every slot whose sides disagree; with bClear also empties it.
	void ValidateSlots(bool bClear);
	// A free slot, or one whose operative names this container: true.
	// Otherwise a warning and false.
	bool IsSlotValid(UI32 index);

	// The id stored in the slot; empty when the slot is free.
	String GetSlotValue(UI32 index) const;

protected:
	void SetSlotValue(UI32 index, const String& id);
};

// What stations and slot containers need from outside the campaign node: the
// simulation that owns it (messages, the player's stock, the barracks,
// definitions), the player profile and the achievement tracker. The
// application installs one; tests install their own. Not owned. Without a
// host, or when it names no simulation, the one installed for the operatives
// (SetOperativeSimulation) is used.
class ISimStationHost {
public:
	virtual ~ISimStationHost() {}
	virtual CSimulation* GetSimulation() = 0;
	// The player profile node; null when there is none.
	virtual DBRef GetProfile() = 0;
	virtual void ReportAchievement(const char* name) = 0;
};

// Null uninstalls.
void SetSimStationHost(ISimStationHost* pHost);
ISimStationHost* GetSimStationHost();

// The container a name stands for: the campaign squad for "squad", else the
// station of that name (ASCII case ignored) under the campaign's "stations"
// when it is a slot container; null otherwise or without a simulation.
CSimSlotContainer* FindSimSlotContainer(CSimulation* pSimulation, const char* name);

} // namespace vorn
