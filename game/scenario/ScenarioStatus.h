/*
 * ScenarioStatus.h: SEntityStatusSet, one of an entity's three sets of timed
 * statuses (buffs, debuffs, immunities). A set is the entity's child node
 * "buff", "debuff" or "immunity"; each status is one colour parameter of it
 * named "s_<id in decimal>" holding (remaining, duration, count, id), so the
 * sets are saved with the entity. A status is active while its remaining
 * time is above 0; kScenarioNone stands for permanent. The owner hears each
 * activation (OnStatusAdded) and each end of an active status
 * (OnStatusRemoved). An accessor without a set node stores nothing. Main
 * thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CScenarioEntity;
struct SMetaValue;

// One entry as read: all 0 and no value when missing.
struct SEntityStatus {
	UI32 m_uiId = 0;
	Real m_fRemaining = 0.0f;
	Real m_fDuration = 0.0f;
	Real m_fCount = 0.0f;
	SMetaValue* m_pValue = nullptr;
};

struct SEntityStatusSet {
	DBRef m_Set;
	CScenarioEntity* m_pOwner = nullptr;

	// The parameter name of a status, "s_" and the id in decimal.
	static const String& EntryName(UI32 uiId);

	// With bCreate a missing entry is first added as (0, 0, 0, id).
	SEntityStatus Lookup(UI32 uiId, bool bCreate) const;
	bool Has(UI32 uiId) const;
	// 0 without a duration, 1 for a permanent status, else the share left.
	Real GetProgress(UI32 uiId) const;
	void AddPermanent(UI32 uiId) const;
	// Keeps the longer time; 0 seconds makes an inactive entry.
	void AddTimed(UI32 uiId, Real seconds) const;
	// One stack less; the last one removes the entry.
	void RemoveOne(UI32 uiId) const;
	void Remove(UI32 uiId) const;
	// Counts every timed entry down; an entry running out is removed, and
	// its owner hears of it when it was active before this tick.
	void Tick(Real dt) const;

private:
	static SEntityStatus Read(SMetaValue* pValue);
	void Store(SEntityStatus& status, Real remaining, Real duration, Real count, UI32 uiId) const;
};

} // namespace vorn
