/*
 * Turns game paths into full paths below a root folder and opens them as file objects over stdio
 * handles. The opening methods meet in OpenFile, which takes the full path from ResolveInside and
 * wraps the handle in a plain or a compressed file. Reads and writes then run through
 * SeekableStreamIOS, which keeps position and size cached and has to correct both as it goes.
 * Closing detaches the handle from the stream, so a second Close finds nothing to do. The kind
 * picks the root at the time of the call, except in ListFiles, which walks the documents root.
 */
#include "engine/platform/FileDeviceIOS.h"

#include "engine/core/text/Path.h"
#include "engine/core/text/StringUtil.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vorn {
namespace ios {

// ---- stream ----------------------------------------------------------------

SeekableStreamIOS::SeekableStreamIOS(FILE* pHandle) : m_pHandle(pHandle), m_uiSize(SIZE_UNKNOWN), m_iPos(-1) {
	// Object streams read a few bytes at a time: a larger buffer saves most
	// of the system calls. Only valid before the first operation on the file.
	if (m_pHandle)
		std::setvbuf(m_pHandle, nullptr, _IOFBF, 64 * 1024);
}

I32 SeekableStreamIOS::Write(const void* pBytes, UI32 n) {
	if (!m_pHandle)
		return 0;
	// The result is a signed 32-bit count, so a larger request is cut to 2^31 - 1 bytes and shows
	// up as a short write.
	if (n > 0x7FFFFFFFu)
		n = 0x7FFFFFFFu;
	const size_t written = std::fwrite(pBytes, 1, n, m_pHandle);
	// An unknown position (-1) must stay unknown: adding to it would give a false offset that Tell
	// would then trust.
	if (m_iPos >= 0)
		m_iPos += I64(written);
	// The size is cached, so a write that grows the file must move it on.
	if (m_uiSize != SIZE_UNKNOWN && written > 0) {
		// With a cached size of 100, 20 bytes written at 90 end at 110 and the size becomes 110; 5
		// bytes written at 10 end at 15 and leave it at 100.
		const I64 at = I64(Tell());
		if (at >= 0 && UI64(at) > m_uiSize)
			m_uiSize = UI64(at) >= SIZE_UNKNOWN ? SIZE_UNKNOWN : UI32(at);
	}
	return I32(written);
}

I32 SeekableStreamIOS::Read(void* pDest, UI32 n) {
	if (!m_pHandle)
		return 0;
	if (n > 0x7FFFFFFFu)
		n = 0x7FFFFFFFu;
	// A short count means the end of the file or a read error; the result does not tell them
	// apart.
	const size_t read = std::fread(pDest, 1, n, m_pHandle);
	if (m_iPos >= 0)
		m_iPos += I64(read);
	return I32(read);
}

UI32 SeekableStreamIOS::GetSize() const {
	if (m_uiSize != SIZE_UNKNOWN || !m_pHandle)
		return m_uiSize;
	// Measuring moves the handle to the end, so the old position is taken first and restored
	// below; a caller in the middle of reading notices nothing.
	const long at = std::ftell(m_pHandle);
	if (at < 0 || std::fseek(m_pHandle, 0, SEEK_END) != 0)
		return SIZE_UNKNOWN;
	const long end = std::ftell(m_pHandle);
	// When the way back fails the handle stands somewhere else than the cache says, so the
	// position is forgotten.
	if (std::fseek(m_pHandle, at, SEEK_SET) != 0)
		m_iPos = -1;
	// A file of 4 GiB or more cannot be told in 32 bits: it shows as the
	// largest size, which every reader refuses.
	if (end >= 0)
		m_uiSize = UI64(end) >= SIZE_UNKNOWN ? SIZE_UNKNOWN : UI32(end);
	return m_uiSize;
}

bool SeekableStreamIOS::WritePadding(UI32 n) {
	if (n == 0)
		return false;
	static const byte zeros[256] = {};
	bool ok = true;
	// 600 bytes go out as 256, 256 and 88. The count drops by the block asked for, not by what was
	// written, so the loop ends even on a full disk, and one short block is enough to report
	// false.
	while (n > 0) {
		const UI32 block = n < sizeof(zeros) ? n : UI32(sizeof(zeros));
		if (Write(zeros, block) != I32(block))
			ok = false;
		n -= block;
	}
	return ok;
}

bool SeekableStreamIOS::Seek(I32 offset, I32 origin) {
	if (!m_pHandle)
		return false;
	int whence;
	switch (origin) {
	case SEEK_ORIGIN_START:
		whence = SEEK_SET;
		break;
	case SEEK_ORIGIN_CURRENT:
		whence = SEEK_CUR;
		break;
	case SEEK_ORIGIN_END:
		whence = SEEK_END;
		break;
	default:
		return false;
	}
	// A failed seek drops the cached position, and the next Tell asks the C library where the
	// handle really is.
	if (std::fseek(m_pHandle, long(offset), whence) != 0) {
		m_iPos = -1;
		return false;
	}
	// The new position is known without a call after a seek from the start, or from a known
	// current position. A seek from the end depends on the file's length, so it leaves -1 for Tell
	// to fill in.
	if (whence == SEEK_SET)
		m_iPos = offset;
	else if (whence == SEEK_CUR && m_iPos >= 0)
		m_iPos += offset;
	else
		m_iPos = -1;
	return true;
}

UI32 SeekableStreamIOS::Tell() const {
	if (!m_pHandle)
		return 0;
	// If ftell fails the position stays -1: the caller gets 0xFFFFFFFF and the next call asks
	// again.
	if (m_iPos < 0)
		m_iPos = std::ftell(m_pHandle);
	return UI32(m_iPos);
}

// ---- files -----------------------------------------------------------------

namespace {

// False when a write failed earlier or the final flush fails.
bool CloseHandle(SeekableStreamIOS& stream) {
	FILE* pHandle = stream.GetHandle();
	if (!pHandle)
		return true;
	// Detached before fclose, so the stream never holds a closed handle and a later call returns
	// true at once.
	stream.DetachHandle();
	// The error flag belongs to the handle and must be read before fclose ends it. fclose stands
	// first in the condition below, so it runs even after a failed write.
	const bool bWriteFailed = std::ferror(pHandle) != 0;
	return std::fclose(pHandle) == 0 && !bWriteFailed;
}

} // namespace

CFileIOS::~CFileIOS() {
	// The result is lost here: an owner that needs to know whether the data was written has to
	// call Close itself.
	CloseHandle(m_Stream);
}

bool CFileIOS::Close() {
	return CloseHandle(m_Stream);
}

CZFileIOS::CZFileIOS(FILE* pHandle, bool bWrite) : m_Stream(pHandle), m_StreamZ(nullptr, false, 0, 0) {
	// m_Stream is declared before m_StreamZ, so it is built first and destroyed last, and the
	// pointer given here stays valid for as long as m_StreamZ exists.
	m_StreamZ.Open(&m_Stream, bWrite, 4096, 4096);
}

CZFileIOS::~CZFileIOS() {
	Close();
}

bool CZFileIOS::Close() {
	if (!m_Stream.GetHandle())
		return true;
	// The compressed stream has to finish first, because its last output still goes through
	// m_Stream to the open handle. Both closes run before the results are combined, so a failed
	// finish does not leave the handle open.
	const bool bFinished = m_StreamZ.Close();
	const bool bClosed = CloseHandle(m_Stream);
	return bFinished && bClosed;
}

// ---- device ----------------------------------------------------------------

namespace {

// "a\b" becomes "a/b/", which lets ResolveInside append a relative path directly; a null or empty
// root becomes "/".
String MakeRoot(const char* root) {
	String s(root ? root : "");
	std::string text(s.GetText(), size_t(s.GetLength()));
	for (char& c : text)
		if (c == '\\')
			c = '/';
	if (text.empty() || text.back() != '/')
		text += '/';
	return String(text.c_str());
}

// Expects root without a trailing '/'. The character after the prefix must be '/', otherwise
// "/docs2/x" would count as inside "/docs".
bool IsInside(const fs::path& p, const std::string& root) {
	const std::string s = p.generic_string();
	return s == root || (s.size() > root.size() && s.compare(0, root.size(), root) == 0 && s[root.size()] == '/');
}

// Looks anywhere in the path, folder names included, and is case-sensitive.
bool ContainsQdc(const char* path) {
	return path && std::strstr(path, ".qdc") != nullptr;
}

String ToString(const std::string& s) {
	return String(s.c_str());
}

} // namespace

CFileDeviceIOS::CFileDeviceIOS(const char* bundleRoot, const char* documentsRoot)
	: m_BundleRoot(MakeRoot(bundleRoot)), m_DocumentsRoot(MakeRoot(documentsRoot)), m_iKind(KIND_BUNDLE) {}

CFileDeviceIOS::~CFileDeviceIOS() {}

// Works on the text first, then, for the documents device, on the links found on disk. full is
// written only on success; an empty path resolves to the root itself.
bool CFileDeviceIOS::ResolveInside(const char* path, String& full) const {
	if (!path)
		return false;
	// The pieces are walked here rather than by NormalizePath, which keeps a
	// leading "..": any ".." that climbs above the root refuses the path.
	std::string text(path);
	for (char& c : text)
		if (c == '\\')
			c = '/';
	std::string rel;
	// Holds the length of rel before each kept piece, so ".." can cut the last one off. For
	// "a/b/../c", rel grows to "a/b" with starts 0 and 1; ".." cuts it back to length 1, "a", and
	// "c" makes "a/c".
	std::vector<size_t> starts;
	size_t i = 0;
	while (i <= text.size()) {
		size_t end = text.find('/', i);
		if (end == std::string::npos)
			end = text.size();
		const std::string piece = text.substr(i, end - i);
		i = end + 1;
		if (piece.empty() || piece == ".")
			continue;
		if (piece == "..") {
			if (starts.empty())
				return false;
			rel.resize(starts.back());
			starts.pop_back();
			continue;
		}
		starts.push_back(rel.size());
		if (!rel.empty())
			rel += '/';
		rel += piece;
	}
	const String& root = m_iKind == KIND_DOCUMENTS ? m_DocumentsRoot : m_BundleRoot;
	const std::string rootText(root.GetText(), size_t(root.GetLength()));

	if (m_iKind == KIND_DOCUMENTS) {
		// Saves and names from data end up here: a link inside the documents
		// folder must not lead the path out of it.
		std::error_code ec;
		// The root may itself be reached through a link, so link targets are compared with its
		// resolved form; compared with the plain text, valid targets could look foreign.
		fs::path canonicalRoot = fs::weakly_canonical(fs::path(rootText), ec);
		if (ec)
			return false;
		const std::string rootName = canonicalRoot.generic_string();
		const std::string inside = (!rootName.empty() && rootName.back() == '/') ? rootName.substr(0, rootName.size() - 1) : rootName;
		fs::path walk(rootText);
		size_t at = 0;
		while (at < rel.size()) {
			size_t end = rel.find('/', at);
			if (end == std::string::npos)
				end = rel.size();
			walk /= rel.substr(at, end - at);
			at = end + 1;
			// symlink_status looks at the link itself and not at its target, so a link is noticed
			// before the path goes through it.
			const fs::file_status st = fs::symlink_status(walk, ec);
			if (ec || !fs::exists(st))
				break; // nothing further exists yet, so there is no link to follow
			if (fs::is_symlink(st)) {
				// canonical needs an existing target, so a link that leads nowhere is refused as
				// well; a link that ends inside the root is accepted.
				const fs::path target = fs::canonical(walk, ec);
				if (ec || !IsInside(target, inside))
					return false;
			}
		}
	}
	full = ToString(rootText + rel);
	return true;
}

TSmartPtr<CFile> CFileDeviceIOS::OpenFile(const char* path, const char* mode, bool bCompressed) {
	String full;
	if (!ResolveInside(path, full)) {
		// A caller that reports the failure reads the C library's error: a
		// path the device refuses is one it gives no permission for.
		errno = EACCES;
		return TSmartPtr<CFile>();
	}
	FILE* pHandle = std::fopen(full.GetText(), mode);
	if (!pHandle)
		return TSmartPtr<CFile>();
	const bool bWrite = mode[0] == 'w';
	if (!bWrite) {
		// fopen opens folders too; only regular files are files here.
		struct stat st;
		// The open handle is asked rather than the path, so the answer is about the very file that
		// will be read.
		if (fstat(fileno(pHandle), &st) != 0 || !S_ISREG(st.st_mode)) {
			std::fclose(pHandle);
			return TSmartPtr<CFile>();
		}
	}
	if (bCompressed)
		return TSmartPtr<CFile>(new CZFileIOS(pHandle, bWrite));
	return TSmartPtr<CFile>(new CFileIOS(pHandle));
}

TSmartPtr<CFile> CFileDeviceIOS::OpenRead(const char* path, UI32 flags) {
	return OpenFile(path, "rb", (flags & OPEN_COMPRESSED) != 0);
}

TSmartPtr<CFile> CFileDeviceIOS::OpenReadAuto(const char* path) {
	return OpenFile(path, "rb", ContainsQdc(path));
}

TSmartPtr<CFile> CFileDeviceIOS::OpenWrite(const char* path) {
	return OpenFile(path, "wb", false);
}

TSmartPtr<CFile> CFileDeviceIOS::OpenReadWriteFile(const char* path) {
	// This mode empties an existing file or creates it, so only content written through this
	// handle can be read back.
	return OpenFile(path, "wb+", false);
}

TSmartPtr<CFile> CFileDeviceIOS::OpenWriteAuto(const char* path) {
	return OpenFile(path, "wb", ContainsQdc(path));
}

bool CFileDeviceIOS::FileExists(const char* path) {
	// True means a regular file that could really be opened for reading; a folder or a refused
	// path gives false.
	return OpenFile(path, "rb", false) != nullptr;
}

// Reads the size on disk without opening the file, so a compressed file gives its packed size. 0
// stands for an empty file as well as for a failure, and sizes past 32 bits stop at 0xFFFFFFFF.
UI32 CFileDeviceIOS::GetFileSize(const char* path) {
	String full;
	if (!ResolveInside(path, full))
		return 0;
	std::error_code ec;
	if (!fs::is_regular_file(fs::path(full.GetText()), ec))
		return 0;
	const std::uintmax_t size = fs::file_size(fs::path(full.GetText()), ec);
	if (ec)
		return 0;
	return size >= 0xFFFFFFFFu ? 0xFFFFFFFFu : UI32(size);
}

bool CFileDeviceIOS::CreateDirectory(const char* path) {
	if (m_iKind != KIND_DOCUMENTS)
		return false;
	String full;
	if (!ResolveInside(path, full))
		return false;
	if (::mkdir(full.GetText(), 0755) == 0)
		return true;
	// mkdir also fails when the name exists: a folder there is a success, while a plain file of
	// that name or a missing parent stays a failure.
	struct stat info;
	return ::stat(full.GetText(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CFileDeviceIOS::RemoveFile(const char* path) {
	if (m_iKind != KIND_DOCUMENTS)
		return false;
	String full;
	if (!ResolveInside(path, full))
		return false;
	return ::unlink(full.GetText()) == 0;
}

bool CFileDeviceIOS::RenameFile(const char* from, const char* to) {
	if (m_iKind != KIND_DOCUMENTS)
		return false;
	String fullFrom, fullTo;
	if (!ResolveInside(from, fullFrom) || !ResolveInside(to, fullTo))
		return false;
	// An existing file under the new name is replaced.
	return std::rename(fullFrom.GetText(), fullTo.GetText()) == 0;
}

UI32 CFileDeviceIOS::ListFiles(const char* pattern, TArray<String>& out) {
	const String lowerPattern = MakeLowerCaseKey(String(pattern ? pattern : ""));
	const std::string rootText(m_DocumentsRoot.GetText(), size_t(m_DocumentsRoot.GetLength()));
	std::error_code ec;
	// Links to folders are not followed, so the walk stays inside the root.
	fs::recursive_directory_iterator it(fs::path(rootText), fs::directory_options::skip_permission_denied, ec);
	// The error-code form ends the walk at the first error instead of throwing; names found up to
	// then stay in out.
	for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
		const String rel = ToString(it->path().lexically_relative(fs::path(rootText)).generic_string());
		if (!PathWildcardMatch(MakeLowerCaseKey(rel), lowerPattern))
			continue;
		// The pattern was matched against the whole relative path, but only the name is stored, so
		// equal names from two folders are listed once.
		const String fileName = GetFileName(FixPath(rel), true);
		if (out.Find(fileName) == 0xFFFFFFFFu)
			out.Add(fileName);
	}
	return CFileDevice::ListFiles(pattern, out);
}

// Appends to out and returns its total count, names that were already there included; a refused
// path adds nothing.
UI32 CFileDeviceIOS::ListDirectories(const char* path, TArray<String>& out) {
	if (!path)
		return out.GetCount();
	// Callers pass folder + "/" + pattern: the last piece filters the names.
	std::string text(path);
	for (char& c : text)
		if (c == '\\')
			c = '/';
	const size_t slash = text.rfind('/');
	const std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash);
	const std::string pattern = slash == std::string::npos ? text : text.substr(slash + 1);
	String full;
	if (!ResolveInside(folder.c_str(), full))
		return out.GetCount();
	const bool bAll = pattern.empty() || pattern == "*.*";
	const String patternText(pattern.c_str());
	std::error_code ec;
	fs::directory_iterator it(fs::path(full.GetText()), ec);
	for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
		// Typed folders mount what this lists: a link must not carry the
		// walk to a folder outside the root.
		std::error_code typeEc;
		// The link test has to come first: is_directory follows links and would accept a link to a
		// folder.
		if (it->is_symlink(typeEc) || typeEc || !it->is_directory(typeEc) || typeEc)
			continue;
		const String name = ToString(it->path().filename().string());
		if (bAll || WildcardMatch(name, patternText, false))
			out.Add(name);
	}
	return out.GetCount();
}

UI32 CFileDeviceIOS::ScanDirectory(const char* path, TArray<String>& out) {
	out.RemoveAll();
	String full;
	if (!ResolveInside(path, full)) {
		std::fprintf(stderr, "ScanDirectory failed: '%s'\n", "the path leaves the device's folder");
		return 0;
	}
	const String folder = FixPath(full);
	const fs::path base(folder.GetText());
	std::error_code ec;
	fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec);
	// Gathered apart from out, so an error halfway leaves the caller an empty list and not a
	// partial one. Folders are listed along with files, as paths relative to the scanned folder.
	TArray<String> found;
	for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
		found.Add(ToString(it->path().lexically_relative(base).generic_string()));
	if (ec) {
		std::fprintf(stderr, "ScanDirectory failed: '%s'\n", ec.message().c_str());
		return 0;
	}
	out = found;
	return out.GetCount();
}

} // namespace ios
} // namespace vorn
