// Meta records from untrusted bytes: a record becomes valid only when its
// whole header, progress and text read, and a valid record writes back to
// the bytes it came from.
#include "engine/core/io/MemoryStream.h"
#include "game/app/save/SaveMeta.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x10000)
		return 0;
	CConstBufferStream stream(data, UI32(size));
	SSaveMeta meta;
	const bool read = meta.Read(&stream);
	if (read != meta.m_bValid)
		std::abort();
	if (!read) {
		if (meta.m_uiProgress != 0 || !meta.m_strInfo.IsEmpty())
			std::abort();
		return 0;
	}
	if (size < 26 || (UI32(data[24]) | UI32(data[25]) << 8) >= 0x7FFF)
		std::abort();
	CMemoryStream out;
	if (!meta.Write(&out) || std::memcmp(out.GetData(), data, 24) != 0)
		std::abort();
	return 0;
}
