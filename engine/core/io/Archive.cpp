/*
 * Reads an archive's entry table, found through the trailer at the end of the file, into a
 * directory, and opens entries from it. Load has to succeed before lookups find anything. OpenFile
 * then returns either a window on the archive file or a copy inflated whole into memory. All
 * windows share the one file stream, and m_pCurrentReader names the window that last positioned
 * it: any other window seeks before it reads.
 */
#include "engine/core/io/Archive.h"

#include "engine/core/io/Log.h"
#include "engine/core/text/Path.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamZ.h"
#include "engine/core/text/StringUtil.h"

#include <cstdio>

namespace vorn {

namespace {

constexpr UI32 ARCHIVE_MAGIC = FourCC("CRAB");
constexpr UI32 ARCHIVE_VERSION = 1;
constexpr UI32 ARCHIVE_END_TAG = FourCC("CAOE");
// Listing lines pad "File: name" to this width before the numbers.
constexpr I32 LISTING_NAME_WIDTH = 70;

// Hashing and comparing both go through this fold. They must agree, or a name that compares equal
// would be looked for in the wrong bucket.
inline UI32 FoldNameChar(UI32 c) {
	if (c >= 'A' && c <= 'Z')
		return c + ('a' - 'A');
	if (c == '\\')
		return '/';
	return c;
}

// The low byte comes first: bytes 10 02 00 00 give 0x0210 on any host.
bool ReadU32(CStreamReader& reader, UI32& value) {
	byte b[4];
	if (!reader.Read(b, 4))
		return false;
	value = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	return true;
}

} // namespace

UI32 SArchiveNameHash::Bucket(const String& name) {
	return CArchive::HashName(name);
}

bool SArchiveNameCompare::Equals(const String& a, const String& b) {
	const I32 n = a.GetLength();
	if (n != b.GetLength())
		return false;
	const char* pa = a.GetText();
	const char* pb = b.GetText();
	if (pa == pb)
		return true;
	if (!pa || !pb)
		return n == 0;
	for (I32 i = 0; i < n; ++i)
		if (FoldNameChar(UI8(pa[i])) != FoldNameChar(UI8(pb[i])))
			return false;
	return true;
}

CArchive::CArchive(const String& name) : m_Name(name), m_pCurrentReader(nullptr) {}

CArchive::~CArchive() {}

UI32 CArchive::HashName(const String& name) {
	UI32 h = 5381;
	const char* p = name.GetText();
	const I32 n = p ? name.GetLength() : 0;
	// The I8 cast sign-extends bytes from 0x80 up: 0xE9 adds 0xFFFFFFE9, which is -23 modulo 2^32.
	for (I32 i = 0; i < n; ++i)
		h = h * 33u + UI32(I32(I8(UI8(FoldNameChar(UI8(p[i]))))));
	h = HashFold(h);
	// Both terms lie below 128, so the result always indexes one of the 128 buckets.
	return (h & 0x7F) ^ ((h >> 1) & 0x3F);
}

// Walks the chain of the name's bucket. A miss leaves offset and sizeWord unwritten.
bool CArchive::FindEntry(const String& name, UI32& offset, UI32& sizeWord) const {
	for (UI32 i = m_Directory.m_aBuckets[HashName(name)]; i != Directory::NONE; i = m_Directory.m_pLinks[i].m_uiNext) {
		const Directory::Link& link = m_Directory.m_pLinks[i];
		if (SArchiveNameCompare::Equals(link.m_Key, name)) {
			offset = link.m_Value.m_uiOffset;
			sizeWord = link.m_Value.m_uiSizeWord;
			return true;
		}
	}
	return false;
}

bool CArchive::Contains(const String& name) const {
	UI32 offset, sizeWord;
	return FindEntry(name, offset, sizeWord);
}

bool CArchive::Load(CFile* pFile, ILog* pLog) {
	if (!pFile)
		return false;
	m_pFile = pFile;
	// No entry stream has positioned this file yet, so the first one to read must seek.
	m_pCurrentReader = nullptr;
	if (pFile->GetSize() > MAX_FILE_SIZE)
		return false;
	ISeekableStream* pStream = pFile->GetStream();
	if (!pStream)
		return false;

	CStreamReader reader;
	if (!reader.Begin(pStream, false) || reader.GetMagic() != ARCHIVE_MAGIC || reader.GetVersion() != ARCHIVE_VERSION)
		return false;

	// The trailer is found from the stream's own size with a seek from the
	// start, which every stream kind reads alike (file streams and entry
	// windows disagree on what a seek from the end means, and an archive may
	// lie inside another archive).
	const UI32 size = pStream->GetSize();
	// The last 8 bytes hold the table's offset and the end tag. A size below 8 would wrap in the
	// subtraction, and the upper limit keeps the cast to I32 from going negative.
	if (size < 8 || size > MAX_FILE_SIZE || !pStream->Seek(I32(size - 8), SEEK_ORIGIN_START))
		return false;
	UI32 table, tag;
	if (!ReadU32(reader, table) || !ReadU32(reader, tag) || tag != ARCHIVE_END_TAG)
		return false;
	if (table > MAX_FILE_SIZE || !pStream->Seek(I32(table), SEEK_ORIGIN_START))
		return false;
	UI32 count;
	if (!ReadU32(reader, count) || count > MAX_ENTRIES)
		return false;

	String name;
	for (UI32 i = 0; i < count; ++i) {
		// A record is the offset, the stored size, a flag byte, the name and one more word, which
		// is read only to reach the next record.
		UI32 offset, stored, skipped;
		UI8 flag;
		if (!ReadU32(reader, offset) || !ReadU32(reader, stored) || !reader.Read(&flag, 1) ||
			!reader.ReadString(name) || !ReadU32(reader, skipped))
			return false;
		// The stored NUL ends the name, wherever it lies.
		name.Assign(name.GetText());
		// Bit 31 of the stored size is cleared because the flag byte alone decides below whether
		// COMPRESSED_BIT is set: a size of 0x200 with a non-zero flag is kept as 0x80000200.
		stored &= SArchiveEntry::SIZE_MASK;
		// In 64 bits: offset + size must not wrap past the table.
		if (stored > MAX_ENTRY_SIZE || UI64(offset) + UI64(stored) > UI64(table))
			continue;
		// The first usable record of a name wins; a later one that differs only in case or slashes
		// counts as the same name and is skipped.
		if (Contains(name))
			continue;
		SArchiveEntry entry;
		entry.m_uiOffset = offset;
		entry.m_uiSizeWord = stored | (flag ? SArchiveEntry::COMPRESSED_BIT : 0);
		if (!m_Directory.Insert(name, entry))
			return false;
		if (pLog) {
			String line("File: ");
			line.Append(name);
			while (line.GetLength() < LISTING_NAME_WIDTH)
				line.Append(" ", 1);
			char numbers[96];
			std::snprintf(numbers, sizeof(numbers), "Offset: %u, Size: %u, Compressed: %s\n", offset, stored,
						  flag ? "YES" : "NO");
			line.Append(numbers);
			pLog->Printf("%s", line.GetText());
		}
	}
	if (pLog)
		pLog->Printf("\n%u files in total.\n", m_Directory.GetCount());
	return m_Directory.GetCount() > 0;
}

CFile* CArchive::OpenFile(const String& name, bool bInflate, ILog* pLog) {
	if (!m_pFile || m_Directory.GetCount() == 0)
		return nullptr;
	UI32 offset, sizeWord;
	if (!FindEntry(name, offset, sizeWord))
		return nullptr;
	const UI32 size = sizeWord & SArchiveEntry::SIZE_MASK;
	// With bInflate set, an entry without the compressed bit goes through the inflater as well.
	if (!bInflate && !(sizeWord & SArchiveEntry::COMPRESSED_BIT))
		return new CArchivedFile(this, offset, size);
	CZipArchivedFile* pZip = new CZipArchivedFile(this, offset, size);
	if (pZip->IsIntact())
		return pZip;
	// Nothing holds the new file yet, so this reference is its only one and destroys it on return.
	TSmartPtr<CZipArchivedFile> drop(pZip);
	if (pLog)
		pLog->Printf("the entry '%s' of the archive '%s' is damaged and was not loaded\n", name.GetText(),
			m_Name.GetText());
	return nullptr;
}

UI32 CArchive::ListFiles(const String& pattern, TArray<String>& out) const {
	const String lowerPattern = MakeLowerCaseKey(pattern);
	for (const Directory::Link& link : m_Directory) {
		if (!PathWildcardMatch(MakeLowerCaseKey(link.m_Key), lowerPattern))
			continue;
		const String fileName = GetFileName(MakeLowerCaseKey(FixPath(link.m_Key)), true);
		// Folders are stripped before this test, so a/x.txt and b/x.txt give x.txt once. Names
		// that out held before the call count too, which lets a device collect several archives
		// into one list.
		if (out.Find(fileName) == 0xFFFFFFFFu)
			out.Add(fileName);
	}
	return out.GetCount();
}

SeekableArchiveStream::SeekableArchiveStream(CArchive* pArchive, UI32 offset, UI32 size)
	: m_Archive(pArchive), m_uiOffset(offset), m_uiSize(size), m_uiPosition(0) {}

// The archive must not keep this address: a later stream created at the same place would pass for
// the current reader and skip its seek.
SeekableArchiveStream::~SeekableArchiveStream() {
	CArchive* pArchive = m_Archive.Get();
	if (pArchive && pArchive->m_pCurrentReader == this)
		pArchive->m_pCurrentReader = nullptr;
}

I32 SeekableArchiveStream::Read(void* pDest, UI32 n) {
	CArchive* pArchive = m_Archive.Get();
	if (!pArchive || !pArchive->m_pFile)
		return 0;
	// Seek refuses targets past m_uiSize, so the difference does not wrap; it is 0 at the end of
	// the entry.
	UI32 count = m_uiSize - m_uiPosition;
	if (n < count)
		count = n;
	if (count == 0)
		return 0;
	if (count > 0x7FFFFFFFu)
		count = 0x7FFFFFFFu;
	ISeekableStream* pFileStream = pArchive->m_pFile->GetStream();
	if (!pFileStream)
		return 0;
	// A stream that reads on alone skips the seek, since the file's position moved along with its
	// own. Two streams that take turns each find the other here and seek every time.
	if (pArchive->m_pCurrentReader != this) {
		// Become the reader only once the file is positioned: after a failed
		// seek the next read must try again rather than read from elsewhere.
		pArchive->m_pCurrentReader = nullptr;
		// Position 0x20 of an entry at offset 0x1000 lies at 0x1020 in the file. The sum is made
		// in 64 bits so that it cannot wrap before the range check.
		const UI64 at = UI64(m_uiOffset) + m_uiPosition;
		if (at > 0x7FFFFFFFu || !pFileStream->Seek(I32(at), SEEK_ORIGIN_START))
			return 0;
		pArchive->m_pCurrentReader = this;
	}
	const I32 got = pFileStream->Read(pDest, count);
	if (got > 0)
		m_uiPosition += UI32(got);
	return got;
}

// Negative offsets work through unsigned wrap-around: from position 100, -30 gives 70, while from
// position 10 it gives 0xFFFFFFEC, which the size check refuses. From the end, 4 in an entry of
// 100 bytes gives 96. An unknown origin keeps the position and succeeds.
bool SeekableArchiveStream::Seek(I32 offset, I32 origin) {
	UI32 target;
	switch (origin) {
	case SEEK_ORIGIN_END:
		if (UI32(offset) > m_uiSize)
			return false;
		target = m_uiSize - UI32(offset);
		break;
	case SEEK_ORIGIN_CURRENT:
		target = m_uiPosition + UI32(offset);
		break;
	case SEEK_ORIGIN_START:
		target = UI32(offset);
		break;
	default:
		target = m_uiPosition;
		break;
	}
	if (target > m_uiSize)
		return false;
	m_uiPosition = target;
	// Only this window's position has changed, not the file's. Clearing the reader makes the next
	// Read seek; if another stream was current, it merely seeks once more.
	if (CArchive* pArchive = m_Archive.Get())
		pArchive->m_pCurrentReader = nullptr;
	return true;
}

CZipArchivedFile::CZipArchivedFile(CArchive* pArchive, UI32 offset, UI32 size)
	: CArchivedFile(pArchive, offset, size), m_bIntact(false) {
	// An empty entry fails to open but reads as an empty stream, which is
	// no damage; a failed read of the archive reads as one.
	CStreamZ inflater(&m_Stream, false, 4096, 4096);
	// Stored bytes are pulled through m_Stream only during this constructor; later reads come from
	// m_Data and need no archive.
	m_bIntact = m_Data.LoadWhole(&inflater, CArchive::MAX_FILE_SIZE);
}

} // namespace vorn
