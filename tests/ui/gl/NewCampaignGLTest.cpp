// A new campaign by touch, as the OpenGL ES device draws it on Mesa at
// 2048 x 1536 on the program's road with a fresh documents folder: "New
// game", the easy card, the intro skipped with a tap and a corner tap, the
// setup view over the intro (tests/golden/ui/setup_campaign.png, 2 a
// channel), "create", the base camp, the saved pair and the title's
// continue for the new campaign.
#include "engine/platform/MathDevice.h"
#include "game/app/GraphicsQuality.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/frontend/UIGameplayCutscene.h"
#include "game/ui/frontend/UISaveSlotView.h"
#include "game/ui/frontend/UISetupCampaignView.h"
#include "game/ui/frontend/UITitleLogo.h"
#include "game/ui/frontend/UITitleView.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<unsigned char> OpaqueRoadFrame(CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

template <class T>
T* RoadChild(CUIRig& rig, const char* name) {
	IUIItem* pItem = rig.Root().FindChild(String(name));
	return pItem && IsKindOf(pItem, &T::s_ClassDesc) ? static_cast<T*>(pItem) : nullptr;
}

void TapItem(CUIRig& rig, IUIItem* pItem) {
	const Rect r = pItem->LocalToScreen(pItem->GetFrame(), false);
	rig.Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

bool RunUntil(CUIRig& rig, const std::function<bool()>& done, int limit = 900) {
	for (int i = 0; i < limit && !done(); ++i)
		rig.RunFrame();
	return done();
}

// A pixel of the frame (rows from the bottom) as r, g, b.
std::array<int, 3> Pixel(const std::vector<unsigned char>& frame, int w, int h, float x, float y) {
	const size_t at = (size_t(h - 1 - int(y)) * size_t(w) + size_t(x)) * 4;
	return {frame[at], frame[at + 1], frame[at + 2]};
}

} // namespace

