// Packed archives read from fixtures made by tests/tools/make_fixtures.py.
#include "engine/core/io/Archive.h"

#include "tests/TestPaths.h"
#include "tests/core/CaptureLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <zlib.h>

using namespace vorn;

namespace {

// A plain read-only file for the archive to read, with a switch that makes
// every later read fail as a broken disk would.
class CStdioStream : public ISeekableStream {
public:
	// The stream borrows the handle and leaves closing it to its owner, so it must not be read
	// after the CStdioFile around it is destroyed.
	explicit CStdioStream(FILE* f) : m_pFile(f) {}
	I32 Write(const void*, UI32) override { return 0; }
	I32 Read(void* pDest, UI32 n) override {
		// The switch is tested before fread, so a simulated failure answers -1 without moving the
		// underlying file. At the end of the file fread gives 0, which keeps "nothing left" apart
		// from "failed".
		if (m_bFail)
			return -1;
		return I32(std::fread(pDest, 1, n, m_pFile));
	}
	UI32 GetSize() const override {
		// The size is measured once, on first use, by seeking to the end and back to where the
		// file stood, so asking for it between two reads does not disturb them. -1 marks a size
		// not yet measured.
		if (m_iSize < 0) {
			long at = std::ftell(m_pFile);
			std::fseek(m_pFile, 0, SEEK_END);
			m_iSize = std::ftell(m_pFile);
			std::fseek(m_pFile, at, SEEK_SET);
		}
		return UI32(m_iSize);
	}
	bool CanRead() const override { return true; }
	bool CanWrite() const override { return false; }
	bool WritePadding(UI32) override { return false; }
	bool Seek(I32 offset, I32 origin) override {
		static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
		// The origin is checked before it indexes the table; an origin such as 3 answers false and
		// fseek is never called.
		return origin >= 0 && origin <= 2 && std::fseek(m_pFile, offset, whence[origin]) == 0;
	}
	UI32 Tell() const override { return UI32(std::ftell(m_pFile)); }

	bool m_bFail = false;

private:
	FILE* m_pFile;
	mutable long m_iSize = -1;
};

// Owns the FILE handle and lends it to the stream inside. The pointer from GetStream is part of
// this object, so it is valid only while the file is held.
class CStdioFile : public CFile {
public:
	explicit CStdioFile(FILE* f) : m_pHandle(f), m_Stream(f) {}
	~CStdioFile() override { std::fclose(m_pHandle); }
	ISeekableStream* GetStream() override { return &m_Stream; }
	UI32 GetSize() override { return m_Stream.GetSize(); }

	FILE* m_pHandle;
	CStdioStream m_Stream;
};

// An archive file held in memory.
class CMemoryFile : public CFile {
public:
	// The stream is built over the member's copy of the bytes, not over the parameter, because the
	// caller's string may be gone before the first read.
	explicit CMemoryFile(const std::string& bytes) : m_Bytes(bytes), m_Stream(m_Bytes.data(), UI32(m_Bytes.size())) {}
	ISeekableStream* GetStream() override { return &m_Stream; }
	UI32 GetSize() override { return m_Stream.GetSize(); }

private:
	// Must stay declared before m_Stream: members are built in declaration order, and the stream
	// takes its pointer and size from this string.
	std::string m_Bytes;
	CConstBufferStream m_Stream;
};

// A fixture that cannot be opened records a test failure here and gives an empty pointer, so the
// caller still has to cope with null.
TSmartPtr<CStdioFile> OpenFixture(const char* name) {
	std::string path = std::string(VORN_FIXTURE_DIR) + "/" + name;
	FILE* f = std::fopen(path.c_str(), "rb");
	EXPECT_NE(f, nullptr) << path;
	return f ? TSmartPtr<CStdioFile>(new CStdioFile(f)) : TSmartPtr<CStdioFile>();
}

// The name serves both as the fixture to open and as the archive's own name. An archive that does
// not load comes back as an empty pointer. The local file pointer ends with this call while tests
// go on reading entries, so the archive has to hold the file itself.
TSmartPtr<CArchive> LoadFixture(const char* name, ILog* pLog = nullptr) {
	TSmartPtr<CArchive> archive(new CArchive(name));
	TSmartPtr<CStdioFile> file = OpenFixture(name);
	if (!archive->Load(file, pLog))
		return TSmartPtr<CArchive>();
	return archive;
}

// Reads from the entry's current position until a read gives 0 or less. A failed read therefore
// shows up as text that is too short, not as an error. The small buffer makes longer entries take
// several reads: 600 bytes need at least six. The file must not be null.
std::string ReadAll(CFile* pFile) {
	std::string out;
	char buf[100];
	I32 n;
	while ((n = pFile->GetStream()->Read(buf, sizeof(buf))) > 0)
		out.append(buf, size_t(n));
	return out;
}

std::string Repeat(const char* text, int n) {
	std::string s;
	for (int i = 0; i < n; ++i)
		s += text;
	return s;
}

} // namespace

