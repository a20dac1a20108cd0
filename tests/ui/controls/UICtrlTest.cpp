// The control base: a touch belongs to the control it started on and
// activates it when lifted inside (past 20 pixels it may become a drag
// instead), a disabled control takes the tap and refuses it with its sound
// at the lift, the enabled look and the highlight glow follow their flags at
// their own rates, action 1 presses only the control that has the focus,
// the focus frame shows only for the game controller, and the style gives
// the margins, spacing, focus colours and refusal sound.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Sound.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/Platform.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/controls/UICtrl.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

class CTestCtrl : public IUICtrl {
public:
	explicit CTestCtrl(IUICtrlDelegate* pDelegate = nullptr, const String& key = EmptyString()) : IUICtrl(pDelegate, key) {}
	void OnActivate(I32 reason) override {
		IUICtrl::OnActivate(reason);
		m_aActivations.push_back(reason);
	}
	bool OnDragStart(CGameTouchInput&) override {
		++m_iDragStarts;
		return m_bDrag;
	}
	void OnResize(const Rect& frame) override { m_aResizes.push_back(frame); }
	std::vector<I32> m_aActivations;
	int m_iDragStarts = 0;
	bool m_bDrag = false;
	std::vector<Rect> m_aResizes;
};

class CResizeCounter : public IUIItem {
public:
	void OnParentResize(const Rect&) override { ++m_iCalls; }
	int m_iCalls = 0;
};

class CCountingDelegate : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl*, I32 code) override { return code + 100; }
	bool AllowDrop(IUICtrl*, IUIItem*) override { return true; }
};

// One finger, as the touch manager reports it in successive frames.
struct STouch {
	STouch(float x, float y) : m_spInput(new CGameTouchInput(1, nullptr)) {
		m_spInput->m_Start.m_fX = x;
		m_spInput->m_Start.m_fY = y;
		m_Ctx.m_pTouch = m_spInput;
	}
	bool Report(IUIItem& to, I32 state, float x, float y, bool bDown) {
		m_spInput->m_iState = state;
		m_spInput->m_Current.m_fX = x;
		m_spInput->m_Current.m_fY = y;
		m_spInput->m_bDown = bDown;
		return to.OnTouch(m_Ctx);
	}
	TSmartPtr<CGameTouchInput> m_spInput;
	SUIInputContext m_Ctx;
};

void Step(IUIItem& item, int count = 1) {
	SUIUpdateContext ctx;
	ctx.m_fDt = 1.0f / 60.0f;
	for (int i = 0; i < count; ++i)
		item.Update(ctx);
}

