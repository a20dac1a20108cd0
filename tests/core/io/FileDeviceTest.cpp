// The device base: archive mounting and the lookup order folder, then
// archives in mount order. The folder here is the fixture folder, read-only.
#include "engine/core/io/FileDevice.h"

#include "engine/core/io/MemoryStream.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace vorn;

namespace {

// A whole fixture file held in memory.
class CMemFile : public CFile {
public:
	// The stream must look at the member's copy, since the string passed in is often a temporary.
	explicit CMemFile(const std::string& bytes) : m_Bytes(bytes), m_Stream(m_Bytes.data(), UI32(m_Bytes.size())) {}
	ISeekableStream* GetStream() override { return &m_Stream; }
	UI32 GetSize() override { return m_Stream.GetSize(); }

private:
	// Declared before the stream that points into it, so that it is built first and destroyed
	// last.
	std::string m_Bytes;
	CConstBufferStream m_Stream;
};

// Overrides only reading and the existence check. Mounting, lookup order and listing come from the
// base, which reaches the folder through these two calls.
class CFixtureDevice : public CFileDevice {
public:
	TSmartPtr<CFile> OpenRead(const char* path, UI32) override {
		// Binary mode keeps archive bytes as they are; text mode may translate line ends on some
		// platforms.
		std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/" + path, std::ios::binary);
		if (!in)
			return TSmartPtr<CFile>();
		++m_nOpens;
		return TSmartPtr<CFile>(new CMemFile(std::string(std::istreambuf_iterator<char>(in), {})));
	}
	// Existence is found by really opening the file, so it reads the whole file and also raises
	// m_nOpens.
	bool FileExists(const char* path) override { return OpenRead(path, 0) != nullptr; }

	int m_nOpens = 0;
};

// A null file gives an empty text, so a lookup that finds nothing fails a comparison instead of
// crashing. The null test has to come before the read in the condition.
std::string ReadWholeFile(CFile* pFile) {
	std::string out;
	char buf[64];
	I32 n;
	while (pFile && (n = pFile->GetStream()->Read(buf, sizeof(buf))) > 0)
		out.append(buf, size_t(n));
	return out;
}

} // namespace

// With no folder behind it the base finds, creates and lists nothing, and it reports this through
// empty results.
TEST(FileDeviceTest, BaseAnswersNothingThere) {
	CFileDevice device;
	TArray<String> out;
	EXPECT_FALSE(device.Open("a.txt", 0));
	EXPECT_FALSE(device.OpenStream("a.txt", 0));
	EXPECT_FALSE(device.CreateFile("a.txt"));
	EXPECT_FALSE(device.OpenReadWrite("a.txt"));
	EXPECT_FALSE(device.Exists("a.txt", 0));
	EXPECT_FALSE(device.DeleteFile("a.txt"));
	EXPECT_FALSE(device.RenameFile("a.txt", "b.txt"));
	EXPECT_FALSE(device.CreateDirectory("gameplay_log"));
	EXPECT_EQ(device.GetFileSize("a.txt"), 0u);
	EXPECT_EQ(device.ListFiles("*", out), 0u);
	EXPECT_EQ(device.ListDirectories("*.*", out), 0u);
	EXPECT_EQ(device.ScanDirectory("", out), 0u);
	EXPECT_EQ(device.GetFileTime("a.txt"), 0u);
	// The path comes back letter for letter: slashes are not turned and ".." is not folded.
	EXPECT_EQ(std::string(device.ResolvePath("x\\y/../z").GetText()), "x\\y/../z");
	// Mounting needs the archive file to be opened first, which the base cannot do.
	EXPECT_FALSE(device.Mount("data.bar", 0));
}

TEST(FileDeviceTest, MountOnceThenFolderFirstThenArchivesInMountOrder) {
	CFixtureDevice device;
	ASSERT_TRUE(device.Mount("data.bar", 0));
	EXPECT_FALSE(device.Mount("data.bar", 0));
	EXPECT_FALSE(device.Mount("DATA.BAR", 0)); // names compare lower-cased
	ASSERT_TRUE(device.Mount("more.bar", 0));
	EXPECT_FALSE(device.Mount("missing.bar", 0));
	EXPECT_FALSE(device.Mount("bad_tag.bar", 0));
	// The repeated, missing and damaged mounts above must leave no trace, so only data.bar and
	// more.bar count.
	EXPECT_EQ(device.GetArchiveCount(), 2u);
	EXPECT_EQ(device.FindArchive("Data.Bar"), device.FindArchive("data.bar"));
	EXPECT_NE(device.FindArchive("more.bar"), nullptr);

	// A name in the folder and in an archive: the folder's file, unless
	// only archives are asked.
	EXPECT_EQ(ReadWholeFile(device.Open("listing.bar", 0)).substr(0, 4), "\x04\x5D\x2A\x6C");
	// The text names the archive it came from, which shows that data.bar, mounted first, answers
	// before more.bar.
	EXPECT_EQ(ReadWholeFile(device.Open("both.txt", 0)), "both.txt from data.bar\n");
	// The flag skips the folder, so the file can only come from a mounted archive.
	EXPECT_EQ(ReadWholeFile(device.Open("only_archive.txt", CFileDevice::OPEN_ARCHIVES_ONLY)), "only in data.bar\n");
	EXPECT_EQ(ReadWholeFile(device.Open("more.txt", 0)), "more\n");
	EXPECT_TRUE(device.Exists("MORE.TXT", 0));
	EXPECT_FALSE(device.Exists("nothing.txt", 0));
	EXPECT_EQ(device.GetFileSize("data.bar"), device.Open("data.bar", 0)->GetSize());

	// ".qdc" entries inflate through OpenStream even when not flagged.
	TSmartPtr<CFile> db = device.OpenStream("db.qdc", 0);
	ASSERT_TRUE(db);
	EXPECT_EQ(ReadWholeFile(db).substr(0, 18), "compiled database ");
	// Plain Open does not inflate the same entry; only OpenStream goes by the extension.
	EXPECT_EQ(ReadWholeFile(device.Open("db.qdc", 0)).substr(0, 4), "QdZP");

	TArray<String> out;
	// The device does not override ListFiles, and the base listed nothing without archives, so
	// these five names come from the archives. The first and last are checked to pin the order.
	EXPECT_EQ(device.ListFiles("*.txt", out), 5u);
	EXPECT_EQ(std::string(out[0].GetText()), "a.txt");
	EXPECT_EQ(std::string(out[4].GetText()), "more.txt");
}

TEST(FileDeviceTest, ArchiveInsideAnArchiveMounts) {
	CFixtureDevice device;
	ASSERT_TRUE(device.Mount("nest.bar", 0));
	// The folder is not asked here, so the inner archive can only come out of nest.bar, the one
	// archive mounted so far.
	ASSERT_TRUE(device.Mount("inner/listing.bar", CFileDevice::OPEN_ARCHIVES_ONLY));
	// The archive is known by the full path it was mounted with, not by its bare file name.
	EXPECT_EQ(std::string(device.FindArchive("inner/listing.bar")->GetName().GetText()), "inner/listing.bar");
	EXPECT_EQ(ReadWholeFile(device.Open("a.txt", CFileDevice::OPEN_ARCHIVES_ONLY)), "0123456789");
}
