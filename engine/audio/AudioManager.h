/*
 * AudioManager.h: CAudioManager, the game's view of its sound: the master,
 * effects and music volumes that the player's settings choose, whether the
 * audio device runs (it pauses while the application is in the background),
 * and the per-frame update. The mixer that plays through these volumes sits
 * behind it; here the manager keeps what it was told. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CAudioManager {
public:
	CAudioManager() {}
	virtual ~CAudioManager() {}
	CAudioManager(const CAudioManager&) = delete;
	CAudioManager& operator=(const CAudioManager&) = delete;

	void SetMasterVolume(Real volume) { m_fMasterVolume = volume; }
	void SetSoundVolume(Real volume) { m_fSoundVolume = volume; }
	void SetMusicVolume(Real volume) { m_fMusicVolume = volume; }
	Real GetMasterVolume() const { return m_fMasterVolume; }
	Real GetSoundVolume() const { return m_fSoundVolume; }
	Real GetMusicVolume() const { return m_fMusicVolume; }

	// False pauses the audio device, true resumes it.
	void SetActive(bool bActive) { m_bActive = bActive; }
	bool IsActive() const { return m_bActive; }

	virtual void Update(Real dt) { (void)dt; }

private:
	Real m_fMasterVolume = 1.0f;
	Real m_fSoundVolume = 1.0f;
	Real m_fMusicVolume = 1.0f;
	bool m_bActive = true;
};

} // namespace vorn
