// Gestures from scripted touch events and frame times, with a test camera.
#include "engine/platform/input/GameTouch.h"

#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace vorn;

namespace {

class CTestCamera : public ITouchCamera {
public:
	void UnprojectFromScreen(Vec3f& out, Real x, Real y, Real depth) const override { out = Vec3f(x, y, depth + 10); }
	Vec3f GetWorldPosition() const override { return Vec3f(0, 0, 10); }
};

// Reports as "id:state[:d]" (d: down), one line per update.
class CRecordingManager : public CGameTouchManager {
public:
	explicit CRecordingManager(ITouchCamera* pCamera = nullptr) : CGameTouchManager(pCamera) {}
	void OnInputBegin(CGameTouchInput& input) override { input.m_bMayPinch = m_bMayPinch; }
	void OnInputReport(CGameTouchInput& input) override {
		m_Reports += std::to_string(input.m_iId) + ":" + std::to_string(input.m_iState) + (input.m_bDown ? "d " : " ");
	}
	std::string Step(Real dt) {
		m_Reports.clear();
		Update(dt);
		return m_Reports;
	}
	void Touch(I32 id, I32 phase, I32 x, I32 y, bool drag = false, double time = 0) {
		Event_Touch e {};
		e.m_dTime = time;
		e.m_iId = id;
		e.m_iPhase = phase;
		e.m_iX = x;
		e.m_iY = y;
		e.m_iFlags = drag ? TOUCH_FLAG_DRAG : 0;
		OnTouch(e);
	}
	I32 StateOf(I32 id) const {
		UI32 index = 0;
		return FindTouch(id, &index) ? GetInput(I32(index))->m_iState : -1;
	}
	bool m_bMayPinch = false;
	std::string m_Reports;
};

} // namespace

TEST(Gestures, ATapIsReportedUndecidedWhileDownThenOnceAsATap) {
	CTestCamera camera;
	CRecordingManager m(&camera);
	m.Touch(1, TOUCH_BEGAN, 100, 100);
	EXPECT_EQ(m.Step(0.05f), "1:0d ");
	EXPECT_EQ(m.Step(0.05f), "1:0d ");
	m.Touch(1, TOUCH_ENDED, 100, 100);
	EXPECT_EQ(m.Step(0.05f), "1:1 ");
	EXPECT_EQ(m.GetInputCount(), 0);
	EXPECT_EQ(m.Step(0.05f), "");
}

TEST(Gestures, HoldAtExactlyTwoTenthsAndADragAtOnceByItsLargerAxis) {
	CRecordingManager m;
	m.Touch(1, TOUCH_BEGAN, 0, 0);
	EXPECT_EQ(m.Step(0.125f), "1:0d ");
	EXPECT_EQ(m.Step(0.075f), "1:2d "); // age 0.2
	m.Touch(1, TOUCH_MOVED, 90, 0, true);
	EXPECT_EQ(m.Step(0.01f), "1:2d "); // a hold stays a hold

	m.Touch(2, TOUCH_BEGAN, 0, 0);
	m.Step(0.05f);
	m.Touch(2, TOUCH_MOVED, 40, 40, true);
	m.Step(0.0f);
	EXPECT_EQ(m.StateOf(2), GESTURE_DRAG_Y); // a tie is vertical
	EXPECT_EQ(m.Step(0.01f), "1:2d "); // no event: the drag is not reported
}

TEST(Gestures, FingersPairIntoAPinchOnlyCloseInTimeUnlessOneWaits) {
	struct {
		Real gap;
		I32 first, second;
	} cases[] = {{0.1f, 6, 7}, {0.2f, 2, -1}};
	for (const auto& c : cases) {
		CRecordingManager m;
		m.m_bMayPinch = true;
		m.Touch(1, TOUCH_BEGAN, 0, 0);
		m.Step(c.gap);
		m.Touch(2, TOUCH_BEGAN, 300, 0);
		m.Step(0.0f);
		EXPECT_EQ(m.StateOf(1), c.first) << c.gap;
		EXPECT_EQ(m.StateOf(2), c.second == -1 ? 0 : c.second) << c.gap;
	}
	// A lone waiting finger (kind 3 starts it in state 6) pairs whatever the gap.
	CRecordingManager m;
	m.m_bMayPinch = true;
	Event_Touch e {};
	e.m_iId = 1;
	e.m_iKind = 3;
	m.OnTouch(e);
	m.Step(0.5f);
	m.Touch(2, TOUCH_BEGAN, 300, 0);
	m.Step(0.0f);
	EXPECT_EQ(m.StateOf(2), GESTURE_PINCH_SECOND);
}

