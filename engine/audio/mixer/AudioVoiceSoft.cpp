/*
 * Turns one sound reference at a time into stereo 32-bit frames for a bus. Commands and pending
 * values gather on one side; Update hands them over, starting or freeing the voice, and Mix works
 * from the handed-over copies. Mix ramps the gains and asks MixStraight or MixResampled for frames
 * until the request is filled or the sound ends. Both take their samples from GetSource, which
 * points into PCM data or has GetChunk decode ADPCM, and both move the shared play position on. A
 * stop is a request that Mix carries out, and a later Update lets go of the reference.
 */
#include "engine/audio/mixer/AudioVoiceSoft.h"

#include "engine/audio/codec/ImaAdpcm.h"
#include "engine/audio/mixer/MixBus.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/core/math/Math.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::audio_soft {

namespace {

// Limits to -1..1. The negated test also catches NaN, which becomes the centre, so PanGains never
// computes a table index from it.
Real ClampPan(Real v) {
	if (!(v > -1.0f))
		return v != v ? 0.0f : -1.0f;
	return v < 1.0f ? v : 1.0f;
}

I32 RoundGain(Real v) {
	return I32(std::lround(v));
}

// The table covers one half of the range and a negative pan swaps the pair. Pan 0.5 reads entry
// 128; pan 1 gives 256 and is held at the last entry, 255.
void PanGains(Real q, const Real (*pTable)[2], Real& left, Real& right) {
	I32 i = I32(std::fabs(q) * 256.0f + 0.5f);
	if (i > 255)
		i = 255;
	const Real a = pTable[i][0], b = pTable[i][1];
	if (q >= 0.0f) {
		left = a;
		right = b;
	} else {
		left = b;
		right = a;
	}
}

// Gives 1024, fully open, for a negative or NaN value and for whatever rounds to 256 or more. So
// 1.0 is open, while 0.5 reads table entry 128.
I32 FilterCoefficient(Real value, const I32* pTable) {
	if (!(value >= 0.0f))
		return 1024;
	const long i = std::lround(value * 256.0f);
	return i < 256 ? pTable[i] : 1024;
}

// Moves y towards x by coef/1024 of the distance, with the ten-bit shift split into 4 and 6. From
// y = 0 with x = 1600 and coef 512: 1600 >> 4 is 100, times 512 is 51200, >> 6 is 800, half the
// way. The 64-bit difference cannot overflow.
inline I32 LowPass(I32 x, I32& y, I32 coef) {
	y = I32(I64(y) + ((I64(coef) * ((I64(x) - I64(y)) >> 4)) >> 6));
	return y;
}

} // namespace

CAudioVoiceSoft::CAudioVoiceSoft(SMixBus* pDefaultBus) : m_pDefaultBus(pDefaultBus), m_pCurBus(pDefaultBus) {}

CAudioVoiceSoft::~CAudioVoiceSoft() {}

// ---- pending side ----------------------------------------------------------------------

void CAudioVoiceSoft::CommandPlay(CSoundRefSoft* pRef, SMixBus* pBus) {
	// The reference's settings are copied here, so later changes must come through the pending
	// setters. The filter is not copied; it keeps the voice's pending value. Setting m_bActive at
	// once makes the voice count as taken before the next Update.
	m_iCommand = COMMAND_PLAY;
	m_pPendingRef = pRef;
	m_fPendingPitch = pRef->m_fPitch;
	m_fPendingVolume = pRef->m_fVolume;
	m_fPendingPan = pRef->m_fPan;
	m_bPendingLoop = pRef->m_bLoop;
	m_bActive = true;
	m_bPendingPause = false;
	m_pPendingBus = pBus ? pBus : m_pDefaultBus;
}

// Replaces a play that Update has not picked up yet. The pause is cleared because Mix ends a
// paused voice without mixing it, which would skip the fade.
void CAudioVoiceSoft::CommandStop() {
	m_iCommand = COMMAND_STOP;
	m_bPendingPause = false;
}

