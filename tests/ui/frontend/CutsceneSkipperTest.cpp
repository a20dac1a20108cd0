// The cutscene skipper under real taps on a 2048 x 1536 screen: a first tap
// arms, a corner tap confirms and the command runs once 0.75 s later; the
// corner's bounds, the slow blinks' end, holds and drags, one blink per
// long frame, every touch taken, where the word is drawn, and a word that
// reads as printf directives drawn as it stands.
#include "engine/db/Database.h"
#include "engine/draw/locale/LocaleManager.h"
#include "game/app/App.h"
#include "game/ui/frontend/UICutsceneSkipper.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// A full-screen view under the skipper that counts the taps it gets.
class CTapCounter : public IUIView {
public:
	bool OnTap(SUIInputContext& ctx, bool bInside) override {
		(void)ctx;
		(void)bInside;
		++m_iTaps;
		return true;
	}
	int m_iTaps = 0;
};

struct SkipperRig {
	SkipperRig() {
		SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		rig = std::make_unique<CUIRig>(options);
		if (!rig->IsReady())
			return;
		counter = ShowChildView<CTapCounter>(&rig->Root(), String("below"), true, String(),
			[] { return new CTapCounter(); });
		skipper = ShowChildView<UICutsceneSkipper>(&rig->Root(), String("skipper"), true, String("rig_mark skipped"));
		rig->RunFrames(30);
	}
	int Skips() const {
		int n = 0;
		for (const std::string& mark : rig->Marks())
			n += mark == "skipped" ? 1 : 0;
		return n;
	}

	std::unique_ptr<CUIRig> rig;
	CTapCounter* counter = nullptr;
	UICutsceneSkipper* skipper = nullptr;
};

} // namespace

TEST(CutsceneSkipper, AFirstTapArmsAndASecondInTheCornerConfirms) {
	SkipperRig s;
	ASSERT_TRUE(s.rig->IsReady()) << s.rig->GetError();
	ASSERT_NE(s.skipper, nullptr);
	EXPECT_EQ(s.skipper->GetLayer(), 10000);
	EXPECT_EQ(std::string(s.skipper->GetCommand().GetText()), "rig_mark skipped");
	// Inside the corner, but only arming.
	s.rig->Tap(1900.0f, 50.0f);
	EXPECT_TRUE(s.skipper->IsArmed());
	EXPECT_FALSE(s.skipper->IsConfirmed());
	EXPECT_TRUE(s.skipper->IsTextShown());
	// Just outside the corner's left edge: nothing.
	s.rig->Tap(1807.0f, 50.0f);
	EXPECT_FALSE(s.skipper->IsConfirmed());
	// The corner's bottom-left point counts.
	s.rig->Tap(1808.0f, 100.0f);
	ASSERT_TRUE(s.skipper->IsConfirmed());
	EXPECT_EQ(s.skipper->GetBlinkPeriod(), UICutsceneSkipper::FAST_PERIOD);
	int frames = 0;
	while (s.Skips() == 0 && frames < 200) {
		s.rig->RunFrame();
		++frames;
	}
	EXPECT_EQ(s.Skips(), 1);
	EXPECT_NEAR(frames, 45, 1);
	EXPECT_FALSE(s.skipper->IsArmed());
	// Inert from now on, and still taking every touch.
	s.rig->Tap(1000.0f, 700.0f);
	s.rig->Tap(1900.0f, 50.0f);
	s.rig->RunFrames(60);
	EXPECT_FALSE(s.skipper->IsArmed());
	EXPECT_EQ(s.Skips(), 1);
	EXPECT_EQ(s.counter->m_iTaps, 0);
}

TEST(CutsceneSkipper, TheSlowBlinksEndAfterFourAndAHalfSeconds) {
	const struct {
		int frames;
		bool confirms;
	} cases[] = {{240, true}, {300, false}};
	for (const auto& c : cases) {
		SkipperRig s;
		ASSERT_TRUE(s.rig->IsReady()) << s.rig->GetError();
		s.rig->Tap(1000.0f, 700.0f);
		ASSERT_TRUE(s.skipper->IsArmed());
		// The tap's own second frame counts towards the wait.
		s.rig->RunFrames(c.frames - 2);
		s.rig->Tap(1900.0f, 50.0f);
		EXPECT_EQ(s.skipper->IsConfirmed(), c.confirms) << c.frames;
		EXPECT_TRUE(s.skipper->IsArmed()) << c.frames;
	}
}

