/*
 * Checks a whole JSON text by recursive descent and keeps the members of its top-level object.
 * Parse makes a reader over the text, which moves a single position forward; Value picks the
 * method for the next character, and Object and Array call Value again for what they contain. The
 * first error stops the descent, since each method returns false as soon as one it called does.
 * After a failure no members are kept, so Find works only on a text that passed as a whole.
 */
#include "engine/platform/os/JsonMembers.h"

#include <cstring>

namespace vorn {

namespace {

// Each reading method starts with the position on the first character of its item and, on success,
// leaves it just behind the last one. Object relies on this to cut out a value's text.
class CReader {
public:
	explicit CReader(const std::string& text) : m_Text(text) {}

	void SkipBlanks() {
		while (m_uiAt < m_Text.size() &&
			(m_Text[m_uiAt] == ' ' || m_Text[m_uiAt] == '\t' || m_Text[m_uiAt] == '\n' || m_Text[m_uiAt] == '\r'))
			++m_uiAt;
	}
	bool AtEnd() const { return m_uiAt >= m_Text.size(); }
	// The end reads as a zero character, which no grammar branch accepts, so a text that stops
	// early becomes an ordinary error.
	char Peek() const { return AtEnd() ? '\0' : m_Text[m_uiAt]; }
	size_t Where() const { return m_uiAt; }

	bool Fail(const char* why) {
		// Only the first reason is kept, as it names the actual place. False is returned so that
		// callers can leave with it in one statement.
		if (m_Error.empty())
			m_Error = std::string(why) + " at byte " + std::to_string(m_uiAt);
		return false;
	}
	const std::string& Error() const { return m_Error; }

	// One value; pDecoded, when given, takes a string's decoded text.
	bool Value(int depth, std::string* pDecoded) {
		// The top-level value has depth 1 and plain values count as well: 64 nested arrays pass if
		// the innermost is empty, but a number inside it would be at depth 65 and is refused.
		if (depth > CJsonMembers::MAX_DEPTH)
			return Fail("nesting too deep");
		SkipBlanks();
		switch (Peek()) {
		case '{':
			// Nested objects are checked in full, but their members are not collected.
			return Object(depth, nullptr);
		case '[':
			return Array(depth);
		case '"':
			return String(pDecoded);
		case 't':
			return Word("true");
		case 'f':
			return Word("false");
		case 'n':
			return Word("null");
		default:
			// Anything else is tried as a number, so a stray character fails there for want of a
			// digit.
			return Number();
		}
	}

	// Members of the top-level object go to pMembers.
	bool Object(int depth, std::vector<std::pair<std::string, std::string>>* pMembers) {
		++m_uiAt;
		SkipBlanks();
		if (Peek() == '}') {
			++m_uiAt;
			return true;
		}
		for (;;) {
			SkipBlanks();
			if (Peek() != '"')
				return Fail("a member name expected");
			std::string name;
			if (!String(&name))
				return false;
			SkipBlanks();
			if (Peek() != ':')
				return Fail("':' expected");
			++m_uiAt;
			SkipBlanks();
			// Taken after the blanks, so the kept text starts at the value itself: from {"a": [1,
			// 2] } the member a gets "[1, 2]".
			const size_t start = m_uiAt;
			std::string decoded;
			// Must be noted before Value moves on. The kind is not stored, so the string "null"
			// and the word null look the same to Find.
			const bool bString = Peek() == '"';
			if (!Value(depth + 1, &decoded))
				return false;
			if (pMembers)
				pMembers->emplace_back(name, bString ? decoded : m_Text.substr(start, m_uiAt - start));
			SkipBlanks();
			if (Peek() == ',') {
				++m_uiAt;
				// The next round insists on a name, which is how a comma before the closing brace
				// is refused.
				continue;
			}
			if (Peek() == '}') {
				++m_uiAt;
				return true;
			}
			return Fail("',' or '}' expected");
		}
	}

private:
	bool Array(int depth) {
		++m_uiAt;
		SkipBlanks();
		if (Peek() == ']') {
			++m_uiAt;
			return true;
		}
		for (;;) {
			if (!Value(depth + 1, nullptr))
				return false;
			SkipBlanks();
			if (Peek() == ',') {
				++m_uiAt;
				continue;
			}
			if (Peek() == ']') {
				++m_uiAt;
				return true;
			}
			return Fail("',' or ']' expected");
		}
	}

	bool Word(const char* word) {
		const size_t n = std::strlen(word);
		// Compares only the word's own length; in "trueish" the rest is left over and the caller
		// rejects it.
		if (m_Text.compare(m_uiAt, n, word) != 0)
			return Fail("unknown word");
		m_uiAt += n;
		return true;
	}

	static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

	bool Digits() {
		if (!IsDigit(Peek()))
			return Fail("a digit expected");
		while (IsDigit(Peek()))
			++m_uiAt;
		return true;
	}

