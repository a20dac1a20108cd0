// The spinner's drum: a drag moves it item by item with one tick (sound and
// selection haptic) per item reaching the band, at 5 % past the ends with a
// return; a flick coasts and settles at most half an item ahead; a tap
// catches a coasting drum; SetIndex past the last shows the last; a frame
// of no length keeps position, velocity and index; items turned too far
// write no quad, and on Mesa an item one step from the band is drawn lower.
#include "engine/audio/Sound.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/controls/UISpinnerCtrl.h"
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
using vorn::test::SUIRigOptions;

namespace {

constexpr float kDt = 1.0f / 60.0f;

size_t SelectionHaptics(const CUIRig& rig) {
	const std::vector<std::string> played = rig.Haptics();
	return size_t(std::count(played.begin(), played.end(), std::string("selection")));
}

// A spinner of count items at (100, 100), 200 x 200 (items 40 high), driven
// outside the rig's tree by touches and updates of the test's own; the rig
// stands for the platform and the audio.
struct SDrum {
	SDrum(int count) {
		m_spRoot = new IUIItem;
		m_pSpinner = static_cast<UISpinnerCtrl*>(
			m_spRoot->AddChild(new UISpinnerCtrl(nullptr, GetUIStyle("test_values.spinner")), "spinner", Rect(100, 100, 200, 200)));
		for (int i = 0; i < count; ++i)
			m_pSpinner->AddItem(StringW(u"item"));
	}
	// A finger down at (200, y).
	void Press(float y, I32 state = GESTURE_DRAG_Y) {
		m_spTouch = new CGameTouchInput(1, nullptr);
		m_spTouch->m_Start.m_fX = m_spTouch->m_Current.m_fX = 200;
		m_spTouch->m_Start.m_fY = m_spTouch->m_Current.m_fY = y;
		m_spTouch->m_iState = state;
	}
	// Lifted: the touch manager drops the record.
	void Release() { m_spTouch = nullptr; }
	// The finger (if any) at y, then one update; counts new tick sounds.
	bool Frame(float y, float dt = kDt) {
		bool bTaken = false;
		if (m_spTouch) {
			m_spTouch->m_Current.m_fY = y;
			SUIInputContext ctx;
			ctx.m_pTouch = m_spTouch;
			bTaken = m_pSpinner->OnTouch(ctx);
		}
		SUIUpdateContext ctx;
		ctx.m_fDt = dt;
		m_pSpinner->OnUpdate(ctx);
		CSound* pSound = m_pSpinner->GetTickSound().GetPlaying();
		if (pSound && pSound != m_LastSound.Get()) {
			++m_iTicks;
			m_LastSound = pSound;
		}
		return bTaken;
	}
	void Coast(int frames) {
		for (int i = 0; i < frames; ++i)
			Frame(0);
	}