TEST(UICtrl, ATouchActivatesWhenLiftedInsideAndDragsPastTwentyPixels) {
	struct SStep {
		I32 state;
		float x, y;
		bool bDown;
		bool bPressed; // after the report
	};
	struct SCase {
		const char* name;
		float sx, sy;
		bool bDragAnswer;
		std::vector<SStep> steps;
		bool bTaken;
		size_t activations;
		int dragStarts;
	};
	// The control's frame is 100, 100, 50 x 40.
	const SCase cases[] = {
		{"starts outside, slides on", 90, 120, true, {{0, 110, 120, true, false}, {3, 120, 120, true, false}, {1, 120, 120, false, false}}, false, 0, 0},
		{"moves 20 px", 110, 110, true, {{0, 110, 110, true, false}, {3, 130, 110, true, true}, {3, 130, 110, false, false}}, true, 1, 0},
		{"moves 21 px", 110, 110, true, {{3, 131, 110, true, false}, {3, 131, 110, false, false}}, true, 0, 2},
		{"21 px, no drag", 110, 110, false, {{3, 131, 110, true, true}, {3, 131, 110, false, false}}, true, 1, 2},
		{"out and back", 110, 110, false, {{2, 110, 110, true, true}, {2, 110, 145, true, false}, {2, 110, 130, true, true}, {2, 110, 145, false, false}},
			true, 0, 2},
		{"claimed", 110, 110, true, {{2, 110, 110, true, true}, {8, 110, 110, true, false}, {8, 110, 110, false, false}}, true, 0, 0},
	};
	for (const SCase& c : cases) {
		TSmartPtr<IUIView> spView = new IUIView;
		CTestCtrl* pCtrl = static_cast<CTestCtrl*>(spView->AddChild(new CTestCtrl, "ctrl", Rect(100, 100, 50, 40)));
		pCtrl->m_bDrag = c.bDragAnswer;
		STouch touch(c.sx, c.sy);
		for (size_t i = 0; i < c.steps.size(); ++i) {
			const SStep& s = c.steps[i];
			EXPECT_EQ(touch.Report(*pCtrl, s.state, s.x, s.y, s.bDown), c.bTaken) << c.name << " " << i;
			EXPECT_EQ(pCtrl->IsPressed(), s.bPressed) << c.name << " " << i;
		}
		EXPECT_EQ(pCtrl->m_aActivations.size(), c.activations) << c.name;
		EXPECT_EQ(pCtrl->m_iDragStarts, c.dragStarts) << c.name;
		// A tap activates with the tap's reason, flashes and takes the focus.
		EXPECT_EQ(pCtrl->GetFlash(), c.activations ? 1.0f : 0.0f) << c.name;
		EXPECT_EQ(spView->GetFocusedItem(), c.activations ? pCtrl : nullptr) << c.name;
		if (c.activations) {
			EXPECT_EQ(pCtrl->m_aActivations[0], UI_ACTIVATED_BY_TAP) << c.name;
		}
	}
}

TEST(UICtrl, TheLookFollowsTheEnabledFlagAndTheGlowTheHighlight) {
	// Made disabled: the disabled look from the first frame.
	TSmartPtr<CTestCtrl> spOff = new CTestCtrl;
	spOff->SetEnabled(false);
	Step(*spOff);
	EXPECT_EQ(spOff->GetEnabledFade(), 0.0f);

	// Disabled after showing: gone in 1/6 s; enabled again: back in 1/3 s.
	TSmartPtr<CTestCtrl> spCtrl = new CTestCtrl;
	Step(*spCtrl, 3);
	EXPECT_EQ(spCtrl->GetEnabledFade(), 1.0f);
	spCtrl->SetEnabled(false);
	Step(*spCtrl, 9);
	EXPECT_GT(spCtrl->GetEnabledFade(), 0.05f);
	Step(*spCtrl);
	EXPECT_NEAR(spCtrl->GetEnabledFade(), 0.0f, 1e-5f);
	spCtrl->SetEnabled(true);
	Step(*spCtrl, 19);
	EXPECT_LT(spCtrl->GetEnabledFade(), 0.96f);
	Step(*spCtrl);
	EXPECT_NEAR(spCtrl->GetEnabledFade(), 1.0f, 1e-5f);

	// The glow rises by 30 % of the way per 1/60 s and falls by 10 %.
	EXPECT_EQ(spCtrl->GetGlow(), 0.0f);
	EXPECT_EQ(spCtrl->GetGlowValue(), 0.875f);
	spCtrl->SetHighlight(true);
	Step(*spCtrl);
	EXPECT_NEAR(spCtrl->GetGlow(), 0.3f, 1e-6f);
	EXPECT_GT(spCtrl->GetGlowValue(), 0.875f);
	spCtrl->SetHighlight(false);
	Step(*spCtrl);
	EXPECT_NEAR(spCtrl->GetGlow(), 0.27f, 1e-6f);
	// Off, the glow's oscillator rests at its middle.
	for (int i = 0; i < 600 && spCtrl->GetGlow() > 0.005f; ++i)
		Step(*spCtrl);
	EXPECT_EQ(spCtrl->GetGlowValue(), 0.875f);
	EXPECT_GE(spCtrl->GetPulse(), 0.0f);
	EXPECT_LE(spCtrl->GetPulse(), 1.0f);
}