TEST(Gestures, TheNoTouchIdMakesANewInputEachTimeAndIsNeverFound) {
	CRecordingManager m;
	m.Touch(TOUCH_ID_NONE, TOUCH_BEGAN, 0, 0);
	m.Touch(TOUCH_ID_NONE, TOUCH_MOVED, 5, 0);
	EXPECT_EQ(m.GetInputCount(), 2);
	UI32 index = 7;
	EXPECT_FALSE(m.FindTouch(TOUCH_ID_NONE, &index));
	EXPECT_EQ(index, 0u);
	m.Touch(99, TOUCH_ENDED, 0, 0); // an end without an input changes nothing
	EXPECT_EQ(m.GetInputCount(), 2);
}

TEST(Gestures, ReleaseAllReportsEveryInputOnceMoreAndTakenInputsAreNeverReported) {
	CRecordingManager m;
	m.Touch(1, TOUCH_BEGAN, 0, 0);
	m.Touch(2, TOUCH_BEGAN, 50, 0);
	m.Step(0.01f);
	UI32 index = 0;
	ASSERT_TRUE(m.FindTouch(2, &index));
	m.GetInput(I32(index))->m_iState = GESTURE_TAKEN;
	EXPECT_EQ(m.Step(0.01f), "1:0d ");
	m.ReleaseAll();
	m.Touch(1, TOUCH_MOVED, 9, 9); // ignored after the release
	EXPECT_EQ(m.Step(0.01f), "1:1 ");
	EXPECT_EQ(m.GetInputCount(), 0);
	// The released finger is still down: its moves and its lift start no
	// second press; the next press under its id is a press again.
	m.Touch(1, TOUCH_MOVED, 12, 9);
	m.Touch(1, TOUCH_ENDED, 12, 9);
	EXPECT_EQ(m.Step(0.01f), "");
	EXPECT_EQ(m.GetInputCount(), 0);
	m.Touch(1, TOUCH_BEGAN, 5, 5);
	EXPECT_EQ(m.Step(0.01f), "1:0d ");
}

TEST(Gestures, ReleaseAllEndsADragWithOneMoreReportAndTheSameFingerThenStartsAFreshInput) {
	CRecordingManager m;
	m.Touch(1, TOUCH_BEGAN, 10, 10);
	m.Touch(1, TOUCH_MOVED, 40, 10, true);
	EXPECT_EQ(m.Step(0.01f), "1:3d ");
	m.ReleaseAll();
	EXPECT_EQ(m.Step(0.01f), "1:3 ");
	EXPECT_FALSE(m.FindTouch(1, nullptr));
	// The finger comes down again: nothing of the released drag is left.
	m.Touch(1, TOUCH_BEGAN, 200, 300);
	ASSERT_EQ(m.GetInputCount(), 1);
	const CGameTouchInput& input = *m.GetInput(0);
	EXPECT_TRUE(input.m_bDown);
	EXPECT_TRUE(input.m_bNew);
	EXPECT_FALSE(input.m_bDragging);
	EXPECT_EQ(input.m_Start.m_fX, 200.0f);
	EXPECT_EQ(input.m_Start.m_fY, 300.0f);
	EXPECT_EQ(m.Step(0.01f), "1:0d ");
}

TEST(Gestures, AThirdFingerThatPairsAndLiftsLeavesTheLivePinchIntact) {
	CRecordingManager m;
	m.m_bMayPinch = true;
	m.Touch(1, TOUCH_BEGAN, 0, 0);   // a
	m.Touch(2, TOUCH_BEGAN, 100, 0); // b
	m.Touch(3, TOUCH_BEGAN, 200, 0); // a third finger in the same frame
	m.Step(0.01f);
	// a pairs with b, then with the third, which replaces b as a's partner.
	UI32 ia = 0, ib = 0;
	ASSERT_TRUE(m.FindTouch(1, &ia));
	EXPECT_EQ(m.GetInput(I32(ia))->m_iPartner, 3);
	ASSERT_TRUE(m.FindTouch(2, &ib));
	EXPECT_EQ(m.GetInput(I32(ib))->m_iPartner, 1);
	// b lifts: a's link to the third is not b's to clear.
	m.Touch(2, TOUCH_ENDED, 100, 0);
	m.Step(0.01f);
	ASSERT_TRUE(m.FindTouch(1, &ia));
	EXPECT_EQ(m.GetInput(I32(ia))->m_iPartner, 3);
	EXPECT_EQ(m.StateOf(3), GESTURE_PINCH_SECOND);
	// The third lifts: a waits for a new partner.
	m.Touch(3, TOUCH_ENDED, 200, 0);
	m.Step(0.01f);
	ASSERT_TRUE(m.FindTouch(1, &ia));
	EXPECT_EQ(m.GetInput(I32(ia))->m_iPartner, TOUCH_ID_NONE);
	EXPECT_EQ(m.StateOf(1), GESTURE_PINCH_FIRST);
}

