// The ".bar" writer: header, entry bytes in name order, the entry table and
// the trailer, each number little-endian whatever the host.

#include "tools/barpack/BarWriter.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/StreamZ.h"
#include "engine/core/text/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vorn::tools {

namespace {

namespace fs = std::filesystem;

constexpr UI32 ARCHIVE_MAGIC = FourCC("CRAB");
constexpr UI32 ARCHIVE_VERSION = 1;
// Closes the file, straight after the table's offset.
constexpr UI32 END_TAG = FourCC("CAOE");
// The reader takes a name length of 0x7FFF or more (NUL included) as broken.
constexpr size_t MAX_NAME_BYTES = 0x7FFE - 1;

// Folds ASCII capitals and the backslash only, whatever the locale; other bytes pass unchanged.
// "Maps\A.txt" and "maps/a.txt" get the same key. The result serves comparison alone, and the
// archive stores names as they were given.
char FoldChar(char c) {
	if (c >= 'A' && c <= 'Z')
		return char(c - 'A' + 'a');
	return c == '\\' ? '/' : c;
}

// The key the reader looks names up by: two names with one key are one entry.
std::string FoldName(const std::string& name) {
	std::string out(name);
	for (char& c : out)
		c = FoldChar(c);
	return out;
}

// Shifting the value out low byte first fixes the order on any host: 0x01020304 is written as 04
// 03 02 01.
bool PutU32(ISeekableStream* pStream, UI32 value) {
	const byte bytes[4] = {byte(value), byte(value >> 8), byte(value >> 16), byte(value >> 24)};
	return pStream->WriteAll(bytes, 4);
}

bool PutU16(ISeekableStream* pStream, UI16 value) {
	const byte bytes[2] = {byte(value), byte(value >> 8)};
	return pStream->WriteAll(bytes, 2);
}

bool ReadWholeFile(const std::string& path, std::vector<byte>& out, std::string& error) {
	std::error_code ec;
	const uintmax_t size = fs::file_size(path, ec);
	if (ec) {
		error = "cannot read " + path + ": " + ec.message();
		return false;
	}
	// Larger entries would be skipped by the reader; refuse before reading.
	if (size > CArchive::MAX_ENTRY_SIZE) {
		error = path + " is larger than an archive entry may be";
		return false;
	}
	out.resize(size_t(size));
	FILE* f = std::fopen(path.c_str(), "rb");
	if (!f) {
		error = "cannot open " + path;
		return false;
	}
	// An empty file skips the read, as the empty vector's data pointer may be null.
	const size_t got = size ? std::fread(out.data(), 1, out.size(), f) : 0;
	// A short read shows that the file shrank after its size was taken. One more byte past the
	// expected end shows that it grew, which the read alone would not notice.
	const bool bMore = std::fgetc(f) != EOF;
	std::fclose(f);
	if (got != out.size() || bMore) {
		error = path + " changed size while it was read";
		return false;
	}
	return true;
}

// Leaves the packed bytes in out. They are complete only after Close has succeeded, so its result
// is the function's. Empty input skips Write but still closes the stream. The casts need a size
// within CArchive::MAX_ENTRY_SIZE, which Write checks before calling.
bool Compress(const std::vector<byte>& bytes, CMemoryStream& out) {
	CStreamZ z(&out, true, 4096, 4096);
	if (!bytes.empty() && z.Write(bytes.data(), UI32(bytes.size())) != I32(bytes.size()))
		return false;
	return z.Close();
}

} // namespace

void CBarWriter::AddCompressRule(const std::string& pattern) {
	m_aCompressRules.push_back(pattern);
}

// One matching rule is enough, and without rules everything is stored as it is. Write asks this
// while packing, so rules may be added before or after the entries they concern.
bool CBarWriter::MatchesCompressRule(const std::string& name) const {
	for (const std::string& rule : m_aCompressRules) {
		if (PathWildcardMatch(String(name.c_str()), String(rule.c_str())))
			return true;
	}
	return false;
}

bool CBarWriter::CheckName(const std::string& name, std::string& error) const {
	// The longest name allowed has 32765 bytes. With its NUL that is 32766, just below the
	// reader's limit, and it fits the table's 16-bit length.
	if (name.empty() || name.size() > MAX_NAME_BYTES) {
		error = "entry name of unusable length: '" + name + "'";
		return false;
	}
	// Names are relative paths of plain components: the engine's file device
	// could never ask for anything else.
	size_t start = 0;
	// The loop also runs when start equals the length, which catches a trailing slash: for "a/"
	// the second round starts at 2, finds an empty part and refuses the name. A leading or doubled
	// slash fails the same way.
	while (start <= name.size()) {
		size_t end = name.find('/', start);
		if (end == std::string::npos)
			end = name.size();
		const std::string part = name.substr(start, end - start);
		if (part.empty() || part == "." || part == "..") {
			error = "entry name with an empty, '.' or '..' component: '" + name + "'";
			return false;
		}
		start = end + 1;
	}
	for (char c : name) {
		// The reader takes '\' as a separator, so a file name holding one
		// would come out as another path.
		if (c == '\\' || c == '\0') {
			error = "entry name with a '\\' or NUL: '" + name + "'";
			return false;
		}
	}
	return true;
}

