/*
 * Archive.h: packed ".bar" archives and the open-file object CFile. A
 * CArchive reads an archive's entry table once into a name-hashed directory
 * and hands out entries as CFile objects whose streams read a window of the
 * archive file, inflating it when the entry is compressed. File devices mount
 * archives and look names up in them after their own folders.
 * Entry files keep only a weak link to their archive: they may outlive it and
 * then read nothing. Entry streams of one archive share its file stream, so
 * they belong to one thread (the main thread).
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/Stream.h"
#include "engine/core/text/String.h"

namespace vorn {

class ILog;

// An open file: an archive entry, a plain file or a compressed one.
class CFile : public CRefObject {
public:
	virtual ISeekableStream* GetStream() = 0;
	virtual UI32 GetSize() = 0;
	// Finishes the file now rather than at destruction, so that a writer
	// learns whether its data really reached the disk (a truncated save must
	// not pass as written). True when nothing failed; files that are only
	// read have nothing to finish.
	virtual bool Close() { return true; }
};

// Where an entry's bytes lie. The size word keeps the stored size in bits 0
// to 30 and the compressed flag in bit 31.
struct SArchiveEntry {
	static constexpr UI32 SIZE_MASK = 0x7FFFFFFFu;
	static constexpr UI32 COMPRESSED_BIT = 0x80000000u;

	UI32 m_uiOffset;
	UI32 m_uiSizeWord;

	bool operator==(const SArchiveEntry& o) const {
		return m_uiOffset == o.m_uiOffset && m_uiSizeWord == o.m_uiSizeWord;
	}
};

// Entry names hash and compare ignoring ASCII case, with '\' read as '/'.
struct SArchiveNameHash {
	static constexpr UI32 BUCKETS = 128;
	static UI32 Bucket(const String& name);
};
struct SArchiveNameCompare {
	static bool Equals(const String& a, const String& b);
};

class SeekableArchiveStream;

class CArchive : public CRefObject {
public:
	// Limits of the format: larger files, tables and entries are not read.
	static constexpr UI32 MAX_FILE_SIZE = 0x40000000u;
	static constexpr UI32 MAX_ENTRIES = 8192;
	static constexpr UI32 MAX_ENTRY_SIZE = 0x10000000u;

	typedef TMap<String, SArchiveEntry, SArchiveNameHash, TStdAllocator<256, 64>, SArchiveNameCompare> Directory;

	// The name is kept as the path was mounted: lower-cased, '\' as '/',
	// ".." pieces removed with the piece before them.
	explicit CArchive(const String& name);
	~CArchive() override;

	// Reads the entry table of the file into the directory (the archive keeps
	// the file). With a log, every entry added gets a listing line. False for
	// a file that is no archive or whose table holds no usable entry.
	bool Load(CFile* pFile, ILog* pLog);

	static UI32 HashName(const String& name);
	bool Contains(const String& name) const;
	bool FindEntry(const String& name, UI32& offset, UI32& sizeWord) const;
	// A new file over the entry, returned with no reference taken; inflating
	// when the entry is compressed or bInflate is set. Null for an unknown
	// name or an archive without file or entries, and for an entry whose
	// compressed data is damaged, which is named through the log when one is
	// given.
	CFile* OpenFile(const String& name, bool bInflate, ILog* pLog = nullptr);
	// Appends the lower-cased file names (with extension, without folder) of
	// the entries matching the pattern, each once. Returns the count of out.
	UI32 ListFiles(const String& pattern, TArray<String>& out) const;

	const String& GetName() const { return m_Name; }
	UI32 GetEntryCount() const { return m_Directory.GetCount(); }
	CFile* GetFile() const { return m_pFile.Get(); }
	// The entries in table order, for tools that walk every entry.
	const Directory& GetDirectory() const { return m_Directory; }

private:
	String m_Name;
	Directory m_Directory;
	TSmartPtr<CFile> m_pFile;
	// The entry stream that last positioned the file's stream (not owned).
	const SeekableArchiveStream* m_pCurrentReader;

	friend class SeekableArchiveStream;
};

// A read-only window on the archive file: one entry's stored bytes.
class SeekableArchiveStream : public ISeekableStream {
public:
	SeekableArchiveStream(CArchive* pArchive, UI32 offset, UI32 size);
	~SeekableArchiveStream() override;
	SeekableArchiveStream(const SeekableArchiveStream&) = delete;
	SeekableArchiveStream& operator=(const SeekableArchiveStream&) = delete;

	I32 Write(const void*, UI32) override { return 0; }
	// 0 once the archive is gone or the file cannot be positioned.
	I32 Read(void* pDest, UI32 n) override;
	UI32 GetSize() const override { return m_uiSize; }
	bool CanRead() const override { return true; }
	bool CanWrite() const override { return false; }
	bool WritePadding(UI32) override { return false; }
	// As the memory streams: origin 2 counts back from the end.
	bool Seek(I32 offset, I32 origin) override;
	UI32 Tell() const override { return m_uiPosition; }

private:
	TWeakRef<CArchive> m_Archive;
	UI32 m_uiOffset;
	UI32 m_uiSize;
	UI32 m_uiPosition;
};

class CArchivedFile : public CFile {
public:
	CArchivedFile(CArchive* pArchive, UI32 offset, UI32 size) : m_Stream(pArchive, offset, size) {}
	ISeekableStream* GetStream() override { return &m_Stream; }
	UI32 GetSize() override { return m_Stream.GetSize(); }

protected:
	SeekableArchiveStream m_Stream;
};

// The entry inflated whole when the file is made, so that its zlib check
// and the sizes of its "QdZP" header are proven before a caller reads a
// byte: a damaged entry reads nothing rather than bytes that only look
// right. The size is the inflated size; the file keeps its bytes even when
// the archive goes.
class CZipArchivedFile : public CArchivedFile {
public:
	CZipArchivedFile(CArchive* pArchive, UI32 offset, UI32 size);
	ISeekableStream* GetStream() override { return &m_Data; }
	UI32 GetSize() override { return m_Data.GetSize(); }
	bool IsIntact() const { return m_bIntact; }

private:
	CMemoryStream m_Data;
	bool m_bIntact;
};

} // namespace vorn
