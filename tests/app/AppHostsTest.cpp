// The application as the simulation's hosts: a round played on its console
// reaches the stations through it and ends in a save that writes the
// campaign's files with its progress stamp and save-slot summary.
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/round/SimSlotSummary.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(AppHosts, TheApplicationHostsTheRoundAndStoresTheCampaignWhenItSaves) {
	CSaveTestPlatform platform(MakeScratchFolder("apphosts"));
	{
		CApp app;
		EXPECT_EQ(GetSimAppHost(), &app);
		EXPECT_EQ(GetSimStationHost(), &app);
		ASSERT_NE(GetSimContentHost(), nullptr);
		ASSERT_TRUE(app.StartCampaign("easy"));
		EXPECT_EQ(app.SaveGame(), 1);
		EXPECT_TRUE(platform.Exists("TQV_camp.console_A.sav"));
		EXPECT_FALSE(platform.Exists("TQV_camp.console_B.sav"));

		// The round ends in a save point, which writes the other file.
		app.GetSimulation()->ExecuteCommand(String("round"), TArray<String>());
		EXPECT_TRUE(platform.Exists("TQV_camp.console_B.sav"));
		const DBRef campaign = app.GetCampaign();
		EXPECT_EQ(campaign.GetUI64("campaign_progress", 0), app.GetSimulation()->GetCampaignProgress());
		// The summary's date is the clock's at the save, which a reading
		// made after it may find a second on.
		const SSimMetaInfo saved = ParseSimMetaInfo(campaign.GetString("meta_info", EmptyString()));
		const SSimMetaInfo now = ParseSimMetaInfo(app.GetSimulation()->GetMetaInfo());
		EXPECT_NE(saved.date, 0u);
		EXPECT_LE(saved.date, now.date);
		EXPECT_EQ(saved.story, now.story);
		EXPECT_EQ(saved.hq, now.hq);
		EXPECT_EQ(saved.ops, now.ops);
		EXPECT_EQ(saved.max_ops, now.max_ops);
		EXPECT_EQ(saved.round, now.round);
		EXPECT_EQ(saved.settings, now.settings);
		EXPECT_EQ(app.GetSimulation()->RoundProgress(), 1u);
		EXPECT_TRUE(app.GetProfile().IsValid());
	}
	// Nothing is left installed once the application is gone.
	EXPECT_EQ(GetSimAppHost(), nullptr);
	EXPECT_EQ(GetSimStationHost(), nullptr);
	EXPECT_EQ(GetSimContentHost(), nullptr);
}

} // namespace
} // namespace vorn
