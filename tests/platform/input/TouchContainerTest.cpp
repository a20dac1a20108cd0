// The touch container as a transcript: raw reports in, the events raised
// through a recording platform and the debug lines out.
#include "engine/platform/input/TouchContainer.h"

#include "engine/core/io/Log.h"
#include "engine/platform/Platform.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Keeps a copy of each event in the order raised and does not call the base class, so the tests
// see exactly what the container sends.
class CRecordingPlatform : public CPlatform {
public:
	CRecordingPlatform(const CTempRoots& roots) : CPlatform(roots.Bundle().c_str(), roots.Documents().c_str()) {}
	void RaiseTouch(Event_Touch& record) override { m_aEvents.push_back(record); }
	std::vector<Event_Touch> m_aEvents;
};

class CLines : public ILog {
public:
	void Printv(const char* format, va_list args) override {
		char line[512];
		// Longer lines are cut to 511 characters and still terminated.
		vsnprintf(line, sizeof(line), format, args);
		m_aLines.push_back(line);
	}
	std::vector<std::string> m_aLines;
};

// Packs a raw report: the id in the upper 16 bits, the code below it (0 up, 1 down, 2 move).
// Word(5, 1) is 0x50001. The shift is done unsigned because an id such as 40000 reaches the sign
// bit.
I32 Word(I32 id, I32 code) { return I32(UI32(id) << 16) | code; }

struct CTouchFixture : public ::testing::Test {
	CTouchFixture() : m_Platform(m_Roots) { m_Touches.SetLog(&m_Log); }

	// These helpers pass no time, so their events carry 0.
	void Down(I32 id, I32 x, I32 y) { m_Touches.BeginEndTouch(x, y, 0, Word(id, 1), &m_Platform, true); }
	void Up(I32 id, I32 x, I32 y) { m_Touches.BeginEndTouch(x, y, 0, Word(id, 0), &m_Platform, true); }
	void Move(I32 id, I32 x, I32 y) { m_Touches.MoveTouch(x, y, Word(id, 2), &m_Platform, true); }
	// Needs at least one recorded event; back() on an empty vector is undefined.
	const Event_Touch& Last() const { return m_Platform.m_aEvents.back(); }

	CTempRoots m_Roots;
	CRecordingPlatform m_Platform;
	CTouchContainer m_Touches;
	CLines m_Log;
};

} // namespace

TEST_F(CTouchFixture, DownAndUpInOneFrameRaiseTwoEventsAndLeaveNothing) {
	Down(5, 10, 20);
	Up(5, 12, 22);
	ASSERT_EQ(m_Platform.m_aEvents.size(), 2u);
	EXPECT_EQ(m_Platform.m_aEvents[0].m_iPhase, TOUCH_BEGAN);
	EXPECT_EQ(m_Platform.m_aEvents[1].m_iPhase, TOUCH_ENDED);
	EXPECT_EQ(m_Platform.m_aEvents[1].m_iX, 12);
	EXPECT_EQ(m_Touches.GetTouchCount(), 0);
	ASSERT_EQ(m_Log.m_aLines.size(), 2u);
	EXPECT_EQ(m_Log.m_aLines[0], "<TC5> (prio) BEGIN - 10,20");
	// The lift is 2,2 away from the start, yet the delta stays 0,0: an up takes the new position
	// but works out no delta of its own.
	EXPECT_EQ(m_Log.m_aLines[1], "<TC5> (prio) END - 12,22 - s: 10,20 - d: 0,0 - drag = no");
}

