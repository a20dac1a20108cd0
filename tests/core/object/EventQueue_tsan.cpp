/*
 * Raises events from four threads while the main thread delivers them, then checks that no record
 * was lost, doubled or put out of order within its thread. Listeners run inside Deliver on the
 * main thread, so the collector's vector needs no lock.
 */
#include "engine/core/object/Event.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

using namespace vorn;

namespace {

struct Event_Queued {
	int iThread;
	int iSeq;
};

class CCollector {
public:
	CCollector(TThreadSafeEventHandler<Event_Queued>& handler) : m_handler(handler) {
		m_listener.Subscribe(handler, this, &CCollector::OnQueued);
	}
	// Re-raised records carry thread -1, which keeps them from raising again; without it sequence
	// 0 would raise itself without end.
	void OnQueued(Event_Queued& e) {
		m_seen.push_back(e);
		// Every 1000th record raises one more from inside the delivery.
		if (e.iThread >= 0 && e.iSeq % 1000 == 0)
			m_handler.Raise(Event_Queued{-1, e.iSeq});
	}

	TThreadSafeEventHandler<Event_Queued>& m_handler;
	std::vector<Event_Queued> m_seen;
	TEventListener<Event_Queued> m_listener;
};

} // namespace

// Four threads raise while the main thread keeps delivering, as the frame loop does.
TEST(TsanEventQueue, RaisesFromThreadsWhileTheMainThreadDelivers) {
	constexpr int kThreads = 4, kPerThread = 10000;
	TThreadSafeEventHandler<Event_Queued> handler;
	CCollector collector(handler);

	std::atomic<int> running{kThreads};
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; ++t)
		threads.emplace_back([&handler, &running, t] {
			for (int i = 0; i < kPerThread; ++i)
				handler.Raise(Event_Queued{t, i});
			--running;
		});
	while (running.load() > 0)
		handler.Deliver();
	for (auto& th : threads)
		th.join();
	// Picks up what was raised after the loop's last pass.
	handler.Deliver();

	EXPECT_EQ(handler.GetQueuedCount(), 0u);
	int next[kThreads] = {};
	int reraised = 0;
	for (const Event_Queued& e : collector.m_seen) {
		if (e.iThread < 0) {
			++reraised;
			continue;
		}
		ASSERT_LT(e.iThread, kThreads);
		EXPECT_EQ(e.iSeq, next[e.iThread]++);
	}
	for (int n : next)
		EXPECT_EQ(n, kPerThread);
	// Sequences 0, 1000 and so on up to 9000 make 10 per thread, so 40 in all.
	EXPECT_EQ(reraised, kThreads * kPerThread / 1000);
}
