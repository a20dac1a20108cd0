// The save manager over a real documents folder: campaign names, new and
// loaded campaigns, the local list from the files found, save slots, titles,
// deletions and the development export.
#include "engine/db/Database.h"
#include "game/app/save/AppSave.h"
#include "game/app/save/SaveMeta.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorn {
namespace {

// Exercises the campaign half of the save manager against files in a scratch folder. Most tests
// create campaigns through SaveCampaign, then check the manager's lists, its live node and the
// files themselves through the platform. Further saves of the same campaign call the manager
// directly. A second manager on its own database stands in for a later run, since it shares
// nothing with the first except the folder. Members are built in declaration order and destroyed
// in reverse, so the manager and its database are gone before the platform deletes the folder.
struct SaveManagerTest : ::testing::Test {
	SaveManagerTest()
		: platform(MakeScratchFolder("savemanager")), database(MakeRef<CDatabase>()),
		  save(MakeRef<CAppSave>(database->GetRoot())) {}

	// A campaign saved under its name with that progress and summary.
	void SaveCampaign(const char* name, UI64 progress, const char* info) {
		// Fails for a name that is already taken, so the helper works once per name. The assertion
		// leaves only this helper; the calling test carries on.
		ASSERT_TRUE(save->NewCampaign(name, String("easy")));
		save->GetCampaign().SetUI64("campaign_progress", progress);
		save->GetCampaign().SetString("meta_info", info);
		ASSERT_TRUE(save->SaveCampaign());
	}

