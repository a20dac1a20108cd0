/*
 * PixelConvert.h: pixels and blocks on raw buffers. The readers and writers
 * of the uncompressed formats pass every pixel as the working colour (an
 * RGBA_8888 word: red in bits 0-7, alpha in 24-31); the block functions decode
 * DXT, PVRTC and ETC1 data, rewrite DXT blocks as ATC ones in place and encode
 * DXT (through stb_dxt), ATC and ETC1. CImage's conversions are built on them.
 * Callers pass buffers of the sizes pixelformat::GetDataSize gives; the block
 * decoders that cannot infer the source length are also given it.
 */
#pragma once

#include "engine/render/image/PixelFormat.h"

namespace vorn {
namespace pixelformat {

UI32 ReadPixel(const byte* p, EPixelFormat format);
// False for a format it does not know.
bool WritePixel(byte* p, EPixelFormat format, UI32 colour);
// width x height pixels one by one; false for a null buffer or a compressed source.
bool ConvertPixels(byte* pDest, EPixelFormat destFormat, const byte* pSource, EPixelFormat sourceFormat, UI32 width,
				   UI32 height);

// DXT1, DXT3 or DXT5 blocks to RGBA_8888 pixels. Sets *pbAlpha for DXT3 and
// DXT5, never clears it. False for another format or a side above 4 that is
// not a multiple of 4.
bool DecodeDXT(byte* pDest, const byte* pSource, EPixelFormat format, UI32 width, UI32 height, bool* pbAlpha);
// Rewrites DXT blocks as their ATC twins in place and sets the format.
bool TranscodeDXTToATC(byte* pData, EPixelFormat& format, UI32 width, UI32 height);
EPixelFormat DXTToATC(EPixelFormat format);

// Encoders from RGBA_8888; width and height each at most 4 or a multiple of
// 4 (and not 0). Blocks that reach past a smaller image repeat its last
// column and row.
bool EncodeDXT1(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height);
bool EncodeDXT5(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height);
bool EncodeATCDX1(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height);
bool EncodeATCDX5(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height);
bool EncodeETC1(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height);

// PVRTC data of sourceSize bytes to RGBA_8888 (reporting alpha) or RGB_888.
bool DecodePVRTCToRGBA(byte* pDest, const byte* pSource, UI64 sourceSize, EPixelFormat format, UI32 width,
					   UI32 height, bool* pbAlpha);
bool DecodePVRTCToRGB(byte* pDest, const byte* pSource, UI64 sourceSize, EPixelFormat format, UI32 width,
					  UI32 height);
// ETC1_RGB data of sourceSize bytes to RGBA_8888.
bool DecodeETC1(byte* pDest, const byte* pSource, UI64 sourceSize, EPixelFormat format, UI32 width, UI32 height);
// No software decoder: always false.
bool DecodeETC2(byte* pDest, const byte* pSource, UI64 sourceSize, EPixelFormat format, UI32 width, UI32 height);

} // namespace pixelformat
} // namespace vorn
