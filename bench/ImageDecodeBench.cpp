// The library-backed decoders beside the libraries called directly, on the
// same bytes in one run: a 2048 x 2048 RGBA PNG, a 2048 x 2048 colour JPEG, a
// DXT5 DDS with 12 levels against a memcpy of its bytes, and a "ptx" holding
// the PNG against the PNG codec.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecDDS.h"
#include "engine/render/image/ImageCodecJPG.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/render/image/ImageCodecPTEX.h"
#include "tests/render/TestPictures.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstring>
#include <vector>

using namespace vorn;

namespace {

// A power of two, 2 to the 11th, so the chain of halved sides from 2048 down to 1 has exactly the
// 12 levels that the DDS holds.
constexpr UI32 SIZE = 2048;

const std::vector<byte>& Picture() {
	static const std::vector<byte> s_Picture = testpictures::MakePhotograph(SIZE, SIZE);
	return s_Picture;
}

const std::vector<byte>& PNGBytes() {
	// Empty means not yet encoded. The benchmarks ask for the bytes before their loop starts, so
	// encoding is not timed.
	static std::vector<byte> s_Bytes;
	if (s_Bytes.empty()) {
		png_image image;
		// libpng's simplified interface expects the structure zeroed and its version set before
		// the first call.
		std::memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		image.width = SIZE;
		image.height = SIZE;
		image.format = PNG_FORMAT_RGBA;
		png_alloc_size_t size = 0;
		// With no buffer given, this call only reports the size needed. The second call takes that
		// size as the buffer's capacity and puts the length written in its place, which the last
		// resize trims to.
		png_image_write_to_memory(&image, nullptr, &size, 0, Picture().data(), 0, nullptr);
		s_Bytes.resize(size);
		png_image_write_to_memory(&image, s_Bytes.data(), &size, 0, Picture().data(), 0, nullptr);
		s_Bytes.resize(size);
	}
	return s_Bytes;
}

const std::vector<byte>& JPEGBytes() {
	static std::vector<byte> s_Bytes;
	if (s_Bytes.empty()) {
		// The JPEG has three channels, so alpha is left out before encoding.
		std::vector<byte> rgb(size_t(SIZE) * SIZE * 3);
		for (size_t i = 0; i < size_t(SIZE) * SIZE; ++i)
			std::memcpy(&rgb[i * 3], &Picture()[i * 4], 3);
		s_Bytes = testpictures::MakeJPEG(SIZE, SIZE, 3, rgb, 85);
	}
	return s_Bytes;
}

const std::vector<byte>& DDSBytes() {
	static std::vector<byte> s_Bytes;
	if (s_Bytes.empty()) {
		// Four bytes of magic and a header of 124; fields not set below stay zero.
		s_Bytes.assign(128, 0);
		// Offsets count from the start of the file, magic included. The lambda needs no capture
		// because s_Bytes is static.
		auto put = [](size_t at, UI32 v) { std::memcpy(&s_Bytes[at], &v, 4); };
		put(0, CImageCodec_DDS::MAGIC);
		put(4, 124);
		// Height comes before width in a DDS header; the picture is square, so both get the same
		// value.
		put(12, SIZE);
		put(16, SIZE);
		// The level count has to match the loop below, which appends the data of 12 levels.
		put(28, 12);
		put(76, 32);
		// This flag says that the format is named by the four-character code that follows.
		put(80, 0x4);
		put(84, FourCC("DXT5"));
		// Levels follow one another from largest to smallest, each filled with its own byte value,
		// up to 11 * 17 = 187. The side stops at 1 and does not fall to 0.
		for (UI32 level = 0, side = SIZE; level < 12; ++level, side = side > 1 ? side / 2 : 1)
			s_Bytes.resize(s_Bytes.size() + size_t(pixelformat::GetDataSize(DXT5, side, side)), byte(level * 17));
	}
	return s_Bytes;
}

void DecodeWith(benchmark::State& state, CImageCodec& codec, const std::vector<byte>& bytes) {
	for (auto _ : state) {
		// Each pass gets a new stream, so decoding starts at the first byte every time. The image
		// is released at the end of the pass, inside the timed loop.
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CImage> pImage = codec.Decode(&stream, String("bench"));
		if (!pImage)
			state.SkipWithError("decode failed");
		benchmark::DoNotOptimize(pImage.Get());
	}
	// Counts the encoded bytes, not the pixels, so rates compare between rows that read the same
	// bytes but not between file formats.
	state.SetBytesProcessed(I64(state.iterations()) * I64(bytes.size()));
}

void BM_PNG_Codec(benchmark::State& state) {
	CImageCodec_PNG codec;
	DecodeWith(state, codec, PNGBytes());
}
BENCHMARK(BM_PNG_Codec)->Unit(benchmark::kMillisecond);

void BM_PNG_Library(benchmark::State& state) {
	const std::vector<byte>& bytes = PNGBytes();
	// One buffer serves all passes, so the library's row includes no allocation of the output.
	std::vector<byte> pixels(size_t(SIZE) * SIZE * 4);
	for (auto _ : state) {
		png_image image;
		std::memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
		// Has to stand between the two calls: reading the header sets the format to the file's
		// own, and the value found here by the finishing call decides the layout of the output.
		image.format = PNG_FORMAT_RGBA;
		png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(bytes.size()));
}
BENCHMARK(BM_PNG_Library)->Unit(benchmark::kMillisecond);

void BM_JPEG_Codec(benchmark::State& state) {
	CImageCodec_JPG codec;
	DecodeWith(state, codec, JPEGBytes());
}
BENCHMARK(BM_JPEG_Codec)->Unit(benchmark::kMillisecond);

void BM_JPEG_Library(benchmark::State& state) {
	const std::vector<byte>& bytes = JPEGBytes();
	std::vector<byte> pixels(size_t(SIZE) * SIZE * 3);
	for (auto _ : state) {
		jpeg_decompress_struct info;
		jpeg_error_mgr error;
		// The error handler has to be in place before the decompressor is created, since creation
		// can already report errors through it.
		info.err = jpeg_std_error(&error);
		jpeg_create_decompress(&info);
		jpeg_mem_src(&info, bytes.data(), bytes.size());
		jpeg_read_header(&info, TRUE);
		jpeg_start_decompress(&info);
		while (info.output_scanline < info.output_height) {
			// jpeg_read_scanlines advances output_scanline, which both moves the row pointer and
			// ends the loop: after 10 rows the next one starts at 10 * 2048 * 3 = byte 61440.
			JSAMPROW row = pixels.data() + size_t(info.output_scanline) * SIZE * 3;
			jpeg_read_scanlines(&info, &row, 1);
		}
		jpeg_finish_decompress(&info);
		jpeg_destroy_decompress(&info);
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(bytes.size()));
}
BENCHMARK(BM_JPEG_Library)->Unit(benchmark::kMillisecond);

void BM_DDS_Codec(benchmark::State& state) {
	CImageCodec_DDS codec;
	DecodeWith(state, codec, DDSBytes());
}
BENCHMARK(BM_DDS_Codec)->Unit(benchmark::kMillisecond);

void BM_DDS_Memcpy(benchmark::State& state) {
	const std::vector<byte>& bytes = DDSBytes();
	std::vector<byte> copy(bytes.size());
	for (auto _ : state) {
		std::memcpy(copy.data(), bytes.data(), bytes.size());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(bytes.size()));
}
BENCHMARK(BM_DDS_Memcpy)->Unit(benchmark::kMillisecond);

void BM_PTX_OfPNG(benchmark::State& state) {
	CImageCodec_PTEX codec;
	// The codec is handed the very bytes that BM_PNG_Codec decodes, so the difference between the
	// two rows is what going through this codec adds.
	DecodeWith(state, codec, PNGBytes());
}
BENCHMARK(BM_PTX_OfPNG)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