TEST(Gestures, RaysComeFromTheCameraAndBrokenFrameTimesNeverSpoilAges) {
	CTestCamera camera;
	CRecordingManager m(&camera);
	m.Touch(1, TOUCH_BEGAN, 30, 40);
	m.Step(-1.0f);
	m.Step(std::numeric_limits<Real>::quiet_NaN());
	UI32 index = 0;
	ASSERT_TRUE(m.FindTouch(1, &index));
	const CGameTouchInput& input = *m.GetInput(I32(index));
	EXPECT_EQ(input.m_fAge, 0.0f);
	EXPECT_FLOAT_EQ(input.m_Current.m_vDirection.x, 30.0f);
	EXPECT_FLOAT_EQ(input.m_Current.m_vDirection.z, 1.0f);
	EXPECT_FLOAT_EQ(input.m_Start.m_vOrigin.z, 10.0f);
}

// Frames of 0.3 s, with the fingers' own times: a press reads as the time
// between its down and up, never as the frames it spanned.
TEST(Gestures, TimedPressesOverSlowFramesAreTapsOrHoldsByTheirOwnTimes) {
	struct SCase {
		const char* m_pszName;
		double m_dDown, m_dUp; // the up's frame: the first frame at or after it
		I32 m_iState;
	};
	const SCase cases[] = {
		{"a quick press over a frame's start", 10.25, 10.35, GESTURE_TAP},
		{"a quick press inside one frame", 10.02, 10.12, GESTURE_TAP},
		{"a long press inside one frame", 10.02, 10.27, GESTURE_HOLD},
		{"a press just short of a hold", 10.25, 10.449, GESTURE_TAP},
		{"a long press over two frames", 10.25, 10.75, GESTURE_HOLD},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pszName);
		CRecordingManager m;
		std::string reports;
		bool downSeen = false, upSeen = false;
		for (double frame = 10.0; frame < 11.5; frame += 0.3) {
			// A frame takes the events that came before it.
			if (!downSeen && c.m_dDown <= frame) {
				m.Touch(1, TOUCH_BEGAN, 50, 50, false, c.m_dDown);
				downSeen = true;
			}
			if (!upSeen && c.m_dUp <= frame) {
				m.Touch(1, TOUCH_ENDED, 50, 50, false, c.m_dUp);
				upSeen = true;
			}
			m.SetFrameTime(frame);
			reports += m.Step(0.3f);
		}
		// The last report, the finger up, gives the press's reading.
		const std::string last = "1:" + std::to_string(c.m_iState) + " ";
		EXPECT_TRUE(reports.size() >= last.size() && reports.compare(reports.size() - last.size(), last.size(), last) == 0)
			<< reports;
		EXPECT_EQ(m.GetInputCount(), 0);
	}
}

// Without the frame's time, or for events without times, the age is
// summed from the steps; an up's time still gives the whole press.
TEST(Gestures, AgesAreSummedWhereTimesAreMissing) {
	CRecordingManager m;
	m.Touch(1, TOUCH_BEGAN, 0, 0, false, 5.0);
	EXPECT_EQ(m.Step(0.1f), "1:0d "); // no frame time: 0.1
	m.SetFrameTime(5.15);
	EXPECT_EQ(m.Step(0.1f), "1:0d "); // the down's own time: 0.15
	m.Touch(1, TOUCH_ENDED, 0, 0, false, 5.18);
	EXPECT_EQ(m.Step(0.1f), "1:1 ");

	m.Touch(2, TOUCH_BEGAN, 0, 0); // no time of its own
	m.SetFrameTime(6.0);
	EXPECT_EQ(m.Step(0.15f), "2:0d ");
	EXPECT_EQ(m.Step(0.05f), "2:2d "); // 0.2 summed
	// A time that is no reading never spoils the age.
	m.Touch(3, TOUCH_BEGAN, 0, 0, false, std::numeric_limits<double>::quiet_NaN());
	m.Touch(3, TOUCH_ENDED, 0, 0, false, std::numeric_limits<double>::infinity());
	m.Step(0.05f);
	EXPECT_EQ(m.StateOf(3), -1);
}
