// The event card's face drawn through the interface's 2D batcher in the
// rig, its quads read back from the batcher's corners: the threat row
// (a save's severity of four billion draws five icons, three draws three
// from the label area's end), the time limit of 12 rounds, and the
// description scale a far too long text settles at.
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/worldmap/UIMapEventCard.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

struct SCardQuad {
	float x0, y0, x1, y1, u0, v0;
};

struct SQuadSink {
	std::vector<SDrawVertex> corners;
	static void Take(SDrawVertex* pCorner, void* pUser) { static_cast<SQuadSink*>(pUser)->corners.push_back(*pCorner); }
	std::vector<SCardQuad> Quads() const {
		std::vector<SCardQuad> quads;
		for (size_t i = 0; i + 3 < corners.size(); i += 4) {
			SCardQuad q {corners[i].x, corners[i].y, corners[i].x, corners[i].y, corners[i].u, corners[i].v};
			for (size_t k = i; k < i + 4; ++k) {
				q.x0 = std::min(q.x0, corners[k].x);
				q.y0 = std::min(q.y0, corners[k].y);
				q.x1 = std::max(q.x1, corners[k].x);
				q.y1 = std::max(q.y1, corners[k].y);
				q.u0 = std::min(q.u0, corners[k].u);
				q.v0 = std::min(q.v0, corners[k].v);
			}
			quads.push_back(q);
		}
		return quads;
	}
};

struct EventCardFace : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		ASSERT_NE(test::StartWorldMapCampaign(rig), nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
		const DBRef cards = rig.App().GetDatabase()->GetRoot().ResolvePath("/ui_worldmap.cards");
		test::ResolvePlaces(cards);
		pDraw = GetUIAppHost()->GetUIDraw();
		ASSERT_NE(pDraw, nullptr);
	}
	void TearDown() override { spMap = nullptr; }
	CSimEvent* Card(const char* name) {
		CDBNode* pNode = rig.App().GetDatabase()->GetRoot().ResolvePath("/ui_worldmap.cards").FindChild(name).GetNode();
		return IsKindOf(pNode, &CSimEvent::s_ClassDesc) ? static_cast<CSimEvent*>(pNode) : nullptr;
	}
	// The face's quads for the 322 x 460 card at the origin.
	std::vector<SCardQuad> Draw(UIMapEventCard& card) {
		SQuadSink sink;
		pDraw->DrawBeginUntracked();
		pDraw->SetVertexCallback(&SQuadSink::Take, &sink);
		card.DrawCard(pDraw, Rect(0.0f, 0.0f, 322.0f, 460.0f), 1.0f);
		pDraw->ClearVertexCallback();
		pDraw->DrawEndUntracked(0);
		return sink.Quads();
	}
	static std::vector<SCardQuad> Of(const std::vector<SCardQuad>& quads, const char* box) {
		const SGenbox* pBox = SUIImage(String(box)).GetBox();
		std::vector<SCardQuad> found;
		for (const SCardQuad& q : quads)
			if (pBox && std::fabs(q.u0 - pBox->m_fU) < 1e-5f && std::fabs(q.v0 - pBox->m_fV) < 1e-5f)
				found.push_back(q);
		return found;
	}

	CUIRig rig;
	TSmartPtr<CGameWorldMap> spMap;
	CDrawBase* pDraw = nullptr;
};

TEST_F(EventCardFace, TheThreatRowShowsAtMostFiveIcons) {
	CSimEvent* pHuge = Card("threat_huge");
	ASSERT_NE(pHuge, nullptr);
	ASSERT_EQ(pHuge->GetSeverity(), 4000000000u);
	UIMapEventCard huge(DBRef(), pHuge, pHuge->GetLocation());
	huge.ApplyStyle(DBRef());
	EXPECT_EQ(Of(Draw(huge), "THREATICON_SMALL").size(), size_t(UIMapEventCard::MAX_THREAT_ICONS));

	// Three, from 4 pixels left of the label area's end, 1.2 widths apart.
	CSimEvent* pThree = Card("mission_a");
	UIMapEventCard three(DBRef(), pThree, pThree->GetLocation());
	three.ApplyStyle(DBRef());
	const std::vector<SCardQuad> icons = Of(Draw(three), "THREATICON_SMALL");
	ASSERT_EQ(icons.size(), 3u);
	const float t = UIRound(0.12f * 460.0f);
	const float barX = 1.0f, barW = 320.0f;
	const float cw = SUIImage(String("EVENTICON_CIRCLE")).GetSize().x;
	const float labelEnd = (barX + 6.0f + cw + 6.0f) + (barW - 12.0f - cw - 16.0f);
	const float iw = SUIImage(String("THREATICON_SMALL")).GetSize().x;
	for (int k = 0; k < 3; ++k)
		EXPECT_NEAR((icons[size_t(k)].x0 + icons[size_t(k)].x1) / 2.0f, labelEnd - 4.0f - float(k) * 1.2f * iw, 0.51f)
			<< k;
	(void)t;
}

TEST_F(EventCardFace, TwelveRoundsShowTheOpenTimeLimit) {
	CSimEvent* pHuge = Card("threat_huge");
	UIMapEventCard card(DBRef(), pHuge, pHuge->GetLocation());
	card.ApplyStyle(DBRef());
	const std::vector<SCardQuad> icons = Of(Draw(card), "ICON_TIMELIMIT_0");
	ASSERT_EQ(icons.size(), 1u);
	const float t = UIRound(0.12f * 460.0f);
	const float pb = t + UIRound(0.49f * (460.0f - t));
	EXPECT_NEAR(icons[0].x0, 16.0f, 0.51f);
	EXPECT_NEAR(icons[0].y1, pb + 4.0f, 0.51f);
}

// Measured on the first draw only: the scale falls by 0.98 a step and
// stops at 0.8858 though the text still does not fit, then stays.
TEST_F(EventCardFace, ALongDescriptionSettlesItsScaleOnce) {
	CSimEvent* pLong = Card("long_text");
	UIMapEventCard card(DBRef(), pLong, pLong->GetLocation());
	card.ApplyStyle(DBRef());
	EXPECT_EQ(card.m_fDescScale, 1.0f);
	Draw(card);
	EXPECT_NEAR(card.m_fDescScale, 0.8858f, 1e-4f);
	Draw(card);
	EXPECT_NEAR(card.m_fDescScale, 0.8858f, 1e-4f);
}

} // namespace
