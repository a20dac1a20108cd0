/*
 * Checks how paths are cleaned, joined, rebuilt and taken apart. NormalizePath, AppendPath and
 * RebuildPath change the String they are given, so the tests set up a fresh path before calling
 * them, while FixPath and the getters hand back a result. Str turns that into a std::string, which
 * the test library can compare and print.
 */
#include "engine/core/text/Path.h"

#include <gtest/gtest.h>
#include <string>

using namespace vorn;

namespace {

std::string Str(const String& s) {
	return std::string(s.GetText() ? s.GetText() : "", size_t(s.GetLength()));
}

std::string Normalized(const char* text) {
	String path(text);
	NormalizePath(path);
	return Str(path);
}

} // namespace

// A parent step cancels the nearest directory kept before it and stays when none is left: in
// a/../../x the first step removes a and the second remains, giving ../x.
TEST(Path, NormalizeCancelsParentStepsOfTheDirectory) {
	struct Case {
		const char* in;
		const char* out;
	} cases[] = {
		{"a/b/../c/x.txt", "a/c/x.txt"},
		{"/data/db/../tex/a.png", "/data/tex/a.png"},
		{"a/../b.txt", "/b.txt"}, // the rebuild starts from an empty path
		{"../x.txt", "../x.txt"},
		{"a/../../x", "../x"},
		{"a/b/../../c/x", "c/x"},
		{"a/b/../../x", "/x"},
		{"../../a/x", "../../a/x"},
		{"x/a/b/../../c/x", "x/c/x"},
		{"a\\b\\x.txt", "a\\b\\x.txt"}, // nothing removed: untouched, backslashes too
		{"a/..", "a/.."}, // only the directory part is cleaned
		{"a/../b/", "b/"},
		{"", ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(Normalized(c.in), c.out) << c.in;
}

// NormalizePath alone leaves a\b\x.txt untouched, so FixPath must turn the slashes itself, even
// when there is no step to cancel.
TEST(Path, FixPathTurnsBackslashesThenNormalizes) {
	EXPECT_EQ(Str(FixPath(String("data\\db\\..\\tex\\a.png"))), "data/tex/a.png");
	EXPECT_EQ(Str(FixPath(String("a\\b.txt"))), "a/b.txt");
}

// The joined path is normalized as a whole, so the step that opens ..\tex\a.png cancels db from
// data/db.
TEST(Path, AppendAddsOneSeparator) {
	struct Case {
		const char* path;
		const char* name;
		const char* out;
	} cases[] = {
		{"data", "db.qdc", "data/db.qdc"},
		{"data/", "db.qdc", "data/db.qdc"},
		{"", "db.qdc", "/db.qdc"},
		{"data/db", "..\\tex\\a.png", "data/tex/a.png"},
	};
	for (const Case& c : cases) {
		String path(c.path);
		AppendPath(path, String(c.name));
		EXPECT_EQ(Str(path), c.out) << c.path << " + " << c.name;
	}
}

TEST(Path, RebuildKeepsTheFileName) {
	TArray<String> pieces;
	String path("old/dir/file.ext");
	RebuildPath(path, pieces);
	// The separator before the file name is written even with no pieces.
	EXPECT_EQ(Str(path), "/file.ext");
	pieces.Add(String("x"));
	pieces.Add(String("y"));
	path = String("old/dir/file.ext");
	RebuildPath(path, pieces);
	EXPECT_EQ(Str(path), "x/y/file.ext");
}

TEST(Path, DirectoryAndFileName) {
	const String p("a/b/c.txt");
	EXPECT_EQ(Str(GetDirectory(p, false)), "a/b");
	EXPECT_EQ(Str(GetDirectory(p, true)), "a/b/");
	EXPECT_EQ(Str(GetDirectory(String("c.txt"), true)), "");

	// The extension starts at the last dot of the file name, so .hidden has an empty stem and the
	// dot in d.x does not count.
	struct Case {
		const char* path;
		const char* withExt;
		const char* withoutExt;
	} cases[] = {
		{"dir/name.ext", "name.ext", "name"},
		{"name", "name", "name"},
		{"dir/", "", ""},
		{"dir/.hidden", ".hidden", ""},
		{"dir/a.tar.gz", "a.tar.gz", "a.tar"},
		{"d.x/name", "name", "name"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(Str(GetFileName(String(c.path), true)), c.withExt) << c.path;
		EXPECT_EQ(Str(GetFileName(String(c.path), false)), c.withoutExt) << c.path;
	}
}

// The leading slash and the doubled one each yield an empty piece; the file name is left out.
TEST(Path, SplitDirectoryKeepsEmptyPieces) {
	const TArray<String> pieces = SplitDirectory(String("/a//b/x.txt"));
	ASSERT_EQ(pieces.GetCount(), 4u);
	EXPECT_EQ(Str(pieces[0]), "");
	EXPECT_EQ(Str(pieces[1]), "a");
	EXPECT_EQ(Str(pieces[2]), "");
	EXPECT_EQ(Str(pieces[3]), "b");
}
