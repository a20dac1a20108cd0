/*
 * MusicPlayerDevice.h: CMusicPlayerDevice, the platform's service for
 * playing one music file outside the game's own sound and for knowing
 * whether the owner's music library plays. The base device does nothing
 * (queries answer false or 0). Nothing in the game calls it: the game's
 * music plays as samples through the audio manager. The platform owns one
 * and hands it out; main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"

namespace vorn {

struct Event_DeviceMusicStateChanged {
	bool m_bPlaying; // the system's music player started (true) or stopped
};

class CMusicPlayerDevice {
public:
	CMusicPlayerDevice() {}
	virtual ~CMusicPlayerDevice() {}
	CMusicPlayerDevice(const CMusicPlayerDevice&) = delete;
	CMusicPlayerDevice& operator=(const CMusicPlayerDevice&) = delete;

	// Plays the bundle file, repeating; its length in seconds goes to
	// duration (0 when it fails).
	virtual bool Play(const String&, Real& duration) {
		duration = 0.0f;
		return false;
	}
	virtual void Stop() {}
	virtual void Pause() {}
	virtual void Resume() {}
	virtual bool SetVolume(Real) { return false; }
	virtual Real GetVolume() { return 0.0f; }
	virtual bool IsSystemMusicPlaying() { return false; }
	virtual void StopSystemMusic() {}

	TEventHandler<Event_DeviceMusicStateChanged> m_evStateChanged;
};

} // namespace vorn
