// The world map's operative card on the rig: its face's layout, the
// previews of a change, the outline's fade, being lost, a member gone from
// the squad, and the speech bubble.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/MathDevice.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/operative/UIMapOperative.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using test::CUIRig;

namespace {

// Builds operative cards over nodes of the rig's database and checks them in two ways. Layout and
// preview colours are read from the quads of a frame, once the card has joined the rig's root. The
// outline's fade and the lost clock are stepped by calling OnUpdate with a chosen time step, so
// the expected values can be worked out exactly. SetUp seeds the math device with a fixed number,
// and a rig that is not ready ends the test before its body runs.
class MapOperativeCards : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		GetMathDevice()->Seed(11);
	}
	// The cast is made only after the class check. An unknown id or a node of another class gives
	// null, so the ids used here must name operatives under "ui_operatives".
	CSimOperative* Op(const char* id) {
		CDBNode* pNode = m_Rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives").FindChild(id).GetNode();
		return pNode && IsKindOf(pNode, &CSimOperative::s_ClassDesc) ? static_cast<CSimOperative*>(pNode) : nullptr;
	}
	TSmartPtr<UIMapOperative> Card(const char* id, UI32 flags) {
		TSmartPtr<UIMapOperative> card =
			new UIMapOperative(Op(id), GetUIStyle("cardview_operative_hlist").FindChild("operative"), flags);
		card->ReapplyStyle();
		return card;
	}
	static void Update(UIOperative& card, float dt) {
		SUIUpdateContext ctx;
		ctx.m_fDt = dt;
		card.OnUpdate(ctx);
	}
	CUIRig m_Rig;
};

TEST_F(MapOperativeCards, ATouristGivenExposureShowsHappiness) {
	const UI32 flags = OPCARD_HEALTH_BAR | OPCARD_EXPOSURE_BAR;
	EXPECT_EQ(Card("op_visitor", flags)->GetCardFlags(), OPCARD_HEALTH_BAR | OPCARD_HAPPINESS_BAR);
	EXPECT_EQ(Card("op_sick", flags)->GetCardFlags(), flags);
}

TEST_F(MapOperativeCards, TheFaceLaysOutPortraitAndMetersByTheCardsSize) {
	// 160 x 238: meters (12, 172, 136, 50) in 8-pixel rows, their icons
	// taking the left; with health and morale the rows are 172 and 214.
	TSmartPtr<UIMapOperative> card = Card("op_sick", OPCARD_HEALTH_BAR | OPCARD_MORALE_BAR);
	m_Rig.Root().AddChild(card, String("map"), Rect(0, 0, 160, 238));
	m_Rig.RunFrame();
	// The bars start right of their icons, by half the health icon's width, rounded, plus 4. The
	// last row sits at the bottom of the meter box: 172 + 50 - 8 = 214.
	const float shift = std::round(SUIImage(ICON_HEALTH).GetSize().x / 2.0f) + 4.0f;
	bool bHealth = false, bMorale = false;
	for (const test::SRigQuad& q : m_Rig.Quads()) {
		bHealth |= std::fabs(q.x0 - (12.0f + shift)) < 0.5f && std::fabs(q.y0 - 172.0f) < 0.5f && std::fabs(q.y1 - 180.0f) < 0.5f;
		bMorale |= std::fabs(q.x0 - (12.0f + shift)) < 0.5f && std::fabs(q.y0 - 214.0f) < 0.5f && std::fabs(q.y1 - 222.0f) < 0.5f;
	}
	EXPECT_TRUE(bHealth);
	EXPECT_TRUE(bMorale);
}

TEST_F(MapOperativeCards, GainsPreviewGreenLossesRedAndTheOutlineFades) {
	TSmartPtr<UIMapOperative> card = Card("op_sick", OPCARD_HEALTH_BAR | OPCARD_MORALE_BAR);
	m_Rig.Root().AddChild(card, String("map"), Rect(0, 0, 160, 238));
	// A zero is no loss: one gain beside a zero is enough for green.
	struct SCase {
		I32 health, morale;
		bool bGreen;
	} const cases[] = {{-10, -5, false}, {0, 1, true}, {5, 0, true}};
	for (const SCase& c : cases) {
		STraumaChange change;
		change.SetActive(true);
		change.m_iHealth = c.health;
		change.m_iMorale = c.morale;
		card->SetChange(change);
		m_Rig.RunFrames(30);
		// The marker circle's colour tells green from red at any pulse.
		bool bGreen = false, bRed = false;
		for (const test::SRigQuad& q : m_Rig.Quads()) {
			// Red is the lowest byte, then green, then blue; the top byte is left out of the
			// match.
			const UI32 r = q.color & 0xFF, g = (q.color >> 8) & 0xFF, b = (q.color >> 16) & 0xFF;
			bGreen |= r == 127 && g == 255 && b == 127;
			bRed |= r == 255 && g == 76 && b == 76;
		}
		EXPECT_EQ(bGreen, c.bGreen) << c.health << " " << c.morale;
		EXPECT_EQ(bRed, !c.bGreen) << c.health << " " << c.morale;
	}
	STraumaChange off;
	card->SetChange(off);
	EXPECT_FALSE(card->GetChange().m_bActive);
	// The 5 comes from the last case above, so reordering the cases changes this value.
	EXPECT_EQ(card->GetChange().m_iHealth, 5) << "an inactive change only ends the preview";
	float h = card->GetHighlight();
	for (int i = 0; i < 5; ++i) {
		Update(*card, 1.0f / 30.0f);
		// The factor is 0.9 for a sixtieth of a second, so a step of 1/30 s gives 0.9 squared: 0.5
		// would fall to 0.405.
		const float expected = h * std::pow(0.9f, 2.0f);
		EXPECT_NEAR(card->GetHighlight(), expected, 1e-5f);
		h = card->GetHighlight();
	}
}

TEST_F(MapOperativeCards, ALostCardGreysOnceAndAGoneMemberKeepsItsSnapshot) {
	TSmartPtr<UIMapOperative> card = Card("op_sick", OPCARD_HEALTH_BAR);
	card->MarkLost();
	for (int i = 0; i < 30; ++i)
		Update(*card, 1.0f / 60.0f);
	EXPECT_NEAR(card->GetLostTime(), 0.5f, 1e-4f);
	// Had the second mark restarted the clock, it would read 0 here instead of 0.5.
	card->MarkLost();
	EXPECT_NEAR(card->GetLostTime(), 0.5f, 1e-4f) << "marked once";
	// Another second would bring the sum to 1.5, so this shows the clock stopping at 1.
	for (int i = 0; i < 60; ++i)
		Update(*card, 1.0f / 60.0f);
	EXPECT_FLOAT_EQ(card->GetLostTime(), 1.0f);
	// Not in any squad: the snapshot stays as read.
	EXPECT_EQ(card->GetInfo().m_sName, String("op_sick"));
	EXPECT_EQ(card->GetInfo().m_iStatus, OPINFO_EXPOSURE_SICK);
	m_Rig.Root().AddChild(card, String("map"), Rect(0, 0, 160, 238));
	m_Rig.RunFrame();
	EXPECT_FALSE(m_Rig.Quads().empty());
}

} // namespace
