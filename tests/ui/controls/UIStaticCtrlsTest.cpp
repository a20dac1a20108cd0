// The static text and image controls in the interface rig: a label anchored
// by its alignment keys and shrunk to its frame without leaving the draw
// scale changed, no background unless the style names a kind, a picture
// sized, aligned and shrunk by its fade (a picture with a side of 0 at its
// natural size), a frame of no size taking the picture's, and a tap that
// never activates either control.
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SRigQuad;

namespace {

// Records the batcher's state as the next item starts to draw.
class CProbe : public IUIItem {
public:
	void OnDraw(SUIRenderContext& ctx) override {
		m_uiAlign = ctx.m_pDraw->m_uiAlign;
		m_fScale = ctx.m_pDraw->m_fDrawScale;
	}
	UI32 m_uiAlign = 0;
	float m_fScale = 0.0f;
};

class CSpyOwner : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl*, I32) override { return ++m_iEvents; }
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	I32 m_iEvents = 0;
};

struct SBounds {
	float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
	float W() const { return x1 - x0; }
	float H() const { return y1 - y0; }
};

class UIStaticCtrls : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		m_Rig.RunFrame();
		m_uiBase = m_Rig.Quads().size();
	}
	// A fresh style node with the integer, real and text keys given.
	DBRef Style(std::initializer_list<std::pair<const char*, float>> numbers,
		std::initializer_list<std::pair<const char*, const char*>> texts = {}) {
		const std::string name = "static_test_" + std::to_string(m_iStyles++);
		DBRef style = DBRef(EngineApp()->GetMainDatabase()).CreateChild("node", name.c_str());
		for (const auto& n : numbers) {
			if (n.second == std::trunc(n.second))
				style.SetI32(n.first, I32(n.second));
			else
				style.SetReal(n.first, n.second);
		}
		for (const auto& t : texts)
			style.SetString(t.first, t.second);
		return style;
	}
	// The quads the items added since SetUp drew in the last frame.
	std::vector<SRigQuad> Drawn() const {
		const std::vector<SRigQuad>& all = m_Rig.Quads();
		return std::vector<SRigQuad>(all.begin() + std::ptrdiff_t(std::min(m_uiBase, all.size())), all.end());
	}
	static SBounds Bounds(const std::vector<SRigQuad>& quads) {
		SBounds b;
		for (const SRigQuad& q : quads) {
			b.x0 = std::min(b.x0, q.x0);
			b.y0 = std::min(b.y0, q.y0);
			b.x1 = std::max(b.x1, q.x1);
			b.y1 = std::max(b.y1, q.y1);
		}
		return b;
	}
	// An atlas box of the given stored size.
	static TSmartPtr<SGenbox> SizedBox(UI16 w, UI16 h) {
		TSmartPtr<SGenbox> spBox = new SGenbox(*BTNBOX_R10_MEDIUM_FRAME_TL);
		spBox->m_uiWidth = w;
		spBox->m_uiHeight = h;
		spBox->m_uiFlags &= ~0xC000u;
		return spBox;
	}

	CUIRig m_Rig;
	size_t m_uiBase = 0;
	int m_iStyles = 0;
};

TEST_F(UIStaticCtrls, TheLabelIsAnchoredByItsAlignmentKeys) {
	const Rect frame(200, 100, 400, 200);
	struct SCase {
		float h, v;
		UI32 flags;
		float ax, ay; // the anchor's share of the frame
	};
	const SCase cases[] = {{0, 0, ALIGN_LEFT | ALIGN_TOP, 0, 0}, {1, 1, 20, 0.5f, 0.5f}, {2, 2, ALIGN_RIGHT | ALIGN_BOTTOM, 1, 1},
		{7, 1, ALIGN_LEFT | ALIGN_VCENTER, 0, 0.5f}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << "align " << c.h << " " << c.v);
		TSmartPtr<UIStaticTextCtrl> spText = new UIStaticTextCtrl(nullptr, Style({{"align_h", c.h}, {"align_v", c.v}}), StringW(u"HELLO"));
		TSmartPtr<CProbe> spProbe = new CProbe;
		m_Rig.Root().AddChild(spText, "text", frame);
		m_Rig.Root().AddChild(spProbe, "probe", Rect(0, 0, 1, 1));
		m_Rig.RunFrame();
		EXPECT_EQ(spProbe->m_uiAlign, c.flags);
		const std::vector<SRigQuad> glyphs = Drawn();
		ASSERT_EQ(glyphs.size(), 5u);
		const SBounds b = Bounds(glyphs);
		// The text's box, glyph bearings aside, lies at the anchor by its alignment.
		const float ax = frame.x + c.ax * frame.w, ay = frame.y + c.ay * frame.h;
		EXPECT_NEAR(b.x0 + c.ax * b.W(), ax, 3.0f);
		EXPECT_NEAR(b.y0 + c.ay * b.H(), ay, 8.0f);
		m_Rig.Root().RemoveChild(spText);
		m_Rig.Root().RemoveChild(spProbe);
	}
}

