/*
 * Appends each piece to the String base in place and returns the line itself, so calls can be
 * chained. Text pieces go through AppendCut, which keeps what still fits and drops the rest, so a
 * full line ignores later text. SetCommand starts the text over, so it must come before the pieces
 * it heads.
 */
#include "engine/db/console/CommandLine.h"

#include "engine/core/object/Memory.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/DBExport.h"

namespace vorn {

namespace {

constexpr char BLANK = ' ';
constexpr char QUOTE = '"';

// What fits of the piece; the rest is cut.
void AppendCut(String& line, const char* text, I32 count) {
	const I32 room = String::MAX_LENGTH - line.GetLength();
	if (text && count > 0 && room > 0)
		line.Append(text, count < room ? count : room);
}

void AppendCut(String& line, const char* text) {
	// Counting stops one past MAX_LENGTH, since nothing beyond that could fit; a null text counts
	// as zero.
	I32 n = 0;
	while (text && n <= String::MAX_LENGTH && text[n])
		++n;
	AppendCut(line, text, n);
}

} // namespace

SCommandLine::SCommandLine(const char* command) { SetCommand(command); }

SCommandLine& SCommandLine::SetCommand(const char* command) {
	Assign(command);
	AppendCut(*this, &BLANK, 1);
	return *this;
}

SCommandLine& SCommandLine::AddWord(const char* word) {
	AppendCut(*this, word);
	AppendCut(*this, &BLANK, 1);
	return *this;
}

SCommandLine& SCommandLine::AddRaw(const char* text) {
	AppendCut(*this, text);
	return *this;
}

SCommandLine& SCommandLine::AddQuoted(const char* text) {
	const String escaped = EscapeString(String(text));
	AppendCut(*this, &QUOTE, 1);
	AppendCut(*this, escaped.GetText(), escaped.GetLength());
	AppendCut(*this, &QUOTE, 1);
	AppendCut(*this, &BLANK, 1);
	return *this;
}

SCommandLine& SCommandLine::AddQuotedW(const char16_t* text) {
	const StringW escaped = EscapeString(StringW(text));
	// Room for the longest text a string holds, and its terminator.
	constexpr I32 UTF8_CAPACITY = String::MAX_LENGTH + 1;
	char* pUtf8 = static_cast<char*>(MemAlloc(UTF8_CAPACITY));
	AppendCut(*this, &QUOTE, 1);
	// Without the buffer both quotes are still written, so the line keeps an empty quoted piece in
	// this place.
	if (pUtf8) {
		const I32 n = UTF8Encode(pUtf8, UTF8_CAPACITY, escaped.GetText(), escaped.GetLength());
		AppendCut(*this, pUtf8, n);
		MemFree(pUtf8);
	}
	AppendCut(*this, &QUOTE, 1);
	AppendCut(*this, &BLANK, 1);
	return *this;
}

SCommandLine& SCommandLine::AddInt(I32 value) {
	AppendInt(value);
	AppendCut(*this, &BLANK, 1);
	return *this;
}

SCommandLine& SCommandLine::AddUInt(UI32 value) {
	char digits[10];
	I32 n = 0;
	// Digits come out lowest first and are turned round below: 407 gives '7', '0', '4', then "407
	// " with its blank. The loop runs once for 0, and 4294967295 fills all ten places.
	do {
		digits[n++] = char('0' + value % 10);
		value /= 10;
	} while (value);
	// Room for the digits and the blank in one step.
	const I32 capacity = GetLength() + n + 2;
	SetCapacity(capacity < String::MAX_CAPACITY ? capacity : String::MAX_CAPACITY, true);
	char text[11];
	for (I32 i = 0; i < n; ++i)
		text[i] = digits[n - 1 - i];
	text[n] = BLANK;
	AppendCut(*this, text, n + 1);
	return *this;
}

} // namespace vorn
