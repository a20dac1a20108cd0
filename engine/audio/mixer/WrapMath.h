/*
 * WrapMath.h: two's-complement wrapping on 32-bit samples. Bus sums and the
 * effects' fixed-point arithmetic may wrap where the format lets them; the
 * wrap is done on unsigned values so that it is defined.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn::audio_soft {

inline I32 WrapAdd(I32 a, I32 b) { return I32(UI32(a) + UI32(b)); }
inline I32 WrapSub(I32 a, I32 b) { return I32(UI32(a) - UI32(b)); }
inline I32 WrapMul(I32 a, I32 b) { return I32(UI32(a) * UI32(b)); }
// (a * b + 64) >> 7: a value times a Q7 gain, rounded.
inline I32 MulQ7(I32 a, I32 q7) { return WrapAdd(WrapMul(a, q7), 64) >> 7; }

} // namespace vorn::audio_soft
