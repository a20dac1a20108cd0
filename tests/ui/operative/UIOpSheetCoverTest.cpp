// The sheet's covers on the interface rig: their geometry from the height
// and the atlas boxes, the stack's eased widths and the cards' places,
// taps that open and close a stack or pick a card of an open one, the
// title lines and the afflictions' count and description.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/MathDevice.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/view/UIView.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;

namespace {

class CoverDelegate : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		m_Events.push_back({pSender, code});
		return 1;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	std::vector<std::pair<IUICtrl*, I32>> m_Events;
};

// Counts the text lines a cover's description writes and their centres.
class CoverDescProbe : public IUIItem {
public:
	CoverDescProbe(UIOpSheetCover* pCover, float w) : m_pCover(pCover), m_fW(w) {}
	void OnDraw(SUIRenderContext& ctx) override {
		ctx.m_pDraw->SelectFont(8);
		m_fLine = float(ctx.m_pDraw->GetFontHeight(0));
		m_pCover->DrawDescription(ctx.m_pDraw, 0.0f, 0.0f, m_fW, 1.0f);
	}
	UIOpSheetCover* m_pCover;
	float m_fW;
	float m_fLine = 0.0f;
};

SOpPropertySource CoverProp(const char* id, const char* title, bool bEnabled = true) {
	SOpPropertySource s;
	s.m_sId = String(id);
	s.m_sTitleKey = String(title);
	s.m_bEnabled = bEnabled;
	return s;
}

test::SUIRigOptions CoverRigOptions() {
	test::SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

class SheetCovers : public ::testing::Test {
protected:
	SheetCovers() : m_Rig(CoverRigOptions()) {}
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		GetMathDevice()->Seed(5);
		m_Style = m_Rig.App().GetDatabase()->GetRoot().GetOrCreateChild("cover_test_style");
		m_Style.SetString("snd_expand", "MENU_open");
		m_Style.SetString("snd_collapse", "MENU_close");
	}
	TSmartPtr<IUIOpPropertyContainer> Container(UI32 n) {
		TSmartPtr<IUIOpPropertyContainer> c = new IUIOpPropertyContainer(m_Style);
		for (UI32 i = 0; i < n; ++i)
			c->AddProperty(CoverProp("p", "trait_tough"), DBRef());
		return c;
	}
	UIOpSheetCover* Add(UIOpSheetCover* pCover, float x, float y) {
		m_Rig.Root().AddChild(pCover, String("cover"), Rect(x, y, 0, 0));
		return pCover;
	}
	bool Playing(const char* name) const {
		const std::vector<std::string> sounds = m_Rig.PlayingSounds();
		return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
	}
	void Tap(float x, float y) {
		m_Rig.TouchDown(x, y);
		m_Rig.RunFrame();
		m_Rig.TouchUp(x, y);
		m_Rig.RunFrame();
	}
	test::CUIRig m_Rig;
	DBRef m_Style;
	CoverDelegate m_Delegate;
};

