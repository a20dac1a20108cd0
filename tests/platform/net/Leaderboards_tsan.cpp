// Results raised from four threads at once reach the listeners only on the
// delivering thread, each handler's records in the order each thread raised
// them.
#include "engine/platform/net/Leaderboards.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vorn {
namespace {

// Four threads each raise 500 score events and 500 login events while the main thread keeps
// delivering, and one counter per event kind checks what arrives. Each event carries its thread's
// index and a running number, so the counter can follow the four sequences separately. The
// counters hold no lock: they rely on the handlers running on the thread that built them.
struct SCounter {
	void OnScore(Event_LeaderboardScorePosted& e) { Note(e.error, e.m_iRank); }
	void OnLogin(Event_LeaderboardUserLogin& e) { Note(e.m_iResult, e.m_iLoginParam); }
	void Note(I32 thread, I32 sequence) {
		EXPECT_EQ(std::this_thread::get_id(), m_Main);
		// The last numbers start at -1 so that 0 passes. A repeated or reordered event fails here;
		// a lost one leaves only a gap, which the totals catch.
		EXPECT_GT(sequence, m_aLast[thread]);
		m_aLast[thread] = sequence;
		++m_nSeen;
	}
	std::thread::id m_Main = std::this_thread::get_id();
	I32 m_aLast[4] = {-1, -1, -1, -1};
	I32 m_nSeen = 0;
};

TEST(LeaderboardsThreads, RaisesFromFourThreadsAreDeliveredOnTheMainThreadInOrder) {
	CLeaderboards service;
	SCounter scores, logins;
	TEventListener<Event_LeaderboardScorePosted> scoreListener;
	scoreListener.Subscribe(service.m_evScorePosted, &scores, &SCounter::OnScore);
	TEventListener<Event_LeaderboardUserLogin> loginListener;
	loginListener.Subscribe(service.m_evUserLogin, &logins, &SCounter::OnLogin);
	constexpr I32 N = 500;
	std::atomic<bool> done {false};
	std::vector<std::thread> threads;
	for (I32 t = 0; t < 4; ++t) {
		threads.emplace_back([&service, t] {
			for (I32 i = 0; i < N; ++i) {
				SLeaderboardRequest board;
				board.m_strName = "lb";
				service.OnScorePosted(board, i, t, i);
				Event_LeaderboardUserLogin login;
				login.m_iResult = t;
				login.m_iLoginParam = i;
				service.RaiseUserLogin(login);
			}
		});
	}
	// The joining is done on its own thread so that this one can deliver while the others are
	// still raising.
	std::thread joiner([&] {
		for (std::thread& thread : threads)
			thread.join();
		done = true;
	});
	while (!done)
		service.DeliverEvents();
	joiner.join();
	// Events raised after the loop's last delivery may still be queued when done turns true, so
	// one more pass collects them before the totals of 2000 are compared.
	service.DeliverEvents();
	EXPECT_EQ(scores.m_nSeen, 4 * N);
	EXPECT_EQ(logins.m_nSeen, 4 * N);
}

} // namespace
} // namespace vorn
