// The player profile: always a profile, even where the data's default is
// missing or of another class; its achievement queue, its merge, the
// settings it applies, and its class surviving a save and load.
#include "engine/audio/AudioManager.h"
#include "engine/db/Database.h"
#include "game/app/Profile.h"
#include "game/app/RegisterTypes.h"
#include "game/app/save/AppSave.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Runs each test on a fresh database with the program's node types registered and a save object
// over its root, then takes the profile from GetProfile and checks it both as a class and through
// DBRef parameters. The types are registered before the save is made. The platform is declared
// first, so it exists before the database and the save and is destroyed after them.
struct ProfileTest : ::testing::Test {
	ProfileTest() : platform(MakeScratchFolder("profile")), database(MakeRef<CDatabase>()) {
		RegisterAppNodeTypes(*database);
		save = MakeRef<CAppSave>(database->GetRoot());
	}
	CSaveTestPlatform platform;
	TSmartPtr<CDatabase> database;
	TSmartPtr<CAppSave> save;
};

TEST_F(ProfileTest, WithoutAnyDefaultANewProfileHasItsDefaults) {
	db::CDB_profile* pProfile = GetProfile(*save);
	ASSERT_NE(pProfile, nullptr);
	EXPECT_EQ(pProfile->GetName(), String("profile"));
	const DBRef profile(pProfile);
	// The fallback 99 differs from the expected 0, so a counter missing from the profile fails
	// instead of passing as zero. The flags below likewise use the opposite of the expected value
	// as fallback.
	for (const char* counter : {"missions_completed", "missions_completed_day", "mutants_killed", "stations_upgraded",
			 "mias_rescued", "tourists_guided"})
		EXPECT_EQ(profile.GetUI32(counter, 99), 0u) << counter;
	EXPECT_TRUE(profile.GetBool("pause_on_friendly_fire", false));
	EXPECT_TRUE(profile.GetBool("pause_on_low_health", false));
	EXPECT_FALSE(profile.GetBool("btn_pause_on_right_side", true));
	EXPECT_FALSE(pProfile->GetSettings().IsValid());
	EXPECT_EQ(GetProfile(*save), pProfile);
}

TEST_F(ProfileTest, ADefaultOfAnotherClassIsReplacedByAProfile) {
	// The settings child marks this default: had its content been carried into the profile,
	// GetSettings would be valid below.
	database->GetRoot().GetOrCreateChild("defaults").GetOrCreateChild("profile").GetOrCreateChild("settings").SetBool(
		"sound", true);
	db::CDB_profile* pProfile = GetProfile(*save);
	ASSERT_NE(pProfile, nullptr);
	EXPECT_FALSE(pProfile->GetSettings().IsValid());
	I32 profiles = 0;
	// Counted by name over all children, since a lookup by name would not reveal a second
	// "profile" left beside the first.
	for (I32 i = 0; i < save->GetSaveRoot().GetChildCount(); ++i)
		profiles += save->GetSaveRoot().GetChild(i).GetName() == String("profile") ? 1 : 0;
	EXPECT_EQ(profiles, 1);
}

TEST_F(ProfileTest, TheQueueIsMadeOnceAndAMergeKeepsCountersButRaisesPending) {
	db::CDB_profile* pProfile = GetProfile(*save);
	const DBRef queue = pProfile->GetAchievementQueue();
	ASSERT_TRUE(queue.IsValid());
	EXPECT_TRUE(IsKindOf(queue.GetNode(), &CDBGreaterNode::s_ClassDesc));
	EXPECT_EQ(pProfile->GetAchievementQueue(), queue);
	EXPECT_EQ(DBRef(pProfile).GetChildCount(), 1);
	// Pending starts false here and is true in the other profile's entry of the same name, so a
	// true after the merge can only come from the merge.
	queue.CreateChild("node_greater", "tqv_kill_mutants").SetBool("pending", false);

	TSmartPtr<db::CDB_profile> other(new db::CDB_profile());
	other->m_uiMutantsKilled = 40;
	CDBNodePtr otherQueue(new CDBGreaterNode());
	otherQueue->SetName("achievement_queue");
	other->AddChild(otherQueue);
	CDBNodePtr entry(new CDBGreaterNode());
	entry->SetName("tqv_kill_mutants");
	otherQueue->AddChild(entry);
	DBRef(entry).SetBool("pending", true);
	// 2 is the result for a null profile, as the last check shows, so a real merge must return
	// something else.
	EXPECT_NE(pProfile->Merge(other), 2);
	EXPECT_EQ(DBRef(pProfile).GetUI32("mutants_killed", 99), 0u);
	EXPECT_TRUE(queue.FindChild("tqv_kill_mutants").GetBool("pending", false));
	EXPECT_EQ(pProfile->Merge(nullptr), 2);
}

TEST_F(ProfileTest, SettingsReachTheAudioAndTheSettingsCommand) {
	db::CDB_profile* pProfile = GetProfile(*save);
	const DBRef settings = DBRef(pProfile).GetOrCreateChild("settings");
	settings.SetBool("sound", false);
	settings.SetReal("sfx_volume", 0.8f);
	settings.SetReal("music_volume", 0.6f);
	struct SNotice {
		int count = 0;
		void OnCommand(Event_UserCommand&) { ++count; }
	} notice;
	TEventListener<Event_UserCommand> listener;
	database->RegisterCommand(1, "ui_control_settings_changed", "", listener, &notice, &SNotice::OnCommand);
	CAudioManager audio;
	pProfile->ApplySettings(&audio, database);
	// Turning sound off zeroes only the master volume; the effects and music volumes still take
	// their own settings.
	EXPECT_EQ(audio.GetMasterVolume(), 0.0f);
	EXPECT_FLOAT_EQ(audio.GetSfxVolume(), 0.8f);
	EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.6f);
	EXPECT_EQ(notice.count, 1);
	settings.SetBool("sound", true);
	pProfile->ApplySettings(&audio, database);
	EXPECT_EQ(audio.GetMasterVolume(), 1.0f);
	// The listener and the notice are locals, while the fixture's database outlives them, so the
	// registration must end here.
	database->RemoveCommandListener(listener);
}

TEST_F(ProfileTest, AProfileComesBackFromItsFilesAsAProfile) {
	save->LoadProfile();
	GetProfile(*save)->m_uiMiasRescued = 3;
	ASSERT_TRUE(save->SaveProfile());
	// A second database shares no nodes with the first, so the 3 read below must come from the
	// saved files.
	TSmartPtr<CDatabase> other = MakeRef<CDatabase>();
	RegisterAppNodeTypes(*other);
	TSmartPtr<CAppSave> reload = MakeRef<CAppSave>(other->GetRoot());
	ASSERT_TRUE(reload->LoadProfile());
	db::CDB_profile* pProfile = GetProfile(*reload);
	EXPECT_EQ(pProfile->m_uiMiasRescued, 3u);
	EXPECT_EQ(reload->GetSaveRoot().FindChild("profile").GetNode(), pProfile);
}

} // namespace
} // namespace vorn
