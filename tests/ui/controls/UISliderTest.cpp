// The slider, bound to a fixture setting (/ui_test_settings.volume): taps at
// the bar's ends write 0 and 1 and show "0%" and "100%", a stepped drag
// writes the stepped value and the knob settles there on release, keys at
// the ends go on to the control base, writing the stored value tells no one,
// another writer's change jumps the knob, a vertical drag is not taken, a
// frame with no room beside the knob writes 0 rather than a value that is
// not finite, and a disabled slider shows only the off bar.
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/controls/UISliderCtrl.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

class CSliderOwner : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl*, I32 code) override {
		m_aCodes.push_back(code);
		return 1;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	std::vector<I32> m_aCodes;
};

const char* const kPath = "/ui_test_settings.volume";

DBRef Settings() { return CEngineGameApp::GetDBRef("/ui_test_settings"); }
float Stored() { return Settings().GetReal("volume", -1.0f); }

// The fixture style's colours as drawn (bytes r, g, b, a from the lowest).
constexpr UI32 kOn = 0xFF00FF00u, kOff = 0xFFFF0000u, kKnob = 0xFFFF00FFu, kText = 0xFF00FFFFu;

size_t Count(const CUIRig& rig, UI32 color) {
	size_t n = 0;
	for (const auto& q : rig.Quads())
		n += q.color == color ? 1 : 0;
	return n;
}

// A slider on the fixture setting at (100, 100), 400 x 110.
struct SSlider {
	SSlider(CUIRig& rig, float step, float value, const Rect& frame = Rect(100, 100, 400, 110)) : m_Rig(rig) {
		Settings().SetReal("volume", value);
		m_spSlider = new UISliderCtrl(&m_Owner, GetUIStyle("test_values.slider"), EmptyString(), String(kPath), 0.0f, 1.0f, step);
		rig.Root().AddChild(m_spSlider, "slider", frame);
		rig.RunFrames(2);
		m_fHalf = std::round(m_spSlider->GetKnob().GetSize().x / 2.0f);
	}
	~SSlider() { m_Rig.Root().RemoveChild(m_spSlider); }
	// The screen x of a knob position.
	float At(float p) const {
		const Rect& f = m_spSlider->GetFrame();
		return f.x + 20 + m_fHalf + p * (f.w - 40 - 2 * m_fHalf);
	}
	CUIRig& m_Rig;
	CSliderOwner m_Owner;
	TSmartPtr<UISliderCtrl> m_spSlider;
	float m_fHalf = 0;
};

TEST(UISlider, TapsAtTheEndsWriteZeroAndOneAndTheTextShowsThePercentage) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SSlider s(rig, 0.0f, 0.4f);
	ASSERT_GT(s.m_fHalf, 0.0f);
	EXPECT_FLOAT_EQ(s.m_spSlider->GetShownPosition(), 0.4f);
	// One quad a glyph: "40%".
	EXPECT_EQ(Count(rig, kText), size_t(3));
	rig.Tap(480, 150);
	EXPECT_EQ(Stored(), 1.0f);
	EXPECT_EQ(s.m_Owner.m_aCodes, std::vector<I32>({1}));
	rig.RunFrames(30);
	EXPECT_EQ(Count(rig, kText), size_t(4));
	EXPECT_NEAR(s.m_spSlider->GetShownPosition(), 1.0f, 1e-3f);
	// Inside the knob's half width of the left end.
	rig.Tap(s.At(0) - s.m_fHalf + 2, 150);
	EXPECT_EQ(Stored(), 0.0f);
	rig.RunFrames(30);
	EXPECT_EQ(Count(rig, kText), size_t(2));
	// Writing what is stored tells no one.
	rig.Tap(s.At(0), 150);
	EXPECT_EQ(s.m_Owner.m_aCodes, std::vector<I32>({1, 1}));
}

TEST(UISlider, AStepRoundsADragAndTheKnobSettlesOnTheStoredValue) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SSlider s(rig, 0.25f, 0.0f);
	rig.TouchDown(s.At(0.1f), 150);
	rig.RunFrame();
	for (float p : {0.3f, 0.45f, 0.6f}) {
		rig.TouchMove(s.At(p), 150);
		rig.RunFrame();
	}
	EXPECT_EQ(Stored(), 0.5f);
	EXPECT_NEAR(s.m_spSlider->GetTargetPosition(), 0.6f, 0.01f);
	rig.TouchUp(s.At(0.6f) + 1, 150);
	rig.RunFrames(60);
	EXPECT_EQ(Stored(), 0.5f);
	EXPECT_NEAR(s.m_spSlider->GetShownPosition(), 0.5f, 1e-3f);
	for (I32 code : s.m_Owner.m_aCodes)
		EXPECT_EQ(code, 1);
}

