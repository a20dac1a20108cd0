/*
 * Two echo effects over interleaved stereo frames, both working in wrapping fixed-point arithmetic
 * where 128 stands for 1.0. Each mixes its input to mono, low-passes it and stores it in a ring
 * buffer that is read some frames behind the write index. The simple delay has a line per side and
 * feeds each echo back into its own line; the multi-tap has one line without feedback and sums any
 * number of taps. Settings come before processing, and OnDeactivate silences the stored signal for
 * the next run.
 */
#include "engine/audio/effects/DelayEffects.h"

#include <cmath>
#include <cstring>

namespace vorn {

using audio_soft::WrapAdd;
using audio_soft::WrapMul;

namespace {

// Masking replaces a modulo, which holds only while LINE is a power of two.
constexpr UI32 MASK = CAudioEffect_SimpleDelay::LINE - 1;

// Echoes until the level has fallen to 1/100, plus one.
I32 EchoCount(I32 feedback) {
	if (feedback <= 0)
		return 1;
	// A feedback of 64 halves each echo: 4.605 / ln(0.5) is -6.64, floored to -7, giving 8. At 128
	// the logarithm would be zero, so callers must stay below it.
	return 1 - I32(std::floor(4.6051702f / std::log(float(feedback) / 128.0f)));
}

} // namespace

// ---- simple delay -------------------------------------------------------------------------

CAudioEffect_SimpleDelay::CAudioEffect_SimpleDelay()
	: m_uiWriteL(0), m_uiWriteR(0), m_iLowPass(128), m_iLowPassState(0), m_iDelayL(0), m_iDelayR(0),
	  m_iGainL(0), m_iGainR(0), m_iFeedbackL(0), m_iFeedbackR(0), m_iTail(0), m_bPingPong(0) {
	std::memset(m_aLeft, 0, sizeof(m_aLeft));
	std::memset(m_aRight, 0, sizeof(m_aRight));
}

void CAudioEffect_SimpleDelay::Configure(UI32 rate, bool bPingPong, Real delayL, Real delayR, Real gainL,
	Real gainR, Real feedbackL, Real feedbackR, Real cutoff) {
	m_iDelayL = RoundClamped(float(rate) * delayL, 0, 65535);
	m_iDelayR = RoundClamped(float(rate) * delayR, 0, 65535);
	// The delayed signal leaves with inverted polarity.
	m_iGainL = -RoundClamped(std::fabs(gainL) * 128.0f, 0, 1 << 24);
	m_iGainR = -RoundClamped(std::fabs(gainR) * 128.0f, 0, 1 << 24);
	// The cap of 120 keeps feedback under 1.0, so echoes die away and EchoCount stays finite.
	m_iFeedbackL = RoundClamped(std::fabs(feedbackL) * 128.0f, 0, 120);
	m_iFeedbackR = RoundClamped(std::fabs(feedbackR) * 128.0f, 0, 120);
	m_bPingPong = bPingPong ? 1 : 0;
	m_iLowPass = OnePoleCoefficient(cutoff, rate);
	// The tail is delay times echo count, in frames; the longer side decides.
	const I64 tailL = I64(m_iDelayL) * EchoCount(m_iFeedbackL);
	const I64 tailR = I64(m_iDelayR) * EchoCount(m_iFeedbackR);
	m_iTail = I32(tailL > tailR ? tailL : tailR);
}

void CAudioEffect_SimpleDelay::OnDeactivate() {
	// Clearing only the longer delay is enough because writing resumes right after it. With delays
	// of 100 and 300, writing starts at 300 and the first reads fall at 200 and 0, both cleared.
	const UI32 n = UI32(m_iDelayL > m_iDelayR ? m_iDelayL : m_iDelayR);
	std::memset(m_aLeft, 0, n * sizeof(I32));
	std::memset(m_aRight, 0, n * sizeof(I32));
	m_uiWriteL = n & MASK;
	m_uiWriteR = n & MASK;
	m_iLowPassState = 0;
}

void CAudioEffect_SimpleDelay::Process(I32* pOut, const I32* pIn, UI32 frames) {
	for (UI32 i = 0; i < frames; ++i) {
		// A quarter of the sum, rounded: 100 and 101 give 203 >> 2 = 50.
		const I32 mono = WrapAdd(WrapAdd(pIn[2 * i], pIn[2 * i + 1]), 2) >> 2;
		m_iLowPassState = OnePoleStep(m_iLowPassState, mono, m_iLowPass);
		// The unsigned subtraction may wrap below zero; the mask brings it back into the line.
		// Adding 64 before the shift rounds the division by 128.
		const I32 tapL = WrapAdd(m_aLeft[(m_uiWriteL - UI32(m_iDelayL)) & MASK], 64) >> 7;
		const I32 tapR = WrapAdd(m_aRight[(m_uiWriteR - UI32(m_iDelayR)) & MASK], 64) >> 7;
		// With feedback 64, a tap of 100 is stored as 6400 and reads back as 50.
		m_aLeft[m_uiWriteL] = WrapAdd(WrapMul(m_iFeedbackL, tapL), m_iLowPassState);
		m_uiWriteL = (m_uiWriteL + 1) & MASK;
		m_aRight[m_uiWriteR] = WrapAdd(WrapMul(m_iFeedbackR, tapR), m_iLowPassState);
		m_uiWriteR = (m_uiWriteR + 1) & MASK;
		pOut[2 * i] = WrapMul(m_iGainL, tapL);
		pOut[2 * i + 1] = WrapMul(m_iGainR, tapR);
	}
}

// ---- multi-tap ----------------------------------------------------------------------------

CAudioEffect_MultiTap::CAudioEffect_MultiTap() : m_uiWrite(0), m_iLowPass(128), m_iLowPassState(0), m_iTail(0) {
	std::memset(m_aLine, 0, sizeof(m_aLine));
}

void CAudioEffect_MultiTap::SetLowPass(Real cutoff, UI32 rate) {
	m_iLowPass = OnePoleCoefficient(cutoff, rate);
	m_iTail = 0;
}

void CAudioEffect_MultiTap::AddTap(UI32 rate, Real delay, Real gainL, Real gainR) {
	m_aTaps.Add(MakeDelayTap(rate, delay, 65535, gainL, gainR));
}

void CAudioEffect_MultiTap::OnDeactivate() {
	std::memset(m_aLine, 0, sizeof(m_aLine));
	m_uiWrite = 0;
	m_iLowPassState = 0;
}

void CAudioEffect_MultiTap::Process(I32* pOut, const I32* pIn, UI32 frames) {
	const UI32 taps = m_aTaps.GetCount();
	for (UI32 i = 0; i < frames; ++i) {
		const I32 mono = WrapAdd(WrapAdd(pIn[2 * i], pIn[2 * i + 1]), 1) >> 1;
		m_iLowPassState = OnePoleStep(m_iLowPassState, mono, m_iLowPass);
		m_aLine[m_uiWrite] = m_iLowPassState;
		m_uiWrite = (m_uiWrite + 1) & MASK;
		I32 left = 0;
		I32 right = 0;
		for (UI32 k = 0; k < taps; ++k) {
			const SDelayTap& tap = m_aTaps[k];
			// The write index has already advanced, so a delay of 1 reads the sample stored in
			// this frame.
			const I32 v = WrapAdd(m_aLine[(m_uiWrite - tap.uiDelay) & MASK], 64) >> 7;
			left = WrapAdd(left, WrapMul(tap.iGainL, v));
			right = WrapAdd(right, WrapMul(tap.iGainR, v));
		}
		pOut[2 * i] = left;
		pOut[2 * i + 1] = right;
	}
}

} // namespace vorn
