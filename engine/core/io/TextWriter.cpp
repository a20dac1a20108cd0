#include "engine/core/io/TextWriter.h"

#include "engine/core/io/StreamWriter.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

// One buffer for every text writer (main thread only): 511 bytes with the
// terminator, so 510 characters of a message.
char s_aFormatBuffer[CTextWriter::MAX_MESSAGE + 1];

// Formats into the shared buffer; returns the number of characters kept.
UI32 FormatShared(const char* pszFormat, va_list args) {
	VORN_ASSERT_MAIN_THREAD();
	const int n = std::vsnprintf(s_aFormatBuffer, sizeof(s_aFormatBuffer), pszFormat, args);
	if (n < 0)
		return 0;
	return UI32(n) < CTextWriter::MAX_MESSAGE ? UI32(n) : CTextWriter::MAX_MESSAGE;
}

const char s_aCrLf[2] = {'\r', '\n'};

} // namespace

CTextWriter::CTextWriter(CStreamWriter* pWriter, bool bByteOrderMark)
	: m_pWriter(pWriter), m_iDepth(0), m_bError(false) {
	if (bByteOrderMark) {
		static const char s_aBom[3] = {char(0xEF), char(0xBB), char(0xBF)};
		WriteBytes(s_aBom, 3);
	}
}

void CTextWriter::WriteBytes(const char* pText, UI32 n) {
	ISeekableStream* pStream = m_pWriter ? m_pWriter->GetStream() : nullptr;
	if (!pStream) {
		if (n > 0)
			m_bError = true;
		return;
	}
	// One byte per write: any stream, plain or compressing, gets exactly these bytes in order.
	for (UI32 i = 0; i < n; ++i)
		if (pStream->Write(pText + i, 1) != 1)
			m_bError = true;
}

void CTextWriter::Printv(const char* pszFormat, va_list args) {
	const UI32 n = FormatShared(pszFormat, args);
	WriteBytes(s_aFormatBuffer, n);
}

void CTextWriter::Printf(const char* pszFormat, ...) {
	va_list args;
	va_start(args, pszFormat);
	const UI32 n = FormatShared(pszFormat, args);
	va_end(args);
	WriteIndent();
	WriteBytes(s_aFormatBuffer, n);
	NewLine();
}

void CTextWriter::Write(const char* pszText) {
	if (pszText)
		WriteBytes(pszText, UI32(std::strlen(pszText)));
}

void CTextWriter::WriteLine(const char* pszText) {
	WriteIndent();
	Write(pszText);
	NewLine();
}

void CTextWriter::WriteIndent() {
	for (I32 i = 0; i < m_iDepth; ++i)
		WriteBytes("\t", 1);
}

void CTextWriter::NewLine() {
	WriteBytes(s_aCrLf, 2);
}

void CTextWriter::WriteNewLines(I32 count) {
	for (I32 i = 0; i < count; ++i)
		WriteBytes("\n", 1);
}

void CTextWriter::OpenBlock() {
	WriteLine("{");
	++m_iDepth;
}

void CTextWriter::CloseBlock(bool bSemicolon) {
	Unindent();
	WriteLine(bSemicolon ? "};" : "}");
}

void CTextWriter::Unindent() {
	if (m_iDepth > 0)
		--m_iDepth;
}

CTextReader::CTextReader(ISeekableStream* pStream, bool bKeepByteOrderMark) : m_pStream(pStream), m_bLineCut(false) {
	if (!pStream || bKeepByteOrderMark || pStream->GetSize() < 4)
		return;
	const UI32 start = pStream->Tell();
	byte aHead[3] = {0, 0, 0};
	const I32 n = pStream->Read(aHead, 3);
	if (n != 3 || aHead[0] != 0xEF || aHead[1] != 0xBB || aHead[2] != 0xBF)
		pStream->Seek(I32(start), SEEK_ORIGIN_START);
}

void CTextReader::AppendPiece(String& line, const char* pPiece, UI32 n) {
	// Keep what still fits: a cut line ends at the length limit.
	I32 room = String::MAX_LENGTH - line.GetLength();
	if (room <= 0) {
		m_bLineCut = true;
		return;
	}
	if (I32(n) > room) {
		n = UI32(room);
		m_bLineCut = true;
	}
	line.Append(pPiece, I32(n));
}

I32 CTextReader::ReadLine(String& line) {
	line.Clear();
	m_bLineCut = false;
	if (!m_pStream)
		return LINE_NONE;
	// Bytes are gathered in a small buffer and appended in pieces.
	char aPiece[256];
	UI32 nPiece = 0;
	bool any = false;
	I32 result = LINE_NONE;
	for (;;) {
		char c;
		if (m_pStream->Read(&c, 1) != 1) {
			result = any ? LINE_UNTERMINATED : LINE_NONE;
			break;
		}
		any = true;
		if (c == '\n') {
			result = LINE_COMPLETE;
			break;
		}
		if (c == '\r')
			continue;
		aPiece[nPiece++] = c;
		if (nPiece == sizeof(aPiece)) {
			AppendPiece(line, aPiece, nPiece);
			nPiece = 0;
		}
	}
	if (nPiece > 0)
		AppendPiece(line, aPiece, nPiece);
	return result;
}

} // namespace vorn
