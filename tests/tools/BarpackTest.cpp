// Archives written by the packer, read back through the engine's archive
// reader and file device: the same path the application mounts them by.
#include "tools/barpack/BarWriter.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/FileDeviceIOS.h"

#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using vorn::tools::CBarWriter;

namespace {

// Drains the stream in pieces of up to 333 bytes, so longer files take several reads. A result of
// zero or less ends the loop, which makes a read error look like the end of the file and show up
// as text that is too short. A null file also gives "", so an empty result alone does not prove
// that an entry exists.
std::string ReadAll(CFile* pFile) {
	std::string out;
	if (!pFile)
		return out;
	char buffer[333];
	for (;;) {
		const I32 got = pFile->GetStream()->Read(buffer, sizeof(buffer));
		if (got <= 0)
			break;
		out.append(buffer, size_t(got));
	}
	return out;
}

// Holds each byte value from 0 to 255 once, so a path that stops at a zero byte or translates line
// ends would change the text and fail the comparison.
std::string AllBytes() {
	std::string bytes;
	for (int i = 0; i < 256; ++i)
		bytes += char(i);
	return bytes;
}

std::vector<byte> Bytes(const std::string& text) {
	return std::vector<byte>(text.begin(), text.end());
}

// A CFile over bytes in memory, for loading an archive written to memory.
class CMemoryFile : public CFile {
public:
	// The stream passed in has just been written to, so the copy is moved back to its start;
	// reading then begins at the first byte whatever position the copy carried over.
	explicit CMemoryFile(const CMemoryStream& bytes) : m_Stream(bytes) { m_Stream.Seek(0, SEEK_ORIGIN_START); }
	ISeekableStream* GetStream() override { return &m_Stream; }
	UI32 GetSize() override { return m_Stream.GetSize(); }
	CMemoryStream m_Stream;
};

// Keeps the directory's own order and the stored letter case, so a comparison with a literal list
// checks both.
std::vector<std::string> TableOrder(const CArchive& archive) {
	std::vector<std::string> names;
	for (const auto& item : archive.GetDirectory())
		names.push_back(item.m_Key.GetText());
	return names;
}

class BarpackTest : public ::testing::Test {
protected:
	// The file device in these tests is built on the same bundle root, so an archive written here
	// can be mounted by its bare name.
	std::string InBundle(const std::string& path) const { return m_Roots.Bundle() + "/" + path; }

	CTempRoots m_Roots;
};

} // namespace