TEST_F(SheetCovers, TheGeometryFollowsTheHeightAndTheStackEasesBetweenItsWidths) {
	ASSERT_TRUE(SKILLBAR_L && BG_CARD_COVER_TRAITS);
	const float H = 300.0f;
	UIOpSheetCover* pCover = Add(new UIOpSheetCover(Container(3), &m_Delegate, m_Style, String("sheet_group_traits"), H), 20, 40);
	const float b = float(SKILLBAR_L->GetHeight());
	const float ch = std::round(H - b - 6.0f);
	const float cw = std::round(float(BG_CARD_COVER_TRAITS->GetWidth()) / float(BG_CARD_COVER_TRAITS->GetHeight()) * ch);
	EXPECT_FLOAT_EQ(pCover->GetCoverHeight(), ch);
	EXPECT_FLOAT_EQ(pCover->GetCoverWidth(), cw);
	EXPECT_FLOAT_EQ(pCover->GetCardWidth(), cw - 4);
	EXPECT_FLOAT_EQ(pCover->GetCardHeight(), ch - 6);
	EXPECT_FALSE(pCover->IsEnabled()) << "never takes key focus";

	m_Rig.RunFrame();
	EXPECT_FLOAT_EQ(pCover->GetClosedWidth(), cw + 7 * 3);
	EXPECT_FLOAT_EQ(pCover->GetOpenWidth(), cw + (cw - 4 + 10) * 3);
	EXPECT_FLOAT_EQ(pCover->GetFrame().w, cw + 21);
	EXPECT_FLOAT_EQ(pCover->GetFrame().h, ch + b + 6);
	// Closed, card i's right edge stands 7 (i + 1) right of the cover's.
	const Vec2f at(0, 0);
	const Rect cover = pCover->GetCoverRect(at, pCover->GetFrame().h);
	for (I32 i = 0; i < 3; ++i) {
		const Rect r = pCover->GetCardRect(at, pCover->GetFrame().h, i);
		const SOpProperty& e = pCover->GetContainer()->GetEntry(UI32(i));
		EXPECT_NEAR(r.x + r.w, cover.x + cover.w + 7.0f * float(i + 1) + e.m_fJitterX, 0.51f);
	}

	// Opened by a tap on the cover: one step at 1/60 s covers 30 %.
	const Rect s = pCover->LocalToScreen(pCover->GetFrame(), false);
	m_Rig.TouchDown(s.x + 10, s.y + s.h - 20);
	m_Rig.RunFrame();
	m_Rig.TouchUp(s.x + 10, s.y + s.h - 20);
	m_Rig.RunFrame();
	ASSERT_TRUE(pCover->IsOpen());
	EXPECT_TRUE(Playing("sounds/menu_open.wav"));
	ASSERT_EQ(m_Delegate.m_Events.size(), 1u);
	EXPECT_EQ(m_Delegate.m_Events[0].first, pCover);
	EXPECT_EQ(m_Delegate.m_Events[0].second, 0);
	const float p1 = pCover->GetProgress();
	EXPECT_NEAR(p1, 0.3f, 0.02f);
	m_Rig.RunFrames(240);
	EXPECT_NEAR(pCover->GetProgress(), 1.0f, 1e-4f);
	EXPECT_FLOAT_EQ(pCover->GetFrame().w, pCover->GetOpenWidth());
	for (I32 i = 0; i < 3; ++i) {
		const Rect r = pCover->GetCardRect(at, pCover->GetFrame().h, i);
		EXPECT_NEAR(r.x, cover.x + cover.w + 10.0f + (cw - 4 + 10) * float(i), 0.51f) << i;
	}
	// And closed again: 20 % a step.
	Tap(s.x + 10, s.y + s.h - 20);
	EXPECT_FALSE(pCover->IsOpen());
	EXPECT_TRUE(Playing("sounds/menu_close.wav"));
	EXPECT_NEAR(pCover->GetProgress(), 0.8f, 0.02f);
}

TEST_F(SheetCovers, ACardIsHitOnlyInAnOpenStackAndTheHigherOfTwoWins) {
	UIOpSheetCover* pCover = Add(new UIOpSheetCover(Container(3), &m_Delegate, m_Style, String(), 300.0f), 20, 40);
	m_Rig.RunFrame();
	const Rect s = pCover->LocalToScreen(pCover->GetFrame(), false);
	const Vec2f at(s.x, s.y);
	// Closed: a tap on the peeking cards toggles like one on the cover.
	const Rect closedCard = pCover->GetCardRect(at, s.h, 2);
	Tap(closedCard.x + closedCard.w - 2, closedCard.y + closedCard.h / 2);
	EXPECT_TRUE(pCover->IsOpen());
	EXPECT_EQ(pCover->GetTouchedCard(), -1);
	m_Rig.RunFrames(240);
	m_Delegate.m_Events.clear();

	// Open: card 1's right part, where card 2 does not reach, then the
	// overlap of two cards (made by moving the stack half closed).
	const Rect c1 = pCover->GetCardRect(at, s.h, 1);
	Tap(c1.x + 5, c1.y + c1.h / 2);
	EXPECT_EQ(pCover->GetTouchedCard(), 1);
	EXPECT_TRUE(pCover->IsOpen()) << "a card tap leaves the stack open";
	ASSERT_EQ(m_Delegate.m_Events.size(), 1u);
	EXPECT_EQ(m_Delegate.m_Events[0].second, 0) << "the row still hears the click";

	// Closed and opened again: one frame in, the cards still overlap, and a
	// touch on two of them takes the higher.
	Tap(s.x + 10, s.y + s.h - 20);
	Tap(s.x + 10, s.y + s.h - 20);
	ASSERT_TRUE(pCover->IsOpen());
	ASSERT_LT(pCover->GetProgress(), 0.9f);
	const Rect c0 = pCover->GetCardRect(at, s.h, 0);
	const Rect c1b = pCover->GetCardRect(at, s.h, 1);
	ASSERT_LT(c1b.x, c0.x + c0.w) << "overlapping";
	m_Rig.TouchDown((c1b.x + c0.x + c0.w) / 2, c0.y + c0.h / 2);
	m_Rig.RunFrame();
	EXPECT_EQ(pCover->GetTouchedCard(), 1);
	m_Rig.TouchUp((c1b.x + c0.x + c0.w) / 2, c0.y + c0.h / 2);
	m_Rig.RunFrame();
	EXPECT_TRUE(pCover->IsOpen());
}

