/*
 * Formats, splits, matches, parses and converts text for 8-bit and 16-bit strings. A format that
 * comes from data takes two passes: a checker walks it against a string of argument kinds, and
 * only on success does a formatter read the arguments; a refused format goes through CopyPlain as
 * ordinary text. WFormat does all 16-bit formatting over either a va_list or a typed list, so
 * IsFormatSafeW has to step through a format exactly as WFormat does. UTF-8 sizing and encoding
 * form a similar pair that must agree byte for byte. No function keeps mutable state between
 * calls.
 */
#include "engine/core/text/StringUtil.h"

#include "engine/core/object/Memory.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

// Size of the stack buffers behind the string-returning formatters. One place goes to the
// terminator, so results are cut at 1023 characters or units.
constexpr I32 FORMAT_BUFFER = 1024;
// Longest single conversion a data format may hold ("%-+08.3f" and the like).
constexpr I32 MAX_SPEC = 32;

inline bool IsDigit(UI32 c) { return c >= '0' && c <= '9'; }
inline bool IsBlank(UI32 c) { return c == ' ' || c == '\t'; }
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Where a formatter takes its arguments from: a va_list, or a typed list that
// a check has already matched against the format.
struct SVaArgs {
	// Points at a list owned by the caller, so every read advances that same list. The caller also
	// does the va_end.
	va_list* m_pArgs;
	int Int() { return va_arg(*m_pArgs, int); }
	unsigned UInt() { return va_arg(*m_pArgs, unsigned); }
	double Double() { return va_arg(*m_pArgs, double); }
	const char* Str() { return va_arg(*m_pArgs, const char*); }
	const char16_t* WStr() { return va_arg(*m_pArgs, const char16_t*); }
};

// Hands out arguments strictly by position and reads the union member the conversion asks for
// without looking at m_cKind. That is why the format has to pass its check first. Once the list is
// used up, reads give 0 or null instead of running past the array.
struct STypedArgs {
	const SFormatArg* m_pArgs;
	size_t m_nArgs;
	size_t m_iNext;
	const SFormatArg* Next() { return m_iNext < m_nArgs ? &m_pArgs[m_iNext++] : nullptr; }
	int Int() {
		const SFormatArg* a = Next();
		return a ? a->m_iValue : 0;
	}
	unsigned UInt() {
		const SFormatArg* a = Next();
		return a ? a->m_uiValue : 0u;
	}
	double Double() {
		const SFormatArg* a = Next();
		return a ? a->m_fValue : 0.0;
	}
	const char* Str() {
		const SFormatArg* a = Next();
		return a ? a->m_szValue : nullptr;
	}
	const char16_t* WStr() {
		const SFormatArg* a = Next();
		return a ? a->m_wszValue : nullptr;
	}
};

// Bounded output for WFormat. The last place is kept back, so m_nWritten never exceeds m_nCapacity
// - 1 and can be used directly as the terminator's index. Units that do not fit are dropped
// silently while parsing goes on.
struct SUnitSink {
	char16_t* m_pDest;
	I32 m_nCapacity;
	I32 m_nWritten;
	void Put(char16_t u) {
		if (m_nWritten < m_nCapacity - 1)
			m_pDest[m_nWritten++] = u;
	}
	void PutUnsigned(const char* bytes) {
		// The step through UI8 prevents sign extension where char is signed: byte 0xE9 becomes
		// unit 0x00E9, not 0xFFE9.
		for (; *bytes; ++bytes)
			Put(char16_t(UI8(*bytes)));
	}
};

