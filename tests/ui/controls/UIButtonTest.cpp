// The push button: a tap flashes it and plays its sound at once and clicks
// its owner when the press delay has run out (one press pending at a time;
// a disabled button drops it), the touch margins reach beyond the frame, a
// placement applies the style's enabled state, a hinted button pings once a
// second; and its drawing: shadow, the boxes shrinking as it fades, the
// pressed colours, the icon and label layout, a three-slice frame's height,
// labels as data, and the disabled look without colour on the device.
#include "engine/audio/Sound.h"
#include "engine/draw/Genbox.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::EUIRigMode;
using vorn::test::SRigQuad;
using vorn::test::SUIRigOptions;

namespace {

// Writes down each event with the rig frame it came in.
class CClickLog : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl*, I32 code) override {
		m_aEvents.push_back({m_iFrame, code});
		return 0;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	struct SEvent {
		int frame;
		I32 code;
	};
	std::vector<SEvent> m_aEvents;
	int m_iFrame = 0;
};

// A full-screen view holding the buttons under test, and the frames run,
// counting each new sound a button starts.
struct SButtonBench {
	explicit SButtonBench(CUIRig& rig) : m_Rig(rig) {
		m_spView = new IUIView;
		rig.Root().AddChild(m_spView, "buttons", Rect(0, 0, float(rig.GetWidth()), float(rig.GetHeight())));
		rig.RunFrames(10);
	}
	~SButtonBench() { m_Rig.Root().RemoveChild(m_spView); }
	UIButtonCtrl* Add(const char* style, const Rect& frame, const char16_t* label = u"") {
		UIButtonCtrl* pButton = new UIButtonCtrl(&m_Log, GetUIStyle(style));
		if (*label)
			pButton->SetText(StringW(label));
		m_Watched = pButton;
		m_spView->AddChild(pButton, "button", frame);
		return pButton;
	}
	void Frames(int count) {
		for (int i = 0; i < count; ++i) {
			++m_Log.m_iFrame;
			m_Rig.RunFrame();
			CSound* pSound = m_Watched.Get() ? m_Watched.Get()->GetPressSound().GetPlaying() : nullptr;
			if (pSound && pSound != m_LastSound.Get()) {
				++m_iSounds;
				m_LastSound = pSound;
			}
		}
	}
	// Down, a few frames held, up: the release frame's number.
	int Tap(float x, float y, int held = 3) {
		m_Rig.TouchDown(x, y);
		Frames(held);
		m_Rig.TouchUp(x, y);
		Frames(1);
		return m_Log.m_iFrame;
	}

	CUIRig& m_Rig;
	TSmartPtr<IUIView> m_spView;
	CClickLog m_Log;
	TWeakRef<UIButtonCtrl> m_Watched;
	TWeakRef<CSound> m_LastSound;
	int m_iSounds = 0;
};

