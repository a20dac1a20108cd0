/*
 * Designs and runs a second-order filter on interleaved stereo frames. Configure picks the analog
 * prototype and hands it to Design, which stores the same integer coefficients for both channels.
 * Process then feeds each sample to Step, whose history carries over from call to call until
 * OnDeactivate clears it.
 */
#include "engine/audio/effects/FilterEffect.h"

#include "engine/audio/effects/EffectMath.h"

#include <cmath>
#include <cstring>

namespace vorn {

namespace {

constexpr Real MIN_FREQ = 1.0f;
constexpr Real MIN_Q = 0.01f;
constexpr Real MIN_PEAK_GAIN = 0.001f;
// Coefficients stay far from the 64-bit sum's limits.
constexpr I32 MAX_COEFFICIENT = 1 << 28;

I32 Q12(float v) { return RoundClamped(4096.0f * v, -MAX_COEFFICIENT, MAX_COEFFICIENT); }

} // namespace

void SBiquadChannel::Design(UI32 rate, Real freq, Real c, Real d, Real e, Real f, Real g, Real h) {
	float ratio = rate ? freq / float(rate) : 0.0f;
	if (!(ratio >= 0.0f))
		ratio = 0.0f;
	// Keeps the tangent's argument below a quarter turn, where the tangent is finite and positive.
	if (ratio > 0.499f)
		ratio = 0.499f;
	const float w = 1.0f / std::tan(3.1415f * ratio);
	// Dividing by a0 makes the leading feedback coefficient 1, so Step needs no division.
	const float a0 = f + g * w + h * w * w;
	b0 = Q12((c + d * w + e * w * w) / a0);
	b1 = Q12((2.0f * c - 2.0f * e * w * w) / a0);
	b2 = Q12((c - d * w + e * w * w) / a0);
	a1 = Q12((2.0f * f - 2.0f * h * w * w) / a0);
	a2 = Q12((f - g * w + h * w * w) / a0);
}

I32 SBiquadChannel::Step(I32 x) {
	// Products and sums in 64 bits, wrapping, the result kept as the low 32 bits.
	const UI64 sum = UI64(I64(b0) * x) + UI64(I64(b1) * x1) + UI64(I64(b2) * x2) - UI64(I64(a1) * y1) -
					 UI64(I64(a2) * y2) + 2048u;
	const I32 y = I32(UI32(UI64(I64(sum) >> 12)));
	// The older value moves first; the other order would lose it.
	x2 = x1;
	x1 = x;
	y2 = y1;
	y1 = y;
	return y;
}

CAudioEffect_Filter::CAudioEffect_Filter() : m_iTail(1024) {
	std::memset(&m_Left, 0, sizeof(m_Left));
	std::memset(&m_Right, 0, sizeof(m_Right));
	Configure(44100, String("lowpass"), 1000.0f, 1.0f, 1.0f);
}

bool CAudioEffect_Filter::Configure(UI32 rate, const String& type, Real freq, Real q, Real gain) {
	bool bHeld = false;
	// Each of these would divide by zero in the design.
	if (!(freq >= MIN_FREQ)) {
		freq = MIN_FREQ;
		bHeld = true;
	}
	if (!(q >= MIN_Q)) {
		q = MIN_Q;
		bHeld = true;
	}
	// These are the low-pass values, which also serve for an unknown type name.
	float c = 1.0f, d = 0.0f, e = 0.0f, f = 1.0f, g = 1.4142f / q, h = 1.0f;
	if (type.Equals(String("highpass"), true)) {
		c = 0.0f;
		e = 1.0f;
	} else if (type.Equals(String("peak"), true)) {
		if (!(gain >= MIN_PEAK_GAIN)) {
			gain = MIN_PEAK_GAIN;
			bHeld = true;
		}
		// At the corner the peak response is d / g, the square of gain: 2 gives 4.
		d = gain / q;
		e = 1.0f;
		g = 1.0f / (q * gain);
	}
	m_Left.Design(rate, freq, c, d, e, f, g, h);
	m_Right.Design(rate, freq, c, d, e, f, g, h);
	return !bHeld;
}

// Clears the history but keeps the coefficients, so the filter can run again without Configure.
void CAudioEffect_Filter::OnDeactivate() {
	m_Left.x1 = m_Left.x2 = m_Left.y1 = m_Left.y2 = 0;
	m_Right.x1 = m_Right.x2 = m_Right.y1 = m_Right.y2 = 0;
}

void CAudioEffect_Filter::Process(I32* pOut, const I32* pIn, UI32 frames) {
	for (UI32 i = 0; i < frames; ++i) {
		// Both inputs are read before either output is written, because the mixer passes one
		// buffer as pIn and pOut.
		const I32 left = pIn[2 * i];
		const I32 right = pIn[2 * i + 1];
		pOut[2 * i] = m_Left.Step(left);
		pOut[2 * i + 1] = m_Right.Step(right);
	}
}

} // namespace vorn
