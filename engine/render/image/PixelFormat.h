/*
 * PixelFormat.h: the engine's 32-bit pixel-format codes and the questions
 * asked of them (family, group, alpha, bits per pixel, the byte size of one
 * face, whether an image already satisfies a conversion target).
 * The codes are shared with the device format tables, so their values and bit
 * fields are fixed: family in bits 24-31 (bit 28 set for every compressed
 * family), group 20-23, alpha 16-19, bits per pixel 8-15, variant 0-7.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

enum EPixelFormat : I32 {
	PIXELFORMAT_NONE = 0,

	G_RGB = 0x05000000,
	RGB_888 = 0x05001801,
	RGBA_8888 = 0x05082001,
	G_LUM = 0x05100000,
	L_8 = 0x05100800,
	LA_88 = 0x05181000,
	G_RGB16 = 0x05200000,
	RGB_565 = 0x05201001,
	RGB_555 = 0x05201002,
	RGBA_5551 = 0x05211001,
	RGBA_4444 = 0x05241002,

	G_PVRTC = 0x11000000,
	PVRTC2_RGB = 0x11000202,
	PVRTC4_RGB = 0x11000404,
	PVRTC2 = 0x11010202,
	PVRTCII2 = 0x11010208,
	PVRTC4 = 0x11040404,
	PVRTCII4 = 0x11040410,

	G_DXT = 0x12000000,
	DXT1 = 0x12000401,
	DXT3 = 0x12040803,
	DXT5 = 0x12040805,

	G_ATC = 0x13000000,
	ATCDX1 = 0x13000401,
	ATCDX3 = 0x13040803,
	ATCDX5 = 0x13040805,

	G_ETC = 0x14000000,
	ETC1_RGB = 0x14000401,

	G_ETC2 = 0x15000000,
	ETC2_RGB = 0x15000402,
	ETC2_RGBA1 = 0x15010401,
	ETC2_RGBA = 0x15040801,

	G_ASTC = 0x16000000,
	ASTC_4x4 = 0x16001001,
	ASTC_5x4 = 0x16001402,
	ASTC_5x5 = 0x16001903,
	ASTC_6x5 = 0x16001e04,
	ASTC_6x6 = 0x16002405,
	ASTC_8x5 = 0x16002806,
	ASTC_8x6 = 0x16003007,
	ASTC_8x8 = 0x16004008,
	ASTC_10x5 = 0x16003209,
	ASTC_10x6 = 0x16003c0a,
	ASTC_10x8 = 0x1600500b,
	ASTC_10x10 = 0x1600640c,
	ASTC_12x10 = 0x1600780d,
	ASTC_12x12 = 0x1600900e,
};

// The largest image side any reader accepts: the largest texture GL reports
// on Mesa. A larger header is a lying one, refused before anything is made.
constexpr UI32 MAX_IMAGE_SIDE = 16384;

namespace pixelformat {

constexpr UI32 Code(EPixelFormat f) { return UI32(f); }

constexpr bool IsCompressed(EPixelFormat f) { return (Code(f) & 0x10000000u) != 0; }
constexpr bool IsUncompressed(EPixelFormat f) { return !IsCompressed(f); }
constexpr bool IsFamily(EPixelFormat f) { return (Code(f) & 0x00FFFFFFu) == 0; }
constexpr bool IsGroup(EPixelFormat f) { return (Code(f) & 0x000FFFFFu) == 0; }
constexpr EPixelFormat GetFamily(EPixelFormat f) { return EPixelFormat(Code(f) & 0xFF000000u); }
constexpr UI32 GetGroup(EPixelFormat f) { return (Code(f) >> 20) & 0xFu; }
constexpr bool IsPVRTC(EPixelFormat f) { return (Code(f) >> 24) == 0x11; }
constexpr bool IsDXT(EPixelFormat f) { return (Code(f) >> 24) == 0x12; }
constexpr bool IsATC(EPixelFormat f) { return (Code(f) >> 24) == 0x13; }
constexpr bool IsETC1(EPixelFormat f) { return (Code(f) >> 24) == 0x14; }
constexpr bool IsETC2(EPixelFormat f) { return (Code(f) >> 24) == 0x15; }
constexpr bool IsASTC(EPixelFormat f) { return (Code(f) >> 24) == 0x16; }
constexpr bool HasAlpha(EPixelFormat f) { return ((Code(f) >> 16) & 0xFu) != 0; }
constexpr UI32 GetBitsPerPixel(EPixelFormat f) { return (Code(f) >> 8) & 0xFFu; }
// The step of the pixel converters over an uncompressed format.
constexpr UI32 GetBytesPerPixel(EPixelFormat f) { return (Code(f) >> 11) & 0x1Fu; }

// Bytes of one face of width x height, in 64 bits so that no header can make
// the product wrap into a small buffer.
UI64 GetDataSize(EPixelFormat f, UI64 width, UI64 height);

// Whether an image in format current already satisfies a conversion to target.
bool Matches(EPixelFormat current, EPixelFormat target);

// Whether a power of two (0 counts as one, as the image sizes do).
constexpr bool IsPowerOfTwo(UI64 v) { return (v & (v - 1)) == 0; }

} // namespace pixelformat

} // namespace vorn