// The mixer loads and plays the samples.
SUIRigOptions WithSound() {
	SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

TEST(UIButton, ATapClicksOnceThePressDelayLaterAndPlaysItsSoundAtOnce) {
	CUIRig rig(WithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	DBRef look = GetUIStyle("test_buttons.look");
	ASSERT_TRUE(look.IsValid());
	struct SCase {
		const char* name;
		float delay;
		bool bSecondTap;	   // again 0.1 s after the first
		bool bDisableBetween; // 0.1 s after the tap
		size_t events;
		int after; // updates from the release frame to the event
	};
	const SCase cases[] = {
		{"one tap", 0.2f, false, false, 1, 12},
		{"two taps within the delay", 0.2f, true, false, 1, 12},
		{"disabled while pending", 0.2f, false, true, 0, 0},
		{"no delay: no press pending, never sent", 0.0f, false, false, 0, 0},
		{"a negative delay sends at the next update", -1.0f, false, false, 1, 1},
	};
	for (const SCase& c : cases) {
		look.SetReal("press_delay", c.delay);
		SButtonBench bench(rig);
		UIButtonCtrl* pButton = bench.Add("test_buttons.look", Rect(300, 300, 200, 60));
		bench.Frames(2);
		const int release = bench.Tap(400, 330);
		// The flash and the sound come with the tap; with the wobble's kick.
		EXPECT_GT(pButton->GetFlash(), 0.9f) << c.name;
		EXPECT_EQ(bench.m_iSounds, 1) << c.name;
		EXPECT_EQ(pButton->GetWobbleVelocity(), 0.07f) << c.name;
		if (c.bSecondTap) {
			bench.Frames(2);
			bench.Tap(400, 330, 2);
			EXPECT_GT(pButton->GetFlash(), 0.9f) << c.name;
		}
		if (c.bDisableBetween) {
			bench.Frames(6);
			pButton->SetEnabled(false);
		}
		bench.Frames(40);
		EXPECT_EQ(bench.m_iSounds, 1) << c.name;
		ASSERT_EQ(bench.m_Log.m_aEvents.size(), c.events) << c.name;
		EXPECT_EQ(pButton->GetPendingDelay(), 0.0f) << c.name;
		if (c.events) {
			EXPECT_EQ(bench.m_Log.m_aEvents[0].code, 0) << c.name;
			EXPECT_NEAR(bench.m_Log.m_aEvents[0].frame - release + 1, c.after, 1) << c.name;
		}
	}
	look.SetReal("press_delay", 0.2f);
}

TEST(UIButton, ATouchPressesWithinTheMarginsAndTheContentStyleSoundsItsClick) {
	CUIRig rig(WithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	DBRef look = GetUIStyle("test_buttons.look");
	// 15 pixels left of the frame: only a margin of 20 reaches it.
	for (const float margin : {0.0f, 20.0f}) {
		look.SetReal("input_ext_l", margin);
		SButtonBench bench(rig);
		bench.Add("test_buttons.look", Rect(300, 300, 200, 60));
		bench.Frames(2);
		bench.Tap(285, 330);
		bench.Frames(20);
		EXPECT_EQ(bench.m_Log.m_aEvents.size(), margin > 0.0f ? 1u : 0u) << margin;
	}
	look.SetReal("input_ext_l", 0.0f);

	// The game's own button style clicks with the menu's sample.
	SButtonBench bench(rig);
	UIButtonCtrl* pButton = bench.Add("button", Rect(300, 300, 0, 0), u"OK");
	EXPECT_EQ(pButton->GetFrame(), Rect(300, 300, 400, 60));
	bench.Frames(2);
	bench.Tap(500, 330);
	const std::vector<std::string> playing = rig.PlayingSounds();
	EXPECT_EQ(pButton->GetPressSound().GetName(), String("MENU_click"));
	EXPECT_NE(std::find(playing.begin(), playing.end(), "sounds/menu_click.wav"), playing.end());
	bench.Frames(20);
	EXPECT_EQ(bench.m_Log.m_aEvents.size(), 1u);
}

TEST(UIButton, APlacementAppliesTheStylesEnabledStateAndAThreeSliceFrameSetsTheLeastHeight) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SButtonBench bench(rig);
	UIButtonCtrl* pOn = bench.Add("test_buttons.look", Rect(10, 10, 100, 40));
	pOn->SetEnabled(false);
	pOn->Place(pOn->GetFrame(), String());
	EXPECT_TRUE(pOn->IsEnabled());
	UIButtonCtrl* pOff = bench.Add("test_buttons.grey", Rect(10, 60, 100, 40));
	EXPECT_FALSE(pOff->IsEnabled());

	UIButtonCtrl* pBar = bench.Add("test_buttons.bar", Rect(10, 200, 100, 10));
	const float barHeight = pBar->GetFrameBox().GetBarHeight();
	EXPECT_EQ(barHeight, 14.0f);
	EXPECT_EQ(pBar->GetFrame(), Rect(10, 200, 100, barHeight));
	pBar->Place(Rect(10, 200, 100, 30), String());
	EXPECT_EQ(pBar->GetFrame().h, 30.0f);
	// The style's size stands in for a side of 0.
	pBar->Place(Rect(10, 200, 0, 0), String());
	EXPECT_EQ(pBar->GetFrame(), Rect(10, 200, 400, barHeight));
	EXPECT_EQ(pBar->GetPreferredSize(), Vec2f(400, 60));
}

TEST(UIButton, AHintedButtonPingsOnceASecondAndItsLevelFallsByEightPercentAFrame) {
	TSmartPtr<UIButtonCtrl> spButton = new UIButtonCtrl(nullptr, DBRef());
	spButton->SetHint(true);
	SUIUpdateContext ctx;
	ctx.m_fDt = 1.0f / 60.0f;
	std::vector<int> pings;
	float last = spButton->GetHintLevel();
	for (int frame = 1; frame <= 210; ++frame) {
		spButton->Update(ctx);
		const float level = spButton->GetHintLevel();
		if (level == 0.95f) {
			pings.push_back(frame);
			EXPECT_EQ(spButton->GetWobbleVelocity(), 0.09f);
		} else if (last > 0.0f) {
			EXPECT_NEAR(level, last * 0.92f, 1e-6f) << frame;
		}
		last = level;
	}
	ASSERT_EQ(pings.size(), 3u);
	for (size_t i = 0; i < pings.size(); ++i)
		EXPECT_NEAR(pings[i], 60 * int(i + 1), 2) << i;

	// Held or disabled, it does not ping.
	TSmartPtr<UIButtonCtrl> spOff = new UIButtonCtrl(nullptr, DBRef());
	spOff->SetHint(true);
	spOff->SetEnabled(false);
	for (int frame = 0; frame < 130; ++frame)
		spOff->Update(ctx);
	EXPECT_EQ(spOff->GetHintLevel(), 0.0f);
}

// ---- drawing

Rect Bounds(const std::vector<SRigQuad>& quads, UI32 color) {
	float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
	for (const SRigQuad& q : quads) {
		if (q.color != color)
			continue;
		x0 = std::min(x0, q.x0);
		y0 = std::min(y0, q.y0);
		x1 = std::max(x1, q.x1);
		y1 = std::max(y1, q.y1);
	}
	return x1 < x0 ? Rect() : Rect(x0, y0, x1 - x0, y1 - y0);
}

size_t Count(const std::vector<SRigQuad>& quads, UI32 color) {
	return size_t(std::count_if(quads.begin(), quads.end(), [&](const SRigQuad& q) { return q.color == color; }));
}

UI32 Packed(const UIButtonCtrl& button, UIButtonCtrl::EColor which, float alpha = 1.0f) {
	return PackUIColor(button.GetColor(which), alpha);
}

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
	EXPECT_NEAR(got.x, want.x, 0.01f) << what;
	EXPECT_NEAR(got.y, want.y, 0.01f) << what;
	EXPECT_NEAR(got.w, want.w, 0.01f) << what;
	EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

TEST(UIButton, TheShadowKeepsTheFrameWhileTheBoxesShrinkFourPixelsAtHalfAlpha) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SButtonBench bench(rig);
	UIButtonCtrl* pButton = bench.Add("test_buttons.look", Rect(300, 300, 200, 60));
	const Rect shadow(300 - 32, 300 - 24, 200 + 80, 60 + 80);
	for (const float alpha : {1.0f, 0.5f}) {
		pButton->SetAlpha(alpha);
		bench.Frames(1);
		const float g = 8.0f - 8.0f * alpha;
		const Rect inner(300 + g, 300 + g, 200 - 2 * g, 60 - 2 * g);
		const std::vector<SRigQuad>& quads = rig.Quads();
		ExpectRect(Bounds(quads, UI32(255 * 0.5f * alpha) << 24), shadow, "shadow");
		ExpectRect(Bounds(quads, Packed(*pButton, UIButtonCtrl::COL_FRAME, alpha)), inner, "frame");
		ExpectRect(Bounds(quads, Packed(*pButton, UIButtonCtrl::COL_GLOSS, alpha)), inner, "gloss");
		ExpectRect(Bounds(quads, Packed(*pButton, UIButtonCtrl::COL_BORDER, alpha)), inner, "border");
	}
}

TEST(UIButton, PressedTheGlossKeepsItsColourUnlessTheWobbleLightsAllFiveForTheWholeDelay) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	DBRef look = GetUIStyle("test_buttons.look");
	for (const bool bWobble : {false, true}) {
		look.SetBool("wobble_effect", bWobble);
		SButtonBench bench(rig);
		UIButtonCtrl* pButton = bench.Add("test_buttons.look", Rect(300, 300, 200, 60), u"GO");
		bench.Frames(2);
		const UIButtonCtrl& b = *pButton;
		// Held past the tap's 0.2 s.
		rig.TouchDown(400, 330);
		bench.Frames(15);
		ASSERT_TRUE(pButton->IsPressed());
		const std::vector<SRigQuad>& quads = rig.Quads();
		EXPECT_GT(Count(quads, Packed(b, UIButtonCtrl::COL_FRAME_HL)), 0u) << bWobble;
		EXPECT_GT(Count(quads, Packed(b, UIButtonCtrl::COL_BORDER_HL)), 0u) << bWobble;
		EXPECT_GT(Count(quads, Packed(b, UIButtonCtrl::COL_TEXT_HL)), 0u) << bWobble;
		EXPECT_EQ(Count(quads, Packed(b, UIButtonCtrl::COL_GLOSS)), bWobble ? 0u : 1u) << bWobble;
		EXPECT_EQ(Count(quads, Packed(b, UIButtonCtrl::COL_GLOSS_HL)), bWobble ? 1u : 0u) << bWobble;
		rig.TouchUp(400, 330);
		// Released: without the wobble the look eases back with the flash;
		// with it the pressed look holds until the click.
		int frames = 0;
		while (bench.m_Log.m_aEvents.empty() && frames < 30) {
			bench.Frames(1);
			++frames;
			if (!bench.m_Log.m_aEvents.empty())
				break;
			if (bWobble) {
				EXPECT_EQ(Count(rig.Quads(), Packed(b, UIButtonCtrl::COL_GLOSS_HL)), 1u) << frames;
				EXPECT_GT(Count(rig.Quads(), Packed(b, UIButtonCtrl::COL_FRAME_HL)), 0u) << frames;
			} else {
				EXPECT_EQ(Count(rig.Quads(), Packed(b, UIButtonCtrl::COL_GLOSS)), 1u) << frames;
			}
		}
		EXPECT_EQ(bench.m_Log.m_aEvents.size(), 1u);
		bench.Frames(1);
		EXPECT_EQ(Count(rig.Quads(), Packed(b, UIButtonCtrl::COL_GLOSS_HL)), 0u) << bWobble;
	}
	look.SetBool("wobble_effect", false);
}

