// Decodes the input with the engine's png codec.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecPNG.h"

#include <cstddef>
#include <cstdint>

// Decodes the bytes once from memory; whatever image comes back is released unexamined on return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	// At most 11 MiB passes, so the UI32 cast below keeps the whole size.
	if (size > 0xB00000)
		return 0;
	vorn::CConstBufferStream stream(data, vorn::UI32(size));
	vorn::CImageCodec_PNG codec;
	vorn::TSmartPtr<vorn::CImage> pImage = codec.Decode(&stream, vorn::String("fuzz"));
	return 0;
}
