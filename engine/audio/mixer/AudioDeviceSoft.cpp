/*
 * Mixes playing voices through a tree of buses into the output device's buffers. Play binds a
 * sound reference to a voice, and the setters pass later changes to that voice as pending values.
 * Render mixes the voices into their buses, runs effects and sends from the highest bus index
 * down, and converts bus 0, the master, to the output format. Init must build the buses and voices
 * before sound can play. The voice lock guards the voice list and the bus lock the buses; where
 * both are held, the voice lock is taken first.
 */
#include "engine/audio/mixer/AudioDeviceSoft.h"

#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/audio/mixer/WrapMath.h"
#include "engine/core/object/Memory.h"
#include "engine/platform/Platform.h"

#include <cmath>

namespace vorn::audio_soft {

CAudioDeviceSoft* CAudioDeviceSoft::s_pInstance = nullptr;

namespace {

inline CSoundRefSoft* Soft(CSoundRef* pRef) { return static_cast<CSoundRefSoft*>(pRef); }
inline const CSoundRefSoft* Soft(const CSoundRef* pRef) { return static_cast<const CSoundRefSoft*>(pRef); }

inline bool NamesEqualNoCase(const String& a, const String& b) {
	return a.Equals(b, true);
}

} // namespace

CAudioDeviceSoft::CAudioDeviceSoft() {
	for (UI32 i = 0; i < 256; ++i) {
		const Real p = Real(i) / 255.0f;
		// The squares of each pair add up to 1, so the power stays constant: entry 0 holds 0.707
		// twice, entry 255 holds 0 and 1.
		m_aPan[i][0] = std::sqrt((1.0f - p) / 2.0f);
		m_aPan[i][1] = std::sqrt((1.0f + p) / 2.0f);
	}
	// 1024 stands for a coefficient of 1, which lets the signal through until Init builds the real
	// table.
	for (I32& entry : m_aLowPass)
		entry = 1024;
	s_pInstance = this;
}

CAudioDeviceSoft::~CAudioDeviceSoft() {
	m_VoiceLock.Lock();
	m_BusLock.Lock();
	// The loop relies on a deleted voice leaving the list. Voices go before the buses because they
	// hold bus pointers.
	while (CAudioVoiceSoft* pVoice = m_Voices.GetFirst())
		delete pVoice;
	for (SMixBus& bus : m_aBuses)
		bus.Destroy();
	m_uiBusCount = 0;
	m_BusLock.Unlock();
	m_VoiceLock.Unlock();
	// A newer device may have taken the pointer over, so it is cleared only if it is still this
	// one.
	if (s_pInstance == this)
		s_pInstance = nullptr;
}

// Spaces the 256 cutoffs evenly in pitch, from about 30 Hz at index 0 to about 21.4 kHz at index
// 255, and stores each one-pole coefficient scaled by 1024. It depends on m_uiSampleRate, so Init
// sets that first.
void CAudioDeviceSoft::BuildLowPassTable() {
	const Real rate = Real(m_uiSampleRate);
	for (I32 i = 0; i < 256; ++i) {
		const Real x = Real(i) / 256.0f;
		const Real note = 22.506395f + 114.21988f * x;
		const Real f = 6.875f * std::exp2((note + 3.0f) / 12.0f);
		const Real w = 6.283f * f / rate;
		const Real c = std::cos(w);
		const Real twoC = 2.0f - c;
		const Real b = twoC - std::sqrt(twoC * twoC - 1.0f);
		Real a = 1.0f - b;
		// Bends the top of the table towards fully open: index 255 closes 88 percent of the
		// remaining gap to 1, while index 128 is practically unchanged.
		a = a + std::pow(x, 32.0f) * (1.0f - a);
		m_aLowPass[i] = I32(std::lround(a * 1024.0f));
	}
}

bool CAudioDeviceSoft::Init(I32 option) {
	m_VoiceLock.Lock();
	m_BusLock.Lock();
	SAudioFormatRequest request = {GetOutputSampleRate(), GetOutputBufferFrames(), 2};
	ConfigureOutput(request);
	// The values are read back from the request after ConfigureOutput. A rate of 22050 is raised
	// to 44100, and a buffer of 8 frames is replaced by 512.
	m_uiSampleRate = request.m_uiSampleRate > 44100 ? request.m_uiSampleRate : 44100;
	m_uiChunkFrames = request.m_uiBufferFrames < 16 ? 512 : request.m_uiBufferFrames;
	m_uiChannels = 2;
	m_fMasterGainPrev = m_fMasterGain = 1.0f;
	BuildLowPassTable();
	m_aBuses[0].Create(0, String("master"), I32(m_uiChunkFrames));
	m_uiBusCount = 1;
	// All voices are created here and start on the master bus; Play reuses them and allocates
	// none.
	for (UI32 i = 0; i < VOICE_COUNT; ++i)
		m_Voices.Append(new CAudioVoiceSoft(&m_aBuses[0]));
	m_iActiveVoices = 0;
	m_BusLock.Unlock();
	m_VoiceLock.Unlock();
	// Render takes both locks, so they are released before the output opens and may start calling
	// it.
	const bool ok = OpenOutput(option);
	if (ok)
		m_bRunning = true;
	return ok;
}

// ---- sound references ----------------------------------------------------------------------

CSoundRef* CAudioDeviceSoft::CreateSoundRef(CSample* pSample) {
	return new CSoundRefSoft(pSample);
}

// A requested pause counts at once here, even if the voice has not yet acted on it.
bool CAudioDeviceSoft::IsPlaying(const CSoundRef* pRef) const {
	const CAudioVoiceSoft* pVoice = pRef ? Soft(pRef)->m_pVoice : nullptr;
	return pVoice && pVoice->IsActive() && !pVoice->IsPendingPause();
}

bool CAudioDeviceSoft::IsPaused(const CSoundRef* pRef) const {
	const CAudioVoiceSoft* pVoice = pRef ? Soft(pRef)->m_pVoice : nullptr;
	return pVoice && pVoice->IsPendingPause();
}

bool CAudioDeviceSoft::IsStopped(const CSoundRef* pRef) const {
	const CAudioVoiceSoft* pVoice = pRef ? Soft(pRef)->m_pVoice : nullptr;
	return !pVoice || !pVoice->IsActive();
}

// The setters share one pattern: the value is kept on the reference whether or not it has a voice,
// and a bound voice also gets it as a pending change. A null reference is ignored.
void CAudioDeviceSoft::SetPan(CSoundRef* pRef, Real pan) {
	if (!pRef)
		return;
	CSoundRefSoft* p = Soft(pRef);
	p->m_fPan = pan;
	if (p->m_pVoice)
		p->m_pVoice->SetPendingPan(pan);
}

void CAudioDeviceSoft::SetPitch(CSoundRef* pRef, Real octaves) {
	if (!pRef)
		return;
	CSoundRefSoft* p = Soft(pRef);
	p->m_fPitch = PitchFactor(octaves);
	// The voice gets the product of both factors, so setting one does not discard the other.
	if (p->m_pVoice)
		p->m_pVoice->SetPendingPitch(p->m_fPitch * p->m_fPitchScale);
}

void CAudioDeviceSoft::SetPitchScale(CSoundRef* pRef, Real scale) {
	if (!pRef)
		return;
	CSoundRefSoft* p = Soft(pRef);
	p->m_fPitchScale = scale;
	if (p->m_pVoice)
		p->m_pVoice->SetPendingPitch(p->m_fPitch * p->m_fPitchScale);
}

void CAudioDeviceSoft::SetVolume(CSoundRef* pRef, Real volume) {
	if (!pRef)
		return;
	CSoundRefSoft* p = Soft(pRef);
	// Stored at double scale: a volume of 0.5 becomes a gain of 1.
	p->m_fVolume = 2.0f * volume;
	if (p->m_pVoice)
		p->m_pVoice->SetPendingVolume(p->m_fVolume);
}

void CAudioDeviceSoft::SetFilter(CSoundRef* pRef, Real left, Real right) {
	if (!pRef)
		return;
	CSoundRefSoft* p = Soft(pRef);
	p->m_fFilterL = left;
	p->m_fFilterR = right;
	if (p->m_pVoice)
		p->m_pVoice->SetPendingFilter(left, right);
}

void CAudioDeviceSoft::SetLoop(CSoundRef* pRef, bool bLoop) {
	if (!pRef)
		return;
	CSoundRefSoft* p = Soft(pRef);
	p->m_bLoop = bLoop;
	if (p->m_pVoice)
		p->m_pVoice->SetPendingLoop(bLoop);
}

void CAudioDeviceSoft::StartVoice(CAudioVoiceSoft* pVoice, CSoundRefSoft* pRef, SMixBus* pBus) {
	pVoice->CommandPlay(pRef, pBus);
}

// A reference without a voice takes the first inactive one. If it already has a voice, bRestart
// starts the sound afresh, and otherwise only the pause is lifted, which leaves the bus as it was.
void CAudioDeviceSoft::Play(CSoundRef* pRef, bool bRestart) {
	if (!pRef)
		return;
	CSoundRefSoft* p = Soft(pRef);
	SMixBus* pBus = FindBus(p->GetOutputName());
	if (!p->m_pVoice) {
		CAudioVoiceSoft* pFree = m_Voices.GetFirst();
		while (pFree && pFree->IsActive())
			pFree = pFree->GetNext();
		if (!pFree)
			return; // every voice is busy: the sound is not heard
		p->m_pVoice = pFree;
		StartVoice(pFree, p, pBus);
	} else if (!bRestart) {
		p->m_pVoice->SetPendingPause(false);
	} else {
		StartVoice(p->m_pVoice, p, pBus);
	}
}

void CAudioDeviceSoft::Pause(CSoundRef* pRef) {
	if (pRef && Soft(pRef)->m_pVoice)
		Soft(pRef)->m_pVoice->SetPendingPause(true);
}

// The reference stays bound to its voice here; this only issues the command.
void CAudioDeviceSoft::Stop(CSoundRef* pRef) {
	if (pRef && Soft(pRef)->m_pVoice)
		Soft(pRef)->m_pVoice->CommandStop();
}

void CAudioDeviceSoft::ResumeOutput() {
	// If StartOutput fails the flag stays false, so a later call tries again.
	if (!m_bRunning && StartOutput())
		m_bRunning = true;
}

void CAudioDeviceSoft::PauseOutput() {
	if (m_bRunning) {
		StopOutput();
		m_bRunning = false;
	}
}

void CAudioDeviceSoft::Update(Real) {
	m_VoiceLock.Lock();
	I32 count = 0;
	for (CAudioVoiceSoft* pVoice = m_Voices.GetFirst(); pVoice; pVoice = pVoice->GetNext()) {
		// Updating first means that a voice which goes idle in this pass is no longer counted.
		pVoice->Update();
		if (pVoice->IsActive())
			++count;
	}
	m_iActiveVoices = count;
	m_VoiceLock.Unlock();
}

TSmartPtr<CSample> CAudioDeviceSoft::LoadSample(const String& name) {
	TSmartPtr<CSample> spSample(new CSample());
	CPlatform* pPlatform = Platform();
	// With sound disabled the caller still gets a sample object, carrying just its name, so it
	// need not handle null.
	if (pPlatform && pPlatform->IsSoundDisabled()) {
		spSample->SetName(name);
		return spSample;
	}
	// ADPCM stays compressed and is decoded while it plays.
	spSample->SetData(m_Loader.Load(name, &CAudioDataSoft::Create, false).Get());
	return spSample;
}

void CAudioDeviceSoft::StopSample(CSample* pSample) {
	if (!pSample)
		return;
	// Render holds this lock while it mixes voices, so no voice is reading the sample while it is
	// being reset.
	m_VoiceLock.Lock();
	for (CAudioVoiceSoft* pVoice = m_Voices.GetFirst(); pVoice; pVoice = pVoice->GetNext()) {
		if (pVoice->IsPlayingSample(pSample)) {
			pVoice->CommandStop();
			pVoice->Reset(true);
		}
	}
	m_VoiceLock.Unlock();
}

// ---- buses ------------------------------------------------------------------------------

SMixBus* CAudioDeviceSoft::AddBus(const String& name) {
	m_BusLock.Lock();
	SMixBus* pBus = nullptr;
	// Returns null when the table is full, the name is taken in any letter case, or no chunk size
	// is set.
	if (m_uiBusCount < MAX_BUSES && !FindBus(name) && m_uiChunkFrames > 0) {
		SMixBus& slot = m_aBuses[m_uiBusCount];
		if (slot.Create(I32(m_uiBusCount), name, I32(m_uiChunkFrames))) {
			pBus = &slot;
			// Counted only once Create has succeeded, so loops over the buses do not reach an
			// unfinished slot.
			++m_uiBusCount;
		}
	}
	m_BusLock.Unlock();
	return pBus;
}

// Takes no lock itself, since AddBus calls it with the bus lock held. An empty name matches
// nothing.
SMixBus* CAudioDeviceSoft::FindBus(const String& name) {
	if (name.IsEmpty())
		return nullptr;
	for (UI32 i = 0; i < m_uiBusCount; ++i)
		if (NamesEqualNoCase(m_aBuses[i].m_strName, name))
			return &m_aBuses[i];
	return nullptr;
}

SMixBus* CAudioDeviceSoft::GetBus(UI32 index) {
	return index < m_uiBusCount ? &m_aBuses[index] : nullptr;
}

void CAudioDeviceSoft::RemoveBuses() {
	m_BusLock.Lock();
	// Starts at 1 because the master must survive.
	for (UI32 i = 1; i < m_uiBusCount; ++i)
		m_aBuses[i].Destroy();
	if (m_uiBusCount > 1)
		m_uiBusCount = 1;
	// Sends of the master can only point below it: none. Nothing else
	// points at the removed buses but voices, which the caller re-routes.
	m_BusLock.Unlock();
}

bool CAudioDeviceSoft::MixBusInto(Real gain, SMixBus* pTarget, const SMixBus* pSource, UI32 frames) {
	if (!pTarget || !pSource || pTarget->m_iChannels != 2 || pSource->m_iChannels != 2)
		return false;
	// The gain in Q7 picks the path. A gain of 0.5 is 64 and turns a sample of 1000 into 8, then
	// 512; a gain of 0.125 is 16 and gives 125.
	const I32 g = I32(std::lround(gain * 128.0f));
	I32* pDst = pTarget->m_pBuffer;
	const I32* pSrc = pSource->m_pBuffer;
	const UI32 n = frames * 2;
	if (g == 128) {
		for (UI32 i = 0; i < n; ++i)
			pDst[i] = WrapAdd(pDst[i], pSrc[i]);
	} else if (g > 31) {
		// Large gains shift first so that the product stays in 32 bits.
		for (UI32 i = 0; i < n; ++i)
			pDst[i] = WrapAdd(pDst[i], WrapMul(g, WrapAdd(pSrc[i], 64) >> 7));
	} else {
		// Small gains multiply first so that quiet sends keep their detail.
		for (UI32 i = 0; i < n; ++i)
			pDst[i] = WrapAdd(pDst[i], WrapAdd(WrapMul(g, pSrc[i]), 64) >> 7);
	}
	return true;
}

// Each effect finishes the block before the next begins, so the order in m_aEffects is the signal
// order. Effects work in place and get at most EFFECT_PIECE frames per call.
void CAudioDeviceSoft::RunEffects(SMixBus& bus, UI32 frames) {
	for (UI32 e = 0; e < bus.m_aEffects.GetCount(); ++e) {
		IAudioEffect* pEffect = bus.m_aEffects[e].Get();
		for (UI32 done = 0; done < frames;) {
			const UI32 n = frames - done < EFFECT_PIECE ? frames - done : EFFECT_PIECE;
			I32* p = bus.m_pBuffer + done * 2;
			pEffect->Process(p, p, n);
			done += n;
		}
	}
}

// ---- render ------------------------------------------------------------------------------

void CAudioDeviceSoft::Render(void* pLeft, I32 leftStride, void* pRight, I32 rightStride, UI32 frames, I32 format) {
	m_VoiceLock.Lock();
	m_BusLock.Lock();
	if (frames > m_uiChunkFrames)
		frames = m_uiChunkFrames; // the caller splits larger requests
	I32 aRouted[MAX_BUSES] = {};
	I32 aMixed[MAX_BUSES] = {};
	CAudioVoiceSoft* apVoices[VOICE_COUNT];
	I32 aBusIndex[VOICE_COUNT];
	UI32 collected = 0;
	for (CAudioVoiceSoft* pVoice = m_Voices.GetFirst(); pVoice && collected < VOICE_COUNT; pVoice = pVoice->GetNext()) {
		if (!pVoice->IsPlaying())
			continue;
		// A voice without a bus gets -1 and is skipped when mixing.
		const I32 index = pVoice->GetBus() ? pVoice->GetBus()->m_iIndex : -1;
		apVoices[collected] = pVoice;
		aBusIndex[collected] = index;
		++collected;
		if (index >= 0 && UI32(index) < MAX_BUSES)
			++aRouted[index];
	}
	// Buses with voices need no clearing, because their first voice overwrites the old content and
	// later ones add to it. The others must be silent before sends are added to them.
	for (UI32 b = 0; b < m_uiBusCount; ++b)
		if (aRouted[b] == 0)
			MemSet(m_aBuses[b].m_pBuffer, 0, size_t(m_uiChunkFrames) * 2 * sizeof(I32));
	if (collected > 0) {
		SMixTarget target;
		target.m_iFrames = I32(frames);
		target.m_fSampleRate = Real(m_uiSampleRate);
		// Voices get the master gain as a start and an end value, so a change can be spread over
		// the block instead of jumping.
		target.m_fMasterStart = m_fMasterGainPrev;
		target.m_fMasterEnd = m_fMasterGain;
		for (UI32 v = 0; v < collected; ++v) {
			const I32 index = aBusIndex[v];
			if (index < 0 || UI32(index) >= m_uiBusCount)
				continue;
			target.m_pBuffer = m_aBuses[index].m_pBuffer;
			target.m_bOverwrite = aMixed[index] == 0;
			apVoices[v]->Mix(target, m_aPan, m_aLowPass);
			++aMixed[index];
		}
	}
	// The next block starts at the gain where this one ended.
	m_fMasterGainPrev = m_fMasterGain;
	// Only buses are touched from here on, so the main thread may change voices while the effects
	// run.
	m_VoiceLock.Unlock();

	// Activity, children first: a bus is active while it has input (its own
	// voices or an active child's send) or while its effects' tail lasts.
	for (I32 b = I32(m_uiBusCount) - 1; b >= 0; --b) {
		SMixBus& bus = m_aBuses[b];
		bool bFed = aMixed[b] > 0;
		// Only higher indices are searched as children; the outer loop runs downwards, so their
		// activity is already settled.
		for (UI32 c = UI32(b) + 1; !bFed && c < m_uiBusCount; ++c) {
			const SMixBus& child = m_aBuses[c];
			if (!child.m_bActive)
				continue;
			for (const SMixBus::SSend& send : child.m_aSends) {
				if (send.m_pTarget.load(std::memory_order_relaxed) == &bus &&
					send.m_fGain.load(std::memory_order_relaxed) > 0.0f) {
					bFed = true;
					break;
				}
			}
		}
		if (bFed) {
			// Refilled in every render with input. A tail of 88200 frames at 512 per render runs
			// out after 173 renders, counting the last fed one, and the next render without input
			// deactivates the bus.
			bus.m_iHold = bus.m_iTail;
			if (!bus.m_bActive) {
				bus.m_bActive = true;
				for (UI32 e = 0; e < bus.m_aEffects.GetCount(); ++e)
					bus.m_aEffects[e]->OnActivate();
			}
		} else if (bus.m_bActive && bus.m_iHold <= 0) {
			bus.m_bActive = false;
			for (UI32 e = 0; e < bus.m_aEffects.GetCount(); ++e)
				bus.m_aEffects[e]->OnDeactivate();
		}
	}
	// Downward order lets a bus receive its children's sends before its own effects run. The loop
	// ends at 1, as the master is handled separately.
	for (UI32 b = m_uiBusCount; b-- > 1;) {
		SMixBus& bus = m_aBuses[b];
		if (!bus.m_bActive)
			continue;
		RunEffects(bus, frames);
		bus.m_iHold = bus.m_iHold > I32(frames) ? bus.m_iHold - I32(frames) : 0;
		for (const SMixBus::SSend& send : bus.m_aSends) {
			SMixBus* pTarget = send.m_pTarget.load(std::memory_order_relaxed);
			const Real gain = send.m_fGain.load(std::memory_order_relaxed);
			if (gain > 0.0f && pTarget)
				MixBusInto(gain, pTarget, &bus, frames);
		}
	}
	if (m_uiBusCount > 0) {
		SMixBus& master = m_aBuses[0];
		// Unlike the other buses, the master runs its effects without regard to m_bActive.
		if (master.m_aEffects.GetCount() > 0 && frames > 0)
			RunEffects(master, frames);
		master.m_iHold = master.m_iHold > I32(frames) ? master.m_iHold - I32(frames) : 0;
		const I32* pMix = master.m_pBuffer;
		// Samples are copied unchanged here. Strides count samples, not bytes, so interleaved
		// stereo uses 2. A format matching neither branch writes nothing.
		if (format == FORMAT_FIXED_8_24) {
			I32* pL = static_cast<I32*>(pLeft);
			I32* pR = static_cast<I32*>(pRight);
			for (UI32 i = 0; i < frames; ++i, pL += leftStride, pR += rightStride) {
				*pL = pMix[2 * i];
				*pR = pMix[2 * i + 1];
			}
		} else if (format == FORMAT_S16) {
			I16* pL = static_cast<I16*>(pLeft);
			I16* pR = static_cast<I16*>(pRight);
			auto clip = [](I32 v) -> I16 {
				// The 64-bit sum cannot overflow near the 32-bit limits. Adding 127 rounds to
				// nearest with halves going down: 128 gives 0 and 129 gives 1. Sums from 2^23
				// upwards become 32767.
				const I64 w = I64(v) + 127;
				if (w >= (I64(1) << 23))
					return 32767;
				if (w < -(I64(1) << 23))
					return -32768;
				return I16(w >> 8);
			};
			for (UI32 i = 0; i < frames; ++i, pL += leftStride, pR += rightStride) {
				*pL = clip(pMix[2 * i]);
				*pR = clip(pMix[2 * i + 1]);
			}
		}
	}
	m_BusLock.Unlock();
}

} // namespace vorn::audio_soft

namespace vorn::audio_soft {

// Start of the list of all voices, idle ones included; it takes no lock.
CAudioVoiceSoft* CAudioDeviceSoft::GetFirstVoice() const {
	return m_Voices.GetFirst();
}

} // namespace vorn::audio_soft