// Src decides where arguments come from; the parsing is the same for both sources. Any change to
// which conversions take an argument must be repeated in IsFormatSafeW, or a checked format would
// read arguments out of step.
template <typename Src> I32 WFormat(char16_t* dest, I32 capacity, const char16_t* format, Src& src) {
	if (!dest || capacity <= 0)
		return 0;
	SUnitSink out{dest, capacity, 0};
	const char16_t* p = format;
	while (p && *p) {
		const char16_t c = *p++;
		if (c != u'%') {
			out.Put(c);
			continue;
		}
		const char16_t conv = *p;
		// A lone '%' at the end of the format emits nothing and ends the scan.
		if (!conv)
			break;
		++p;
		// Large enough for a plain %f of any finite double: the largest has 309 digits before the
		// point and 6 after it.
		char buf[512];
		switch (conv) {
		case u'%':
			out.Put(u'%');
			break;
		case u'c':
		case u'C':
			// Only the low 16 bits are kept, so one %c emits exactly one unit and never a
			// surrogate pair.
			out.Put(char16_t(UI32(src.Int()) & 0xFFFF));
			break;
		case u'd':
		case u'D':
			std::snprintf(buf, sizeof(buf), "%d", src.Int());
			out.PutUnsigned(buf);
			break;
		case u'u':
		case u'U':
			std::snprintf(buf, sizeof(buf), "%u", src.UInt());
			out.PutUnsigned(buf);
			break;
		case u'f':
		case u'F':
			std::snprintf(buf, sizeof(buf), "%f", src.Double());
			out.PutUnsigned(buf);
			break;
		case u's':
			if (const char16_t* s = src.WStr())
				for (; *s; ++s)
					out.Put(*s);
			break;
		case u'S':
			if (const char* s = src.Str()) {
				// 8-bit text is limited to 127 bytes per conversion, whatever room dest has. %s
				// has no such limit because it goes to the sink unit by unit.
				std::snprintf(buf, 128, "%s", s);
				out.PutUnsigned(buf);
			}
			break;
		default:
			if (conv == u'.' || IsDigit(conv)) {
				// Width and precision: rebuilt as an 8-bit format of digits and
				// dots only, so nothing from the format but those reaches printf.
				char spec[MAX_SPEC + 2];
				I32 k = 0;
				spec[k++] = '%';
				spec[k++] = char(conv);
				while (*p == u'.' || IsDigit(*p)) {
					// Characters past the limit are consumed but not stored. With k at most 32
					// here, the letter lands at index 32 and the terminator at 33, the last place
					// in spec.
					if (k < MAX_SPEC)
						spec[k++] = char(*p);
					++p;
				}
				const char16_t letter = *p;
				if (!letter)
					goto done;
				++p;
				// A letter other than d, u or f falls through all three branches: "%5s" emits
				// nothing and leaves its argument for the next conversion. IsFormatSafeW counts on
				// that.
				if (letter == u'd' || letter == u'D') {
					spec[k++] = 'd';
					spec[k] = 0;
					// A field with width or precision is cut at 127 characters, so "%200d" does
					// not reach its full width.
					std::snprintf(buf, 128, spec, src.Int());
					out.PutUnsigned(buf);
				} else if (letter == u'u' || letter == u'U') {
					spec[k++] = 'u';
					spec[k] = 0;
					std::snprintf(buf, 128, spec, src.UInt());
					out.PutUnsigned(buf);
				} else if (letter == u'f' || letter == u'F') {
					spec[k++] = 'f';
					spec[k] = 0;
					// The value is rounded to float first, unlike in a bare %f. With "%.10f" the
					// double 0.1 therefore prints as 0.1000000015.
					std::snprintf(buf, 128, spec, double(float(src.Double())));
					out.PutUnsigned(buf);
				}
			}
			break;
		}
	}
done:
	// Reached from every exit of the loop, so dest is terminated even after an early stop.
	dest[out.m_nWritten] = 0;
	return out.m_nWritten;
}

inline bool IsIntKind(char k) { return k == 'd' || k == 'u' || k == 'c'; }

// Takes the next argument kind for a conversion; false when none is left or
// it does not fit.
inline bool TakeKind(const char*& kinds, bool fits(char)) {
	if (!*kinds)
		return false;
	return fits(*kinds++);
}

// The fallback for refused formats: '%' is copied like any other character. Null text gives an
// empty result, still terminated.
template <typename T> I32 CopyPlain(T* dest, I32 capacity, const T* text) {
	if (!dest || capacity <= 0)
		return 0;
	I32 n = 0;
	if (text)
		for (; n < capacity - 1 && text[n]; ++n)
			dest[n] = text[n];
	dest[n] = 0;
	return n;
}

// One conversion of a checked 8-bit format, from '%' up to its letter.
struct SSpec {
	// Points into the format itself and is not terminated there; m_nLength counts both the '%' and
	// the letter, so "%-5d" has length 4.
	const char* m_pStart;
	I32 m_nLength;
	char m_cConv;
};

// Reads the conversion after the '%' at p; false when it is not one that a
// data format may use.
bool ReadSpec(const char* p, SSpec& spec) {
	const char* q = p + 1;
	// The test of *q is needed because strchr also finds the terminator of its set, which would
	// carry q past the end of the format. The test of conv below serves the same purpose.
	while (*q && std::strchr("-+ #0", *q))
		++q;
	while (IsDigit(UI8(*q)))
		++q;
	if (*q == '.') {
		++q;
		while (IsDigit(UI8(*q)))
			++q;
	}
	const char conv = *q;
	if (!conv || !std::strchr("diuoxXcfFeEgGs", conv))
		return false;
	spec.m_pStart = p;
	spec.m_nLength = I32(q + 1 - p);
	spec.m_cConv = conv;
	// This limit is what lets FormatData copy a conversion into an array of MAX_SPEC + 1
	// characters without checking again.
	return spec.m_nLength <= MAX_SPEC;
}

