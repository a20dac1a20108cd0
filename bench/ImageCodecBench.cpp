// Block codecs and pixel conversion, each beside its anchor in one run:
// ETC1 encoding and decoding against android-libetc1, DXT5 encoding against a
// bare loop of stb_dxt calls, PVRTC decoding against a memset of its output,
// and the common conversions from RGBA_8888 (to RGB_565, RGBA_4444,
// RGBA_5551, RGB_888 and L_8) each against a plain loop of the same
// arithmetic, with a memcpy of the source for scale.
#include "engine/render/image/BlockDecoders.h"
#include "engine/render/image/ETC1Encoder.h"
#include "engine/render/image/Image.h"
#include "engine/render/image/PixelConvert.h"
#include "tests/render/TestPictures.h"

#include <android/ETC1/etc1.h>
#include <benchmark/benchmark.h>
#include <stb/stb_dxt.h>

#include <cstring>
#include <vector>

using namespace vorn;

namespace {

// The side is a multiple of 4, so 4 x 4 blocks tile the picture exactly and the buffer sizes below
// need no rounding up: 1024 x 1024 / 16 gives 65536 blocks. A side that is not a multiple of 4
// would break that arithmetic.
constexpr UI32 SIZE = 1024;

// Made on the first call and shared from then on. Callers fetch it before their timed loop, so
// making the picture is not measured.
const std::vector<byte>& Photograph() {
	static const std::vector<byte> s_Picture = testpictures::MakePhotograph(SIZE, SIZE);
	return s_Picture;
}

// Drops the alpha byte of each pixel, because android-libetc1 takes three-byte pixels here. It
// runs ahead of the timed loop, so the library is not charged for the repacking.
std::vector<byte> RGBOf(const std::vector<byte>& rgba) {
	std::vector<byte> rgb(rgba.size() / 4 * 3);
	for (size_t i = 0; i < rgba.size() / 4; ++i)
		std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
	return rgb;
}

void BM_ETC1Encode_Ours(benchmark::State& state) {
	const std::vector<byte>& picture = Photograph();
	// ETC1 stores a block of 16 pixels in 8 bytes, half a byte per pixel: 524288 bytes for this
	// picture.
	std::vector<byte> blocks(SIZE * SIZE / 2);
	for (auto _ : state)
		pixelformat::EncodeETC1(blocks.data(), picture.data(), RGBA_8888, SIZE, SIZE);
	// Only the encoding is timed. The blocks of the last pass are decoded once afterwards, so that
	// the speed can be read together with the quality it was bought with.
	std::vector<byte> decoded(SIZE * SIZE * 4);
	DecodeETC1(blocks.data(), blocks.size(), SIZE, SIZE, decoded.data());
	// The counter takes the blocks of one iteration, and the library multiplies by the iterations
	// and divides by the time: 10 iterations in one second report 655360 blocks/s.
	state.counters["blocks/s"] = benchmark::Counter(double(SIZE * SIZE / 16), benchmark::Counter::kIsIterationInvariantRate);
	state.counters["PSNR"] = testpictures::PSNR(picture.data(), 4, decoded.data(), 4, SIZE * SIZE, 3);
}
BENCHMARK(BM_ETC1Encode_Ours)->Unit(benchmark::kMillisecond);

void BM_ETC1Encode_Library(benchmark::State& state) {
	const std::vector<byte> rgb = RGBOf(Photograph());
	std::vector<byte> blocks(SIZE * SIZE / 2);
	for (auto _ : state)
		etc1_encode_image(rgb.data(), SIZE, SIZE, 3, SIZE * 3, blocks.data());
	// The library's blocks go through the library's own decoder, into three-byte pixels, which is
	// why the strides given to PSNR are 3 here and 4 in BM_ETC1Encode_Ours.
	std::vector<byte> decoded(SIZE * SIZE * 3);
	etc1_decode_image(blocks.data(), decoded.data(), SIZE, SIZE, 3, SIZE * 3);
	state.counters["blocks/s"] = benchmark::Counter(double(SIZE * SIZE / 16), benchmark::Counter::kIsIterationInvariantRate);
	state.counters["PSNR"] = testpictures::PSNR(rgb.data(), 3, decoded.data(), 3, SIZE * SIZE, 3);
}
BENCHMARK(BM_ETC1Encode_Library)->Unit(benchmark::kMillisecond);

// Both ETC1 decoding benchmarks take their input from here, so they decode identical blocks and a
// change to our encoder does not shift their results.
std::vector<byte> LibraryBlocks() {
	const std::vector<byte> rgb = RGBOf(Photograph());
	std::vector<byte> blocks(SIZE * SIZE / 2);
	etc1_encode_image(rgb.data(), SIZE, SIZE, 3, SIZE * 3, blocks.data());
	return blocks;
}

void BM_ETC1Decode_Ours(benchmark::State& state) {
	const std::vector<byte> blocks = LibraryBlocks();
	// Our decoder writes four bytes per pixel and the library three, so for the same blocks this
	// side fills 4 MiB and the other 3 MiB.
	std::vector<byte> pixels(SIZE * SIZE * 4);
	for (auto _ : state)
		benchmark::DoNotOptimize(DecodeETC1(blocks.data(), blocks.size(), SIZE, SIZE, pixels.data()));
}
BENCHMARK(BM_ETC1Decode_Ours)->Unit(benchmark::kMillisecond);

void BM_ETC1Decode_Library(benchmark::State& state) {
	const std::vector<byte> blocks = LibraryBlocks();
	std::vector<byte> pixels(SIZE * SIZE * 3);
	for (auto _ : state)
		benchmark::DoNotOptimize(etc1_decode_image(blocks.data(), pixels.data(), SIZE, SIZE, 3, SIZE * 3));
}
BENCHMARK(BM_ETC1Decode_Library)->Unit(benchmark::kMillisecond);

void BM_DXT5Encode_Ours(benchmark::State& state) {
	const std::vector<byte>& picture = Photograph();
	// DXT5 takes 16 bytes for each block of 16 pixels, hence one byte per pixel.
	std::vector<byte> blocks(SIZE * SIZE);
	for (auto _ : state)
		pixelformat::EncodeDXT5(blocks.data(), picture.data(), RGBA_8888, SIZE, SIZE);
}
BENCHMARK(BM_DXT5Encode_Ours)->Unit(benchmark::kMillisecond);

void BM_DXT5Encode_StbLoop(benchmark::State& state) {
	const std::vector<byte>& picture = Photograph();
	std::vector<byte> blocks(SIZE * SIZE);
	// Holds one block as 16 RGBA pixels, the contiguous layout that stb_compress_dxt_block reads.
	byte aBlock[64];
	for (auto _ : state) {
		byte* pOut = blocks.data();
		for (UI32 by = 0; by < SIZE / 4; ++by)
			for (UI32 bx = 0; bx < SIZE / 4; ++bx, pOut += 16) {
				// Gathers the block's four rows, which lie a whole picture row apart in the
				// source. For by = 1, bx = 2, y = 3 the copy starts at (7 * 1024 + 8) * 4 = byte
				// 28704.
				for (UI32 y = 0; y < 4; ++y)
					std::memcpy(aBlock + y * 16, &picture[((by * 4 + y) * SIZE + bx * 4) * 4], 16);
				// The 1 asks for alpha, which makes the output block 16 bytes long and matches the
				// step of pOut. Without alpha a block would be 8 bytes and the output would have
				// gaps.
				stb_compress_dxt_block(pOut, aBlock, 1, STB_DXT_NORMAL);
			}
	}
}
BENCHMARK(BM_DXT5Encode_StbLoop)->Unit(benchmark::kMillisecond);

constexpr UI32 PVRTC_SIZE = 2048;

void BM_PVRTC4Decode(benchmark::State& state) {
	std::vector<byte> words(PVRTC_SIZE * PVRTC_SIZE / 2);
	// A fixed seed gives the same words in every run, so timings stay comparable. The top byte of
	// the state is taken because the low bits of such a generator repeat after short periods; the
	// first byte is 1015568748 >> 24 = 60.
	UI32 seed = 1;
	for (byte& b : words)
		b = byte((seed = seed * 1664525u + 1013904223u) >> 24);
	std::vector<byte> pixels(PVRTC_SIZE * PVRTC_SIZE * 4);
	for (auto _ : state)
		benchmark::DoNotOptimize(
			DecodePVRTC(words.data(), words.size(), 0, PVRTC_SIZE, PVRTC_SIZE, pixels.data(), true, nullptr));
}
BENCHMARK(BM_PVRTC4Decode)->Unit(benchmark::kMillisecond);

void BM_PVRTC4Decode_Memset(benchmark::State& state) {
	std::vector<byte> pixels(PVRTC_SIZE * PVRTC_SIZE * 4);
	for (auto _ : state) {
		std::memset(pixels.data(), int(state.iterations() & 0xFF), pixels.size());
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_PVRTC4Decode_Memset)->Unit(benchmark::kMillisecond);

// The common conversions from RGBA_8888, each beside a plain loop that does
// the same per pixel with nothing else around it: what a direct loop costs.
struct SConversion {
	EPixelFormat format;
	// Bytes of one output pixel. It sizes the output buffer, so it has to agree with what pfnPlain
	// writes per pixel.
	UI32 uiBytes;
	// The last argument counts pixels, not bytes.
	void (*pfnPlain)(byte* pOut, const byte* pIn, size_t pixels);
};

void Plain565(byte* pOut, const byte* pIn, size_t pixels) {
	for (size_t i = 0; i < pixels; ++i, pIn += 4, pOut += 2) {
		// Red takes the top five bits, green the middle six and blue the low five, each losing its
		// low bits without rounding: (255, 128, 0) becomes 31 << 11 | 32 << 5 = 0xFC00.
		const UI32 v = UI32((pIn[0] >> 3) << 11 | (pIn[1] >> 2) << 5 | pIn[2] >> 3);
		// Written byte by byte, low byte first, so the layout does not depend on the machine's
		// byte order.
		pOut[0] = byte(v);
		pOut[1] = byte(v >> 8);
	}
}

void Plain4444(byte* pOut, const byte* pIn, size_t pixels) {
	for (size_t i = 0; i < pixels; ++i, pIn += 4, pOut += 2) {
		// The high half of each channel is kept, with red on top and alpha lowest: (0x12, 0x34,
		// 0x56, 0x78) becomes 0x1357.
		const UI32 v = UI32((pIn[0] >> 4) << 12 | (pIn[1] >> 4) << 8 | (pIn[2] >> 4) << 4 | pIn[3] >> 4);
		pOut[0] = byte(v);
		pOut[1] = byte(v >> 8);
	}
}

void Plain5551(byte* pOut, const byte* pIn, size_t pixels) {
	for (size_t i = 0; i < pixels; ++i, pIn += 4, pOut += 2) {
		// Alpha shrinks to the lowest bit, which is its top bit: 127 gives 0 and 128 gives 1.
		const UI32 v = UI32((pIn[0] >> 3) << 11 | (pIn[1] >> 3) << 6 | (pIn[2] >> 3) << 1 | pIn[3] >> 7);
		pOut[0] = byte(v);
		pOut[1] = byte(v >> 8);
	}
}

void Plain888(byte* pOut, const byte* pIn, size_t pixels) {
	for (size_t i = 0; i < pixels; ++i, pIn += 4, pOut += 3) {
		pOut[0] = pIn[0];
		pOut[1] = pIn[1];
		pOut[2] = pIn[2];
	}
}

// The grey is the unweighted mean, cut down to a whole number: (255, 128, 0) gives 383 / 3 = 127.
// The sum is made in int, so it does not wrap at 255.
void PlainL8(byte* pOut, const byte* pIn, size_t pixels) {
	for (size_t i = 0; i < pixels; ++i, pIn += 4)
		pOut[i] = byte((pIn[0] + pIn[1] + pIn[2]) / 3);
}

// The benchmark argument is an index into this table. A new row is measured only when the
// DenseRange of both benchmarks below grows with it, and a range past the last row would read
// outside the table.
const SConversion s_aConversions[] = {
	{RGB_565, 2, Plain565}, {RGBA_4444, 2, Plain4444}, {RGBA_5551, 2, Plain5551}, {RGB_888, 3, Plain888}, {L_8, 1, PlainL8},
};

void BM_ConvertPixels(benchmark::State& state) {
	const SConversion& c = s_aConversions[state.range(0)];
	const std::vector<byte>& picture = Photograph();
	std::vector<byte> out(size_t(SIZE) * SIZE * c.uiBytes);
	for (auto _ : state) {
		pixelformat::ConvertPixels(out.data(), c.format, picture.data(), RGBA_8888, SIZE, SIZE);
		benchmark::ClobberMemory();
	}
	// The label puts the format's name in the report, where the argument alone would show just an
	// index.
	state.SetLabel(CImage::GetFormatName(c.format));
}
// DenseRange includes both ends, so 0 to 4 covers the five rows.
BENCHMARK(BM_ConvertPixels)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_ConvertPixels_PlainLoop(benchmark::State& state) {
	const SConversion& c = s_aConversions[state.range(0)];
	const std::vector<byte>& picture = Photograph();
	std::vector<byte> out(size_t(SIZE) * SIZE * c.uiBytes);
	for (auto _ : state) {
		// The indirect call is made once per picture, so its cost is not spread into the per-pixel
		// work.
		c.pfnPlain(out.data(), picture.data(), size_t(SIZE) * SIZE);
		benchmark::ClobberMemory();
	}
	state.SetLabel(CImage::GetFormatName(c.format));
}
BENCHMARK(BM_ConvertPixels_PlainLoop)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_ConvertPixels_Memcpy(benchmark::State& state) {
	const std::vector<byte>& picture = Photograph();
	// The copy reads the same 4 MiB as the conversions but also writes 4 MiB, while they write
	// between 1 and 3 MiB.
	std::vector<byte> out(picture.size());
	for (auto _ : state) {
		std::memcpy(out.data(), picture.data(), picture.size());
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_ConvertPixels_Memcpy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