// Copies the bytes, so the caller's vector may change afterwards. Only the name is checked here;
// size and clashes with other entries are left to Write.
bool CBarWriter::AddBytes(const std::string& name, const std::vector<byte>& bytes, std::string& error) {
	if (!CheckName(name, error))
		return false;
	SEntry entry;
	entry.m_Name = name;
	entry.m_aBytes = bytes;
	m_aEntries.push_back(std::move(entry));
	return true;
}

// Records paths without opening the files: Write reads them, so they must still be there then.
// Entries gathered before a failure stay in the list.
bool CBarWriter::AddFolder(const std::string& folder, const std::string& prefix, std::string& error) {
	std::error_code ec;
	const fs::path root(folder);
	// Asking for the link's own status means that a root which is itself a link is refused, like
	// the links inside it.
	if (!fs::is_directory(fs::symlink_status(root, ec))) {
		error = "not a folder: " + folder;
		return false;
	}
	std::string base = prefix;
	// Slashes are trimmed from both ends so that joining gives exactly one: "/data//" becomes
	// "data". A prefix of slashes alone becomes empty and adds nothing.
	while (!base.empty() && base.back() == '/')
		base.pop_back();
	while (!base.empty() && base.front() == '/')
		base.erase(0, 1);

	fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
	const fs::recursive_directory_iterator end;
	// The error code is tested first, since a failed step can also leave the iterator at its end
	// and would otherwise look like a finished walk.
	for (; !ec && it != end; it.increment(ec)) {
		const fs::path& path = it->path();
		const std::string leaf = path.filename().string();
		const fs::file_status status = it->symlink_status(ec);
		if (ec)
			break;
		// Names starting with a dot are left out. For a folder the descent has to be stopped as
		// well, or its contents would still be visited.
		if (!leaf.empty() && leaf[0] == '.') {
			if (fs::is_directory(status))
				it.disable_recursion_pending();
			continue;
		}
		// Links are skipped, not followed: content is what the folder holds.
		if (!fs::is_regular_file(status))
			continue;
		// The generic form has forward slashes on every host, as CheckName demands.
		const std::string relative = path.lexically_relative(root).generic_string();
		const std::string name = base.empty() ? relative : base + "/" + relative;
		if (!CheckName(name, error))
			return false;
		SEntry entry;
		entry.m_Name = name;
		entry.m_SourcePath = path.string();
		entry.m_bFromFile = true;
		m_aEntries.push_back(std::move(entry));
	}
	if (ec) {
		error = "cannot walk " + folder + ": " + ec.message();
		return false;
	}
	return true;
}

