// The saved-game cloud over a folder filled from untrusted bytes: files of
// any name (valid or not, extra dots, very long, empty), any size (now and
// then a sparse one above the load cap), any time, links out of the folder
// and sub-folders under saved-game names; then a refresh, a listing with a
// filter of the input, a read and the resolution of same-named copies.
// Must hold: nothing outside the folder is opened or changed, every listed
// name is a store name and listed once, a copy above the cap is never read,
// and same-named copies end as one unless the newest is above the cap or a
// link or folder stands where this writer's copy is written.
#include "engine/platform/net/CloudDeviceGameKit.h"
#include "fuzz/FuzzHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(int line) {
	std::fprintf(stderr, "fuzz_cloud_folder: the check of line %d failed\n", line);
	std::abort();
}

// This writer's tag; its copy of a name is written through
// "<name>.<tag>.tmp".
const std::string kWriter = "0000000a";
const char* const kNames[] = {"TQV_camp.alpha.3", "TQV_camp.alpha.3.meta", "a", "a.b.c.", ".", "..", "x y", "TQV_",
	"name.0000000a", ""};
const char* const kTags[] = {"0000000a", "0000000b", "ffffffff", "0000000A", "123", "", "0000000a.sg"};
const char* const kExtensions[] = {".sg", ".sg", ".sg", ".SG", ".tmp", "", ".sg.sg"};

std::string MakeName(CSteer& steer) {
	const uint8_t kind = steer.Next() % 4;
	if (kind == 0)
		return std::string(size_t(100 + steer.Next()), 'n');
	if (kind == 1) {
		std::string name;
		for (uint8_t n = steer.Next() % 12; n > 0; --n) {
			const char c = char(steer.Next());
			if (c != '/' && c != '\0')
				name += c;
		}
		return name;
	}
	return kNames[steer.Next() % std::size(kNames)];
}

struct SListed {
	std::vector<std::string> m_aNames;
	int m_iReads = 0;
	std::vector<UI32> m_aResults;
	void OnList(Event_CloudList& e) {
		for (UI32 i = 0; i < e.m_aEntries.GetCount(); ++i)
			m_aNames.push_back(e.m_aEntries[i].m_Name.GetText());
	}
	void OnRead(Event_CloudRead& e) {
		++m_iReads;
		m_aResults.push_back(e.m_uiResult);
		if (e.m_aData.GetCount() > CSavedGameStoreFolder::MAX_LOAD)
			Fail(__LINE__);
	}
};

