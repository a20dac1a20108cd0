// Runs the block decoders over the input's bytes. The first five bytes pick
// the format and the size (any size, powers of two or not, up to 64 x 64);
// the rest is the block data, handed over with its true length. The decoders
// must not read or write outside the buffers they are given.
#include "engine/render/image/BlockDecoders.h"
#include "engine/render/image/PixelConvert.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 5 || size > 0x100000)
		return 0;
	const UI32 width = data[1] & 63, height = data[2] & 63;
	const UI32 selector = data[0] % 6;
	const std::vector<byte> blocks(data + 5, data + size);
	std::vector<byte> pixels(size_t(width) * height * 4 + 1);
	switch (selector) {
	case 0:
	case 1:
		DecodePVRTC(blocks.data(), blocks.size(), selector, width, height, pixels.data(), true, nullptr);
		break;
	case 2:
		DecodeETC1(blocks.data(), blocks.size(), width, height, pixels.data());
		break;
	default: {
		// DXT takes its length from the size rule: only whole data is passed.
		const EPixelFormat format = selector == 3 ? DXT1 : (selector == 4 ? DXT3 : DXT5);
		if (blocks.size() < pixelformat::GetDataSize(format, width, height))
			return 0;
		std::vector<byte> exact(blocks.begin(), blocks.begin() + ptrdiff_t(pixelformat::GetDataSize(format, width, height)));
		bool bAlpha = false;
		pixelformat::DecodeDXT(pixels.data(), exact.data(), format, width, height, &bAlpha);
		EPixelFormat atc = format;
		pixelformat::TranscodeDXTToATC(exact.data(), atc, width, height);
		break;
	}
	}
	return 0;
}
