/*
 * SoundControllers.h: the audio manager's three companions. CVoiceManager
 * is a queue of sounds played one after another (voice lines); the first
 * plays, the others wait. CCollisionSound and CSkidSound are the
 * controllers of impact and skid sounds. The manager makes all three at
 * Init, updates them every frame and releases them at Shutdown; nothing in
 * the engine feeds the impact and skid controllers sounds yet, so they keep
 * their state and do no more than their updates describe. Main thread only.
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

// Keeps a set of sounds playing while they are asked for every frame.
class CSkidSound : public CRefObject {
public:
	// One sound and whether it was asked for since the last update.
	struct SEntry : public CRefObject {
		TSmartPtr<CSound> m_spSound;
		bool m_bRequested = false;
	};
	// The fade of a sound no longer asked for.
	static constexpr Real RELEASE_FADE = 0.5f;

	explicit CSkidSound(CAudioManager* pManager) : m_pManager(pManager) {}

	// Once per frame after the playing list: an entry asked for plays
	// (unless it already does) and waits for the next request; one not
	// asked for is stopped with a fade.
	void Update(Real dt);
	// A new entry for the sound; nothing in the engine adds any yet.
	SEntry* Add(CSound* pSound);
	static void Request(SEntry* pEntry) {
		if (pEntry)
			pEntry->m_bRequested = true;
	}
	UI32 GetCount() const { return m_aEntries.GetCount(); }
	CAudioManager* GetManager() const { return m_pManager; }

private:
	CAudioManager* m_pManager;
	TArray<TSmartPtr<SEntry>> m_aEntries;
};

} // namespace vorn