// The integer kinds are interchangeable, so %x accepts 'd', 'u' or 'c'. A 16-bit text, kind 'S',
// fits no 8-bit conversion.
bool SpecFits(char conv, char kind) {
	if (conv == 's')
		return kind == 's';
	if (std::strchr("fFeEgG", conv))
		return kind == 'f';
	return IsIntKind(kind);
}

// The kinds of a typed list; false when there are too many to describe.
bool KindsOf(std::initializer_list<SFormatArg> args, char* kinds, size_t size) {
	// An equal count is refused too, because the terminator needs a place: a 64-byte array
	// describes at most 63 arguments.
	if (args.size() >= size)
		return false;
	size_t i = 0;
	for (const SFormatArg& a : args)
		kinds[i++] = a.m_cKind;
	kinds[i] = 0;
	return true;
}

} // namespace

// ---- 16-bit formatting -------------------------------------------------

I32 WVSPrintf(char16_t* dest, I32 capacity, const char16_t* format, va_list args) {
	va_list copy;
	// Reading from a copy leaves the caller's list where it was. It also gives &copy the type
	// va_list*, which &args lacks on platforms where va_list is an array and decays as a
	// parameter.
	va_copy(copy, args);
	SVaArgs src{&copy};
	const I32 n = WFormat(dest, capacity, format, src);
	va_end(copy);
	return n;
}

// ---- data formats --------------------------------------------------------

bool IsFormatSafe(const char* format, const char* kinds) {
	if (!format)
		return false;
	if (!kinds)
		kinds = "";
	// Each conversion uses up one kind. For "%d%%%s" with kinds "ds", %d takes 'd', %% takes
	// nothing and %s takes 's', so the format passes; with kinds "d" it fails at %s. Kinds left
	// over are accepted.
	for (const char* p = format; *p;) {
		if (*p != '%') {
			++p;
			continue;
		}
		if (p[1] == '%') {
			p += 2;
			continue;
		}
		SSpec spec;
		// The order matters: spec is only meaningful once ReadSpec has succeeded, and kinds must
		// not be at its end before SpecFits looks at it.
		if (!ReadSpec(p, spec) || !*kinds || !SpecFits(spec.m_cConv, *kinds))
			return false;
		++kinds;
		p += spec.m_nLength;
	}
	return true;
}

bool IsFormatSafeW(const char16_t* format, const char* kinds) {
	if (!format)
		return false;
	if (!kinds)
		kinds = "";
	// Follows the same steps as WFormat, including its stop at a '%' or a width that ends the
	// format. Such an ending is accepted because WFormat then reads no argument.
	for (const char16_t* p = format; *p;) {
		if (*p++ != u'%')
			continue;
		char16_t conv = *p;
		if (!conv)
			break;
		++p;
		if (conv == u'.' || IsDigit(conv)) {
			while (*p == u'.' || IsDigit(*p))
				++p;
			conv = *p;
			if (!conv)
				break;
			++p;
			if (conv == u'c' || conv == u'C' || conv == u's' || conv == u'S')
				continue; // after a width these emit nothing and take nothing
		}
		switch (conv) {
		case u'c':
		case u'C':
		case u'd':
		case u'D':
		case u'u':
		case u'U':
			if (!TakeKind(kinds, IsIntKind))
				return false;
			break;
		case u'f':
		case u'F':
			if (!TakeKind(kinds, [](char k) { return k == 'f'; }))
				return false;
			break;
		case u's':
			if (!TakeKind(kinds, [](char k) { return k == 'S'; }))
				return false;
			break;
		case u'S':
			if (!TakeKind(kinds, [](char k) { return k == 's'; }))
				return false;
			break;
		// Covers %% and the characters WFormat does not know; neither takes an argument, so kinds
		// stays in place.
		default:
			break;
		}
	}
	return true;
}

I32 VSPrintfData(char* dest, I32 size, const char* format, const char* kinds, va_list args) {
	if (!dest || size <= 0)
		return 0;
	// A null format is refused here as well and comes out as an empty text.
	if (!IsFormatSafe(format, kinds))
		return CopyPlain(dest, size, format);
	// Gives the strnlen below a terminator to find if vsnprintf fails without writing.
	dest[0] = 0;
	va_list copy;
	va_copy(copy, args);
	// The format was checked against the argument kinds above.
	const int r = std::vsnprintf(dest, size_t(size), format, copy);
	va_end(copy);
	if (r < 0)
		return I32(strnlen(dest, size_t(size - 1)));
	// vsnprintf returns the length the whole text would have had. With size 8 and a result of 20,
	// the 7 characters that were stored are reported.
	return r < size ? r : size - 1;
}