void CAudioVoiceSoft::Update() {
	if (m_iCommand == COMMAND_PLAY && m_pPendingRef) {
		if (!Start(m_pPendingRef))
			m_pRef = m_pPendingRef; // freed below like any idle voice's
		m_pCurBus = m_pPendingBus ? m_pPendingBus : m_pDefaultBus;
		// Current and target values are set together so that a new sound starts at its own level
		// instead of ramping from the previous sound's. Changes made while it plays move only the
		// targets, and the next Mix ramps to them.
		m_fVolume = m_fVolumeTarget = Clamp01(m_fPendingVolume);
		m_fPan = m_fPanTarget = ClampPan(m_fPendingPan);
		m_iCommand = COMMAND_NONE;
	} else if (m_iCommand == COMMAND_STOP) {
		m_bStopRequested = true;
		m_iCommand = COMMAND_NONE;
	}
	if (m_bPlaying) {
		m_fVolumeTarget = Clamp01(m_fPendingVolume);
		m_fPanTarget = ClampPan(m_fPendingPan);
		m_fPitch = m_fPendingPitch;
		m_fFilterL = m_fPendingFilterL;
		m_fFilterR = m_fPendingFilterR;
		m_bLoop = m_bPendingLoop;
		m_bPaused = m_bPendingPause;
		m_bActive = true;
		m_pPendingRef = nullptr;
	} else {
		m_bActive = false;
		m_pPendingRef = nullptr;
		if (m_pRef) {
			// The reference may already belong to another voice, so its back pointer is cleared
			// only while it still names this one.
			if (m_pRef->m_pVoice == this)
				m_pRef->m_pVoice = nullptr;
			m_pRef = nullptr;
		}
	}
}

// Clears the playing flag before checking the data, so a refused reference leaves the voice idle
// at position 0, and Update frees it in the same call.
bool CAudioVoiceSoft::Start(CSoundRefSoft* pRef) {
	m_bPlaying = false;
	m_iPosition = 0;
	CAudioDataSoft* pData = pRef ? pRef->GetDataSoft() : nullptr;
	if (!pData || pData->GetKind() < 0 || pData->GetKind() > AUDIO_DATA_ADPCM_MONO || !pData->GetBlock())
		return false;
	m_pRef = pRef;
	m_bLoop = pRef->m_bLoop;
	m_iEnd = pData->GetFrameCount();
	m_bPlaying = true;
	m_bPaused = false;
	m_bStopRequested = false;
	m_iFilterStateL = m_iFilterStateR = 0;
	if (pData->GetKind() == AUDIO_DATA_ADPCM_MONO) {
		// The same block still loaded keeps its first chunk.
		if (m_pSource != pData->GetBlock() || m_uiSourceSize != pData->GetSize()) {
			ClearStream();
			m_pSource = pData->GetBlock();
			m_uiSourceSize = pData->GetSize();
			if (m_uiSourceSize > 0)
				DecodeChunk();
		}
	}
	return true;
}

// Forgetting the source address and size makes the next Start decode afresh, even for the same
// block.
void CAudioVoiceSoft::ClearStream() {
	m_pSource = nullptr;
	m_uiSourceSize = 0;
	m_uiDecoded = 0;
	m_iPredictor = 0;
	m_iStepIndex = 0;
	m_aChunk[0] = 0;
	m_iChunkLength = 0;
	m_iChunkBase = 0;
}

// With bDropStream false the decoded chunk survives and Start can reuse it for the same block. The
// reference stays set until Update releases it.
void CAudioVoiceSoft::Reset(bool bDropStream) {
	m_bPlaying = m_bPaused = m_bStopRequested = false;
	m_iPosition = 0;
	if (bDropStream && m_pSource)
		ClearStream();
}

// Called from Mix, so it leaves m_pRef alone; the next Update sees the voice not playing and
// clears both ends of the link.
void CAudioVoiceSoft::StopNow() {
	m_bPlaying = m_bPaused = m_bStopRequested = false;
	m_iPosition = 0;
	ClearStream();
}

