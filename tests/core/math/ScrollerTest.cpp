/*
 * Drives a scroller through drags, releases, glides, spring-backs and snaps, and checks position,
 * target and velocity after each phase. A drag step changes the target, the next Update brings the
 * shown position along, and EndDrag hands over to free motion, so the tests call them in that
 * order. Loops that wait for motion to end are capped, so a scroller that does not settle fails
 * its test instead of hanging it.
 */
#include "engine/core/math/Scroller.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

const Real kFrame = 1.0f / 60.0f;

// A scroller released at rest with the given velocity, range 0..1000.
// The velocity comes from one drag step, which a release turns into speed.
CScroller Released(Real position, Real step) {
	CScroller s;
	s.SetRange(0.0f, 1000.0f);
	s.SetPosition(position, true);
	s.Update(false, kFrame); // finishes the (zero-length) jump animation
	s.Drag(false, step, 1.0f);
	// This frame runs before the release, so the shown position already includes the step: 500 and
	// a step of 10 give 510.
	s.Update(true, kFrame);
	s.EndDrag(0.0f);
	return s;
}

} // namespace

TEST(Scroller, DefaultsAndRange) {
	CScroller s;
	EXPECT_TRUE(s.IsVertical());
	EXPECT_FALSE(s.IsMoving());
	// Bounds given in the wrong order are swapped, so the range is -20..50 and the 80 below is cut
	// to 50.
	s.SetRange(50.0f, -20.0f);
	EXPECT_EQ(s.GetMinimum(), -20.0f);
	EXPECT_EQ(s.GetMaximum(), 50.0f);
	s.SetPosition(80.0f, true);
	EXPECT_EQ(s.GetPosition(), 50.0f);
	EXPECT_EQ(s.GetTarget(), 50.0f);
	s.Reset();
	EXPECT_EQ(s.GetMaximum(), 0.0f);
	EXPECT_EQ(s.GetPosition(), 0.0f);
	EXPECT_FALSE(s.IsAnimating());
}

TEST(Scroller, GlideLosesFrictionPerSixtiethAndStopsBelowThreshold) {
	CScroller s = Released(500.0f, 10.0f);
	EXPECT_FLOAT_EQ(s.GetReleaseVelocity(), 10.0f);
	// The frame still travels the full 10; only then does the speed drop to 0.96 of itself, 9.6.
	s.Update(false, kFrame);
	EXPECT_NEAR(s.GetVelocity(), 9.6f, 1e-4f);
	EXPECT_FLOAT_EQ(s.GetPosition(), 520.0f); // 510 at release, then one glide step of 10
	EXPECT_TRUE(s.IsMoving());

	// 0.15 is above the glide threshold: one more move, then 0.144 falls under 0.2.
	CScroller slow = Released(500.0f, 0.15f);
	ASSERT_NEAR(slow.GetVelocity(), 0.15f, 1e-6f);
	const Real before = slow.GetTarget();
	slow.Update(false, kFrame);
	EXPECT_NEAR(slow.GetTarget(), before + 0.15f, 1e-4f);
	EXPECT_EQ(slow.GetVelocity(), 0.0f);
	EXPECT_FALSE(slow.IsMoving());
}

TEST(Scroller, RubberBandDampsStepsFarBeyondALimit) {
	struct Case {
		Real overshoot;
		Real expectedMove;
	} cases[] = {
		{50.0f, 2.0f}, // a fifth: 1 / (50 x 0.1)
		{10.0f, 10.0f}, // within 10 of the limit: undamped
		{5.0f, 10.0f},
	};
	for (const Case& c : cases) {
		CScroller s;
		s.SetRange(0.0f, 100.0f);
		// This step starts inside the range and lands whole; only the next one, already past the
		// limit, can be damped: 50 over gives 10 x 0.2 = 2.
		s.Drag(false, 100.0f + c.overshoot, 1.0f);
		s.Drag(true, 10.0f, 1.0f);
		EXPECT_NEAR(s.GetTarget(), 100.0f + c.overshoot + c.expectedMove, 1e-4f) << c.overshoot;
	}
}