	TSmartPtr<IUIItem> m_spRoot;
	UISpinnerCtrl* m_pSpinner;
	TSmartPtr<CGameTouchInput> m_spTouch;
	TWeakRef<CSound> m_LastSound;
	int m_iTicks = 0;
};

SUIRigOptions SpinnerWithSound() {
	SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

TEST(UISpinner, ADragMovesItemByItemWithOneTickEachAndReturnsFromBeyondTheFirst) {
	CUIRig rig(SpinnerWithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SDrum drum(4);
	ASSERT_TRUE(drum.m_pSpinner->GetTickSound().IsValid());
	const size_t haptics = SelectionHaptics(rig);
	std::vector<I32> indexes;
	drum.Press(250);
	for (int i = 1; i <= 10; ++i) {
		EXPECT_TRUE(drum.Frame(250 - 10.0f * float(i)));
		if (indexes.empty() || indexes.back() != drum.m_pSpinner->GetIndex())
			indexes.push_back(drum.m_pSpinner->GetIndex());
	}
	EXPECT_FLOAT_EQ(drum.m_pSpinner->GetPosition(), 2.5f);
	EXPECT_EQ(indexes, std::vector<I32>({0, 1, 2, 3}));
	EXPECT_EQ(drum.m_iTicks, 3);
	EXPECT_EQ(SelectionHaptics(rig) - haptics, size_t(3));

	// From rest at 0, one item's pull downwards moves the drum 5 %.
	SDrum first(4);
	first.Press(150);
	first.Frame(170);
	first.Frame(190);
	EXPECT_FLOAT_EQ(first.m_pSpinner->GetPosition(), -0.05f);
	first.Release();
	first.Coast(120);
	EXPECT_NEAR(first.m_pSpinner->GetPosition(), 0.0f, 1e-4f);
	EXPECT_EQ(first.m_pSpinner->GetIndex(), 0);
	EXPECT_EQ(first.m_iTicks, 0);
}

TEST(UISpinner, AFlickCoastsAndSettlesAtMostHalfAnItemAheadAndATapCatchesIt) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SDrum drum(30);
	drum.Press(280);
	// 10 items per second: 40 x 10 / 60 pixels a frame.
	float y = 280;
	for (int i = 0; i < 6; ++i)
		drum.Frame(y -= 40.0f / 6.0f);
	EXPECT_NEAR(drum.m_pSpinner->GetVelocity(), 10.0f, 0.01f);
	drum.Release();
	float released = drum.m_pSpinner->GetPosition(), atSnap = 0;
	for (int i = 0; i < 600 && !drum.m_pSpinner->IsSnapping(); ++i) {
		drum.Frame(0);
		atSnap = drum.m_pSpinner->GetPosition();
	}
	ASSERT_TRUE(drum.m_pSpinner->IsSnapping());
	EXPECT_GT(atSnap, released + 1.0f);
	const float target = drum.m_pSpinner->GetSnapTarget();
	// The nearest item to at most half an item ahead.
	EXPECT_GE(target, atSnap);
	EXPECT_LT(target, atSnap + 1.0f);
	drum.Coast(300);
	EXPECT_NEAR(drum.m_pSpinner->GetPosition(), target, 1e-3f);
	EXPECT_EQ(drum.m_pSpinner->GetIndex(), I32(target));

	// Flicked again, then caught by a finger that stays: the drum stops at
	// once; once it is a tap the finger is passed on and the drum settles.
	drum.Press(280);
	y = 280;
	for (int i = 0; i < 6; ++i)
		drum.Frame(y -= 40.0f / 6.0f);
	drum.Release();
	drum.Coast(5);
	ASSERT_GT(drum.m_pSpinner->GetVelocity(), 3.0f);
	drum.Press(200, GESTURE_UNDECIDED);
	EXPECT_TRUE(drum.Frame(200));
	const float caught = drum.m_pSpinner->GetPosition();
	EXPECT_EQ(drum.m_pSpinner->GetVelocity(), 0.0f);
	drum.m_spTouch->m_iState = GESTURE_TAP;
	drum.m_spTouch->m_bDown = false;
	EXPECT_FALSE(drum.Frame(200));
	EXPECT_EQ(drum.m_pSpinner->GetFollowedTouch(), nullptr);
	drum.Coast(300);
	EXPECT_NEAR(drum.m_pSpinner->GetPosition(), std::round(caught), 1e-3f);
}

TEST(UISpinner, SetIndexPastTheLastShowsTheLastAndTicksOnceNextUpdate) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SDrum drum(4);
	drum.m_pSpinner->SetIndex(10);
	EXPECT_EQ(drum.m_pSpinner->GetPosition(), 3.0f);
	EXPECT_EQ(drum.m_pSpinner->GetIndex(), 10);
	const size_t haptics = SelectionHaptics(rig);
	drum.Coast(3);
	EXPECT_EQ(drum.m_pSpinner->GetIndex(), 3);
	EXPECT_EQ(SelectionHaptics(rig) - haptics, size_t(1));
	// An empty drum returns to 0 from -1.
	SDrum empty(0);
	empty.m_pSpinner->SetIndex(2);
	EXPECT_EQ(empty.m_pSpinner->GetPosition(), -1.0f);
	empty.Coast(120);
	EXPECT_NEAR(empty.m_pSpinner->GetPosition(), 0.0f, 1e-4f);
	EXPECT_FALSE(empty.m_pSpinner->SetItemText(0, StringW(u"x")));
}

TEST(UISpinner, AFrameOfNoLengthKeepsPositionVelocityAndIndex) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SDrum drum(4);
	drum.Press(250);
	drum.Frame(240);
	const float velocity = drum.m_pSpinner->GetVelocity();
	const float position = drum.m_pSpinner->GetPosition();
	EXPECT_NEAR(velocity, 15.0f, 1e-3f);
	drum.Frame(200, 0.0f);
	EXPECT_EQ(drum.m_pSpinner->GetVelocity(), velocity);
	EXPECT_EQ(drum.m_pSpinner->GetPosition(), position);
	EXPECT_EQ(drum.m_pSpinner->GetIndex(), 0);
	drum.Frame(200);
	EXPECT_FLOAT_EQ(drum.m_pSpinner->GetPosition(), 1.25f);
	EXPECT_EQ(drum.m_pSpinner->GetIndex(), 1);
	drum.Release();
	drum.Frame(0, 0.0f);
	EXPECT_TRUE(std::isfinite(drum.m_pSpinner->GetVelocity()));
	EXPECT_EQ(drum.m_pSpinner->GetPosition(), 1.25f);
}

