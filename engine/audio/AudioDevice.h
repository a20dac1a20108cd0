/*
 * AudioDevice.h: the engine's one interface to sound playback. CAudioDevice
 * keeps the list of loaded samples and plays sounds through sound references;
 * CSample is a loaded sound with its play parameters (SSampleParams), sharing
 * its CAudioData with every variant of the same file; CSoundRef is the
 * caller-owned handle of one playing sound. The base device is silent: every
 * operation is a stub. The software mixer (mixer/AudioDeviceSoft.h)
 * implements it, and the platform owns the one device and reaches it through
 * CPlatform::GetAudioDevice; the engine application installs it as the
 * database's sample loader (SetDBSampleLoader), through which sample nodes
 * find or create their samples. Whoever makes it keeps it alive while
 * either points at it.
 * Every operation runs on the main thread and accepts a null reference.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/text/String.h"
#include "engine/db/DBResourceLoaders.h"

namespace vorn {

class CSoundRef;

// The format of a block of sound data.
enum EAudioDataKind {
	AUDIO_DATA_PCM16_MONO = 0,
	AUDIO_DATA_PCM16_STEREO = 1,
	AUDIO_DATA_ADPCM_MONO = 2,   // decoded while playing
	AUDIO_DATA_ADPCM_STEREO = 3, // made by the loader, refused by the mixer
};

// Sound data loaded from one file, shared by every sample and sound of it.
class CAudioData : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	CAudioData() {}
	~CAudioData() override;
	CAudioData(const CAudioData&) = delete;
	CAudioData& operator=(const CAudioData&) = delete;

	// Takes the block (from MemAlloc) with its rate and kind; false when the
	// kind is not one the device plays (rate and block are kept even then).
	virtual bool SetData(I32 channels, byte* pBlock, UI32 size, UI32 sampleRate, I32 kind) = 0;
	// Frees the old block and owns the new one.
	void SetBuffer(byte* pBlock, UI32 size, I32 kind);

	const String& GetName() const { return m_strName; }
	void SetName(const String& name) { m_strName = name; }
	const byte* GetBlock() const { return m_pBlock; }
	UI32 GetSize() const { return m_uiSize; }
	UI32 GetSampleRate() const { return m_uiSampleRate; }
	I32 GetKind() const { return m_iKind; }
	bool IsLooping() const { return m_bLoop; }
	void SetLooping(bool bLoop) { m_bLoop = bLoop; }
	Real GetDuration() const { return m_fDuration; }
	void SetDuration(Real fDuration) { m_fDuration = fDuration; }

protected:
	String m_strName;
	byte* m_pBlock = nullptr;
	UI32 m_uiSampleRate = 22050;
	UI32 m_uiSize = 0;
	I32 m_iKind = 0;
	bool m_bLoop = false;
	Real m_fDuration = 0.0f;
};

class CSample : public CSerializable {
	VORN_DECLARE_CLASS()
public:
	CSample() {}
	~CSample() override;

	bool Read(CStreamReader&) override { return true; }
	bool Write(CStreamWriter&) const override { return true; }

	// Whether the sound could be loaded; the database keeps only such samples.
	virtual bool HasData() const { return m_spData.Get() != nullptr; }
	virtual Real GetDuration() const { return HasData() ? m_spData->GetDuration() : 0.0f; }

	// A new sample over the source's data and name with other parameters;
	// null for a null source.
	static TSmartPtr<CSample> CreateVariant(const CSample* pSource, const SSampleParams& params);

	const SSampleParams& GetParams() const { return m_Params; }
	void SetParams(const SSampleParams& params) { m_Params = params; }
	const String& GetName() const { return m_strName; }
	void SetName(const String& name) { m_strName = name; }
	CAudioData* GetData() const { return m_spData.Get(); }
	void SetData(CAudioData* pData) { m_spData = pData; }
	// Counted down by CAudioDevice::UpdateCooldowns; a sound object refuses to
	// start while it is above 0.
	Real m_fCooldownTimer = 0.0f;

private:
	SSampleParams m_Params;
	String m_strName;
	TSmartPtr<CAudioData> m_spData;
};

// The handle of one sound; whoever asked the device for it owns it.
class CSoundRef {
public:
	explicit CSoundRef(CSample* pSample) : m_spSample(pSample) {}
	virtual ~CSoundRef() {}
	CSoundRef(const CSoundRef&) = delete;
	CSoundRef& operator=(const CSoundRef&) = delete;

	virtual void Release() { m_spSample.Release(); }
	// The sample's output bus name, or empty without sample.
	virtual String GetOutputName() const;

	CSample* GetSample() const { return m_spSample.Get(); }

protected:
	TSmartPtr<CSample> m_spSample;
};

// SSampleParams, the parameters of a sample, is the database's record.
class CAudioDevice : public IDBSampleLoader {
public:
	CAudioDevice() {}
	~CAudioDevice() override;
	CAudioDevice(const CAudioDevice&) = delete;
	CAudioDevice& operator=(const CAudioDevice&) = delete;

	// Opens the output; the platform passes 0.
	virtual bool Init(I32 option);
	// At termination, before the audio session ends: the list lets go of
	// every sample and is emptied.
	virtual void ReleaseSamples();
	virtual I32 GetActiveVoiceCount() const { return 0; }
	virtual CSoundRef* CreateSoundRef(CSample*) { return nullptr; }
	virtual bool IsPlaying(const CSoundRef*) const { return false; }
	virtual bool IsPaused(const CSoundRef*) const { return false; }
	// True for a null reference.
	virtual bool IsStopped(const CSoundRef*) const { return false; }
	virtual void SetPan(CSoundRef*, Real) {}
	virtual void SetPitch(CSoundRef*, Real) {}
	virtual void SetPitchScale(CSoundRef*, Real) {}
	virtual void SetVolume(CSoundRef*, Real) {}
	virtual void SetFilter(CSoundRef*, Real, Real) {}
	virtual void SetLoop(CSoundRef*, bool) {}
	virtual void Play(CSoundRef*, bool) {}
	virtual void Pause(CSoundRef*) {}
	virtual void Stop(CSoundRef*) {}
	virtual void ResumeOutput() {}
	virtual void PauseOutput() {}
	virtual bool IsOtherMusicPlaying() { return false; }
	// Once per frame on the main thread.
	virtual void Update(Real) {}
	// A new sample for the file, its data null when the file could not be
	// read; the caller names it and sets its parameters.
	virtual TSmartPtr<CSample> LoadSample(const String& name);
	// Every voice playing the sample stops at once.
	virtual void StopSample(CSample*) {}

	// The first listed sample of exactly that name (case matters).
	CSample* FindSample(const String& name) const;
	// The listed sample of that name when its parameters are equal, else a
	// variant of it, else a newly loaded one (listed even when its file could
	// not be read: callers keep it only when it HasData). Null only when
	// LoadSample gives nothing.
	TSmartPtr<CSample> FindOrCreateSample(const String& name, const SSampleParams& params);
	// Silences the sample's voices, then drops it from the list.
	void RemoveSample(CSample* pSample);
	void UpdateCooldowns(Real dt);
	UI32 GetSampleCount() const { return m_aSamples.GetCount(); }

	// The sample loader's side: FindOrCreateSample keeping only a sample with
	// data, and RemoveSample.
	TSmartPtr<CRefObject> LoadSampleObject(const char* path, const SSampleParams& params) override;
	void ReleaseSampleObject(CRefObject* pSample) override;

	// What the world's sound objects read when they start a sound; 0, false
	// or empty for a null reference or one without sample.
	Real GetSoundVolume(const CSoundRef* pRef) const;
	Real GetSoundPitch(const CSoundRef* pRef) const;
	bool IsSoundLooping(const CSoundRef* pRef) const;
	Real GetSoundRange(const CSoundRef* pRef) const;
	Real GetSoundDoppler(const CSoundRef* pRef) const;
	String GetSoundOutputName(const CSoundRef* pRef) const;

protected:
	TArray<TSmartPtr<CSample>> m_aSamples;
};

// The output format the audio session obtained, handed to the device before
// it is initialised (0 until set).
void SetOutputSampleRate(UI32 rate);
void SetOutputBufferFrames(UI32 frames);
UI32 GetOutputSampleRate();
UI32 GetOutputBufferFrames();

} // namespace vorn
