/*
 * TestPictures.h: generated pictures for the image tests and benchmarks. The
 * "photograph" mixes smooth gradients, soft shapes, hard edges and a little
 * noise, as real content does, so that block encoders face both flat areas
 * and detail. Deterministic: the same size gives the same pixels. JPEG
 * files are made with libjpeg-turbo's compressor.
 */
#pragma once

#include "engine/core/Types.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace vorn {
namespace testpictures {

// RGBA pixels, alpha 255.
inline std::vector<byte> MakePhotograph(UI32 width, UI32 height) {
	std::vector<byte> pixels(size_t(width) * height * 4);
	UI32 seed = 12345;
	for (UI32 y = 0; y < height; ++y)
		for (UI32 x = 0; x < width; ++x) {
			const float u = float(x) / float(width), v = float(y) / float(height);
			seed = seed * 1664525u + 1013904223u;
			const float noise = float((seed >> 24) & 15) - 7.5f;
			float r = 90 + 80 * std::sin(u * 7.0f + v * 3.0f) + 40 * v;
			float g = 110 + 60 * std::cos(v * 9.0f - u * 2.0f) + 30 * std::sin(u * 23.0f);
			float b = 60 + 120 * u * v + 50 * std::sin((u - v) * 13.0f);
			const float dx = u - 0.6f, dy = v - 0.4f;
			if (dx * dx + dy * dy < 0.04f) { // a bright disc with a hard edge
				r = 230 - 60 * v;
				g = 200;
				b = 90;
			}
			if (((x / 16) + (y / 24)) % 7 == 0) // some sharp-edged tiles
				r *= 0.5f, g *= 0.6f;
			const float aChannel[3] = {r + noise, g + noise, b + noise};
			byte* p = pixels.data() + (size_t(y) * width + x) * 4;
			for (int c = 0; c < 3; ++c)
				p[c] = byte(aChannel[c] < 0 ? 0 : (aChannel[c] > 255 ? 255 : aChannel[c]));
			p[3] = 255;
		}
	return pixels;
}

// Peak signal-to-noise ratio over the first `channels` bytes of each pixel.
inline double PSNR(const byte* a, UI32 strideA, const byte* b, UI32 strideB, size_t pixels, UI32 channels) {
	double sum = 0;
	for (size_t i = 0; i < pixels; ++i)
		for (UI32 c = 0; c < channels; ++c) {
			const double d = double(a[i * strideA + c]) - double(b[i * strideB + c]);
			sum += d * d;
		}
	const double mse = sum / double(pixels * channels);
	return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A JPEG of the pixels (1, 3 or 4 components: grey, RGB, CMYK) written by
// libjpeg-turbo's compressor; full-resolution chroma keeps colours close.
inline std::vector<byte> MakeJPEG(UI32 width, UI32 height, int components, const std::vector<byte>& pixels,
								  int quality) {
	jpeg_compress_struct info;
	jpeg_error_mgr error;
	info.err = jpeg_std_error(&error);
	jpeg_create_compress(&info);
	unsigned char* pOut = nullptr;
	unsigned long size = 0;
	jpeg_mem_dest(&info, &pOut, &size);
	info.image_width = width;
	info.image_height = height;
	info.input_components = components;
	info.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK);
	jpeg_set_defaults(&info);
	jpeg_set_quality(&info, quality, TRUE);
	for (int c = 0; c < info.num_components; ++c)
		info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
	jpeg_start_compress(&info, TRUE);
	while (info.next_scanline < height) {
		JSAMPROW row = const_cast<byte*>(pixels.data()) + size_t(info.next_scanline) * width * components;
		jpeg_write_scanlines(&info, &row, 1);
	}
	jpeg_finish_compress(&info);
	std::vector<byte> bytes(pOut, pOut + size);
	jpeg_destroy_compress(&info);
	std::free(pOut);
	return bytes;
}

} // namespace testpictures
} // namespace vorn