TEST(UIButton, TheLabelAndIconTakeTheirPlacesInTheLabelArea) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	DBRef look = GetUIStyle("test_buttons.look");
	const Rect frame(200, 300, 400, 80);
	SButtonBench bench(rig);

	// The label's centre from its glyphs.
	auto labelCentre = [&](UIButtonCtrl* pButton) {
		const Rect r = Bounds(rig.Quads(), Packed(*pButton, UIButtonCtrl::COL_TEXT));
		return r.x + r.w / 2.0f;
	};

	// An icon to the left, align_h 1: centred at 42 % of what is right of
	// the icon.
	{
		UIButtonCtrl* pButton = bench.Add("test_buttons.look", frame, u"Go");
		pButton->SetIcon(SUIIcon(SUIImage(String("ICON_CURRENCY"))));
		bench.Frames(1);
		const float iw = pButton->GetIcon().m_Size.x;
		ASSERT_GT(iw, 0.0f);
		const float iconRight = std::round(frame.x + std::max(iw, 0.35f * frame.w) / 2.0f + iw / 2.0f);
		const float area = frame.w - (iconRight - frame.x);
		EXPECT_NEAR(labelCentre(pButton), iconRight + 0.42f * area, 3.0f);
		pButton->RemoveFromParent();
	}
	// No icon, align_h 2: centred on the area's right edge.
	{
		look.SetI32("align_h", 2);
		UIButtonCtrl* pButton = bench.Add("test_buttons.look", frame, u"Go");
		bench.Frames(1);
		EXPECT_NEAR(labelCentre(pButton), frame.x + frame.w - 30.0f, 3.0f);
		pButton->RemoveFromParent();
		look.SetI32("align_h", 1);
	}
	// No label, an icon at align_h 0, align_v 2: border_left in, border_bottom up.
	{
		UIButtonCtrl* pButton = bench.Add("test_buttons.with_icon", frame);
		bench.Frames(1);
		const Vec2f size = pButton->GetIcon().m_Size;
		ASSERT_GT(size.x, 0.0f);
		const Rect icon = Bounds(rig.Quads(), Packed(*pButton, UIButtonCtrl::COL_ICON));
		EXPECT_NEAR(icon.x, frame.x + 20.0f, 1.0f);
		EXPECT_NEAR(icon.y + icon.h, frame.y + frame.h - 10.0f, 1.0f);
		EXPECT_NEAR(icon.w, size.x, 0.01f);
		pButton->RemoveFromParent();
	}
}

