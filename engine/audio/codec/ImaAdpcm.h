/*
 * ImaAdpcm.h: the IMA (DVI) ADPCM decoder of the engine's sound files. The
 * files carry headerless ADPCM: one predictor and one step index run over the
 * whole data from 0 and 0, the high nibble of each byte first. The codec
 * decodes whole files with it; the mixer's voices decode in chunks while they
 * play, carrying the state between calls. Pure function, any thread.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

// Decodes count bytes into 2 x count samples, continuing from and updating
// the predictor (-32768..32767) and step index (0..88).
void DecodeImaAdpcm(const byte* pIn, UI32 count, I16* pOut, I32& predictor, I32& stepIndex);

} // namespace vorn
