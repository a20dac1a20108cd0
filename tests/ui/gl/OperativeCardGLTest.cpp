// The operative card's face drawn by the OpenGL ES device on Mesa through
// the interface rig and read back: a portrait at saturation 0 (the missing
// operatives' style) is grey, and the frame beside the portrait runs from
// "col_frame" at the top to "col_frame_b" just above the bottom strip.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace vorn;

namespace {

constexpr int kCardFrameW = 640, kCardFrameH = 480;

struct SCardPixel {
	int r, g, b;
};

SCardPixel CardPixelAt(const std::vector<unsigned char>& frame, int x, int y) {
	const size_t i = (size_t(kCardFrameH - 1 - y) * kCardFrameW + size_t(x)) * 4;
	return {frame[i], frame[i + 1], frame[i + 2]};
}

int CardByte(float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool NearColour(const SCardPixel& p, const Color4& c, int tol) {
	return std::abs(p.r - CardByte(c.r)) <= tol && std::abs(p.g - CardByte(c.g)) <= tol && std::abs(p.b - CardByte(c.b)) <= tol;
}

TEST(OperativeCardGL, AGreyPortraitIsGreyAndTheFrameRunsFromItsTopColourToItsBottomColour) {
	VORN_REQUIRE_GL();
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kCardFrameW;
	options.m_iHeight = kCardFrameH;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDBNode* pNode = rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives").FindChild("op_vet").GetNode();
	ASSERT_TRUE(pNode && IsKindOf(pNode, &CSimOperative::s_ClassDesc));
	const DBRef styles = GetUIStyle("cardview_operative_hlist");
	IUIItem* pGrey = rig.Root().AddChild(new UIOperative(static_cast<CSimOperative*>(pNode), styles.FindChild("operative_mia"), 0),
		String("grey"), Rect(40, 60, 200, 280));
	UIOperative* pCard = static_cast<UIOperative*>(rig.Root().AddChild(
		new UIOperative(static_cast<CSimOperative*>(pNode), styles.FindChild("operative"), 0), String("card"),
		Rect(360, 60, 200, 280)));
	ASSERT_TRUE(pCard->GetPortrait().IsValid()) << "the face picture loads";
	rig.RunFrames(40);
	const std::vector<unsigned char> frame = rig.ReadFrame();

	// The grey card's portrait: its figure's chest, below the circle's middle.
	const Rect g = pGrey->GetFrame();
	int grey = 0, coloured = 0;
	for (int dx = -20; dx <= 20; dx += 4) {
		const SCardPixel p = CardPixelAt(frame, int(g.x + g.w / 2) + dx, int(g.y + 0.62f * g.h));
		(std::abs(p.r - p.g) <= 2 && std::abs(p.g - p.b) <= 2 ? grey : coloured) += 1;
	}
	EXPECT_EQ(coloured, 0) << grey << " grey";
	// ... and it is the figure, not the grey frame behind it.
	const SCardPixel figure = CardPixelAt(frame, int(g.x + g.w / 2), int(g.y + 0.62f * g.h));
	const SCardPixel beside = CardPixelAt(frame, int(g.x + 10), int(g.y + 0.62f * g.h));
	EXPECT_GT(std::abs(figure.r - beside.r), 10) << figure.r << " beside " << beside.r;
	// The same picture in colour on the other card.
	const Rect c = pCard->GetFrame();
	const SCardPixel chest = CardPixelAt(frame, int(c.x + c.w / 2), int(c.y + 0.62f * c.h));
	EXPECT_GT(std::abs(chest.r - chest.b), 8) << "the coloured card's portrait has colour";

	// Beside the portrait, left of the circle: the frame's gradient from
	// col_frame at the card's top to col_frame_b where the strip begins.
	const Color4 top = GetStyleColor(styles.FindChild("operative"), "col_frame", Color4());
	const Color4 bottom = GetStyleColor(styles.FindChild("operative"), "col_frame_b", Color4());
	const float strip = UIRound(0.76f * c.h);
	const int x = int(c.x + 10);
	const SCardPixel high = CardPixelAt(frame, x, int(c.y + 0.35f * c.h));
	const SCardPixel low = CardPixelAt(frame, x, int(c.y + strip - 2));
	auto lerp = [&](float t) {
		return Color4(1, top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t);
	};
	EXPECT_TRUE(NearColour(high, lerp(0.35f * c.h / strip), 3)) << high.r << "," << high.g << "," << high.b;
	EXPECT_TRUE(NearColour(low, lerp((strip - 2) / strip), 3)) << low.r << "," << low.g << "," << low.b;
}

} // namespace