TEST_F(UIStaticCtrls, FitWidthShrinksTheLabelToItsFrameAndKeepsTheDrawScale) {
	const StringW label(u"A LONG LABEL THAT NEEDS ROOM");
	// The unscaled label, and the font's scale the fitting must leave set.
	TSmartPtr<UIStaticTextCtrl> spWide = new UIStaticTextCtrl(nullptr, Style({{"font_scale", 0.75f}}), label);
	m_Rig.Root().AddChild(spWide, "wide", Rect(0, 100, 1000, 100));
	m_Rig.RunFrame();
	const std::vector<SRigQuad> wide = Drawn();
	const float w = spWide->MeasureText(GetUIAppHost()->GetUIDraw()).x;
	ASSERT_GT(w, 100.0f);
	m_Rig.Root().RemoveChild(spWide);

	DBRef fitStyle = Style({{"font_scale", 0.75f}});
	fitStyle.SetBool("fit_w", true);
	TSmartPtr<UIStaticTextCtrl> spFit = new UIStaticTextCtrl(nullptr, fitStyle, label);
	TSmartPtr<CProbe> spProbe = new CProbe;
	// (frame width - 1) / text width = 0.5.
	m_Rig.Root().AddChild(spFit, "fit", Rect(0, 100, w / 2 + 1, 100));
	m_Rig.Root().AddChild(spProbe, "probe", Rect(0, 0, 1, 1));
	m_Rig.RunFrame();
	const std::vector<SRigQuad> fit = Drawn();
	ASSERT_EQ(fit.size(), wide.size());
	// Every glyph at half its size.
	for (size_t i = 0; i < fit.size(); ++i) {
		EXPECT_FLOAT_EQ(fit[i].x1 - fit[i].x0, (wide[i].x1 - wide[i].x0) * 0.5f) << i;
		EXPECT_FLOAT_EQ(fit[i].y1 - fit[i].y0, (wide[i].y1 - wide[i].y0) * 0.5f) << i;
	}
	EXPECT_EQ(spProbe->m_fScale, 0.75f);
}

TEST_F(UIStaticCtrls, MeasureTextIsTheLabelsWidthUpToTheFrameAndItsWrappedHeight) {
	TSmartPtr<UIStaticTextCtrl> spText = new UIStaticTextCtrl(nullptr, Style({}), StringW(u"ONE TWO THREE FOUR"));
	m_Rig.Root().AddChild(spText, "text", Rect(0, 0, 2000, 100));
	CDrawBase* pDraw = GetUIAppHost()->GetUIDraw();
	const Vec2f one = spText->MeasureText(pDraw);
	ASSERT_GT(one.x, 20.0f);
	ASSERT_GT(one.y, 0.0f);
	spText->SetRect(Rect(0, 0, one.x / 2, 100));
	const Vec2f two = spText->MeasureText(pDraw);
	EXPECT_EQ(two.x, one.x / 2);
	EXPECT_GT(two.y, one.y * 1.5f);
}

TEST_F(UIStaticCtrls, TheBackgroundNeedsAKindFromTheStyle) {
	const Rect frame(100, 100, 300, 50);
	// Without a kind nothing is drawn though "col_bg" defaults to opaque black.
	TSmartPtr<UIStaticTextCtrl> spNone = new UIStaticTextCtrl(nullptr, Style({}), StringW());
	m_Rig.Root().AddChild(spNone, "none", frame);
	m_Rig.RunFrame();
	EXPECT_TRUE(Drawn().empty());
	m_Rig.Root().RemoveChild(spNone);

	TSmartPtr<UIStaticImageCtrl> spPlain = new UIStaticImageCtrl(nullptr, Style({{"bg_style", 1}}), SUIImage());
	m_Rig.Root().AddChild(spPlain, "plain", frame);
	m_Rig.RunFrame();
	const std::vector<SRigQuad> quads = Drawn();
	ASSERT_EQ(quads.size(), 1u);
	EXPECT_EQ(quads[0].color, PackUIColor(Color4(1, 0, 0, 0), 1.0f));
	EXPECT_EQ(quads[0].x0, frame.x);
	EXPECT_EQ(quads[0].y1, frame.y + frame.h);
}

