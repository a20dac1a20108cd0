/*
 * MusicPlayerDeviceIOS.h: ios::CMusicPlayerDeviceIOS, the platform's music
 * player. In place of the system's audio player it plays the bundle file
 * through the platform's audio device with the engine's own codec, as a
 * looping sound on the master bus. Playing the file already loaded keeps
 * it (a paused one resumes); another file replaces it; a file that cannot
 * be read stops the old music and answers false.
 * The music-library watcher is not provided: nothing starts it, so the
 * system's music is never reported playing. Main thread only; at most one.
 */
#pragma once

#include "engine/audio/MusicPlayerDevice.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CSample;
class CSoundRef;

namespace ios {

class CMusicPlayerDeviceIOS : public CMusicPlayerDevice {
public:
	CMusicPlayerDeviceIOS();
	~CMusicPlayerDeviceIOS() override;

	bool Play(const String& name, Real& duration) override;
	void Stop() override;
	void Pause() override;
	void Resume() override;
	bool SetVolume(Real volume) override;
	Real GetVolume() override;
	bool IsSystemMusicPlaying() override { return m_bSystemMusic; }
	// The background task that would stop the library's music is busy from
	// the start and never ends, so this does nothing.
	void StopSystemMusic() override {}

	// The track loaded now, or empty.
	const String& GetCurrentTrack() const { return m_strTrack; }
	CSoundRef* GetSoundRef() const { return m_pRef; }

private:
	void Unload();

	String m_strTrack;
	TSmartPtr<CSample> m_spSample;
	CSoundRef* m_pRef = nullptr;
	Real m_fVolume = 1.0f;
	bool m_bSystemMusic = false;
};

} // namespace ios
} // namespace vorn