I32 WVSPrintfData(char16_t* dest, I32 capacity, const char16_t* format, const char* kinds, va_list args) {
	if (!IsFormatSafeW(format, kinds))
		return CopyPlain(dest, capacity, format);
	return WVSPrintf(dest, capacity, format, args);
}

String FormatData(const char* format, std::initializer_list<SFormatArg> args) {
	String result;
	char kinds[64];
	if (!format)
		return result;
	char buf[FORMAT_BUFFER];
	// KindsOf has to run first, since it fills the kinds that the check reads. Too many arguments
	// are treated like a mismatch: the format's own text is returned.
	if (!KindsOf(args, kinds, sizeof(kinds)) || !IsFormatSafe(format, kinds)) {
		result.Assign(buf, CopyPlain(buf, FORMAT_BUFFER, format));
		return result;
	}
	STypedArgs src{args.begin(), args.size(), 0};
	I32 n = 0;
	// Runs one conversion at a time, so each argument is read from the list with the type its
	// letter calls for. n stays at or below FORMAT_BUFFER - 1, leaving a place for the terminator.
	for (const char* p = format; *p && n < FORMAT_BUFFER - 1;) {
		if (*p != '%') {
			buf[n++] = *p++;
			continue;
		}
		if (p[1] == '%') {
			buf[n++] = '%';
			p += 2;
			continue;
		}
		SSpec spec;
		ReadSpec(p, spec); // checked above
		char one[MAX_SPEC + 1];
		// snprintf needs a terminated format, and the conversion sits in the middle of a longer
		// one.
		std::memcpy(one, spec.m_pStart, size_t(spec.m_nLength));
		one[spec.m_nLength] = 0;
		const size_t room = size_t(FORMAT_BUFFER - n);
		int r;
		if (spec.m_cConv == 's') {
			const char* s = src.Str();
			r = std::snprintf(buf + n, room, one, s ? s : "");
		} else if (std::strchr("fFeEgG", spec.m_cConv)) {
			r = std::snprintf(buf + n, room, one, src.Double());
		} else {
			r = std::snprintf(buf + n, room, one, src.Int());
		}
		// r counts characters that were cut off as well, so the sum is clamped: n = 1000 and r =
		// 50 give 1023, which ends the loop. A failed conversion adds nothing.
		if (r > 0)
			n = n + r < FORMAT_BUFFER - 1 ? n + r : FORMAT_BUFFER - 1;
		p += spec.m_nLength;
	}
	buf[n] = 0;
	result.Assign(buf, n);
	return result;
}

StringW FormatDataW(const char16_t* format, std::initializer_list<SFormatArg> args) {
	StringW result;
	char kinds[64];
	if (!format)
		return result;
	char16_t buf[FORMAT_BUFFER];
	I32 n;
	if (!KindsOf(args, kinds, sizeof(kinds)) || !IsFormatSafeW(format, kinds)) {
		n = CopyPlain(buf, FORMAT_BUFFER, format);
	} else {
		STypedArgs src{args.begin(), args.size(), 0};
		n = WFormat(buf, FORMAT_BUFFER, format, src);
	}
	result.Assign(buf, n);
	return result;
}

// ---- TString members that format, split, parse and decode ---------------

template <typename T, typename Traits>
void TString<T, Traits>::Format(const char* format, ...)
	requires std::is_same_v<T, char>
{
	char buf[FORMAT_BUFFER];
	buf[0] = 0;
	va_list args;
	va_start(args, format);
	const int r = std::vsnprintf(buf, sizeof(buf), format, args);
	va_end(args);
	const I32 n = r < 0 ? I32(strnlen(buf, FORMAT_BUFFER - 1)) : (r < FORMAT_BUFFER ? r : FORMAT_BUFFER - 1);
	Assign(buf, n);
}

// The text is built completely in a local buffer before Assign runs, so an argument may point into
// this string's own text.
template <typename T, typename Traits>
void TString<T, Traits>::Format(const char16_t* format, ...)
	requires std::is_same_v<T, char16_t>
{
	char16_t buf[FORMAT_BUFFER];
	va_list args;
	va_start(args, format);
	const I32 n = WVSPrintf(buf, FORMAT_BUFFER, format, args);
	va_end(args);
	Assign(buf, n);
}