void CAudioVoiceSoft::SetBus(SMixBus* pBus) {
	m_pCurBus = pBus ? pBus : m_pDefaultBus;
}

bool CAudioVoiceSoft::IsPlayingSample(const void* pSample) const {
	return m_bPlaying && m_pRef && m_pRef->GetSample() == pSample;
}

// ---- ADPCM streaming --------------------------------------------------------------------

void CAudioVoiceSoft::DecodeChunk() {
	// Each byte holds two samples, so a full 512-byte chunk fills elements 1..1024. Predictor and
	// step index carry over to the next call, which is why chunks must be decoded in order.
	const UI32 left = m_uiSourceSize - m_uiDecoded;
	const UI32 n = left < CHUNK_BYTES ? left : CHUNK_BYTES;
	DecodeImaAdpcm(m_pSource + m_uiDecoded, n, m_aChunk + 1, m_iPredictor, m_iStepIndex);
	m_uiDecoded += n;
	m_aChunk[2 * n + 1] = 0;
	// A short last chunk counts one element more so that its final sample is played too. With 100
	// bytes, elements 0..200 are playable and 201 is the zero that the interpolation runs into.
	if (left < CHUNK_BYTES) {
		m_aChunk[2 * n + 2] = 0;
		m_iChunkLength = I32(2 * n + 1);
	} else {
		m_iChunkLength = I32(2 * n);
	}
}

// Returns how many samples can be read from position on, 0 at the end of the data. The pointer
// leads into m_aChunk and holds only until the next decode. Element 0 is the sample before the
// chunk, so output runs one sample behind the decoder, and interpolating across a chunk border
// needs no look-ahead.
I32 CAudioVoiceSoft::GetChunk(I64 position, const I16*& pSamples) {
	// Decoding restarts from the first byte for a read below the chunk, and
	// also for a read inside the data once the stream ran out: a looping
	// sound of one chunk wraps to a position at or above its chunk's base,
	// and would otherwise find nothing forever (the mix never ends).
	const bool bRanOut = m_iChunkLength == 0 && position < I64(m_uiDecoded) * 2;
	if (position < m_iChunkBase || bRanOut) {
		m_iPredictor = m_iStepIndex = 0;
		m_uiDecoded = 0;
		m_iChunkLength = 0;
		m_iChunkBase = 0;
		m_aChunk[0] = 0;
		if (m_uiSourceSize > 0)
			DecodeChunk();
	}
	// Skips forward one chunk at a time. Position 2500 passes bases 0 and 1024, stops at 2048 and
	// reads from offset 452.
	while (m_iChunkLength != 0 && m_iChunkBase + m_iChunkLength <= position) {
		if (m_uiDecoded >= m_uiSourceSize) {
			// A zero length marks the stream as run out. m_uiDecoded keeps its value, since the
			// restart test above relies on it.
			m_iChunkLength = 0;
			break;
		}
		m_iChunkBase = I64(m_uiDecoded) * 2;
		// Must come before the decode, which overwrites element 1024. Only a full chunk can have a
		// successor, so that element is its last sample.
		m_aChunk[0] = m_aChunk[1024];
		DecodeChunk();
	}
	if (m_iChunkLength == 0)
		return 0;
	const I64 offset = position - m_iChunkBase;
	pSamples = m_aChunk + offset;
	return I32(m_iChunkLength - offset);
}

bool CAudioVoiceSoft::GetSource(I64 frame, SSource& source) {
	const CAudioDataSoft* pData = m_pRef->GetDataSoft();
	source.m_bStereo = pData->GetKind() == AUDIO_DATA_PCM16_STEREO;
	source.m_pChunk = nullptr;
	source.m_pPcm = nullptr;
	if (pData->GetKind() == AUDIO_DATA_ADPCM_MONO) {
		source.m_iAvailable = GetChunk(frame, source.m_pChunk);
		source.m_pPcm = source.m_pChunk;
	} else {
		// PCM ends at m_iEnd, which is read at Start and again at each loop wrap. ADPCM ends where
		// its bytes do.
		const I64 available = I64(m_iEnd) - frame;
		source.m_iAvailable = available > 0 ? I32(available) : 0;
		const I16* pBlock = reinterpret_cast<const I16*>(pData->GetBlock());
		if (source.m_iAvailable > 0)
			source.m_pPcm = pBlock + frame * (source.m_bStereo ? 2 : 1);
	}
	return source.m_iAvailable > 0;
}

