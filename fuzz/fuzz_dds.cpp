// Decodes the input after its first byte as a DDS file, with that byte
// (modulo 4) as the mip skip, then writes the image back.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecDDS.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 1 || size > 0x400000)
		return 0;
	vorn::CConstBufferStream stream(data + 1, vorn::UI32(size - 1));
	vorn::CImageCodec_DDS codec;
	codec.m_iMipSkip = data[0] & 3;
	vorn::TSmartPtr<vorn::CImage> pImage = codec.Decode(&stream, vorn::String("fuzz"));
	if (pImage) {
		vorn::CMemoryStream out;
		codec.Encode(&out, pImage);
	}
	return 0;
}
