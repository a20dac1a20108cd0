/*
 * Derives playable frame counts from raw sound blocks and ties a sound reference to its sample and
 * voice. A reference copies volume, pitch and loop from the sample when it is built, but looks the
 * output name up on each query. Teardown runs under the device's voice lock, resetting the voice
 * before the sample is released.
 */
#include "engine/audio/mixer/SoundRefSoft.h"

#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"

#include <cmath>

namespace vorn::audio_soft {

VORN_DEFINE_CLASS(CAudioDataSoft, CAudioData);

Real PitchFactor(Real octaves) {
	return octaves == 0.0f ? 1.0f : std::exp2(octaves);
}

bool CAudioDataSoft::SetData(I32, byte* pBlock, UI32 size, UI32 sampleRate, I32 kind) {
	m_uiSampleRate = sampleRate;
	SetBuffer(pBlock, size, kind);
	// A block too small for its pad frame has nothing to play.
	switch (kind) {
	case AUDIO_DATA_PCM16_MONO:
		m_iChannels = 1;
		// The last frame is the pad: 10 bytes are 5 samples, so 4 frames play.
		m_iFrames = size >= 2 ? I32(size / 2 - 1) : 0;
		return true;
	case AUDIO_DATA_PCM16_STEREO:
		m_iChannels = 2;
		m_iFrames = size >= 4 ? I32(size / 4 - 1) : 0;
		return true;
	case AUDIO_DATA_ADPCM_MONO:
		m_iChannels = 1;
		// Two samples per byte; the size limit keeps the doubled count within I32.
		m_iFrames = size <= 0x3FFFFFFFu ? I32(size * 2) : 0;
		return true;
	default:
		return false;
	}
}

// The sample's volume is doubled, so 0.5 becomes 1.0, and its pitch is in octaves, so 1 becomes a
// factor of 2.
CSoundRefSoft::CSoundRefSoft(CSample* pSample)
	: CSoundRef(pSample),
	  m_fVolume(pSample ? 2.0f * pSample->GetParams().m_fVolume : 2.0f),
	  m_fPitch(PitchFactor(pSample ? pSample->GetParams().m_fPitch : 0.0f)),
	  m_bLoop(pSample ? pSample->GetParams().m_bLoop : false) {
	CAudioData* pData = pSample ? pSample->GetData() : nullptr;
	if (pData && IsKindOf(pData, &CAudioData::s_ClassDesc))
		m_spData = pData;
}

CSoundRefSoft::~CSoundRefSoft() {
	CAudioDeviceSoft* pDevice = CAudioDeviceSoft::s_pInstance;
	if (pDevice) {
		pDevice->LockVoices();
		if (m_pVoice) {
			m_pVoice->Reset(true);
			// The voice's next update frees it without touching this reference.
			m_pVoice->ForgetReference();
		}
		m_spSample.Release();
		pDevice->UnlockVoices();
	}
}

// Unlike the destructor this does not call ForgetReference, because the reference itself lives on.
void CSoundRefSoft::Release() {
	CAudioDeviceSoft* pDevice = CAudioDeviceSoft::s_pInstance;
	if (!pDevice) {
		m_spSample.Release();
		return;
	}
	pDevice->LockVoices();
	if (m_pVoice)
		m_pVoice->Reset(true);
	m_spSample.Release();
	pDevice->UnlockVoices();
}

String CSoundRefSoft::GetOutputName() const { return GetOutputNameRef(); }

const String& CSoundRefSoft::GetOutputNameRef() const {
	// Static, so the returned reference stays valid when there is no sample.
	static const String s_strNone;
	if (!m_strOutputName.IsEmpty())
		return m_strOutputName;
	return m_spSample ? m_spSample->GetParams().m_strOutput : s_strNone;
}

CAudioDataSoft* CSoundRefSoft::GetDataSoft() const {
	CAudioData* pData = m_spData.Get();
	// The constructor accepts any CAudioData, so the class is checked before the cast.
	return pData && IsKindOf(pData, &CAudioDataSoft::s_ClassDesc) ? static_cast<CAudioDataSoft*>(pData) : nullptr;
}

} // namespace vorn::audio_soft
