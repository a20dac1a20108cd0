/*
 * FileDevice.h: CFileDevice, the system's view of one file system root plus
 * the ".bar" archives mounted on it. Everything that opens a file by name
 * (database loader, resources, saves, logs) goes through a device, which
 * answers from its own folder first and then from its archives in mount order.
 * The platform owns its devices; a device owns its mounted archives for its
 * whole life (there is no unmount). Paths are relative to the device's root.
 * The base answers every file system operation with "nothing there"; the
 * platform's device class does the real work.
 */
#pragma once

#include "engine/core/io/Archive.h"
#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"

namespace vorn {

// Raised by no one in this system; the device offers the source for ports
// that watch folders.
struct Event_DirectoryChanged {
	UI64 m_uiValue;
	String m_Path;
	TArray<String> m_aNames;
};

class CFileDevice {
public:
	// Flags of Open, OpenRead and OpenStream.
	static constexpr UI32 OPEN_COMPRESSED = 1;
	static constexpr UI32 OPEN_ARCHIVES_ONLY = 4;

	CFileDevice();
	virtual ~CFileDevice();
	CFileDevice(const CFileDevice&) = delete;
	CFileDevice& operator=(const CFileDevice&) = delete;

	virtual TSmartPtr<CFile> CreateFile(const char* path) { return OpenWriteAuto(path); }
	// Appends the matching file names (lower-cased for archive entries, with
	// extension, without folder), each once; returns the count of out.
	virtual UI32 ListFiles(const char* pattern, TArray<String>& out);
	virtual UI32 ListDirectories(const char* path, TArray<String>& out);
	virtual bool CreateDirectory(const char* path);
	virtual UI32 ScanDirectory(const char* path, TArray<String>& out);
	virtual String ResolvePath(const char* path);
	virtual UI64 GetFileTime(const char* path);
	virtual TSmartPtr<CFile> OpenRead(const char* path, UI32 flags);
	virtual bool FileExists(const char* path);
	virtual UI32 GetFileSize(const char* path);
	// Inflating when the name contains ".qdc".
	virtual TSmartPtr<CFile> OpenReadAuto(const char* path);
	virtual TSmartPtr<CFile> OpenWrite(const char* path);
	virtual TSmartPtr<CFile> OpenReadWriteFile(const char* path);
	// True when a file was deleted.
	virtual bool RemoveFile(const char* path);
	virtual bool RenameFile(const char* from, const char* to);
	virtual TSmartPtr<CFile> OpenWriteAuto(const char* path);

	// The folder first (unless OPEN_ARCHIVES_ONLY), then the first archive
	// that holds the name.
	TSmartPtr<CFile> Open(const char* path, UI32 flags);
	// As Open through OpenReadAuto, inflating archive entries named ".qdc"
	// even when they are not flagged compressed.
	TSmartPtr<CFile> OpenStream(const char* path, UI32 flags);
	bool Exists(const char* path, UI32 flags);
	bool DeleteFile(const char* path) { return RemoveFile(path); }
	TSmartPtr<CFile> OpenReadWrite(const char* path) { return OpenReadWriteFile(path); }
	// Mounts an archive found by Open (it may lie in an earlier archive).
	// False for a missing path, one already mounted, or no valid archive.
	bool Mount(const char* path, UI32 flags);
	CArchive* FindArchive(const char* path) const;

	UI32 GetArchiveCount() const { return m_aArchives.GetCount(); }
	// Where a damaged archive entry is named when it is refused (null: it
	// is refused silently). Not owned: the owner resets it before it goes.
	void SetLog(ILog* pLog) { m_pLog = pLog; }
	ILog* GetLog() const { return m_pLog; }

	TThreadSafeEventHandler<Event_DirectoryChanged> m_evDirectoryChanged;

protected:
	// Each holds one reference, in mount order.
	TArray<CArchive*> m_aArchives;
	ILog* m_pLog = nullptr;
};

} // namespace vorn
