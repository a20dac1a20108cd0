/*
 * SimSquad.h: the campaign's one squad: ISimSquad, what screens ask of it,
 * and CSimSquad ("sim_Squad"), the campaign node's child "squad", a slot
 * container whose slots mirror the deployment station's.
 * Routes, travel, speech, items and evacuation arrive with the squad
 * commands: until then the squad holds no operatives and its per-frame and
 * state hooks change nothing. Main thread only.
 */
#pragma once

#include "game/sim/SimSlotContainer.h"

namespace vorn {

class ISimSquad {
public:
	// The squad's slots: those of the deployment station.
	virtual UI32 GetSlotCount() const = 0;

protected:
	~ISimSquad() {}
};

class CSimSquad : public ISimSquad, public CSimSlotContainer {
	VORN_DECLARE_SIMNODE(CSimSquad)
public:
	// The deployment station's slots arrive with the station commands.
	UI32 GetSlotCount() const override { return 0; }

	// Squad operatives whose status is fit (0) or incapacitated (2).
	UI32 CountFit() const { return 0; }
	UI32 CountIncapacitated() const { return 0; }
	// Stops moving; the route stays.
	void Pause() {}
	// Stops and replaces the route by an empty one.
	void ClearPath(bool bKeepTravelled) { (void)bKeepTravelled; }
	// Travel along the route for one frame.
	void Advance(Real32 fDt) { (void)fDt; }
	// Works off the queued speech lines.
	void UpdateSpeech(bool bOnWorldMap, Real32 fDt) {
		(void)bOnWorldMap;
		(void)fDt;
	}
	// Sells back every carried item at that fraction of its price.
	void RefundAllItems(Real32 fFactor) { (void)fFactor; }
};

} // namespace vorn
