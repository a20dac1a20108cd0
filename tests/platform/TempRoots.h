/*
 * TempRoots.h: two fresh temporary folders standing in for the application
 * bundle and the documents folder, removed with everything in them when the
 * test ends, plus small file helpers.
 */
#pragma once

#include "tests/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vorn {

class CTempRoots {
public:
	CTempRoots() {
		// A folder of this object's own: a fixed fallback would be shared by
		// two runs at once, each removing the other's files.
		std::string pattern = (std::filesystem::temp_directory_path() / "vorn-roots-XXXXXX").string();
		if (!mkdtemp(pattern.data())) {
			std::perror("CTempRoots: mkdtemp");
			std::abort();
		}
		m_Base = pattern;
		std::filesystem::create_directories(Bundle());
		std::filesystem::create_directories(Documents());
	}
	~CTempRoots() {
		std::error_code ec;
		std::filesystem::remove_all(m_Base, ec);
	}

	std::string Base() const { return m_Base; }
	std::string Bundle() const { return m_Base + "/bundle"; }
	std::string Documents() const { return m_Base + "/documents"; }

	static void Write(const std::string& path, const std::string& bytes) {
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << bytes;
	}
	static std::string Read(const std::string& path) {
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}
	static void CopyFixture(const char* name, const std::string& to) {
		Write(to, Read(std::string(VORN_FIXTURE_DIR) + "/" + name));
	}

private:
	std::string m_Base;
};

} // namespace vorn
