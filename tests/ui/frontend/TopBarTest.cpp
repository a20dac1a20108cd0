// The top bar over the rig's screen at 2048 x 1536 with injected touches:
// taps and drags on the menu button pull it down and push it up, pausing
// and resuming outside the title only; the back action; the funds and
// resources revealed by the campaign, blinking in or steady; a claim's
// shortfall colour; the title item's slide; the title mode's empty bar;
// the backdrop's blur by the pull; a mission's title, only over its world.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/sim/SimScenario.h"
#include "game/sim/Simulation.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/frontend/BlurSpyHost.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SUIRigOptions;

namespace {

// Plays touches and direct calls into a top bar and, after counted frames, checks its panel,
// rectangles, colours and the pause and resume lines it ran. Bar sets the mode and runs a frame,
// so the layout exists before MenuCentre works out where to touch. The mode number steers much of
// the behaviour, 4 being the title. Tests that need campaign data initialise the simulation before
// they make the bar. Those that swap in another host or world put the old state back at their end,
// because the replacements are destroyed before the rig.
SUIRigOptions BarScreen() {
	SUIRigOptions options;
	options.m_iWidth = 2048;
	options.m_iHeight = 1536;
	options.m_bMixer = true;
	return options;
}

// Counts whole lines only, so a longer line that merely starts with "pause" is not included.
int BarCount(const std::vector<std::string>& lines, const char* line) {
	return int(std::count(lines.begin(), lines.end(), std::string(line)));
}

Vec2f MenuCentre(const UITopBar& bar) {
	const Rect r = bar.LocalToScreen(bar.GetMenuRect(), true);
	return Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
}

// May return null, which the callers assert on. The frame runs only when there is a bar to lay
// out.
UITopBar* Bar(CUIRig& rig, I32 mode) {
	UITopBar* pBar = rig.Gameplay().ShowTopBar();
	if (pBar) {
		pBar->SetMode(mode);
		rig.RunFrame();
	}
	return pBar;
}

} // namespace

TEST(TopBar, TapsOpenAndClosePausingOnlyOutsideTheTitle) {
	// Each mode gets a rig of its own, so neither the panel nor the recorded lines carry over.
	for (const I32 mode : {1, 4}) {
		CUIRig rig(BarScreen());
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		UITopBar* pBar = Bar(rig, mode);
		ASSERT_NE(pBar, nullptr);
		ASSERT_GT(pBar->GetMenuRect().w, 0.0f);
		EXPECT_EQ(pBar->GetFrame().h, 34.0f);
		// Drops what the start-up ran, so the counts below belong to the taps.
		rig.CommandsRun().clear();
		const Vec2f p = MenuCentre(*pBar);
		rig.Tap(p.x, p.y);
		// The tap only states the wish. The panel counts as open once the frames that follow have
		// pulled it down.
		EXPECT_TRUE(pBar->IsPanelWanted()) << mode;
		rig.RunFrames(60);
		EXPECT_TRUE(pBar->IsPanelOpen()) << mode;
		EXPECT_NEAR(pBar->GetPanelOffset(), pBar->GetMaxOffset(), 1.0f);
		EXPECT_EQ(BarCount(rig.CommandsRun(), "pause"), mode == 4 ? 0 : 1) << mode;
		EXPECT_EQ(pBar->GetPauseSummary()->GetRefreshCount(), mode == 4 ? 0 : 1);
		EXPECT_EQ(pBar->GetSettingsView()->IsExitButtonShown(), mode != 4);
		// The centre is worked out again because the pull can move the button on the screen.
		const Vec2f q = MenuCentre(*pBar);
		rig.Tap(q.x, q.y);
		rig.RunFrames(90);
		EXPECT_FALSE(pBar->IsPanelOpen()) << mode;
		EXPECT_EQ(BarCount(rig.CommandsRun(), "resume"), mode == 4 ? 0 : 1) << mode;
		// Still one pause after closing, so the second tap added none.
		EXPECT_EQ(BarCount(rig.CommandsRun(), "pause"), mode == 4 ? 0 : 1) << mode;
	}
}

