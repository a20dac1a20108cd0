/*
 * Keeps each value in a file of its own, chosen by a kind letter and a key. The public calls only
 * pick the letter, 'd' for blocks or 's' for texts, and pass on to Write or Read, which both get
 * the file name from PathOf. Nothing is cached in memory, so each read goes to the disk and sees
 * the last completed write.
 */
#include "engine/platform/os/UserDefaults.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

// A value larger than this is not a setting; reading refuses it.
constexpr UI32 MAX_VALUE_SIZE = 64u << 20;

// write may take only part of the block, so the loop moves on by what was taken and repeats after
// an interrupting signal. Size 0 succeeds at once, which leaves an empty file as a valid value.
bool WriteWhole(int fd, const byte* pData, UI32 size) {
	while (size > 0) {
		const ssize_t n = write(fd, pData, size);
		if (n < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		pData += n;
		size -= UI32(n);
	}
	return true;
}

} // namespace

CUserDefaults::CUserDefaults(const String& documentsRoot) : m_Folder(documentsRoot) {
	m_Folder.Append("/.defaults");
}

String CUserDefaults::PathOf(char kind, const String& key) const {
	static const char s_aHex[] = "0123456789abcdef";
	String path(m_Folder);
	const char head[3] = {'/', kind, '_'};
	path.Append(head, 3);
	for (I32 i = 0; i < key.GetLength(); ++i) {
		// Each byte becomes two digits, high half first: the key "a/" gives "612f".
		const byte b = byte(key[i]);
		const char pair[2] = {s_aHex[b >> 4], s_aHex[b & 15]};
		path.Append(pair, 2);
	}
	return path;
}

bool CUserDefaults::Write(char kind, const String& key, const byte* pData, UI32 size) {
	if (key.IsEmpty())
		return false;
	// Hex doubles the key: a key that would not fit a file name is refused.
	if (key.GetLength() > 120)
		return false;
	// A folder that already exists is the normal case. Only this last level is made, so the
	// documents folder must be there already.
	if (mkdir(m_Folder.GetText(), 0700) != 0 && errno != EEXIST)
		return false;
	const String path = PathOf(kind, key);
	String temporary(path);
	// The longest key gives 240 digits; with the two-character prefix and this 11-character suffix
	// the name has 253 characters.
	temporary.Append(".tmp-XXXXXX");
	// mkstemp writes the chosen name over the X characters, so it needs a writable copy that
	// includes the closing zero.
	std::vector<char> pattern(temporary.GetText(), temporary.GetText() + temporary.GetLength() + 1);
	const int fd = mkstemp(pattern.data());
	if (fd < 0)
		return false;
	// The data must reach the disk before the rename, or a crash could leave the final name on an
	// incomplete file.
	const bool written = WriteWhole(fd, pData, size) && fsync(fd) == 0;
	const bool closed = close(fd) == 0;
	if (!written || !closed || rename(pattern.data(), path.GetText()) != 0) {
		unlink(pattern.data());
		return false;
	}
	return true;
}

bool CUserDefaults::Read(char kind, const String& key, std::vector<byte>& out) const {
	if (key.IsEmpty() || key.GetLength() > 120)
		return false;
	const String path = PathOf(kind, key);
	const int fd = open(path.GetText(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	struct stat info = {};
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || UI64(info.st_size) > MAX_VALUE_SIZE) {
		close(fd);
		return false;
	}
	std::vector<byte> bytes;
	byte buffer[4096];
	for (;;) {
		const ssize_t n = read(fd, buffer, sizeof(buffer));
		if (n < 0 && errno == EINTR)
			continue;
		// The size is checked again while reading, because the file may grow after fstat.
		if (n < 0 || bytes.size() + size_t(n) > MAX_VALUE_SIZE) {
			close(fd);
			return false;
		}
		if (n == 0)
			break;
		bytes.insert(bytes.end(), buffer, buffer + n);
	}
	close(fd);
	// The caller's vector changes only here, after the whole file was read.
	out.swap(bytes);
	return true;
}

bool CUserDefaults::WriteData(const String& key, const byte* pData, UI32 size) { return Write('d', key, pData, size); }

bool CUserDefaults::ReadData(const String& key, std::vector<byte>& out) const { return Read('d', key, out); }

bool CUserDefaults::WriteString(const String& key, const String& value) {
	return Write('s', key, reinterpret_cast<const byte*>(value.GetText()), UI32(value.GetLength()));
}

bool CUserDefaults::ReadString(const String& key, String& out) const {
	std::vector<byte> bytes;
	if (!Read('s', key, bytes))
		return false;
	if (bytes.empty())
		out.Clear();
	else
		out.Assign(reinterpret_cast<const char*>(bytes.data()), I32(bytes.size()));
	return true;
}

bool CUserDefaults::RemoveData(const String& key) {
	if (key.IsEmpty())
		return false;
	// A missing file counts as removed. A text stored under the same key stays.
	return std::remove(PathOf('d', key).GetText()) == 0 || errno == ENOENT;
}

} // namespace vorn