// ---- mixing ------------------------------------------------------------------------------

namespace {

// The inner loops, one per case, so that none of them tests a flag per
// frame: store or add, mono or stereo, filtered or not, fixed or ramped gain.
template <bool OVERWRITE> inline void Put(I32* p, I32 l, I32 r) {
	if (OVERWRITE) {
		p[0] = l;
		p[1] = r;
	} else {
		p[0] += l;
		p[1] += r;
	}
}

template <bool OVERWRITE>
void StraightMono(I32* pOut, const I16* pSrc, I32 count, I32 gL, I32 gR, I32 dL, I32 dR) {
	if (dL == 0 && dR == 0) {
		// Gains are 0..256 (volume and pan at most 1), so every product is a
		// 16 by 16 bit one, eight at a time where SSE2 is there.
		const I16 l = I16(gL >> 16), r = I16(gR >> 16);
		I32 k = 0;
#if defined(__SSE2__)
		const __m128i vl = _mm_set1_epi16(l), vr = _mm_set1_epi16(r);
		for (; k + 8 <= count; k += 8) {
			const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + k));
			// The low and high halves of each signed product are computed apart, then interleaved
			// into 32-bit values; the next unpacking alternates left and right as the bus stores
			// them.
			const __m128i lLo = _mm_mullo_epi16(x, vl), lHi = _mm_mulhi_epi16(x, vl);
			const __m128i rLo = _mm_mullo_epi16(x, vr), rHi = _mm_mulhi_epi16(x, vr);
			const __m128i left0 = _mm_unpacklo_epi16(lLo, lHi), left1 = _mm_unpackhi_epi16(lLo, lHi);
			const __m128i right0 = _mm_unpacklo_epi16(rLo, rHi), right1 = _mm_unpackhi_epi16(rLo, rHi);
			__m128i* pDst = reinterpret_cast<__m128i*>(pOut + 2 * k);
			const __m128i o0 = _mm_unpacklo_epi32(left0, right0), o1 = _mm_unpackhi_epi32(left0, right0);
			const __m128i o2 = _mm_unpacklo_epi32(left1, right1), o3 = _mm_unpackhi_epi32(left1, right1);
			if (OVERWRITE) {
				_mm_storeu_si128(pDst, o0);
				_mm_storeu_si128(pDst + 1, o1);
				_mm_storeu_si128(pDst + 2, o2);
				_mm_storeu_si128(pDst + 3, o3);
			} else {
				_mm_storeu_si128(pDst, _mm_add_epi32(_mm_loadu_si128(pDst), o0));
				_mm_storeu_si128(pDst + 1, _mm_add_epi32(_mm_loadu_si128(pDst + 1), o1));
				_mm_storeu_si128(pDst + 2, _mm_add_epi32(_mm_loadu_si128(pDst + 2), o2));
				_mm_storeu_si128(pDst + 3, _mm_add_epi32(_mm_loadu_si128(pDst + 3), o3));
			}
		}
#endif
		for (; k < count; ++k)
			Put<OVERWRITE>(pOut + 2 * k, I32(pSrc[k]) * l, I32(pSrc[k]) * r);
		return;
	}
	// Gains are 16.16 and step after use, so the first frame has the start gain and the end gain
	// falls just past the last. From 0 to 256 over 512 frames the step is 32768, and the last
	// frame uses 255.
	for (I32 k = 0; k < count; ++k) {
		Put<OVERWRITE>(pOut + 2 * k, pSrc[k] * (gL >> 16), pSrc[k] * (gR >> 16));
		gL += dL;
		gR += dR;
	}
}