void Settle(CCloudDeviceGAMEKIT& device) {
	for (int round = 0; round < 64 && device.GetStore().HasWork(); ++round) {
		device.GetStore().RunJobs();
		device.DeliverEvents();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	const std::string base = fuzz::EmptyScratchFolder("cloud_folder").string();
	const std::string folder = base + "/cloud";
	const std::string sentinel = base + "/outside.0000000a.sg";
	std::error_code ec;
	fs::create_directories(folder, ec);
	{
		FILE* pFile = std::fopen(sentinel.c_str(), "wb");
		if (!pFile)
			return 0;
		std::fputs("sentinel", pFile);
		std::fclose(pFile);
	}

	CSteer steer(data, size);
	// Names of files whose newest copy is above the cap: never resolved.
	std::set<std::string> huge;
	for (uint8_t files = steer.Next() % 12; files > 0 && steer.More(); --files) {
		// One steering byte a statement: the order of reads within one
		// expression is the compiler's, and the replay build (g++) must read
		// an input as the fuzz build (clang) did, left to right.
		const std::string name = MakeName(steer);
		const char* const tag = kTags[steer.Next() % std::size(kTags)];
		const std::string file = name + "." + tag + kExtensions[steer.Next() % std::size(kExtensions)];
		if (file.empty() || file.size() > 255 || file == "." || file == "..")
			continue;
		const std::string path = folder + "/" + file;
		const uint8_t kind = steer.Next() % 8;
		if (kind == 0) {
			fs::create_symlink(sentinel, path, ec);
		} else if (kind == 1) {
			fs::create_directory(path, ec);
		} else {
			const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
			if (fd < 0)
				continue;
			if (kind == 2) {
				// Sparse: no disk, but above the cap.
				if (::ftruncate(fd, off_t(CSavedGameStoreFolder::MAX_LOAD) + 1) == 0) {
					std::string parsed, tag;
					if (CSavedGameStoreFolder::ParseFileName(file, parsed, tag))
						huge.insert(parsed);
				}
			} else {
				const size_t length = size_t(steer.Next()) * 2;
				std::string bytes(length, char(steer.Next()));
				if (::write(fd, bytes.data(), bytes.size()) < 0)
					Fail(__LINE__);
			}
			::close(fd);
			// Times a few seconds apart, ties included.
			const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(1000000 + steer.Next() % 8), 0}};
			::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
		}
	}
	// Names whose copy this writer cannot write: its temporary name is taken
	// by a link or a folder (never followed nor replaced), or its own name by
	// a folder. Their resolution fails, is logged, and keeps every copy.
	std::set<std::string> unwritable;
	const std::string temp = "." + kWriter + ".tmp";
	for (const auto& entry : fs::directory_iterator(folder, ec)) {
		const std::string file = entry.path().filename().string();
		const fs::file_status status = entry.symlink_status(ec);
		std::string name, tag;
		if (file.size() > temp.size() && file.compare(file.size() - temp.size(), temp.size(), temp) == 0 &&
			!fs::is_regular_file(status))
			unwritable.insert(file.substr(0, file.size() - temp.size()));
		else if (fs::is_directory(status) && CSavedGameStoreFolder::ParseFileName(file, name, tag) && tag == kWriter)
			unwritable.insert(name);
	}
	std::string filter;
	for (uint8_t n = steer.Next() % 6; n > 0; --n)
		filter += char(steer.Next() | 1);

	SListed listed;
	{
		CCloudDeviceGAMEKIT device(folder, kWriter, false);
		TEventListener<Event_CloudList> list;
		TEventListener<Event_CloudRead> read;
		list.Subscribe(device.m_evList, &listed, &SListed::OnList);
		read.Subscribe(device.m_evRead, &listed, &SListed::OnRead);
		device.Init();
		Settle(device);
		device.EnumerateCloudFiles(String(filter.c_str()));
		std::set<std::string> once;
		for (const std::string& name : listed.m_aNames)
			if (!CSavedGameStoreFolder::IsStoreName(name) || !once.insert(name).second)
				Fail(__LINE__);
		const std::string wanted = listed.m_aNames.empty() ? MakeName(steer) : listed.m_aNames[steer.Next() % listed.m_aNames.size()];
		device.ReadCloudFile(String(wanted.c_str()));
		Settle(device);
		if (listed.m_iReads != 1)
			Fail(__LINE__);
		// A second refresh sees what the first one's resolutions left.
		device.EnumerateCloudFiles(String());
		Settle(device);
	}

	// Nothing outside the folder changed, nothing new beside it.
	FILE* pFile = std::fopen(sentinel.c_str(), "rb");
	char text[16] = {};
	if (!pFile || std::fread(text, 1, sizeof(text), pFile) != 8 || std::string(text) != "sentinel")
		Fail(__LINE__);
	std::fclose(pFile);
	for (const auto& entry : fs::directory_iterator(base))
		if (entry.path() != fs::path(folder) && entry.path() != fs::path(sentinel))
			Fail(__LINE__);
	// Same-named plain copies end as one, unless the newest could not be read
	// or this writer's copy could not be written.
	std::map<std::string, int> copies;
	for (const auto& entry : fs::directory_iterator(folder)) {
		std::string name, tag;
		if (entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
			CSavedGameStoreFolder::ParseFileName(entry.path().filename().string(), name, tag))
			++copies[name];
	}
	for (const auto& copy : copies)
		if (copy.second > 1 && !huge.count(copy.first) && !unwritable.count(copy.first))
			Fail(__LINE__);
	return 0;
}