TEST_F(SheetCovers, TitleLinesCloseUpFromSixAndTheAfflictionsCountTheirTrauma) {
	struct {
		UI32 n;
		float gap;
	} cases[] = {{5, 8.0f}, {6, 4.0f}};
	for (const auto& k : cases) {
		TSmartPtr<UIOpSheetCover> cover = new UIOpSheetCover(Container(k.n), &m_Delegate, m_Style, String(), 300.0f);
		CoverDescProbe* pProbe = new CoverDescProbe(cover, 400.0f);
		m_Rig.Root().AddChild(pProbe, String("probe"), Rect(0, 0, 1, 1));
		m_Rig.RunFrame();
		// The titles are alike, written line by line: each line is an equal
		// share of the quads, in order.
		const std::vector<test::SRigQuad>& quads = m_Rig.Quads();
		ASSERT_EQ(quads.size() % k.n, 0u) << k.n;
		const size_t per = quads.size() / k.n;
		auto top = [&](size_t line) {
			float t = 1e9f;
			for (size_t i = line * per; i < (line + 1) * per; ++i)
				t = std::min({t, quads[i].y0, quads[i].y1});
			return t;
		};
		for (size_t line = 1; line < k.n; ++line)
			EXPECT_NEAR(top(line) - top(line - 1), pProbe->m_fLine + k.gap, 0.51f) << k.n << " line " << line;
		pProbe->RemoveFromParent();
	}

	// An empty container writes nothing.
	{
		TSmartPtr<UIOpSheetCover> cover = new UIOpSheetCover(Container(0), &m_Delegate, m_Style, String(), 300.0f);
		CoverDescProbe* pProbe = new CoverDescProbe(cover, 400.0f);
		m_Rig.Root().AddChild(pProbe, String("probe"), Rect(0, 0, 1, 1));
		m_Rig.RunFrame();
		EXPECT_TRUE(m_Rig.Quads().empty());
		pProbe->RemoveFromParent();
	}

	// Trauma 3 with sickness: the count, the sickness title and its
	// description; trauma 5 alone: the count and no description.
	auto glyphs = [&](std::initializer_list<const char*> titles, bool bTourist) {
		TSmartPtr<IUIOpPropertyContainer> c = new IUIOpPropertyContainer(m_Style);
		for (const char* t : titles)
			c->AddProperty(CoverProp("a", t), DBRef());
		TSmartPtr<UIOpSheetCoverAfflictions> cover =
			new UIOpSheetCoverAfflictions(c, &m_Delegate, m_Style, String(), 300.0f);
		cover->SetTourist(bTourist);
		CoverDescProbe* pProbe = new CoverDescProbe(cover, 1000.0f);
		m_Rig.Root().AddChild(pProbe, String("probe"), Rect(0, 0, 1, 1));
		m_Rig.RunFrame();
		const size_t n = m_Rig.Quads().size();
		pProbe->RemoveFromParent();
		return n;
	};
	auto count = [](const char* key) {
		size_t n = 0;
		const StringW text = SLocString(String(key)).GetString();
		for (I32 i = 0; i < text.GetLength(); ++i)
			n += text[i] != u'\n' ? 1 : 0;
		return n;
	};
	// The batcher writes a quad for every character of a line, blanks and
	// line breaks included: " x 3" and two line breaks after the title.
	const size_t trauma = count("trauma_title") + 6;
	const size_t sick = count("exp_sickness_title");
	EXPECT_EQ(glyphs({"trauma_title", "trauma_title", "trauma_title", "exp_sickness_title"}, false),
		trauma + sick + count("affliction_desc_exp_sickness"));
	EXPECT_EQ(glyphs({"trauma_title", "trauma_title", "trauma_title", "trauma_title", "trauma_title"}, false), trauma);
	EXPECT_EQ(glyphs({"trauma_title", "trauma_title"}, true), trauma + count("affliction_desc_trauma_tourist_2"));
}

} // namespace
