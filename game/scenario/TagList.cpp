#include "game/scenario/TagList.h"

#include "engine/core/containers/NameIndex.h"

namespace vorn {

namespace {

// A run of characters inside a text.
struct SRange {
	const char* pBegin;
	const char* pEnd;

	I32 Length() const { return I32(pEnd - pBegin); }
	bool IsEmpty() const { return pEnd == pBegin; }
	String ToString() const {
		String s;
		s.Assign(pBegin, Length());
		return s;
	}
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsFolded(const SRange& a, const SRange& b) {
	if (a.Length() != b.Length())
		return false;
	for (I32 i = 0; i < a.Length(); ++i)
		if (FoldAscii(a.pBegin[i]) != FoldAscii(b.pBegin[i]))
			return false;
	return true;
}

I32 ClampCount(I32 count) {
	return count < TAG_COUNT_MIN ? TAG_COUNT_MIN : (count > TAG_COUNT_MAX ? TAG_COUNT_MAX : count);
}

SRange TrimSpaces(const char* pBegin, const char* pEnd) {
	while (pBegin < pEnd && *pBegin == ' ')
		++pBegin;
	while (pEnd > pBegin && pEnd[-1] == ' ')
		--pEnd;
	return {pBegin, pEnd};
}

// A signed decimal count of any length, clamped to the tag range: once past
// the range further digits cannot bring it back, so the value stops growing.
I32 ReadCount(const char* p, const char* pEnd) {
	bool negative = false;
	if (p < pEnd && (*p == '+' || *p == '-')) {
		negative = *p == '-';
		++p;
	}
	I32 value = 0;
	for (; p < pEnd && IsDigit(*p); ++p)
		if (value <= TAG_COUNT_MAX)
			value = value * 10 + (*p - '0');
	return ClampCount(negative ? -value : value);
}

// One item read as a tag: the name's range (empty for count 0) and the count.
struct SParsedTag {
	SRange name;
	I32 count;
};

SParsedTag ParseItem(const char* pBegin, const char* pEnd) {
	const SRange text = TrimSpaces(pBegin, pEnd);
	SParsedTag tag = {text, 1};
	if (text.IsEmpty())
		return tag;
	const char* p = text.pEnd;
	while (p > text.pBegin && IsDigit(p[-1]))
		--p;
	// No trailing digit or digits only: the whole text is the name. A name of
	// one character carries a count like any other ('a2' is a with 2), so
	// that what ToString writes always reads back as the same tag.
	if (p == text.pEnd || p == text.pBegin)
		return tag;
	const char* pMark = p - 1;
	if (*pMark == '+' || *pMark == '-') {
		// A lone signed number ('-5') has no name to count.
		if (pMark == text.pBegin)
			return tag;
		tag.name = {text.pBegin, pMark};
		tag.count = ReadCount(pMark, text.pEnd);
	} else {
		tag.name = {text.pBegin, p};
		tag.count = ReadCount(p, text.pEnd);
	}
	if (tag.count == 0)
		tag.name = {text.pBegin, text.pBegin};
	return tag;
}

// Walks the trimmed, non-empty items of a list text.
class CItemWalker {
public:
	explicit CItemWalker(const String& text)
		: m_p(text.GetText()), m_pEnd(text.GetText() + text.GetLength()), m_bDone(false) {}

