// Cloud lists from untrusted bytes: entries whose names have no dot, end in
// a dot, carry 30-digit numbers, repeat, have other prefixes or ".meta" in
// any case, through the merge of the cloud list, a campaign's check (with
// a read answer of any kind) and a deletion, on a cloud device that only
// records. The newest copy of each campaign, and during a check the chosen
// copy, must never be deleted.
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/app/save/AppSave.h"
#include "fuzz/FuzzHelpers.h"
#include "tests/TestPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

[[noreturn]] void Fail(int line) {
	std::fprintf(stderr, "fuzz_cloud_list: the check of line %d failed\n", line);
	std::abort();
}

class CRecordingCloud : public CCloudDevice {
public:
	bool EnumerateCloudFiles(const String&) override { return true; }
	bool ReadCloudFile(const String& name, I32) override {
		m_Reads.push_back(name.GetText());
		return true;
	}
	bool WriteCloudFile(const String&, IStream*, I32) override { return true; }
	bool DeleteCloudFile(const String& name, I32) override {
		m_Deletes.insert(name.GetText());
		return true;
	}
	std::vector<std::string> m_Reads;
	std::set<std::string> m_Deletes;
};

class CCloudPlatform : public CPlatform {
public:
	CCloudPlatform(const std::string& documents) : CPlatform(vorn::test::SourcePath("/tests/fixtures"), documents.c_str()) {}
	CCloudDevice* GetCloudDevice() override { return &m_Cloud; }
	CRecordingCloud m_Cloud;
};

const char* const kPrefixes[] = {"TQV_camp.wolf.", "TQV_camp.wolfred.", "tqv_CAMP.wolf.", "TQV_camp.", "TQV_", "other.",
	"TQV_camp.bear.", ""};
const char* const kNumbers[] = {"0", "5", "9", "10", "12", "05", "", "123456789012345678901234567890", "18446744073709551615"};
const char* const kSuffixes[] = {"", "", ".meta", ".META", ".Meta", ".", "x"};

std::string MakeName(CSteer& steer) {
	std::string name = kPrefixes[steer.Next() % (sizeof(kPrefixes) / sizeof(kPrefixes[0]))];
	name += kNumbers[steer.Next() % (sizeof(kNumbers) / sizeof(kNumbers[0]))];
	name += kSuffixes[steer.Next() % (sizeof(kSuffixes) / sizeof(kSuffixes[0]))];
	return name;
}

// Campaign names hold no '.': other files are not the merge's.
bool Listable(const std::string& campaign) {
	return !campaign.empty() && campaign.find('.') == std::string::npos && campaign.find('/') == std::string::npos;
}

bool IsMeta(const std::string& name) {
	if (name.size() < 5)
		return false;
	std::string tail = name.substr(name.size() - 5);
	for (char& c : tail)
		c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
	return tail == ".meta";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static const std::string s_Documents = fuzz::ScratchFolder("cloud_list").string();
	CCloudPlatform platform(s_Documents);
	TSmartPtr<CDatabase> spDatabase = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> spSave = MakeRef<CAppSave>(spDatabase->GetRoot());
	CSteer steer(data, size);
	const uint8_t mode = steer.Next() % 3;
	Event_CloudList list;
	const size_t count = steer.Next() % 24;
	for (size_t i = 0; i < count; ++i) {
		SCloudEntry entry;
		entry.m_Name = MakeName(steer).c_str();
		list.m_aEntries.Add(entry);
	}
	CRecordingCloud& cloud = platform.m_Cloud;
	if (mode == 0) {
		spSave->OnCloudList(list);
		// Each campaign's recorded copy is its newest and stays.
		const DBRef recorded = spSave->GetCloudList();
		for (UI32 i = 0; i < list.m_aEntries.GetCount(); ++i) {
			const String& name = list.m_aEntries[i].m_Name;
			if (IsMeta(name.GetText()))
				continue;
			String campaign;
			UI64 progress = 0;
			CAppSave::ParseCloudName(name, campaign, progress);
			if (!Listable(campaign.GetText()))
				continue;
			if (recorded.GetUI64(campaign.GetText(), 0) < progress)
				Fail(__LINE__);
		}
		std::map<std::string, std::string> newest;
		for (UI32 i = 0; i < list.m_aEntries.GetCount(); ++i) {
			const std::string name = list.m_aEntries[i].m_Name.GetText();
			if (IsMeta(name))
				continue;
			String campaign;
			UI64 progress = 0;
			CAppSave::ParseCloudName(String(name.c_str()), campaign, progress);
			if (!Listable(campaign.GetText()))
				continue;
			std::string key = campaign.GetText();
			for (char& c : key)
				c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
			if (!newest.count(key))
				newest[key] = name;
			else {
				String c2;
				UI64 best = 0;
				CAppSave::ParseCloudName(String(newest[key].c_str()), c2, best);
				if (progress > best)
					newest[key] = name;
			}
		}
		for (const auto& kept : newest)
			if (cloud.m_Deletes.count(kept.second))
				Fail(__LINE__);
	} else if (mode == 1) {
		const DBRef campaign = spSave->GetCampaign();
		campaign.SetString("marker", "local");
		if (!spSave->ReadCloudCampaign(campaign, String("camp.wolf"), steer.Next() % 16))
			Fail(__LINE__);
		spSave->OnCloudList(list);
		const std::string chosen = spSave->GetCloudRead().m_strFile.GetText();
		if (!cloud.m_Deletes.empty())
			Fail(__LINE__); // nothing goes before the chosen copy has been read
		Event_CloudRead read;
		read.m_uiResult = steer.Next() % 3 == 0 ? 0u : 2u;
		read.m_Name = chosen.c_str();
		const size_t bytes = steer.Next() % 8;
		for (size_t i = 0; i < bytes; ++i)
			read.m_aData.Add(steer.Next());
		spSave->OnCloudRead(read);
		if (!chosen.empty() && cloud.m_Deletes.count(chosen))
			Fail(__LINE__);
		// Without a chosen copy the campaign stays as it was.
		if (chosen.empty() && spSave->GetCampaign().GetString("marker", EmptyString()) != String("local"))
			Fail(__LINE__);
	} else {
		spSave->DeleteCloudFiles(String(steer.Next() % 2 ? "*.*" : "camp.wolf"));
		spSave->OnCloudList(list);
		if (spSave->IsCloudDeleting())
			Fail(__LINE__);
	}
	return 0;
}
