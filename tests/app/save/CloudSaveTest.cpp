// The save manager's cloud copies on a scriptable cloud device whose
// answers wait until the test delivers them: the merge of the cloud list,
// the check of a campaign against its copies, deletions, uploads and the
// gate, and a cloud the player did not allow.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "game/app/save/AppSave.h"
#include "game/app/save/SaveMeta.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {

// The cloud as lists of names and bytes; every call is recorded.
class CScriptCloud : public CCloudDevice {
public:
	bool IsUserAllowed() const override { return m_bAllowed; }
	void SetConsent(bool bAllowed) { m_bAllowed = bAllowed; }
	bool EnumerateCloudFiles(const String& filter) override {
		m_aCalls.push_back(std::string("list ") + filter.GetText());
		Event_CloudList list;
		for (const auto& file : m_aFiles) {
			if (String(file.first.c_str()).StartsWith(filter.GetText(), true)) {
				SCloudEntry entry;
				entry.m_Name = file.first.c_str();
				list.m_aEntries.Add(entry);
			}
		}
		m_evList.Raise(list);
		return true;
	}
	bool ReadCloudFile(const String& name, I32) override {
		m_aCalls.push_back(std::string("read ") + name.GetText());
		Event_CloudRead read;
		read.m_Name = name;
		const auto it = Find(name.GetText());
		read.m_uiResult = m_uiReadResult != 0 ? m_uiReadResult : (it == m_aFiles.end() ? 7u : 0u);
		if (read.m_uiResult == 0)
			for (char c : it->second)
				read.m_aData.Add(UI8(c));
		m_evRead.Raise(read);
		return true;
	}
	bool WriteCloudFile(const String& name, IStream* pStream, I32) override {
		m_aCalls.push_back(std::string("write ") + name.GetText());
		std::string bytes;
		char block[256];
		for (I32 n; (n = pStream->Read(block, sizeof(block))) > 0;)
			bytes.append(block, size_t(n));
		Put(name.GetText(), bytes);
		Event_CloudWrite write;
		write.m_Name = name;
		m_evWrite.Raise(write);
		return true;
	}
	bool DeleteCloudFile(const String& name, I32) override {
		m_aCalls.push_back(std::string("delete ") + name.GetText());
		const auto it = Find(name.GetText());
		if (it != m_aFiles.end())
			m_aFiles.erase(it);
		return true;
	}
	std::vector<std::pair<std::string, std::string>>::iterator Find(const std::string& name) {
		return std::find_if(m_aFiles.begin(), m_aFiles.end(), [&](const auto& f) { return f.first == name; });
	}
	void Put(const std::string& name, const std::string& bytes) {
		const auto it = Find(name);
		if (it != m_aFiles.end())
			it->second = bytes;
		else
			m_aFiles.emplace_back(name, bytes);
	}
	std::vector<std::string> Deletes() const {
		std::vector<std::string> out;
		for (const std::string& call : m_aCalls)
			if (call.rfind("delete ", 0) == 0)
				out.push_back(call.substr(7));
		return out;
	}
	std::vector<std::pair<std::string, std::string>> m_aFiles;
	std::vector<std::string> m_aCalls;
	UI32 m_uiReadResult = 0;
	bool m_bAllowed = true;
};

