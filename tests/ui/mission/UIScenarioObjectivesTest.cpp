// The HUD's list of objectives over the fixture level, read back from the
// quads of the HUD pass: one row an objective (a circle, a mark for a
// failed or completed one), a completed row fading out in its fifth
// second while its row shrinks, a fresh change drawn larger.
#include "game/scenario/ScenarioObjective.h"
#include "tests/ui/mission/MissionScreenRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vorn;
using namespace vorn::mission_test;

namespace objectives_test {

struct SRowQuad {
	float x, y, w, h;
	UI32 rgb, alpha;
};

struct SRowQuads {
	std::vector<SDrawVertex> corners;
	static void Collect(SDrawVertex* pCorner, void* pUser) { static_cast<SRowQuads*>(pUser)->corners.push_back(*pCorner); }
};

// The HUD pass's box quads in the objectives' column: left edge at the
// column, square, above the portraits.
std::vector<SRowQuad> RowBoxes(SMissionRig& m) {
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	if (!pDraw)
		return {};
	const Rect safe = pDraw->GetSafeRect();
	SRowQuads quads;
	pDraw->DrawBeginUntracked();
	pDraw->SetVertexCallback(&SRowQuads::Collect, &quads);
	m.Screen().DrawHUD(pDraw);
	pDraw->ClearVertexCallback();
	pDraw->DrawEndUntracked(0);
	std::vector<SRowQuad> out;
	for (size_t i = 0; i + 3 < quads.corners.size(); i += 4) {
		float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
		for (size_t k = i; k < i + 4; ++k) {
			x0 = std::min(x0, quads.corners[k].x);
			y0 = std::min(y0, quads.corners[k].y);
			x1 = std::max(x1, quads.corners[k].x);
			y1 = std::max(y1, quads.corners[k].y);
		}
		const UI32 c = quads.corners[i].uiColor;
		if (std::fabs(x0 - (safe.x + 10.0f)) < 0.5f && y0 < safe.y + 0.4f * safe.h && std::fabs((x1 - x0) - (y1 - y0)) < 0.5f)
			out.push_back({x0, y0, x1 - x0, y1 - y0, c & 0xFFFFFFu, c >> 24});
	}
	return out;
}

} // namespace objectives_test

using namespace objectives_test;

TEST(MissionHUD, ObjectivesAreListedAndACompletedOneFadesOutInItsFifthSecond) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	ASSERT_NE(m.AddOperative(2.0f, 2.0f), nullptr);
	m.pRun->AddObjectives(String("ui_obj_open,ui_obj_lost,ui_obj_done"));
	const auto data = [&](const char* name) { return MakeObjectiveLink(*m.pRun, String(name)).GetData(); };
	ASSERT_TRUE(data("ui_obj_open") && data("ui_obj_lost") && data("ui_obj_done"));
	data("ui_obj_open")->m_iProgress = 2;
	data("ui_obj_open")->m_iMaxProgress = 5;
	data("ui_obj_lost")->m_iRating = -1;
	data("ui_obj_done")->m_iRating = 1;
	for (const char* name : {"ui_obj_open", "ui_obj_lost", "ui_obj_done"})
		data(name)->m_fStateTimer = 10.0f;
	const UI32 red = PackColor(Color4(1.0f, 1.0f, 0.0f, 0.0f)) & 0xFFFFFFu;
	const UI32 green = PackColor(Color4(1.0f, 0.0f, 1.0f, 0.0f)) & 0xFFFFFFu;

	data("ui_obj_done")->m_fStateTimer = 1.0f;
	std::vector<SRowQuad> boxes = RowBoxes(m);
	// Open: a circle; failed: a circle and a red mark; done: a circle and a green mark.
	ASSERT_EQ(boxes.size(), 5u);
	EXPECT_FLOAT_EQ(boxes[1].y - boxes[0].y, 40.0f);
	EXPECT_EQ(boxes[2].rgb, red);
	EXPECT_FLOAT_EQ(boxes[3].y - boxes[1].y, 40.0f);
	EXPECT_EQ(boxes[4].rgb, green);
	EXPECT_EQ(boxes[4].alpha, 255u);

	// Half way through its fifth second the row is half shown.
	data("ui_obj_done")->m_fStateTimer = 4.5f;
	boxes = RowBoxes(m);
	ASSERT_EQ(boxes.size(), 5u);
	EXPECT_NEAR(float(boxes[3].alpha), 127.5f, 1.0f);
	EXPECT_NEAR(float(boxes[4].alpha), 127.5f, 1.0f);
	data("ui_obj_done")->m_fStateTimer = 5.01f;
	EXPECT_EQ(RowBoxes(m).size(), 3u) << "gone after five seconds";

	// A result that has just changed is drawn a fifth larger, its row too.
	data("ui_obj_lost")->m_fStateTimer = 0.0f;
	boxes = RowBoxes(m);
	ASSERT_EQ(boxes.size(), 3u);
	EXPECT_NEAR(boxes[1].w, boxes[0].w * 1.2f, 0.01f);
	// A failed objective stays, in red.
	data("ui_obj_lost")->m_fStateTimer = 100.0f;
	boxes = RowBoxes(m);
	ASSERT_EQ(boxes.size(), 3u);
	EXPECT_EQ(boxes[2].rgb, red);
}