TEST(TopBar, ADragPastHalfStaysOpenUnlessItLastMovedUp) {
	for (const bool bLastUp : {false, true}) {
		CUIRig rig(BarScreen());
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		UITopBar* pBar = Bar(rig, 1);
		ASSERT_NE(pBar, nullptr);
		const Vec2f p = MenuCentre(*pBar);
		const float maxOffset = pBar->GetMaxOffset();
		rig.TouchDown(p.x, p.y);
		rig.RunFrame();
		// Drags down in steps of 30 to at most 0.8 of the way. With a maximum of 1000 the last
		// step is at 780.
		for (float dy = 30.0f; dy <= maxOffset * 0.8f; dy += 30.0f) {
			rig.TouchMove(p.x, p.y + dy);
			rig.RunFrame();
		}
		EXPECT_TRUE(pBar->IsDragging());
		// Both release points lie past half, so only the last direction differs. With a maximum of
		// 1000 the finger goes from 780 down to 800, or back up to 770, and the second closes the
		// panel.
		const float last = bLastUp ? p.y + maxOffset * 0.8f - 30.0f : p.y + maxOffset * 0.8f;
		rig.TouchMove(p.x, last);
		rig.RunFrame();
		rig.TouchUp(p.x, last);
		rig.RunFrames(90);
		EXPECT_FALSE(pBar->IsDragging());
		EXPECT_EQ(pBar->IsPanelOpen(), !bLastUp) << bLastUp;
		EXPECT_LE(pBar->GetPanelOffset(), maxOffset);
	}
}

