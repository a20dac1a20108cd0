/*
 * AudioDeviceSoft.h: CAudioDeviceSoft, the engine's software mixer and its
 * only audio device. It owns 32 voices, a tree of at most 24 buses (bus 0 is
 * "master") with effect chains and weighted sends, the sound-file loader and
 * the pan and low-pass tables. Mixing is fixed point: voices add 16-bit
 * samples scaled by 1/256 gains into 32-bit buses, buses add into their
 * parents with 1/128 sends, and the master leaves as 8.24 or saturated
 * 16-bit samples.
 * Threads: the main thread calls every device operation and Update; the
 * platform's output calls Render on its one audio thread. Render takes the
 * voice lock, then the bus lock; every path that needs both takes them in
 * that order. Five virtual hooks (ConfigureOutput .. CheckOtherMusic) are
 * where a platform output plugs in.
 */
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/codec/SoundFileLoader.h"
#include "engine/audio/mixer/MixBus.h"
#include "engine/core/containers/Link.h"
#include "engine/core/object/Lock.h"

namespace vorn::audio_soft {

class CAudioVoiceSoft;
class CSoundRefSoft;

// The output format the mixer asks for; a platform output may change it.
struct SAudioFormatRequest {
	UI32 m_uiSampleRate;
	UI32 m_uiBufferFrames;
	UI32 m_uiChannels;
};

class CAudioDeviceSoft : public CAudioDevice {
public:
	static constexpr UI32 VOICE_COUNT = 32;
	static constexpr UI32 MAX_BUSES = 24;
	static constexpr UI32 EFFECT_PIECE = 512;
	// Render output formats.
	static constexpr I32 FORMAT_S16 = 0;
	static constexpr I32 FORMAT_FIXED_8_24 = 1;

	// The most recently made device; sound references reach the voice lock
	// through it. Null before the first and after it is destroyed.
	static CAudioDeviceSoft* s_pInstance;

	CAudioDeviceSoft();
	~CAudioDeviceSoft() override;

	bool Init(I32 option) override;
	I32 GetActiveVoiceCount() const override { return m_iActiveVoices; }
	CSoundRef* CreateSoundRef(CSample* pSample) override;
	bool IsPlaying(const CSoundRef* pRef) const override;
	bool IsPaused(const CSoundRef* pRef) const override;
	bool IsStopped(const CSoundRef* pRef) const override;
	void SetPan(CSoundRef* pRef, Real pan) override;
	void SetPitch(CSoundRef* pRef, Real octaves) override;
	void SetPitchScale(CSoundRef* pRef, Real scale) override;
	void SetVolume(CSoundRef* pRef, Real volume) override;
	void SetFilter(CSoundRef* pRef, Real left, Real right) override;
	void SetLoop(CSoundRef* pRef, bool bLoop) override;
	void Play(CSoundRef* pRef, bool bRestart) override;
	void Pause(CSoundRef* pRef) override;
	void Stop(CSoundRef* pRef) override;
	void ResumeOutput() override;
	void PauseOutput() override;
	bool IsOtherMusicPlaying() override { return CheckOtherMusic(); }
	void Update(Real dt) override;
	TSmartPtr<CSample> LoadSample(const String& name) override;
	void StopSample(CSample* pSample) override;

	// Platform hooks.
	virtual void ConfigureOutput(SAudioFormatRequest&) {}
	virtual bool OpenOutput(I32) { return false; }
	virtual void StopOutput() {}
	virtual bool StartOutput() { return true; }
	virtual bool CheckOtherMusic() { return false; }

	// Audio thread: one piece of at most chunk frames, each pointer advancing
	// by its stride in samples. FORMAT_FIXED_8_24 writes I32, FORMAT_S16
	// writes I16, any other format writes nothing.
	void Render(void* pLeft, I32 leftStride, void* pRight, I32 rightStride, UI32 frames, I32 format);

	// Buses. AddBus refuses a 25th bus and a name already used (compared
	// without case); FindBus and GetBus take no lock.
	SMixBus* AddBus(const String& name);
	SMixBus* FindBus(const String& name);
	SMixBus* GetBus(UI32 index);
	UI32 GetBusCount() const { return m_uiBusCount; }
	// Every bus but the master; voices routed to them are skipped until the
	// caller moves them.
	void RemoveBuses();
	static bool MixBusInto(Real gain, SMixBus* pTarget, const SMixBus* pSource, UI32 frames);

	UI32 GetSampleRate() const { return m_uiSampleRate; }
	UI32 GetChunkFrames() const { return m_uiChunkFrames; }
	UI32 GetChannels() const { return m_uiChannels; }
	bool IsRunning() const { return m_bRunning; }
	const I32* GetLowPassTable() const { return m_aLowPass; }
	const Real (*GetPanTable() const)[2] { return m_aPan; }
	CSoundFileLoader& GetLoader() { return m_Loader; }

	void LockVoices() { m_VoiceLock.Lock(); }
	void UnlockVoices() { m_VoiceLock.Unlock(); }
	// The voices in list order (tests and tools look at positions).
	CAudioVoiceSoft* GetFirstVoice() const;

private:
	void BuildLowPassTable();
	void StartVoice(CAudioVoiceSoft* pVoice, CSoundRefSoft* pRef, SMixBus* pBus);
	static void RunEffects(SMixBus& bus, UI32 frames);

	TDoubleLinkList<CAudioVoiceSoft> m_Voices;
	I32 m_iActiveVoices = 0;
	CSoundFileLoader m_Loader;
	UI32 m_uiSampleRate = 0;
	UI32 m_uiChunkFrames = 0;
	UI32 m_uiChannels = 2;
	Real m_fMasterGainPrev = 1.0f;
	Real m_fMasterGain = 1.0f;
	// Buses stay at fixed addresses: sends point at them, and a voice routed
	// to a removed bus still finds a record whose index says it is gone.
	SMixBus m_aBuses[MAX_BUSES];
	UI32 m_uiBusCount = 0;
	Real m_aPan[256][2];
	I32 m_aLowPass[256];
	bool m_bRunning = false;
	CCriticalSection m_VoiceLock;
	CCriticalSection m_BusLock;
};

} // namespace vorn::audio_soft
