// The sheet's zoomed card and the equipment card drawn by the OpenGL ES
// device on Mesa through the interface rig and read back. The zoomed card
// lies on its stack place at the start and on the place grown 1.5 times
// about its pivot at rest, within a pixel, at two screen shapes: its
// camera shows one pixel per unit on the screen plane. The equipment card
// fills its rectangle face-on and is a thin column edge-on, its price tag
// turning with it.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIZoomProperty.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIFramedView.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;

namespace {

struct SBounds {
	int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
	bool Empty() const { return x1 < x0; }
};

// The bounds of the pixels that differ from the frame's top-left pixel,
// in screen coordinates (the frame's rows run from the bottom).
SBounds DrawnBounds(const std::vector<unsigned char>& frame, int w, int h, int top = 0, int bottom = -1) {
	SBounds b;
	const unsigned char* bg = &frame[size_t(h - 1) * size_t(w) * 4];
	for (int y = std::max(top, 0); y < (bottom < 0 ? h : std::min(bottom, h)); ++y)
		for (int x = 0; x < w; ++x) {
			const unsigned char* p = &frame[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
			if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 24) {
				b.x0 = std::min(b.x0, x);
				b.y0 = std::min(b.y0, y);
				b.x1 = std::max(b.x1, x + 1);
				b.y1 = std::max(b.y1, y + 1);
			}
		}
	return b;
}

SOpPropertySource ZoomProp() {
	SOpPropertySource s;
	s.m_sId = String("zoom");
	s.m_sTitleKey = String("trait_tough");
	s.m_bEnabled = true;
	s.m_Picture = SUIImage(String("icon_item_flare"));
	return s;
}

void ExpectOnRect(const SBounds& b, const Rect& r, const char* what) {
	EXPECT_NEAR(b.x0, r.x, 1.0f) << what;
	EXPECT_NEAR(b.y0, r.y, 1.0f) << what;
	EXPECT_NEAR(b.x1, r.x + r.w, 1.0f) << what;
	EXPECT_NEAR(b.y1, r.y + r.h, 1.0f) << what;
}

// Draws the card flat where the stack has it, for the zoom to be held to.
class FlatCard : public IUIItem {
public:
	FlatCard(IUIOpPropertyContainer* pCards, const Rect& rect) : m_pCards(pCards), m_Rect(rect) {}
	void OnDraw(SUIRenderContext& ctx) override { m_pCards->DrawCard(ctx.m_pDraw, 0, m_Rect, true, 1.0f, 0.0f); }
	IUIOpPropertyContainer* m_pCards;
	Rect m_Rect;
};

class ZoomGL : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ZoomGL, TheZoomedCardStartsOnItsStackPlaceAndGrowsAboutItsPivot) {
	VORN_REQUIRE_GL();
	const auto [W, H] = GetParam();
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = W;
	options.m_iHeight = H;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef style = rig.App().GetDatabase()->GetRoot().GetOrCreateChild("zoom_gl_style");
	style.SetString("col_image_bg_a", "panel");
	style.SetString("col_image_bg_b", "shade");
	TSmartPtr<IUIOpPropertyContainer> spCards = new IUIOpPropertyContainer(style);
	spCards->AddProperty(ZoomProp(), DBRef());
	// The cover stays out of the tree: only the zoomed card draws.
	TSmartPtr<UIOpSheetCover> spCover = new UIOpSheetCover(spCards, nullptr, style, String(), 300.0f);
	spCover->Place(Rect(float(W) / 2.0f - 200.0f, float(H) / 2.0f - 150.0f, 0, 0), String());
	TSmartPtr<UIZoomProperty> spZoom = new UIZoomProperty(spCover, 0);
	const Rect card = spZoom->GetCardScreenRect();
	// The card's drawn extent flat at its stack place (its art keeps a
	// margin inside the rectangle).
	FlatCard* pFlat = new FlatCard(spCards, card);
	rig.Root().AddChild(pFlat, String("flat"), Rect(0, 0, float(W), float(H)));
	rig.RunFrame();
	const SBounds flat = DrawnBounds(rig.ReadFrame(), W, H);
	ASSERT_FALSE(flat.Empty());
	rig.Root().RemoveChild(pFlat);
	UIZoomProperty* pZoom = spZoom;
	rig.Root().AddChild(pZoom, String("zoom_prop"), Rect());
	auto grown = [&](float s) {
		const float px = card.x + UIZoomProperty::PIVOT_X * card.w, py = card.y + UIZoomProperty::PIVOT_Y * card.h;
		return Rect(px + (float(flat.x0) - px) * s, py + (float(flat.y0) - py) * s, float(flat.x1 - flat.x0) * s,
			float(flat.y1 - flat.y0) * s);
	};
	rig.RunFrame();
	// The first frame's progress is 4/60: its scale, nearly 1.
	const float s0 = pZoom->GetScale();
	EXPECT_LT(s0, 1.2f);
	SBounds b = DrawnBounds(rig.ReadFrame(), W, H);
	ASSERT_FALSE(b.Empty()) << "the card draws";
	ExpectOnRect(b, grown(s0), "opening");
	rig.RunFrames(20);
	ASSERT_FLOAT_EQ(pZoom->GetScale(), 1.5f);
	const std::vector<unsigned char> frame = rig.ReadFrame();
	b = DrawnBounds(frame, W, H);
	ExpectOnRect(b, grown(1.5f), "at rest");
	if (W == 1024) {
		std::vector<unsigned char> opaque = frame;
		for (size_t i = 3; i < opaque.size(); i += 4)
			opaque[i] = 255;
		std::string why;
		EXPECT_TRUE(test::MatchesGolden("sheet_zoom.png", opaque, W, H, 2, &why, "ui")) << why;
	}
}