namespace {

// Reads n characters from both sides without looking for a terminator; the caller must have made
// sure both are that long.
bool SameChars(const char* a, const char* b, I32 n, bool ignoreCase) {
	for (I32 i = 0; i < n; ++i)
		if (ignoreCase ? FoldAscii(a[i]) != FoldAscii(b[i]) : a[i] != b[i])
			return false;
	return true;
}

// First occurrence of needle in text[from, textLen), or -1.
I32 FindChars(const char* text, I32 textLen, I32 from, const char* needle, I32 needleLen, bool ignoreCase) {
	// An empty needle would match at once at from. Callers rule it out, because Split and
	// WildcardMatch advance by the length of what was found.
	for (I32 i = from; i + needleLen <= textLen; ++i)
		if (SameChars(text + i, needle, needleLen, ignoreCase))
			return i;
	return -1;
}

void AddPiece(TArray<String>& pieces, const char* text, I32 length) {
	String piece;
	piece.Assign(text, length);
	pieces.Add(piece);
}

} // namespace

// Drops empty pieces: "a,,b" split at "," gives "a" and "b". A text without the separator comes
// back whole as the only piece, while one made of nothing but separators gives an empty array.
template <typename T, typename Traits>
TArray<String> TString<T, Traits>::Split(const char* separator, bool ignoreCase) const
	requires std::is_same_v<T, char>
{
	TArray<String> pieces;
	const char* text = GetText();
	const I32 sepLen = separator ? I32(strnlen(separator, size_t(MAX_CAPACITY))) : 0;
	if (!text || sepLen == 0 || sepLen > m_iLength) {
		pieces.Add(*this);
		return pieces;
	}
	I32 start = 0;
	bool found = false;
	for (I32 at; (at = FindChars(text, m_iLength, start, separator, sepLen, ignoreCase)) >= 0; start = at + sepLen) {
		// Tracked apart from the piece count, since a separator may be found without yielding any
		// piece.
		found = true;
		if (at > start)
			AddPiece(pieces, text + start, at - start);
	}
	if (!found) {
		pieces.Add(*this);
		return pieces;
	}
	if (start < m_iLength)
		AddPiece(pieces, text + start, m_iLength - start);
	return pieces;
}

// Keeps empty pieces, unlike Split: "a..b" gives "a", "" and "b", and "a." ends with an empty
// piece. SVersion relies on this to keep its parts in position.
template <typename T, typename Traits>
TArray<String> TString<T, Traits>::SplitAtChar(char separator, bool ignoreCase) const
	requires std::is_same_v<T, char>
{
	TArray<String> pieces;
	const char* text = GetText();
	if (!text || !separator || m_iLength == 0) {
		pieces.Add(*this);
		return pieces;
	}
	const char sep = ignoreCase ? FoldAscii(separator) : separator;
	I32 start = 0;
	for (I32 i = 0; i < m_iLength; ++i) {
		if ((ignoreCase ? FoldAscii(text[i]) : text[i]) == sep) {
			AddPiece(pieces, text + start, i - start);
			start = i + 1;
		}
	}
	if (start == 0) {
		// A match sets start to at least 1, so 0 here means that no separator was seen.
		pieces.Add(*this);
		return pieces;
	}
	AddPiece(pieces, text + start, m_iLength - start);
	return pieces;
}

template <typename T, typename Traits> I32 TString<T, Traits>::ToInt() const {
	// Parsing in UI32 makes long numbers wrap modulo 2^32 before the sign is applied to the result
	// type: "4294967295" gives -1.
	return I32(ParseIntegerText<UI32>(GetText(), true));
}

// UTF8CharCount bounds the units UTF8ToWide can produce, so it sizes the buffer before decoding.
// Longer text is cut at MAX_LENGTH. The terminator is written here because UTF8ToWide writes none
// when it is given room for fewer than two units, as with an empty text.
template <typename T, typename Traits>
void TString<T, Traits>::AssignUTF8(const char* utf8)
	requires std::is_same_v<T, char16_t>
{
	I32 n = UTF8CharCount(utf8);
	if (n > MAX_LENGTH)
		n = MAX_LENGTH;
	if (!SetCapacity(n + 1, false) || !Unshare(false))
		return;
	char16_t* dest = TextPtr();
	// A truncated sequence at the end decodes to fewer units than counted:
	// the length is what was written.
	const I32 written = utf8 ? UTF8ToWide(dest, n + 1, utf8, -1) : 0;
	dest[written] = 0;
	m_iLength = written;
}

// The bodies of these member templates are in this source file, so other translation units can
// only link to the instantiations listed here. A new member defined this way needs its own line.
template void String::Format(const char*, ...);
template void StringW::Format(const char16_t*, ...);
template TArray<String> String::Split(const char*, bool) const;
template TArray<String> String::SplitAtChar(char, bool) const;
template I32 String::ToInt() const;
template I32 StringW::ToInt() const;
template void StringW::AssignUTF8(const char*);

