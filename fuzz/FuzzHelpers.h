/*
 * FuzzHelpers.h: what several fuzz targets check or read the same way: the
 * steering bytes of generated inputs, the shape of a node tree after a run,
 * the equality of two parameter lists after a round trip, a folder's files
 * (to see that a run wrote nothing) and the process's own scratch folder.
 */
#pragma once

#include "engine/core/reflection/MetaData.h"
#include "engine/db/DBNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <unistd.h>
#include <vector>

namespace vorn::fuzz {

// This process's own folder below the system's temporary folder,
// "vorn_fuzz_<name>_XXXXXX", made on the first call and removed with what it
// holds at exit: runs at once (two build folders' tests, libFuzzer's -jobs)
// never touch each other's files. One name a process.
inline const std::filesystem::path& ScratchFolder(const char* name) {
	struct SFolder {
		std::filesystem::path m_Path;
		explicit SFolder(const char* name) {
			std::error_code ec;
			std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
			if (ec)
				parent = "/tmp";
			std::string pattern = (parent / (std::string("vorn_fuzz_") + name + "_XXXXXX")).string();
			if (!::mkdtemp(pattern.data())) {
				std::fprintf(stderr, "fuzz: cannot make a scratch folder in %s\n", parent.c_str());
				std::abort();
			}
			m_Path = pattern;
		}
		~SFolder() {
			std::error_code ec;
			std::filesystem::remove_all(m_Path, ec);
		}
	};
	static const SFolder s_Folder(name);
	return s_Folder.m_Path;
}

// The scratch folder emptied: an input that starts from nothing.
inline const std::filesystem::path& EmptyScratchFolder(const char* name) {
	const std::filesystem::path& folder = ScratchFolder(name);
	std::error_code ec;
	std::vector<std::filesystem::path> entries;
	for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
		 it.increment(ec))
		entries.push_back(it->path());
	for (const std::filesystem::path& entry : entries)
		std::filesystem::remove_all(entry, ec);
	return folder;
}

// Every file below a folder with its size and time, to see writes.
inline std::string DescribeFolder(const std::filesystem::path& folder) {
	std::string text;
	std::error_code ec;
	for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
		 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
		text += it->path().string();
		if (it->is_regular_file())
			text += " " + std::to_string(it->file_size()) + " " +
				std::to_string(std::filesystem::last_write_time(it->path()).time_since_epoch().count());
		text += "\n";
	}
	return text;
}

// Reads the steering bytes; zeros once they run out.
class CSteer {
public:
	CSteer(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size), m_uAt(0) {}
	bool More() const { return m_uAt < m_uSize; }
	uint8_t Next() { return m_uAt < m_uSize ? m_pData[m_uAt++] : 0; }

private:
	const uint8_t* m_pData;
	size_t m_uSize;
	size_t m_uAt;
};

// Every node below the root once, each child's parent its own parent: no
// cycle and no node in two places. Aborts otherwise; the count of nodes.
inline size_t CheckTree(CDBNode* pRoot) {
	std::unordered_set<const CDBNode*> seen;
	std::vector<CDBNode*> open{pRoot};
	while (!open.empty()) {
		CDBNode* pNode = open.back();
		open.pop_back();
		if (!seen.insert(pNode).second)
			std::abort();
		for (UI32 i = 0; i < pNode->GetNumChildren(); ++i) {
			CDBNode* pChild = pNode->GetChildAt(i);
			if (!pChild || pChild->GetParentNode() != pNode)
				std::abort();
			open.push_back(pChild);
		}
	}
	return seen.size();
}

// Same names, kinds and values, in the same order.
inline bool SameParameters(const CMetaData& a, const CMetaData& b) {
	if (a.GetParamCount() != b.GetParamCount())
		return false;
	for (UI32 i = 0; i < a.GetParamCount(); ++i) {
		const SMetaValue* va = a.GetParamValue(i);
		const SMetaValue* vb = b.GetParamValue(i);
		if (!(a.GetParamName(i) == b.GetParamName(i)) || va->GetType() != vb->GetType() ||
			!(va->ToString() == vb->ToString()) || !(va->ToStringW() == vb->ToStringW()))
			return false;
	}
	return true;
}

} // namespace vorn::fuzz
