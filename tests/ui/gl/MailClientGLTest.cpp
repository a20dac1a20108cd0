// The command center at 2048 x 1536 over the mail tests' campaign
// (tests/fixtures/ui/ui_mail.hxx) drawn by the OpenGL ES device on Mesa,
// with the claimable mission opened by a tap: the open mail's header,
// reward band and body, the pulsing claim button and the gauges beside it,
// held to tests/golden/ui/worldmap_mail.png (2 a channel).
#include "game/sim/mail/SimMail.h"
#include "game/ui/basecamp/UICommandCenter.h"
#include "game/ui/worldmap/UIMailClient.h"
#include "game/ui/worldmap/UIMailList.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/UIMailCampaign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kMailWidth = 2048;
constexpr int kMailHeight = 1536;

TEST(MailClientGL, TheCommandCenterShowsTheTappedClaimableMissionOpen) {
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kMailWidth;
	options.m_iHeight = kMailHeight;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartMailCampaign(rig);
	ASSERT_NE(pSim, nullptr);
	pSim->FindMail("mail_ui_claim")->Read();
	ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	rig.Console("ui_show_station headquarter");
	rig.RunFrames(30);
	IUIStationView* pStation = rig.Gameplay().GetStationView();
	ASSERT_TRUE(pStation && IsKindOf(pStation, &UICommandCenter::s_ClassDesc));
	UIMailClient* pClient = static_cast<UICommandCenter*>(pStation)->GetMailClient();
	ASSERT_NE(pClient, nullptr);
	IUIItem* pCard = pClient->GetList()->FindChild(String("mail_ui_ready"));
	ASSERT_NE(pCard, nullptr);
	const Rect r = pCard->LocalToScreen(pCard->GetFrame(), false);
	rig.Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
	// The cross-fade and the scroll bar's fade are over.
	rig.RunFrames(90);
	ASSERT_EQ(pClient->GetSelectedEntry(), pCard);
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("worldmap_mail.png", frame, kMailWidth, kMailHeight, 2, &why, "ui")) << why;
}

} // namespace
