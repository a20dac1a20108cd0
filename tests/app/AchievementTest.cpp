// The achievement tracker: counters crossing their tiers, the queue kept in
// the profile, one report a frame to a scripted service and what its answers
// do, the story ending's variants, and registration of the definitions.
#include "game/app/Achievement.h"
#include "game/app/Profile.h"
#include "game/sim/SimSettings.h"
#include "tests/app/states/StateTestPlatform.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// A service whose answers the test gives: each report is recorded, and its
// result handed back when the test says.
class CScriptedLeaderboards : public CLeaderboards {
public:
	bool IsSignedIn() const override { return m_bSignedIn; }
	bool ReportAchievement(const SAchievement& achievement) override {
		m_aReported.push_back(achievement.m_strID.GetText());
		return true;
	}
	void Answer(I32 error, const char* id) { OnAchievementReported(error, id); }
	void SetSignedIn(bool bSignedIn) { m_bSignedIn = bSignedIn; }
	std::vector<std::string> Ids() const {
		std::vector<std::string> ids;
		for (UI32 i = 0; i < GetAchievements().GetCount(); ++i)
			ids.push_back(GetAchievements().GetAt(i)->m_strID.GetText());
		return ids;
	}
	bool m_bSignedIn = false;
	std::vector<std::string> m_aReported;
};

struct AchievementTest : ::testing::Test {
	AchievementTest() {
		platform.m_pLeaderboards = &service;
		const DBRef root = app.GetDatabase()->GetRoot();
		definitions = root.GetOrCreateChild("achievements");
		const DBRef kills = definitions.GetOrCreateChild("tqv_kill_mutants");
		kills.GetOrCreateChild("_5").SetI32("requirement", 5);
		kills.GetOrCreateChild("_6").SetI32("requirement", 6);
		const DBRef ambush = definitions.GetOrCreateChild("tqv_survive_ambush");
		ambush.SetI32("points", 20);
		ambush.SetString("title", "Ambushed");
		definitions.GetOrCreateChild("tqv_ruvuvido_ending").SetI32("points", 50);
		definitions.GetOrCreateChild("tqv_ruvuvido_ending_fast").SetI32("requirement", 10);
		definitions.GetOrCreateChild("tqv_ruvuvido_ending_hard").SetI32("points", 50);
		profile = GetProfile(*app.GetAppSave());
	}
	std::vector<std::string> Queue() {
		std::vector<std::string> names;
		const DBRef queue = profile->GetAchievementQueue();
		for (I32 i = 0; i < queue.GetChildCount(); ++i)
			names.push_back(std::string(queue.GetChild(i).GetName().GetText()) +
				(queue.GetChild(i).GetBool("pending", false) ? "*" : ""));
		return names;
	}
	void Frame() {
		service.DeliverEvents();
		app.GetAchievements().Update(0.0f);
	}

	CStateTestPlatform platform;
	CScriptedLeaderboards service;
	CApp app;
	DBRef definitions;
	db::CDB_profile* profile = nullptr;
};

typedef std::vector<std::string> Names;

TEST_F(AchievementTest, ACounterGrantsEveryTierItCrossesAndAgainAfterAReset) {
	app.GetAchievements().Init(definitions);
	profile->m_uiMutantsKilled = 4;
	Frame();
	EXPECT_EQ(Queue(), Names());
	profile->m_uiMutantsKilled = 6;
	Frame();
	EXPECT_EQ(Queue(), (Names {"tqv_kill_mutants_5", "tqv_kill_mutants_6"}));
	profile->m_uiMutantsKilled = 7;
	Frame();
	EXPECT_EQ(Queue().size(), 2u);
	// Back to 0 grants nothing; rising again grants the tiers once more, one
	// entry per id.
	profile->GetAchievementQueue().RemoveChild("tqv_kill_mutants_5");
	profile->m_uiMutantsKilled = 0;
	Frame();
	EXPECT_EQ(Queue(), (Names {"tqv_kill_mutants_6"}));
	profile->m_uiMutantsKilled = 6;
	Frame();
	EXPECT_EQ(Queue(), (Names {"tqv_kill_mutants_6", "tqv_kill_mutants_5"}));
}

