/*
 * TextWriter.h: text files. CTextWriter is the log sink that writes text into
 * a stream (logs, statistics, database dumps), with tab indents, brace blocks
 * and CR LF line ends; CTextReader reads a text stream back line by line.
 * Neither owns its stream. Messages are formatted in one shared buffer, so
 * text writers belong to the main thread; one message is cut to 510 characters.
 */
#pragma once

#include "engine/core/io/Log.h"
#include "engine/core/text/String.h"

namespace vorn {

class CStreamWriter;
class ISeekableStream;

class CTextWriter : public ILog {
public:
	// The longest message kept; the rest of it is cut.
	static constexpr UI32 MAX_MESSAGE = 510;

	// Writes through the writer's stream. With bByteOrderMark the UTF-8 byte
	// order mark EF BB BF goes out at once.
	CTextWriter(CStreamWriter* pWriter, bool bByteOrderMark);

	// The message as it is: no indent, no line end.
	void Printv(const char* pszFormat, va_list args) override;
	// The message as one indented line with CR LF.
	void Printf(const char* pszFormat, ...) VORN_PRINTF_FORMAT(2, 3);

	void Write(const char* pszText);
	// Tabs for the depth, the text, CR LF.
	void WriteLine(const char* pszText);
	void WriteIndent();
	void NewLine();
	// Bare LF line feeds.
	void WriteNewLines(I32 count);
	void OpenBlock();
	// The line "};" with bSemicolon, else "}", one level out.
	void CloseBlock(bool bSemicolon);
	void Indent() { ++m_iDepth; }
	void Unindent();
	I32 GetDepth() const { return m_iDepth; }

	// True once any byte did not reach the stream; whoever finishes the file
	// checks it, so a short write does not pass as a complete file.
	bool HasError() const { return m_bError; }

private:
	void WriteBytes(const char* pText, UI32 n);

	CStreamWriter* m_pWriter;
	I32 m_iDepth;
	bool m_bError;
};

class CTextReader {
public:
	// Results of ReadLine.
	static constexpr I32 LINE_NONE = 1;         // the stream was already at its end
	static constexpr I32 LINE_COMPLETE = 2;     // a line ended with LF
	static constexpr I32 LINE_UNTERMINATED = 3; // the stream ended after some bytes

	// Skips a leading UTF-8 byte order mark unless bKeepByteOrderMark is set
	// (streams shorter than 4 bytes are not looked at).
	CTextReader(ISeekableStream* pStream, bool bKeepByteOrderMark);

	// The next line without CR and LF. A line longer than a string can hold is cut.
	I32 ReadLine(String& line);
	// Whether the last line read was cut, so a reader can say so.
	bool WasLineCut() const { return m_bLineCut; }

private:
	void AppendPiece(String& line, const char* pPiece, UI32 n);

	ISeekableStream* m_pStream;
	bool m_bLineCut;
};

} // namespace vorn
