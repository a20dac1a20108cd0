/*
 * Compresses an image to JPEG in memory. WriteJPEG checks the size and prepares tightly packed
 * grey or RGB bytes, then Compress feeds them to libjpeg row by row. An error inside libjpeg jumps
 * back into Compress, which returns false, and out is assigned only on success.
 */
#include "tools/imageconv/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace vorn {
namespace tools {

namespace {

// libjpeg's own error exit ends the process: a failure comes back here instead.
struct SErrorManager {
	// Must stay the first member: ErrorExit casts libjpeg's pointer to it back to the whole
	// struct.
	jpeg_error_mgr base;
	std::jmp_buf jump;
};

void ErrorExit(j_common_ptr pInfo) { std::longjmp(reinterpret_cast<SErrorManager*>(pInfo->err)->jump, 1); }

void SilentMessage(j_common_ptr) {}

// Kept apart from WriteJPEG so that no object with a destructor lives
// across the jump.
bool Compress(const byte* pPixels, UI32 uiWidth, UI32 uiHeight, int iComponents, int iQuality,
			  unsigned char** ppOut, unsigned long* pSize) {
	jpeg_compress_struct info;
	SErrorManager error;
	info.err = jpeg_std_error(&error.base);
	error.base.error_exit = ErrorExit;
	error.base.output_message = SilentMessage;
	if (setjmp(error.jump)) {
		jpeg_destroy_compress(&info);
		return false;
	}
	jpeg_create_compress(&info);
	// Starting from null, libjpeg allocates and grows the buffer; pointer and size are final only
	// after jpeg_finish_compress.
	jpeg_mem_dest(&info, ppOut, pSize);
	info.image_width = uiWidth;
	info.image_height = uiHeight;
	info.input_components = iComponents;
	info.in_color_space = iComponents == 1 ? JCS_GRAYSCALE : JCS_RGB;
	jpeg_set_defaults(&info);
	jpeg_set_quality(&info, iQuality, TRUE);
	// Must follow jpeg_set_defaults, which would restore halved chroma for colour.
	for (int c = 0; c < info.num_components; ++c)
		info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
	jpeg_start_compress(&info, TRUE);
	while (info.next_scanline < uiHeight) {
		// With 100 RGB pixels a row, row 2 starts at byte 600; size_t keeps the product from
		// wrapping at 32 bits.
		JSAMPROW row = const_cast<byte*>(pPixels) + size_t(info.next_scanline) * uiWidth * UI32(iComponents);
		jpeg_write_scanlines(&info, &row, 1);
	}
	jpeg_finish_compress(&info);
	jpeg_destroy_compress(&info);
	return true;
}

} // namespace

bool WriteJPEG(const CImage& image, int iQuality, std::vector<byte>& out) {
	// JPEG headers store each dimension in 16 bits.
	if (image.m_uiWidth == 0 || image.m_uiHeight == 0 || image.m_uiWidth > 0xFFFF || image.m_uiHeight > 0xFFFF)
		return false;
	TSmartPtr<CImage> spRGB = image.Clone(false);
	const bool bGrey = image.m_eFormat == L_8;
	if (!spRGB || (!bGrey && !spRGB->Convert(RGB_888, false)) || !spRGB->GetData(0))
		return false;
	unsigned char* pOut = nullptr;
	unsigned long size = 0;
	const bool bOk =
		Compress(spRGB->GetData(0), spRGB->m_uiWidth, spRGB->m_uiHeight, bGrey ? 1 : 3, iQuality, &pOut, &size);
	if (bOk)
		out.assign(pOut, pOut + size);
	std::free(pOut);
	return bOk;
}

} // namespace tools
} // namespace vorn