TEST_F(CTouchFixture, DragStartsPastTheThresholdAndStays) {
	Down(1, 100, 100);
	Move(1, 130, 100);
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_DRAG, 0);
	Move(1, 100, 130);
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_DRAG, 0);
	// This step is 1 long, but the distance is taken from the start at (100, 100): 31 is past the
	// threshold of 30, where exactly 30 on either axis was not.
	Move(1, 100, 131);
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_DRAG, TOUCH_FLAG_DRAG);
	Move(1, 100, 100);
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_DRAG, TOUCH_FLAG_DRAG);
	EXPECT_EQ(m_Log.m_aLines.back(), "<TC1> (prio) MOVED - 100,100 - s: 100,100 - d: 0,-31 - drag = yes");

	Down(2, 0, 0);
	Move(2, -31, 0); // the horizontal test, leftwards
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_DRAG, TOUCH_FLAG_DRAG);
}

// The container does not filter out moves that go nowhere, so a receiver must accept a zero delta.
TEST_F(CTouchFixture, AMoveToTheSamePlaceStillRaisesAnEvent) {
	Down(3, 40, 40);
	Move(3, 40, 40);
	ASSERT_EQ(m_Platform.m_aEvents.size(), 2u);
	EXPECT_EQ(Last().m_iPhase, TOUCH_MOVED);
	EXPECT_EQ(Last().m_iDx, 0);
	EXPECT_EQ(Last().m_iDy, 0);
}

TEST_F(CTouchFixture, TheUpEventCarriesTheLastDeltaOnlyWithoutZeroDeltaOnEnd) {
	m_Touches.Setup(30, 30, true);
	Down(1, 0, 0);
	Move(1, 5, 7);
	Up(1, 5, 7);
	EXPECT_EQ(Last().m_iDx, 0);
	EXPECT_EQ(Last().m_iDy, 0);

	m_Touches.Setup(30, 30, false);
	Down(1, 0, 0);
	Move(1, 5, 7);
	// The lift is a further 4,2 from the last move, but with the third Setup argument false the
	// event repeats that move's delta of 5,7.
	Up(1, 9, 9);
	EXPECT_EQ(Last().m_iDx, 5);
	EXPECT_EQ(Last().m_iDy, 7);
}

TEST_F(CTouchFixture, ThePrimaryMarkIsHandedOutOnlyAtCreation) {
	Down(10, 0, 0); // A
	Down(11, 1, 1); // B
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_PRIMARY, 0);
	Up(10, 0, 0);
	// A's lift freed the mark without passing it to B, so the next touch created takes it,
	// although B is older.
	Down(12, 2, 2); // C
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_PRIMARY, TOUCH_FLAG_PRIMARY);
	Move(11, 1, 1);
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_PRIMARY, 0);
	// Without the mark its place in the line is left empty, hence the two spaces.
	EXPECT_EQ(m_Log.m_aLines[1], "<TC11>  BEGIN - 1,1");
}

TEST_F(CTouchFixture, ReportsForUnknownIdsAndRepeatedDowns) {
	// Only a down creates a touch; a move or an up for an unknown id raises no event.
	Move(9, 1, 1);
	Up(9, 1, 1);
	EXPECT_TRUE(m_Platform.m_aEvents.empty());
	EXPECT_EQ(m_Touches.GetTouchCount(), 0);

	Down(4, 1, 1);
	Move(4, 2, 2);
	Down(4, 50, 60); // a second down keeps the phase
	EXPECT_EQ(Last().m_iPhase, TOUCH_MOVED);
	EXPECT_EQ(Last().m_iX, 50);
	EXPECT_EQ(m_Touches.GetTouchCount(), 1);
}