// Pan acts as balance here: each gain scales its own channel and nothing crosses over. Stereo
// sources skip the low-pass.
template <bool OVERWRITE>
void StraightStereo(I32* pOut, const I16* pSrc, I32 count, I32 gL, I32 gR, I32 dL, I32 dR) {
	for (I32 k = 0; k < count; ++k) {
		Put<OVERWRITE>(pOut + 2 * k, pSrc[2 * k] * (gL >> 16), pSrc[2 * k + 1] * (gR >> 16));
		gL += dL;
		gR += dR;
	}
}

// The filter runs after the gain, so its states are in bus scale, and each side needs its own
// because the gains differ.
template <bool OVERWRITE>
void StraightFiltered(I32* pOut, const I16* pSrc, I32 count, I32 gL, I32 gR, I32 dL, I32 dR, I32& yL, I32& yR,
	I32 cL, I32 cR) {
	for (I32 k = 0; k < count; ++k) {
		const I32 x = pSrc[k];
		Put<OVERWRITE>(pOut + 2 * k, LowPass(x * (gL >> 16), yL, cL), LowPass(x * (gR >> 16), yR, cR));
		gL += dL;
		gR += dR;
	}
}

// The read position f is in 1/32768 frames from the piece's first source
// frame; it stays below 2^28 (512 frames at a step of at most 8).
inline I32 Lerp(I32 a, I32 b, I32 t) {
	// Rounds to nearest: from 100 to 200 at t = 8192 gives 125. The widest case, 65535 x 32767 +
	// 16384, still fits 32 bits.
	return a + (((b - a) * t + 16384) >> 15);
}

// Returns the read position after the last frame, which MixResampled turns back into the voice's
// position.
template <bool OVERWRITE>
I32 ResampleMono(I32* pOut, const I16* p, I32 count, I32 f, I32 h, I32 gL, I32 gR, I32 dL, I32 dR) {
	if (dL == 0 && dR == 0) {
		const I32 l = gL >> 16, r = gR >> 16;
		I32 k = 0;
#if defined(__SSE2__)
		// Four frames at a time: each frame's two source samples are one
		// 32-bit pair, and b x t - a x t is one 16-bit multiply-add, exactly
		// the scalar (b - a) x t. Gains 0..256 keep the products 16 by 16 bit.
		const __m128i vl = _mm_set1_epi16(I16(l)), vr = _mm_set1_epi16(I16(r));
		const __m128i low16 = _mm_set1_epi32(0xFFFF), round = _mm_set1_epi32(16384);
		for (; k + 4 <= count; k += 4) {
			I32 aPairs[4], aT[4];
			for (I32 j = 0; j < 4; ++j) {
				const I32 fj = f + j * h;
				std::memcpy(&aPairs[j], p + (fj >> 15), 4);
				aT[j] = fj & 32767;
			}
			const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aPairs));
			const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aT));
			// Each lane holds -t in its low half and t in its high half, matching a and b in the
			// pair. As t is at most 32767, -t fits 16 bits.
			const __m128i weights =
				_mm_or_si128(_mm_slli_epi32(t, 16), _mm_and_si128(_mm_sub_epi32(_mm_setzero_si128(), t), low16));
			const __m128i a = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
			const __m128i x32 =
				_mm_add_epi32(a, _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), round), 15));
			// An interpolated value lies between two 16-bit samples, so this packing never
			// saturates.
			const __m128i x = _mm_packs_epi32(x32, x32);
			const __m128i left = _mm_unpacklo_epi16(_mm_mullo_epi16(x, vl), _mm_mulhi_epi16(x, vl));
			const __m128i right = _mm_unpacklo_epi16(_mm_mullo_epi16(x, vr), _mm_mulhi_epi16(x, vr));
			__m128i* pDst = reinterpret_cast<__m128i*>(pOut + 2 * k);
			const __m128i o0 = _mm_unpacklo_epi32(left, right), o1 = _mm_unpackhi_epi32(left, right);
			if (OVERWRITE) {
				_mm_storeu_si128(pDst, o0);
				_mm_storeu_si128(pDst + 1, o1);
			} else {
				_mm_storeu_si128(pDst, _mm_add_epi32(_mm_loadu_si128(pDst), o0));
				_mm_storeu_si128(pDst + 1, _mm_add_epi32(_mm_loadu_si128(pDst + 1), o1));
			}
			f += 4 * h;
		}