TEST(ArchiveTest, HashFoldsCaseAndSlashes) {
	// Both spellings must land in the same bucket, or a lookup by one would never reach an entry
	// stored under the other.
	EXPECT_EQ(CArchive::HashName("Shaders\\Basic.vsh"), CArchive::HashName("shaders/basic.vsh"));
	// djb2 of the empty name is 5381, folded and mixed into 128 buckets.
	UI32 h = 5381;
	// Each shift works on the original 5381: 5381 ^ 84 ^ 1 ^ 0 ^ 0 = 5456. The next line then
	// expects bucket 80 ^ 40 = 120.
	h ^= (h >> 6) ^ (h >> 12) ^ (h >> 18) ^ (h >> 24);
	EXPECT_EQ(CArchive::HashName(""), (h & 0x7F) ^ ((h >> 1) & 0x3F));
	// The name with \xE9 bytes covers characters that are negative where char is signed; the
	// result must still stay within 0 to 127.
	for (const char* name : {"a.txt", "db.qdc", "\xE9t\xE9.txt", "x/y/z"})
		EXPECT_LT(CArchive::HashName(name), 128u) << name;
}

// Compares the listing text exactly for a one-file archive, then looks for selected pieces in the
// listing of a larger one.
TEST(ArchiveTest, LoadWithLogListsEachEntryOnce) {
	CCaptureLog log;
	ASSERT_TRUE(LoadFixture("listing.bar", &log));
	std::string line = "File: a.txt";
	// The name column is padded with spaces to 70 characters, so "Offset:" starts at column 70
	// whatever the length of a short name.
	line.resize(70, ' ');
	line += "Offset: 16, Size: 10, Compressed: NO\n";
	EXPECT_EQ(log.Text(), line + "\n1 files in total.\n");

	// Emptied so that the prefix check below sees the second listing alone.
	log.Clear();
	TSmartPtr<CArchive> data = LoadFixture("data.bar", &log);
	ASSERT_TRUE(data);
	// rfind with position 0 can only match at the start, so this asks whether the listing begins
	// with the a.txt line.
	EXPECT_EQ(log.Text().rfind(line, 0), 0u) << log.Text();
	EXPECT_NE(log.Text().find("File: Shaders\\Basic.vsh"), std::string::npos);
	// The second spelling of the shader is a duplicate and never listed.
	EXPECT_EQ(log.Text().find("shaders/basic.vsh"), std::string::npos);
	EXPECT_NE(log.Text().find("Compressed: YES\n"), std::string::npos);
	EXPECT_NE(log.Text().find("\n10 files in total.\n"), std::string::npos);
	// The entry count agrees with the total in the log, with the duplicate left out of both.
	EXPECT_EQ(data->GetEntryCount(), 10u);
}

TEST(ArchiveTest, FirstRecordOfANameWinsAndBothSpellingsFindIt) {
	TSmartPtr<CArchive> archive = LoadFixture("data.bar");
	ASSERT_TRUE(archive);
	for (const char* name : {"Shaders\\Basic.vsh", "shaders/basic.vsh", "SHADERS/BASIC.VSH"}) {
		TSmartPtr<CFile> file(archive->OpenFile(name, false));
		ASSERT_TRUE(file) << name;
		// The content tells the two records apart: each spelling must lead to the first one's
		// text, so the later record is not reachable by its own spelling either.
		EXPECT_EQ(ReadAll(file), "first basic vertex shader\n") << name;
	}
	EXPECT_FALSE(archive->OpenFile("shaders/missing.vsh", false));
	// A folder part of an entry's name is not an entry itself.
	EXPECT_FALSE(archive->Contains("shaders"));
}

