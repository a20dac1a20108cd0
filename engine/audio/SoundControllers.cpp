/*
 * Advances three sound controllers once per frame: a queue that starts one sound at a time, a
 * controller that fades its current sound out when a frame counter runs below zero, and a set of
 * sounds kept alive by per-frame requests.
 */
#include "engine/audio/SoundControllers.h"

#include "engine/audio/AudioManager.h"

#include <climits>

namespace vorn {

void CVoiceManager::Update() {
	if (m_aQueue.GetCount() == 0)
		return;
	CSound* pFirst = m_aQueue[0];
	if (pFirst->IsPlaying())
		return;
	if (pFirst->HasFinished()) {
		m_aQueue.RemoveAt(0);
		return;
	}
	// Looping is switched off because the queue moves on only when its first sound has finished.
	pFirst->m_bStopping = false;
	pFirst->m_bLoop = false;
	if (m_pManager)
		m_pManager->AddToPlaying(pFirst);
}

void CVoiceManager::Clear() {
	if (m_aQueue.GetCount() > 0)
		m_aQueue[0]->Stop();
	m_aQueue.RemoveAll();
}

void CCollisionSound::Update(Real dt) {
	if (m_spCurrent && m_iFrameCounter < 0) {
		if (!m_spCurrent->GetList())
			m_spCurrent.Release();
		if (m_pManager)
			m_pManager->StopSoundObject(m_spCurrent, 0.5f);
	}
	// The counter only ever needs its sign; it stops instead of wrapping.
	if (m_iFrameCounter > INT_MIN)
		--m_iFrameCounter;
	// The countdown may end slightly below zero: 0.01 less a dt of 0.03 stays at -0.02.
	if (m_fCountdown > 0.0f)
		m_fCountdown -= dt;
}

void CSkidSound::Update(Real dt) {
	(void)dt;
	for (TSmartPtr<SEntry>& spEntry : m_aEntries) {
		CSound* pSound = spEntry->m_spSound;
		if (!pSound)
			continue;
		if (spEntry->m_bRequested) {
			if (!pSound->IsPlaying())
				pSound->Play(false);
			// The request is used up here, so it must be made again before the next update.
			spEntry->m_bRequested = false;
		} else if (m_pManager) {
			m_pManager->StopSoundObject(pSound, RELEASE_FADE);
		}
	}
}

CSkidSound::SEntry* CSkidSound::Add(CSound* pSound) {
	TSmartPtr<SEntry> spEntry(new SEntry());
	spEntry->m_spSound = pSound;
	m_aEntries.Add(spEntry);
	// The array's reference keeps the entry alive once the local pointer is gone.
	return spEntry;
}

} // namespace vorn
