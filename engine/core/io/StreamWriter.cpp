/*
 * Puts a 16-byte header on a stream and then appends values, each going through Write, which
 * counts a short write as a failure. A stream has to be attached first; without one the writes
 * return false. Strings of both widths share one counted layout, and Reserve with WriteAt fills in
 * a value that becomes known only after later data.
 */
#include "engine/core/io/StreamWriter.h"

#include "engine/core/io/ByteOrder.h"

namespace vorn {

CStreamWriter::CStreamWriter()
	: m_uiMagic(0), m_uiVersion(0), m_bObjectVersions(false), m_pStream(nullptr), m_pContext(nullptr) {}

I32 CStreamWriter::Begin(ISeekableStream* pStream, UI32 magic, UI32 version) {
	m_pStream = pStream;
	m_uiMagic = magic;
	m_uiVersion = version;
	if (!pStream)
		return -1;
	const UI32 words[4] = {STREAM_SIGNATURE, STREAM_CONTAINER_VERSION, magic, version};
	I32 r = -1;
	for (UI32 w : words) {
		byte b[4];
		WriteLE32(b, w);
		r = pStream->Write(b, 4);
	}
	return r;
}

bool CStreamWriter::Write(const void* pBytes, UI32 n) {
	if (!m_pStream)
		return false;
	I32 r = m_pStream->Write(pBytes, n);
	return r >= 0 && UI32(r) == n;
}

namespace {

template <typename TStr> bool WriteCounted(CStreamWriter& w, const TStr& s) {
	typedef typename TStr::Char Char;
	// The count includes the terminator: "abc" stores 4, then three characters and one zero.
	UI32 count = UI32(s.GetLength()) + 1;
	// Engine strings stop at 32765 characters; the count field could not say more.
	if (count > 0xFFFF)
		count = 0xFFFF;
	UI16 count16 = UI16(count);
	if (!w.Write(&count16, 2))
		return false;
	const Char* text = s.GetText();
	UI32 chars = UI32(s.GetLength()) < count ? UI32(s.GetLength()) : count;
	if (chars && !w.Write(text, chars * sizeof(Char)))
		return false;
	if (chars < count) {
		const Char zero = 0;
		return w.Write(&zero, sizeof(Char));
	}
	return true;
}

} // namespace

bool CStreamWriter::WriteString(const String& s) {
	return WriteCounted(*this, s);
}

bool CStreamWriter::WriteStringW(const StringW& s) {
	return WriteCounted(*this, s);
}

bool CStreamWriter::WriteReals(const Real* pReals, UI32 count) {
	static_assert(sizeof(Real) == 4, "reals are IEEE single precision on the stream");
	return Write(pReals, count * sizeof(Real));
}

bool CStreamWriter::Reserve(UI32 n, UI32& position) {
	if (!m_pStream)
		return false;
	// Taken before the padding, so it names the first reserved byte, the one to hand to WriteAt.
	position = m_pStream->Tell();
	return m_pStream->WritePadding(n);
}

bool CStreamWriter::WriteAt(UI32 position, const void* pBytes, UI32 n) {
	if (!m_pStream)
		return false;
	// Remembered before the seek, so that later writes go on after the data already there instead
	// of over it.
	UI32 back = m_pStream->Tell();
	if (!m_pStream->Seek(I32(position), SEEK_ORIGIN_START))
		return false;
	if (!Write(pBytes, n))
		return false;
	return m_pStream->Seek(I32(back), SEEK_ORIGIN_START);
}

} // namespace vorn