TEST_F(CTouchFixture, QueriesAnswerInArrayOrder) {
	Down(1, 10, 10);
	Down(2, 30, 40);
	// The rectangle is x, y, width, height with its far edges included: 20 + 10 = 30 and 20 + 20 =
	// 40 still hit.
	const I32 rect[4] = {20, 20, 10, 20}; // (30, 40) is the bottom-right corner
	I32 state = 0;
	STouch* pFound = nullptr;
	ASSERT_TRUE(m_Touches.FindTouchInRect(rect, &state, &pFound));
	EXPECT_EQ(pFound->m_iId, 2);
	EXPECT_EQ(state, 2);
	const I32 miss[4] = {31, 41, 5, 5};
	state = 7;
	EXPECT_FALSE(m_Touches.FindTouchInRect(miss, &state, &pFound));
	// A miss leaves the caller's state as it was.
	EXPECT_EQ(state, 7);

	Real pos[2] = {-1, -1};
	// GetTouch takes an array index, not an id: with two touches 2 is out of range, and index 1
	// below is the touch with id 2. A failed call writes nothing to pos.
	EXPECT_FALSE(m_Touches.GetTouch(2, pos, nullptr, nullptr, nullptr));
	EXPECT_FALSE(m_Touches.GetTouch(-1, pos, nullptr, nullptr, nullptr));
	EXPECT_EQ(pos[0], -1.0f);
	I32 id = 0;
	EXPECT_TRUE(m_Touches.GetTouch(1, pos, nullptr, nullptr, &id));
	EXPECT_EQ(id, 2);
	EXPECT_EQ(pos[1], 40.0f);

	const Real start[2] = {7.9f, -3.9f};
	m_Touches.SetTouchStart(0, start);
	// Here 2 is the touch's id, while SetTouchStart above takes an index.
	m_Touches.SetTouchUserData(2, this);
	m_Touches.AdvanceAges(0.5f);
	TArray<STouchPoint> points;
	ASSERT_TRUE(m_Touches.CopyTouches(&points));
	ASSERT_EQ(points.GetCount(), 2u);
	EXPECT_EQ(points[0].m_fStartX, 7.0f);
	// The start is cut toward zero: -3.9 gives -3, where rounding down would give -4.
	EXPECT_EQ(points[0].m_fStartY, -3.0f);
	EXPECT_EQ(points[1].m_fAge, 0.5f);
	Move(2, 30, 40);
	EXPECT_EQ(Last().m_pUserData, this);

	m_Touches.RemoveTouch(1);
	EXPECT_EQ(m_Touches.GetTouchCount(), 1);
	// Nothing matches any more, so the repeated removal changes nothing.
	m_Touches.RemoveTouch(1);
	EXPECT_EQ(m_Touches.GetTouchCount(), 1);
}

TEST_F(CTouchFixture, RawWordsAndPositionsFromOutside) {
	Down(40000, INT_MAX, INT_MIN);
	// The upper half is read back as a signed 16-bit number, so 40000 comes out as -25536. The
	// later move carries the same bits and so finds the same touch.
	EXPECT_EQ(Last().m_iId, 40000 - 65536);
	Move(40000, INT_MIN, INT_MAX); // deltas saturate instead of overflowing
	EXPECT_EQ(Last().m_iDx, INT_MIN);
	EXPECT_EQ(Last().m_iDy, INT_MAX);
	// The distance from the start is also beyond the range of I32 and must still count as past the
	// threshold.
	EXPECT_EQ(Last().m_iFlags & TOUCH_FLAG_DRAG, TOUCH_FLAG_DRAG);
}

TEST_F(CTouchFixture, EachEventCarriesTheTimeOfItsReport) {
	m_Touches.BeginEndTouch(1, 1, 0, Word(3, 1), &m_Platform, true, 4.25);
	m_Touches.MoveTouch(2, 1, Word(3, 2), &m_Platform, true, 4.5);
	m_Touches.BeginEndTouch(2, 1, 0, Word(3, 0), &m_Platform, true, 4.75);
	Down(4, 0, 0); // a report without a time
	ASSERT_EQ(m_Platform.m_aEvents.size(), 4u);
	EXPECT_EQ(m_Platform.m_aEvents[0].m_dTime, 4.25);
	EXPECT_EQ(m_Platform.m_aEvents[1].m_dTime, 4.5);
	EXPECT_EQ(m_Platform.m_aEvents[2].m_dTime, 4.75);
	// The time belongs to the report, not to the container: the untimed down gives 0 and does not
	// inherit 4.75.
	EXPECT_EQ(m_Platform.m_aEvents[3].m_dTime, 0.0);
}