TEST_F(BarpackTest, FoldersPackedByTheToolMountAndReadThroughTheFileDevice) {
	const std::string content = m_Roots.Base() + "/content";
	CTempRoots::Write(content + "/readme.txt", "plain text\n");
	// By byte value the capital S would sort before every lower-case letter, yet the table below
	// is expected to list this entry after readme.txt: the name order ignores case. It is later
	// opened in lower case with a backslash.
	CTempRoots::Write(content + "/Shaders/Basic.VSH", AllBytes());
	CTempRoots::Write(content + "/empty/zero.dat", "");
	CTempRoots::Write(content + "/.git/config", "not content");
	CTempRoots::Write(content + "/.swap", "not content");
	const std::string db = m_Roots.Base() + "/db";
	CTempRoots::Write(db + "/a.hxx", "node a\n{\n}\n");
	// 5000 equal bytes shrink well, which the stored-size check below needs. The upper-case
	// extension shows that the rule "*.hxx" matches without regard to case.
	CTempRoots::Write(db + "/b.HXX", std::string(5000, 'b'));

	CBarWriter writer;
	writer.AddCompressRule("*.hxx");
	std::string error;
	ASSERT_TRUE(writer.AddFolder(content, "", error)) << error;
	// The prefix is put in front of each name found in the folder, so a.hxx becomes
	// data/db/ios/a.hxx.
	ASSERT_TRUE(writer.AddFolder(db, "data/db/ios/", error)) << error;
	ASSERT_TRUE(writer.WriteFile(InBundle("data.bar"), error)) << error;

	ios::CFileDeviceIOS device(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str());
	ASSERT_TRUE(device.Mount("data.bar", 0));
	CArchive* pArchive = device.FindArchive("data.bar");
	ASSERT_NE(pArchive, nullptr);
	// Name order, dot-files left out, folders joined with '/'.
	EXPECT_EQ(TableOrder(*pArchive), (std::vector<std::string>{"data/db/ios/a.hxx", "data/db/ios/b.HXX",
										 "empty/zero.dat", "readme.txt", "Shaders/Basic.VSH"}));

	EXPECT_EQ(ReadAll(device.Open("readme.txt", 0)), "plain text\n");
	EXPECT_EQ(ReadAll(device.Open("shaders\\basic.vsh", 0)), AllBytes());
	// Held in a pointer and tested first, because ReadAll would return "" for a missing file as
	// well as for an empty one.
	TSmartPtr<CFile> empty = device.Open("empty/zero.dat", 0);
	ASSERT_TRUE(empty);
	EXPECT_EQ(empty->GetSize(), 0u);
	EXPECT_FALSE(device.Exists(".swap", 0));

	// Text sources are stored compressed and come back inflated, with their
	// real size.
	UI32 offset = 0, sizeWord = 0;
	ASSERT_TRUE(pArchive->FindEntry("data/db/ios/b.hxx", offset, sizeWord));
	// The size word carries a flag bit beside the stored size, so each part is masked out before
	// it is checked.
	EXPECT_NE(sizeWord & SArchiveEntry::COMPRESSED_BIT, 0u);
	EXPECT_LT(sizeWord & SArchiveEntry::SIZE_MASK, 5000u);
	ASSERT_TRUE(pArchive->FindEntry("readme.txt", offset, sizeWord));
	// "plain text\n" is 11 bytes. Comparing the whole word also proves that the compressed bit is
	// clear, since no rule matches .txt.
	EXPECT_EQ(sizeWord, 11u);
	ASSERT_TRUE(pArchive->FindEntry("data/db/ios/a.hxx", offset, sizeWord));
	// This entry came from the second folder added but is first by name, so the entries' bytes are
	// laid out in name order too, not in the order added.
	EXPECT_EQ(offset, 16u) << "the first entry's bytes follow the header";
	TSmartPtr<CFile> b = device.Open("data/db/ios/b.hxx", 0);
	ASSERT_TRUE(b);
	EXPECT_EQ(b->GetSize(), 5000u);
	EXPECT_EQ(ReadAll(b), std::string(5000, 'b'));
	EXPECT_EQ(ReadAll(device.Open("data/db/ios/a.hxx", 0)), "node a\n{\n}\n");

	// The application's folder import asks the device for these.
	TArray<String> listed;
	// Both a.hxx and b.HXX count, so the device's pattern match ignores case as well.
	EXPECT_EQ(device.ListFiles("data/db/ios/*.hxx", listed), 2u);
}

TEST_F(BarpackTest, OutputDependsOnNamesAndBytesOnlyNotOnTheOrderAdded) {
	std::string error;
	CBarWriter first, second;
	for (CBarWriter* pWriter : {&first, &second})
		pWriter->AddCompressRule("*.csv");
	// Both writers get the same two entries in opposite orders. One name matches the compress rule
	// and one does not, so the byte comparison covers both kinds of storage.
	ASSERT_TRUE(first.AddBytes("b/two.csv", Bytes("x;y\n1;2\n"), error));
	ASSERT_TRUE(first.AddBytes("a.txt", Bytes("one"), error));
	ASSERT_TRUE(second.AddBytes("a.txt", Bytes("one"), error));
	ASSERT_TRUE(second.AddBytes("b/two.csv", Bytes("x;y\n1;2\n"), error));
	CMemoryStream one, two;
	ASSERT_TRUE(first.Write(&one, error)) << error;
	ASSERT_TRUE(second.Write(&two, error)) << error;
	ASSERT_EQ(one.GetSize(), two.GetSize());
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.GetData()), one.GetSize()),
		std::string(reinterpret_cast<const char*>(two.GetData()), two.GetSize()));

	TSmartPtr<CArchive> spArchive(new CArchive("mem.bar"));
	ASSERT_TRUE(spArchive->Load(new CMemoryFile(one), nullptr));
	EXPECT_EQ(TableOrder(*spArchive), (std::vector<std::string>{"a.txt", "b/two.csv"}));
	// The temporary smart pointer lives until the end of the full expression, so the file stays
	// alive while ReadAll uses it.
	EXPECT_EQ(ReadAll(TSmartPtr<CFile>(spArchive->OpenFile("b/two.csv", false))), "x;y\n1;2\n");
}

