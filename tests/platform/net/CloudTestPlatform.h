/*
 * CloudTestPlatform.h: a platform on fresh temporary folders for the online
 * devices' tests: its user settings in memory (the test reads them back) and
 * every log line recorded.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/platform/Platform.h"
#include "tests/platform/TempRoots.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vorn {

// The folders are made before the platform that names them.
struct SCloudTestRoots {
	CTempRoots m_Roots;
};

class CCloudTestPlatform : private SCloudTestRoots, public CPlatform {
public:
	CCloudTestPlatform() : CPlatform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {}

	bool WriteUserSetting(const String& key, CMemoryStream* pStream) override {
		if (!pStream)
			return false;
		m_Settings[key.GetText()] =
			std::string(reinterpret_cast<const char*>(pStream->GetData()), pStream->GetSize());
		return true;
	}
	bool ReadUserSetting(const String& key, CMemoryStream& stream) override {
		const auto it = m_Settings.find(key.GetText());
		if (it == m_Settings.end())
			return false;
		stream.Reset(UI32(it->second.size()) + 1, true, 64);
		stream.Write(it->second.data(), UI32(it->second.size()));
		stream.Seek(0, 0);
		return true;
	}
	bool RemoveUserSetting(const String& key) override {
		m_Settings.erase(key.GetText());
		return true;
	}
	void LogMessagev(const char* format, va_list args) override {
		char line[2048];
		std::vsnprintf(line, sizeof(line), format, args);
		m_aLog.push_back(line);
	}
	bool Logged(const std::string& part) const {
		for (const std::string& line : m_aLog)
			if (line.find(part) != std::string::npos)
				return true;
		return false;
	}

	std::string Documents() const { return m_Roots.Documents(); }

	std::map<std::string, std::string> m_Settings;
	std::vector<std::string> m_aLog;
};

} // namespace vorn