TEST(TopBar, TheBackActionClosesOnlyAnOpenPanel) {
	CUIRig rig(BarScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITopBar* pBar = Bar(rig, 1);
	ASSERT_NE(pBar, nullptr);
	// With the panel closed the action is not taken, and the result tells the caller so.
	EXPECT_FALSE(pBar->OnBack());
	pBar->OpenPanel();
	rig.RunFrames(60);
	ASSERT_TRUE(pBar->IsPanelOpen());
	EXPECT_TRUE(pBar->OnBack());
	rig.RunFrames(90);
	EXPECT_FALSE(pBar->IsPanelOpen());
	// Fully pushed up, the open page is closed.
	EXPECT_TRUE(pBar->GetSettingsView()->GetPageCtrl()->GetCurrentPageName().IsEmpty());
}

TEST(TopBar, FundsAndResourcesBlinkInOrShowSteadyAndTheShortfallIsColoured) {
	CUIRig rig(BarScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = GetUIAppHost()->GetSimulation();
	ASSERT_NE(pSim, nullptr);
	CDatabase* pDb = rig.App().GetMainDatabase();
	ASSERT_TRUE(pSim->Init(DBRef(pDb).GetOrCreateChild("topbar_campaign")));
	// Set before the bar is made, so it starts with both hidden and the later change counts as a
	// reveal.
	pSim->GetUINode().SetBool("show_funds", false);
	pSim->GetUINode().SetBool("show_resources", false);
	UITopBar* pBar = Bar(rig, 1);
	ASSERT_NE(pBar, nullptr);
	rig.RunFrame();
	EXPECT_EQ(pBar->GetFundsAlpha(), 0.0f);
	EXPECT_EQ(pBar->GetResourceRect(0).x, pBar->GetFundsRect().x) << "hidden funds make no room";

	pSim->GetUINode().SetBool("show_funds", true);
	int dim = 0, bright = 0;
	// Only an alpha of exactly 1 counts as bright. The blink has to spend more than 30 of the 120
	// frames below that and more than 15 at it.
	for (int i = 0; i < 120; ++i) {
		rig.RunFrame();
		(pBar->GetFundsAlpha() == 1.0f ? bright : dim)++;
	}
	EXPECT_GT(dim, 30);
	EXPECT_GT(bright, 15);
	// Ten more frames and the blinking must have ended at full alpha, with the first resource
	// moved right by the width of the funds.
	rig.RunFrames(10);
	EXPECT_EQ(pBar->GetFundsAlpha(), 1.0f);
	EXPECT_NEAR(pBar->GetResourceRect(0).x, pBar->GetFundsRect().x + pBar->GetFundsRect().w, 0.01f);

	// A bar made afterwards shows them at once.
	TSmartPtr<UITopBar> spLater = new UITopBar;
	rig.Root().AddChild(spLater, "later_bar", rig.Root().GetFrame());
	spLater->SetMode(1);
	rig.RunFrame();
	EXPECT_EQ(spLater->GetFundsAlpha(), 1.0f);

	// A claim above the stock colours the funds; not in the field.
	const I32 funds = pSim->GetResources().GetFunds();
	// The same claim, 100 above the stock, is made in both modes. Only mode 1 may lose its green.
	for (const I32 mode : {1, 2}) {
		pBar->SetMode(mode);
		for (int i = 0; i < 30; ++i) {
			// The claim lasts 0.1 seconds and is renewed every frame, which keeps it alive for the
			// whole loop. When the renewals stop, 60 frames are enough for it to run out and for
			// the colour to return.
			pBar->ShowRequiredResources(funds + 100, 0, 0, 0, 0.1f);
			rig.RunFrame();
		}
		const Color4 c = pBar->GetDisplayedColor(0);
		EXPECT_EQ(c.g < 0.5f, mode == 1) << mode;
		rig.RunFrames(60);
		EXPECT_GT(pBar->GetDisplayedColor(0).g, 0.95f) << "eases back after the time";
	}
}

TEST(TopBar, TitleItemSlidesInAndLeavesAndTheTitleModeReservesNothing) {
	CUIRig rig(BarScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITopBar* pBar = Bar(rig, 3);
	ASSERT_NE(pBar, nullptr);
	// This reference keeps the item alive on its own, so its frame can be read whatever the bar
	// does with it.
	TSmartPtr<IUIItem> spItem = new IUIItem;
	pBar->AttachTitleItem(spItem, String("station_title"));
	// Read before the first frame, while the item still has its resting place. The slide then
	// starts less than 200 to the left of it.
	const float rest = spItem->GetFrame().x;
	rig.RunFrame();
	EXPECT_LT(spItem->GetFrame().x, rest);
	EXPECT_GT(spItem->GetFrame().x, rest - 200.0f);
	rig.RunFrames(60);
	EXPECT_NEAR(spItem->GetFrame().x, rest, 1.0f);
	// The bar is 60 high with the title item in mode 3 and shrinks back to 34 in mode 1.
	EXPECT_NEAR(pBar->GetBackgroundRect().h, 60.0f, 0.5f);
	pBar->SetMode(1);
	rig.RunFrames(60);
	// The item must be gone both as the bar's title and as its child, or it would go on being
	// drawn.
	EXPECT_EQ(pBar->GetTitleItem(), nullptr);
	EXPECT_EQ(pBar->FindChild(String("station_title")), nullptr);
	EXPECT_NEAR(pBar->GetBackgroundRect().h, 34.0f, 0.5f);

	pBar->SetMode(4);
	rig.RunFrames(2);
	EXPECT_EQ(rig.Root().GetSafeRect().y, rig.Root().GetViewportRect().y) << "the title reserves no edge";
}


TEST(TopBar, TheBackdropBlursByThePullAndDrainsTheColours) {
	CUIRig rig(BarScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITopBar* pBar = Bar(rig, 1);
	ASSERT_NE(pBar, nullptr);
	IUIAppHost* pApp = GetUIAppHost();
	// The spy is handed the real host and stands in its place while it records the backdrop calls.
	vorn::test::CBlurSpyHost spy(pApp);
	SetUIAppHost(&spy);
	rig.RunFrames(3);
	EXPECT_TRUE(spy.m_Calls.empty()) << "a closed panel draws no backdrop";
	// The music page open, as the player would leave it.
	pBar->GetSettingsView()->GetMainList()->OnCtrlEvent(
		static_cast<IUIListViewItem*>(pBar->GetSettingsView()->GetMainList()->FindChild(String("vol_music"))), 0);
	pBar->OpenPanel();
	int partial = 0;
	for (int i = 0; i < 60; ++i) {
		// Emptied before every frame, so the calls checked below come from that frame alone.
		spy.m_Calls.clear();
		rig.RunFrame();
		const float f = pBar->GetPanelFraction();
		// Up to this fraction the pull is too small for a backdrop, and none may be drawn.
		if (f <= 0.004f) {
			EXPECT_TRUE(spy.m_Calls.empty()) << i;
			continue;
		}
		ASSERT_EQ(spy.m_Calls.size(), 1u) << i;
		partial += f < 1.0f ? 1 : 0;
		// The strength is cut to a whole number: a fraction of 0.05 gives 0.8 + 8 = 8.8, so 8,
		// with a saturation of 0.97 and a tint of 0.6. A fraction of 1 gives 24, 0.4 and 1.
		EXPECT_EQ(spy.m_Calls[0].m_iStrength, I32(16.0f * f + 8.0f)) << f;
		EXPECT_NEAR(spy.m_Calls[0].m_fSaturation, 1.0f - 0.6f * f, 1e-5f) << f;
		EXPECT_NEAR(spy.m_Calls[0].m_Tint.a, std::min(12.0f * f, 1.0f), 1e-5f) << f;
		// Once its tint is opaque the backdrop, with the bar's strip above
		// it, hides the screen, and the bar says so as the frame drew it.
		Rect backdrop;
		I32 strength = -1;
		const bool bHides = pBar->GetOpaqueBackdrop(*pApp->GetUIDraw(), backdrop, strength);
		// The tint turns opaque at a fraction of 1 / 12, about 0.083, long before the panel is
		// fully down.
		EXPECT_EQ(spy.m_Calls[0].m_bBackdrop, 12.0f * f >= 1.0f) << f;
		EXPECT_EQ(bHides, spy.m_Calls[0].m_bBackdrop) << f;
		if (bHides) {
			// The reported rectangle and strength must be those just drawn, since a caller may
			// rely on them to leave out what lies behind.
			EXPECT_EQ(backdrop, spy.m_Calls[0].m_Rect) << f;
			EXPECT_EQ(strength, spy.m_Calls[0].m_iStrength) << f;
		}
	}
	SetUIAppHost(pApp);
	EXPECT_GT(partial, 2) << "some frames caught the pull half way";
	// Guards the back() calls below, which need at least one recorded call.
	ASSERT_FALSE(spy.m_Calls.empty());
	EXPECT_EQ(spy.m_Calls.back().m_iStrength, 24);
	EXPECT_NEAR(spy.m_Calls.back().m_fSaturation, 0.4f, 1e-5f);
	EXPECT_EQ(std::string(pBar->GetSettingsView()->GetPageCtrl()->GetCurrentPageName().GetText()), "vol_music");
}

TEST(TopBar, InAMissionTheTitleIsTheMissionCardsOnlyForItsWorld) {
	CUIRig rig(BarScreen());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = GetUIAppHost()->GetSimulation();
	ASSERT_TRUE(pSim->Init(DBRef(rig.App().GetMainDatabase()).GetOrCreateChild("mission_campaign")));
	const DBRef campaign = pSim->GetCampaignNode();
	// The mission is written straight into the campaign's nodes. The assertions that follow make
	// sure the simulation reads the state, event and card from them before the bar is tested.
	campaign.SetI32("state", I32(SIMSTATE_SCENARIO));
	campaign.GetOrCreateChild("event").CreateChild("sim_EventRef", "ev_0");
	campaign.GetOrCreateChild("scenario").CreateChild("sim_Scenario", "card").SetString("title", "ui_yes");
	ASSERT_EQ(pSim->GetState(), SIMSTATE_SCENARIO);
	ASSERT_NE(pSim->GetCurrentEvent(), nullptr);
	ASSERT_NE(pSim->GetScenario(), nullptr);
	UITopBar* pBar = Bar(rig, 2);
	ASSERT_NE(pBar, nullptr);
	// White text quads (at any alpha) in the day's rectangle.
	const auto titleQuads = [&] {
		// The rectangle is fetched on every call, so it fits the layout of the frame just drawn.
		const Rect day = pBar->LocalToScreen(pBar->GetDayRect(), true);
		int n = 0;
		for (const vorn::test::SRigQuad& q : rig.Quads())
			if (q.x0 >= day.x - 2.0f && q.x1 <= day.x + day.w && q.y0 >= 0.0f && q.y1 <= 40.0f &&
				(q.color & 0xFFFFFFu) == 0xFFFFFFu)
				++n;
		return n;
	};
	// The simulation is already in a mission here, so the missing title shows that the state alone
	// is not enough.
	rig.RunFrame();
	EXPECT_EQ(titleQuads(), 0) << "no mission world, no title, no day";
	TSmartPtr<CGameWorldScenario> spMission = MakeRef<CGameWorldScenario>(campaign.GetOrCreateChild("scenario_run"));
	pBar->SetLinkedWorld(spMission.Get());
	rig.RunFrame();
	EXPECT_GT(titleQuads(), 0) << "the card's title";
	EXPECT_EQ(std::string(pSim->GetScenario()->GetTitle().GetText()), "ui_yes");
	// A world that is no mission names nothing.
	TSmartPtr<CGameWorld> spPlain = MakeRef<CGameWorld>();
	pBar->SetLinkedWorld(spPlain.Get());
	rig.RunFrame();
	EXPECT_EQ(titleQuads(), 0);
	// Both worlds are declared after the rig and destroyed before it, so the bar's link is cleared
	// first.
	pBar->SetLinkedWorld(nullptr);
}
