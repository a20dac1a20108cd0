// The save manager over the saved-game cloud in the documents' "cloud/"
// folder, the store's jobs run by the test: saves leave their copies there,
// a start without local files restores the campaign from its copy, another
// device's store lists it, and a damaged copy leaves the local campaign.
#include "engine/db/Database.h"
#include "engine/platform/net/CloudDeviceGameKit.h"
#include "game/app/save/AppSave.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vorn {
namespace {

namespace fs = std::filesystem;

class CFolderCloudPlatform : public CSaveTestPlatform {
public:
	CFolderCloudPlatform() : CSaveTestPlatform(MakeScratchFolder("cloudfolder")) {}
	CCloudDevice* GetCloudDevice() override { return m_pCloud.get(); }
	// A start of the game on this device (or on another, by its tag).
	CCloudDeviceGAMEKIT& Start(const char* tag) {
		m_pCloud.reset();
		m_pCloud = std::make_unique<CCloudDeviceGAMEKIT>(m_Documents + "/cloud", tag, false);
		m_pCloud->Init();
		Settle();
		return *m_pCloud;
	}
	void Settle() {
		while (m_pCloud->GetStore().HasWork()) {
			m_pCloud->GetStore().RunJobs();
			m_pCloud->DeliverEvents();
		}
	}
	std::vector<std::string> Files(const std::string& folder) const {
		std::vector<std::string> files;
		for (const auto& entry : fs::directory_iterator(folder))
			if (entry.path().filename().string().rfind("TQV_", 0) == 0)
				files.push_back(entry.path().filename().string());
		std::sort(files.begin(), files.end());
		return files;
	}
	std::unique_ptr<CCloudDeviceGAMEKIT> m_pCloud;
};

struct CloudFolderSave : ::testing::Test {
	// A fresh application's save manager.
	void Restart() {
		save = TSmartPtr<CAppSave>();
		database = MakeRef<CDatabase>();
		save = MakeRef<CAppSave>(database->GetRoot());
	}
	std::string Marker() { return save->GetCampaign().GetString("marker", EmptyString()).GetText(); }

	CFolderCloudPlatform platform;
	TSmartPtr<CDatabase> database = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> save = MakeRef<CAppSave>(database->GetRoot());
};

TEST_F(CloudFolderSave, ASavedCampaignComesBackFromItsCloudCopy) {
	platform.Start("0000000a");
	ASSERT_TRUE(save->NewCampaign("alpha", String("easy")));
	save->GetCampaign().SetUI64("campaign_progress", 4);
	save->GetCampaign().SetString("marker", "saved");
	ASSERT_TRUE(save->SaveCampaign());
	platform.Settle();
	EXPECT_FALSE(save->IsCloudBusy());
	EXPECT_EQ(platform.Files(platform.m_Documents + "/cloud"),
		(std::vector<std::string>{"TQV_camp.alpha.4.0000000a.sg", "TQV_camp.alpha.4.meta.0000000a.sg"}));
	const std::vector<std::string> local = platform.Files(platform.m_Documents);
	ASSERT_FALSE(local.empty());

	// The local files gone, the next start restores the campaign.
	for (const std::string& file : local)
		fs::remove(platform.m_Documents + "/" + file);
	Restart();
	platform.Start("0000000a");
	ASSERT_TRUE(save->LoadCampaign("alpha"));
	platform.Settle();
	EXPECT_FALSE(save->IsCloudBusy());
	ASSERT_TRUE(save->HasCampaign());
	EXPECT_EQ(Marker(), "saved");
	EXPECT_EQ(save->GetCampaign().GetUI64("campaign_progress", 0), 4u);

	// Another device of the account lists it among the slots.
	Restart();
	platform.Start("0000000b");
	save->RefreshLists();
	platform.Settle();
	TArray<SSaveSlotInfo> slots;
	save->GetSaveSlots(slots);
	ASSERT_EQ(slots.GetCount(), 1u);
	EXPECT_EQ(slots[0].m_strName, String("alpha"));
	EXPECT_TRUE(slots[0].m_bInCloud);
	EXPECT_EQ(slots[0].m_uiProgress, 4u);

	// Deleting the campaign takes its copies from the folder (once the
	// listing's meta read is in).
	platform.Settle();
	ASSERT_TRUE(save->DeleteCampaign("alpha"));
	platform.Settle();
	EXPECT_TRUE(platform.Files(platform.m_Documents + "/cloud").empty());
}

TEST_F(CloudFolderSave, ACopyCutInHalfLeavesTheLocalCampaign) {
	platform.Start("0000000a");
	ASSERT_TRUE(save->NewCampaign("alpha", String("easy")));
	save->GetCampaign().SetString("marker", "local");
	ASSERT_TRUE(save->SaveCampaign());
	platform.Settle();
	const std::string copy = platform.m_Documents + "/cloud/TQV_camp.alpha.0.0000000a.sg";
	const std::string bytes = platform.Bytes("cloud/TQV_camp.alpha.0.0000000a.sg");
	ASSERT_GT(bytes.size(), 8u);
	fs::resize_file(copy, bytes.size() / 2);

	Restart();
	platform.Start("0000000a");
	ASSERT_TRUE(save->LoadCampaign("alpha"));
	platform.Settle();
	EXPECT_FALSE(save->IsCloudBusy());
	ASSERT_TRUE(save->HasCampaign());
	EXPECT_EQ(Marker(), "local");
}

} // namespace
} // namespace vorn