TEST(Scroller, DragShowsOverscrollAndIgnoresTinyStepsAndFlatRange) {
	CScroller s;
	s.SetRange(0.0f, 100.0f);
	s.Drag(false, 150.0f, 1.0f);
	s.Update(true, kFrame);
	EXPECT_FLOAT_EQ(s.GetPosition(), 115.0f); // 100 + 0.3 x 50
	EXPECT_TRUE(s.IsDragging());

	s.Drag(false, 0.04f, 1.0f);
	EXPECT_FLOAT_EQ(s.GetTarget(), 150.0f);

	// No range was set here, so the drag does not even begin.
	CScroller flat;
	flat.Drag(false, 30.0f, 2.0f);
	EXPECT_EQ(flat.GetTarget(), 0.0f);
	EXPECT_FALSE(flat.IsDragging());
}

TEST(Scroller, SpringsBackFromBelowTheMinimum) {
	CScroller s;
	s.SetRange(0.0f, 100.0f);
	s.Drag(false, -66.0f - 2.0f / 3.0f, 1.0f);
	s.Update(false, kFrame); // shown at -20 (0.3 of the pull)
	ASSERT_NEAR(s.GetPosition(), -20.0f, 1e-4f);
	s.EndDrag(0.0f);
	s.Update(false, kFrame);
	EXPECT_NEAR(s.GetPosition(), -20.0f + 100.0f / 60.0f, 1e-4f);
	EXPECT_TRUE(s.IsBouncing());
	for (int i = 0; i < 600 && s.IsMoving(); ++i)
		s.Update(false, kFrame);
	EXPECT_FALSE(s.IsBouncing());
	EXPECT_NEAR(s.GetPosition(), 0.0f, 0.05f);
}

TEST(Scroller, SnapChoosesItemByReleaseSpeed) {
	struct Case {
		Real step;
		Real expected;
	} cases[] = {
		{0.0f, -100.0f}, // kind 3, reference -130
		{5.0f, -100.0f}, // kind 1, reference -80
		{-5.0f, -300.0f}, // kind 2, reference -280
	};
	for (const Case& c : cases) {
		CScroller s;
		s.SetRange(-400.0f, 0.0f);
		s.SetSnapping(5, 100, true);
		// Starting one step short of -130 brings each case to the same place at release, so only
		// the speed differs: step 5 starts at -135.
		s.SetPosition(-130.0f - c.step, true);
		s.Update(false, kFrame);
		s.Drag(false, c.step, 1.0f);
		s.Update(true, kFrame);
		ASSERT_FLOAT_EQ(s.GetPosition(), -130.0f);
		// The target is the multiple of 100 nearest the reference: -130 and -80 give -100, while
		// -280 gives -300.
		s.EndDrag(0.0f);
		EXPECT_FLOAT_EQ(s.GetSnapTarget(), c.expected) << c.step;
		EXPECT_TRUE(s.IsAnimating());
		for (int i = 0; i < 100 && s.IsAnimating(); ++i)
			s.Update(false, kFrame);
		EXPECT_FLOAT_EQ(s.GetPosition(), c.expected) << c.step;
	}
}

TEST(Scroller, SnapWithoutItemsTargetsOneItemSize) {
	CScroller s;
	s.SetSnapping(0, 60, true);
	s.Snap(CScroller::SNAP_NEAREST);
	EXPECT_EQ(s.GetSnapTarget(), 60.0f);
	CScroller none;
	none.Snap(CScroller::SNAP_NONE);
	EXPECT_FALSE(none.IsAnimating());
}

TEST(Scroller, EaseCoversAFixedShareWhateverTheStep) {
	CScroller s;
	EXPECT_NEAR(s.Ease(0.0f, 100.0f, kFrame), 27.299f, 1e-2f);
	// The comparison is exact because the step length, sixty times longer here, must not enter the
	// result.
	EXPECT_EQ(s.Ease(0.0f, 100.0f, kFrame), s.Ease(0.0f, 100.0f, 1.0f));
}
