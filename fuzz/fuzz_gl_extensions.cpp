// The extension parser over arbitrary texts and major versions: the first
// four bytes are the version, the rest the extension string (copied so that
// it ends exactly at its terminator). Only ids 0 to 11 may be set, and 5, 9
// and 10 always are.
#include "engine/render/gles/RenderGL.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 4 || size > 0x100000)
		return 0;
	UI32 major = 0;
	std::memcpy(&major, data, 4);
	char* text = static_cast<char*>(std::malloc(size - 4 + 1));
	if (!text)
		return 0;
	std::memcpy(text, data + 4, size - 4);
	text[size - 4] = 0;
	GLES20_Extensions extensions;
	extensions.Parse(text, major);
	const UI32 flags = extensions.GetFlags();
	const UI32 always = (1u << 5) | (1u << 9) | (1u << 10);
	if ((flags & ~0xFFFu) != 0 || (flags & always) != always || extensions.HasExtension(12))
		std::abort();
	if (((flags >> 6) & 1) != (major >= 3 ? 1u : 0u))
		std::abort();
	std::free(text);
	return 0;
}
