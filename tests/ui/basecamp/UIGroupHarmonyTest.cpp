// The group harmony bar over the rig's campaign (quads): operatives with
// traits of tests/fixtures/ui/ui_slots.hxx placed in the deployment slots
// give the squad drama 3, -3 or 0; the marker walks toward its cell one cell
// every 1/16 s, the number shows in the gain or loss colour, and the cells'
// colours are the style's gradient. Also the column split the bar and the
// slot rows share.
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIGroupHarmonyCtrl.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>

using namespace vorn;
using test::CUIRig;

namespace {

TEST(UISplitRectColumns, NoneOneOrEqualColumnsWithTheirGaps) {
	EXPECT_EQ(SplitRectColumns(Rect(10, 20, 300, 40), 0, 2.0f).GetCount(), 0u);
	const TArray<Rect> one = SplitRectColumns(Rect(10, 20, 300, 40), 1, 2.0f);
	ASSERT_EQ(one.GetCount(), 1u);
	EXPECT_EQ(one[0], Rect(10, 20, 300, 40));
	const TArray<Rect> seven = SplitRectColumns(Rect(10, 20, 300, 40), 7, 2.0f);
	ASSERT_EQ(seven.GetCount(), 7u);
	const float w = (300.0f - 12.0f) / 7.0f;
	for (UI32 i = 0; i < 7; ++i) {
		EXPECT_FLOAT_EQ(seven[i].x, 10.0f + float(i) * (w + 2.0f)) << i;
		EXPECT_FLOAT_EQ(seven[i].w, w) << i << ": not rounded";
		EXPECT_EQ(seven[i].y, 20.0f);
		EXPECT_EQ(seven[i].h, 40.0f);
	}
	const TArray<Rect> slots = SplitRectColumns(Rect(0, 0, 600, 100), 3, 20.0f);
	ASSERT_EQ(slots.GetCount(), 3u);
	EXPECT_NEAR(slots[1].x, 206.67f, 0.01f);
	EXPECT_NEAR(slots[2].x, 413.33f, 0.01f);
	EXPECT_NEAR(slots[0].w, 186.67f, 0.01f);
}

// The stations' campaign with the fixture's traits among the sample's and
// the bar in the rig's root at (100, 600), 500 x 90.
class CHarmonyRig {
public:
	CHarmonyRig() {
		if (!rig.IsReady() || !(pSim = test::StartStationsCampaign(rig)))
			return;
		const DBRef root = rig.App().GetDatabase()->GetRoot();
		for (const char* kind : {"traits", "effects"}) {
			const DBRef from = root.ResolvePath((std::string("/ui_slots.") + kind).c_str());
			DBRef to = root.ResolvePath((std::string("/game.sim.traits_mutations.") + kind).c_str());
			for (I32 i = 0; i < from.GetChildCount(); ++i)
				to.AddChild(from.GetChild(i).Clone(), true);
		}
		pBar = static_cast<UIGroupHarmonyCtrl*>(rig.Root().AddChild(
			new UIGroupHarmonyCtrl(root.ResolvePath("/ui_slots.harmony")), String(), Rect(100, 600, 500, 90)));
	}
	bool IsReady() const { return pBar != nullptr; }
	// One operative with each trait, in slots 0, 1, ...
	void Place(std::initializer_list<const char*> traits) {
		CSimStation* pDeployment = pSim->FindStation("deployment");
		DBRef barracks(pSim->GetBarracksStation());
		UI32 slot = 0;
		for (const char* trait : traits) {
			char id[16];
			std::snprintf(id, sizeof(id), "hm_%u", unsigned(m_uiMade++));
			const DBRef op = barracks.CreateChild("sim_Operative", id);
			op.SetString("role", "marine");
			op.SetString("station", "barracks");
			op.SetString("traits", trait);
			op.SetUI32("level", 1);
			op.SetUI32("health", 100);
			op.SetUI32("morale", 50);
			ASSERT_TRUE(pDeployment->Assign(static_cast<CSimOperative*>(op.Get()), slot++)) << trait;
		}
	}
	void Clear() {
		CSimStation* pDeployment = pSim->FindStation("deployment");
		for (UI32 i = 0; i < pDeployment->GetSlotCount(); ++i)
			pDeployment->Recall(i, false);
	}

