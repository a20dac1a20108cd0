// The time device over a fake monotonic source, its clocks and timers, the
// date texts, and the internet time: reply decoding and a whole exchange
// with a small NTP responder on 127.0.0.1.
#include "engine/platform/time/Clock.h"
#include "engine/platform/time/InternetTimer.h"
#include "engine/platform/time/TimeDeviceIOS.h"
#include "tests/platform/net/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorn;

namespace {

class CFakeMonotonic : public IMonotonicClock {
public:
	double GetSeconds() const override { return m_dNow; }
	double m_dNow = 1000.0;
};

// A device whose calendar seconds are fixed, for the reference stored with
// the internet time.
class CFixedReferenceDevice : public ios::CTimeDeviceIOS {
public:
	explicit CFixedReferenceDevice(const IMonotonicClock* pSource) : ios::CTimeDeviceIOS(pSource) {}
	UI32 GetReferenceSeconds() const override { return 600000000; }
};

class CRawClock : public CClock {
public:
	UI32 GetTime() override { return m_uiNow; }
	UI32 m_uiNow = 0;
};

// A 48-byte server reply: mode 4, version 4, stratum 2, the receive time.
std::vector<byte> Reply(UI32 seconds, UI32 fraction) {
	std::vector<byte> reply(48, 0);
	reply[0] = 0x24;
	reply[1] = 2;
	for (int i = 0; i < 4; ++i) {
		reply[32 + i] = byte(seconds >> (24 - 8 * i));
		reply[36 + i] = byte(fraction >> (24 - 8 * i));
	}
	return reply;
}

} // namespace

TEST(TimeDeviceTest, PauseFreezesTheCounterAndResumeCatchesUp) {
	CFakeMonotonic source;
	ios::CTimeDeviceIOS device(&source);
	source.m_dNow += 1.5;
	EXPECT_EQ(device.GetTime(), 1500u);
	device.Pause();
	source.m_dNow += 2.0;
	EXPECT_EQ(device.GetTime(), 1500u);
	device.Resume();
	EXPECT_EQ(device.GetTime(), 3500u);
	EXPECT_EQ(device.GetSystemSeconds(), source.m_dNow);
}

TEST(TimeDeviceTest, ClocksCountAcrossTheWrapOfTheirReading) {
	CRawClock clock;
	clock.m_uiNow = 0xFFFFFFF0u;
	clock.Start(true);
	clock.m_uiNow = 0x10;
	EXPECT_EQ(clock.GetMilliseconds(), 32u);
	clock.m_uiNow = 0x20;
	clock.Start(false); // adds the 16 ms since the last reading
	EXPECT_EQ(clock.GetMilliseconds(), 48u);
	clock.Reset();
	clock.m_uiNow = 0x30;
	EXPECT_FLOAT_EQ(clock.GetSeconds(), 0.016f);

	CFakeMonotonic source;
	ios::CTimeDeviceIOS device(&source);
	TSmartPtr<CClock> made(device.CreateClock());
	source.m_dNow += 0.25;
	EXPECT_EQ(made->GetMilliseconds(), 250u);
}

TEST(TimeDeviceTest, TimerStackAndDates) {
	CFakeMonotonic source;
	ios::CTimeDeviceIOS device(&source);
	EXPECT_EQ(device.PopTimer(), 0.0f);
	EXPECT_EQ(device.GetTimerDepth(), 0u);
	device.PushTimer();
	source.m_dNow += 0.75;
	EXPECT_FLOAT_EQ(device.PopTimer(), 0.75f);
	EXPECT_EQ(device.GetTimerDepth(), 0u);
	{
		SScopeTimer scope("load", &device);
		EXPECT_STREQ(scope.m_Name.GetText(), "load");
		EXPECT_EQ(scope.m_uiStart, 750u);
	}

	const SDateTime when = {2024, 3, 5, 14, 7, 9};
	const UI64 word = CTimeDevice::PackDateWord(when);
	const byte expected[8] = {0x00, 0x09, 0x07, 0x0E, 0x05, 0x03, 0xE8, 0x07};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(byte(word >> (8 * i)), expected[i]) << "byte " << i;
	EXPECT_STREQ(CTimeDevice::FormatDate(when).GetText(), "2024-03-05");
	EXPECT_STREQ(CTimeDevice::FormatDateTime(when).GetText(), "2024-03-05. 14:07.09");
}