#endif
		for (; k < count; ++k) {
			const I32 i = f >> 15;
			const I32 x = Lerp(p[i], p[i + 1], f & 32767);
			Put<OVERWRITE>(pOut + 2 * k, x * l, x * r);
			f += h;
		}
		return f;
	}
	for (I32 k = 0; k < count; ++k) {
		const I32 i = f >> 15;
		const I32 x = Lerp(p[i], p[i + 1], f & 32767);
		Put<OVERWRITE>(pOut + 2 * k, x * (gL >> 16), x * (gR >> 16));
		gL += dL;
		gR += dR;
		f += h;
	}
	return f;
}

template <bool OVERWRITE>
I32 ResampleStereo(I32* pOut, const I16* p, I32 count, I32 f, I32 h, I32 gL, I32 gR, I32 dL, I32 dR) {
	for (I32 k = 0; k < count; ++k) {
		const I32 i = f >> 15, t = f & 32767;
		Put<OVERWRITE>(pOut + 2 * k, Lerp(p[2 * i], p[2 * i + 2], t) * (gL >> 16),
			Lerp(p[2 * i + 1], p[2 * i + 3], t) * (gR >> 16));
		gL += dL;
		gR += dR;
		f += h;
	}
	return f;
}

template <bool OVERWRITE>
I32 ResampleFiltered(I32* pOut, const I16* p, I32 count, I32 f, I32 h, I32 gL, I32 gR, I32 dL, I32 dR, I32& yL,
	I32& yR, I32 cL, I32 cR) {
	for (I32 k = 0; k < count; ++k) {
		const I32 i = f >> 15;
		const I32 x = Lerp(p[i], p[i + 1], f & 32767);
		Put<OVERWRITE>(pOut + 2 * k, LowPass(x * (gL >> 16), yL, cL), LowPass(x * (gR >> 16), yR, cR));
		gL += dL;
		gR += dR;
		f += h;
	}
	return f;
}

} // namespace

I32 CAudioVoiceSoft::MixStraight(I32* pOut, I32 frames, bool bOverwrite, I32 gainL, I32 gainR, I32 deltaL, I32 deltaR) {
	// Takes the nearest whole frame and drops the fraction: position 2.6 reads from frame 3.
	const I64 s = (m_iPosition + ONE_FRAME / 2) >> FRACTION_BITS;
	SSource src;
	if (!GetSource(s, src))
		return 0;
	const I32 count = frames < src.m_iAvailable ? frames : src.m_iAvailable;
	const I32 gL = gainL * 65536, gR = gainR * 65536;
	const I16* p = src.m_pPcm;
	if (src.m_bStereo) {
		if (bOverwrite)
			StraightStereo<true>(pOut, p, count, gL, gR, deltaL, deltaR);
		else
			StraightStereo<false>(pOut, p, count, gL, gR, deltaL, deltaR);
	} else if (m_iCoefL < 1024 || m_iCoefR < 1024) {
		if (bOverwrite)
			StraightFiltered<true>(pOut, p, count, gL, gR, deltaL, deltaR, m_iFilterStateL, m_iFilterStateR, m_iCoefL,
				m_iCoefR);
		else
			StraightFiltered<false>(pOut, p, count, gL, gR, deltaL, deltaR, m_iFilterStateL, m_iFilterStateR, m_iCoefL,
				m_iCoefR);
	} else {
		if (bOverwrite)
			StraightMono<true>(pOut, p, count, gL, gR, deltaL, deltaR);
		else
			StraightMono<false>(pOut, p, count, gL, gR, deltaL, deltaR);
		// A filter switched on later starts from what this voice gives now.
		if (count > 0) {
			const I32 last = count - 1;
			m_iFilterStateL = p[last] * ((gL + deltaL * last) >> 16);
			m_iFilterStateR = p[last] * ((gR + deltaR * last) >> 16);
		}
	}
	// May return fewer frames than asked, at a chunk border or the end of the sound; Mix then
	// calls again from here.
	m_iPosition = (s + count) << FRACTION_BITS;
	return count;
}