TEST(UICtrl, ActionOnePressesOnlyTheFocusedControlOfTheTopView) {
	SInputDeviceTracker tracker;
	tracker.BindDefaults();
	SInputDeviceTracker* pTracker = &tracker;
	SUIInputContext ctx;
	ctx.m_ppInputTracker = &pTracker;
	const Event_GameKey activate {0x10, 1, 3};
	const Event_GameKey other {0x800, 1, 3};

	TSmartPtr<IUIView> spBelow = new IUIView;
	CTestCtrl* pCtrl = static_cast<CTestCtrl*>(spBelow->AddChild(new CTestCtrl, "ctrl", Rect(0, 0, 50, 50)));
	CTestCtrl* pUnfocused = static_cast<CTestCtrl*>(spBelow->AddChild(new CTestCtrl, "other", Rect(0, 60, 50, 50)));
	ASSERT_TRUE(pCtrl->TakeFocus());
	EXPECT_FALSE(pUnfocused->OnKey(activate, ctx));
	EXPECT_FALSE(pCtrl->OnKey(other, ctx));
	EXPECT_TRUE(spBelow->OnKey(activate, ctx));
	EXPECT_EQ(pCtrl->m_aActivations, std::vector<I32>{UI_ACTIVATED_BY_KEY});

	TSmartPtr<IUIView> spTop = new IUIView;
	static_cast<CTestCtrl*>(spTop->AddChild(new CTestCtrl, "ctrl", Rect(0, 0, 50, 50)))->TakeFocus();
	EXPECT_FALSE(pCtrl->HasFocus());
	EXPECT_FALSE(spBelow->OnKey(activate, ctx));
	EXPECT_EQ(pCtrl->m_aActivations.size(), 1u);

	// Back on top, but disabled.
	spTop.Release();
	ASSERT_TRUE(pCtrl->HasFocus());
	pCtrl->SetEnabled(false);
	EXPECT_FALSE(pCtrl->OnKey(activate, ctx));
	EXPECT_EQ(pCtrl->m_aActivations.size(), 1u);
}

TEST(UICtrl, LabelsFollowTheirKeyUnlessSetAsTextAndEventsReachTheDelegate) {
	CCountingDelegate delegate;
	TSmartPtr<CTestCtrl> spCtrl = new CTestCtrl(&delegate, String("str_no_such_text"));
	// A key the language lacks shows as itself.
	EXPECT_EQ(spCtrl->GetLabel(), StringW(u"str_no_such_text"));
	spCtrl->SetText(StringW(u"fixed"));
	spCtrl->RefreshText();
	EXPECT_EQ(spCtrl->GetLabel(), StringW(u"fixed"));
	EXPECT_TRUE(spCtrl->GetTextKey().IsEmpty());
	spCtrl->SetTextKey(String("str_other"));
	EXPECT_EQ(spCtrl->GetLabel(), StringW(u"str_other"));
	EXPECT_EQ(spCtrl->NotifyDelegate(spCtrl, 0), 100);
	spCtrl->SetDelegate(nullptr);
	EXPECT_EQ(spCtrl->NotifyDelegate(spCtrl, 0), 0);
	EXPECT_TRUE(IsKindOf(spCtrl.Get(), &IUIItem::s_ClassDesc));
	EXPECT_FALSE(IsKindOf(spCtrl.Get(), &IUIView::s_ClassDesc));
}