TEST_F(BarpackTest, RefusesWhatTheEngineWouldReadDifferentlyOrNotAtAll) {
	struct SCase {
		const char* what;
		std::vector<std::string> names;
	};
	const SCase cases[] = {
		{"names equal but for case and separator", {"Shaders/Basic.vsh", "shaders/basic.VSH"}},
		{"no entries", {}},
	};
	// Each name is accepted on its own; the refusal comes from Write, which sees the whole set.
	// With no names the inner loop is skipped and Write must refuse the empty archive.
	for (const SCase& c : cases) {
		CBarWriter writer;
		std::string error;
		for (const std::string& name : c.names)
			ASSERT_TRUE(writer.AddBytes(name, Bytes("x"), error)) << c.what;
		CMemoryStream out;
		EXPECT_FALSE(writer.Write(&out, error)) << c.what;
		EXPECT_FALSE(error.empty()) << c.what;
	}

	// Names the file device could never ask for.
	for (const char* name : {"", "/abs.txt", "a//b", "a/../b", "./a", "dir/", "back\\slash"}) {
		// Here AddBytes itself refuses, since the fault lies in the single name. A fresh writer
		// for each name keeps the cases independent.
		CBarWriter writer;
		std::string error;
		EXPECT_FALSE(writer.AddBytes(name, Bytes("x"), error)) << name;
	}

	// One entry more than the reader takes.
	CBarWriter many;
	std::string error;
	// The "<=" adds MAX_ENTRIES + 1 entries. Every add must succeed, so the limit is enforced by
	// Write; empty contents keep the set small.
	for (UI32 i = 0; i <= CArchive::MAX_ENTRIES; ++i)
		ASSERT_TRUE(many.AddBytes("f" + std::to_string(i), {}, error));
	CMemoryStream out;
	EXPECT_FALSE(many.Write(&out, error));

	CBarWriter missing;
	EXPECT_FALSE(missing.AddFolder(m_Roots.Base() + "/nowhere", "", error));

	// A failed write leaves nothing at the target, not even half an archive.
	CBarWriter empty;
	// A writer without entries is a simple way to make the write fail. The .tmp name is checked as
	// well as the target.
	EXPECT_FALSE(empty.WriteFile(InBundle("none.bar"), error));
	EXPECT_FALSE(std::filesystem::exists(InBundle("none.bar")));
	EXPECT_FALSE(std::filesystem::exists(InBundle("none.bar.tmp")));
}

TEST_F(BarpackTest, LinksInTheFolderAreNotFollowed) {
	const std::string content = m_Roots.Base() + "/content";
	CTempRoots::Write(content + "/real.txt", "real");
	CTempRoots::Write(m_Roots.Base() + "/outside/secret.txt", "secret");
	// One link leads to a folder and one to a file, both with real targets outside the packed
	// folder. AddFolder skips them and still succeeds, so real.txt is the only entry.
	std::filesystem::create_directory_symlink(m_Roots.Base() + "/outside", content + "/linked");
	std::filesystem::create_symlink(m_Roots.Base() + "/outside/secret.txt", content + "/secret.txt");
	CBarWriter writer;
	std::string error;
	ASSERT_TRUE(writer.AddFolder(content, "", error)) << error;
	ASSERT_EQ(writer.GetEntries().size(), 1u);
	EXPECT_EQ(writer.GetEntries()[0].m_Name, "real.txt");
}
