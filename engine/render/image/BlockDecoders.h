/*
 * BlockDecoders.h: the software decoders of the PVRTC (version 1) and ETC1
 * block formats, used when the device cannot take an image in one of them
 * and the texture manager has it converted. Both write RGBA_8888 pixels
 * (bytes red, green, blue, alpha), rows of width pixels.
 * Both are given the length of their data and never read beyond it, nor
 * write beyond width x height pixels; they answer the bytes they consumed,
 * 0 when they refused the data.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

// bits 1 selects 2 bits per pixel, anything else 4. Sides must be powers of
// two (images below 16 x 8 or 8 x 8 decode through a larger scratch image)
// and the data at least the size rule's. flagValue is stored into
// *pFlagDest before decoding (the caller's alpha report).
UI32 DecodePVRTC(const byte* pData, UI64 dataSize, UI32 bits, UI32 width, UI32 height, byte* pOutput,
				 bool flagValue, bool* pFlagDest);

// Sides that are not multiples of 4 decode through a scratch image of whole
// blocks; the data must hold every block of it.
UI32 DecodeETC1(const byte* pBlocks, UI64 dataSize, UI32 width, UI32 height, byte* pOutput);

} // namespace vorn
