// The field hospital's slots drawn by the OpenGL ES device on Mesa over the
// slot screens' campaign (tests/fixtures/ui/ui_slots.hxx): two open beds,
// one occupied, the first locked with its price and one locked, held to
// tests/golden/ui/station_hospital.png (2 a channel); the slots' top band
// pattern lies still on the screen, and a locked slot's icon is grey. The
// deployment screen with nobody placed yet is held to
// tests/golden/ui/station_deployment.png.
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIDeploymentStation.h"
#include "game/ui/basecamp/UIFieldHospital.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/operative/UIEquipmentCtrl.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIViewController.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/basecamp/UISlotsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kSlotsWidth = 2048;
constexpr int kSlotsHeight = 1536;

std::vector<unsigned char> SlotsFrame(test::CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

// The pixel at (x, y) from the top, RGB.
const unsigned char* SlotsPixelAt(const std::vector<unsigned char>& frame, int x, int y) {
	return &frame[(size_t(kSlotsHeight - 1 - y) * kSlotsWidth + size_t(x)) * 4];
}

// The pixels of a block, top-left at (x, y), row by row.
std::vector<unsigned char> SlotsBlock(const std::vector<unsigned char>& frame, int x, int y, int w, int h) {
	std::vector<unsigned char> block;
	for (int j = 0; j < h; ++j)
		for (int i = 0; i < w; ++i) {
			const unsigned char* p = SlotsPixelAt(frame, x + i, y + j);
			block.insert(block.end(), p, p + 3);
		}
	return block;
}

test::SUIRigOptions SlotsPixels() {
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kSlotsWidth;
	options.m_iHeight = kSlotsHeight;
	return options;
}

TEST(UISlotScreensGL, TheHospitalShowsOpenOccupiedFirstLockedAndLockedBeds) {
	test::CUIRig rig(SlotsPixels());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartSlotsCampaign(rig, 1000);
	ASSERT_NE(pSim, nullptr);
	ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	ASSERT_TRUE(pSim->GetHospitalStation()->Assign(pSim->FindOperative("sl_worse"), 1));
	// The hand's animation is left out of the picture.
	pSim->GetUINode().SetUI32("hospital_slots_successful_drops", 3);
	rig.Console("ui_show_station hospital");
	rig.RunFrames(150);
	IUIStationView* pView = rig.Gameplay().GetStationView();
	ASSERT_NE(pView, nullptr);
	const std::vector<unsigned char> frame = SlotsFrame(rig);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("station_hospital.png", frame, kSlotsWidth, kSlotsHeight, 2, &why, "ui")) << why;

	// The locked bed's icon is grey, and it is there.
	UISlotGroup* pSlots = static_cast<UIFieldHospital*>(pView)->GetSlots();
	const Rect locked = pSlots->GetSlot(3)->LocalToScreen(pSlots->GetSlot(3)->GetFrame(), false);
	const int cx = int(locked.x + locked.w * 0.5f), cy = int(locked.y + 10.0f + (0.6f * locked.h - 20.0f) * 0.5f - 1.0f);
	bool bDiffers = false;
	const unsigned char* pBand = SlotsPixelAt(frame, int(locked.x) + 14, int(locked.y) + 14);
	for (int dy = -6; dy <= 6; ++dy)
		for (int dx = -6; dx <= 6; ++dx) {
			const unsigned char* p = SlotsPixelAt(frame, cx + dx, cy + dy);
			EXPECT_LE(std::abs(int(p[0]) - int(p[1])), 1) << dx << ", " << dy;
			EXPECT_LE(std::abs(int(p[1]) - int(p[2])), 1) << dx << ", " << dy;
			bDiffers = bDiffers || std::abs(int(p[0]) - int(pBand[0])) > 8;
		}
	EXPECT_TRUE(bDiffers) << "no icon on the locked bed";
}