	CSaveTestPlatform platform;
	TSmartPtr<CDatabase> database;
	TSmartPtr<CAppSave> save;
};

TEST(SaveManager, CampaignNamesKeepLettersDigitsAndUnderscores) {
	EXPECT_EQ(CAppSave::MakeCampaignName("Wolf Red-7!"), String("WolfRed7"));
	EXPECT_EQ(CAppSave::MakeCampaignName("wolf_red_7"), String("wolf_red_7"));
	// The cast gives all three elements one type, which the braced list needs. Null, empty and
	// fully stripped names end in the same fallback.
	for (const char* odd : {"", static_cast<const char*>(nullptr), "!!!"})
		EXPECT_EQ(CAppSave::MakeCampaignName(odd), String("unknown_campaign"));
}

// A manager that never listed the folder (a program's run after the one
// that saved) still finds the name taken by its files.
TEST_F(SaveManagerTest, ANameWithSaveFilesIsTakenEvenWithoutAMetaFile) {
	SaveCampaign("wolf_red_7", 0, ""); // progress 0: no meta file
	TSmartPtr<CDatabase> nextDatabase = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> next = MakeRef<CAppSave>(nextDatabase->GetRoot());
	const std::string before = platform.Bytes("TQV_camp.wolf_red_7_A.sav");
	// The refused call also fills the new manager's local list from the folder, which the next two
	// lines rely on.
	EXPECT_FALSE(next->NewCampaign("wolf_red_7", String("hard")));
	EXPECT_TRUE(next->GetLocalList().HasParameter("wolf_red_7"));
	// The default of 99 tells a listed campaign with progress 0 from one that is not listed.
	EXPECT_EQ(next->GetLocalList().GetUI64("wolf_red_7", 99), 0u);
	EXPECT_FALSE(save->NewCampaign("wolf_red_7", String("hard")));
	EXPECT_EQ(platform.Bytes("TQV_camp.wolf_red_7_A.sav"), before);
	// An entry in the cloud list alone also takes the name, even at progress 0.
	save->GetCloudList().SetUI64("bear_blue_1", 0);
	EXPECT_FALSE(save->NewCampaign("bear_blue_1", String("hard")));
}

TEST_F(SaveManagerTest, ACampaignWithoutFilesLoadsEmptyAndCannotBeSaved) {
	// The load reports failure yet still leaves an empty campaign node bound, and that node is
	// what the save below refuses.
	EXPECT_FALSE(save->LoadCampaign("nobody"));
	ASSERT_TRUE(save->HasCampaign());
	EXPECT_EQ(save->GetCampaign().GetChildCount(), 0);
	EXPECT_EQ(save->GetCampaign().GetParameterCount(), 0u);
	EXPECT_FALSE(save->SaveCampaign());
}

TEST_F(SaveManagerTest, ASavedCampaignLoadsBackInPlaceOfTheLiveOne) {
	SaveCampaign("wolf_red_7", 3, "three");
	// Only the second save, "_B", holds the squad, so reading size 4 back shows which file was
	// loaded.
	save->GetCampaign().GetOrCreateChild("squad").SetI32("size", 4);
	ASSERT_TRUE(save->SaveCampaign());
	save->CloseCampaign();
	EXPECT_FALSE(save->HasCampaign());
	ASSERT_TRUE(save->LoadCampaign("wolf_red_7"));
	EXPECT_EQ(save->GetCampaign().FindChild("squad").GetI32("size", 0), 4);
	// The slot is the file the next save writes: 1 for "_A", 2 for "_B".
	EXPECT_EQ(save->GetCampaignSlot(), 1); // "_B" was newer
	// Loading has to replace the campaign node; a second child of that name would make the count
	// 2.
	I32 campaigns = 0;
	for (I32 i = 0; i < save->GetSaveRoot().GetChildCount(); ++i)
		campaigns += save->GetSaveRoot().GetChild(i).GetName() == String("campaign") ? 1 : 0;
	EXPECT_EQ(campaigns, 1);
}

TEST_F(SaveManagerTest, TheLocalListSkipsOddNamesAndKeepsTheGreaterProgressOfAPair) {
	SaveCampaign("wolf_red_7", 3, "three");
	save->GetCampaign().SetUI64("campaign_progress", 9);
	save->GetCampaign().SetString("meta_info", "nine");
	ASSERT_TRUE(save->SaveCampaign());
	// The odd files get the bytes of a good save, so they can only be skipped for their names: no
	// pair letter, an empty campaign name, a letter other than A or B, and a meta file with no
	// save beside it.
	const std::string file = platform.Bytes("TQV_camp.wolf_red_7_A.sav");
	for (const char* odd : {"TQV_camp.nopair.sav", "TQV_camp..sav", "TQV_camp.x_C.sav", "TQV_camp.y_A.meta"})
		platform.Put(odd, file);
	save->RefreshLocalList();
	const DBRef local = save->GetLocalList();
	// Progress values are parameters of the list and summaries sit in its "meta" child, so one
	// campaign counts as one parameter.
	EXPECT_EQ(local.GetParameterCount(), 1u);
	EXPECT_EQ(local.GetUI64("wolf_red_7", 0), 9u);
	EXPECT_EQ(local.FindChild("meta").GetString("wolf_red_7", EmptyString()), String("nine"));

	// Cloud entries follow the local ones; the greater progress shows.
	save->GetCloudList().SetUI64("wolf_red_7", 12);
	save->GetCloudList().GetOrCreateChild("meta").SetString("wolf_red_7", "twelve");
	save->GetCloudList().SetUI64("bear_blue_1", 2);
	TArray<SSaveSlotInfo> slots;
	save->GetSaveSlots(slots);
	// Two cloud entries and one local entry give two slots, because both lists name wolf_red_7.
	ASSERT_EQ(slots.GetCount(), 2u);
	EXPECT_EQ(slots[0].m_strName, String("wolf_red_7"));
	EXPECT_TRUE(slots[0].m_bLocal && slots[0].m_bInCloud);
	EXPECT_EQ(slots[0].m_uiProgress, 12u);
	// The summary comes from the same side as the greater progress: cloud 12 beats local 9.
	EXPECT_EQ(slots[0].m_strInfo, String("twelve"));
	EXPECT_EQ(slots[1].m_strName, String("bear_blue_1"));
	EXPECT_TRUE(!slots[1].m_bLocal && slots[1].m_bInCloud);
}

TEST_F(SaveManagerTest, DeletingACampaignUsesTheReducedNameAndDeletingAllKeepsTheProfile) {
	SaveCampaign("WolfRed7", 1, "one");
	ASSERT_TRUE(save->SaveCampaign());
	// A profile cannot be saved before a load has chosen its slot, even when there is no file to
	// load.
	save->LoadProfile();
	ASSERT_TRUE(save->SaveProfile());
	save->GetCloudList().SetUI64("Wolf Red-7!", 1);
	// The files are found under the reduced name WolfRed7, while the cloud entry is removed under
	// the name exactly as given.
	EXPECT_TRUE(save->DeleteCampaign("Wolf Red-7!"));
	for (const char* gone : {"TQV_camp.WolfRed7_A.sav", "TQV_camp.WolfRed7_B.sav", "TQV_camp.WolfRed7_A.meta"})
		EXPECT_FALSE(platform.Exists(gone)) << gone;
	EXPECT_FALSE(save->GetCloudList().HasParameter("Wolf Red-7!"));

	// Deleting all takes every pair the folder holds, whatever the manager
	// listed before, and a meta file whose save files are gone.
	SaveCampaign("bear_blue_1", 1, "one");
	ASSERT_TRUE(save->SaveCampaign());
	platform.Put("TQV_camp.old_B.meta", platform.Bytes("TQV_camp.bear_blue_1_A.meta"));
	TSmartPtr<CDatabase> nextDatabase = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> next = MakeRef<CAppSave>(nextDatabase->GetRoot());
	TArray<String> left;
	EXPECT_TRUE(next->DeleteAllSaves(&left));
	EXPECT_EQ(left.GetCount(), 0u);
	for (const char* gone : {"TQV_camp.bear_blue_1_A.sav", "TQV_camp.bear_blue_1_B.sav", "TQV_camp.bear_blue_1_A.meta",
			 "TQV_camp.bear_blue_1_B.meta", "TQV_camp.old_B.meta"})
		EXPECT_FALSE(platform.Exists(gone)) << gone;
	EXPECT_TRUE(platform.Exists("TQV_profile_A.sav"));
	EXPECT_EQ(next->GetLocalList().GetParameterCount(), 0u);

	// A file that will not go is named; the others go.
	SaveCampaign("wolf_red_7", 1, "one");
	// A directory bearing a save file's name stands in for a file that cannot be deleted.
	std::filesystem::create_directories(platform.PathOf("TQV_camp.stuck_A.sav"));
	EXPECT_FALSE(next->DeleteAllSaves(&left));
	ASSERT_EQ(left.GetCount(), 1u);
	EXPECT_EQ(left[0], String("TQV_camp.stuck_A.sav"));
	EXPECT_FALSE(platform.Exists("TQV_camp.wolf_red_7_A.sav"));
	// The list still shows what remains in the folder, so the stuck name stays in it.
	EXPECT_TRUE(next->GetLocalList().HasParameter("stuck"));
}

TEST_F(SaveManagerTest, TitlesComeFromTheTwoNamePartsAndASuffixJoinsTheFirst) {
	const DBRef names = database->GetRoot().GetOrCreateChild("game").GetOrCreateChild("ui").GetOrCreateChild(
		"campaign_names");
	names.GetOrCreateChild("part_a").GetOrCreateChild("wolf").SetString("name", "Wolf");
	names.GetOrCreateChild("part_b").GetOrCreateChild("red").SetString("name", "Red");
	names.GetOrCreateChild("part_b").GetOrCreateChild("pack").SetString("name", "(s)  pack");
	EXPECT_EQ(save->GetCampaignTitle(String("wolf_red_7")), StringW(u"Wolf Red"));
	// Parts match whatever their case. The leading "(s)" puts its s straight onto "Wolf", and the
	// two blanks after it come out as one.
	EXPECT_EQ(save->GetCampaignTitle(String("WOLF_pack_1")), StringW(u"Wolfs pack"));
	// Without a third part the name is invalid, although both words are known; below, the first
	// word is unknown.
	EXPECT_EQ(save->GetCampaignTitle(String("wolf_red")), StringW(u"<INVALID NAME>"));
	EXPECT_EQ(save->GetCampaignTitle(String("bear_red_1")), StringW(u"<INVALID NAME>"));
}

TEST_F(SaveManagerTest, AnExportUploadsASavedCampaignAndLeavesTheLiveOneBound) {
	SaveCampaign("wolf_red_7", 4, "four");
	ASSERT_TRUE(save->NewCampaign("bear_blue_1", String("easy")));
	const DBRef live = save->GetCampaign();
	// No address: nothing is uploaded.
	EXPECT_FALSE(save->ExportCampaign("wolf_red_7"));
	platform.m_Upload.Configure(String("https://uploads.example/saves"));
	ASSERT_TRUE(save->ExportCampaign("wolf_red_7"));
	ASSERT_EQ(platform.m_Upload.m_Uploads.size(), 2u);
	// The upload name drops the pair letter and ends in the campaign's progress, here 4.
	EXPECT_EQ(platform.m_Upload.m_Uploads[0].first, "TQV_camp.wolf_red_7.4");
	EXPECT_EQ(platform.m_Upload.m_Uploads[0].second.substr(0, 4), "QdZP");
	EXPECT_EQ(platform.m_Upload.m_Uploads[1].first, "TQV_camp.wolf_red_7.4.meta");
	EXPECT_EQ(save->GetCampaign(), live);
	EXPECT_EQ(live.GetString("campaign_name", EmptyString()), String("bear_blue_1"));
	// The export must leave no node of its own under the save root.
	EXPECT_FALSE(save->GetSaveRoot().FindChild("export").IsValid());
}

} // namespace
} // namespace vorn
