/*
 * UserDefaults.h: CUserDefaults, the stand-in for the system's user
 * settings: one file per key in the folder ".defaults/" of the documents
 * folder, byte blocks and texts in two separate name spaces.
 * Keys are hex-encoded into the file names, so no key can name a file
 * outside the folder; a value is written to a temporary file that then
 * replaces the old one, so a crash leaves the old value whole.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

#include <vector>

namespace vorn {

class CUserDefaults {
public:
	// The documents folder; ".defaults/" is made below it on the first write.
	explicit CUserDefaults(const String& documentsRoot);

	// False for an empty key or when the folder or file cannot be written.
	bool WriteData(const String& key, const byte* pData, UI32 size);
	// False for an empty key or a key never written; out is then untouched.
	bool ReadData(const String& key, std::vector<byte>& out) const;
	bool WriteString(const String& key, const String& value);
	bool ReadString(const String& key, String& out) const;
	// The key's data gone; true when none is left.
	bool RemoveData(const String& key);

	// The file that holds a key's data (kind 'd') or text (kind 's').
	String PathOf(char kind, const String& key) const;

private:
	bool Write(char kind, const String& key, const byte* pData, UI32 size);
	bool Read(char kind, const String& key, std::vector<byte>& out) const;

	String m_Folder;
};

} // namespace vorn
