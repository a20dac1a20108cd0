/*
 * TagList.h: tag lists, the comma-separated texts in which the campaign keeps
 * its markers and small counters ("player_tags", squad and event tags, the
 * "req_tags" of cards, speech tags). A tag is a name directly followed by an
 * optional signed count ('veteran', 'veteran2', 'wounded-1'), counts kept
 * within -99..99. Every function parses its texts anew; nothing is cached and
 * there is no list object. Names compare with ASCII case folding only.
 * The functions that change a list take it by reference and rewrite it.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

constexpr I32 TAG_COUNT_MIN = -99;
constexpr I32 TAG_COUNT_MAX = 99;

struct STag {
	STag() : count(1) {}
	// Read from one item's text (count 1 before reading).
	explicit STag(const String& text) : count(1) { Parse(text); }
	explicit STag(const char* text) : count(1) { Parse(String(text)); }

	// Sets name and count from one item: trailing decimal digits, optionally
	// after a sign, are the count; a count of 0 empties the name.
	void Parse(const String& text);
	const String& Name() const { return name; }
	// The stored count within -99..99.
	I32 Count() const;
	// Both names non-empty and equal with ASCII case folding.
	bool IsNamed(const String& other) const;
	// Name and count ('veteran1'); the empty text for count 0.
	String ToString() const;

	String name;
	I32 count;
};

// The items of a list text, trimmed of spaces, empty ones dropped, in order.
TArray<String> SplitCommaList(const String& text);
// The tags of a list text in order; items of count 0 are dropped.
TArray<STag> ParseTagList(const String& text);
// Appends the item unchanged (after a ',' when the list is not empty); an
// empty item changes nothing.
String& AppendCommaItem(String& list, const String& item);
// Appends each item (whole text, ASCII case ignored) the list does not hold yet.
void MergeCommaList(String& list, const String& items);
// Rewrites the list without the items named (whole text, ASCII case ignored).
void RemoveCommaItems(String& list, const String& items);
// Adds the counted deltas: a present name gets the sum (clamped; gone at 0),
// a new one is appended; the list is rewritten as 'name<count>' joined by ','.
void AddTags(String& list, const String& deltas);
// Whether an item of the list has the tag's name and at least its count.
bool HasTag(const String& list, const String& tag);
// Whether every item of tags is held; true for an empty tags text.
bool HasAllTags(const String& list, const String& tags);
// Whether some item of tags is held; false for an empty tags text.
bool HasAnyTag(const String& list, const String& tags);

} // namespace vorn