TEST(UIButton, ALabelIsDrawnAsDataWithADoublePercentAsOne) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SButtonBench bench(rig);
	const struct {
		const char16_t* label;
		size_t glyphs;
	} cases[] = {{u"50%%", 3}, {u"%s%n", 4}};
	for (const auto& c : cases) {
		UIButtonCtrl* pButton = bench.Add("test_buttons.look", Rect(200, 300, 400, 80), c.label);
		bench.Frames(1);
		EXPECT_EQ(Count(rig.Quads(), Packed(*pButton, UIButtonCtrl::COL_TEXT)), c.glyphs);
		pButton->RemoveFromParent();
		bench.Frames(1);
	}
}

TEST(UIButton, OnTheDeviceADisabledButtonWithoutSaturationIsGrey) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SButtonBench bench(rig);
	UIButtonCtrl* pButton = bench.Add("test_buttons.grey", Rect(300, 300, 200, 60));
	bench.Frames(2);
	ASSERT_EQ(pButton->GetEnabledFade(), 0.0f);
	const std::vector<unsigned char> pixels = rig.ReadFrame();
	ASSERT_EQ(pixels.size(), size_t(rig.GetWidth()) * rig.GetHeight() * 4);
	const int x = 400, y = rig.GetHeight() - 1 - 330;
	const unsigned char* p = &pixels[(size_t(y) * rig.GetWidth() + x) * 4];
	EXPECT_GT(p[0], 40) << "the frame is drawn";
	EXPECT_NEAR(p[0], p[1], 1);
	EXPECT_NEAR(p[1], p[2], 1);
}

} // namespace