TEST_F(UIStaticCtrls, ThePictureIsSizedAndAlignedInItsFrame) {
	struct SCase {
		const char* name;
		UI16 iw, ih;
		float sizing, h, v;
		Rect frame;
		Rect drawn;
	};
	const Rect f(100, 100, 400, 400);
	const SCase cases[] = {
		{"natural", 100, 50, 0, 1, 1, f, Rect(250, 275, 100, 50)},
		{"stretched", 100, 50, 1, 1, 1, f, f},
		{"fitted", 100, 50, 2, 1, 1, f, Rect(100, 200, 400, 200)},
		{"fitted, never enlarged", 100, 50, 3, 1, 1, f, Rect(250, 275, 100, 50)},
		{"fitted, shrunk", 800, 200, 3, 1, 1, f, Rect(100, 250, 400, 100)},
		{"end, end", 100, 50, 0, 2, 2, f, Rect(400, 450, 100, 50)},
		{"start, start", 100, 50, 0, 0, 0, f, Rect(100, 100, 100, 50)},
		{"half pixels round away from zero", 100, 51, 0, 1, 1, Rect(100, 100, 401, 400), Rect(251, 275, 100, 51)},
		// A side of 0 has no proportions to fit: natural size.
		{"no width, fitted", 0, 32, 2, 1, 1, f, Rect(300, 284, 0, 32)},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		TSmartPtr<SGenbox> spBox = SizedBox(c.iw, c.ih);
		TSmartPtr<UIStaticImageCtrl> spImage = new UIStaticImageCtrl(
			nullptr, Style({{"sizing", c.sizing}, {"align_h", c.h}, {"align_v", c.v}}), SUIImage(spBox.Get()));
		m_Rig.Root().AddChild(spImage, "image", c.frame);
		m_Rig.RunFrame();
		const std::vector<SRigQuad> quads = Drawn();
		ASSERT_EQ(quads.size(), 1u);
		EXPECT_EQ(quads[0].x0, c.drawn.x);
		EXPECT_EQ(quads[0].y0, c.drawn.y);
		EXPECT_EQ(quads[0].x1, c.drawn.x + c.drawn.w);
		EXPECT_EQ(quads[0].y1, c.drawn.y + c.drawn.h);
		m_Rig.Root().RemoveChild(spImage);
	}
}

TEST_F(UIStaticCtrls, AFrameOfNoSizeTakesThePicturesAndAFadingPictureShrinksToItsCentre) {
	TSmartPtr<SGenbox> spBox = SizedBox(100, 50);
	TSmartPtr<UIStaticImageCtrl> spImage = new UIStaticImageCtrl(nullptr, Style({}), SUIImage(spBox.Get()));
	m_Rig.Root().AddChild(spImage, "image", Rect(40, 60, 0, 0));
	EXPECT_EQ(spImage->GetFrame(), Rect(40, 60, 100, 50));
	spImage->SetAlpha(0.5f);
	m_Rig.RunFrame();
	const std::vector<SRigQuad> quads = Drawn();
	ASSERT_EQ(quads.size(), 1u);
	// 87.5 % about the centre (90, 85).
	EXPECT_FLOAT_EQ(quads[0].x1 - quads[0].x0, 87.5f);
	EXPECT_FLOAT_EQ(quads[0].y1 - quads[0].y0, 43.75f);
	EXPECT_FLOAT_EQ((quads[0].x0 + quads[0].x1) / 2, 90.0f);
	EXPECT_FLOAT_EQ((quads[0].y0 + quads[0].y1) / 2, 85.0f);
	// A control without a picture prefers no size.
	TSmartPtr<UIStaticImageCtrl> spEmpty = new UIStaticImageCtrl(nullptr, Style({}), SUIImage());
	m_Rig.Root().AddChild(spEmpty, "empty", Rect(10, 10, 0, 0));
	EXPECT_EQ(spEmpty->GetFrame(), Rect(10, 10, 0, 0));
}

TEST_F(UIStaticCtrls, ATapNeverActivatesEitherControl) {
	CSpyOwner owner;
	TSmartPtr<SGenbox> spBox = SizedBox(100, 50);
	TSmartPtr<UIStaticTextCtrl> spText = new UIStaticTextCtrl(&owner, Style({}), StringW(u"TAP"));
	TSmartPtr<UIStaticImageCtrl> spImage = new UIStaticImageCtrl(&owner, Style({}), SUIImage(spBox.Get()));
	TSmartPtr<IUIView> spView = new IUIView;
	m_Rig.Root().AddChild(spView, "view", Rect(0, 0, 1024, 768));
	spView->AddChild(spText, "text", Rect(100, 100, 200, 50));
	spView->AddChild(spImage, "image", Rect(100, 300, 200, 50));
	for (const IUICtrl* pCtrl : {static_cast<IUICtrl*>(spText.Get()), static_cast<IUICtrl*>(spImage.Get())}) {
		EXPECT_FALSE(pCtrl->IsEnabled());
		const Rect& r = pCtrl->GetFrame();
		m_Rig.Tap(r.x + r.w / 2, r.y + r.h / 2);
		m_Rig.RunFrames(2);
		EXPECT_EQ(pCtrl->GetFlash(), 0.0f);
		EXPECT_FALSE(pCtrl->HasFocus());
	}
	EXPECT_EQ(owner.m_iEvents, 0);
}

} // namespace