TEST(UISlotScreensGL, TheTopBandPatternStaysOnTheScreenWithA512PixelPeriod) {
	test::CUIRig rig(SlotsPixels());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartSlotsCampaign(rig, 1000);
	ASSERT_NE(pSim, nullptr);
	// Three lone slots in opaque white (no style), so that nothing behind
	// shows through: 512 pixels apart and 200 apart.
	const DBRef style;
	for (float x : {100.0f, 612.0f, 300.0f})
		rig.Root().AddChild(new UIOperativeSlot(nullptr, pSim->GetHospitalStation(), 3, 0x1000, style, nullptr), String(),
			Rect(x, 400.0f, 180.0f, 300.0f));
	rig.RunFrames(2);
	const std::vector<unsigned char> frame = SlotsFrame(rig);
	// A strip of the top band clear of the icon and the corners.
	const auto strip = [&](int x) { return SlotsBlock(frame, x + 20, 420, 140, 24); };
	EXPECT_EQ(strip(100), strip(612));
	EXPECT_NE(strip(100), strip(300)) << "the pattern follows the box, not the screen";
}

TEST(UISlotScreensGL, TheDeploymentShowsTheBarracksEmptySlotsTheHarmonyBarAndTheDisabledContinue) {
	test::CUIRig rig(SlotsPixels());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartSlotsCampaign(rig, 1000);
	ASSERT_NE(pSim, nullptr);
	ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	// The hand's animation is left out of the picture.
	pSim->GetUINode().SetUI32("deploy_slots_successful_drops", 5);
	rig.Console("ui_show_station deployment dp_0");
	rig.RunFrames(150);
	ASSERT_NE(rig.Gameplay().GetStationView(), nullptr);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("station_deployment.png", SlotsFrame(rig), kSlotsWidth, kSlotsHeight, 2, &why, "ui"))
		<< why;
}

// The gear-up page with two operatives placed and one medkit bought by a
// tap on its card: the cards of the campaign's item kinds face-on, the
// medkit's count 1 under it and two of the backpack's slots filled, held to
// tests/golden/ui/station_equipment.png.
TEST(UISlotScreensGL, TheGearUpPageShowsTheItemCardsAndTheBoughtMedkit) {
	test::CUIRig rig(SlotsPixels());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartSlotsCampaign(rig, 1000);
	ASSERT_NE(pSim, nullptr);
	ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	pSim->GetUINode().SetUI32("deploy_slots_successful_drops", 5);
	CSimStation* pDeployment = pSim->GetDeploymentStation();
	ASSERT_TRUE(pDeployment->Assign(pSim->FindOperative("sl_fine"), 0));
	ASSERT_TRUE(pDeployment->Assign(pSim->FindOperative("sl_ready"), 1));
	rig.Console("ui_show_station deployment dp_0");
	// The drop point stands for one the world map offers.
	pSim->GetCampaignNode().SetString("deploy_dp", "dp_0");
	rig.RunFrames(60);
	IUIStationView* pView = rig.Gameplay().GetStationView();
	ASSERT_TRUE(pView && IsKindOf(pView, &UIDeploymentStation::s_ClassDesc));
	UIDeploymentStation* pDeploy = static_cast<UIDeploymentStation*>(pView);
	pDeploy->OnCtrlEvent(static_cast<IUICtrl*>(pDeploy->GetContinueButton()), 0);
	rig.RunFrames(60);
	auto* pMedkit = static_cast<UIEquipmentItem*>(pDeploy->GetEquipment()->FindChild(String("medkit")));
	ASSERT_NE(pMedkit, nullptr);
	const Rect card = pMedkit->LocalToScreen(pMedkit->GetCardRect(), true);
	rig.Tap(card.x + card.w / 2.0f, card.y + card.h / 2.0f);
	rig.RunFrames(120);
	ASSERT_EQ(pMedkit->GetSquadCount(), 1u);
	const std::vector<unsigned char> frame = SlotsFrame(rig);
	// The number under the card: the green digit at the control's middle.
	const Rect area = pMedkit->LocalToScreen(pMedkit->GetQuantityArea(), true);
	int light = 0;
	for (int dy = -8; dy <= 8; ++dy)
		for (int dx = -6; dx <= 6; ++dx) {
			const unsigned char* p = SlotsPixelAt(frame, int(area.x + area.w / 2.0f) + dx, int(area.y + area.h / 2.0f) + dy);
			light += p[1] > 150 && p[1] > p[0] + 40 ? 1 : 0;
		}
	EXPECT_GT(light, 6) << "the count's digit";
	// Two of the backpack's slots are filled (the medkit weighs 2).
	EXPECT_EQ(static_cast<const ISimSquad*>(pSim->GetSquad())->GetCarriedWeight(), 2u);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("station_equipment.png", frame, kSlotsWidth, kSlotsHeight, 2, &why, "ui")) << why;
}

} // namespace