TEST_F(AchievementTest, SignedInOneEntryIsReportedAFrameAndEachAnswerIsHandled) {
	app.GetAchievements().Init(definitions);
	for (const char* id : {"a", "b", "c"}) {
		service.AddAchievement(id, SAchievementDesc());
		app.GetAchievements().Award(id);
	}
	Frame();
	EXPECT_TRUE(service.m_aReported.empty());
	service.SetSignedIn(true);
	Frame();
	EXPECT_EQ(service.m_aReported, (Names {"a"}));
	EXPECT_EQ(Queue(), (Names {"a*", "b", "c"}));
	// A refusal (the service holds it earned) deletes the entry.
	service.SetAchievementUnlocked("b", true);
	Frame();
	EXPECT_EQ(Queue(), (Names {"a*", "c"}));
	Frame();
	EXPECT_EQ(Queue(), (Names {"a*", "c*"}));
	// An error makes it wait again; a success is sent as telemetry and the
	// entry leaves, and a success without an entry is still sent.
	service.Answer(3, "c");
	service.Answer(0, "a");
	service.Answer(0, "zz");
	Frame();
	EXPECT_EQ(service.m_aReported, (Names {"a", "c", "c"}));
	EXPECT_EQ(Queue(), (Names {"c*"}));
	EXPECT_EQ(platform.m_aTelemetry, (Names {"ACHIEVEMENT achievement=a", "ACHIEVEMENT achievement=zz"}));
	// A report under way when the program stopped is sent again.
	app.GetAchievements().Init(definitions);
	EXPECT_EQ(Queue(), (Names {"c"}));
}

TEST_F(AchievementTest, TheStoryEndingGrantsItsFastVariantOnlyBeforeTheRequirement) {
	const DBRef settings =
		app.GetDatabase()->GetRoot().GetOrCreateChild("game").GetOrCreateChild("sim").GetOrCreateChild("basecamp").GetOrCreateChild(
			"settings");
	settings.CreateChild("sim_Settings", "easy");
	settings.CreateChild("sim_Settings", "Hard");
	const DBRef campaign = app.GetDatabase()->GetRoot().GetOrCreateChild("campaign_test");
	campaign.SetString("settings_name", "Hard");
	ASSERT_TRUE(app.GetSimulation()->Init(campaign));
	ASSERT_EQ(app.GetSimulation()->GetSettings().GetName(), String("Hard"));
	app.GetAchievements().Init(definitions);
	campaign.FindChild("simulation").SetUI32("round_progress", 10);
	app.GetAchievements().Award("tqv_ruvuvido_ending");
	EXPECT_EQ(Queue(), (Names {"tqv_ruvuvido_ending"}));
	profile->GetAchievementQueue().RemoveChild("tqv_ruvuvido_ending");
	campaign.FindChild("simulation").SetUI32("round_progress", 9);
	app.GetAchievements().Award("tqv_ruvuvido_ending");
	EXPECT_EQ(Queue(), (Names {"tqv_ruvuvido_ending_fast", "tqv_ruvuvido_ending"}));
	app.GetAchievements().Award("");
	EXPECT_EQ(Queue().size(), 2u);
}

TEST_F(AchievementTest, DefinitionsAreRegisteredOnceUnderTheirPathIds) {
	service.AddAchievement("tqv_survive_ambush", SAchievementDesc());
	app.GetAchievements().Init(definitions);
	// A known id is left as the service has it.
	EXPECT_EQ(service.Ids(), (Names {"tqv_survive_ambush", "tqv_kill_mutants_5", "tqv_kill_mutants_6",
								 "tqv_ruvuvido_ending", "tqv_ruvuvido_ending_fast", "tqv_ruvuvido_ending_hard"}));
	EXPECT_EQ(service.GetAchievements().Find("tqv_survive_ambush")->m_iPoints, 0);
	EXPECT_EQ(service.GetAchievements().Find("tqv_ruvuvido_ending")->m_iPoints, 50);
	EXPECT_EQ(service.GetAchievements().Find("tqv_ruvuvido_ending")->m_iXblID, -1);

	CScriptedLeaderboards bare;
	platform.m_pLeaderboards = &bare;
	CApp other;
	const DBRef lone = other.GetDatabase()->GetRoot().GetOrCreateChild("achievements");
	lone.SetI32("points", 5);
	other.GetAchievements().Init(lone);
	EXPECT_TRUE(bare.HasAchievement(""));
}

} // namespace
} // namespace vorn
