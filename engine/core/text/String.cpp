/*
 * Implements a string value with two kinds of storage: short text inside the object, longer text
 * in a reference-counted block that copies share until one of them changes. The capacity alone
 * tells which kind is in use, and both occupy one union, so text has to be moved out before the
 * other form is written. WriteAt and Insert follow one order: check the limits, pin a source that
 * lies in the string's own storage, get room from SetCapacity and sole ownership from Unshare,
 * write, then release the pin.
 */
#include "engine/core/text/String.h"

#include "engine/core/object/Memory.h"

namespace vorn {

namespace {

template <typename T> I32 CTextLength(const T* text) {
	I32 n = 0;
	while (text[n])
		++n;
	return n;
}

template <typename T> T FoldAsciiChar(T c) { return (c >= T('A') && c <= T('Z')) ? T(c - T('A') + T('a')) : c; }

// Texts up to this long are copied in place by the scanners' assign.
constexpr I32 SHORT_COPY = 16;

// Insert and Erase shift text within one buffer, so source and destination may overlap. A count of
// zero or less moves nothing.
template <typename T> void MoveChars(T* dest, const T* src, I32 count) {
	if (count > 0)
		MemMove(dest, size_t(count) * sizeof(T), src, size_t(count) * sizeof(T));
}

} // namespace

// The block starts with one holder, the caller. Its characters are not set, so a terminator must
// be written before it serves as text. Null when the heap refuses.
template <typename T, typename Traits> TStringData<T>* TString<T, Traits>::NewBlock(I32 capacity) {
	auto* block = static_cast<TStringData<T>*>(MemAlloc(sizeof(TStringData<T>) + size_t(capacity) * sizeof(T)));
	if (block)
		block->m_iRefCnt = 1;
	return block;
}

// Gives up one holder's count and frees the block with the last one. Null is accepted, so callers
// can pass on a pin that was not taken.
template <typename T, typename Traits> void TString<T, Traits>::ReleaseBlock(TStringData<T>* block) {
	if (!block)
		return;
	VORN_ASSERT_MAIN_THREAD();
	if (block->m_iRefCnt > 1)
		--block->m_iRefCnt;
	else
		MemFree(block);
}

// The members form a valid empty inline string first, because Assign reads them to find the
// current storage.
template <typename T, typename Traits> TString<T, Traits>::TString(const T* text) : m_nAllocated(INLINE_CAPACITY), m_iLength(0), m_bSlimFit(0), m_aData{} {
	if (text)
		Assign(text, CTextLength(text));
}

template <typename T, typename Traits> TString<T, Traits>::TString(const OtherChar* text, I32 length)
	: m_nAllocated(INLINE_CAPACITY), m_iLength(0), m_bSlimFit(0), m_aData{} {
	if (!text)
		return;
	if (length < 0)
		length = CTextLength(text);
	if (length > MAX_LENGTH)
		length = MAX_LENGTH;
	// There is no old text to keep yet; if the block is refused, the string stays empty.
	if (!SetCapacity(length + 1, false))
		return;
	T* dest = TextPtr();
	for (I32 i = 0; i < length; ++i) {
		if constexpr (std::is_same_v<T, char>)
			dest[i] = char(UI8(UI16(text[i]) & 0xFF));
		else
			dest[i] = char16_t(UI16(I16(I8(text[i]))));
	}
	dest[length] = 0;
	m_iLength = length;
}

// A long text is shared at the cost of one count. The capacity must be copied with it, since it
// decides between inline and block and gives the block's size. The slim-fit flag is not inherited.
template <typename T, typename Traits>
TString<T, Traits>::TString(const TString& other) : m_nAllocated(other.m_nAllocated), m_iLength(other.m_iLength), m_bSlimFit(0) {
	if (other.IsInline()) {
		for (I32 i = 0; i < INLINE_CAPACITY; ++i)
			m_aData[i] = other.m_aData[i];
	} else {
		m_pData = other.m_pData;
		if (m_pData) {
			VORN_ASSERT_MAIN_THREAD();
			++m_pData->m_iRefCnt;
		}
	}
}

template <typename T, typename Traits> TString<T, Traits>::~TString() {
	if (!IsInline())
		ReleaseBlock(m_pData);
}

template <typename T, typename Traits> TString<T, Traits>& TString<T, Traits>::operator=(const TString& other) {
	// Strings on the same block already hold the same text. For self-assignment, going on could
	// free the block about to be taken over.
	if (&other == this || other.TextPtr() == TextPtr())
		return *this;
	if (!IsInline())
		ReleaseBlock(m_pData);
	// This string keeps its own slim-fit flag; only text and capacity come from the other.
	m_nAllocated = other.m_nAllocated;
	m_iLength = other.m_iLength;
	if (other.IsInline()) {
		for (I32 i = 0; i < INLINE_CAPACITY; ++i)
			m_aData[i] = other.m_aData[i];
	} else {
		m_pData = other.m_pData;
		if (m_pData) {
			VORN_ASSERT_MAIN_THREAD();
			++m_pData->m_iRefCnt;
		}
	}
	return *this;
}

// A source inside our own storage would be overwritten or freed by the growth
// or the shift that follows. An inline source is copied aside; a block source
// is kept alive by an extra count, which also makes the edit below copy the
// block instead of writing into it. count is clipped to the storage's end.
template <typename T, typename Traits>
const T* TString<T, Traits>::PinSource(const T* text, I32& count, T* copy, TStringData<T>*& held) {
	held = nullptr;
	const T* own = TextPtr();
	if (!own || !text || text < own || text >= own + StorageSize())
		return text;
	// Clipping comes before the copy, so an inline source is at most 16 characters, which is what
	// the callers' copy arrays hold.
	const I32 avail = I32(own + StorageSize() - text);
	if (count > avail)
		count = avail;
	if (IsInline()) {
		for (I32 i = 0; i < count; ++i)
			copy[i] = text[i];
		return copy;
	}
	VORN_ASSERT_MAIN_THREAD();
	held = m_pData;
	++held->m_iRefCnt;
	return text;
}

// Gives this string a block of its own before a write, so that the other holders keep their text.
// The new block has the same capacity, so m_nAllocated stays right. Without keepText only the
// terminator is set and the caller fills in the characters.
template <typename T, typename Traits> bool TString<T, Traits>::Unshare(bool keepText) {
	if (IsInline() || !m_pData || m_pData->m_iRefCnt <= 1)
		return true;
	TStringData<T>* block = NewBlock(m_nAllocated);
	if (!block)
		return false;
	if (keepText)
		MoveChars(block->GetChars(), m_pData->GetChars(), m_iLength + 1);
	else
		block->GetChars()[m_iLength] = 0;
	ReleaseBlock(m_pData);
	m_pData = block;
	return true;
}

template <typename T, typename Traits> void TString<T, Traits>::Assign(const T* text, I32 length) {
	if (!text) {
		Clear();
		return;
	}
	if (length < 0)
		length = 0;
	if (length == m_iLength && text == TextPtr())
		return;
	if (length > MAX_LENGTH)
		length = MAX_LENGTH;
	// Scanners assign every token into one string: when the storage is ours
	// alone, already large enough (and not to be trimmed) and the text lies
	// outside it, copy straight in without the general path's bookkeeping.
	if (T* own = TextPtr()) {
		const I32 storage = StorageSize();
		// With slim fit, a block larger than needed must go through SetCapacity to be trimmed.
		// Inline storage holds 16 characters whatever m_nAllocated says, so a text of 9 fits even
		// when that is 5.
		const bool fits = length + 1 == m_nAllocated || (length + 1 < m_nAllocated && !m_bSlimFit) ||
		                  (IsInline() && length + 1 <= INLINE_CAPACITY);
		const bool mine = IsInline() || m_pData->m_iRefCnt <= 1;
		if (fits && mine && (text + length <= own || text >= own + storage)) {
			// Most tokens are a few characters: a call into the library's
			// copy costs more than the copy.
			if (length <= SHORT_COPY)
				for (I32 i = 0; i < length; ++i)
					own[i] = text[i];
			else
				MoveChars(own, text, length);
			own[length] = 0;
			m_iLength = length;
			return;
		}
	}
	T copy[INLINE_CAPACITY];
	TStringData<T>* held;
	const T* src = PinSource(text, length, copy, held);
	// The old text need not survive, hence false twice. If the source lies in the current block,
	// its pin makes Unshare move to a new one, so the copy reads the old block and writes the new.
	if (SetCapacity(length + 1, false) && Unshare(false)) {
		T* dest = TextPtr();
		MoveChars(dest, src, length);
		dest[length] = 0;
		m_iLength = length;
	}
	// Released only now, as src may point into the held block.
	ReleaseBlock(held);
}

template <typename T, typename Traits> void TString<T, Traits>::Assign(const T* text) {
	if (!text) {
		Clear();
		return;
	}
	I32 n = 0;
	while (n < MAX_LENGTH && text[n])
		++n;
	Assign(text, n);
}

template <typename T, typename Traits> void TString<T, Traits>::Clear() {
	// A slim-fit string drops its block here, others keep theirs for reuse. If that block is
	// shared, Unshare swaps in a fresh one, because a zero written into it would show in the other
	// holders' text.
	SetCapacity(0, false);
	if (!Unshare(false))
		return;
	m_iLength = 0;
	TextPtr()[0] = 0;
}

template <typename T, typename Traits> bool TString<T, Traits>::SetCapacity(I32 capacity, bool keepText) {
	if (capacity > MAX_CAPACITY)
		capacity = MAX_CAPACITY;
	if (capacity < 0)
		capacity = 0;
	if (capacity == m_nAllocated)
		return true;
	// A smaller request is already met unless slim fit asks for trimming: with 40 allocated, a
	// request for 20 keeps the block, or moves to one of 20 under slim fit.
	if (capacity < m_nAllocated && !m_bSlimFit)
		return true;
	// A capacity not above the length cuts the text; the terminator is
	// written in the storage the text ends up in, never in a shared block.
	I32 length = m_iLength;
	if (capacity <= length)
		length = capacity > 0 ? capacity - 1 : 0;
	if (capacity > INLINE_CAPACITY) {
		TStringData<T>* block = NewBlock(capacity);
		if (!block)
			return false;
		// The text is copied before m_pData is set, because in an inline string that pointer lies
		// over the very characters being copied.
		const T* old = TextPtr();
		if (keepText && old)
			MoveChars(block->GetChars(), old, length);
		block->GetChars()[length] = 0;
		if (!IsInline())
			ReleaseBlock(m_pData);
		m_pData = block;
		m_nAllocated = capacity;
	} else if (!IsInline()) {
		// The pointer is taken out of the union first, since writing m_aData overwrites it.
		TStringData<T>* block = m_pData;
		if (keepText && block)
			MoveChars(m_aData, block->GetChars(), length);
		m_aData[length] = 0;
		ReleaseBlock(block);
		m_nAllocated = capacity;
	} else {
		m_aData[length] = 0;
		m_nAllocated = INLINE_CAPACITY;
	}
	m_iLength = length;
	return true;
}

template <typename T, typename Traits> bool TString<T, Traits>::WriteAt(const T* text, I32 position, I32 count) {
	if (position < 0 || position > m_iLength || count < 0 || I64(m_iLength) + count >= MAX_CAPACITY)
		return false;
	if (count == 0 || !text)
		return count == 0;
	T copy[INLINE_CAPACITY];
	TStringData<T>* held;
	const T* src = PinSource(text, count, copy, held);
	// Existing text is overwritten and the length grows only past the end: 5 characters at
	// position 8 of a 10-character text make 13, while 2 at position 0 leave 10.
	const I32 end = position + count > m_iLength ? position + count : m_iLength;
	bool ok = true;
	if (m_nAllocated < end + 1)
		ok = SetCapacity(end + 1, true);
	// After growth the block is new and unshared, so this has work to do only when the old
	// capacity sufficed.
	ok = ok && Unshare(true);
	if (ok) {
		T* dest = TextPtr();
		MoveChars(dest + position, src, count);
		m_iLength = end;
		dest[end] = 0;
	}
	ReleaseBlock(held);
	return ok;
}

template <typename T, typename Traits> bool TString<T, Traits>::Append(const T* text) {
	if (!text)
		return true;
	I32 n = 0;
	// Counts one past the length limit, so an overlong text is refused by WriteAt rather than cut
	// as Assign would do.
	while (n < MAX_CAPACITY && text[n])
		++n;
	return WriteAt(text, m_iLength, n);
}

template <typename T, typename Traits> bool TString<T, Traits>::Insert(const T* text, I32 position, I32 count) {
	if (position < 0 || position > m_iLength || count < 0 || I64(m_iLength) + count >= MAX_LENGTH)
		return false;
	if (count == 0 || !text)
		return count == 0;
	T copy[INLINE_CAPACITY];
	TStringData<T>* held;
	const T* src = PinSource(text, count, copy, held);
	const I32 length = m_iLength;
	bool ok = true;
	if (m_nAllocated < length + count + 1)
		ok = SetCapacity(length + count + 1, true);
	ok = ok && Unshare(true);
	if (ok) {
		T* dest = TextPtr();
		// The tail moves first, or the new text would overwrite it. Inserting "cd" at 2 in "abef"
		// moves "ef" to 4, then fills 2 and 3.
		MoveChars(dest + position + count, dest + position, length - position);
		MoveChars(dest + position, src, count);
		m_iLength = length + count;
		dest[m_iLength] = 0;
	}
	ReleaseBlock(held);
	return ok;
}

template <typename T, typename Traits> bool TString<T, Traits>::Erase(I32 position, I32 count) {
	if (position < 0 || position >= m_iLength || count < 0)
		return false;
	if (count > m_iLength - position)
		count = m_iLength - position;
	if (!Unshare(true))
		return false;
	T* dest = TextPtr();
	// Erasing 2 at position 1 of "abcdef" moves the last 3 characters from 3 to 1 and gives
	// "adef".
	MoveChars(dest + position, dest + position + count, m_iLength - position - count);
	m_iLength = m_iLength - count;
	dest[m_iLength] = 0;
	// Has an effect only with slim fit. A refused block is no failure here: the text is already
	// shortened and stays in the larger storage.
	SetCapacity(m_iLength + 1, true);
	return true;
}

template <typename T, typename Traits> void TString<T, Traits>::AppendInt(I32 value, bool forceSign) {
	// The flag is not restored, so a string that should be trimmed later must have it set again.
	m_bSlimFit = 0;
	T digits[12];
	I32 n = 0;
	// Negating as unsigned also covers the lowest I32, whose magnitude 2147483648 does not fit in
	// an I32.
	UI32 magnitude = value < 0 ? 0u - UI32(value) : UI32(value);
	do {
		digits[n++] = T('0' + magnitude % 10);
		magnitude /= 10;
	} while (magnitude);
	SetCapacity(m_iLength + n + 1, true);
	if (value < 0 || forceSign) {
		const T sign = value < 0 ? T('-') : T('+');
		WriteAt(&sign, m_iLength, 1);
	}
	// The digits were stored lowest first: -305 gives 5, 0, 3, written back to front after the
	// sign.
	while (n > 0) {
		const T c = digits[--n];
		WriteAt(&c, m_iLength, 1);
	}
}

template <typename T, typename Traits> void TString<T, Traits>::AppendFloat(I32 decimals, Real32 value) {
	// The magnitude is tested once the sign is off: -1e9 converts no better
	// than 1e9, and NaN fails every comparison.
	const Real32 magnitude = value < 0.0f ? -value : value;
	if (!(magnitude < 1e9f)) {
		const T dashes[3] = {T('-'), T('-'), T('-')};
		Append(dashes, 3);
		return;
	}
	// Written separately because the whole part can lose the sign: -0.5 has the whole part 0.
	if (value < 0.0f) {
		const T sign = T('-');
		Append(&sign, 1);
	}
	if (decimals > 7)
		decimals = 7;
	if (decimals <= 0) {
		AppendInt(I32(magnitude + 0.5f));
		return;
	}
	I32 scale = 1;
	for (I32 i = 0; i < decimals; ++i)
		scale *= 10;
	const I32 whole = I32(magnitude);
	// For 1.96 with one decimal, 0.96 * 10 + 0.5 is cut to 10; the carry is 1, the fraction
	// becomes 0 and the result reads 2.0.
	I32 fraction = I32((double(magnitude) - double(whole)) * double(scale) + 0.5);
	// A fraction that rounded up to a whole carries into the whole part.
	const I32 carry = fraction / scale;
	fraction -= carry * scale;
	AppendInt(whole + carry);
	T digits[8];
	// Filling from the back keeps leading zeros: a fraction of 5 with two decimals becomes 05.
	for (I32 i = decimals; i-- > 0;) {
		digits[i] = T('0' + fraction % 10);
		fraction /= 10;
	}
	const T point = T('.');
	Append(&point, 1);
	Append(digits, decimals);
}

template <typename T, typename Traits> TString<T, Traits> TString<T, Traits>::operator+(const T* text) const {
	TString result(*this);
	result.Append(text);
	return result;
}

template <typename T, typename Traits> TString<T, Traits> TString<T, Traits>::operator+(const TString& other) const {
	// The copy shares a long text's block until the append gives result its own. Adding a string
	// to itself works too, since WriteAt pins a source in the shared block.
	TString result(*this);
	result.WriteAt(other.TextPtr(), result.m_iLength, other.m_iLength);
	return result;
}

template <typename T, typename Traits> bool TString<T, Traits>::Equals(const TString& other, bool ignoreCase) const {
	return ignoreCase ? SameUnits(other, FoldAsciiChar<T>) : *this == other;
}

template <typename T, typename Traits> bool TString<T, Traits>::StartsWith(const char* prefix, bool ignoreCase) const {
	if (!prefix)
		return true;
	I32 n = 0;
	// Stops one past this string's length, enough to tell that the prefix is too long without
	// walking all of it.
	while (prefix[n] && n <= m_iLength)
		++n;
	if (n > m_iLength)
		return false;
	const T* text = TextPtr();
	if (static_cast<const void*>(prefix) == static_cast<const void*>(text))
		return true;
	if (!text)
		return false;
	for (I32 i = 0; i < n; ++i) {
		// 8-bit prefixes widen as signed bytes, as StringW's own conversion does.
		T p;
		if constexpr (std::is_same_v<T, char>)
			p = prefix[i];
		else
			p = char16_t(UI16(I16(I8(prefix[i]))));
		const T c = text[i];
		if ((ignoreCase ? FoldAsciiChar(c) : c) != (ignoreCase ? FoldAsciiChar(p) : p))
			return false;
	}
	return true;
}

const String& EmptyString() {
	// Built at compile time, so it is ready even for code that runs during static initialisation.
	static constinit const String s_empty;
	return s_empty;
}

const StringW& EmptyStringW() {
	static constinit const StringW s_empty;
	return s_empty;
}

// The member bodies stand in this file, so both types are instantiated here for other files to
// link against.
template class TString<char, string>;
template class TString<char16_t, stringW>;

} // namespace vorn