// Over the test application: a style node of its own, the refusal sound
// "/samples.click" playable, and the focus frame's boxes taken from the
// page while a test runs.
class UICtrlDraw : public vorn::test::UIDrawFixture {
protected:
	void SetUp() override {
		UIDrawFixture::SetUp();
		m_Style = Style("/game.ui.styles").CreateChild("node", "ctrl_test");
		ASSERT_TRUE(m_Style.IsValid());
		m_spSample = new CSample();
		static_cast<CDBResource*>(Style("/samples.click").GetNode())->SetObject(m_spSample.Get());
		m_apSaved[0] = FRAME_6_TOPLEFT;
		m_apSaved[1] = FRAME_6_TOP;
		m_apSaved[2] = FRAME_6_LEFT;
		FRAME_6_TOPLEFT = Box("corner");
		FRAME_6_TOP = Box("edge_h");
		FRAME_6_LEFT = Box("edge_v");
	}
	void TearDown() override {
		FRAME_6_TOPLEFT = m_apSaved[0];
		FRAME_6_TOP = m_apSaved[1];
		FRAME_6_LEFT = m_apSaved[2];
	}
	UI32 Sounds() { return m_App.GetAudioManager()->GetPlaying().GetCount(); }
	DBRef m_Style;
	TSmartPtr<CSample> m_spSample;
	SGenbox* m_apSaved[3] = {};
};

TEST_F(UICtrlDraw, ATapOnADisabledControlIsTakenAndRefusedOnceAtTheLift) {
	m_Style.SetString("snd_locked", "click");
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	spRoot->SetRect(Rect(0, 0, 400, 400));
	CTestCtrl* pBelow = static_cast<CTestCtrl*>(spRoot->AddChild(new CTestCtrl, "below", Rect(100, 100, 50, 40)));
	CTestCtrl* pOff = new CTestCtrl;
	pOff->SetStyleNode(m_Style);
	spRoot->AddChild(pOff, "off", Rect(100, 100, 50, 40));
	pOff->SetEnabled(false);
	ASSERT_TRUE(pOff->GetRefusalSound().IsValid());
	const UI32 before = Sounds();
	STouch touch(120, 120);
	EXPECT_TRUE(touch.Report(*spRoot, 0, 120, 120, true));
	EXPECT_TRUE(touch.Report(*spRoot, 2, 120, 120, true));
	EXPECT_EQ(Sounds(), before);
	EXPECT_TRUE(touch.Report(*spRoot, 1, 120, 120, false));
	EXPECT_EQ(Sounds(), before + 1);
	EXPECT_TRUE(pBelow->m_aActivations.empty());
	EXPECT_TRUE(pOff->m_aActivations.empty());
	EXPECT_FALSE(pOff->IsPressed());
	// A lifted touch that something else claimed is silent.
	STouch claimed(120, 120);
	EXPECT_TRUE(claimed.Report(*spRoot, 8, 120, 120, false));
	EXPECT_EQ(Sounds(), before + 1);
}

TEST_F(UICtrlDraw, TheStyleGivesMarginsSpacingAndFocusColoursAndAStyleWithoutThemResetsThem) {
	m_Style.SetReal("margin_left", 4);
	m_Style.SetReal("margin_top", 6);
	m_Style.SetReal("spacing_b", 3);
	m_Style.SetString("color_focus_a", "ink");
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	CTestCtrl* pCtrl = new CTestCtrl;
	pCtrl->SetStyleNode(m_Style);
	spRoot->AddChild(pCtrl, "ctrl", Rect(10, 20, 100, 50));
	EXPECT_EQ(pCtrl->GetContentRect(), Rect(14, 26, 96, 44));
	float l, r, t, b;
	pCtrl->GetSpacing(l, r, t, b);
	EXPECT_EQ(b, 3.0f);
	EXPECT_EQ(pCtrl->GetFocusColorA().b, 0.75f);
	EXPECT_EQ(pCtrl->GetFocusColorB().b, 1.0f);

	// New margins go through the empty frame: two resizes reach the control
	// and its children.
	CResizeCounter* pChild = static_cast<CResizeCounter*>(pCtrl->AddChild(new CResizeCounter, "child", Rect()));
	pCtrl->SetMargins(1, 2, 3, 4);
	EXPECT_EQ(pCtrl->GetContentRect(), Rect(11, 23, 97, 43));
	ASSERT_EQ(pCtrl->m_aResizes.size(), 2u);
	EXPECT_EQ(pCtrl->m_aResizes[0], Rect());
	EXPECT_EQ(pCtrl->m_aResizes[1], Rect(10, 20, 100, 50));
	EXPECT_EQ(pChild->m_iCalls, 2);

	pCtrl->SetStyleNode(Style("/game.ui.styles.fonts"));
	pCtrl->ReapplyStyle();
	pCtrl->GetMargins(l, r, t, b);
	EXPECT_EQ(l + r + t + b, 0.0f);
	// A pure move takes the margins the style gave last.
	pCtrl->SetRect(Rect(30, 40, 100, 50));
	EXPECT_EQ(pCtrl->GetContentRect(), Rect(30, 40, 100, 50));
	pCtrl->GetSpacing(l, r, t, b);
	EXPECT_EQ(b, 0.0f);
	EXPECT_EQ(pCtrl->GetFocusColorA().b, 1.0f);
}

