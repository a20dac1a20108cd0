/*
 * Turns preset nodes into lists of bus and gain pairs, and drives a bus's send slots towards such
 * a list. GetById fills a shared registry once, resolving bus names to pointers through
 * LoadEntries, so the mixer's buses must exist before its first call. ApplyToBus is meant to be
 * called repeatedly: each call moves the sends one step and frees the slots that have faded out.
 * Distance is not part of that step: EvalDistanceGain only returns a number, and ApplyToBus reads
 * the stored gain, which SetEntryGain can change.
 */
#include "engine/audio/AudioPreset.h"

#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/db/DBRef.h"
#include "engine/platform/EngineGameApp.h"

#include <cmath>

namespace vorn {

using audio_soft::CAudioDeviceSoft;
using audio_soft::SMixBus;

VORN_DEFINE_DBNODE(CDBAudioPreset, CDBNode, (SDBKind{FourCC("aPre"), "audio_preset"}));

namespace {

TSmartPtr<CDBAudioPreset> s_aRegistry[CDBAudioPreset::REGISTRY_SIZE];
bool s_bRegistryLoaded = false;

DBRef PresetsNode() {
	return CEngineGameApp::GetDBRef("/game").FindChild("audio").FindChild("presets");
}

bool IsPreset(const CDBNode* pNode) { return pNode && IsKindOf(pNode, &CDBAudioPreset::s_ClassDesc); }

} // namespace

CDBAudioPreset::CDBAudioPreset() : m_uiId(0) { SetUInt("id", 0, &m_uiId); }

void CDBAudioPreset::LoadEntries() {
	CAudioDeviceSoft* pMixer = CAudioDeviceSoft::s_pInstance;
	if (!pMixer)
		return;
	m_aEntries.RemoveAll();
	static const String s_strNone;
	for (UI32 i = 0; i < GetNumChildren(); ++i) {
		const DBRef child(GetChildAt(i));
		const String& name = child.GetString("name", s_strNone);
		SMixBus* pBus = name.IsEmpty() ? nullptr : pMixer->FindBus(name);
		if (!pBus)
			continue;
		const Real gain = child.GetReal("gain", 0.0f);
		// Written as a negation so that a NaN gain is skipped too.
		if (!(gain > 0.0f))
			continue;
		SAudioPresetEntry entry;
		entry.pBus = pBus;
		entry.fGain = gain;
		entry.bDistanceFunction = child.GetBool("dfunc_enable", false);
		entry.fDistanceMin = child.GetReal("dfunc_dist_min", 0.0f);
		entry.fDistanceMax = child.GetReal("dfunc_dist_max", 0.0f);
		entry.fGainMin = child.GetReal("dfunc_gain_min", 0.0f);
		entry.fGainMax = child.GetReal("dfunc_gain_max", 0.0f);
		m_aEntries.Add(entry);
	}
}

CDBAudioPreset* CDBAudioPreset::GetById(UI32 id) {
	if (!s_bRegistryLoaded) {
		const DBRef presets = PresetsNode();
		for (I32 i = 0; i < presets.GetChildCount(); ++i) {
			CDBNode* pNode = presets.GetChild(i).GetNode();
			if (!IsPreset(pNode))
				continue;
			CDBAudioPreset* pPreset = static_cast<CDBAudioPreset*>(pNode);
			pPreset->LoadEntries();
			// Ids equal in their low byte share a slot and the later child wins: 3 and 259 both
			// land in slot 3.
			s_aRegistry[pPreset->m_uiId & 0xFF] = pPreset;
		}
		s_bRegistryLoaded = true;
	}
	// Null when no preset claimed the slot.
	return s_aRegistry[id & 0xFF];
}

CDBAudioPreset* CDBAudioPreset::Find(const String& name) {
	CDBNode* pNode = PresetsNode().FindChild(name).GetNode();
	return IsPreset(pNode) ? static_cast<CDBAudioPreset*>(pNode) : nullptr;
}

void CDBAudioPreset::ReleaseRegistry() {
	for (TSmartPtr<CDBAudioPreset>& spPreset : s_aRegistry)
		spPreset = nullptr;
	s_bRegistryLoaded = false;
}

I32 CDBAudioPreset::FindEntry(const SMixBus* pBus) const {
	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i)
		if (m_aEntries[i].pBus == pBus)
			return I32(i);
	return -1;
}