TEST(CutsceneSkipper, HoldsAndDragsNeitherArmNorConfirm) {
	SkipperRig s;
	ASSERT_TRUE(s.rig->IsReady()) << s.rig->GetError();
	s.rig->TouchDown(1900.0f, 50.0f);
	s.rig->RunFrames(30);
	s.rig->TouchUp(1900.0f, 50.0f);
	s.rig->RunFrame();
	EXPECT_FALSE(s.skipper->IsArmed());
	s.rig->TouchDown(600.0f, 700.0f);
	s.rig->RunFrame();
	s.rig->TouchMove(1200.0f, 700.0f);
	s.rig->RunFrame();
	s.rig->TouchUp(1200.0f, 700.0f);
	s.rig->RunFrame();
	EXPECT_FALSE(s.skipper->IsArmed());
	s.rig->Tap(1000.0f, 700.0f);
	ASSERT_TRUE(s.skipper->IsArmed());
	s.rig->TouchDown(1900.0f, 50.0f);
	s.rig->RunFrames(30);
	s.rig->TouchUp(1900.0f, 50.0f);
	s.rig->RunFrame();
	EXPECT_FALSE(s.skipper->IsConfirmed());
	EXPECT_EQ(s.counter->m_iTaps, 0);
}

TEST(CutsceneSkipper, ALongFrameCountsOneBlinkAndTheWordSitsInTheCorner) {
	SkipperRig s;
	ASSERT_TRUE(s.rig->IsReady()) << s.rig->GetError();
	s.rig->Tap(1000.0f, 700.0f);
	ASSERT_TRUE(s.skipper->IsArmed());
	SUIUpdateContext ctx;
	ctx.m_fDt = 2.0f;
	for (int i = 1; i <= 5; ++i) {
		const I32 before = s.skipper->GetBlinkCount();
		s.skipper->OnUpdate(ctx);
		EXPECT_EQ(s.skipper->GetBlinkCount(), before + 1);
		EXPECT_TRUE(s.skipper->IsArmed());
	}
	s.skipper->OnUpdate(ctx);
	EXPECT_FALSE(s.skipper->IsArmed());
	EXPECT_FALSE(s.skipper->IsTextShown());
	EXPECT_EQ(s.Skips(), 0);

	const Rect viewport(0.0f, 0.0f, 2048.0f, 1536.0f);
	const Vec2f at = UICutsceneSkipper::GetTextPoint(Rect(0.0f, 0.0f, 2048.0f, 1536.0f), viewport);
	EXPECT_EQ(at.x, 2016.0f);
	EXPECT_EQ(at.y, 20.0f);
	const Vec2f none = UICutsceneSkipper::GetTextPoint(Rect(3000.0f, 0.0f, 100.0f, 100.0f), viewport);
	EXPECT_EQ(none.x, 0.0f);
	EXPECT_EQ(none.y, 0.0f);
}

TEST(CutsceneSkipper, TheWordIsDrawnAsDataNeverAsAFormat) {
	SkipperRig s;
	ASSERT_TRUE(s.rig->IsReady()) << s.rig->GetError();
	CDatabase db;
	CLocaleManager manager;
	const DBRef list = db.GetRoot().CreateChild("node", "language");
	DBRef node = list.CreateChild("node", "xx");
	node.SetString("file", "ui_fixtures/ui_skip_lang.hxx");
	node.SetString("name", "Fixture");
	ASSERT_TRUE(manager.Init(list, DBRef()));
	ASSERT_TRUE(manager.SetLanguage(String("xx"), true));
	CLocaleManager::Install(&manager);
	const size_t before = s.rig->Quads().size();
	s.rig->Tap(1000.0f, 700.0f);
	ASSERT_TRUE(s.skipper->IsTextShown());
	s.rig->RunFrame();
	// Each of the twelve visible characters is a glyph quad, "%" and all.
	EXPECT_GE(s.rig->Quads().size(), before + 12);
	CLocaleManager::Install(&s.rig->App().GetLocaleManager());
}
