/*
 * Sound.h: CSound, one sound the game plays, and CSound3D, one that sounds
 * at a place in the world. A sound owns its device reference and turns its
 * own state into the voice's settings once a frame: a target volume that a
 * looping smooth sound eases towards (so loops rise and fall without
 * clicks; the music follows the manager's crossfade as it is), fades in and
 * out, pan, pitch, rate and a filter pair, and the flags started, stopping,
 * restart, loop, music and freeze (the muted flag).
 * A positional sound measures its distance and direction to the listener:
 * it attenuates with distance, splits the filter pair between the ears,
 * pans and shifts its rate by the Doppler effect. The manager makes every
 * sound and holds it on its playing or stopping list; destroying a sound
 * silences its voice. Sounds that follow a scene object are made by the
 * world (engine/world/sound/SoundActor.h) through the manager's actor hook.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/SmartLink.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"

namespace vorn {

class CAudioDevice;
class CAudioManager;
class CDBNode;
class CSample;
class CSoundRef;

class CSound : public TSmartDoubleLink<CSound> {
public:
	// Fade-out of a sound stopped without one given.
	static constexpr Real DEFAULT_FADE_OUT = 0.5f;

	// Takes the reference (null plays nothing); loop, smooth, range and
	// doppler come from its sample.
	CSound(CSoundRef* pRef, CAudioManager* pManager);
	~CSound() override;

	// Clears the stopping mark, keeps whether the voice restarts from the
	// beginning when it starts and joins the manager's playing list; the
	// manager's next update starts the voice.
	void Play(bool bRestart);
	void Stop();
	void BeginStop(Real fadeOut);
	// Starts the voice unless the sample is cooling down (the sound then
	// ends as finished).
	void Start();
	void StopVoice();
	void PauseVoice();
	// The voice gave up for silence; a looping sound so silenced is not
	// finished and starts again when its volume returns.
	void StopVoiceForSilence();

	bool IsPlaying() const;
	bool IsPaused() const;
	bool IsVoiceStopped() const;
	bool HasFinished() const;
	bool IsFadedOut() const { return m_bStopping && m_fFadeLevel <= 0.0f; }
	// Whether the node is a sample node whose sample plays here.
	bool UsesSample(CDBNode* pNode) const;

	// Fades and the current volume, then the voice's settings.
	virtual void Update(Real dt);
	// The target volume; positional sounds take their own volume instead.
	virtual void SetVolume(Real v) { m_fVolume = v; }
	// An offset in octaves to the sample's pitch.
	virtual void SetPitch(Real octaves) { m_fPitchOffset = octaves; }
	// Both values of the filter pair.
	virtual void SetFilter(Real f) { m_afFilter[0] = m_afFilter[1] = f; }
	virtual Real GetVolume() const { return m_fVolume; }
	virtual Real GetPitch() const { return m_fPitchOffset; }
	// False for a sound that is nowhere.
	virtual bool GetPosition(Vec3f& out) const {
		(void)out;
		return false;
	}
	// The current state handed to the voice.
	void ApplyToVoice();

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
	// Muted by the audio preset of a muted bus: the volume sinks to 0.
	bool m_bFreeze = false;
	bool m_bRestart = false;
	bool m_bSmooth;
	bool m_bSilenced = false;
	// The volume of the last update, and the one it eases from.
	Real m_fAppliedVolume = 1.0f;
	Real m_fCurrentGain = 0.0f;
	// The target volume.
	Real m_fVolume = 1.0f;
	Real m_fPitchOffset = 0.0f;
	Real m_fPan = 0.0f;
	Real m_fRate = 1.0f;
	Real m_fFadeInTime = 0.0f;
	Real m_fFadeOutTime = DEFAULT_FADE_OUT;
	Real m_fFadeLevel = 0.0f;
	Real m_fRange;
	Real m_fDoppler;
	Real m_afFilter[2] = {1.0f, 1.0f};
	// The mix zones' last mark of the sounds they hold (CAudioZones).
	UI32 m_uiZoneMark = 0;

protected:
	CAudioManager* m_pManager;
	CSoundRef* m_pRef;
};

class CSound3D : public CSound {
public:
	static constexpr UI32 VELOCITY_STAGES = 4;

	CSound3D(CSoundRef* pRef, CAudioManager* pManager, const Vec3f& position);

	// The positional volume, which distance turns into the target volume.
	void SetVolume(Real v) override { m_fPositionalVolume = v; }
	Real GetVolume() const override { return m_fPositionalVolume; }
	// The filter value distance and direction start from.
	void SetFilter(Real f) override { m_fFilterBase = f; }
	void Update(Real dt) override;
	bool GetPosition(Vec3f& out) const override {
		out = m_mTransform.Row(3);
		return true;
	}
	// Moves the source; with dt above 0 its velocity runs through four
	// smoothers, each halving its distance to its input every 1/60 s.
	void SetTransform(const Matrix43& transform, Real dt);
	void SetPosition(const Vec3f& position) { m_mTransform.SetRow(3, position); }
	const Matrix43& GetTransform() const { return m_mTransform; }
	const Vec3f& GetVelocity() const { return m_avVelocity[0]; }
	Real GetFilterBase() const { return m_fFilterBase; }

private:
	Matrix43 m_mTransform = Matrix43::Identity();
	// The smoothed velocity first, then the earlier stages, the first last.
	Vec3f m_avVelocity[VELOCITY_STAGES];
	Real m_fAge = 0.0f;
	Real m_fPositionalVolume = 0.0f;
	Real m_fFilterBase = 1.0f;
};

} // namespace vorn