// Writes from the stream's current position. A failure after the header leaves a partial archive
// in the stream, so the output counts only when the result is true.
bool CBarWriter::Write(ISeekableStream* pStream, std::string& error) {
	if (!pStream) {
		error = "no output stream";
		return false;
	}
	if (m_aEntries.empty()) {
		// The engine refuses an archive whose table is empty.
		error = "no entries to pack";
		return false;
	}
	if (m_aEntries.size() > CArchive::MAX_ENTRIES) {
		error = "more entries than an archive may hold (" + std::to_string(CArchive::MAX_ENTRIES) + ")";
		return false;
	}

	// Name order, by the reader's folded key first so that names the reader
	// would take for one sit side by side.
	std::vector<const SEntry*> order;
	for (const SEntry& entry : m_aEntries)
		order.push_back(&entry);
	std::sort(order.begin(), order.end(), [](const SEntry* a, const SEntry* b) {
		const std::string ka = FoldName(a->m_Name), kb = FoldName(b->m_Name);
		return ka != kb ? ka < kb : a->m_Name < b->m_Name;
	});
	// Sorting has put equal keys next to each other, so comparing neighbours finds every clash.
	// "A.txt" and "a.txt" are refused here.
	for (size_t i = 1; i < order.size(); ++i) {
		if (FoldName(order[i - 1]->m_Name) == FoldName(order[i]->m_Name)) {
			error = "two entries the engine would take for one: '" + order[i - 1]->m_Name + "' and '" +
				order[i]->m_Name + "'";
			return false;
		}
	}

	// Offsets count from here and not from the stream's beginning, so an archive started at
	// position 100 has the same bytes as one started at 0.
	const UI32 start = pStream->Tell();
	CStreamWriter writer;
	if (writer.Begin(pStream, ARCHIVE_MAGIC, ARCHIVE_VERSION) != 4) {
		error = "cannot write the archive header";
		return false;
	}

	struct SRecord {
		UI32 m_uiOffset;
		UI32 m_uiSize;
		bool m_bCompressed;
	};
	std::vector<SRecord> records;
	UI64 position = UI64(pStream->Tell()) - start;
	for (const SEntry* pEntry : order) {
		std::vector<byte> loaded;
		const std::vector<byte>* pBytes = &pEntry->m_aBytes;
		if (pEntry->m_bFromFile) {
			if (!ReadWholeFile(pEntry->m_SourcePath, loaded, error))
				return false;
			pBytes = &loaded;
		}
		if (pBytes->size() > CArchive::MAX_ENTRY_SIZE) {
			error = pEntry->m_Name + " is larger than an archive entry may be";
			return false;
		}
		const bool bCompress = MatchesCompressRule(pEntry->m_Name);
		// Declared outside the branch because pStored may point into it until the bytes are
		// written.
		CMemoryStream packed;
		const byte* pStored = pBytes->data();
		UI64 storedSize = pBytes->size();
		if (bCompress) {
			if (!Compress(*pBytes, packed)) {
				error = "cannot compress " + pEntry->m_Name;
				return false;
			}
			pStored = packed.GetData();
			storedSize = packed.GetSize();
		}
		// Compression can make small or dense data larger, so the stored size is checked as well
		// as the original one. The 64-bit sum cannot wrap before it is compared.
		if (storedSize > CArchive::MAX_ENTRY_SIZE || position + storedSize > CArchive::MAX_FILE_SIZE) {
			error = "archive too large at " + pEntry->m_Name;
			return false;
		}
		if (storedSize && !pStream->WriteAll(pStored, UI32(storedSize))) {
			error = "cannot write the bytes of " + pEntry->m_Name;
			return false;
		}
		// The size recorded is the stored one, so for a compressed entry it is the packed size.
		// Records follow the order of the sorted list, which lets the table loop pair them by
		// index.
		records.push_back({UI32(position), UI32(storedSize), bCompress});
		position += storedSize;
	}

	// The offset is taken before the entry count, so it points at the count. A row then takes 16
	// bytes plus the name's length: "a.txt" needs 4 + 4 + 1 + 2 + 6 + 4 = 21.
	const UI32 tableOffset = UI32(position);
	bool bOk = PutU32(pStream, UI32(records.size()));
	for (size_t i = 0; bOk && i < records.size(); ++i) {
		const std::string& name = order[i]->m_Name;
		const byte flag = records[i].m_bCompressed ? 1 : 0;
		bOk = PutU32(pStream, records[i].m_uiOffset) && PutU32(pStream, records[i].m_uiSize) &&
			pStream->WriteAll(&flag, 1) && PutU16(pStream, UI16(name.size() + 1)) &&
			pStream->WriteAll(name.c_str(), UI32(name.size() + 1)) &&
			// The reader skips this word; zero keeps builds byte-identical.
			PutU32(pStream, 0);
	}
	// The last eight bytes have a fixed layout, so the table can be found from the end of the
	// archive.
	bOk = bOk && PutU32(pStream, tableOffset) && PutU32(pStream, END_TAG);
	if (!bOk) {
		error = "cannot write the entry table";
		return false;
	}
	// The check inside the loop covered the header and entry bytes only; the table and trailer
	// come on top.
	if (UI64(pStream->Tell()) - start > CArchive::MAX_FILE_SIZE) {
		error = "archive larger than the engine reads";
		return false;
	}
	return true;
}

// Builds the archive in memory first, so an error in packing touches nothing on disk. The bytes
// then go to a temporary file beside the target, and path gets its new content only by the final
// rename.
bool CBarWriter::WriteFile(const std::string& path, std::string& error) {
	CMemoryStream memory;
	if (!Write(&memory, error))
		return false;
	const std::string temporary = path + ".tmp";
	FILE* f = std::fopen(temporary.c_str(), "wb");
	if (!f) {
		error = "cannot create " + temporary;
		return false;
	}
	const size_t size = memory.GetSize();
	const bool bWritten = (size == 0 || std::fwrite(memory.GetData(), 1, size, f) == size);
	// Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
	// write. The file is closed in either case before it is renamed or removed.
	const bool bClosed = std::fclose(f) == 0;
	if (!bWritten || !bClosed || std::rename(temporary.c_str(), path.c_str()) != 0) {
		std::remove(temporary.c_str());
		error = "cannot write " + path;
		return false;
	}
	return true;
}

} // namespace vorn::tools
