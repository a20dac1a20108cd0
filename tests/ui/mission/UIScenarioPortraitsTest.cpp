// The squad's portraits over the fixture level: a tap on one selects its
// operative through the radial menu (a second tap on the same one closes
// it, another portrait moves it), and while an ability is armed the
// operatives it would reach glow behind their portraits with a mark of
// what it would do, read back from the quads of the HUD pass.
#include "game/scenario/GameWorldScenario.h"
#include "tests/ui/mission/MissionScreenRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vorn;
using namespace vorn::mission_test;

namespace portraits_test {

struct SPortraitQuad {
	float cx, cy, w, h;
	UI32 rgb, alpha;
};

struct SPortraitQuads {
	std::vector<SDrawVertex> corners;
	static void Collect(SDrawVertex* pCorner, void* pUser) {
		static_cast<SPortraitQuads*>(pUser)->corners.push_back(*pCorner);
	}
};

std::vector<SPortraitQuad> HudQuads(SMissionRig& m) {
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	if (!pDraw)
		return {};
	SPortraitQuads quads;
	pDraw->DrawBeginUntracked();
	pDraw->SetVertexCallback(&SPortraitQuads::Collect, &quads);
	m.Screen().DrawHUD(pDraw);
	pDraw->ClearVertexCallback();
	pDraw->DrawEndUntracked(0);
	std::vector<SPortraitQuad> out;
	for (size_t i = 0; i + 3 < quads.corners.size(); i += 4) {
		float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
		for (size_t k = i; k < i + 4; ++k) {
			x0 = std::min(x0, quads.corners[k].x);
			y0 = std::min(y0, quads.corners[k].y);
			x1 = std::max(x1, quads.corners[k].x);
			y1 = std::max(y1, quads.corners[k].y);
		}
		const UI32 c = quads.corners[i].uiColor;
		out.push_back({0.5f * (x0 + x1), 0.5f * (y0 + y1), x1 - x0, y1 - y0, c & 0xFFFFFFu, c >> 24});
	}
	return out;
}

// The quads centred on the point (within half a pixel).
std::vector<SPortraitQuad> At(const std::vector<SPortraitQuad>& quads, const Vec2f& at) {
	std::vector<SPortraitQuad> out;
	for (const SPortraitQuad& q : quads)
		if (std::fabs(q.cx - at.x) < 0.5f && std::fabs(q.cy - at.y) < 0.5f)
			out.push_back(q);
	return out;
}

CGameTouchInput PortraitTap(const SHUDButton& portrait) {
	return SMissionRig::Tap(Vec2f(portrait.m_fX + 0.5f * portrait.m_fW, portrait.m_fY + 0.5f * portrait.m_fH));
}

} // namespace portraits_test

using namespace portraits_test;

TEST(MissionHUD, APortraitTapOpensTheMenuOnItsOperativeAndASecondOneClosesIt) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pFirst = m.AddOperative(2.0f, 2.0f);
	CScenarioOperative* pSecond = m.AddOperative(6.0f, 2.0f);
	ASSERT_TRUE(pFirst && pSecond);
	m.Frame();
	CUIGameplayScenario& screen = m.Screen();
	const UIScenarioRadialMenu& menu = screen.GetRadialMenu();
	EXPECT_FALSE(menu.IsOpen()) << "the first operative is selected, the menu closed";
	EXPECT_EQ(menu.GetSelected(), pFirst);
	// Pause, move-out or halt, then the portraits.
	ASSERT_EQ(screen.GetButtons().m_aButtons.GetCount(), 4u);
	const SHUDButton first = screen.GetButtons().m_aButtons[2];
	const SHUDButton second = screen.GetButtons().m_aButtons[3];
	struct SStep {
		const SHUDButton* pPortrait;
		bool bOpen;
		CScenarioOperative* pSelected;
	};
	const SStep steps[] = {
		{&second, true, pSecond}, // another operative: selected, opened, framed
		{&first, true, pFirst},	  // a different one while open moves the menu
		{&first, false, pFirst},  // the same one again closes it
		{&first, true, pFirst},	  // and opens it once more
	};
	for (const SStep& step : steps) {
		CGameTouchInput tap = PortraitTap(*step.pPortrait);
		EXPECT_NE(screen.DispatchInput(tap), 0);
		EXPECT_EQ(menu.IsOpen(), step.bOpen);
		EXPECT_EQ(menu.GetSelected(), step.pSelected);
		// The touch layer keeps its gestures to the camera while it shows.
		EXPECT_EQ(screen.GetUX().m_OpSheet.IsOpen(), step.bOpen);
		if (step.bOpen) {
			EXPECT_EQ(screen.GetUX().m_Selected.Get(), step.pSelected);
			EXPECT_TRUE(screen.GetUX().m_Pan.m_bFraming);
		}
		m.Frame();
		EXPECT_EQ(m.pRun->IsPaused(SCN_PAUSE_SCREEN), step.bOpen) << "held while the menu is open";
	}
}