TEST(UISlider, KeysStepTheValueAndAtTheEndsGoToTheControlBase) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SInputDeviceTracker tracker;
	tracker.Bind(100, UI_ACTION_LEFT, nullptr);
	tracker.Bind(101, UI_ACTION_RIGHT, nullptr);
	SInputDeviceTracker* pTracker = &tracker;
	SUIInputContext ctx;
	ctx.m_ppInputTracker = &pTracker;
	const Event_GameKey left {100, 1, 3}, right {101, 1, 3};
	struct SCase {
		const char* name;
		float step, value;
		bool bRight;
		bool bTaken;
		float stored;
	};
	const SCase cases[] = {
		{"left at 0", 0.25f, 0.0f, false, false, 0.0f},
		{"right at 1", 0.25f, 1.0f, true, false, 1.0f},
		{"right by a step", 0.25f, 0.5f, true, true, 0.75f},
		{"left by a step from between steps", 0.25f, 0.6f, false, true, 0.25f},
		{"right without a step", 0.0f, 0.4f, true, true, 0.45f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		SSlider s(rig, c.step, c.value);
		EXPECT_EQ(s.m_spSlider->OnKey(c.bRight ? right : left, ctx), c.bTaken);
		EXPECT_NEAR(Stored(), c.stored, 1e-6f);
		EXPECT_EQ(s.m_Owner.m_aCodes.size(), size_t(c.bTaken ? 1 : 0));
	}
}

TEST(UISlider, AnotherWritersChangeJumpsTheKnobAndAVerticalDragIsNotTaken) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SSlider s(rig, 0.0f, 0.4f);
	Settings().SetReal("volume", 0.9f);
	rig.RunFrame();
	EXPECT_FLOAT_EQ(s.m_spSlider->GetShownPosition(), 0.9f);
	EXPECT_TRUE(s.m_Owner.m_aCodes.empty());

	TSmartPtr<CGameTouchInput> spTouch = new CGameTouchInput(1, nullptr);
	spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = 300;
	spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = 150;
	SUIInputContext ctx;
	ctx.m_pTouch = spTouch;
	for (I32 state : {GESTURE_UNDECIDED, GESTURE_DRAG_Y, GESTURE_SWIPE, GESTURE_PINCH_FIRST, GESTURE_FINISHED}) {
		spTouch->m_iState = state;
		EXPECT_FALSE(s.m_spSlider->OnTouch(ctx)) << state;
	}
	EXPECT_FLOAT_EQ(Stored(), 0.9f);
	spTouch->m_iState = GESTURE_DRAG_X;
	EXPECT_TRUE(s.m_spSlider->OnTouch(ctx));
	EXPECT_NE(Stored(), 0.9f);
}

TEST(UISlider, AFrameWithNoRoomBesideTheKnobWritesZero) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const float half = std::round(SUIImage(GetStyleBox(GetUIStyle("test_values.slider"), "box_knob")).GetSize().x / 2.0f);
	ASSERT_GT(half, 0.0f);
	struct SCase {
		const char* name;
		float width;
		float x; // the tap, from the frame's left
	};
	const SCase cases[] = {
		// 0 / 0 before the width was checked.
		{"insets and knob exactly", 40 + 2 * half, 20 + half},
		{"narrower", 30, 5},
		{"narrower, at the right", 30, 29},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		SSlider s(rig, 0.0f, 0.4f, Rect(100, 100, c.width, 110));
		rig.Tap(100 + c.x, 150);
		const float stored = Stored();
		EXPECT_TRUE(std::isfinite(stored));
		EXPECT_EQ(stored, 0.0f);
		EXPECT_EQ(s.m_spSlider->GetTargetPosition(), 0.0f);
	}
	// Settings saved with a value that is not finite show the knob at 0.
	SSlider s(rig, 0.0f, std::numeric_limits<float>::quiet_NaN());
	rig.RunFrames(2);
	EXPECT_EQ(s.m_spSlider->GetShownPosition(), 0.0f);
}

TEST(UISlider, ADisabledSliderShowsTheWholeBarOffWithoutTextOrKnob) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SSlider s(rig, 0.0f, 0.5f);
	rig.RunFrame();
	EXPECT_GT(Count(rig, kOn), size_t(0));
	EXPECT_GT(Count(rig, kOff), size_t(0));
	EXPECT_EQ(Count(rig, kKnob), size_t(1));
	EXPECT_EQ(Count(rig, kText), size_t(3));
	s.m_spSlider->SetEnabled(false);
	rig.RunFrame();
	EXPECT_EQ(Count(rig, kOn), size_t(0));
	EXPECT_EQ(Count(rig, kKnob), size_t(0));
	EXPECT_EQ(Count(rig, kText), size_t(0));
	// Left cap, middle and right cap, whole.
	EXPECT_EQ(Count(rig, kOff), size_t(3));
	// Taps are taken and change nothing.
	rig.Tap(480, 150);
	EXPECT_EQ(Stored(), 0.5f);
}

} // namespace
