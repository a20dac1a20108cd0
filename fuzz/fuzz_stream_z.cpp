// The compressed stream alone. The input is read as a "QdZP" or bare zlib
// stream in steps whose sizes its first byte picks, read again after a seek
// back to the start, and inflated by zlib itself for reference: a stream
// that ends cleanly has passed zlib's checksum and gave exactly zlib's bytes,
// and one that zlib refuses never ends cleanly. Then the input is written
// through a compressing stream (direct or buffered) and must read back.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamZ.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

using namespace vorn;

namespace {

// Inflates more than this and the input is not looked at further.
constexpr size_t kMostOut = 1 << 22;

enum EEnd { END_CLEAN, END_FAILED, END_TOO_LONG };

EEnd ReadAll(CStreamZ& z, UI32 step, std::vector<uint8_t>& out) {
	std::vector<uint8_t> buffer(step);
	for (;;) {
		const I32 r = z.Read(buffer.data(), step);
		if (r < 0)
			return END_FAILED;
		if (r == 0)
			return END_CLEAN;
		if (UI32(r) > step)
			std::abort();
		out.insert(out.end(), buffer.begin(), buffer.begin() + r);
		if (out.size() > kMostOut)
			return END_TOO_LONG;
	}
}

// zlib's own answer for the same bytes: true and the data when the stream
// ends with a good checksum.
bool Reference(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
	if (size >= 12 && data[0] == 'Q' && (data[1] == 'd' || data[1] == 'L') && data[2] == 'Z' && data[3] == 'P') {
		data += 12;
		size -= 12;
	}
	z_stream s;
	std::memset(&s, 0, sizeof(s));
	if (inflateInit(&s) != Z_OK)
		return false;
	s.next_in = const_cast<Bytef*>(data);
	s.avail_in = uInt(size);
	uint8_t buffer[8192];
	int r;
	do {
		s.next_out = buffer;
		s.avail_out = sizeof(buffer);
		r = inflate(&s, Z_NO_FLUSH);
		out.insert(out.end(), buffer, buffer + (sizeof(buffer) - s.avail_out));
	} while (r == Z_OK && out.size() <= kMostOut);
	inflateEnd(&s);
	return r == Z_STREAM_END;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 1 || size > 0x40000)
		return 0;
	static const UI32 kSteps[8] = {1, 7, 64, 512, 4095, 4096, 65535, 200000};
	const UI32 step = kSteps[data[0] & 7];
	const bool bBuffered = (data[0] & 8) != 0;
	++data;
	--size;

	CConstBufferStream source(data, UI32(size));
	CStreamZ z(nullptr, false, 0, 0);
	z.Open(&source, false, 4096, 4096);
	std::vector<uint8_t> first;
	const EEnd end = ReadAll(z, step, first);
	if (end == END_TOO_LONG)
		return 0;
	if (end == END_CLEAN && !z.IsEnd())
		std::abort();
	// An empty source reads as an empty stream, which zlib would not take.
	std::vector<uint8_t> expected;
	const bool bReference = size == 0 || Reference(data, size, expected);
	if ((end == END_CLEAN) != bReference || (bReference && first != expected))
		std::abort();

	// A seek back reads the same bytes and ends the same way.
	if (z.Seek(0, SEEK_ORIGIN_START)) {
		std::vector<uint8_t> second;
		if (ReadAll(z, step == 1 ? 3 : step - 1, second) != end || second != first)
			std::abort();
	}
	z.Close();

	// What is written reads back, also through the buffered form.
	if (size == 0)
		return 0;
	CMemoryStream packed(0, true, 64);
	{
		CStreamZ w(nullptr, true, 0, 0);
		if (!w.Open(&packed, true, bBuffered ? 4096 : 0, bBuffered ? 4096 : 0) ||
			w.Write(data, UI32(size)) != I32(size) || !w.Close())
			std::abort();
	}
	packed.Seek(0, SEEK_ORIGIN_START);
	CStreamZ back(&packed, false, 0, 0);
	std::vector<uint8_t> again;
	if (ReadAll(back, 4096, again) != END_CLEAN || again != std::vector<uint8_t>(data, data + size) ||
		back.GetSize() != UI32(size))
		std::abort();
	return 0;
}
