#include "engine/core/object/Event.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace vorn;

namespace {

struct Event_Test {
	int iThread;
	int iSeq;
};

// A listening object: records what it saw, and can be told to act during a raise.
class CWatcher {
public:
	explicit CWatcher(int id, std::vector<int>* pLog = nullptr) : m_id(id), m_pLog(pLog) {}
	void Subscribe(TEventHandler<Event_Test>& handler) { m_listener.Subscribe(handler, this, &CWatcher::OnTest); }
	void OnTest(Event_Test& e) {
		if (m_pLog)
			m_pLog->push_back(m_id);
		m_seen.push_back(e);
		if (m_onEvent)
			m_onEvent(e);
	}

	int m_id;
	std::vector<int>* m_pLog;
	std::vector<Event_Test> m_seen;
	std::function<void(Event_Test&)> m_onEvent;
	TEventListener<Event_Test> m_listener;
};

} // namespace

TEST(Event, ListenersAreCalledInSubscriptionOrderOnce) {
	std::vector<int> log;
	TEventHandler<Event_Test> handler;
	CWatcher a(1, &log), b(2, &log);
	a.Subscribe(handler);
	b.Subscribe(handler);
	a.Subscribe(handler); // already subscribed: still called once
	EXPECT_EQ(handler.GetListenerCount(), 2u);
	EXPECT_EQ(a.m_listener.GetHandlerCount(), 1u);
	handler.Raise(Event_Test{0, 7}); // a record built on the spot
	EXPECT_EQ(log, (std::vector<int>{1, 2}));
	ASSERT_EQ(b.m_seen.size(), 1u);
	EXPECT_EQ(b.m_seen[0].iSeq, 7);
}

TEST(Event, EitherSideMayDieFirst) {
	std::vector<int> log;
	TEventHandler<Event_Test> handler;
	CWatcher kept(1, &log);
	kept.Subscribe(handler);
	{
		CWatcher gone(2, &log);
		gone.Subscribe(handler);
	}
	handler.Raise(Event_Test{0, 0});
	EXPECT_EQ(log, (std::vector<int>{1}));

	auto pListener = std::make_unique<CWatcher>(3, &log);
	{
		TEventHandler<Event_Test> shortLived;
		pListener->Subscribe(shortLived);
		kept.Subscribe(shortLived);
		EXPECT_EQ(kept.m_listener.GetHandlerCount(), 2u);
	}
	EXPECT_EQ(pListener->m_listener.GetHandlerCount(), 0u);
	EXPECT_EQ(kept.m_listener.GetHandlerCount(), 1u);
	pListener.reset(); // nothing left to detach from
	handler.Raise(Event_Test{0, 0});
	EXPECT_EQ(log, (std::vector<int>{1, 1}));
}

TEST(Event, ListenersJoiningOrLeavingDuringARaise) {
	std::vector<int> log;
	TEventHandler<Event_Test> handler;
	CWatcher first(1, &log);
	auto pSecond = std::make_unique<CWatcher>(2, &log);
	CWatcher third(3, &log), late(4, &log);
	first.Subscribe(handler);
	pSecond->Subscribe(handler);
	third.Subscribe(handler);

	// A listener that joins is called in the same raise.
	first.m_onEvent = [&](Event_Test&) {
		late.Subscribe(handler);
		first.m_onEvent = nullptr;
	};
	handler.Raise(Event_Test{0, 0});
	EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));

	// A listener that leaves moves the next one into its place, which is
	// skipped this time; a listener may also destroy itself from its callback.
	log.clear();
	pSecond->m_onEvent = [&](Event_Test&) { pSecond.reset(); };
	handler.Raise(Event_Test{0, 0});
	EXPECT_EQ(log, (std::vector<int>{1, 2, 4}));
	log.clear();
	handler.Raise(Event_Test{0, 0});
	EXPECT_EQ(log, (std::vector<int>{1, 3, 4}));
}

TEST(Event, ThreadSafeHandlerQueuesUntilDelivery) {
	constexpr int kThreads = 4, kPerThread = 10000;
	TThreadSafeEventHandler<Event_Test> handler;
	CWatcher watcher(1);
	watcher.Subscribe(handler);

	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; ++t)
		threads.emplace_back([&handler, t] {
			for (int i = 0; i < kPerThread; ++i)
				handler.Raise(Event_Test{t, i});
		});
	for (auto& th : threads)
		th.join();
	EXPECT_TRUE(watcher.m_seen.empty());
	EXPECT_EQ(handler.GetQueuedCount(), UI32(kThreads * kPerThread));

	handler.Deliver();
	ASSERT_EQ(watcher.m_seen.size(), size_t(kThreads * kPerThread));
	int next[kThreads] = {};
	for (const Event_Test& e : watcher.m_seen) {
		ASSERT_TRUE(e.iThread >= 0 && e.iThread < kThreads);
		EXPECT_EQ(e.iSeq, next[e.iThread]++);
	}
	EXPECT_EQ(handler.GetQueuedCount(), 0u);
	handler.Deliver(); // nothing left: nobody is called
	EXPECT_EQ(watcher.m_seen.size(), size_t(kThreads * kPerThread));
}

// The queue is full when the listener raises again, so the raise moves the
// queue's storage while the record being delivered is still in use.
TEST(Event, RaiseDuringDeliveryIsDeliveredInTheSamePass) {
	TThreadSafeEventHandler<Event_Test> handler;
	CWatcher watcher(1), other(2);
	watcher.Subscribe(handler);
	other.Subscribe(handler);
	for (int i = 0; i < 8; ++i)
		handler.Raise(Event_Test{0, i});
	watcher.m_onEvent = [&](Event_Test& e) {
		if (e.iThread == 0 && e.iSeq == 0)
			handler.Raise(Event_Test{1, 100});
	};
	handler.Deliver();
	ASSERT_EQ(watcher.m_seen.size(), 9u);
	ASSERT_EQ(other.m_seen.size(), 9u);
	EXPECT_EQ(other.m_seen[0].iSeq, 0); // the listener after it saw the same record
	EXPECT_EQ(other.m_seen[8].iThread, 1);
	EXPECT_EQ(other.m_seen[8].iSeq, 100);
	EXPECT_EQ(handler.GetQueuedCount(), 0u);
}
