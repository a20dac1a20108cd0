#include "engine/core/io/Stream.h"

namespace vorn {

bool IStream::WriteAll(const void* pBytes, UI32 n) {
	I32 r = Write(pBytes, n);
	return r >= 0 && UI32(r) == n;
}

bool IStream::ReadAll(void* pDest, UI32 n) {
	I32 r = Read(pDest, n);
	return r >= 0 && UI32(r) == n;
}

bool IStream::ReadToEnd() {
	byte scratch[4096];
	for (;;) {
		const I32 r = Read(scratch, sizeof(scratch));
		if (r <= 0)
			return r == 0;
	}
}

bool ISeekableStream::IsEnd() const {
	return Tell() >= GetSize();
}

bool ISeekableStream::Skip(UI32 n) {
	// A count that does not fit a signed offset would seek backwards.
	if (n > 0x7FFFFFFFu)
		return false;
	return Seek(I32(n), SEEK_ORIGIN_CURRENT);
}

bool ISeekableStream::Peek(void* pDest, UI32 n) {
	I32 r = Read(pDest, n);
	if (r < 0)
		return false;
	// Back by what was actually read: a short read near the end must not
	// leave the position before where it started.
	if (r > 0)
		Seek(-r, SEEK_ORIGIN_CURRENT);
	return UI32(r) == n;
}

} // namespace vorn