// ---- wildcards -----------------------------------------------------------

bool WildcardMatch(const String& text, const String& pattern, bool ignoreCase) {
	const char* t = text.GetText();
	const char* pat = pattern.GetText();
	const I32 patLen = pattern.GetLength();
	// Without a star this is a plain comparison of the whole text, and a null text on either side
	// is decided by Equals.
	if (!t || !pat || !std::memchr(pat, '*', size_t(patLen)))
		return pattern.Equals(text, ignoreCase);
	const I32 textLen = text.GetLength();
	const I32 firstStar = I32(static_cast<const char*>(std::memchr(pat, '*', size_t(patLen))) - pat);
	I32 lastStar = patLen - 1;
	// Needs no lower bound, because memchr has already found a star.
	while (pat[lastStar] != '*')
		--lastStar;
	const I32 prefixLen = firstStar;
	const char* suffix = pat + lastStar + 1;
	const I32 suffixLen = patLen - lastStar - 1;
	if (prefixLen > 0 && (textLen < prefixLen || !SameChars(t, pat, prefixLen, ignoreCase)))
		return false;
	if (suffixLen > 0 && (textLen < suffixLen || !SameChars(t + textLen - suffixLen, suffix, suffixLen, ignoreCase)))
		return false;
	// Middle pieces in order, each at its first occurrence after the last.
	I32 cursor = prefixLen;
	// A middle piece must end before the suffix starts. For "a*b*c" on "axbxc" the bound is 4; "b"
	// is found at 2 and moves the cursor to 3, which fits. Taking the earliest match leaves the
	// most room for later pieces.
	const I32 bound = textLen - suffixLen;
	// With a single star there are no middle pieces and the loop does not run. Otherwise the star
	// at lastStar stops the inner scan, and the empty piece inside "**" is skipped.
	for (I32 start = firstStar + 1; start < lastStar;) {
		I32 end = start;
		while (pat[end] != '*')
			++end;
		const I32 pieceLen = end - start;
		if (pieceLen > 0) {
			if (cursor >= textLen)
				return false;
			const I32 at = FindChars(t, textLen, cursor, pat + start, pieceLen, ignoreCase);
			if (at < 0)
				return false;
			cursor = at + pieceLen;
			if (cursor > bound)
				return false;
		}
		start = end + 1;
	}
	return true;
}

namespace {

// Builds the mapped text in a temporary block and leaves the source untouched. If that block
// cannot be allocated, the result is empty, the same as for an empty text.
template <typename Fn> String MapChars(const String& text, Fn fn) {
	String result;
	const I32 n = text.GetLength();
	const char* src = text.GetText();
	if (!src || n == 0)
		return result;
	char* buf = static_cast<char*>(MemAlloc(size_t(n)));
	if (!buf)
		return result;
	for (I32 i = 0; i < n; ++i)
		buf[i] = fn(src[i]);
	result.Assign(buf, n);
	MemFree(buf);
	return result;
}

} // namespace

bool PathWildcardMatch(String path, String pattern) {
	auto slash = [](char c) { return c == '\\' ? '/' : c; };
	return WildcardMatch(MapChars(path, slash), MapChars(pattern, slash), true);
}

// ---- numbers -------------------------------------------------------------

Real ParseFloat(const char* text, const char** end) {
	if (!text) {
		if (end)
			*end = nullptr;
		return 0.0f;
	}
	const char* p = text;
	while (IsBlank(UI8(*p)))
		++p;
	bool negative = false;
	if (*p == '+' || *p == '-') {
		negative = *p == '-';
		++p;
	}
	float value = 0.0f;
	for (; IsDigit(UI8(*p)); ++p)
		value = value * 10.0f + float(*p - '0');
	if (*p == '.') {
		++p;
		float place = 1.0f;
		for (; IsDigit(UI8(*p)); ++p) {
			// place is the weight of the current digit: for "2.25" it is 0.1 and then 0.01, adding
			// 0.2 and 0.05.
			place *= 0.1f;
			value += float(*p - '0') * place;
		}
	}
	if (*p == '%')
		value *= 0.01f;
	// Skipping the ending character lets a caller walk a list such as "1,2" until *end is null. A
	// '%' counts as that character, so after "50%,3" *end is at the comma. Text without digits
	// gives 0 and still moves on.
	if (end)
		*end = *p ? p + 1 : nullptr;
	return negative ? -value : value;
}

// ---- base64 and encodings ------------------------------------------------