TEST(ArchiveTest, CompressedEntriesInflate) {
	TSmartPtr<CArchive> archive = LoadFixture("data.bar");
	ASSERT_TRUE(archive);
	// Flagged in the table: inflated without being asked.
	TSmartPtr<CFile> packed(archive->OpenFile("packed.txt", false));
	ASSERT_TRUE(packed);
	// The size is that of the inflated data, 12 characters times 50, not the number of bytes
	// stored in the archive.
	EXPECT_EQ(packed->GetSize(), 600u);
	EXPECT_EQ(ReadAll(packed), Repeat("packed text ", 50));
	// Not flagged: read as stored unless the caller asks to inflate.
	TSmartPtr<CFile> raw(archive->OpenFile("db.qdc", false));
	ASSERT_TRUE(raw);
	// The stored bytes start with the header of the compressed data, which shows that nothing was
	// inflated.
	EXPECT_EQ(ReadAll(raw).substr(0, 4), "QdZP");
	TSmartPtr<CFile> db(archive->OpenFile("db.qdc", true));
	ASSERT_TRUE(db);
	// The repeated text has 18 characters, so the inflated entry has 18 * 64 = 1152 bytes.
	EXPECT_EQ(db->GetSize(), 18u * 64);
	EXPECT_EQ(ReadAll(db), Repeat("compiled database ", 64));
}

TEST(ArchiveTest, DamagedCompressedEntriesAreRefusedByName) {
	// Every bit of the compressed entry flipped in turn, its "QdZP" header
	// included: the entry is refused and named, or it reads exactly as it
	// was; the other entries read as ever.
	std::string bytes;
	{
		TSmartPtr<CStdioFile> file = OpenFixture("data.bar");
		ASSERT_TRUE(file);
		bytes.resize(file->GetSize());
		ASSERT_TRUE(file->GetStream()->ReadAll(bytes.data(), UI32(bytes.size())));
	}
	UI32 offset = 0, sizeWord = 0;
	// The undamaged archive tells where the entry lies. FindEntry hands back the raw size word,
	// which carries the compressed flag next to the size, so the flag is tested and the size
	// masked out separately.
	ASSERT_TRUE(LoadFixture("data.bar")->FindEntry("packed.txt", offset, sizeWord));
	ASSERT_TRUE(sizeWord & SArchiveEntry::COMPRESSED_BIT);
	const UI32 stored = sizeWord & SArchiveEntry::SIZE_MASK;
	const std::string packed = Repeat("packed text ", 50);
	UI32 refused = 0;
	// Only the entry's stored bytes are damaged, never the table, so each damaged archive must
	// still load and the fault can surface only when the entry is opened.
	for (UI32 bit = 0; bit < stored * 8; ++bit) {
		std::string damaged = bytes;
		// bit / 8 picks the byte and bit % 8 the bit in it: bit 19 flips the bit of value 8 in the
		// entry's third byte. The copy is fresh in each round, so flips do not add up.
		damaged[offset + bit / 8] = char(damaged[offset + bit / 8] ^ (1 << (bit % 8)));
		TSmartPtr<CArchive> archive(new CArchive("data.bar"));
		ASSERT_TRUE(archive->Load(TSmartPtr<CMemoryFile>(new CMemoryFile(damaged)), nullptr));
		// A new log for each flip, and Load gets none, so the text compared below comes from
		// opening this one entry.
		CCaptureLog log;
		TSmartPtr<CFile> entry(archive->OpenFile("packed.txt", false, &log));
		if (entry) {
			EXPECT_EQ(ReadAll(entry), packed) << "bit " << bit;
			EXPECT_EQ(log.Text(), "") << "bit " << bit;
		} else {
			++refused;
			EXPECT_EQ(log.Text(), "the entry 'packed.txt' of the archive 'data.bar' is damaged and was not loaded\n")
				<< "bit " << bit;
		}
		TSmartPtr<CFile> other(archive->OpenFile("a.txt", false, &log));
		EXPECT_EQ(ReadAll(other), "0123456789") << "bit " << bit;
	}
	// Only bits that neither zlib nor the header's sizes check may pass: the
	// high bits of the compressed size (held to the entry's end) and the
	// zlib header's level bits.
	EXPECT_GE(refused, stored * 8 - 48);
}