TEST(UISpinner, ItemsTurnedTooFarFromTheBandWriteNoQuad) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// In a content 200 high an item turns 0.3456 a step: items 0 to 3 are
	// within 0.85 x 1.57075 of the band, the rest beyond it.
	size_t quads[3] = {0, 0, 0};
	const int counts[3] = {3, 4, 10};
	for (int k = 0; k < 3; ++k) {
		TSmartPtr<UISpinnerCtrl> spSpinner = new UISpinnerCtrl(nullptr, GetUIStyle("test_values.spinner"));
		for (int i = 0; i < counts[k]; ++i)
			spSpinner->AddItem(StringW(u"WW"));
		rig.Root().AddChild(spSpinner, "spinner", Rect(100, 100, 200, 200));
		rig.RunFrames(2);
		quads[k] = rig.Quads().size();
		rig.Root().RemoveChild(spSpinner);
	}
	// The fourth item is drawn, the fifth to the tenth are not.
	EXPECT_EQ(quads[1] - quads[0], size_t(2));
	EXPECT_EQ(quads[2], quads[1]);
}

TEST(UISpinner, OnMesaAnItemOneStepFromTheBandIsDrawnLower) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 320;
	options.m_iHeight = 320;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// The frame with the texts given, at rest on item 0.
	auto draw = [&rig](const char16_t* first, const char16_t* second) {
		TSmartPtr<UISpinnerCtrl> spSpinner = new UISpinnerCtrl(nullptr, GetUIStyle("test_values.spinner"));
		spSpinner->AddItem(StringW(first));
		spSpinner->AddItem(StringW(second));
		rig.Root().AddChild(spSpinner, "spinner", Rect(60, 60, 200, 200));
		rig.RunFrames(3);
		std::vector<unsigned char> frame = rig.ReadFrame();
		rig.Root().RemoveChild(spSpinner);
		return frame;
	};
	const std::vector<unsigned char> empty = draw(u"", u"");
	// The mean row (from the top) of the pixels the text changed.
	auto meanRow = [&](const std::vector<unsigned char>& frame) {
		double sum = 0;
		int n = 0;
		for (int y = 0; y < 320; ++y)
			for (int x = 0; x < 320; ++x) {
				const size_t i = size_t(((319 - y) * 320 + x) * 4);
				if (std::abs(int(frame[i]) - int(empty[i])) + std::abs(int(frame[i + 1]) - int(empty[i + 1])) > 30) {
					sum += y;
					++n;
				}
			}
		return n ? sum / n : -1.0;
	};
	const double atBand = meanRow(draw(u"MW", u""));
	const double below = meanRow(draw(u"", u"MW"));
	ASSERT_GT(atBand, 0.0);
	ASSERT_GT(below, 0.0);
	// The band's middle is at 160; one step turned lies about 39 lower.
	EXPECT_NEAR(atBand, 160.0, 6.0);
	EXPECT_GT(below, atBand + 25.0);
}

} // namespace
