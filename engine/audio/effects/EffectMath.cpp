/*
 * Turns floating-point effect settings into bounded integers; RoundClamped does the final
 * conversion for both other functions.
 */
#include "engine/audio/effects/EffectMath.h"

#include <cmath>

namespace vorn {

I32 RoundClamped(float v, I32 lo, I32 hi) {
	if (!(v >= float(lo)))
		return lo;
	if (v >= float(hi))
		return hi;
	const I64 r = v >= 0.0f ? I64(v + 0.5f) : I64(v - 0.5f);
	// float(lo) and float(hi) may themselves be rounded, so the integer is clamped once more.
	return r < lo ? lo : (r > hi ? hi : I32(r));
}

I32 OnePoleCoefficient(float cutoff, UI32 rate) {
	if (rate == 0 || !std::isfinite(cutoff))
		return 0;
	const float whole = std::trunc(cutoff);
	const float w = 6.283f * whole / float(rate);
	const float p = 2.0f - std::cos(w);
	// 1000 Hz at 44100 gives w 0.1425, p 1.0101 and a coefficient of 17.
	return RoundClamped(128.0f * (1.0f - (p - std::sqrt(p * p - 1.0f))), 0, 128);
}

SDelayTap MakeDelayTap(UI32 rate, float delay, I32 maxDelay, float gainL, float gainR) {
	SDelayTap tap;
	tap.uiDelay = UI32(RoundClamped(float(rate) * delay, 0, maxDelay));
	tap.iGainL = RoundClamped(std::fabs(gainL) * 128.0f, 0, 1 << 24);
	tap.iGainR = RoundClamped(std::fabs(gainR) * 128.0f, 0, 1 << 24);
	return tap;
}

} // namespace vorn