// The entries share one underlying file, so each has to remember its own position and restore it
// before reading.
TEST(ArchiveTest, InterleavedEntryReadsKeepTheirOwnPositions) {
	TSmartPtr<CArchive> archive = LoadFixture("data.bar");
	ASSERT_TRUE(archive);
	TSmartPtr<CFile> a(archive->OpenFile("a.txt", false));
	TSmartPtr<CFile> s(archive->OpenFile("shaders/basic.vsh", false));
	TSmartPtr<CFile> z(archive->OpenFile("packed.txt", false));
	ASSERT_TRUE(a && s && z);
	std::string ga, gs, gz;
	char buf[3];
	// Ten rounds of three ask for 30 bytes from each entry. a.txt gives 3, 3, 3, 1 and then
	// nothing, the 26-byte shader ends with a read of 2, and the packed entry is only partly read.
	for (int round = 0; round < 10; ++round) {
		I32 n = a->GetStream()->Read(buf, 3);
		// A failed read gives -1, which as a size_t would be a huge length, so it counts as no
		// bytes.
		ga.append(buf, size_t(n > 0 ? n : 0));
		n = s->GetStream()->Read(buf, 3);
		gs.append(buf, size_t(n > 0 ? n : 0));
		n = z->GetStream()->Read(buf, 3);
		gz.append(buf, size_t(n > 0 ? n : 0));
	}
	EXPECT_EQ(ga, "0123456789");
	EXPECT_EQ(gs, std::string("first basic vertex shader\n").substr(0, 26));
	EXPECT_EQ(gz, Repeat("packed text ", 50).substr(0, 30));

	// Seeking an entry repositions the shared file before its next read.
	ISeekableStream* pa = a->GetStream();
	// Origin 2 counts backwards from the entry's end: 10 - 3 = 7, so the next three bytes are
	// "789". A plain fseek would want -3 here.
	EXPECT_TRUE(pa->Seek(3, 2));
	EXPECT_EQ(pa->Read(buf, 3), 3);
	EXPECT_EQ(std::string(buf, 3), "789");
	// Position 11 lies past the ten bytes of the entry and is refused. The position stays at 10,
	// which the relative seek below confirms: 10 - 2 = 8.
	EXPECT_FALSE(pa->Seek(11, 0));
	EXPECT_TRUE(pa->Seek(-2, 1));
	EXPECT_EQ(pa->Tell(), 8u);
}

TEST(ArchiveTest, EntryFilesOutliveTheirArchiveAndReadNothing) {
	TSmartPtr<CFile> file;
	{
		TSmartPtr<CArchive> archive = LoadFixture("data.bar");
		ASSERT_TRUE(archive);
		// The entry file moves to the outer pointer, and the archive's last reference here goes at
		// the end of the block.
		file = archive->OpenFile("a.txt", false);
	}
	char buf[4];
	// Without its archive the entry answers 0, as at the end of a file, rather than -1. Its size
	// stays known because it does not have to ask the archive for it.
	EXPECT_EQ(file->GetStream()->Read(buf, 4), 0);
	EXPECT_EQ(file->GetSize(), 10u);
}

TEST(ArchiveTest, FailedReadLeavesThePositionAlone) {
	TSmartPtr<CArchive> archive(new CArchive("data.bar"));
	// The test keeps its own pointer to the very file the archive reads from, so it can switch
	// failures on and off underneath an open entry.
	TSmartPtr<CStdioFile> disk = OpenFixture("data.bar");
	ASSERT_TRUE(archive->Load(disk, nullptr));
	TSmartPtr<CFile> file(archive->OpenFile("a.txt", false));
	char buf[4];
	ASSERT_EQ(file->GetStream()->Read(buf, 4), 4);
	disk->m_Stream.m_bFail = true;
	EXPECT_EQ(file->GetStream()->Read(buf, 4), -1);
	// The position is still 4 after the failure, so repeating the read once the disk recovers
	// gives bytes 4 to 7 with none lost.
	EXPECT_EQ(file->GetStream()->Tell(), 4u);
	disk->m_Stream.m_bFail = false;
	ASSERT_EQ(file->GetStream()->Read(buf, 4), 4);
	EXPECT_EQ(std::string(buf, 4), "4567");
}

