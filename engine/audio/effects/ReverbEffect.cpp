/*
 * Adds a room's reflections to a bus, working on a smoothed mono sum of its input. Configure turns
 * the room's values into integer delays and gains, and Process uses these with the ring buffers
 * that persist between calls. Each block is first written to the input line, then read back at the
 * early taps, and finally read once more to feed the combs and all-pass stages. OnDeactivate
 * clears histories but keeps the configuration.
 */
#include "engine/audio/effects/ReverbEffect.h"

#include <cmath>
#include <cstring>

namespace vorn {

using audio_soft::MulQ7;
using audio_soft::WrapAdd;
using audio_soft::WrapMul;
using audio_soft::WrapSub;

namespace {

// The masks wrap ring positions, which works because each line length is a power of two; an
// unsigned subtraction below zero still lands on the right cell.
constexpr UI32 COMB_MASK = CAudioEffect_Reverb::COMB_LINE - 1;
constexpr UI32 INPUT_MASK = CAudioEffect_Reverb::INPUT_LINE - 1;
constexpr UI32 ALLPASS_MASK = CAudioEffect_Reverb::ALLPASS_LINE - 1;
constexpr UI32 RIGHT_MASK = CAudioEffect_Reverb::RIGHT_LINE - 1;

constexpr float COMB_FACTORS[CAudioEffect_Reverb::COMBS] = {1.0f, 1.12f, 1.22f, 1.36f, 1.44f, 1.56f};
constexpr float COMB_DAMPING_HZ[CAudioEffect_Reverb::COMBS] = {1942, 1363, 1312, 1574, 981, 1036};
constexpr I32 ALLPASS_LENGTHS[CAudioEffect_Reverb::ALLPASSES] = {225, 556, 441, 341};
// Shorter combs would hold no delay worth the name.
constexpr I32 MIN_COMB = 3;
// Keeps the prime search and the frame counts inside 32 bits for absurd rooms.
constexpr float MAX_COMB = float(1 << 24);

bool IsPrime(I32 n) {
	if (n < 2)
		return false;
	for (I32 d = 2; I64(d) * d <= n; ++d)
		if (n % d == 0)
			return false;
	return true;
}

// The first prime among n, n - 2, n - 4, ..., or 0 when none is left.
I32 PrimeAtOrBelow(I32 n) {
	// The step of two keeps an odd start odd: 9 yields 7, while 1 yields 0.
	for (; n >= 2; n -= 2)
		if (IsPrime(n))
			return n;
	return 0;
}

} // namespace

CAudioEffect_Reverb::CAudioEffect_Reverb()
	: m_uiInputWrite(0), m_uiRightWrite(0), m_iLowPass(128), m_iLowPassState(0), m_iPreDelay(0),
	  m_iLateOffset(0), m_iLateGain(0), m_iRightDistance(457), m_iTail(0) {
	std::memset(m_aAllPass, 0, sizeof(m_aAllPass));
	std::memset(m_aComb, 0, sizeof(m_aComb));
	for (SComb& comb : m_aComb)
		comb.iDamping = 128;
	std::memset(m_aInput, 0, sizeof(m_aInput));
	std::memset(m_aRight, 0, sizeof(m_aRight));
	std::memset(m_aiCombLength, 0, sizeof(m_aiCombLength));
	std::memset(m_aiCombFeedback, 0, sizeof(m_aiCombFeedback));
	std::memset(m_aiAllPassLength, 0, sizeof(m_aiAllPassLength));
	Configure(44100, 2.0f, 3.0f, 0.0f, 2000.0f, 1.0f, 1.0f);
}

bool CAudioEffect_Reverb::Configure(UI32 rate, Real decayTime, Real roomSize, Real preDelay, Real cutoff,
	Real earlyGain, Real lateGain) {
	bool bHeld = false;
	// A decay of zero or less would give comb gains above one: a comb that
	// grows until it wraps to full-scale noise.
	if (!(decayTime >= 0.01f)) {
		decayTime = 0.01f;
		bHeld = true;
	}
	m_iPreDelay = RoundClamped(float(rate) * preDelay, 0, 32767);
	m_iLateOffset = 0;
	// A late gain of 1 becomes 32, a quarter in Q7.
	m_iLateGain = RoundClamped(lateGain * 128.0f * 0.25f, -(1 << 24), 1 << 24);
	m_iRightDistance = 457;
	// With no pre-delay, a decay of 2 s at 44100 gives a tail of 88200 frames.
	m_iTail = m_iPreDelay + RoundClamped(float(rate) * decayTime, 0, 0x3FFFFFFF);
	for (UI32 a = 0; a < ALLPASSES; ++a)
		m_aiAllPassLength[a] = ALLPASS_LENGTHS[a];

	const float frames = roomSize / 340.0f * float(rate);
	for (UI32 k = 0; k < COMBS; ++k) {
		float length = frames * COMB_FACTORS[k];
		// NaN fails this test and counts as length 0, which ends below as the held minimum of 3.
		if (!(length <= MAX_COMB))
			length = std::isnan(length) ? 0.0f : MAX_COMB;
		// Setting the low bit lets the search visit odd numbers alone. A room of 3 at 44100 makes
		// the second length 435.8: it rounds to 436, becomes 437 (19 x 23), passes 435 and settles
		// on 433.
		const I32 odd = RoundClamped(length, 0, I32(MAX_COMB)) | 1;
		I32 prime = PrimeAtOrBelow(odd);
		if (prime < MIN_COMB) {
			prime = MIN_COMB;
			bHeld = true;
		}
		m_aiCombLength[k] = prime;
		// The exponent makes a comb fall to a thousandth after decayTime, whatever its length.
		// Length 389 with 2 s at 44100 gives 0.97, stored as 124.
		I32 feedback = RoundClamped(128.0f * std::pow(10.0f, -3.0f * float(prime) / (float(rate) * decayTime)), 0, 128);
		// A gain of one would never lose the comb's energy.
		if (feedback > 127) {
			feedback = 127;
			bHeld = true;
		}
		m_aiCombFeedback[k] = feedback;
		m_aComb[k].iDamping = OnePoleCoefficient(COMB_DAMPING_HZ[k], rate);
	}
	m_iLowPass = OnePoleCoefficient(cutoff, rate);

	// Without this a second Configure would stack its taps on the old ones.
	m_aEarly.RemoveAll();
	if (earlyGain > 0.001f) {
		const float c = roomSize / 12.0f;
		const float e = earlyGain;
		AddEarlyTap(rate, c * 0.0199f, 1.02f * e, 0.11f * e);
		AddEarlyTap(rate, c * 0.0354f, 0.207f * e, 0.818f * e);
		AddEarlyTap(rate, c * 0.0389f, 0.635f * e, 0.3f * e);
		AddEarlyTap(rate, c * 0.0414f, 0.402f * e, 0.719f * e);
		AddEarlyTap(rate, c * 0.0699f, 0.267f * e, 0.21f * e);
		AddEarlyTap(rate, c * 0.0796f, 0.202f * e, 0.242f * e);
	}
	// The late part starts halfway to the last early tap: for a room of 3 at 44100 that tap lies
	// at 878 frames, so the offset is 439.
	if (m_aEarly.GetCount() > 0)
		m_iLateOffset = I32(m_aEarly[m_aEarly.GetCount() - 1].uiDelay >> 1);
	return !bHeld;
}

// A tap added after Configure leaves m_iLateOffset as it was, and the next Configure drops it.
void CAudioEffect_Reverb::AddEarlyTap(UI32 rate, Real delay, Real gainL, Real gainR) {
	m_aEarly.Add(MakeDelayTap(rate, delay, 32767, gainL, gainR));
}

void CAudioEffect_Reverb::OnDeactivate() {
	for (UI32 k = 0; k < COMBS; ++k) {
		// For a comb of length 389, cells 0 to 388 are cleared and writing resumes at 389, so the
		// first read meets cell 0. Older cells beyond are overwritten before the comb reads them.
		// The all-pass stages use the same scheme.
		const UI32 n = UI32(m_aiCombLength[k]) < COMB_LINE ? UI32(m_aiCombLength[k]) : COMB_LINE;
		std::memset(m_aComb[k].aLine, 0, n * sizeof(I32));
		m_aComb[k].uiWrite = n & COMB_MASK;
		m_aComb[k].iState = 0;
	}
	for (UI32 a = 0; a < ALLPASSES; ++a) {
		const UI32 n = UI32(m_aiAllPassLength[a]) < ALLPASS_LINE ? UI32(m_aiAllPassLength[a]) : ALLPASS_LINE;
		std::memset(m_aAllPass[a].aLine, 0, n * sizeof(I32));
		m_aAllPass[a].uiWrite = n & ALLPASS_MASK;
	}
	const UI32 n = UI32(m_iPreDelay) < INPUT_LINE ? UI32(m_iPreDelay) : INPUT_LINE;
	std::memset(m_aInput, 0, n * sizeof(I32));
	m_uiInputWrite = n & INPUT_MASK;
	std::memset(m_aRight, 0, sizeof(m_aRight));
	m_uiRightWrite = 0;
	m_iLowPassState = 0;
}

void CAudioEffect_Reverb::Process(I32* pOut, const I32* pIn, UI32 frames) {
	// Input: the smoothed mono sum into the input line.
	for (UI32 j = 0; j < frames; ++j) {
		// The added 1 rounds the average: 3 and 4 give 4.
		const I32 mono = WrapAdd(WrapAdd(pIn[2 * j], pIn[2 * j + 1]), 1) >> 1;
		m_iLowPassState = OnePoleStep(m_iLowPassState, mono, m_iLowPass);
		m_aInput[m_uiInputWrite] = m_iLowPassState;
		m_uiInputWrite = (m_uiInputWrite + 1) & INPUT_MASK;
	}
	// Position of this block's first frame. The whole block is already in the line, so pOut may be
	// the same buffer as pIn.
	const UI32 first = m_uiInputWrite - frames;
	const UI32 preDelay = UI32(m_iPreDelay);

	// Early reflections replace the bus signal.
	const UI32 taps = m_aEarly.GetCount();
	for (UI32 j = 0; j < frames; ++j) {
		I32 left = 0;
		I32 right = 0;
		for (UI32 k = 0; k < taps; ++k) {
			const SDelayTap& tap = m_aEarly[k];
			// Shifting before the gain is applied keeps the product small, at the cost of the low
			// 7 bits.
			const I32 v = WrapAdd(m_aInput[(first + j - preDelay - tap.uiDelay) & INPUT_MASK], 64) >> 7;
			left = WrapAdd(left, WrapMul(tap.iGainL, v));
			right = WrapAdd(right, WrapMul(tap.iGainR, v));
		}
		pOut[2 * j] = left;
		pOut[2 * j + 1] = right;
	}
	// With no late gain the combs and all-pass stages neither run nor advance.
	if (m_iLateGain == 0)
		return;

	// Late reverberation, added to the early part.
	const UI32 lateRead = preDelay + UI32(m_iLateOffset);
	for (UI32 j = 0; j < frames; ++j) {
		const I32 x = WrapMul(WrapAdd(m_aInput[(first + j - lateRead) & INPUT_MASK], 64) >> 7, m_iLateGain);
		I32 sum = 0;
		for (UI32 k = 0; k < COMBS; ++k) {
			SComb& comb = m_aComb[k];
			// The comb is read before it is written. Its output d goes undamped into the sum,
			// while the low-passed state feeds back, so high frequencies fade faster with each
			// round.
			const I32 d = comb.aLine[(comb.uiWrite - UI32(m_aiCombLength[k])) & COMB_MASK];
			comb.iState = OnePoleStep(comb.iState, d, comb.iDamping);
			comb.aLine[comb.uiWrite] = WrapAdd(x, MulQ7(comb.iState, m_aiCombFeedback[k]));
			comb.uiWrite = (comb.uiWrite + 1) & COMB_MASK;
			sum = WrapAdd(sum, d);
		}
		I32 y = sum;
		for (UI32 a = 0; a < ALLPASSES; ++a) {
			SAllPass& stage = m_aAllPass[a];
			// Each stage has a gain of one half. An impulse of 128 leaves at once as -64 and
			// stores 96, which comes out after the stage's length.
			const I32 h = MulQ7(y, 64);
			const I32 r = stage.aLine[(stage.uiWrite - UI32(m_aiAllPassLength[a])) & ALLPASS_MASK];
			const I32 v = WrapSub(r, h);
			stage.aLine[stage.uiWrite] = WrapAdd(y, MulQ7(v, 64));
			stage.uiWrite = (stage.uiWrite + 1) & ALLPASS_MASK;
			y = v;
		}
		m_aRight[m_uiRightWrite] = y;
		m_uiRightWrite = (m_uiRightWrite + 1) & RIGHT_MASK;
		pOut[2 * j] = WrapAdd(pOut[2 * j], y);
		// The write position has already moved on, so a distance of 457 fetches the value from 456
		// frames earlier.
		pOut[2 * j + 1] =
			WrapSub(pOut[2 * j + 1], m_aRight[(m_uiRightWrite - UI32(m_iRightDistance)) & RIGHT_MASK]);
	}
}

} // namespace vorn
