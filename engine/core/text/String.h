/*
 * String.h: TString, the engine's string value, with its two instances String
 * (8-bit characters, UTF-8 for non-ASCII text) and StringW (16-bit units, the
 * texts shown to the player).
 * Short texts (up to 15 characters) live inside the object; longer ones live in
 * a counted heap block that copies share and copy before they write. A text
 * holds at most 32765 characters: longer input is cut or refused.
 * Strings have no virtual functions and never point into themselves, so
 * containers may move them by copying their bytes. Blocks are counted without
 * locks: a string and its copies belong to the main thread.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/Types.h"

#include <cstddef>
#include <type_traits>

namespace vorn {

// Traits of the two string instances.
struct string {
	typedef char Char;
};
struct stringW {
	typedef char16_t Char;
};

// The shared heap block of a long text: the number of strings holding it, then
// room for the capacity's characters.
template <typename T> struct TStringData {
	I32 m_iRefCnt;

	T* GetChars() { return reinterpret_cast<T*>(this + 1); }
	const T* GetChars() const { return reinterpret_cast<const T*>(this + 1); }
};
static_assert(sizeof(TStringData<char>) == 4 && sizeof(TStringData<char16_t>) == 4, "the characters follow the count");

template <typename T, typename Traits> class TString;
typedef TString<char, string> String;
typedef TString<char16_t, stringW> StringW;

template <typename T, typename Traits> class TString {
	static_assert(std::is_same_v<T, typename Traits::Char>, "traits and character type disagree");

public:
	typedef T Char;
	typedef std::conditional_t<std::is_same_v<T, char>, char16_t, char> OtherChar;

	static constexpr I32 INLINE_CAPACITY = 16;
	static constexpr I32 MAX_CAPACITY = 32766;
	static constexpr I32 MAX_LENGTH = MAX_CAPACITY - 1;

	constexpr TString() : m_nAllocated(INLINE_CAPACITY), m_iLength(0), m_bSlimFit(0), m_aData{} {}
	TString(const T* text);
	// From the other width. String narrows each unit to its low 8 bits; StringW
	// widens each byte as a signed 8-bit value (0xE9 becomes 0xFFE9), as old
	// data was written that way. A negative length reads up to the zero.
	explicit TString(const OtherChar* text, I32 length = -1);
	TString(const TString& other);
	~TString();

	TString& operator=(const TString& other);

	// The first length characters of text; a null text empties the string.
	// Longer than 32765 characters: cut. The text may lie inside this string.
	void Assign(const T* text, I32 length);
	void Assign(const T* text);
	void Clear();

	// Capacity in characters, the terminator included. Shrinks only with the
	// slim-fit flag set; without keepText the caller overwrites the text next.
	// False only when the heap refused a block (string unchanged).
	bool SetCapacity(I32 capacity, bool keepText);

	// Editing: false (string unchanged) for a position outside the text or a
	// result past the length limit. The source may lie inside this string.
	bool WriteAt(const T* text, I32 position, I32 count);
	bool Append(const T* text, I32 count) { return WriteAt(text, m_iLength, count); }
	bool Append(const T* text);
	bool Append(const TString& other) { return WriteAt(other.GetText(), m_iLength, other.m_iLength); }
	bool Insert(const T* text, I32 position, I32 count);
	bool Erase(I32 position, I32 count);
	void AppendInt(I32 value, bool forceSign = false);
	// A fixed-point number: the whole part, "." and the fraction rounded half
	// up to exactly that many digits (above 7 count as 7; 0 or fewer give the
	// rounded whole number). A magnitude of 1e9 or more, an infinity or NaN
	// is written "---".
	void AppendFloat(I32 decimals, Real32 value);

	TString operator+(const T* text) const;
	TString operator+(const TString& other) const;

	// ASCII case folding only: bytes and units from 0x80 up never fold.
	bool Equals(const TString& other, bool ignoreCase = false) const;
	bool StartsWith(const char* prefix, bool ignoreCase = false) const;
	// Inline: names are compared where a call would cost more than the
	// compare (a unit's target asked for on every query).
	bool operator==(const TString& other) const {
		return SameUnits(other, [](T c) { return c; });
	}

	const T* GetText() const { return TextPtr(); }
	I32 GetLength() const { return m_iLength; }
	I32 GetCapacity() const { return m_nAllocated; }
	bool IsEmpty() const { return m_iLength == 0; }
	bool IsInline() const { return m_nAllocated <= INLINE_CAPACITY; }
	bool IsSlimFit() const { return m_bSlimFit != 0; }
	void SetSlimFit(bool slimFit) { m_bSlimFit = slimFit ? 1 : 0; }
	T operator[](I32 index) const { return TextPtr()[index]; }
	// How many strings share this string's block; 0 for an inline text.
	I32 GetShareCount() const { return (!IsInline() && m_pData) ? m_pData->m_iRefCnt : 0; }

	// Formatting into the string: String takes a C printf format (cut at 1023
	// characters), StringW the 16-bit format of WVSPrintf (1023 units). Both
	// formats must be literals; texts from data go through FormatData.
	[[gnu::format(printf, 2, 3)]] void Format(const char* format, ...)
		requires std::is_same_v<T, char>;
	void Format(const char16_t* format, ...)
		requires std::is_same_v<T, char16_t>;

	// Pieces between separators. Split skips empty pieces; SplitAtChar keeps them.
	TArray<String> Split(const char* separator, bool ignoreCase = false) const
		requires std::is_same_v<T, char>;
	TArray<String> SplitAtChar(char separator, bool ignoreCase = false) const
		requires std::is_same_v<T, char>;

	// Decimal with optional sign, or hexadecimal when the second non-blank
	// character is 'x' or 'X' (the first is not looked at). Wraps in 32 bits.
	I32 ToInt() const;

	// Decodes UTF-8 into 16-bit units (characters above 0xFFFF keep their low
	// 16 bits); cut at 32765 characters.
	void AssignUTF8(const char* utf8)
		requires std::is_same_v<T, char16_t>;

private:
	// Whether both hold the same units once each has gone through fold:
	// the exact compare and the case-folding one walk alike.
	template <typename Fold> bool SameUnits(const TString& other, Fold fold) const {
		if (m_iLength != other.m_iLength)
			return false;
		const T* a = TextPtr();
		const T* b = other.TextPtr();
		if (a == b)
			return true;
		if (!a || !b)
			return false;
		for (I32 i = 0; i < m_iLength; ++i) {
			const T ca = fold(a[i]);
			if (ca != fold(b[i]))
				return false;
			if (!ca)
				break;
		}
		return true;
	}
	T* TextPtr() { return IsInline() ? m_aData : (m_pData ? m_pData->GetChars() : nullptr); }
	const T* TextPtr() const { return IsInline() ? m_aData : (m_pData ? m_pData->GetChars() : nullptr); }
	I32 StorageSize() const { return IsInline() ? INLINE_CAPACITY : m_nAllocated; }
	bool Unshare(bool keepText);
	const T* PinSource(const T* text, I32& count, T* copy, TStringData<T>*& held);

	static TStringData<T>* NewBlock(I32 capacity);
	static void ReleaseBlock(TStringData<T>* block);

	I32 m_nAllocated;
	I32 m_iLength : 31;
	UI32 m_bSlimFit : 1;
	union {
		T m_aData[INLINE_CAPACITY];
		TStringData<T>* m_pData;
	};

	template <typename, typename> friend class TString;
	friend struct SStringLayout;
};

// Variant arrays store short strings as their in-memory record, so the record
// layout is fixed: capacity word, length/slim-fit word, then the inline text.
struct SStringLayout {
	static constexpr size_t STRING_SIZE = sizeof(String);
	static constexpr size_t STRINGW_SIZE = sizeof(StringW);
	static constexpr size_t STRING_TEXT = offsetof(String, m_aData);
	static constexpr size_t STRINGW_TEXT = offsetof(StringW, m_aData);
};
static_assert(SStringLayout::STRING_SIZE == 24, "String record is 24 bytes");
static_assert(SStringLayout::STRINGW_SIZE == 40, "StringW record is 40 bytes");
static_assert(SStringLayout::STRING_TEXT == 8 && SStringLayout::STRINGW_TEXT == 8, "inline text follows the two words");

// The shared empty strings, for operations that answer with the empty text.
const String& EmptyString();
const StringW& EmptyStringW();

} // namespace vorn
