#include "engine/audio/AudioZones.h"

#include "engine/audio/AudioManager.h"
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"

#include <cstring>

namespace vorn {

using audio_soft::CAudioDeviceSoft;
using audio_soft::CSoundRefSoft;
using audio_soft::SMixBus;

namespace {

constexpr char ZONE_BUS_PREFIX[] = "dynamic_";

// Spare buses are collected whatever their letter case, but sounds are
// recognised as zone sounds by the exact prefix only.
bool IsSpareBusName(const String& name) { return name.StartsWith(ZONE_BUS_PREFIX, true); }
bool IsZoneSoundBus(const String& name) {
	return name.GetLength() >= I32(sizeof(ZONE_BUS_PREFIX) - 1) &&
		   std::memcmp(name.GetText(), ZONE_BUS_PREFIX, sizeof(ZONE_BUS_PREFIX) - 1) == 0;
}

// Letter case matters: "World" is not the world bus.
template <UI32 N> bool IsExactly(const String& name, const char (&text)[N]) {
	return name.GetLength() == I32(N - 1) && std::memcmp(name.GetText(), text, N - 1) == 0;
}

// The engine application's audio manager, whose playing list the game's
// sounds are on; without one (tools, tests) the most recently made manager.
CAudioManager* ZonesManager() {
	CEngineGameApp* pApp = EngineApp();
	CAudioManager* pManager = pApp ? pApp->GetAudioManager() : nullptr;
	return pManager ? pManager : AudioManager();
}

// Half away from zero, then truncated to the cell's 16 bits.
I32 RoundCell(Real v) {
	const Real r = v < 0.0f ? v - 0.5f : v + 0.5f;
	if (!(r > -32768.0f))
		return -32768;
	if (!(r < 32767.0f))
		return 32767;
	return I32(r);
}

} // namespace

// ---- zones ------------------------------------------------------------------------------

void SAudioZone::Activate(UI32 key, const String& busName, const CDBAudioPreset* pPreset) {
	m_bActive = true;
	m_uiCell = key;
	m_vCentroid = Vec3f(0.0f, 0.0f, 0.0f);
	m_uiLive = 0;
	m_strBus = busName;
	m_bFresh = true;
	m_spReference = pPreset ? pPreset->CopyEntries() : TSmartPtr<CDBAudioPreset>(new CDBAudioPreset());
	m_spWorking = m_spReference->CopyEntries();
}

bool SAudioZone::AddSound(CSound* pSound, const Vec3f& position) {
	for (SSlot& slot : m_aSlots) {
		CSound* pHeld = slot.m_Sound.Get();
		if (pHeld && pHeld != pSound)
			continue;
		slot.m_Sound = pSound;
		slot.m_vPosition = position;
		return true;
	}
	return false;
}

bool SAudioZone::HoldsSound(const CSound* pSound) const {
	for (const SSlot& slot : m_aSlots)
		if (slot.m_Sound.Get() == pSound)
			return true;
	return false;
}

void SAudioZone::Update(const Vec3f& listener, Real dt) {
	if (!m_bActive)
		return;
	Vec3f sum(0.0f, 0.0f, 0.0f);
	m_uiLive = 0;
	for (SSlot& slot : m_aSlots) {
		CSound* pSound = slot.m_Sound.Get();
		if (!pSound)
			continue;
		if (pSound->HasFinished() || (pSound->m_fCurrentGain == 0.0f && pSound->IsPlaying())) {
			slot.m_Sound.Reset();
			continue;
		}
		sum = sum + slot.m_vPosition;
		++m_uiLive;
	}
	if (m_uiLive == 0) {
		m_bActive = false;
		return;
	}
	m_vCentroid = sum * (1.0f / Real(m_uiLive));
	const Vec3f d = m_vCentroid - listener;
	const Real d2 = d.x * d.x + d.y * d.y + d.z * d.z;
	const TArray<SAudioPresetEntry>& entries = m_spReference->GetEntries();
	for (UI32 i = 0; i < entries.GetCount(); ++i)
		if (entries[i].pBus && entries[i].bDistanceFunction)
			m_spWorking->SetEntryGain(entries[i].pBus, m_spReference->EvalDistanceGain(i, d2, entries[i].fGain));
	// Fresh zones apply their sends at once; nothing ever clears the flag.
	if (!m_pBus || !m_pBus->m_strName.Equals(m_strBus, true)) {
		CAudioDeviceSoft* pMixer = CAudioDeviceSoft::s_pInstance;
		m_pBus = pMixer ? pMixer->FindBus(m_strBus) : nullptr;
	}
	m_spWorking->ApplyToBus(m_pBus, m_bFresh ? 1.0f : 0.1f, dt);
}

// ---- the zone set -----------------------------------------------------------------------

bool CAudioZones::Init(IAudioZoneWorld* pWorld, UI32 zoneCount, UI32 defaultPreset, Real cellSize) {
	m_pMixer = CAudioDeviceSoft::s_pInstance;
	if (!m_pMixer)
		return false;
	m_pWorld = pWorld;
	m_uiDefaultPreset = defaultPreset;
	m_aZones.RemoveAll();
	for (UI32 i = 0; i < zoneCount; ++i)
		m_aZones.Add(SAudioZone());
	m_fCellSize = cellSize;
	m_fInverseCellSize = 1.0f / cellSize;
	m_aSpare.RemoveAll();
	for (UI32 i = 0; i < m_pMixer->GetBusCount(); ++i) {
		const SMixBus* pBus = m_pMixer->GetBus(i);
		if (pBus && IsSpareBusName(pBus->m_strName))
			m_aSpare.Add(SSpareBus{pBus->m_strName, -1});
	}
	m_bFrozen = false;
	return true;
}

UI32 CAudioZones::CellKeyOf(const Vec3f& p) const {
	const I32 x = RoundCell(p.x * m_fInverseCellSize);
	const I32 z = RoundCell(p.z * m_fInverseCellSize);
	return (UI32(z) << 16) | (UI32(x) & 0xFFFFu);
}

SAudioZone* CAudioZones::FindZoneOf(const CSound* pSound) {
	for (SAudioZone& zone : m_aZones)
		if (zone.m_bActive && zone.HoldsSound(pSound))
			return &zone;
	return nullptr;
}

SAudioZone* CAudioZones::GetZone(UI32 key) {
	I32 free = -1;
	for (UI32 i = 0; i < m_aZones.GetCount(); ++i) {
		if (m_aZones[i].m_bActive) {
			if (m_aZones[i].m_uiCell == key)
				return &m_aZones[i];
		} else {
			free = I32(i);
		}
	}
	if (free < 0)
		return nullptr;
	String bus("master");
	I32 taken = -1;
	for (UI32 i = 0; i < m_aSpare.GetCount(); ++i) {
		const SMixBus* pBus = m_pMixer->FindBus(m_aSpare[i].m_strName);
		const I32 owner = m_aSpare[i].m_iOwner;
		if (!pBus || pBus->m_bActive)
			continue;
		if (owner == -1 || owner == free || !m_aZones[UI32(owner)].m_bActive) {
			taken = I32(i);
			bus = m_aSpare[i].m_strName;
			break;
		}
	}
	const Real x = Real(CellX(key)) * m_fCellSize;
	const Real z = Real(CellZ(key)) * m_fCellSize;
	UI32 id = m_pWorld ? m_pWorld->GetAudioPresetId(x, z) : 0;
	if (id == 0)
		id = m_uiDefaultPreset;
	const CDBAudioPreset* pPreset = CDBAudioPreset::GetById(id);
	if (!pPreset)
		return nullptr;
	// The bus is marked only once the zone really takes it.
	if (taken >= 0)
		m_aSpare[UI32(taken)].m_iOwner = free;
	SAudioZone& zone = m_aZones[UI32(free)];
	zone.Activate(key, bus, pPreset);
	// An activated zone keeps the slots it had: they count as held again.
	MarkHeld(zone);
	return &zone;
}

void CAudioZones::MarkHeld(const SAudioZone& zone) {
	for (const SAudioZone::SSlot& slot : zone.m_aSlots)
		if (CSound* pSound = slot.m_Sound.Get())
			pSound->m_uiZoneMark = m_uiMark;
}

void CAudioZones::MarkHeld() {
	// One counter for every zone set, so that the marks of two game worlds
	// never meet; 0 is no mark.
	static UI32 s_uiLastMark = 0;
	if (++s_uiLastMark == 0)
		++s_uiLastMark;
	m_uiMark = s_uiLastMark;
	for (const SAudioZone& zone : m_aZones)
		if (zone.m_bActive)
			MarkHeld(zone);
}

void CAudioZones::Place(CSound* pSound, const Vec3f& position) {
	SAudioZone* pZone = GetZone(CellKeyOf(position));
	if (!pZone || !pZone->AddSound(pSound, position))
		return;
	pSound->m_uiZoneMark = m_uiMark;
	CSoundRefSoft* pRef = static_cast<CSoundRefSoft*>(pSound->GetRef());
	pRef->SetOutputName(pZone->m_strBus);
	SMixBus* pBus = m_pMixer->FindBus(pZone->m_strBus);
	if (pRef->m_pVoice && pBus) {
		m_pMixer->LockVoices();
		pRef->m_pVoice->SetBus(pBus);
		m_pMixer->UnlockVoices();
	}
}

void CAudioZones::Update(const Vec3f& listener, Real dt) {
	// Sounds are the platform's device's; zones move them only when that is
	// the mixer they were set up on.
	CPlatform* pPlatform = Platform();
	if (!m_pMixer || !pPlatform || pPlatform->GetAudioDevice() != static_cast<CAudioDevice*>(m_pMixer))
		return;
	CAudioManager* pManager = ZonesManager();
	const bool bHush = m_bFrozen || (pManager && pManager->IsWorldMuted());
	m_vListener = listener;
	MarkHeld();
	// Nothing in this walk can take a sound off the list or destroy one.
	for (CSound* pSound = pManager ? pManager->GetPlaying().GetFirst() : nullptr; pSound; pSound = pSound->GetNext()) {
		Vec3f position;
		if (pSound->GetRef() && pSound->GetPosition(position)) {
			// Zones work on the software mixer's references only.
			const String& out = static_cast<const CSoundRefSoft*>(pSound->GetRef())->GetOutputNameRef();
			if (IsZoneSoundBus(out)) {
				pSound->m_bFreeze = bHush;
				// The mark first: most zone sounds are held, and it is the cheapest test.
				if (!IsHeld(pSound) && !pSound->HasFinished() &&
					(pSound->m_fCurrentGain != 0.0f || !pSound->IsPlaying()))
					Place(pSound, position);
			} else if (IsExactly(out, "world")) {
				pSound->m_bFreeze = bHush;
				if (!pSound->IsPlaying())
					Place(pSound, position);
			} else if (IsExactly(out, "env")) {
				pSound->m_bFreeze = m_bFrozen;
			}
		}
	}
	for (SAudioZone& zone : m_aZones)
		zone.Update(listener, dt);
}

} // namespace vorn
