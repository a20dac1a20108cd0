/*
 * CommandLine.h: SCommandLine, one console command line built piece by piece,
 * so that controls, screens and developer menus that send commands never
 * assemble or quote the text by hand. Run the finished line with
 * CDBConsole::Run or CDBConsole::Execute.
 * The line is a plain String: every piece is followed by one blank (the
 * lexer skips the last one), and pieces that do not fit in a string's 32765
 * characters are cut by the string.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

struct SCommandLine : public String {
	SCommandLine() {}
	// The command word and one blank.
	explicit SCommandLine(const char* command);

	// Replaces the whole text with the command word and one blank.
	SCommandLine& SetCommand(const char* command);
	// The word unchanged, then one blank.
	SCommandLine& AddWord(const char* word);
	// The text unchanged, without a blank.
	SCommandLine& AddRaw(const char* text);
	// The same as AddQuoted.
	SCommandLine& AddString(const char* text) { return AddQuoted(text); }
	// The text in double quotes with TAB, LF, CR, double quote and backslash
	// escaped (EscapeString), so that the command receives the text it had;
	// then one blank.
	SCommandLine& AddQuoted(const char* text);
	// As AddQuoted for a 16-bit text, written as UTF-8 (at most 32765 bytes).
	SCommandLine& AddQuotedW(const char16_t* text);
	SCommandLine& AddInt(I32 value);
	SCommandLine& AddUInt(UI32 value);
};

} // namespace vorn