TEST(MissionHUD, OperativesTheArmedAbilityReachesGlowAndAreMarkedBesideTheirPortraits) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative(2.0f, 2.0f);
	ASSERT_TRUE(pOp && pOp->GetWorldObject());
	pOp->AddAbilities(String("t_beam,S_ranger_recon"));
	pOp->RebuildAbilities();
	m.Frame();
	CUIGameplayScenario& screen = m.Screen();
	UIScenarioRadialMenu& menu = screen.GetRadialMenu();
	CGameWorldScenario* pWorld = screen.GetMission();
	ASSERT_TRUE(pWorld);
	menu.Open(pOp);
	m.Frame();
	const SHUDButton portrait = screen.GetButtons().m_aButtons.GetCount() > 1 ? screen.GetButtons().m_aButtons[1]
																			  : SHUDButton();
	ASSERT_STREQ(portrait.m_Command.GetText(), "select_op") << "the menu hides the halt button";
	const float cx = portrait.m_fX + 35.0f;
	const float bottom = portrait.m_fY + portrait.m_fH;
	const Vec2f glowAt(cx, bottom - 35.0f);
	const Vec2f markAt(cx + 35.0f, bottom - 70.0f);
	const auto glow = [&](const std::vector<SPortraitQuad>& quads) {
		for (const SPortraitQuad& q : At(quads, glowAt))
			if (std::fabs(q.w - 130.0f) < 0.5f && std::fabs(q.h - 130.0f) < 0.5f)
				return q;
		return SPortraitQuad{0, 0, 0, 0, 0, 0};
	};
	const UI32 red = PackColor(Color4(1.0f, 1.0f, 0.0f, 0.0f)) & 0xFFFFFFu;
	const UI32 white = 0xFFFFFFu;
	const float pulse = screen.GetPulseScale();

	struct SCase {
		const char* pszAbility;
		bool bHighlighted;
		UI32 glowRgb; // 0: no glow
	};
	const SCase cases[] = {
		{"t_beam", false, 0},				// armed, but the operative is out of its reach
		{"t_beam", true, red},				// a corridor marks an area: red, the skull beside
		{"S_ranger_recon", true, white},	// a scan: white, its own icon beside
		{nullptr, true, 0},					// highlighted with nothing armed
	};
	for (const SCase& c : cases) {
		menu.m_Armed = c.pszAbility ? SAbilityRef::Find(pOp, String(c.pszAbility)) : SAbilityRef();
		ASSERT_EQ(menu.GetArmed().IsLive(), c.pszAbility != nullptr) << c.pszAbility;
		pWorld->ClearHighlights();
		if (c.bHighlighted)
			pWorld->AddHighlight(pOp->GetWorldObject());
		const std::vector<SPortraitQuad> quads = HudQuads(m);
		const SPortraitQuad g = glow(quads);
		const std::vector<SPortraitQuad> marks = At(quads, markAt);
		if (!c.glowRgb) {
			EXPECT_EQ(g.w, 0.0f) << (c.pszAbility ? c.pszAbility : "none");
			EXPECT_TRUE(marks.empty());
			continue;
		}
		EXPECT_EQ(g.rgb, c.glowRgb) << c.pszAbility;
		EXPECT_NEAR(float(g.alpha), pulse * 255.0f, 1.5f);
		// The mark: white at 0.9, at least half its box's size.
		ASSERT_EQ(marks.size(), 1u) << c.pszAbility;
		EXPECT_EQ(marks[0].rgb, white);
		EXPECT_NEAR(float(marks[0].alpha), 0.9f * 255.0f, 1.5f);
		IUIAppHost* pHost = GetUIAppHost();
		CDrawBase* pDraw = pHost->GetUIDraw();
		SGenbox* pBox = std::string(c.pszAbility) == "t_beam" ? pDraw->FindGenbox("ICON_AT_DEATHS_DOOR").Get()
															   : menu.GetArmed().m_Ability.Get()->GetIconBox();
		ASSERT_TRUE(pBox);
		const Vec2f size = pDraw->GetGenboxSize(pBox);
		const float scale = marks[0].w / size.x;
		EXPECT_GE(scale, 0.5f - 1e-3f);
		EXPECT_LE(scale, 0.7f + 1e-3f);
		EXPECT_NEAR(marks[0].h / size.y, scale, 1e-3f);
	}
}