INSTANTIATE_TEST_SUITE_P(Screens, ZoomGL, ::testing::Values(std::make_pair(1024, 768), std::make_pair(1136, 640)));

// A framed view to put the equipment card on its plane.
class EquipmentFrame : public IUIFramedView {
public:
	EquipmentFrame() : IUIFramedView(DBRef(), String()) {}
	void CreateContent(const Rect& frame) override { (void)frame; }
	void DrawFrame(SUIRenderContext& ctx, const Rect& frame) override {
		(void)ctx;
		(void)frame;
	}
};

// Holds the equipment card at an angle after it updated, so the frame
// draws it there.
class FlipHolder : public IUIItem {
public:
	explicit FlipHolder(UIEquipmentItem* pItem) : m_pItem(pItem) {}
	void OnUpdate(SUIUpdateContext& ctx) override {
		(void)ctx;
		if (m_fAngle >= 0.0f)
			m_pItem->SetFlipAngle(m_fAngle);
	}
	UIEquipmentItem* m_pItem;
	float m_fAngle = -1.0f;
};

TEST(EquipmentGL, TheCardFillsItsRectangleFaceOnAndIsAColumnEdgeOn) {
	VORN_REQUIRE_GL();
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartStationsCampaign(rig);
	ASSERT_NE(pSim, nullptr);
	pSim->GetCampaignNode().SetString("deploy_dp", "dp_test");
	// A marine at the station carries what the card shows.
	DBRef marine = DBRef(pSim->GetDeploymentStation()).CreateChild("sim_Operative", "eq_gl_marine");
	marine.SetString("role", "marine");
	marine.SetString("station", "deployment");
	marine.SetUI32("level", 2);
	marine.SetUI32("health", 100);
	EquipmentFrame* pView = new EquipmentFrame();
	rig.Root().AddChild(pView, String("frame"), Rect(0, 0, 1024, 768));
	UIEquipmentItem* pItem = new UIEquipmentItem(nullptr, GetUIStyle("view_deploy.equipment_ctrl.equipment"));
	// Centred across the screen, so edge-on the card's depth shows no width
	// in perspective.
	pView->AddChild(pItem, String("medkit"), Rect(0, 100, 256, 480));
	const Rect onScreen = pItem->LocalToScreen(pItem->GetFrame(), false);
	pItem->SetRect(Rect(pItem->GetFrame().x + 512.0f - (onScreen.x + 128.0f), 100, 256, 480));
	FlipHolder* pHolder = new FlipHolder(pItem);
	pView->AddChild(pHolder, String("holder"), Rect(0, 0, 4, 4));
	rig.RunFrames(90);
	ASSERT_LT(pItem->GetFlipAngle(), 0.001f);
	const Rect card = pItem->LocalToScreen(pItem->GetCardRect(), true);
	const int W = rig.GetWidth(), H = rig.GetHeight();
	const int top = int(card.y) + 2, bottom = int(card.y + card.h) - 2;
	// Face-on: the card fills its rectangle (the worn card's art keeps a
	// margin of a few pixels inside it).
	std::vector<unsigned char> frame = rig.ReadFrame();
	SBounds b = DrawnBounds(frame, W, H, top, bottom);
	ASSERT_FALSE(b.Empty());
	EXPECT_NEAR((b.x0 + b.x1) / 2.0f, card.x + card.w / 2.0f, 1.0f);
	EXPECT_GE(b.x1 - b.x0, card.w - 16.0f);
	EXPECT_LE(b.x1 - b.x0, card.w + 1.0f);
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("equipment_card.png", frame, W, H, 2, &why, "ui")) << why;
	// Turned by 1 radian the card narrows to about cos 1 of its width about
	// its middle; edge-on the card and its price tag leave at most a column
	// of 2 pixels.
	pHolder->m_fAngle = 1.0f;
	rig.RunFrame();
	b = DrawnBounds(rig.ReadFrame(), W, H, top, bottom);
	ASSERT_FALSE(b.Empty());
	EXPECT_NEAR(float(b.x1 - b.x0), card.w * std::cos(1.0f), 16.0f);
	// Perspective draws the nearer half wider.
	EXPECT_NEAR((b.x0 + b.x1) / 2.0f, card.x + card.w / 2.0f, 10.0f);
	pHolder->m_fAngle = UIEquipmentItem::EDGE_ON;
	rig.RunFrame();
	b = DrawnBounds(rig.ReadFrame(), W, H, top, bottom);
	if (!b.Empty()) {
		EXPECT_LE(b.x1 - b.x0, 2) << b.x0 << ".." << b.x1;
		EXPECT_NEAR((b.x0 + b.x1) / 2.0f, card.x + card.w / 2.0f, 1.5f);
	}
}

} // namespace
