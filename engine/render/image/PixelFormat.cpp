/*
 * Computes the bytes an image takes in a format and decides whether a format already satisfies a
 * requested one. Most block formats raise small sides to a minimum, ASTC counts whole blocks, and
 * the rest go by bits per pixel. Matches compares from the general to the exact: family, then
 * group, then the full code.
 */
#include "engine/render/image/PixelFormat.h"

#include <algorithm>

namespace vorn {
namespace pixelformat {

namespace {

// The ASTC footprints in the order of their variant byte (1 = 4x4).
struct SBlockSize {
	UI8 w, h;
};
constexpr SBlockSize s_aASTCBlocks[14] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6},
										  {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};

} // namespace

UI64 GetDataSize(EPixelFormat f, UI64 width, UI64 height) {
	switch (f) {
	case PVRTC2:
	case PVRTC2_RGB:
		return (std::max<UI64>(width, 16) * std::max<UI64>(height, 8) * 2 + 7) / 8;
	case PVRTCII2:
		return (std::max<UI64>(width, 8) * std::max<UI64>(height, 4) * 2 + 7) / 8;
	case PVRTC4:
	case PVRTC4_RGB:
		return (std::max<UI64>(width, 8) * std::max<UI64>(height, 8) * 4 + 7) / 8;
	case PVRTCII4:
		return (std::max<UI64>(width, 4) * std::max<UI64>(height, 4) * 4 + 7) / 8;
	case DXT1:
	case ATCDX1:
	case ETC1_RGB:
	case ETC2_RGB:
	case ETC2_RGBA1:
		// Even a 1x1 image takes a full 4x4 block, 8 bytes.
		return std::max<UI64>(width, 4) * std::max<UI64>(height, 4) / 2;
	case DXT3:
	case DXT5:
	case ATCDX3:
	case ATCDX5:
	case ETC2_RGBA:
		return std::max<UI64>(width, 4) * std::max<UI64>(height, 4);
	default:
		break;
	}
	if (IsASTC(f) && !IsFamily(f)) {
		const UI32 variant = Code(f) & 0xFF;
		if (variant >= 1 && variant <= 14) {
			const SBlockSize b = s_aASTCBlocks[variant - 1];
			// Partly covered blocks count whole: 100x100 in 6x6 blocks takes 17 * 17 * 16 = 4624
			// bytes.
			return ((width + b.w - 1) / b.w) * ((height + b.h - 1) / b.h) * 16;
		}
	}
	return (std::max<UI64>(width, 1) * GetBitsPerPixel(f) * std::max<UI64>(height, 1) + 7) / 8;
}

bool Matches(EPixelFormat current, EPixelFormat target) {
	if (GetFamily(current) != GetFamily(target))
		return false;
	// A bare family code on just one side accepts any format of that family; a bare group, whose
	// low 20 bits are 0, does the same within its group.
	const bool bCurrentFamily = current == GetFamily(current);
	const bool bTargetFamily = target == GetFamily(target);
	if (bCurrentFamily != bTargetFamily)
		return true;
	if (GetGroup(current) != GetGroup(target))
		return false;
	const bool bCurrentGroup = (Code(current) & 0xFFFFFu) == 0;
	const bool bTargetGroup = (Code(target) & 0xFFFFFu) == 0;
	return bCurrentGroup != bTargetGroup || current == target;
}

} // namespace pixelformat
} // namespace vorn