namespace {

class CCloudPlatform : public CSaveTestPlatform {
public:
	CCloudPlatform() : CSaveTestPlatform(MakeScratchFolder("cloud")) {}
	CCloudDevice* GetCloudDevice() override { return &m_Cloud; }
	CScriptCloud m_Cloud;
};

struct CloudSaveTest : ::testing::Test {
	CloudSaveTest() : database(MakeRef<CDatabase>()), save(MakeRef<CAppSave>(database->GetRoot())) {}
	CScriptCloud& Cloud() { return platform.m_Cloud; }
	// A campaign save's bytes, its "marker" telling copies apart.
	std::string CopyBytes(const char* campaign, UI64 progress) {
		const DBRef node = database->GetRoot().GetOrCreateChild("scratch").GetOrCreateChild("campaign");
		node.SetString("campaign_name", campaign);
		node.SetUI64("campaign_progress", progress);
		node.SetString("marker", ("cloud " + std::to_string(progress)).c_str());
		CMemoryStream stream(0x1000, true, 64);
		EXPECT_TRUE(CAppSave::WriteTree(node, &stream));
		database->GetRoot().RemoveChild("scratch");
		return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
	}
	std::string MetaBytes(UI64 progress, const char* info) {
		SSaveMeta meta;
		meta.m_bValid = true;
		meta.m_uiProgress = progress;
		meta.m_strInfo = info;
		CMemoryStream stream(256, true, 64);
		EXPECT_TRUE(meta.Write(&stream));
		return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
	}
	void AddCopy(const char* campaign, UI64 progress, bool withMeta = true) {
		const std::string name = std::string("TQV_camp.") + campaign + "." + std::to_string(progress);
		Cloud().Put(name, CopyBytes(campaign, progress));
		if (withMeta)
			Cloud().Put(name + ".meta", MetaBytes(progress, ("summary " + std::to_string(progress)).c_str()));
	}
	// A local campaign "wolf" at progress 10, saved with the cloud off.
	void SaveLocal(const char* name, UI64 progress) {
		Cloud().SetConsent(false);
		ASSERT_TRUE(save->NewCampaign(name, String("easy")));
		save->GetCampaign().SetUI64("campaign_progress", progress);
		save->GetCampaign().SetString("marker", "local");
		ASSERT_TRUE(save->SaveCampaign());
		Cloud().SetConsent(true);
		Cloud().m_aCalls.clear();
	}
	std::string Marker() { return save->GetCampaign().GetString("marker", EmptyString()).GetText(); }

