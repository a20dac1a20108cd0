/*
 * Checks how DBUrl splits a path text into components and joins them back into text. A table of
 * texts covers the splitting rules. The other tests cover parameter mode, where the last component
 * names a parameter instead of a node, and a second Parse on a url that already holds components.
 */
#include "engine/db/DBUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

struct SUrlCase {
	const char* text; // null: the null text
	bool absolute;
	std::vector<std::string> components;
	// Not always the text that was parsed: components are joined with dots, so "..a" prints as
	// "...a", which would parse as ".." and ".a".
	const char* toString;
};

// Goes by the component count, not the node count, so a parameter is still listed in parameter
// mode.
std::vector<std::string> Components(const DBUrl& url) {
	std::vector<std::string> out;
	for (UI32 i = 0; i < url.GetComponentCount(); ++i)
		out.push_back(url.GetComponent(i).GetText());
	return out;
}

TEST(DBUrlTest, ParsesEveryEdgeRow) {
	const SUrlCase cases[] = {
		{nullptr, true, {}, "/"},
		{"", false, {}, ""},
		{".", false, {}, ""},
		{"/", true, {}, "/"},
		{"..", false, {".."}, ".."},
		{"..a", false, {"..", "a"}, "...a"},
		{"..a.b", false, {"..", "a", "b"}, "...a.b"},
		{"/a.b.c", true, {"a", "b", "c"}, "/a.b.c"},
		{".a.b", false, {"a", "b"}, "a.b"},
		{"a.b", false, {"a", "b"}, "a.b"},
		{"a..b", false, {"a", "..", "b"}, "a....b"},
		{"a....b", false, {"a", "..", "..", "b"}, "a.......b"},
		{"a..", false, {"a", ".."}, "a..."},
		{"a.", false, {"a"}, "a"},
		{"a/b", false, {"a/b"}, "a/b"},
		{"./a", false, {"/a"}, "/a"},
		// A lone dot after the leading '/' or a parent step starts the next name.
		{"/.a", true, {".a"}, "/.a"},
		{"a...b", false, {"a", "..", ".b"}, "a.....b"},
		{"...a", false, {"..", ".a"}, "....a"},
		{"/Game.SIM", true, {"Game", "SIM"}, "/Game.SIM"},
	};
	for (const SUrlCase& c : cases) {
		SCOPED_TRACE(c.text ? c.text : "(null)");
		const DBUrl url(c.text);
		EXPECT_EQ(url.IsAbsolute(), c.absolute);
		EXPECT_EQ(Components(url), c.components);
		EXPECT_EQ(url.GetNodeCount(), UI32(c.components.size()));
		EXPECT_STREQ(url.ToString().GetText(), c.toString);
		EXPECT_FALSE(url.IsParameterMode());
	}
}

TEST(DBUrlTest, ParameterModeSplitsOffTheLastComponent) {
	DBUrl url("/platform.language");
	url.SetParameterMode(true);
	// The whole value is compared: an absolute url sets no flag bit of its own.
	EXPECT_EQ(url.GetFlags(), DBUrl::kPathParameter);
	EXPECT_EQ(url.GetNodeCount(), 1u);
	EXPECT_STREQ(url.GetNodeName(0).GetText(), "platform");
	EXPECT_STREQ(url.GetNodeName(1).GetText(), ""); // the parameter is no node
	EXPECT_STREQ(url.GetParameterName().GetText(), "language");
	EXPECT_STREQ(url.ToString().GetText(), "/platform");

	DBUrl empty("");
	empty.SetParameterMode(true);
	// With nothing to split off, the count has to stay 0; an unsigned 0 - 1 would wrap.
	EXPECT_EQ(empty.GetNodeCount(), 0u);
	EXPECT_TRUE(empty.GetParameterName().IsEmpty());
	EXPECT_STREQ(empty.ToString().GetText(), "");

	DBUrl plain("a.b");
	EXPECT_TRUE(plain.GetParameterName().IsEmpty());
	// Index 2 is one past the last component and gives an empty text.
	EXPECT_STREQ(plain.GetNodeName(2).GetText(), "");
}

TEST(DBUrlTest, ParseAppendsAndKeepsTheParameterBit) {
	DBUrl url("/a");
	url.SetParameterMode(true);
	url.Parse("b.c");
	// "b.c" has no leading '/', so the url turns relative although "/a" was absolute.
	EXPECT_FALSE(url.IsAbsolute()); // the first character decides anew
	EXPECT_TRUE(url.IsParameterMode());
	EXPECT_EQ(Components(url), (std::vector<std::string>{"a", "b", "c"}));
	url.Parse(static_cast<const char*>(nullptr));
	EXPECT_EQ(url.GetComponentCount(), 3u);

	DBUrl copy(url);
	EXPECT_EQ(copy.GetFlags(), url.GetFlags());
	EXPECT_EQ(Components(copy), Components(url));

	url.Clear();
	// Zero flags mean absolute, so the emptied url prints as "/" and not as "".
	EXPECT_EQ(url.GetFlags(), 0u);
	EXPECT_EQ(url.GetComponentCount(), 0u);
	EXPECT_STREQ(url.ToString().GetText(), "/");
}

} // namespace
} // namespace vorn
