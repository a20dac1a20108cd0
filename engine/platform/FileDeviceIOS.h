/*
 * FileDeviceIOS.h: the platform's file devices over the C library and
 * std::filesystem: CFileDeviceIOS (one device per root: the application
 * bundle, kind 0, or the user's documents folder, kind 1), its plain and
 * compressed file objects and their stdio stream.
 * Both roots come from the constructor. Paths never leave the device's root:
 * ".." pieces that climb above it are refused, a leading "/" stays inside it,
 * and the documents device does not follow links out of its root; a refused
 * path leaves EACCES in errno, as a failed open leaves the C library's error.
 * Only regular files open for reading. A file written through a device reports
 * whether it reached the disk only through CFile::Close.
 */
#pragma once

#include "engine/core/io/Archive.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/StreamZ.h"

#include <cstdio>

namespace vorn {
namespace ios {

// A stdio handle seen as a stream; the file object that owns the stream
// closes the handle.
class SeekableStreamIOS : public ISeekableStream {
public:
	static constexpr UI32 SIZE_UNKNOWN = 0xFFFFFFFFu;

	explicit SeekableStreamIOS(FILE* pHandle);

	I32 Write(const void* pBytes, UI32 n) override;
	I32 Read(void* pDest, UI32 n) override;
	// Measured once; a write that ends beyond it moves it on.
	UI32 GetSize() const override;
	bool CanRead() const override { return true; }
	// False although a file opened for writing takes writes all the same.
	bool CanWrite() const override { return false; }
	// Zero bytes in blocks of 256; 0 bytes report false.
	bool WritePadding(UI32 n) override;
	// fseek: origin 2 adds the signed offset to the end.
	bool Seek(I32 offset, I32 origin) override;
	UI32 Tell() const override;

	FILE* GetHandle() const { return m_pHandle; }
	void DetachHandle() { m_pHandle = nullptr; }

private:
	FILE* m_pHandle;
	mutable UI32 m_uiSize;
	// The position as last known (-1: ask the C library). Readers ask for it
	// around every few-byte read, and ftell takes the stream's lock each time.
	mutable I64 m_iPos;
};

class CFileIOS : public CFile {
public:
	explicit CFileIOS(FILE* pHandle) : m_Stream(pHandle) {}
	~CFileIOS() override;
	ISeekableStream* GetStream() override { return &m_Stream; }
	UI32 GetSize() override { return m_Stream.GetSize(); }
	// Closes the handle; false when a write or the final flush failed.
	bool Close() override;

private:
	SeekableStreamIOS m_Stream;
};

// Reading inflates; writing collects the content and compresses it when the
// file is closed (or destroyed).
class CZFileIOS : public CFile {
public:
	CZFileIOS(FILE* pHandle, bool bWrite);
	~CZFileIOS() override;
	ISeekableStream* GetStream() override { return &m_StreamZ; }
	UI32 GetSize() override { return m_StreamZ.GetSize(); }
	// Compresses and writes what was collected, then closes the handle; false
	// when the compressed data, the header sizes or the flush failed.
	bool Close() override;

private:
	SeekableStreamIOS m_Stream;
	CStreamZ m_StreamZ;
};

class CFileDeviceIOS : public CFileDevice {
public:
	enum EKind { KIND_BUNDLE = 0, KIND_DOCUMENTS = 1 };

	// Both roots are kept with '\' as '/' and a trailing '/'.
	CFileDeviceIOS(const char* bundleRoot, const char* documentsRoot);
	~CFileDeviceIOS() override;

	void SetKind(I32 kind) { m_iKind = kind; }
	I32 GetKind() const { return m_iKind; }
	const String& GetBundleRoot() const { return m_BundleRoot; }
	const String& GetDocumentsRoot() const { return m_DocumentsRoot; }

	// Files anywhere below the documents folder (whatever the kind), then the
	// archives' entries.
	UI32 ListFiles(const char* pattern, TArray<String>& out) override;
	// The sub-folders of the path's folder whose names match its last piece
	// ("*.*" matches every name).
	UI32 ListDirectories(const char* path, TArray<String>& out) override;
	UI32 ScanDirectory(const char* path, TArray<String>& out) override;
	TSmartPtr<CFile> OpenRead(const char* path, UI32 flags) override;
	bool FileExists(const char* path) override;
	UI32 GetFileSize(const char* path) override;
	TSmartPtr<CFile> OpenReadAuto(const char* path) override;
	TSmartPtr<CFile> OpenWrite(const char* path) override;
	TSmartPtr<CFile> OpenReadWriteFile(const char* path) override;
	// Documents device only. A folder is made one level at a time, so its
	// parent must exist; an existing folder counts as made.
	bool CreateDirectory(const char* path) override;
	bool RemoveFile(const char* path) override;
	bool RenameFile(const char* from, const char* to) override;
	TSmartPtr<CFile> OpenWriteAuto(const char* path) override;

	// The full path of a path below the root, or false when the path leaves
	// the root.
	bool ResolveInside(const char* path, String& full) const;

private:
	TSmartPtr<CFile> OpenFile(const char* path, const char* mode, bool bCompressed);

	String m_BundleRoot;
	String m_DocumentsRoot;
	I32 m_iKind;
};

} // namespace ios
} // namespace vorn
