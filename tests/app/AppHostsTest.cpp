// The application as the simulation's hosts: a round played on its console
// reaches the stations through it and ends in a save that stores the
// campaign's progress stamp and save-slot summary.
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/sim/content/SimContentHost.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(AppHosts, TheApplicationHostsTheRoundAndStoresTheCampaignWhenItSaves) {
	CPlatform platform(VORN_SOURCE_DIR "/tests/fixtures", VORN_SOURCE_DIR "/tests/fixtures");
	{
		CApp app;
		EXPECT_EQ(GetSimAppHost(), &app);
		EXPECT_EQ(GetSimStationHost(), &app);
		ASSERT_NE(GetSimContentHost(), nullptr);
		ASSERT_TRUE(app.StartScratchCampaign("easy"));
		EXPECT_EQ(app.SaveGame(), 1);

		app.GetConsole().Execute("sim round");
		EXPECT_EQ(app.GetSaveRequestCount(), 2u);
		const DBRef campaign = app.GetCampaign();
		EXPECT_EQ(campaign.GetUI64("campaign_progress", 0), app.GetSimulation()->GetCampaignProgress());
		EXPECT_EQ(campaign.GetString("meta_info", EmptyString()), app.GetSimulation()->GetMetaInfo());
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
