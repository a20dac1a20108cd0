#include "game/scenario/ScenarioStatus.h"

#include "engine/core/reflection/MetaData.h"
#include "game/scenario/ScenarioTypes.h"
#include "game/scenario/ScenarioUnit.h"

#include <algorithm>

namespace vorn {

namespace {

// Names are looked up on every call: the last ids asked for keep their
// names, one slot per id modulo the table's size.
constexpr UI32 kNameCacheSize = 64;

struct SNameSlot {
	UI32 m_uiId = 0;
	bool m_bUsed = false;
	String m_strName;
};

} // namespace

const String& SEntityStatusSet::EntryName(UI32 uiId) {
	static SNameSlot s_aSlots[kNameCacheSize];
	SNameSlot& slot = s_aSlots[uiId % kNameCacheSize];
	if (!slot.m_bUsed || slot.m_uiId != uiId) {
		slot.m_strName = "s_";
		slot.m_strName.AppendInt(I64(uiId));
		slot.m_uiId = uiId;
		slot.m_bUsed = true;
	}
	return slot.m_strName;
}

SEntityStatus SEntityStatusSet::Read(SMetaValue* pValue) {
	SEntityStatus status;
	if (!pValue)
		return status;
	// An entry as this set writes it is read in place; anything else goes
	// through the conversion (fewer components put the remaining time last).
	const Color4* pStored = pValue->Get<Color4>();
	const Color4 c = pStored ? *pStored : pValue->ToColor();
	status.m_fRemaining = c.a;
	status.m_fDuration = c.r;
	status.m_fCount = c.g;
	status.m_uiId = c.b > 0.0f ? UI32(c.b) : 0;
	status.m_pValue = pValue;
	return status;
}

SEntityStatus SEntityStatusSet::Lookup(UI32 uiId, bool bCreate) const {
	CMetaData* pSet = m_Set.Get();
	// Most sets are empty most of the time: a unit's every update asks them.
	if (!pSet || (!bCreate && pSet->GetParamCount() == 0))
		return SEntityStatus();
	const String& name = EntryName(uiId);
	SMetaValue* pValue = pSet->Find(name);
	if (!pValue && bCreate) {
		pSet->SetColor(name, Color4(0.0f, 0.0f, 0.0f, Real(uiId)));
		pValue = pSet->Find(name);
	}
	SEntityStatus status = Read(pValue);
	if (pValue)
		status.m_uiId = uiId;
	return status;
}

void SEntityStatusSet::Store(SEntityStatus& status, Real remaining, Real duration, Real count, UI32 uiId) const {
	if (!status.m_pValue)
		return;
	// Always written as four components, whatever the entry held before.
	if (Color4* pStored = status.m_pValue->Get<Color4>())
		*pStored = Color4(remaining, duration, count, Real(uiId));
	else
		status.m_pValue->Set(Color4(remaining, duration, count, Real(uiId)));
	status.m_fRemaining = remaining;
	status.m_fDuration = duration;
	status.m_fCount = count;
}

bool SEntityStatusSet::Has(UI32 uiId) const {
	const SEntityStatus status = Lookup(uiId, false);
	return status.m_pValue && status.m_fRemaining > 0.0f;
}

Real SEntityStatusSet::GetProgress(UI32 uiId) const {
	const SEntityStatus status = Lookup(uiId, false);
	if (!(status.m_fDuration > 0.0f))
		return 0.0f;
	if (status.m_fRemaining >= kScenarioNone)
		return 1.0f;
	return std::clamp(status.m_fRemaining / status.m_fDuration, 0.0f, 1.0f);
}

void SEntityStatusSet::AddPermanent(UI32 uiId) const {
	SEntityStatus status = Lookup(uiId, true);
	if (!status.m_pValue)
		return;
	const Real before = status.m_fRemaining;
	Store(status, kScenarioNone, kScenarioNone, status.m_fCount + 1.0f, uiId);
	if (!(before > 0.0f) && m_pOwner)
		m_pOwner->OnStatusAdded(*this, uiId, I32(status.m_fCount));
}

void SEntityStatusSet::AddTimed(UI32 uiId, Real seconds) const {
	SEntityStatus status = Lookup(uiId, true);
	if (!status.m_pValue)
		return;
	const Real before = status.m_fRemaining;
	Store(status, std::max(before, seconds), std::max(status.m_fDuration, seconds), status.m_fCount + 1.0f, uiId);
	if (m_pOwner && seconds > 0.0f && !(before > 0.0f))
		m_pOwner->OnStatusAdded(*this, uiId, I32(status.m_fCount));
}

void SEntityStatusSet::RemoveOne(UI32 uiId) const {
	SEntityStatus status = Lookup(uiId, false);
	if (!status.m_pValue)
		return;
	if (status.m_fCount == 1.0f) {
		m_Set.Get()->Remove(EntryName(uiId).GetText());
		if (status.m_fRemaining > 0.0f && m_pOwner)
			m_pOwner->OnStatusRemoved(*this, uiId);
		return;
	}
	Store(status, status.m_fRemaining, status.m_fDuration, status.m_fCount - 1.0f, uiId);
}

void SEntityStatusSet::Remove(UI32 uiId) const {
	const SEntityStatus status = Lookup(uiId, false);
	if (!status.m_pValue)
		return;
	m_Set.Get()->Remove(EntryName(uiId).GetText());
	if (status.m_fRemaining > 0.0f && m_pOwner)
		m_pOwner->OnStatusRemoved(*this, uiId);
}

void SEntityStatusSet::Tick(Real dt) const {
	CMetaData* pSet = m_Set.Get();
	if (!pSet)
		return;
	for (UI32 i = 0; i < pSet->GetParamCount();) {
		// The parameter list's inline accessor: this runs for every entry of
		// every entity each frame. The set is ours to change.
		const SMetaParam* pParam = pSet->GetParam(i);
		SMetaValue* pValue = pParam ? const_cast<SMetaValue*>(&pParam->m_Value) : nullptr;
		// The common case, an entry as the set wrote it, counts down in place.
		if (Color4* pStored = pValue ? pValue->Get<Color4>() : nullptr) {
			if (pStored->a >= kScenarioNone) {
				++i;
				continue;
			}
			const Real left = std::max(pStored->a - dt, 0.0f);
			if (left > 0.0f) {
				pStored->a = left;
				++i;
				continue;
			}
		}
		SEntityStatus status = Read(pValue);
		if (status.m_fRemaining >= kScenarioNone) {
			++i;
			continue;
		}
		const Real remaining = std::max(status.m_fRemaining - dt, 0.0f);
		if (remaining == 0.0f) {
			// An entry that never became active ends without the hook: its
			// owner never applied what the hook would undo.
			const bool bWasActive = status.m_fRemaining > 0.0f;
			const UI32 uiId = status.m_uiId;
			pSet->RemoveParamAt(i);
			if (bWasActive && m_pOwner)
				m_pOwner->OnStatusRemoved(*this, uiId);
			continue;
		}
		Store(status, remaining, status.m_fDuration, status.m_fCount, status.m_uiId);
		++i;
	}
}

} // namespace vorn
