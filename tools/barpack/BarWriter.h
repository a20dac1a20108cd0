/*
 * BarWriter.h: CBarWriter, the project's packer of ".bar" archives, the only
 * writer of the format the engine's CArchive reads. The barpack tool and the
 * content build use it to turn folders of content into the archives the
 * application mounts at start-up.
 * Output is reproducible: entries are written in name order, whatever order
 * the file system lists them in, and nothing depends on time or host. A
 * failure leaves no archive behind and says why in the error text.
 */
#pragma once

#include "engine/core/io/Stream.h"

#include <string>
#include <vector>

namespace vorn::tools {

class CBarWriter {
public:
	// One entry to pack: its name inside the archive ("/" separators) and
	// either the file that holds its bytes or the bytes themselves.
	struct SEntry {
		std::string m_Name;
		std::string m_SourcePath;
		std::vector<byte> m_aBytes;
		bool m_bFromFile = false;
	};

	// Entries whose name matches the pattern (only '*' is a wildcard; ASCII
	// case ignored, '\' read as '/') are stored compressed, as a "QdZP"
	// stream. Rules apply to every entry, added before or after.
	void AddCompressRule(const std::string& pattern);

	// Every regular file below the folder, named prefix + "/" + its path from
	// the folder (no prefix: the path alone). Links are not followed and
	// names starting with '.' are left out (editor and VCS litter). False
	// with the reason when the folder cannot be walked or a name cannot be
	// stored.
	bool AddFolder(const std::string& folder, const std::string& prefix, std::string& error);
	// One entry from memory (tests, generated content).
	bool AddBytes(const std::string& name, const std::vector<byte>& bytes, std::string& error);

	// The whole archive into the stream, from its current position on.
	// False with the reason for: no entries, more than the reader accepts,
	// an entry or archive too large, names equal but for case or separator,
	// an unreadable file, or a write the stream refused.
	bool Write(ISeekableStream* pStream, std::string& error);
	// Write into a file: through a temporary name, renamed into place only
	// when everything was written.
	bool WriteFile(const std::string& path, std::string& error);

	const std::vector<SEntry>& GetEntries() const { return m_aEntries; }

private:
	bool CheckName(const std::string& name, std::string& error) const;
	bool MatchesCompressRule(const std::string& name) const;

	std::vector<std::string> m_aCompressRules;
	std::vector<SEntry> m_aEntries;
};

} // namespace vorn::tools