	bool Number() {
		if (Peek() == '-')
			++m_uiAt;
		// A leading zero stands alone: of "012" only the 0 is taken, and the 1 then fails where a
		// comma or an end is expected.
		if (Peek() == '0')
			++m_uiAt;
		else if (!Digits())
			return false;
		if (Peek() == '.') {
			++m_uiAt;
			if (!Digits())
				return false;
		}
		if (Peek() == 'e' || Peek() == 'E') {
			++m_uiAt;
			if (Peek() == '+' || Peek() == '-')
				++m_uiAt;
			if (!Digits())
				return false;
		}
		return true;
	}

	// Spreads the code over one to four bytes, six bits in each byte after the first: 0x20AC
	// becomes E2 82 AC.
	static void AppendUTF8(std::string& out, unsigned code) {
		if (code < 0x80) {
			out += char(code);
		} else if (code < 0x800) {
			out += char(0xC0 | (code >> 6));
			out += char(0x80 | (code & 0x3F));
		} else if (code < 0x10000) {
			out += char(0xE0 | (code >> 12));
			out += char(0x80 | ((code >> 6) & 0x3F));
			out += char(0x80 | (code & 0x3F));
		} else {
			out += char(0xF0 | (code >> 18));
			out += char(0x80 | ((code >> 12) & 0x3F));
			out += char(0x80 | ((code >> 6) & 0x3F));
			out += char(0x80 | (code & 0x3F));
		}
	}

	bool Hex4(unsigned& code) {
		code = 0;
		for (int i = 0; i < 4; ++i, ++m_uiAt) {
			const char c = Peek();
			const int digit = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
			// The position moves only past accepted digits, so an error points at the first wrong
			// character and never beyond the end.
			if (digit < 0)
				return Fail("four hex digits expected");
			code = code * 16 + unsigned(digit);
		}
		return true;
	}

	bool String(std::string* pDecoded) {
		++m_uiAt;
		std::string out;
		for (;;) {
			// Asked directly, since Peek could not tell the end from a zero byte in the text.
			if (AtEnd())
				return Fail("unterminated string");
			const unsigned char c = static_cast<unsigned char>(m_Text[m_uiAt]);
			if (c == '"') {
				++m_uiAt;
				break;
			}
			if (c < 0x20)
				return Fail("control character in a string");
			if (c != '\\') {
				out += char(c);
				++m_uiAt;
				continue;
			}
			++m_uiAt;
			const char e = Peek();
			++m_uiAt;
			switch (e) {
			case '"': out += '"'; break;
			case '\\': out += '\\'; break;
			case '/': out += '/'; break;
			case 'b': out += '\b'; break;
			case 'f': out += '\f'; break;
			case 'n': out += '\n'; break;
			case 'r': out += '\r'; break;
			case 't': out += '\t'; break;
			case 'u': {
				unsigned code = 0;
				if (!Hex4(code))
					return false;
				// Codes above 0xFFFF are written as two escapes, a high half followed by a low
				// one.
				if (code >= 0xD800 && code < 0xDC00 && m_Text.compare(m_uiAt, 2, "\\u") == 0) {
					m_uiAt += 2;
					unsigned low = 0;
					if (!Hex4(low))
						return false;
					if (low < 0xDC00 || low >= 0xE000)
						return Fail("a broken surrogate pair");
					// Each half brings ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
					// which is 0x1F600.
					code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
				} else if (code >= 0xD800 && code < 0xE000) {
					return Fail("a lone surrogate");
				}
				AppendUTF8(out, code);
				break;
			}
			default:
				// Goes back onto the escape character, so the error names its place and the
				// position cannot stay past the end.
				--m_uiAt;
				return Fail("unknown escape");
			}
		}
		if (pDecoded)
			*pDecoded = out;
		return true;
	}

	const std::string& m_Text;
	size_t m_uiAt = 0;
	std::string m_Error;
};

} // namespace

bool CJsonMembers::Parse(const std::string& text, std::string& error) {
	m_bObject = false;
	m_aMembers.clear();
	CReader reader(text);
	reader.SkipBlanks();
	bool ok = false;
	if (reader.Peek() == '{') {
		m_bObject = true;
		ok = reader.Object(1, &m_aMembers);
	} else if (reader.Peek() == '[') {
		// A top-level array is checked and accepted but gives no members, so Find then returns
		// false for any name.
		ok = reader.Value(1, nullptr);
	} else {
		reader.Fail("no object or array");
	}
	if (ok) {
		reader.SkipBlanks();
		// Only blanks may follow, so a second value after the first makes the whole text fail.
		if (!reader.AtEnd())
			ok = reader.Fail("text after the value");
	}
	if (!ok) {
		error = reader.Error();
		m_bObject = false;
		m_aMembers.clear();
	}
	return ok;
}

bool CJsonMembers::Find(const char* name, std::string& value) const {
	// Searched from the back so that the last of several equal names wins; value is untouched when
	// none fits.
	for (size_t i = m_aMembers.size(); i-- > 0;)
		if (m_aMembers[i].first == name) {
			value = m_aMembers[i].second;
			return true;
		}
	return false;
}

} // namespace vorn
