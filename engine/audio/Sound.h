/*
 * Sound.h: CSound, one sound the game plays, and CSound3D, one that sounds
 * at a place in the world. A sound owns its device reference and carries
 * what the audio manager decides with: its fades, its gain and the flags
 * started, stopping, loop, music and freeze. The manager makes every sound
 * and holds it on its playing or stopping list; destroying a sound silences
 * its voice. Sounds that follow a world object are made by the world
 * (engine/world/SoundActor.h) through the manager's actor hook.
 * Positional sounds pass through the plain sound's update until the world
 * gives them distance, pan, filter and doppler. Main thread only.
 */
#pragma once

#include "engine/core/containers/SmartLink.h"
#include "engine/core/math/Vector.h"

namespace vorn {

class CAudioDevice;
class CAudioManager;
class CSample;
class CSoundRef;

class CSound : public TSmartDoubleLink<CSound> {
public:
	// Takes the reference (null plays nothing); loop, smooth, range and
	// doppler come from its sample.
	CSound(CSoundRef* pRef, CAudioManager* pManager);
	~CSound() override;

	// Clears the stopping mark, keeps the loop flag and joins the manager's
	// playing list; the manager's next update starts the voice.
	void Play(bool bLoop);
	void Stop();
	void BeginStop(Real fadeOut);
	// Starts the voice unless the sample is cooling down (the sound then
	// ends as finished).
	void Start();
	void StopVoice();
	void PauseVoice();
	// The voice gave up for silence; a looping sound so silenced is not
	// finished and starts again when its gain returns.
	void StopVoiceForSilence();

	bool IsPlaying() const;
	bool IsPaused() const;
	bool IsVoiceStopped() const;
	bool HasFinished() const;
	bool IsFadedOut() const { return m_bStopping && m_fFadeLevel <= 0.0f; }

	// Fades, gain and the device's volume, pan, pitch and filter.
	virtual void Update(Real dt);
	virtual void SetVolume(Real v) { m_fVolume = v; }
	// An offset in octaves to the sample's pitch.
	virtual void SetPitch(Real octaves) { m_fPitchOffset = octaves; }
	virtual Real GetVolume() const { return m_fVolume; }
	// False for a sound that is nowhere.
	virtual bool GetPosition(Vec3f& out) const {
		(void)out;
		return false;
	}

	CSample* GetSample() const;
	CSoundRef* GetRef() const { return m_pRef; }
	CAudioManager* GetManager() const { return m_pManager; }
	void SetManager(CAudioManager* pManager) { m_pManager = pManager; }
	// The shaped fade: 0.5 + 0.5 sin((f - 0.5) x 3.1415), 0 and 1 exact.
	static Real ShapeFade(Real f);

	bool m_bStarted = false;
	bool m_bStopping = false;
	bool m_bLoop;
	bool m_bMusic = false;
	bool m_bFreeze = false;
	bool m_bSmooth;
	bool m_bSilenced = false;
	Real m_fCurrentGain = 0.0f;
	Real m_fVolume = 1.0f;
	Real m_fPitchOffset = 0.0f;
	Real m_fPan = 0.0f;
	Real m_fFadeInTime = 0.0f;
	Real m_fFadeOutTime = 0.0f;
	Real m_fFadeLevel = 0.0f;
	Real m_fRange;
	Real m_fDoppler;
	// The mix zones' last mark of the sounds they hold (CAudioZones).
	UI32 m_uiZoneMark = 0;

protected:
	CAudioManager* m_pManager;
	CSoundRef* m_pRef;
};

class CSound3D : public CSound {
public:
	CSound3D(CSoundRef* pRef, CAudioManager* pManager, const Vec3f& position)
		: CSound(pRef, pManager), m_vPosition(position) {}

	bool GetPosition(Vec3f& out) const override {
		out = m_vPosition;
		return true;
	}
	void SetPosition(const Vec3f& position) { m_vPosition = position; }

private:
	Vec3f m_vPosition;
};

} // namespace vorn