String Base64Encode(const void* bytes, I32 length) {
	static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	String result;
	if (!bytes || length <= 0)
		return result;
	const UI8* in = static_cast<const UI8*>(bytes);
	// Computed in 64 bits, since the encoded size of a long input does not fit in I32. A length of
	// 5 gives 8 characters plus the terminator, 9 in all.
	const I64 need = (I64(length) + 2) / 3 * 4 + 1;
	result.SetCapacity(need < String::MAX_CAPACITY ? I32(need) : String::MAX_CAPACITY, true);
	for (I32 i = 0; i < length; i += 3) {
		const I32 left = length - i;
		// Packs up to three bytes into 24 bits, with zeros for missing ones. The single byte 0x4D
		// gives 0x4D0000, whose first two 6-bit groups are 19 and 16, so the output is "TQ==".
		const UI32 group = UI32(in[i]) << 16 | (left > 1 ? UI32(in[i + 1]) << 8 : 0u) | (left > 2 ? UI32(in[i + 2]) : 0u);
		const char quad[4] = {kAlphabet[(group >> 18) & 0x3F], kAlphabet[(group >> 12) & 0x3F],
			left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=', left > 2 ? kAlphabet[group & 0x3F] : '='};
		if (!result.Append(quad, 4))
			break;
	}
	return result;
}

I32 UTF8SizeOf(const char16_t* units, I32 count) {
	I32 size = 0;
	if (!units)
		return 0;
	// Uses the same thresholds as UTF8Encode. Each half of a surrogate pair counts as 3 bytes, so
	// a pair takes 6. The terminator is not included.
	for (I32 i = 0; i < count; ++i)
		size += units[i] < 0x80 ? 1 : (units[i] < 0x800 ? 2 : 3);
	return size;
}

I32 UTF8Size(const char16_t* text) {
	if (!text)
		return 0;
	I32 n = 0;
	while (text[n])
		++n;
	return UTF8SizeOf(text, n);
}

I32 UTF8Encode(char* dest, I32 size, const char16_t* units, I32 count) {
	if (!dest || size <= 0)
		return 0;
	// Terminated even when nothing is encoded, so callers never read a
	// destination they only half filled.
	I32 n = 0;
	dest[0] = 0;
	// Terminates after every byte, so dest is a valid C string wherever the room runs out.
	auto put = [&](UI32 b) {
		if (n < size - 1) {
			dest[n++] = char(UI8(b));
			dest[n] = 0;
		}
	};
	for (I32 i = 0; units && i < count; ++i) {
		const UI32 u = units[i];
		if (u < 0x80) {
			put(u);
		} else if (u < 0x800) {
			// Two bytes carry 5 and 6 bits: unit 0x00E9 becomes 0xC3 0xA9.
			put(0xC0 | u >> 6);
			put(0x80 | (u & 0x3F));
		} else {
			put(0xE0 | u >> 12);
			put(0x80 | ((u >> 6) & 0x3F));
			put(0x80 | (u & 0x3F));
		}
	}
	return n;
}

I32 WideToUTF8(char* dest, I32 size, const char16_t* text, I32 length) {
	if (text && length < 0) {
		length = 0;
		while (text[length])
			++length;
	}
	return UTF8Encode(dest, size, text, length);
}

// One byte at a time: a lead byte with enough bytes behind it gives a unit
// built from them, and decoding goes on with the very next byte, so the
// continuation bytes are looked at again and give nothing. Old data relies on
// this: a lead byte followed by ASCII gives a unit for the pair and the ASCII
// character as well.
I32 UTF8ToWide(char16_t* dest, I32 capacity, const char* utf8, I32 length) {
	// These cases leave dest untouched, without even a terminator, so a caller must not read it
	// after a result of 0 unless it terminates dest itself.
	if (length == 0 || capacity < 2 || !dest || !utf8)
		return 0;
	I32 end = 0;
	// The end is fixed before decoding so that the look-ahead for continuation bytes can be
	// checked against it.
	while ((length < 0 || end < length) && utf8[end])
		++end;
	const UI8* in = reinterpret_cast<const UI8*>(utf8);
	I32 n = 0;
	for (I32 i = 0; i < end && n < capacity - 1; ++i) {
		const UI32 b = in[i];
		if (b < 0x80) {
			dest[n++] = char16_t(b);
		} else if ((b & 0xE0) == 0xC0) {
			// A lead byte too close to the end stops the decoding altogether; bytes after it are
			// not looked at, even if they are ASCII.
			if (i + 1 >= end)
				break;
			// The second byte is not checked to be a continuation byte: 0xC3 0x41 gives unit
			// 0x00C1, and the next round adds 'A'.
			dest[n++] = char16_t(((b & 0x1F) << 6) | (in[i + 1] & 0x3F));
		} else if ((b & 0xF0) == 0xE0) {
			if (i + 2 >= end)
				break;
			dest[n++] = char16_t(((b & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
		} else if ((b & 0xF8) == 0xF0) {
			if (i + 3 >= end)
				break;
			// The bits above the low 16 are lost and no surrogate pair is made: F0 9F 98 80, code
			// point 0x1F600, gives the single unit 0xF600.
			dest[n++] = char16_t(((in[i + 1] & 0x0F) << 12) | ((in[i + 2] & 0x3F) << 6) | (in[i + 3] & 0x3F));
		}
	}
	dest[n] = 0;
	return n;
}

I32 UTF8CharCount(const char* utf8) {
	if (!utf8)
		return 0;
	I32 n = 0;
	for (const UI8* p = reinterpret_cast<const UI8*>(utf8); *p; ++p)
		if (*p < 0x80 || (*p >= 0xC0 && *p <= 0xF7))
			++n;
	return n;
}

I32 WideToChar(char* dest, I32 count, const char16_t* units) {
	if (count <= 0)
		return count;
	for (I32 i = 0; i < count; ++i)
		dest[i] = char(UI8(units[i] & 0xFF));
	return count;
}

I32 CharToWide(char16_t* dest, I32 count, const char* bytes) {
	if (count <= 0)
		return count;
	for (I32 i = 0; i < count; ++i)
		dest[i] = char16_t(UI16(I16(I8(bytes[i]))));
	return count;
}

// ---- keys and versions ---------------------------------------------------

String MakeLowerCaseKey(const String& text) {
	return MapChars(text, FoldAscii);
}

// ---- 16-bit texts shown to the player ------------------------------------

void ToUpperAsciiW(StringW& text) {
	const I32 n = text.GetLength();
	TArray<char16_t> units;
	units.SetCount(UI32(n));
	for (I32 i = 0; i < n; ++i) {
		const char16_t c = text[i];
		units[UI32(i)] = (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
	}
	// A fresh string: a block shared with other copies is never written.
	StringW upper;
	// An empty array has no element 0 to take the address of, so null is passed instead.
	upper.Assign(n > 0 ? &units[0] : nullptr, n);
	text = upper;
}

I32 ReplaceAllW(StringW& text, const StringW& token, const StringW& replacement) {
	const I32 n = text.GetLength(), t = token.GetLength();
	if (t == 0 || n < t)
		return 0;
	const char16_t* src = text.GetText();
	const char16_t* tok = token.GetText();
	StringW out;
	// copied marks the first source unit not yet in out. For "aXbX" with "X" replaced by "YY", the
	// matches at 1 and 3 append "a", "YY", "b", "YY" and leave copied at 4.
	I32 count = 0, i = 0, copied = 0;
	while (i + t <= n) {
		bool bMatch = true;
		for (I32 k = 0; k < t && bMatch; ++k)
			bMatch = src[i + k] == tok[k];
		if (!bMatch) {
			++i;
			continue;
		}
		// The text before the match may have been appended when the replacement fails, so the old
		// length is kept to undo both. That stretch then goes out with the tail below.
		const I32 before = out.GetLength();
		if (!out.Append(src + copied, i - copied) || !out.Append(replacement)) {
			out.Erase(before, out.GetLength() - before);
			break;
		}
		++count;
		i += t;
		copied = i;
	}
	// All work happens in out, so a failure here returns with text unchanged.
	if (count == 0 || !out.Append(src + copied, n - copied))
		return 0;
	text = out;
	return count;
}

SVersion::SVersion(const String& text) : m_aPart{0, 0, 0, 0} {
	const TArray<String> pieces = text.SplitAtChar('.', false);
	// An empty piece reads as 0 and keeps its position: "1..3" becomes 1.0.3.0. A part of 65537 is
	// cut to 1.
	for (UI32 i = 0; i < pieces.GetCount() && i < 4; ++i)
		m_aPart[i] = UI16(UI32(pieces[i].ToInt()) & 0xFFFF);
}

String SVersion::ToString() const {
	String s;
	s.Format("%u.%u.%u.%u", unsigned(m_aPart[0]), unsigned(m_aPart[1]), unsigned(m_aPart[2]), unsigned(m_aPart[3]));
	return s;
}

UI64 SVersion::GetKey() const {
	return UI64(m_aPart[0]) << 48 | UI64(m_aPart[1]) << 32 | UI64(m_aPart[2]) << 16 | UI64(m_aPart[3]);
}

} // namespace vorn