TEST_F(UICtrlDraw, TheFocusFrameShowsOnlyWhileTheControllerHintsDo) {
	m_Style.SetString("color_focus_a", "ink");
	m_Style.SetColor4("color_focus_b", Color4(1, 0, 0, 0));
	TSmartPtr<IUIView> spView = new IUIView;
	CTestCtrl* pCtrl = new CTestCtrl;
	pCtrl->SetStyleNode(m_Style);
	spView->AddChild(pCtrl, "ctrl", Rect(20, 20, 100, 40));
	CTestCtrl* pOther = static_cast<CTestCtrl*>(spView->AddChild(new CTestCtrl, "other", Rect(20, 80, 100, 40)));
	pCtrl->TakeFocus();

	SInputDeviceTracker tracker;
	SInputDeviceTracker* pTracker = &tracker;
	SUIRenderContext ctx;
	ctx.m_pDraw = m_spDraw;
	ctx.m_ppInputTracker = &pTracker;
	ctx.m_fAlpha = 0.5f;
	pCtrl->SetAlpha(0.8f);
	struct SCase {
		I32 device;
		float fade;
		CTestCtrl* pDrawn;
		size_t quads; // the four corners and four edges
	};
	const SCase cases[] = {{SInputDeviceTracker::DEVICE_CONTROLLER, 0.04f, pCtrl, 0}, {SInputDeviceTracker::DEVICE_CONTROLLER, 0.5f, pCtrl, 8},
		{SInputDeviceTracker::DEVICE_TOUCH, 1.0f, pCtrl, 0}, {SInputDeviceTracker::DEVICE_CONTROLLER, 1.0f, pOther, 0}};
	for (const SCase& c : cases) {
		tracker.m_iCurrent = c.device;
		tracker.m_fFade = c.fade;
		Begin();
		c.pDrawn->DrawFocusFrame(ctx);
		const std::vector<vorn::test::SRecordedVertex>& v = End();
		ASSERT_EQ(v.size(), c.quads * 4) << c.device << " " << c.fade;
		if (!c.quads)
			continue;
		const vorn::test::SBounds bounds = vorn::test::Bounds(v, 0, c.quads);
		EXPECT_EQ(bounds.x0, 20.0f);
		EXPECT_EQ(bounds.y0, 20.0f);
		EXPECT_EQ(bounds.x1, 120.0f);
		EXPECT_EQ(bounds.y1, 60.0f);
		// Halfway between the two colours (the pulse starts at 0.5); the
		// alpha is 0.5 x 0.8 x 0.5 of full.
		const UI32 expected = 0x1Fu | (0x3Fu << 8) | (0x5Fu << 16) | (51u << 24);
		EXPECT_EQ(m_spDraw->m_auiColors[0], expected);
	}
}

} // namespace
