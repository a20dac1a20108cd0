// The operative card's face drawn by the OpenGL ES device on Mesa through
// the interface rig and read back: a portrait at saturation 0 (the missing
// operatives' style) is grey, and the frame beside the portrait runs from
// "col_frame" at the top to "col_frame_b" just above the bottom strip.
// A card dragged straight down (no tilt) covers its screen rectangle, grown
// about the finger as the drag lifts it, within a pixel.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/operative/UIDragOperative.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Starts a drag of its card with the finger 10 pixels into it.
class UIGLCardSource : public IUICtrl {
public:
	explicit UIGLCardSource(UIOperative* pCard) : m_spCard(pCard) {}
	bool OnDragStart(CGameTouchInput& touch) override {
		TSmartPtr<IUIDragContainer> spDrag = new UIDragOperative(m_spCard);
		m_Drag = static_cast<UIDragOperative*>(spDrag.Get());
		return IUIDragContainer::BeginDrag(this, Vec2f(0, 0), &touch, Vec2f(10, 10), spDrag);
	}
	TSmartPtr<UIOperative> m_spCard;
	TWeakRef<UIDragOperative> m_Drag;
};

TEST(OperativeCardGL, ACardDraggedWithoutTiltCoversItsGrownRectangle) {
	VORN_REQUIRE_GL();
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kCardFrameW;
	options.m_iHeight = kCardFrameH;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDBNode* pNode = rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives").FindChild("op_vet").GetNode();
	ASSERT_TRUE(pNode && IsKindOf(pNode, &CSimOperative::s_ClassDesc));
	TSmartPtr<UIOperative> card = new UIOperative(static_cast<CSimOperative*>(pNode),
		GetUIStyle("cardview_operative_hlist").FindChild("operative"), OPCARD_HEALTH_BAR);
	card->ReapplyStyle();
	card->Place(Rect(0, 0, 100, 90), String());
	auto* pSource = static_cast<UIGLCardSource*>(
		rig.Root().AddChild(new UIGLCardSource(card), String("source"), Rect(100, 60, 100, 90)));
	rig.RunFrames(2);
	const std::vector<unsigned char> empty = rig.ReadFrame();

	// Straight down, then held still: no sideways speed, so no tilt.
	const float fx = 150.0f, fy0 = 100.0f;
	rig.TouchDown(fx, fy0);
	rig.RunFrame();
	for (int i = 1; i <= 8; ++i) {
		rig.TouchMove(fx, fy0 + 10.0f * float(i));
		rig.RunFrame();
	}
	rig.RunFrames(40);
	UIDragOperative* pDrag = pSource->m_Drag.Get();
	ASSERT_NE(pDrag, nullptr);

	// Held still, the drag keeps at most a trace of tilt from its pick-up:
	// under a third of a pixel across the card.
	EXPECT_LT(std::fabs(pDrag->GetTilt()), 0.003f);
	const std::vector<unsigned char> frame = rig.ReadFrame();
	auto differs = [&](int x, int y) {
		const SCardPixel a = CardPixelAt(frame, x, y), b = CardPixelAt(empty, x, y);
		return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
	};
	// 128 x 128 at least, grown by the lift about the finger 10 pixels in.
	const float k = 1.0f + 0.2f * pDrag->GetLift();
	const float fy = fy0 + 80.0f;
	const float ex = fx - 10.0f * k, ey = fy - 10.0f * k, side = 128.0f * k;
	// The card's edges: across its bottom strip, and down its left margin
	// clear of its rounded corners (the portrait's head may stand above
	// the frame).
	const int row = int(ey + 0.9f * side), column = int(ex + 0.12f * side);
	int x0 = kCardFrameW, x1 = -1, y0 = kCardFrameH, y1 = -1;
	for (int x = 0; x < kCardFrameW; ++x)
		if (differs(x, row)) {
			x0 = std::min(x0, x);
			x1 = std::max(x1, x);
		}
	for (int y = 0; y < kCardFrameH; ++y)
		if (differs(column, y)) {
			y0 = std::min(y0, y);
			y1 = std::max(y1, y);
		}
	ASSERT_GE(x1, 0) << "the dragged card is drawn";
	EXPECT_NEAR(float(x0), ex, 1.0f);
	EXPECT_NEAR(float(x1 + 1), ex + side, 1.0f);
	EXPECT_NEAR(float(y0), ey, 1.0f);
	EXPECT_NEAR(float(y1 + 1), ey + side, 1.0f);
	rig.TouchUp(fx, fy);
	rig.RunFrames(60);
}

} // namespace
