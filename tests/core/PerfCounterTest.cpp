/*
 * Feeds a counter with Add and Increment and closes each frame with Commit, then checks the
 * extremes and the optional history ring.
 */
#include "engine/core/PerfCounter.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(PerfCounter, ZeroFramesNeverBecomeTheMinimum) {
	SPerfCounter c;
	for (UI32 v : {5u, 0u, 3u, 8u}) {
		c.Add(v);
		c.Commit(0);
	}
	EXPECT_EQ(c.m_uiMinimum, 3u);
	EXPECT_EQ(c.m_uiMaximum, 8u);
	EXPECT_EQ(c.m_uiValue, 0u);
	c.Increment();
	// The frame closes with 1, the new minimum; the argument 7 only starts the next frame.
	c.Commit(7);
	EXPECT_EQ(c.m_uiMinimum, 1u);
	EXPECT_EQ(c.m_uiValue, 7u);
}

TEST(PerfCounter, HistoryKeepsTheLastTwentyInARing) {
	SPerfHistory h;
	SPerfCounter c;
	c.m_pHistory = &h;
	for (UI32 v = 1; v <= 25; ++v) {
		c.Add(v);
		c.Commit(0);
		if (v == 20) {
			EXPECT_EQ(h.m_uiRingIndex, 0u);
			EXPECT_EQ(h.m_uiCount, 20u);
		}
	}
	// 25 commits modulo 20 slots: 21 to 25 overwrote 1 to 5.
	EXPECT_EQ(h.m_uiRingIndex, 5u);
	EXPECT_EQ(h.m_uiCount, 20u);
	for (UI32 i = 0; i < 5; ++i)
		EXPECT_EQ(h.m_auiValues[i], 21u + i);
	for (UI32 i = 5; i < 20; ++i)
		EXPECT_EQ(h.m_auiValues[i], i + 1);
}
