/*
 * Works out how much memory an image of a pixel format takes, and gives formats names for display.
 * MTLPixelFormatBlock maps a format to its block, first by a switch, then by the PVRTC and ASTC
 * value ranges. MTLPixelFormatImageSize multiplies whole blocks from that record, except for
 * PVRTC, which has a minimum size of its own. The range tests rely on the numbering of the
 * enumeration, so the two must change together.
 */
#include "engine/platform/mtl/MTLTypes.h"

namespace vorn::mtl {

namespace {

// Indexed by the distance from the first ASTC value of either range, so the order must match the
// enumeration.
const UI8 s_aASTCFootprints[14][2] = {
	{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6}, {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};

// Holds because the eight PVRTC values are consecutive, 160 to 167.
bool IsPVRTC(MTLPixelFormat format) { return format >= MTLPixelFormatPVRTC_RGB_2BPP && format <= MTLPixelFormatPVRTC_RGBA_4BPP_sRGB; }
bool IsPVRTC2(MTLPixelFormat format) {
	return format == MTLPixelFormatPVRTC_RGB_2BPP || format == MTLPixelFormatPVRTC_RGB_2BPP_sRGB ||
		   format == MTLPixelFormatPVRTC_RGBA_2BPP || format == MTLPixelFormatPVRTC_RGBA_2BPP_sRGB;
}
// Both ranges give the same index for the same footprint: 190 (sRGB) and 208 (LDR) both give 4,
// which is 6 x 6. The values 200 to 203 between the ranges give -1.
I32 ASTCIndex(MTLPixelFormat format) {
	if (format >= MTLPixelFormatASTC_4x4_sRGB && format < MTLPixelFormatASTC_4x4_sRGB + 14)
		return I32(format - MTLPixelFormatASTC_4x4_sRGB);
	if (format >= MTLPixelFormatASTC_4x4_LDR && format < MTLPixelFormatASTC_4x4_LDR + 14)
		return I32(format - MTLPixelFormatASTC_4x4_LDR);
	return -1;
}

} // namespace

void MTLASTCFootprint(UI32 i, UI32& uiWidth, UI32& uiHeight) {
	// An index past the table falls back to 4 x 4.
	if (i >= 14)
		i = 0;
	uiWidth = s_aASTCFootprints[i][0];
	uiHeight = s_aASTCFootprints[i][1];
}

SMTLFormatBlock MTLPixelFormatBlock(MTLPixelFormat format) {
	switch (format) {
	case MTLPixelFormatR8Unorm:
	case MTLPixelFormatR8Unorm_sRGB:
	case MTLPixelFormatStencil8:
		return {8, 1, 1};
	case MTLPixelFormatR16Uint:
	case MTLPixelFormatR16Sint:
	case MTLPixelFormatRG8Unorm:
	case MTLPixelFormatRG8Unorm_sRGB:
	case MTLPixelFormatB5G6R5Unorm:
	case MTLPixelFormatA1BGR5Unorm:
	case MTLPixelFormatABGR4Unorm:
		return {16, 1, 1};
	case MTLPixelFormatR32Float:
	case MTLPixelFormatRGBA8Unorm:
	case MTLPixelFormatRGBA8Unorm_sRGB:
	case MTLPixelFormatBGRA8Unorm:
	case MTLPixelFormatBGRA8Unorm_sRGB:
	case MTLPixelFormatRGB10A2Unorm:
	case MTLPixelFormatBGR10_XR:
	case MTLPixelFormatBGR10_XR_sRGB:
	case MTLPixelFormatDepth32Float:
		return {32, 1, 1};
	case MTLPixelFormatRGBA16Float:
	case MTLPixelFormatDepth32Float_Stencil8:
		return {64, 1, 1};
	case MTLPixelFormatETC2_RGB8:
	case MTLPixelFormatETC2_RGB8_sRGB:
	case MTLPixelFormatETC2_RGB8A1:
	case MTLPixelFormatETC2_RGB8A1_sRGB:
		return {64, 4, 4};
	case MTLPixelFormatEAC_RGBA8:
	case MTLPixelFormatEAC_RGBA8_sRGB:
		return {128, 4, 4};
	default:
		break;
	}
	// Both kinds use 64-bit blocks: 8 x 4 pixels make 2 bits per pixel, 4 x 4 make 4.
	if (IsPVRTC(format))
		return IsPVRTC2(format) ? SMTLFormatBlock {64, 8, 4} : SMTLFormatBlock {64, 4, 4};
	const I32 astc = ASTCIndex(format);
	if (astc >= 0)
		return {128, s_aASTCFootprints[astc][0], s_aASTCFootprints[astc][1]};
	// An unknown format has 0 bits but a 1 x 1 block, so callers can divide by the block size and
	// get an image size of 0.
	return {0, 1, 1};
}

UI64 MTLPixelFormatImageSize(MTLPixelFormat format, UI32 uiWidth, UI32 uiHeight) {
	if (IsPVRTC(format)) {
		const bool two = IsPVRTC2(format);
		// Small images are raised to the minimum: 4 x 4 at 2 bits counts as 16 x 8, and at 4 bits
		// as 8 x 8, 32 bytes either way.
		const UI64 w = uiWidth > (two ? 16u : 8u) ? uiWidth : (two ? 16u : 8u);
		const UI64 h = uiHeight > 8u ? uiHeight : 8u;
		return (w * h * (two ? 2 : 4) + 7) / 8;
	}
	const SMTLFormatBlock block = MTLPixelFormatBlock(format);
	// Partly covered blocks count whole: 10 x 10 in a 64-bit 4 x 4 format is 3 * 3 blocks, 72
	// bytes. Widening to 64 bits first keeps the rounding from wrapping for very large sides.
	const UI64 across = (UI64(uiWidth) + block.uiBlockWidth - 1) / block.uiBlockWidth;
	const UI64 down = (UI64(uiHeight) + block.uiBlockHeight - 1) / block.uiBlockHeight;
	return across * down * block.uiBitsPerBlock / 8;
}

const char* MTLPixelFormatName(MTLPixelFormat format) {
	switch (format) {
	case MTLPixelFormatInvalid: return "Invalid";
	case MTLPixelFormatR8Unorm: return "R8Unorm";
	case MTLPixelFormatR8Unorm_sRGB: return "R8Unorm_sRGB";
	case MTLPixelFormatR16Uint: return "R16Uint";
	case MTLPixelFormatR16Sint: return "R16Sint";
	case MTLPixelFormatRG8Unorm: return "RG8Unorm";
	case MTLPixelFormatRG8Unorm_sRGB: return "RG8Unorm_sRGB";
	case MTLPixelFormatB5G6R5Unorm: return "B5G6R5Unorm";
	case MTLPixelFormatA1BGR5Unorm: return "A1BGR5Unorm";
	case MTLPixelFormatABGR4Unorm: return "ABGR4Unorm";
	case MTLPixelFormatR32Float: return "R32Float";
	case MTLPixelFormatRGBA8Unorm: return "RGBA8Unorm";
	case MTLPixelFormatRGBA8Unorm_sRGB: return "RGBA8Unorm_sRGB";
	case MTLPixelFormatBGRA8Unorm: return "BGRA8Unorm";
	case MTLPixelFormatBGRA8Unorm_sRGB: return "BGRA8Unorm_sRGB";
	case MTLPixelFormatRGB10A2Unorm: return "RGB10A2Unorm";
	case MTLPixelFormatRGBA16Float: return "RGBA16Float";
	case MTLPixelFormatEAC_RGBA8: return "EAC_RGBA8";
	case MTLPixelFormatETC2_RGB8: return "ETC2_RGB8";
	case MTLPixelFormatETC2_RGB8A1: return "ETC2_RGB8A1";
	case MTLPixelFormatDepth32Float: return "Depth32Float";
	case MTLPixelFormatStencil8: return "Stencil8";
	case MTLPixelFormatDepth32Float_Stencil8: return "Depth32Float_Stencil8";
	case MTLPixelFormatBGR10_XR: return "BGR10_XR";
	case MTLPixelFormatBGR10_XR_sRGB: return "BGR10_XR_sRGB";
	default: break;
	}
	// These two families share one name each, whatever the bit rate, footprint or sRGB variant; a
	// value matched nowhere gives the last text, so the result is never null.
	if (IsPVRTC(format))
		return "PVRTC";
	if (ASTCIndex(format) >= 0)
		return "ASTC";
	return "format?";
}

} // namespace vorn::mtl