I32 CAudioVoiceSoft::MixResampled(
	I32* pOut, I32 frames, bool bOverwrite, I32 gainL, I32 gainR, I32 deltaL, I32 deltaR, I32 step) {
	const I64 s = m_iPosition >> FRACTION_BITS;
	const I32 f = I32(m_iPosition & (ONE_FRAME - 1));
	SSource src;
	if (!GetSource(s, src))
		return 0;
	const I64 e = src.m_iAvailable;
	// With 4 frames available, a step of 1.5 and f = 0, the count becomes 131071 / 49152 + 1 = 3,
	// reading at 0, 1.5 and 3. At least one frame comes out whenever any is available, so a result
	// of 0 means the source ended.
	I32 count = frames;
	// Only frames whose read index stays below the available end are mixed;
	// the read one past it finds the pad frame or the chunk's extra element.
	if ((I64(f) + I64(step) * count) >> FRACTION_BITS >= e)
		count = I32((e * ONE_FRAME - f - 1) / step) + 1;
	const I32 gL = gainL * 65536, gR = gainR * 65536;
	const I16* p = src.m_pPcm;
	I32 fEnd;
	if (src.m_bStereo) {
		fEnd = bOverwrite ? ResampleStereo<true>(pOut, p, count, f, step, gL, gR, deltaL, deltaR)
						  : ResampleStereo<false>(pOut, p, count, f, step, gL, gR, deltaL, deltaR);
	} else if (m_iCoefL < 1024 || m_iCoefR < 1024) {
		fEnd = bOverwrite ? ResampleFiltered<true>(pOut, p, count, f, step, gL, gR, deltaL, deltaR, m_iFilterStateL,
								m_iFilterStateR, m_iCoefL, m_iCoefR)
						  : ResampleFiltered<false>(pOut, p, count, f, step, gL, gR, deltaL, deltaR, m_iFilterStateL,
								m_iFilterStateR, m_iCoefL, m_iCoefR);
	} else {
		fEnd = bOverwrite ? ResampleMono<true>(pOut, p, count, f, step, gL, gR, deltaL, deltaR)
						  : ResampleMono<false>(pOut, p, count, f, step, gL, gR, deltaL, deltaR);
		if (count > 0) {
			const I32 last = count - 1;
			// fEnd is already one step past the last frame mixed, so stepping back finds the
			// sample that frame used.
			const I32 fl = fEnd - step;
			const I32 x = Lerp(p[fl >> 15], p[(fl >> 15) + 1], fl & 32767);
			m_iFilterStateL = x * ((gL + deltaL * last) >> 16);
			m_iFilterStateR = x * ((gR + deltaR * last) >> 16);
		}
	}
	// This can land beyond the available end by part of a step. The overshoot is kept, so the next
	// chunk or loop pass continues in phase.
	m_iPosition = (s << FRACTION_BITS) + fEnd;
	return count;
}

