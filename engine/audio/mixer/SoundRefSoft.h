/*
 * SoundRefSoft.h: the software mixer's forms of sound data and sound
 * reference. CAudioDataSoft derives channels and playable frames from the
 * data kind (PCM blocks end in a silent pad frame the mixer does not play);
 * CSoundRefSoft carries a sound's own volume, pan, pitch, filter and loop
 * and the voice it plays on.
 * References are made by CAudioDeviceSoft::CreateSoundRef and owned by the
 * caller; destroying one silences its voice under the mixer's voice lock.
 */
#pragma once

#include "engine/audio/AudioDevice.h"

namespace vorn::audio_soft {

class CAudioVoiceSoft;

class CAudioDataSoft : public CAudioData {
	VORN_DECLARE_CLASS()
public:
	static CAudioData* Create() { return new CAudioDataSoft(); }

	// Kinds 0 to 2 only; the channels argument is not used (the kind says).
	bool SetData(I32 channels, byte* pBlock, UI32 size, UI32 sampleRate, I32 kind) override;

	I32 GetChannels() const { return m_iChannels; }
	I32 GetFrameCount() const { return m_iFrames; }

private:
	I32 m_iChannels = 0;
	I32 m_iFrames = 0;
};

class CSoundRefSoft : public CSoundRef {
public:
	explicit CSoundRefSoft(CSample* pSample);
	~CSoundRefSoft() override;

	void Release() override;
	// Its own output name when set, else the sample's.
	String GetOutputName() const override;
	// The same without a copy, for callers that ask every frame.
	const String& GetOutputNameRef() const;
	void SetOutputName(const String& name) { m_strOutputName = name; }

	// The sample's data when it is the mixer's kind, else null.
	CAudioDataSoft* GetDataSoft() const;

	TSmartPtr<CAudioData> m_spData;
	CAudioVoiceSoft* m_pVoice = nullptr; // not counted
	Real m_fVolume;
	Real m_fPan = 0.0f;
	Real m_fPitch;
	Real m_fPitchScale = 1.0f;
	Real m_fFilterL = 1.0f;
	Real m_fFilterR = 1.0f;
	bool m_bLoop;

private:
	String m_strOutputName;
};

// 2^octaves, exactly 1 for 0.
Real PitchFactor(Real octaves);

} // namespace vorn::audio_soft