TSmartPtr<CDBAudioPreset> CDBAudioPreset::CopyEntries() const {
	TSmartPtr<CDBAudioPreset> spCopy(new CDBAudioPreset());
	spCopy->SetName(GetName().GetText());
	spCopy->m_uiId = m_uiId;
	spCopy->m_aEntries = m_aEntries;
	return spCopy;
}

// Unlike LoadEntries this accepts a gain of 0, which makes ApplyToBus fade the send out and free
// its slot.
void CDBAudioPreset::SetEntryGain(SMixBus* pBus, Real gain) {
	const I32 index = FindEntry(pBus);
	if (index >= 0) {
		m_aEntries[UI32(index)].fGain = gain;
		return;
	}
	m_aEntries.Add(SAudioPresetEntry{pBus, gain, false, 0.0f, 0.0f, 0.0f, 0.0f});
}

Real CDBAudioPreset::EvalDistanceGain(UI32 index, Real distanceSquared, Real gain) const {
	const SAudioPresetEntry& entry = m_aEntries[index];
	if (!entry.bDistanceFunction)
		return gain;
	const Real min2 = entry.fDistanceMin * entry.fDistanceMin;
	const Real max2 = entry.fDistanceMax * entry.fDistanceMax;
	// The blend is linear in the squared distance, which spares a square root. With limits 10 and
	// 20, a squared distance of 250 gives t = (250 - 100) / (400 - 100) = 0.5; gains of 1.0 and
	// 0.2 then blend to 0.6, before the factor gain.
	Real t = (distanceSquared - min2) / (max2 - min2);
	// Equal limits divide by zero: below them the gain at minimum, beyond the gain at maximum.
	if (!(t >= 0.0f))
		t = 0.0f;
	if (t > 1.0f)
		t = 1.0f;
	return (entry.fGainMin + (entry.fGainMax - entry.fGainMin) * t) * gain;
}

bool CDBAudioPreset::ApplyTo(const String& busName, Real rate, Real dt) const {
	CAudioDeviceSoft* pMixer = CAudioDeviceSoft::s_pInstance;
	return ApplyToBus(pMixer ? pMixer->FindBus(busName) : nullptr, rate, dt);
}

bool CDBAudioPreset::ApplyToBus(SMixBus* pBus, Real rate, Real dt) const {
	if (!pBus)
		return false;
	// First pass: every entry whose bus is not yet a target gets a free slot at gain 0, so the
	// second pass can raise it without a jump. With no slot free the entry is left out, and the
	// next call tries again.
	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i) {
		SMixBus* pTarget = m_aEntries[i].pBus;
		bool bTargeted = false;
		for (const SMixBus::SSend& send : pBus->m_aSends)
			bTargeted = bTargeted || send.m_pTarget.load(std::memory_order_relaxed) == pTarget;
		if (bTargeted)
			continue;
		for (I32 slot = I32(SMixBus::SEND_SLOTS) - 1; slot >= 0; --slot) {
			if (!pBus->m_aSends[slot].m_pTarget.load(std::memory_order_relaxed)) {
				pBus->SetSend(UI32(slot), pTarget, 0.0f);
				break;
			}
		}
	}
	// The power makes the fade independent of the frame rate: at a rate of 0.1, a step of 1/60 s
	// covers 10% of the gap and one of 1/30 s covers 19%, the same as two short steps. Rates of 1
	// or more skip the power, whose base would be zero or negative.
	const Real c = rate >= 1.0f ? 0.0f : std::pow(1.0f - rate, dt * 60.0f);
	for (UI32 slot = 0; slot < SMixBus::SEND_SLOTS; ++slot) {
		SMixBus* pTarget = pBus->m_aSends[slot].m_pTarget.load(std::memory_order_relaxed);
		const I32 entry = pTarget ? FindEntry(pTarget) : -1;
		// A target without an entry aims at 0, so sends left over from another preset fade away.
		const Real target = entry >= 0 ? m_aEntries[UI32(entry)].fGain : 0.0f;
		Real gain = target;
		if (rate < 1.0f) {
			const Real current = pBus->GetSendGain(slot);
			// Within 0.005 the gain snaps to its target; the exponential approach alone would keep
			// creeping towards it, and a fading send would hold its slot for long.
			if (std::fabs(current - target) >= 0.005f)
				gain = current + (1.0f - c) * (target - current);
		}
		// A send that reached 0 is detached, which makes its slot free for the first pass of a
		// later call.
		if (gain > 0.0f)
			pBus->SetSendGain(slot, gain);
		else
			pBus->SetSend(slot, nullptr, 0.0f);
	}
	return true;
}

} // namespace vorn
