// The platform's file devices over two temporary roots.
#include "engine/platform/FileDeviceIOS.h"

#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vorn;
using namespace vorn::ios;

namespace {

// Drives two devices of the same class over one pair of temporary roots: one keeps the default
// kind and works on the bundle folder, the other is switched to the documents kind. Test files and
// links are mostly put on disk through CTempRoots or symlink, so a device's answer is checked
// against something it did not make itself. ReadAll and Names turn engine streams and arrays into
// standard types for comparison. The fixture is built anew for each test, so mounts, files and
// links never carry over, and an archive must be mounted before its entries can be found.
std::string ReadAll(CFile* pFile) {
	std::string out;
	char buf[64];
	I32 n;
	// A null file yields an empty string, so a failed open shows up as a text mismatch instead of
	// a crash. Reading starts at the stream's current position, which the seek tests rely on.
	while (pFile && (n = pFile->GetStream()->Read(buf, sizeof(buf))) > 0)
		out.append(buf, size_t(n));
	return out;
}

std::vector<std::string> Names(const TArray<String>& list) {
	std::vector<std::string> out;
	for (UI32 i = 0; i < list.GetCount(); ++i)
		out.push_back(list[i].GetText());
	return out;
}

class FileDeviceIOSTest : public ::testing::Test {
protected:
	FileDeviceIOSTest() : m_Bundle(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()),
						  m_Documents(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {
		// Both devices get the same two roots; the kind alone decides which one a path is resolved
		// against.
		m_Documents.SetKind(CFileDeviceIOS::KIND_DOCUMENTS);
	}
	std::string InBundle(const char* name) const { return m_Roots.Bundle() + "/" + name; }
	std::string InDocuments(const char* name) const { return m_Roots.Documents() + "/" + name; }

	// Must stay the first member: the device constructors take their paths from it, and it is
	// destroyed last, so the folders outlive the devices.
	CTempRoots m_Roots;
	CFileDeviceIOS m_Bundle;
	CFileDeviceIOS m_Documents;
};

// Records how WritePadding splits its zeros.
class CCountingStream : public SeekableStreamIOS {
public:
	using SeekableStreamIOS::SeekableStreamIOS;
	// Notes the requested size and then forwards the call, so the bytes still reach the file and
	// can be read back.
	I32 Write(const void* pBytes, UI32 n) override {
		m_aWrites.push_back(n);
		return SeekableStreamIOS::Write(pBytes, n);
	}
	std::vector<UI32> m_aWrites;
};

} // namespace

TEST_F(FileDeviceIOSTest, RootsGetATrailingSlash) {
	// Covers both normalisations: backslashes turn into slashes, and a final slash is added only
	// where there is none, so "docs/" is not doubled.
	CFileDeviceIOS device("C:\\bundle", "docs/");
	EXPECT_EQ(std::string(device.GetBundleRoot().GetText()), "C:/bundle/");
	EXPECT_EQ(std::string(device.GetDocumentsRoot().GetText()), "docs/");
	EXPECT_EQ(device.GetKind(), 0);
}

TEST_F(FileDeviceIOSTest, FolderFirstThenArchives) {
	m_Roots.CopyFixture("data.bar", InBundle("data.bar"));
	m_Roots.CopyFixture("more.bar", InBundle("more.bar"));
	// The archive holds an entry of the same name with different text, so the text read tells
	// which source answered.
	CTempRoots::Write(InBundle("both.txt"), "both.txt from the folder\n");
	ASSERT_TRUE(m_Bundle.Mount("data.bar", 0));
	// Mounting the same archive twice is refused and adds no second entry, which is why the count
	// below is 2 and not 3.
	EXPECT_FALSE(m_Bundle.Mount("data.bar", 0));
	ASSERT_TRUE(m_Bundle.Mount("more.bar", 0));
	EXPECT_EQ(m_Bundle.GetArchiveCount(), 2u);

	EXPECT_EQ(ReadAll(m_Bundle.Open("both.txt", 0)), "both.txt from the folder\n");
	// The flag skips the folder, which uncovers the archive's entry that the loose file hides.
	EXPECT_EQ(ReadAll(m_Bundle.Open("both.txt", CFileDevice::OPEN_ARCHIVES_ONLY)), "both.txt from data.bar\n");
	EXPECT_EQ(ReadAll(m_Bundle.Open("only_archive.txt", 0)), "only in data.bar\n");
	EXPECT_TRUE(m_Bundle.Exists("Shaders/Basic.vsh", 0));
	EXPECT_TRUE(m_Bundle.Exists("both.txt", 0));

	TSmartPtr<CFile> db = m_Bundle.OpenStream("db.qdc", 0);
	ASSERT_TRUE(db);
	// The content is an 18-character phrase repeated 64 times, 1152 bytes in all; the 36
	// characters compared next are its first two repeats.
	EXPECT_EQ(db->GetSize(), 18u * 64);
	EXPECT_EQ(ReadAll(db).substr(0, 36), "compiled database compiled database ");
}

TEST_F(FileDeviceIOSTest, ListFilesWalksTheDocumentsFolderThenTheArchives) {
	m_Roots.CopyFixture("data.bar", InBundle("data.bar"));
	ASSERT_TRUE(m_Bundle.Mount("data.bar", 0));
	CTempRoots::Write(InDocuments("units.hxx"), "");
	CTempRoots::Write(InDocuments("mods/extra.hxx"), "");
	CTempRoots::Write(InDocuments("mods/notes.txt"), "");
	TArray<String> out;
	// The bundle device still searches the documents folder here. Two matches come from there, one
	// of them in a subfolder, and items.hxx can only come from the archive; notes.txt fails the
	// pattern.
	EXPECT_EQ(m_Bundle.ListFiles("*.hxx", out), 3u);
	std::vector<std::string> names = Names(out);
	// The file system promises no order for folder entries, so the names are sorted before
	// comparing.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{"extra.hxx", "items.hxx", "units.hxx"}));
}

TEST_F(FileDeviceIOSTest, OnlyRegularFilesOpenForReading) {
	CTempRoots::Write(InBundle("folder/file.txt"), "12345");
	EXPECT_FALSE(m_Bundle.OpenRead("folder", 0));
	EXPECT_FALSE(m_Bundle.FileExists("folder"));
	EXPECT_FALSE(m_Bundle.FileExists("missing.txt"));
	EXPECT_TRUE(m_Bundle.FileExists("folder\\file.txt"));
	EXPECT_EQ(m_Bundle.GetFileSize("folder/file.txt"), 5u);
	// A folder and a missing file both report 0, so a size of 0 does not prove that an empty file
	// exists.
	EXPECT_EQ(m_Bundle.GetFileSize("folder"), 0u);
	EXPECT_EQ(m_Bundle.GetFileSize("missing.txt"), 0u);
	TSmartPtr<CFile> file = m_Bundle.OpenRead("folder/file.txt", 0);
	ASSERT_TRUE(file);
	EXPECT_EQ(file->GetSize(), 5u);
	// The plain file stream adds an end-relative offset to the end.
	EXPECT_TRUE(file->GetStream()->Seek(-2, 2));
	// Two back from the end of five bytes is offset 3, which leaves "45".
	EXPECT_EQ(ReadAll(file), "45");
	// Origin 2 counts from the end and 0 from the start; 3 is no origin and must be refused.
	EXPECT_FALSE(file->GetStream()->Seek(0, 3));
	EXPECT_FALSE(file->GetStream()->CanWrite());
}

TEST_F(FileDeviceIOSTest, PathsStayInsideTheRoot) {
	CTempRoots::Write(m_Roots.Base() + "/outside.txt", "secret");
	CTempRoots::Write(InBundle("a/inside.txt"), "inside");
	for (CFileDeviceIOS* device : {&m_Bundle, &m_Documents}) {
		// The second path starts inside the root and leaves it only at its second "..", so looking
		// at the first piece alone would not catch it. The third needs backslashes treated as
		// separators.
		for (const char* path : {"../outside.txt", "a/../../outside.txt", "..\\outside.txt", "./../outside.txt"}) {
			EXPECT_FALSE(device->OpenRead(path, 0)) << path;
			EXPECT_FALSE(device->FileExists(path)) << path;
			EXPECT_EQ(device->GetFileSize(path), 0u) << path;
			EXPECT_FALSE(device->OpenWrite(path)) << path;
		}
	}
	// No folder "b" exists, so this opens only if "b/.." is folded away in the path text before
	// the system sees it.
	EXPECT_EQ(ReadAll(m_Bundle.OpenRead("a/./b/../inside.txt", 0)), "inside");
	EXPECT_EQ(ReadAll(m_Bundle.OpenRead("/a/inside.txt", 0)), "inside");

	// A leading "/" writes inside the documents root, not at the file system's root.
	TSmartPtr<CFile> file = m_Documents.OpenWrite("/x.txt");
	ASSERT_TRUE(file);
	EXPECT_TRUE(file->GetStream()->WriteAll("x", 1));
	// Closing comes first because written bytes may still sit in a buffer, and the next line reads
	// the file from disk.
	EXPECT_TRUE(file->Close());
	EXPECT_EQ(CTempRoots::Read(InDocuments("x.txt")), "x");
	EXPECT_FALSE(m_Documents.RenameFile("x.txt", "../x.txt"));
	EXPECT_FALSE(m_Documents.RemoveFile("../outside.txt"));
	// Unchanged text also shows that none of the refused OpenWrite calls above truncated the file
	// on the way.
	EXPECT_EQ(CTempRoots::Read(m_Roots.Base() + "/outside.txt"), "secret");
}

TEST_F(FileDeviceIOSTest, DocumentsDeviceDoesNotFollowLinksOut) {
	CTempRoots::Write(m_Roots.Base() + "/outside/secret.txt", "secret");
	CTempRoots::Write(InDocuments("saves/slot1.sav"), "slot");
	// These paths contain no "..", so folding the path text cannot catch them; the device has to
	// look at where the links lead.
	ASSERT_EQ(symlink((m_Roots.Base() + "/outside").c_str(), InDocuments("out").c_str()), 0);
	ASSERT_EQ(symlink((m_Roots.Base() + "/outside/secret.txt").c_str(), InDocuments("secret.txt").c_str()), 0);
	ASSERT_EQ(symlink((m_Roots.Base() + "/nowhere.txt").c_str(), InDocuments("dangling.txt").c_str()), 0);
	// This link's target lies inside the root, so it must keep working; the rule is about the
	// destination, not about links as such.
	ASSERT_EQ(symlink(InDocuments("saves").c_str(), InDocuments("current").c_str()), 0);
	EXPECT_FALSE(m_Documents.OpenRead("out/secret.txt", 0));
	EXPECT_FALSE(m_Documents.OpenRead("secret.txt", 0));
	EXPECT_FALSE(m_Documents.OpenWrite("out/new.txt"));
	// Opening a dangling link for writing would create its target, here a file outside the root,
	// which the next line looks for.
	EXPECT_FALSE(m_Documents.OpenWrite("dangling.txt"));
	EXPECT_FALSE(std::filesystem::exists(m_Roots.Base() + "/nowhere.txt"));
	EXPECT_FALSE(m_Documents.RemoveFile("secret.txt"));
	EXPECT_EQ(ReadAll(m_Documents.OpenRead("current/slot1.sav", 0)), "slot");
}

TEST_F(FileDeviceIOSTest, RemoveAndRenameOnlyOnTheDocumentsDevice) {
	CTempRoots::Write(InBundle("keep.txt"), "keep");
	EXPECT_FALSE(m_Bundle.RemoveFile("keep.txt"));
	EXPECT_FALSE(m_Bundle.DeleteFile("keep.txt"));
	EXPECT_FALSE(m_Bundle.RenameFile("keep.txt", "moved.txt"));
	EXPECT_EQ(CTempRoots::Read(InBundle("keep.txt")), "keep");

	CTempRoots::Write(InDocuments("a.sav"), "save");
	EXPECT_TRUE(m_Documents.RenameFile("a.sav", "b.sav"));
	EXPECT_FALSE(m_Documents.FileExists("a.sav"));
	EXPECT_TRUE(m_Documents.FileExists("b.sav"));
	// The first rename took a.sav away, so there is no source left.
	EXPECT_FALSE(m_Documents.RenameFile("a.sav", "c.sav"));
	// True when a file was deleted, false when there was none.
	EXPECT_TRUE(m_Documents.DeleteFile("b.sav"));
	EXPECT_FALSE(m_Documents.FileExists("b.sav"));
	EXPECT_FALSE(m_Documents.RemoveFile("b.sav"));
}

// Folders are made on the documents device only, inside its root, one level
// at a time; an existing folder counts as made.
TEST_F(FileDeviceIOSTest, FoldersAreMadeInsideTheDocumentsRootOnly) {
	EXPECT_TRUE(m_Documents.CreateDirectory("logs"));
	EXPECT_TRUE(std::filesystem::is_directory(InDocuments("logs")));
	EXPECT_TRUE(m_Documents.CreateDirectory("logs"));
	EXPECT_TRUE(m_Documents.OpenWrite("logs/a.csv"));
	// The parent "none" does not exist and is not created on the way.
	EXPECT_FALSE(m_Documents.CreateDirectory("none/deeper"));
	CTempRoots::Write(InDocuments("plain.txt"), "x");
	// Only an existing folder counts as made; a plain file holding the name is a failure.
	EXPECT_FALSE(m_Documents.CreateDirectory("plain.txt"));
	EXPECT_FALSE(m_Documents.CreateDirectory("../escaped"));
	EXPECT_FALSE(std::filesystem::exists(m_Roots.Base() + "/escaped"));
	// Through this link "up/escaped" would land beside the documents root although the path text
	// stays inside it.
	ASSERT_EQ(symlink(m_Roots.Base().c_str(), InDocuments("up").c_str()), 0);
	EXPECT_FALSE(m_Documents.CreateDirectory("up/escaped"));
	EXPECT_FALSE(std::filesystem::exists(m_Roots.Base() + "/escaped"));
	EXPECT_FALSE(m_Bundle.CreateDirectory("logs"));
	EXPECT_FALSE(std::filesystem::exists(InBundle("logs")));
}

TEST_F(FileDeviceIOSTest, SizeFollowsWritesOnReadWriteFiles) {
	TSmartPtr<CFile> file = m_Documents.OpenReadWrite("rw.bin");
	ASSERT_TRUE(file);
	// Borrowed from the file, which must stay referenced as long as this pointer is used,
	// including the read after Close at the end.
	ISeekableStream* s = file->GetStream();
	EXPECT_EQ(file->GetSize(), 0u);
	EXPECT_EQ(s->Write("0123456789", 10), 10);
	EXPECT_EQ(file->GetSize(), 10u);
	EXPECT_TRUE(s->IsEnd());
	EXPECT_TRUE(s->Seek(4, 0));
	EXPECT_FALSE(s->IsEnd());
	// Replaces offsets 4 and 5, turning "0123456789" into "0123ab6789" and leaving the position at
	// 6.
	EXPECT_EQ(s->Write("ab", 2), 2); // inside: the size stays
	EXPECT_EQ(file->GetSize(), 10u);
	// Without this the five zeros would start at offset 6 and give a size of 11 instead of 15.
	EXPECT_TRUE(s->Seek(0, 2));
	EXPECT_TRUE(s->WritePadding(5));
	EXPECT_EQ(s->GetSize(), 15u);
	EXPECT_TRUE(s->Seek(0, 0));
	char buf[16] = {};
	// Asks for 16 bytes where 15 exist: a short read returns what there is.
	EXPECT_EQ(s->Read(buf, 16), 15);
	EXPECT_EQ(std::string(buf, 10), "0123ab6789");
	EXPECT_TRUE(file->Close());
	EXPECT_EQ(s->Read(buf, 1), 0); // the handle is gone
}

TEST_F(FileDeviceIOSTest, WritePaddingWritesZerosInBlocksOf256) {
	FILE* f = std::tmpfile();
	ASSERT_NE(f, nullptr);
	CCountingStream stream(f);
	EXPECT_TRUE(stream.WritePadding(600));
	// 600 = 256 + 256 + 88: two full blocks and the remainder, each passed through the virtual
	// Write.
	EXPECT_EQ(stream.m_aWrites, (std::vector<UI32>{256, 256, 88}));
	EXPECT_EQ(stream.GetSize(), 600u);
	// A padding of zero bytes reports false, so callers must not take that result for a disk
	// error.
	EXPECT_FALSE(stream.WritePadding(0));
	// Filled with 'x' so that the zeros compared below can only have come from the file.
	std::string back(600, 'x');
	EXPECT_TRUE(stream.Seek(0, 0));
	EXPECT_EQ(stream.Read(back.data(), 600), 600);
	EXPECT_EQ(back, std::string(600, '\0'));
	std::fclose(f);

	// A stream without a handle answers each call with zero or false instead of touching the null
	// pointer.
	SeekableStreamIOS none(nullptr);
	char c;
	EXPECT_EQ(none.Read(&c, 1), 0);
	EXPECT_EQ(none.Write(&c, 1), 0);
	EXPECT_EQ(none.Tell(), 0u);
	EXPECT_FALSE(none.Seek(0, 0));
}

TEST_F(FileDeviceIOSTest, CompressedFilesRoundTrip) {
	// One repeated character packs well, which makes the size comparison below certain to hold.
	const std::string text(5000, 'q');
	TSmartPtr<CFile> out = m_Documents.CreateFile("save.qdc");
	ASSERT_TRUE(out);
	EXPECT_EQ(out->GetStream()->Write(text.data(), UI32(text.size())), I32(text.size()));
	// The stored bytes are complete only after a successful Close, so the file is not read before
	// it.
	EXPECT_TRUE(out->Close());
	const std::string stored = CTempRoots::Read(InDocuments("save.qdc"));
	EXPECT_EQ(stored.substr(0, 4), "QdZP");
	EXPECT_LT(stored.size(), text.size());

	TSmartPtr<CFile> in = m_Documents.OpenReadAuto("save.qdc");
	ASSERT_TRUE(in);
	// The size reported is that of the unpacked text, not of the smaller file on disk.
	EXPECT_EQ(in->GetSize(), 5000u);
	EXPECT_EQ(ReadAll(in), text);
	TSmartPtr<CFile> flagged = m_Documents.OpenRead("save.qdc", CFileDevice::OPEN_COMPRESSED);
	EXPECT_EQ(ReadAll(flagged), text);
	// With no flag OpenRead does not unpack: the caller gets the stored bytes, beginning with the
	// tag.
	EXPECT_EQ(ReadAll(m_Documents.OpenRead("save.qdc", 0)).substr(0, 4), "QdZP");
}

TEST_F(FileDeviceIOSTest, CloseReportsAFullDisk) {
	// The bundle device follows links, which lets a file land on /dev/full.
	if (access("/dev/full", W_OK) != 0)
		GTEST_SKIP() << "no /dev/full";
	// Each write that reaches /dev/full fails with "no space left", which stands in for a full
	// disk.
	ASSERT_EQ(symlink("/dev/full", InBundle("full.txt").c_str()), 0);
	ASSERT_EQ(symlink("/dev/full", InBundle("full.qdc").c_str()), 0);
	TSmartPtr<CFile> plain = m_Bundle.OpenWrite("full.txt");
	ASSERT_TRUE(plain);
	EXPECT_EQ(plain->GetStream()->Write("abc", 3), 3); // buffered: the failure comes at the end
	EXPECT_FALSE(plain->Close());

	// The packed writer must pass the failure on as well: its Write takes the three bytes, and
	// only Close can tell that they were lost.
	TSmartPtr<CFile> packed = m_Bundle.OpenWriteAuto("full.qdc");
	ASSERT_TRUE(packed);
	EXPECT_EQ(packed->GetStream()->Write("abc", 3), 3);
	EXPECT_FALSE(packed->Close());
}

TEST_F(FileDeviceIOSTest, ListDirectoriesFiltersByTheLastPiece) {
	CTempRoots::Write(InBundle("lib/units/_default.hxx"), "");
	CTempRoots::Write(InBundle("lib/items/a.hxx"), "");
	CTempRoots::Write(InBundle("lib/readme.txt"), "");
	TArray<String> out;
	// The last piece, "*.*", is the filter and "lib" the folder searched. The pattern also matches
	// names without a dot, and readme.txt is left out because it is a file.
	EXPECT_EQ(m_Bundle.ListDirectories("lib/*.*", out), 2u);
	std::vector<std::string> names = Names(out);
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{"items", "units"}));
	TArray<String> one;
	EXPECT_EQ(m_Bundle.ListDirectories("lib/units", one), 1u);
	EXPECT_EQ(m_Bundle.ListDirectories("lib/Units", one), 1u); // names are case-sensitive here
	// The list is appended to and the result is its total count, so a search that finds nothing
	// still returns the 1 from before.
	EXPECT_EQ(m_Bundle.ListDirectories("missing/*.*", one), 1u);
	EXPECT_EQ(m_Bundle.ListDirectories("../*.*", one), 1u);
}

TEST_F(FileDeviceIOSTest, ScanDirectoryListsEverythingBelow) {
	CTempRoots::Write(InBundle("scan/a.txt"), "");
	CTempRoots::Write(InBundle("scan/sub/b.txt"), "");
	TArray<String> out;
	out.Add("stale");
	// The stale entry is gone, so this call empties the list first, unlike ListDirectories.
	EXPECT_EQ(m_Bundle.ScanDirectory("scan", out), 3u);
	std::vector<std::string> names = Names(out);
	std::sort(names.begin(), names.end());
	// Entries are paths relative to the scanned folder, and folders are listed along with files.
	EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub", "sub/b.txt"}));
	// The list is emptied even when the folder is missing, so no names from the previous scan
	// remain.
	EXPECT_EQ(m_Bundle.ScanDirectory("missing", out), 0u);
	EXPECT_EQ(out.GetCount(), 0u);
}
