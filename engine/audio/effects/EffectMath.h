/*
 * EffectMath.h: the parameter conversions the bus effects share: rounding
 * halves away from zero in single precision, clamped before the conversion so
 * that no value from a definition can overflow an integer, and the one-pole
 * low-pass that smooths the input of the delays and the reverb.
 * All floating-point work happens here, at configuration, on the main thread.
 */
#pragma once

#include "engine/audio/mixer/WrapMath.h"

namespace vorn {

// round(v) clamped to lo..hi; NaN gives lo.
I32 RoundClamped(float v, I32 lo, I32 hi);

// The Q7 coefficient of a one-pole low-pass at the cutoff (hertz): 0 holds
// the state, 128 passes the input.
I32 OnePoleCoefficient(float cutoff, UI32 rate);

// s <- s + (((x - s) * c + 64) >> 7)
inline I32 OnePoleStep(I32 state, I32 x, I32 c) {
	return audio_soft::WrapAdd(state, audio_soft::MulQ7(audio_soft::WrapSub(x, state), c));
}

// One tap of a delay: frames and Q7 gains.
struct SDelayTap {
	UI32 uiDelay;
	I32 iGainL;
	I32 iGainR;
};

// A tap of round(rate x delay) frames (0..maxDelay) and the gains' magnitudes in Q7.
SDelayTap MakeDelayTap(UI32 rate, float delay, I32 maxDelay, float gainL, float gainR);

} // namespace vorn
