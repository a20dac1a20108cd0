/*
 * Decodes PNG files to RGBA_8888 and packs BGR frames into PNG bytes, both through libpng's
 * simplified interface. Decode loads the whole file, then asks the store of kept decodes for
 * pixels made earlier from the same bytes; only on a miss does libpng run, and its result is then
 * kept. EncodePNG is independent of the codec class.
 */
#include "engine/render/image/ImageCodecPNG.h"

#include "engine/render/image/KeptDecodes.h"

#include <png.h>

#include <cstring>
#include <utility>

namespace vorn {

TSmartPtr<CImage> CImageCodec_PNG::Decode(ISeekableStream* pStream, const String& name) {
	std::vector<byte> bytes;
	if (!ReadWholeStream(pStream, MAX_FILE_SIZE, bytes) || bytes.empty())
		return nullptr;
	// Asked once, so that the lookup and the later store follow the same answer within one call.
	const bool keep = kept_decodes::IsEnabled();
	if (keep) {
		if (const std::shared_ptr<const kept_decodes::SPixels> spKept = kept_decodes::Find(bytes.data(), UI32(bytes.size()))) {
			TSmartPtr<CImage> pImage = MakeRef<CImage>(spKept->m_uiWidth, spKept->m_uiHeight, RGBA_8888, name);
			// The kept pixels must fill the new face exactly, or the copy below would overrun it
			// or leave part unset.
			if (!pImage->GetData(0) || pImage->GetDataSize(0) != spKept->m_aRGBA.size())
				return nullptr;
			std::memcpy(pImage->GetData(0), spKept->m_aRGBA.data(), spKept->m_aRGBA.size());
			return pImage;
		}
	}
	png_image image;
	std::memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
		return nullptr;
	// A header may state any size: refuse what no texture can be before the
	// face is made, and work the face size out in 64 bits.
	if (image.width == 0 || image.height == 0 || image.width > MAX_IMAGE_SIDE || image.height > MAX_IMAGE_SIDE) {
		// Between a successful begin and the finish call libpng holds state for this image, so
		// each early return here must free it. A failed begin and the finish call free it
		// themselves.
		png_image_free(&image);
		return nullptr;
	}
	TSmartPtr<CImage> pImage = MakeRef<CImage>(image.width, image.height, RGBA_8888, name);
	// Set after the begin call, which stores the file's own format in this field; the finish call
	// converts to whatever stands here.
	image.format = PNG_FORMAT_RGBA;
	// Widening the width first keeps the product in 64 bits. A 256 x 256 image must give 262144
	// bytes by all three counts before libpng writes into the face.
	if (!pImage->GetData(0) || pImage->GetDataSize(0) != UI64(image.width) * image.height * 4 ||
		PNG_IMAGE_SIZE(image) != pImage->GetDataSize(0)) {
		png_image_free(&image);
		return nullptr;
	}
	if (!png_image_finish_read(&image, nullptr, pImage->GetData(0), 0, nullptr))
		return nullptr;
	// Reached only after a complete decode, so a failed one is not kept. The pixels are copied, as
	// the caller gets the image itself.
	if (keep) {
		kept_decodes::SPixels pixels;
		pixels.m_uiWidth = image.width;
		pixels.m_uiHeight = image.height;
		pixels.m_aRGBA.assign(pImage->GetData(0), pImage->GetData(0) + pImage->GetDataSize(0));
		kept_decodes::Keep(bytes.data(), UI32(bytes.size()), std::move(pixels));
	}
	return pImage;
}

bool EncodePNG(const byte* pBGR, UI32 uiWidth, UI32 uiHeight, std::vector<byte>& out) {
	// The side limit keeps the stride well inside its signed 32-bit type: 32767 * 3 is 98301.
	if (!pBGR || uiWidth == 0 || uiHeight == 0 || uiWidth > 0x7FFF || uiHeight > 0x7FFF)
		return false;
	png_image image;
	std::memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = uiWidth;
	image.height = uiHeight;
	image.format = PNG_FORMAT_BGR;
	// A negative stride reads the rows from the last one up: the file's
	// first row is the frame's top.
	const png_int_32 stride = -png_int_32(uiWidth * 3);
	png_alloc_size_t size = 0;
	// With no buffer given, this call only works out the size; the second call writes. Both must
	// get the same pixels and stride.
	if (!png_image_write_to_memory(&image, nullptr, &size, 0, pBGR, stride, nullptr) || size == 0)
		return false;
	out.resize(size);
	if (!png_image_write_to_memory(&image, out.data(), &size, 0, pBGR, stride, nullptr)) {
		out.clear();
		return false;
	}
	// The second call stores the length it really wrote, so the vector is cut to that.
	out.resize(size);
	return true;
}

} // namespace vorn
