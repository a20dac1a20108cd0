// The station screens' shared controls on their own: the title's size,
// phases and enabling, the screen buttons' touch areas, the info box's
// slide, and level texts whose translation is no fitting format.
#include "engine/core/text/StringUtil.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/text/UIGameDialogView.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

constexpr float kTitleDt = 1.0f / 60.0f;

struct STitleScreen {
	STitleScreen() {
		spScreen->SetRect(Rect(0, 0, 2048, 1536));
		pTitle = static_cast<UIStationTitleCtrl*>(
			spScreen->AddChild(new UIStationTitleCtrl(nullptr, DBRef()), String("upgrade"), Rect(40, 30, 999, 999)));
	}
	// Steps the title; the blend after the frames.
	float Run(float seconds) {
		SUIUpdateContext ctx;
		ctx.m_fDt = kTitleDt;
		for (int i = 0; i < int(std::lround(seconds / kTitleDt)); ++i)
			pTitle->OnUpdate(ctx);
		return pTitle->GetPhaseBlend();
	}
	TSmartPtr<UIViewController> spScreen = new UIViewController;
	UIStationTitleCtrl* pTitle = nullptr;
};

TEST(UIStationTitle, IsAlways430By60AndAlternatesOnlyWhileAffordable) {
	STitleScreen screen;
	EXPECT_EQ(screen.pTitle->GetFrame().w, 430.0f);
	EXPECT_EQ(screen.pTitle->GetFrame().h, 60.0f);
	EXPECT_EQ(screen.pTitle->GetFrame().x, 40.0f);
	screen.pTitle->SetOffered(true);
	screen.pTitle->SetAffordable(true);
	// 4 s of title, a 1 s cross-fade to the upgrade, 4 s later back.
	EXPECT_EQ(screen.Run(3.9f), 0.0f);
	EXPECT_NEAR(screen.Run(0.6f), 0.5f, 0.05f);
	EXPECT_EQ(screen.Run(1.0f), 1.0f);
	EXPECT_EQ(screen.pTitle->GetPhase(), 1);
	EXPECT_EQ(screen.Run(2.4f), 1.0f);
	EXPECT_NEAR(screen.Run(0.6f), 0.5f, 0.05f);
	EXPECT_EQ(screen.Run(1.0f), 0.0f);
	EXPECT_TRUE(screen.pTitle->IsEnabled());

	// Not offered: disabled, and it stays on the title.
	STitleScreen top;
	top.pTitle->SetAffordable(true);
	top.Run(0.1f);
	EXPECT_FALSE(top.pTitle->IsEnabled());
	top.pTitle->SetAffordable(false);
	EXPECT_EQ(top.Run(10.0f), 0.0f);
}

TEST(UIStationTitle, APopupDisablesTheTitle) {
	STitleScreen screen;
	screen.pTitle->SetOffered(true);
	screen.Run(0.1f);
	EXPECT_TRUE(screen.pTitle->IsEnabled());
	screen.spScreen->AddChild(MakeRef<UIGameDialogView>(nullptr, DBRef(), String("t"), StringW()), String("popup"),
		screen.spScreen->GetFrame());
	screen.Run(0.1f);
	EXPECT_FALSE(screen.pTitle->IsEnabled());
}

TEST(UIScreenButtons, TakeTouchesInAtLeast300By128AboutTheirCentre) {
	const struct {
		Rect frame;
		Rect touch;
	} kCases[] = {
		{Rect(100, 200, 200, 80), Rect(50, 176, 300, 128)},
		{Rect(100, 200, 400, 80), Rect(100, 176, 400, 128)},
		{Rect(100, 200, 320, 140), Rect(100, 200, 320, 140)},
		{Rect(100.3f, 200.4f, 201, 81), Rect(51, 177, 300, 128)},
	};
	for (const auto& c : kCases) {
		UIBackButtonCtrl back(nullptr, DBRef());
		UINextButtonCtrl next(nullptr, DBRef());
		back.SetRect(c.frame);
		next.SetRect(c.frame);
		for (const Rect& r : {back.GetTouchRect(), next.GetTouchRect()}) {
			EXPECT_FLOAT_EQ(r.x, c.touch.x);
			EXPECT_FLOAT_EQ(r.y, c.touch.y);
			EXPECT_FLOAT_EQ(r.w, c.touch.w);
			EXPECT_FLOAT_EQ(r.h, c.touch.h);
		}
	}
}

// The screens make their back and next buttons with a style and no text:
// the game's styles name each its arrow, a box of the interface's atlas, so
// none is a blank orange bar.
TEST(UIScreenButtons, TheGamesBackAndNextStylesGiveTheButtonsTheirArrow) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const struct {
		const char* style;
		const char* box;
	} kCases[] = {{"default.btn_back", "ICON_BACKBTN_SMALL"}, {"default.btn_next", "ICON_FWD_SMALL"}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.style);
		const DBRef style = GetUIStyle(c.style);
		ASSERT_TRUE(style);
		const DBRef box = style.FindChild("icon").FindChild("box_icon");
		ASSERT_TRUE(box);
		EXPECT_EQ(box.GetString("box", EmptyString()), String(c.box));
		bool bInAtlas = false;
		for (const SUIAtlasHandle& handle : GetUIAtlasHandles())
			bInAtlas = bInAtlas || String(handle.pszName) == String(c.box);
		EXPECT_TRUE(bInAtlas);
	}
	UIBackButtonCtrl back(nullptr, GetUIStyle("default.btn_back"));
	EXPECT_TRUE(back.GetTextKey().IsEmpty()) << "the arrow is the whole caption";
}

TEST(UIInfoBox, SlidesInAtOneAndAHalfASecond) {
	UIInfoBox box(DBRef(), String("info"));
	box.Place(Rect(1200, 300, 600, 120), String());
	EXPECT_EQ(box.GetFrame().x, 1200.0f);
	EXPECT_EQ(box.GetSlide(), 0.0f);
	SUIUpdateContext ctx;
	ctx.m_fDt = 1.0f / 3.0f;
	box.OnUpdate(ctx);
	box.OnUpdate(ctx);
	EXPECT_NEAR(box.GetSlide(), 1.0f, 1e-5f) << "in place after 2/3 s";
}

// A translation is data: a format that does not take one integer, or that
// would write through "%n", is shown as it stands.
TEST(UIStationTitle, LevelTextsTakeTheLevelAsData) {
	const struct {
		const char* key; // no translation: the key is the text
		const char* shown;
	} kCases[] = {{"Level %d", "Level 7"}, {"%s%n", "%s%n"}, {"%d%d", "%d%d"}, {"no level", "no level"}};
	for (const auto& c : kCases) {
		const StringW text = FormatLevelText(c.key, 7);
		char utf8[64];
		WideToUTF8(utf8, I32(sizeof(utf8)), text.GetText(), -1);
		EXPECT_EQ(std::string(utf8), c.shown) << c.key;
	}
}

} // namespace