TEST(ArchiveTest, TableLimits) {
	// The two fixtures sit on either side of the table limit: the first must load and the second
	// must be refused as a whole, unlike the single bad entries below.
	EXPECT_TRUE(LoadFixture("table8192.bar"));
	EXPECT_FALSE(LoadFixture("table8193.bar"));

	// Entries too large, reaching past the table, or wrapping past 2^32 are
	// skipped; an entry of exactly 0x10000000 bytes ending at the table stays.
	TSmartPtr<CArchive> limits = LoadFixture("limits.bar");
	ASSERT_TRUE(limits);
	EXPECT_TRUE(limits->Contains("max.bin"));
	EXPECT_FALSE(limits->Contains("over.bin"));
	EXPECT_FALSE(limits->Contains("past.bin"));
	EXPECT_FALSE(limits->Contains("wrap.bin"));
	UI32 offset = 0, sizeWord = 0;
	ASSERT_TRUE(limits->FindEntry("bit31.bin", offset, sizeWord));
	// The whole word is compared, not only the masked size, so a stray flag bit left in it would
	// show.
	EXPECT_EQ(sizeWord, 4u);
	// The three are max.bin, bit31.bin and ok.txt; skipped entries are not counted.
	EXPECT_EQ(limits->GetEntryCount(), 3u);
	TSmartPtr<CFile> ok(limits->OpenFile("ok.txt", false));
	EXPECT_EQ(ReadAll(ok), "okay");
}

TEST(ArchiveTest, BrokenArchivesDoNotLoad) {
	for (const char* name : {"empty_table.bar", "bad_magic.bar", "bad_version.bar", "bad_tag.bar", "cut_record.bar",
							 "bad_name_len.bar", "table_past_end.bar"}) {
		TSmartPtr<CArchive> archive(new CArchive(name));
		TSmartPtr<CStdioFile> file = OpenFixture(name);
		// A null file is refused as well, so a missing fixture would pass this line for the wrong
		// reason; the check inside OpenFixture is what catches that.
		EXPECT_FALSE(archive->Load(file, nullptr)) << name;
	}
	TSmartPtr<CArchive> archive(new CArchive("none"));
	EXPECT_FALSE(archive->Load(nullptr, nullptr));
	// After a failed load the archive can still be asked for files and simply finds nothing.
	EXPECT_FALSE(archive->OpenFile("a.txt", false));
	// The older 8-byte header still reads.
	TSmartPtr<CArchive> legacy = LoadFixture("legacy.bar");
	ASSERT_TRUE(legacy);
	TSmartPtr<CFile> a(legacy->OpenFile("a.txt", false));
	EXPECT_EQ(ReadAll(a), "0123456789");
}

TEST(ArchiveTest, ListFilesGivesLowerCasedNamesOnce) {
	TSmartPtr<CArchive> archive = LoadFixture("data.bar");
	ASSERT_TRUE(archive);
	TArray<String> out;
	// The array already holds a name that matches the pattern. It keeps its place at index 0 and
	// items.hxx follows it, so the listing adds to the array instead of replacing it.
	out.Add("units.hxx");
	EXPECT_EQ(archive->ListFiles("*.HXX", out), 2u);
	EXPECT_EQ(std::string(out[0].GetText()), "units.hxx");
	EXPECT_EQ(std::string(out[1].GetText()), "items.hxx");
	TArray<String> shaders;
	EXPECT_EQ(archive->ListFiles("SHADERS/*", shaders), 1u);
	// The folder part takes part in the match but is cut from the result, and the two spellings of
	// the shader give one name.
	EXPECT_EQ(std::string(shaders[0].GetText()), "basic.vsh");
}
