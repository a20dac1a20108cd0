/*
 * Checks mutual exclusion, recursion and semaphore counting with real threads. A flag or counter
 * set by the other thread shows whether it got through, and join makes the final value certain.
 */
#include "engine/core/object/Lock.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace vorn;

namespace {
// Gives a blocked thread the chance to (wrongly) get through; the checks only
// ever look at what happened, never at how long it took.
void GiveOthersAChance() {
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
} // namespace

TEST(Lock, RecursiveLockIsFreeOnlyAfterTheLastUnlock) {
	CCriticalSection cs;
	std::atomic<bool> bEntered{false};
	cs.Lock();
	cs.Lock();
	std::thread other([&] {
		cs.Lock();
		bEntered = true;
		cs.Unlock();
	});
	GiveOthersAChance();
	EXPECT_FALSE(bEntered);
	// Only one of the two locks is undone, so the other thread must still wait.
	cs.Unlock();
	GiveOthersAChance();
	EXPECT_FALSE(bEntered);
	cs.Unlock();
	other.join();
	EXPECT_TRUE(bEntered);
}

TEST(Lock, NormalLockExcludesOtherThreads) {
	CCriticalSection cs(false);
	// A plain int on purpose: an update lost between threads would leave the total under 40000.
	int counter = 0;
	std::thread threads[4];
	for (auto& t : threads)
		t = std::thread([&] {
			for (int i = 0; i < 10000; ++i) {
				cs.Lock();
				++counter;
				cs.Unlock();
			}
		});
	for (auto& t : threads)
		t.join();
	EXPECT_EQ(counter, 40000);
}

TEST(Lock, SemaphoreLetsItsCountThroughThenWaitsForASignal) {
	CSemaphore sem(3);
	sem.Wait();
	sem.Wait();
	sem.Wait();
	std::atomic<bool> bPassed{false};
	std::thread fourth([&] {
		sem.Wait();
		bPassed = true;
	});
	GiveOthersAChance();
	EXPECT_FALSE(bPassed);
	// The three waits used up the count, so this one signal is what frees the fourth.
	sem.Signal();
	fourth.join();
	EXPECT_TRUE(bPassed);
}
