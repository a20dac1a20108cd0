// The station screens' shared controls as the interface draws them (the
// rig's quads): the title's frame only while it is enabled, the info box's
// strip tied to the screen's right edge through its slide, and a price of
// nothing shown as the free text.
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using test::CUIRig;

namespace {

// Quads with a corner at the point (within half a pixel).
size_t CornersAt(const CUIRig& rig, float x, float y) {
	size_t count = 0;
	for (const test::SRigQuad& q : rig.Quads())
		count += std::fabs(q.x0 - x) < 0.5f && std::fabs(q.y0 - y) < 0.5f ? 1 : 0;
	return count;
}

TEST(UIStationControlsQuads, TheTitleDrawsItsFrameOnlyWhileEnabled) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UIStationTitleCtrl* pTitle = static_cast<UIStationTitleCtrl*>(rig.Root().AddChild(
		new UIStationTitleCtrl(nullptr, GetUIStyle("button")), String("upgrade"), Rect(40, 30, 999, 999)));
	pTitle->SetOffered(true);
	rig.RunFrames(30);
	EXPECT_GT(CornersAt(rig, 40, 30), 0u) << "the frame's top-left piece";
	pTitle->SetOffered(false);
	rig.RunFrames(60);
	EXPECT_FALSE(pTitle->IsEnabled());
	EXPECT_EQ(CornersAt(rig, 40, 30), 0u) << "disabled: no frame";
	EXPECT_FALSE(rig.Quads().empty()) << "the icon and name still show";
}

TEST(UIStationControlsQuads, TheInfoBoxStripAlwaysTouchesTheRightEdge) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UIInfoBox* pBox = static_cast<UIInfoBox*>(rig.Root().AddChild(new UIInfoBox(DBRef(), String("info")),
		String("info"), Rect(0, 0, 0, 0)));
	pBox->Place(Rect(500, 300, 400, 120), String());
	float lastLeft = 1e9f;
	for (int frame = 0; frame < 45; ++frame) {
		rig.RunFrame();
		const test::SRigQuad* pStrip = nullptr;
		for (const test::SRigQuad& q : rig.Quads())
			if (std::fabs(q.y0 - 300.0f) < 0.5f && std::fabs(q.y1 - 420.0f) < 0.5f)
				pStrip = &q;
		if (!pStrip)
			continue; // not yet in from the edge
		EXPECT_NEAR(pStrip->x1, float(rig.GetWidth()), 0.5f) << "frame " << frame;
		EXPECT_LE(pStrip->x0, lastLeft + 0.01f) << "frame " << frame;
		lastLeft = pStrip->x0;
	}
	EXPECT_NEAR(lastLeft, 500.0f, 0.5f) << "home after the slide";
}

TEST(UIStationControlsQuads, APriceOfNothingShowsTheFreeText) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const auto drawn = [&](I32 price) {
		rig.Root().RemoveAllChildren();
		rig.Root().AddChild(new UIPriceButtonCtrl(nullptr, GetUIStyle("button"), String(""), price, true),
			String("price"), Rect(200, 200, 400, 100));
		rig.RunFrames(2);
		return rig.Quads().size();
	};
	// "Free" is four letters where "5" is one.
	EXPECT_EQ(drawn(0), drawn(5) + 3);
}

} // namespace