	CUIRig rig;
	CSimulation* pSim = nullptr;
	UIGroupHarmonyCtrl* pBar = nullptr;

private:
	UI32 m_uiMade = 0;
};

// The seven cells' quads, left to right, by the fixture's gradient.
std::vector<test::SRigQuad> CellQuads(const CUIRig& rig, const UIGroupHarmonyCtrl& bar) {
	std::vector<test::SRigQuad> cells;
	for (I32 i = 0; i < UIGroupHarmonyCtrl::CELLS; ++i) {
		const UI32 colour = PackUIColor(bar.GetCell(i).m_Color, 1.0f);
		for (const test::SRigQuad& q : rig.Quads())
			if (q.color == colour && q.y1 > 620.0f && q.x0 >= 170.0f) {
				cells.push_back(q);
				break;
			}
	}
	return cells;
}

bool HasQuadOfColour(const CUIRig& rig, const Color4& colour) {
	const UI32 packed = PackUIColor(colour, 1.0f);
	for (const test::SRigQuad& q : rig.Quads())
		if (q.color == packed)
			return true;
	return false;
}

TEST(UIGroupHarmony, TheMarkerAndTheNumberFollowTheSquadsDrama) {
	const struct {
		std::initializer_list<const char*> traits;
		I32 value, marker;
		bool bNumber;
	} cases[] = {
		{{"ui_calm", "ui_calm"}, 0, 3, false},
		{{"ui_accord"}, 3, 6, true},
		{{"ui_discord", "ui_calm"}, -3, 0, true},
		{{}, 0, -1, false},
	};
	for (const auto& c : cases) {
		CHarmonyRig h;
		ASSERT_TRUE(h.IsReady()) << h.rig.GetError();
		const Color4 gain = GetUIColor("text_positive"), loss = GetUIColor("text_negative");
		ASSERT_NE(PackUIColor(gain, 1.0f), PackUIColor(loss, 1.0f)) << "the content names both colours";
		h.Place(c.traits);
		h.rig.RunFrames(60);
		const std::string what = std::to_string(c.value) + " marker " + std::to_string(c.marker);
		EXPECT_EQ(h.pBar->GetValue(), c.value) << what;
		EXPECT_EQ(h.pBar->GetMarker(), c.marker) << what;
		EXPECT_EQ(h.pBar->GetTextAlpha(), c.bNumber ? 1.0f : 0.0f) << what;
		if (c.bNumber) {
			EXPECT_EQ(HasQuadOfColour(h.rig, gain), c.value >= 1) << what;
			EXPECT_EQ(HasQuadOfColour(h.rig, loss), c.value < 1) << what;
		}
		const std::vector<test::SRigQuad> cells = CellQuads(h.rig, *h.pBar);
		ASSERT_EQ(cells.size(), 7u) << what;
		for (I32 i = 0; i < 7; ++i) {
			const float top = cells[size_t(i)].y0;
			// The rectangle's top is 627; a cell left down stands 10 lower.
			EXPECT_NEAR(top, i == c.marker ? 627.0f : 637.0f, 0.5f) << what << " cell " << i;
		}
	}
}

TEST(UIGroupHarmony, TheMarkerWalksOneCellASixteenthOfASecondAndLeavesWhenTheSlotsEmpty) {
	CHarmonyRig h;
	ASSERT_TRUE(h.IsReady()) << h.rig.GetError();
	h.rig.RunFrames(5);
	EXPECT_EQ(h.pBar->GetMarker(), -1);
	h.Place({"ui_accord"});
	std::vector<I32> path;
	for (int frame = 0; frame < 40; ++frame) {
		h.rig.RunFrame();
		path.push_back(h.pBar->GetMarker());
	}
	// A step at once, then one whenever the sixteenth of a second has run
	// down: at 60 frames a second every fourth or fifth frame, never two
	// cells at a time, seven steps from off the bar to the last cell.
	EXPECT_EQ(path[0], 0);
	std::vector<size_t> steps;
	for (size_t i = 1; i < path.size(); ++i) {
		EXPECT_LE(std::abs(path[i] - path[i - 1]), 1) << "frame " << i;
		if (path[i] != path[i - 1])
			steps.push_back(i);
	}
	ASSERT_EQ(steps.size(), 6u);
	EXPECT_EQ(path.back(), 6);
	for (size_t k = 0; k < steps.size(); ++k) {
		const size_t gap = steps[k] - (k ? steps[k - 1] : 0);
		EXPECT_TRUE(gap == 4 || gap == 5) << "step " << k << " after " << gap << " frames";
	}
	h.Clear();
	h.rig.RunFrames(40);
	EXPECT_EQ(h.pBar->GetMarker(), -1);
	EXPECT_EQ(h.pBar->GetValue(), 0);
}

TEST(UIGroupHarmony, TheCellsMixTheStyleColoursComponentByComponent) {
	CHarmonyRig h;
	ASSERT_TRUE(h.IsReady()) << h.rig.GetError();
	const Color4 l(1.0f, 0.9f, 0.0f, 0.3f), c(1.0f, 0.3f, 0.6f, 0.0f), r(0.4f, 0.0f, 0.9f, 0.6f);
	const auto mix = [](const Color4& a, const Color4& b, float t) {
		return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
	};
	const Color4 expected[7] = {l, mix(l, c, 1.0f / 3.0f), mix(l, c, 2.0f / 3.0f), c, mix(c, r, 1.0f / 3.0f),
		mix(c, r, 2.0f / 3.0f), r};
	for (I32 i = 0; i < 7; ++i) {
		const Color4& got = h.pBar->GetCell(i).m_Color;
		EXPECT_NEAR(got.a, expected[i].a, 1e-5f) << i;
		EXPECT_NEAR(got.r, expected[i].r, 1e-5f) << i;
		EXPECT_NEAR(got.g, expected[i].g, 1e-5f) << i;
		EXPECT_NEAR(got.b, expected[i].b, 1e-5f) << i;
	}
}

} // namespace