	bool Next(SRange& item) {
		while (!m_bDone) {
			const char* pStart = m_p;
			const char* pStop = pStart;
			while (pStop < m_pEnd && *pStop != ',')
				++pStop;
			if (pStop == m_pEnd)
				m_bDone = true;
			else
				m_p = pStop + 1;
			item = TrimSpaces(pStart, pStop);
			if (!item.IsEmpty())
				return true;
		}
		return false;
	}

private:
	const char* m_p;
	const char* m_pEnd;
	bool m_bDone;
};

bool ListHolds(const String& list, const SParsedTag& asked) {
	if (asked.name.IsEmpty())
		return false;
	CItemWalker walker(list);
	SRange item;
	while (walker.Next(item)) {
		const SParsedTag held = ParseItem(item.pBegin, item.pEnd);
		if (!held.name.IsEmpty() && EqualsFolded(held.name, asked.name) && held.count >= asked.count)
			return true;
	}
	return false;
}

bool AppendText(String& list, const String& text) {
	// Lists are joined one item at a time: grow in doubling steps rather
	// than to the exact length on every append.
	const I32 needed = list.GetLength() + text.GetLength() + 2;
	if (needed > list.GetCapacity()) {
		I32 capacity = list.GetCapacity() * 2;
		if (capacity < needed)
			capacity = needed;
		list.SetCapacity(capacity, true);
	}
	if (!list.IsEmpty() && !list.Append(","))
		return false;
	return list.Append(text);
}

} // namespace

// ---- STag ------------------------------------------------------------------------

void STag::Parse(const String& text) {
	const SParsedTag tag = ParseItem(text.GetText(), text.GetText() + text.GetLength());
	name = tag.name.ToString();
	count = tag.count;
}

I32 STag::Count() const { return ClampCount(count); }

bool STag::IsNamed(const String& other) const {
	return !name.IsEmpty() && !other.IsEmpty() && name.Equals(other, true);
}

String STag::ToString() const {
	const I32 n = Count();
	if (n == 0)
		return String();
	String s(name);
	// A name ending in a digit or a sign ('2024', 'ab-') would absorb a
	// written count, so a plain tag is written bare and reads back as itself.
	const char last = name.IsEmpty() ? '\0' : name[name.GetLength() - 1];
	if (n == 1 && (IsDigit(last) || last == '+' || last == '-'))
		return s;
	s.AppendInt(n);
	return s;
}

// ---- lists --------------------------------------------------------------------------

TArray<String> SplitCommaList(const String& text) {
	TArray<String> items;
	CItemWalker walker(text);
	SRange item;
	while (walker.Next(item))
		items.Add(item.ToString());
	return items;
}

TArray<STag> ParseTagList(const String& text) {
	TArray<STag> tags;
	CItemWalker walker(text);
	SRange item;
	while (walker.Next(item)) {
		const SParsedTag parsed = ParseItem(item.pBegin, item.pEnd);
		if (parsed.count == 0)
			continue;
		STag tag;
		tag.name = parsed.name.ToString();
		tag.count = parsed.count;
		tags.Add(tag);
	}
	return tags;
}

String& AppendCommaItem(String& list, const String& item) {
	if (!item.IsEmpty())
		AppendText(list, item);
	return list;
}

void MergeCommaList(String& list, const String& items) {
	if (items.IsEmpty())
		return;
	TArray<String> held = SplitCommaList(list);
	CItemWalker walker(items);
	SRange item;
	while (walker.Next(item)) {
		bool found = false;
		for (const String& h : held) {
			if (EqualsFolded({h.GetText(), h.GetText() + h.GetLength()}, item)) {
				found = true;
				break;
			}
		}
		if (found)
			continue;
		const String text = item.ToString();
		AppendText(list, text);
		held.Add(text);
	}
}

void RemoveCommaItems(String& list, const String& items) {
	if (items.IsEmpty())
		return;
	const TArray<String> removed = SplitCommaList(items);
	String result;
	CItemWalker walker(list);
	SRange item;
	while (walker.Next(item)) {
		bool drop = false;
		for (const String& r : removed) {
			if (EqualsFolded({r.GetText(), r.GetText() + r.GetLength()}, item)) {
				drop = true;
				break;
			}
		}
		if (!drop)
			AppendText(result, item.ToString());
	}
	list = result;
}

void AddTags(String& list, const String& deltas) {
	if (deltas.IsEmpty())
		return;
	const TArray<STag> d = ParseTagList(deltas);
	TArray<STag> l = ParseTagList(list);
	// Long lists find a delta's entry through an index of the first entry of
	// each name; a removed tag's later namesake takes over after a rebuild.
	CNameIndex index;
	auto nameAt = [&l](UI32 i) -> const String& { return l[i].name; };
	for (const STag& delta : d) {
		STag* pEntry = nullptr;
		if (!delta.name.IsEmpty()) {
			if (l.GetCount() >= CNameIndex::MIN_ENTRIES && !index.IsBuilt())
				index.Build(l.GetCount(), nameAt);
			if (index.IsBuilt()) {
				const I32 at = index.Find(delta.name.GetText(), delta.name.GetLength(), nameAt);
				pEntry = at < 0 ? nullptr : &l[UI32(at)];
			} else {
				for (STag& entry : l)
					if (entry.IsNamed(delta.name)) {
						pEntry = &entry;
						break;
					}
			}
		}
		if (pEntry) {
			pEntry->count = ClampCount(pEntry->Count() + delta.Count());
			// A sum of 0 removes the tag: later deltas of the name append anew.
			if (pEntry->count == 0) {
				pEntry->name.Clear();
				index.Invalidate();
			}
		} else if (l.Add(delta)) {
			index.Append(l.GetCount() - 1, nameAt);
		}
	}
	String result;
	for (const STag& entry : l)
		if (entry.Count() != 0)
			AppendText(result, entry.ToString());
	list = result;
}

bool HasTag(const String& list, const String& tag) {
	return ListHolds(list, ParseItem(tag.GetText(), tag.GetText() + tag.GetLength()));
}

bool HasAllTags(const String& list, const String& tags) {
	CItemWalker walker(tags);
	SRange item;
	while (walker.Next(item))
		if (!ListHolds(list, ParseItem(item.pBegin, item.pEnd)))
			return false;
	return true;
}

bool HasAnyTag(const String& list, const String& tags) {
	CItemWalker walker(tags);
	SRange item;
	while (walker.Next(item))
		if (ListHolds(list, ParseItem(item.pBegin, item.pEnd)))
			return true;
	return false;
}

} // namespace vorn