	CCloudPlatform platform;
	TSmartPtr<CDatabase> database;
	TSmartPtr<CAppSave> save;
};

// The merge lists each campaign's newest copy. An older copy goes, with its
// meta file, only once a newer one was read whole or stored in this
// session: the newest copy may be damaged and the older the last that reads.
TEST_F(CloudSaveTest, TheMergeKeepsOlderCopiesUntilANewerOneWasReadOrStored) {
	AddCopy("wolf", 5);
	AddCopy("wolf", 9);
	Cloud().Put("TQV_camp.bear.3.meta", MetaBytes(3, "stray"));
	save->RefreshLists();
	Cloud().DeliverEvents(); // the list
	EXPECT_EQ(save->GetCloudList().GetUI64("wolf", 0), 9u);
	EXPECT_EQ(Cloud().Deletes(), std::vector<std::string>{"TQV_camp.bear.3.meta"});
	EXPECT_NE(std::find(Cloud().m_aCalls.begin(), Cloud().m_aCalls.end(), "read TQV_camp.wolf.9.meta"), Cloud().m_aCalls.end());
	Cloud().DeliverEvents(); // the meta file
	EXPECT_EQ(save->GetCloudList().FindChild("meta").GetString("wolf", EmptyString()), String("summary 9"));

	// A load reads copy 9 whole: the next merge lets copy 5 go.
	ASSERT_TRUE(save->LoadCampaign("wolf"));
	Cloud().DeliverEvents(); // the list
	Cloud().DeliverEvents(); // the read
	EXPECT_EQ(Marker(), "cloud 9");
	Cloud().m_aCalls.clear();
	save->RefreshLists();
	Cloud().DeliverEvents();
	std::vector<std::string> deletes = Cloud().Deletes();
	std::sort(deletes.begin(), deletes.end());
	EXPECT_EQ(deletes, (std::vector<std::string>{"TQV_camp.wolf.5", "TQV_camp.wolf.5.meta"}));

	// Listed newest first, the older copy is found obsolete at once.
	Cloud().m_aFiles.clear();
	Cloud().m_aCalls.clear();
	AddCopy("wolf", 9, false);
	AddCopy("wolf", 5, false);
	save->RefreshLists();
	Cloud().DeliverEvents();
	EXPECT_EQ(Cloud().Deletes(), std::vector<std::string>{"TQV_camp.wolf.5"});
}

// With the local pair damaged, a chosen copy that does not read gives way to
// the next older one; each step is named, and nothing that reads is deleted.
TEST_F(CloudSaveTest, ACopyThatDoesNotReadGivesWayToTheNextAndTheLoadSaysWhatLoaded) {
	AddCopy("wolf", 5);
	AddCopy("wolf", 9);
	Cloud().Put("TQV_camp.wolf.9", "QdZP cut");
	for (const char* file : {"TQV_camp.wolf_A.sav", "TQV_camp.wolf_B.sav"})
		platform.Put(file, "not a save");
	CLogCapture log;
	save->SetLog(&log);
	ASSERT_TRUE(save->LoadCampaign("wolf"));
	Cloud().DeliverEvents(); // the list
	Cloud().DeliverEvents(); // copy 9
	Cloud().DeliverEvents(); // copy 5
	EXPECT_FALSE(save->IsCloudBusy());
	EXPECT_EQ(Marker(), "cloud 5");
	EXPECT_EQ(log.m_Text,
		"AppSave: 'TQV_camp.wolf_A.sav' is damaged (it is no compressed save file) and 'TQV_camp.wolf_B.sav' is "
		"damaged (it is no compressed save file); the cloud's copies are tried next\r\n"
		"AppSave: the cloud copy 'TQV_camp.wolf.9' is damaged (it is cut short); 'TQV_camp.wolf.5' is tried next\r\n"
		"AppSave: the cloud copy 'TQV_camp.wolf.5' is loaded\r\n");
	EXPECT_TRUE(Cloud().Deletes().empty());
	// Copy 5 read is not newer than 9: a merge keeps both.
	save->RefreshLists();
	Cloud().DeliverEvents(); // the list
	Cloud().DeliverEvents(); // the newest copy's meta file
	EXPECT_TRUE(Cloud().Deletes().empty());

	// No copy that reads: nothing is loaded, and nothing deleted.
	Cloud().Put("TQV_camp.wolf.5", "QdZP cut");
	log.m_Text.clear();
	ASSERT_TRUE(save->LoadCampaign("wolf"));
	for (int i = 0; i < 3; ++i)
		Cloud().DeliverEvents();
	EXPECT_FALSE(save->HasCampaign());
	EXPECT_NE(log.m_Text.find("AppSave: the cloud copy 'TQV_camp.wolf.5' is damaged (it is cut short); nothing is "
							  "loaded\r\n"),
		std::string::npos)
		<< log.m_Text;
	EXPECT_TRUE(Cloud().Deletes().empty());
}

TEST_F(CloudSaveTest, ALoadTakesANewerCopyAndDeletesTheOthersOnlyOnceItIsRead) {
	SaveLocal("wolf", 10);
	AddCopy("wolf", 8);
	AddCopy("wolf", 12);
	AddCopy("wolfred", 20); // begins alike: not this campaign's
	ASSERT_TRUE(save->LoadCampaign("wolf"));
	EXPECT_TRUE(save->IsCloudBusy());
	EXPECT_FALSE(save->LoadCampaign("wolf"));
	EXPECT_FALSE(save->NewCampaign("other", String("easy")));
	Cloud().DeliverEvents(); // the list: copy 12 chosen, nothing deleted yet
	EXPECT_EQ(save->GetCloudRead().m_strFile, String("TQV_camp.wolf.12"));
	EXPECT_TRUE(Cloud().Deletes().empty());
	EXPECT_EQ(Marker(), "local");
	Cloud().DeliverEvents(); // the read
	EXPECT_EQ(Marker(), "cloud 12");
	std::vector<std::string> deletes = Cloud().Deletes();
	std::sort(deletes.begin(), deletes.end());
	EXPECT_EQ(deletes, (std::vector<std::string>{"TQV_camp.wolf.8", "TQV_camp.wolf.8.meta"}));
	EXPECT_FALSE(save->IsCloudBusy());
}

TEST_F(CloudSaveTest, AFailedReadKeepsTheLocalCampaignAndTheOlderCopies) {
	SaveLocal("wolf", 10);
	AddCopy("wolf", 8);
	AddCopy("wolf", 12);
	Cloud().m_uiReadResult = 2;
	ASSERT_TRUE(save->LoadCampaign("wolf"));
	Cloud().DeliverEvents();
	Cloud().DeliverEvents();
	EXPECT_TRUE(save->HasCampaign());
	EXPECT_EQ(Marker(), "local");
	EXPECT_TRUE(Cloud().Deletes().empty());
	// Without local files a failed read leaves no campaign.
	AddCopy("bear", 4);
	ASSERT_TRUE(save->LoadCampaign("bear"));
	Cloud().DeliverEvents();
	Cloud().DeliverEvents();
	EXPECT_FALSE(save->HasCampaign());
}

TEST_F(CloudSaveTest, WhichCopyALoadChooses) {
	const struct {
		std::vector<UI64> copies;
		const char* read; // "" for none
	} cases[] = {
		{{10}, "TQV_camp.wolf.10"},     // a tie takes the cloud copy
		{{12, 15}, "TQV_camp.wolf.15"}, // the later one passes the earlier
		{{7}, ""},                      // older only: nothing read or deleted
	};
	for (const auto& c : cases) {
		Cloud().m_aFiles.clear();
		SaveLocal("wolf", 10);
		for (UI64 progress : c.copies)
			AddCopy("wolf", progress, false);
		ASSERT_TRUE(save->LoadCampaign("wolf"));
		Cloud().DeliverEvents();
		EXPECT_EQ(save->GetCloudRead().m_strFile, String(c.read));
		Cloud().DeliverEvents();
		EXPECT_TRUE(Cloud().Deletes().empty());
		EXPECT_FALSE(save->IsCloudBusy());
		save->DeleteCampaign("wolf");
		Cloud().DeliverEvents();
	}
}

TEST_F(CloudSaveTest, SavesUploadACopyAndDeletionsReachTheCloud) {
	ASSERT_TRUE(save->NewCampaign("wolf", String("easy")));
	ASSERT_TRUE(save->SaveCampaign()); // progress 0: a copy ".0" with its meta copy
	EXPECT_EQ(Cloud().m_aCalls, (std::vector<std::string>{"write TQV_camp.wolf.0", "write TQV_camp.wolf.0.meta"}));
	EXPECT_FALSE(platform.Exists("TQV_camp.wolf_A.meta"));
	Cloud().DeliverEvents();
	AddCopy("wolfred", 3);
	Cloud().Put("TQV_noext", "x");
	Cloud().Put("TQV_dot.", "x");
	Cloud().m_aCalls.clear();
	ASSERT_TRUE(save->DeleteCampaign("wolf"));
	EXPECT_TRUE(save->IsCloudBusy());
	EXPECT_FALSE(save->DeleteAllSaves());
	Cloud().DeliverEvents();
	std::vector<std::string> deletes = Cloud().Deletes();
	std::sort(deletes.begin(), deletes.end());
	EXPECT_EQ(deletes, (std::vector<std::string>{"TQV_camp.wolf.0", "TQV_camp.wolf.0.meta"}));
	ASSERT_TRUE(save->DeleteAllSaves());
	Cloud().DeliverEvents();
	deletes = Cloud().Deletes();
	std::sort(deletes.begin(), deletes.end());
	EXPECT_EQ(deletes, (std::vector<std::string>{"TQV_camp.wolf.0", "TQV_camp.wolf.0.meta", "TQV_camp.wolfred.3",
						   "TQV_camp.wolfred.3.meta"}));
}

TEST_F(CloudSaveTest, WithoutThePlayersConsentNothingReachesTheCloud) {
	Cloud().SetConsent(false);
	AddCopy("wolf", 12);
	ASSERT_TRUE(save->NewCampaign("wolf2", String("easy")));
	ASSERT_TRUE(save->SaveCampaign());
	save->RefreshLists();
	save->DeleteAllSaves();
	EXPECT_FALSE(save->LoadCampaign("wolf"));
	EXPECT_FALSE(save->IsCloudBusy());
	EXPECT_TRUE(Cloud().m_aCalls.empty());
}

} // namespace
} // namespace vorn