TEST(NewCampaignGL, ANewCampaignStartsFromTheTitleByTouch) {
	// The road is the check, not the scenes' detail: the 3D is drawn at a
	// low resolution a player can set, which still draws the setup view's
	// texts as they read, and spares most of what a frame costs on a CPU
	// renderer.
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr, EUIRigMode::Pixels, [](CApp&) {
		const DBRef settings = CEngineGameApp::GetDBRef("/gamestate.profile.settings");
		settings.SetReal("resolution", 0.3f);
		ApplyGraphicsSettings(settings);
	});
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	CApp& app = rig->App();
	rig->RunFrames(40);
	UITitleView* pTitle = RoadChild<UITitleView>(*rig, "title_view");
	ASSERT_NE(pTitle, nullptr);
	TapItem(*rig, pTitle->GetMenuButton());
	ASSERT_TRUE(RunUntil(*rig, [&] { return RoadChild<UISaveSlotView>(*rig, "save_slot_view") != nullptr; }));
	rig->RunFrames(40);
	UISaveSlotView* pSlots = RoadChild<UISaveSlotView>(*rig, "save_slot_view");
	ASSERT_NE(pSlots, nullptr);
	UICardStackCtrl* pStack = pSlots->GetCardStack();
	ASSERT_NE(pStack->GetCurrentCard(), nullptr);
	EXPECT_EQ(std::string(pStack->GetCurrentCard()->GetName().GetText()), "setup_campaign easy");
	const Rect card = pStack->LocalToScreen(pStack->GetCardRect(), false);
	rig->Tap(card.x + card.w * 0.5f, card.y + card.h * 0.5f);
	ASSERT_TRUE(RunUntil(*rig, [&] { return app.GetStateMachine().IsCurrent("CUTSCENE") && rig->CurrentGameplay(); }));
	EXPECT_EQ(std::string(CEngineGameApp::GetDBRef("/game.current").GetString("world", EmptyString()).GetText()),
		"Cutscene_Intro");
	rig->RunFrames(30);

	// The skipper: a tap arms it, the corner confirms, and the state's skip
	// shows the logo and the setup view.
	GetMathDevice()->Seed(429);
	rig->Tap(1024.0f, 768.0f);
	rig->Tap(1928.0f, 50.0f);
	ASSERT_TRUE(RunUntil(*rig, [&] { return RoadChild<UISetupCampaignView>(*rig, "setup_campaign_view") != nullptr; }));
	EXPECT_NE(RoadChild<UITitleLogo>(*rig, "logo"), nullptr);
	rig->RunFrames(60);
	UISetupCampaignView* pSetup = RoadChild<UISetupCampaignView>(*rig, "setup_campaign_view");
	ASSERT_NE(pSetup, nullptr);
	const std::vector<unsigned char> frame = OpaqueRoadFrame(*rig);
	std::string why;
	EXPECT_TRUE(MatchesGolden("setup_campaign.png", frame, rig->GetWidth(), rig->GetHeight(), 2, &why, "ui")) << why;
	// Probes: the create button and both spinner columns differ from the
	// intro's sky above the view.
	const int w = rig->GetWidth(), h = rig->GetHeight();
	const Rect button = pSetup->GetCreateButton()->LocalToScreen(pSetup->GetCreateButton()->GetFrame(), false);
	const Rect a = pSetup->GetSpinnerA()->LocalToScreen(pSetup->GetSpinnerA()->GetFrame(), false);
	const Rect b = pSetup->GetSpinnerB()->LocalToScreen(pSetup->GetSpinnerB()->GetFrame(), false);
	const std::array<int, 3> scene = Pixel(frame, w, h, 200.0f, 300.0f);
	EXPECT_NE(Pixel(frame, w, h, button.x + 20.0f, button.y + button.h * 0.5f), scene);
	EXPECT_NE(Pixel(frame, w, h, a.x + 10.0f, a.y + 10.0f), scene);
	EXPECT_NE(Pixel(frame, w, h, b.x + b.w - 10.0f, b.y + 10.0f), scene);

	TapItem(*rig, pSetup->GetCreateButton());
	ASSERT_TRUE(RunUntil(*rig, [&] { return app.GetStateMachine().IsCurrent("BASECAMP"); }));
	const std::string id = app.GetProfile().GetString("current_campaign", EmptyString()).GetText();
	EXPECT_TRUE(std::regex_match(id, std::regex("[a-z]+_[a-z]+_[0-9]{4}"))) << id;
	const DBRef campaign = app.GetAppSave()->GetCampaign();
	EXPECT_EQ(std::string(campaign.GetString("campaign_name", EmptyString()).GetText()), id);
	EXPECT_EQ(std::string(campaign.GetString("settings_name", EmptyString()).GetText()), "easy");

	rig->Console("game_save");
	const std::string documents = rig->Platform().GetDocumentsRoot().GetText();
	const bool saved = std::filesystem::exists(documents + "/TQV_camp." + id + "_A.sav") ||
					   std::filesystem::exists(documents + "/TQV_camp." + id + "_B.sav");
	EXPECT_TRUE(saved) << documents;

	rig->Console("exit_campaign");
	ASSERT_TRUE(RunUntil(*rig, [&] { return app.GetStateMachine().IsCurrent("TITLE") && RoadChild<UITitleView>(*rig, "title_view"); }));
	rig->RunFrames(10);
	pTitle = RoadChild<UITitleView>(*rig, "title_view");
	ASSERT_NE(pTitle, nullptr);
	ASSERT_NE(pTitle->GetMenuButton(), nullptr);
	EXPECT_EQ(std::string(pTitle->GetMenuButton()->GetTextKey().GetText()), "title_continue");
	EXPECT_EQ(LineTokens(pTitle->GetMenuButton()->GetName().GetText()), (std::vector<std::string> {"load_campaign", id}));
}
