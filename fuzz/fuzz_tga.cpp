// Decodes the input as a TGA file, then writes the image back.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecTGA.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x400000)
		return 0;
	vorn::CConstBufferStream stream(data, vorn::UI32(size));
	vorn::CImageCodec_TGA codec;
	vorn::TSmartPtr<vorn::CImage> pImage = codec.Decode(&stream, vorn::String("fuzz"));
	if (pImage) {
		vorn::CMemoryStream out;
		codec.Encode(&out, pImage);
	}
	return 0;
}
