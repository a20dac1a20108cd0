/*
 * SoundControllers.h: the audio manager's three companions. CVoiceManager
 * is a queue of sounds played one after another (voice lines); the first
 * plays, the others wait. CCollisionSound and CSkidSound are the
 * controllers of impact and skid sounds. The manager makes all three at
 * Init, updates them every frame and releases them at Shutdown; nothing
 * feeds them sounds yet, so they keep their state and do no more than the
 * update describes. Main thread only.
 */
#pragma once

#include "engine/audio/Sound.h"
#include "engine/core/containers/Array.h"

namespace vorn {

class CVoiceManager : public CRefObject {
public:
	explicit CVoiceManager(CAudioManager* pManager) : m_pManager(pManager) {}

	// The first sound stays or (re)joins the playing list until it has
	// finished; then it leaves the queue and the next one follows on a
	// later frame.
	void Update();
	void Add(CSound* pSound) { m_aQueue.Add(TSmartPtr<CSound>(pSound)); }
	// Stops the first sound and empties the queue.
	void Clear();
	UI32 GetCount() const { return m_aQueue.GetCount(); }

private:
	CAudioManager* m_pManager;
	TArray<TSmartPtr<CSound>> m_aQueue;
};

class CCollisionSound : public CRefObject {
public:
	explicit CCollisionSound(CAudioManager* pManager) : m_pManager(pManager) {}

	void Update(Real dt);

	CAudioManager* m_pManager;
	TSmartPtr<CSound> m_spCurrent;
	TArray<TSmartPtr<CSound>> m_aSounds[3];
	I32 m_iFrameCounter = 0;
	Real m_fCountdown = 0.0f;
	// Limits for impacts: a minimum spacing in seconds, and two speeds.
	Real m_fSpacing = 0.2f;
	Real m_fSpeedLow = 5.0f;
	Real m_fSpeedHigh = 15.0f;
};

class CSkidSound : public CRefObject {
public:
	explicit CSkidSound(CAudioManager* pManager) : m_pManager(pManager) {}

	// Once per frame after the playing list; no skid sounds play yet.
	void Update(Real dt) { (void)dt; }
	CAudioManager* GetManager() const { return m_pManager; }

private:
	CAudioManager* m_pManager;
};

} // namespace vorn
