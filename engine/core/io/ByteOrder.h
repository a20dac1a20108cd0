/*
 * ByteOrder.h: little-endian fields of file headers and block data, read and
 * written byte by byte so that neither alignment nor the host's order matters.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

inline UI32 ReadLE16(const byte* p) { return UI32(p[0]) | (UI32(p[1]) << 8); }
inline UI32 ReadLE32(const byte* p) { return UI32(p[0]) | (UI32(p[1]) << 8) | (UI32(p[2]) << 16) | (UI32(p[3]) << 24); }
inline void WriteLE16(byte* p, UI32 v) {
	p[0] = byte(v);
	p[1] = byte(v >> 8);
}
inline void WriteLE32(byte* p, UI32 v) {
	p[0] = byte(v);
	p[1] = byte(v >> 8);
	p[2] = byte(v >> 16);
	p[3] = byte(v >> 24);
}

} // namespace vorn