void CAudioVoiceSoft::Mix(const SMixTarget& target, const Real (*pPanTable)[2], const I32* pLowPass) {
	const I32 frames = target.m_iFrames;
	CAudioDataSoft* pData = m_pRef ? m_pRef->GetDataSoft() : nullptr;
	// A silent voice must still clear the buffer when it is the first into the bus, since later
	// voices add to what is there.
	if (!m_bPlaying || m_bPaused || !pData) {
		if (target.m_bOverwrite)
			std::memset(target.m_pBuffer, 0, size_t(frames) * 2 * sizeof(I32));
	} else {
		Real panL, panR, panTL, panTR;
		PanGains(m_fPan, pPanTable, panL, panR);
		PanGains(m_fPanTarget, pPanTable, panTL, panTR);
		I32 curL = RoundGain(target.m_fMasterStart * m_fVolume * 256.0f * panL);
		I32 curR = RoundGain(target.m_fMasterStart * m_fVolume * 256.0f * panR);
		I32 endL = RoundGain(target.m_fMasterEnd * m_fVolumeTarget * 256.0f * panTL);
		I32 endR = RoundGain(target.m_fMasterEnd * m_fVolumeTarget * 256.0f * panTR);
		if (m_bStopRequested)
			endL = endR = 0; // a stop fades out over this piece
		// The ramp finishes within this call, so the targets become the start values of the next
		// one.
		m_fVolume = m_fVolumeTarget;
		m_fPan = m_fPanTarget;
		m_iCoefL = FilterCoefficient(m_fFilterL, pLowPass);
		m_iCoefR = FilterCoefficient(m_fFilterR, pLowPass);

		// Source frames per output frame: 22050 Hz at pitch 1 into 44100 Hz gives 0.5, or h =
		// 16384. The negated test sends NaN to the lower limit, and the upper limit keeps the
		// 32-bit read position in range.
		Real step = m_fPitch * Real(pData->GetSampleRate()) / target.m_fSampleRate;
		if (!(step >= 0.125f))
			step = 0.125f;
		else if (step > 8.0f)
			step = 8.0f;
		// Within half a percent of 1 the source is copied frame for frame, and that small pitch
		// difference is dropped.
		const bool bStraight = std::fabs(1.0f - step) < 0.005f;
		const I32 h = I32(step * 32768.0f + 0.5f);

		I32* pOut = target.m_pBuffer;
		I32 remaining = frames;
		while (remaining > 0 && m_bPlaying) {
			// Worked out again for each piece from the frames still to fill, so the ramp ends with
			// the render however many pieces it takes.
			const I32 dL = endL == curL ? 0 : (endL - curL) * 65536 / remaining;
			const I32 dR = endR == curR ? 0 : (endR - curR) * 65536 / remaining;
			const I32 mixed = bStraight ? MixStraight(pOut, remaining, target.m_bOverwrite, curL, curR, dL, dR)
										: MixResampled(pOut, remaining, target.m_bOverwrite, curL, curR, dL, dR, h);
			if (mixed == 0) {
				if (m_bLoop) {
					// Subtracting the old length keeps any overshoot: 1000.5 in a 1000-frame loop
					// continues at 0.5. The new length is read only afterwards. ADPCM data that
					// ends before m_iEnd would go negative, hence the limit at 0, and an empty
					// sound is stopped because the loop would never fill the request.
					m_iPosition -= I64(m_iEnd) << FRACTION_BITS;
					m_iEnd = pData->GetFrameCount();
					if (m_iPosition < 0)
						m_iPosition = 0;
					if (m_iEnd < 1)
						StopNow();
				} else {
					StopNow();
				}
				continue;
			}
			pOut += 2 * mixed;
			remaining -= mixed;
			// Rounds the gain reached so far to a whole 1/256 step, where the next piece starts.
			// The 64-bit sum has room for the product.
			curL = I32(((I64(curL) * 65536 + 32768) + I64(dL) * mixed) >> 16);
			curR = I32(((I64(curR) * 65536 + 32768) + I64(dR) * mixed) >> 16);
		}
		if (remaining > 0 && target.m_bOverwrite)
			std::memset(pOut, 0, size_t(remaining) * 2 * sizeof(I32));
	}
	// Also ends a voice that was paused or had no data, where no fade was mixed.
	if (m_bStopRequested)
		StopNow();
}

} // namespace vorn::audio_soft
