/*
 * Answers opens and existence checks from the device's own files first and then from its mounted
 * archives, in the order they were mounted. Open tries OpenRead, OpenStream tries OpenReadAuto and
 * Exists tries FileExists before turning to the archives. The versions of those three given here
 * find nothing, and the folder and write operations fail or return empty results, so with them
 * only archive entries can be reached. Mount adds an archive to the list and the destructor
 * releases it.
 */
#include "engine/core/io/FileDevice.h"

#include "engine/core/text/Path.h"
#include "engine/core/text/StringUtil.h"

#include <cstring>

namespace vorn {

CFileDevice::CFileDevice() {}

CFileDevice::~CFileDevice() {
	// The list holds plain pointers, so each Release here pairs with the AddRef made in Mount.
	for (UI32 i = 0; i < m_aArchives.GetCount(); ++i)
		m_aArchives[i]->Release();
	m_aArchives.RemoveAll();
}

UI32 CFileDevice::ListFiles(const char* pattern, TArray<String>& out) {
	const String text(pattern);
	for (UI32 i = 0; i < m_aArchives.GetCount(); ++i)
		m_aArchives[i]->ListFiles(text, out);
	return out.GetCount();
}

UI32 CFileDevice::ListDirectories(const char*, TArray<String>&) {
	return 0;
}

bool CFileDevice::CreateDirectory(const char*) {
	return false;
}

UI32 CFileDevice::ScanDirectory(const char*, TArray<String>&) {
	return 0;
}

String CFileDevice::ResolvePath(const char* path) {
	return String(path);
}

UI64 CFileDevice::GetFileTime(const char*) {
	return 0;
}

TSmartPtr<CFile> CFileDevice::OpenRead(const char*, UI32) {
	return TSmartPtr<CFile>();
}

bool CFileDevice::FileExists(const char*) {
	return false;
}

// The archives are not asked here. A result of 0 can mean an empty file as well as one that did
// not open.
UI32 CFileDevice::GetFileSize(const char* path) {
	TSmartPtr<CFile> file = OpenRead(path, 0);
	return file ? file->GetSize() : 0;
}

TSmartPtr<CFile> CFileDevice::OpenReadAuto(const char*) {
	return TSmartPtr<CFile>();
}

TSmartPtr<CFile> CFileDevice::OpenWrite(const char*) {
	return TSmartPtr<CFile>();
}

TSmartPtr<CFile> CFileDevice::OpenReadWriteFile(const char*) {
	return TSmartPtr<CFile>();
}

bool CFileDevice::RemoveFile(const char*) {
	return false;
}

bool CFileDevice::RenameFile(const char*, const char*) {
	return false;
}

TSmartPtr<CFile> CFileDevice::OpenWriteAuto(const char*) {
	return TSmartPtr<CFile>();
}

namespace {

// The first archive with entries that holds the name decides; later archives
// are not tried even when its open fails.
TSmartPtr<CFile> OpenFromArchives(const TArray<CArchive*>& archives, const char* path, bool bInflate, ILog* pLog) {
	const String name(path);
	for (UI32 i = 0; i < archives.GetCount(); ++i) {
		CArchive* pArchive = archives[i];
		if (!pArchive->GetFile() || pArchive->GetEntryCount() == 0 || !pArchive->Contains(name))
			continue;
		// OpenFile returns a file with no reference taken, and this smart pointer takes the first
		// one. A damaged entry comes back as null.
		return TSmartPtr<CFile>(pArchive->OpenFile(name, bInflate, pLog));
	}
	return TSmartPtr<CFile>();
}

} // namespace

TSmartPtr<CFile> CFileDevice::Open(const char* path, UI32 flags) {
	if (!path)
		return TSmartPtr<CFile>();
	// A file of the device hides an archive entry of the same name unless the caller asks for
	// archives only.
	if (!(flags & OPEN_ARCHIVES_ONLY)) {
		TSmartPtr<CFile> file = OpenRead(path, flags);
		if (file)
			return file;
	}
	return OpenFromArchives(m_aArchives, path, false, m_pLog);
}

TSmartPtr<CFile> CFileDevice::OpenStream(const char* path, UI32) {
	if (!path)
		return TSmartPtr<CFile>();
	TSmartPtr<CFile> file = OpenReadAuto(path);
	if (file)
		return file;
	// The path is searched for ".qdc" anywhere and in exactly this case; a match inflates even an
	// entry that is not flagged as compressed.
	return OpenFromArchives(m_aArchives, path, std::strstr(path, ".qdc") != nullptr, m_pLog);
}

bool CFileDevice::Exists(const char* path, UI32) {
	if (!path)
		return false;
	if (FileExists(path))
		return true;
	const String name(path);
	for (UI32 i = 0; i < m_aArchives.GetCount(); ++i)
		if (m_aArchives[i]->GetEntryCount() > 0 && m_aArchives[i]->Contains(name))
			return true;
	return false;
}

CArchive* CFileDevice::FindArchive(const char* path) const {
	if (!path)
		return nullptr;
	const String name = MakeLowerCaseKey(String(path));
	for (UI32 i = 0; i < m_aArchives.GetCount(); ++i)
		if (m_aArchives[i]->GetName() == name)
			return m_aArchives[i];
	return nullptr;
}

bool CFileDevice::Mount(const char* path, UI32 flags) {
	if (!Exists(path, flags) || FindArchive(path))
		return false;
	// Open also searches the archives already mounted, so an archive stored inside one of them can
	// be mounted in turn.
	TSmartPtr<CFile> file = Open(path, flags);
	if (!file)
		return false;
	TSmartPtr<CArchive> archive(new CArchive(FixPath(MakeLowerCaseKey(String(path)))));
	if (!archive->Load(file, nullptr))
		return false;
	// The list takes no reference of its own, so AddRef follows only once Add has succeeded. On
	// any earlier return the local pointer drops the archive.
	if (!m_aArchives.Add(archive.Get()))
		return false;
	archive->AddRef();
	return true;
}

} // namespace vorn