TEST(InternetTimeTest, RepliesAreDecodedOnlyWhenTheyComeFromAServer) {
	I64 ms = 0;
	std::vector<byte> reply = Reply(3786825600u, 0x80000000u); // 2020-01-01
	ASSERT_TRUE(VORNInternetTimer::ReadReply(reply.data(), 48, ms));
	EXPECT_EQ(ms, 1577836800500LL);

	// From 2036 the seconds start over; they are read in the next era.
	reply = Reply(0x10, 0);
	ASSERT_TRUE(VORNInternetTimer::ReadReply(reply.data(), 48, ms));
	EXPECT_EQ(ms, (I64(0x100000010) * 1000) - VORNInternetTimer::NTP_TO_UNIX_MS);

	struct SCase {
		const char* pszWhat;
		byte byte0;
		byte stratum;
		UI32 size;
		UI32 seconds;
	};
	const SCase refused[] = {
		{"47 bytes", 0x24, 2, 47, 3786825600u},
		{"a client's packet (mode 3)", 0x1B, 2, 48, 3786825600u},
		{"version 2", 0x14, 2, 48, 3786825600u},
		{"stratum 0 (kiss of death)", 0x24, 0, 48, 3786825600u},
		{"stratum 16 (unsynchronised)", 0x24, 16, 48, 3786825600u},
		{"no receive time", 0x24, 2, 48, 0},
	};
	for (const SCase& c : refused) {
		reply = Reply(c.seconds, 0);
		reply[0] = c.byte0;
		reply[1] = c.stratum;
		EXPECT_FALSE(VORNInternetTimer::ReadReply(reply.data(), c.size, ms)) << c.pszWhat;
	}
	byte request[48];
	VORNInternetTimer::MakeRequest(request);
	EXPECT_EQ(request[0], 0x1B);
	for (int i = 1; i < 48; ++i)
		EXPECT_EQ(request[i], 0);
}

namespace {

// A responder on 127.0.0.1 that answers each request with one datagram.
class CLoopbackResponder {
public:
	CLoopbackResponder() { m_iSocket = test::BindLoopbackSocket(m_uiPort); }
	~CLoopbackResponder() { close(m_iSocket); }

	// Whether a datagram waits unread.
	bool HasPending() const {
		byte one;
		return recv(m_iSocket, &one, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
	}

	// Waits for one request and answers it; the request's bytes.
	std::vector<byte> Answer(const std::vector<byte>& reply) {
		byte request[128];
		sockaddr_in from = {};
		socklen_t size = sizeof(from);
		const ssize_t got = recvfrom(m_iSocket, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&from), &size);
		if (got < 0)
			return {};
		sendto(m_iSocket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
		return std::vector<byte>(request, request + got);
	}

	unsigned short m_uiPort = 0;
	int m_iSocket = -1;
};

// Polls the timer until the device has the time or the delegate gave up.
void PollUntilAnswered(VORNInternetTimer& timer) {
	for (int i = 0; i < 500 && timer.GetWaitingDelegate(); ++i) {
		timer.Poll();
		if (timer.GetWaitingDelegate())
			usleep(2000);
	}
}

} // namespace

TEST(InternetTimeTest, AnExchangeWithALoopbackServer) {
	VORNInternetTimer& timer = VORNInternetTimer::sharedInstance();
	CLoopbackResponder server;
	CFakeMonotonic source;
	CFixedReferenceDevice device(&source);

	// Without a host nothing is sent and nothing waits.
	timer.SetHost("");
	device.RequestInternetTime();
	EXPECT_EQ(timer.GetWaitingDelegate(), nullptr);

	timer.SetHost("127.0.0.1", server.m_uiPort);
	device.RequestInternetTime();
	EXPECT_EQ(timer.GetWaitingDelegate(), &device);
	ASSERT_NE(timer.GetSocket(), nullptr);
	// The name resolves on a thread of its own; the socket starts at a poll.
	for (int i = 0; i < 2500 && !timer.GetSocket()->GetHostAddress(); ++i) {
		timer.Poll();
		usleep(2000);
	}
	ASSERT_NE(timer.GetSocket()->GetHostAddress(), nullptr);
	const std::string peer = timer.GetSocket()->GetHostAddress()->m_Host.GetText();
	// An IPv6 socket reaches the IPv4 server through the mapped address.
	EXPECT_TRUE(peer == "::ffff:127.0.0.1" || peer == "127.0.0.1") << peer;
	device.RequestInternetTime(); // one request at a time: sends nothing
	const std::vector<byte> request = server.Answer(Reply(3786825600u, 0x80000000u));
	ASSERT_EQ(request.size(), 48u);
	EXPECT_EQ(request[0], 0x1B);
	EXPECT_FALSE(server.HasPending()); // the second request sent nothing
	PollUntilAnswered(timer);
	EXPECT_EQ(device.GetInternetTime(), 1577836800500LL);
	EXPECT_EQ(device.GetInternetTimeReference(), 600000000u);
	EXPECT_EQ(timer.GetWaitingDelegate(), nullptr);

	// The socket stays open; a short reply is dropped and clears the waiter.
	device.RequestInternetTime();
	std::vector<byte> shortReply = Reply(3786825600u + 60, 0);
	shortReply.resize(47);
	ASSERT_EQ(server.Answer(shortReply).size(), 48u);
	PollUntilAnswered(timer);
	EXPECT_EQ(timer.GetWaitingDelegate(), nullptr);
	EXPECT_EQ(device.GetInternetTime(), 1577836800500LL);

	// A device that goes away stops waiting.
	{
		CFixedReferenceDevice gone(&source);
		gone.RequestInternetTime();
		EXPECT_EQ(timer.GetWaitingDelegate(), &gone);
	}
	EXPECT_EQ(timer.GetWaitingDelegate(), nullptr);
	timer.SetHost("");
	EXPECT_EQ(timer.GetSocket(), nullptr);
}
