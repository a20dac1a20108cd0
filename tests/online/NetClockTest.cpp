// The network clock between a host and a client of a loopback room: the
// first answer sets the clock, mismatched answers are ignored, offsets and
// resets, the host's answers, and clock messages too short to read.
#include "tests/online/NetPeers.h"

#include "engine/platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

using test::CNetWorld;
using test::SNetPeer;

std::vector<byte> ClockPacket(const char* pszTag, const void* pPayload, UI32 uiPayload) {
	std::vector<byte> bytes(12 + uiPayload);
	const UI32 length = 12 + uiPayload;
	std::memcpy(bytes.data(), &length, 4);
	std::memcpy(bytes.data() + 4, "netm", 4);
	std::memcpy(bytes.data() + 8, pszTag, 4);
	if (uiPayload)
		std::memcpy(bytes.data() + 12, pPayload, uiPayload);
	return bytes;
}

// Reads the clock up to now, then sets it.
void SetClock(CClock* pClock, UI32 milliseconds) {
	pClock->GetMilliseconds();
	pClock->SetMilliseconds(milliseconds);
}

struct NetClockTest : ::testing::Test {
	void SetUp() override {
		m_World.m_Hub.AddLobby("Lobby");
		m_pHost = &m_World.AddPeer();
		m_pClient = &m_World.AddPeer();
		for (SNetPeer* pPeer : {m_pHost, m_pClient})
			pPeer->Net().Open(String("loop"));
		m_World.Frame();
		m_pHost->Net().JoinLobby("Lobby", "Host");
		m_pClient->Net().JoinLobby("Lobby", "Ann");
		m_World.Frame();
		m_pHost->Net().HostRoom("Room", 2);
		m_World.Frame();
		m_pClient->Net().JoinRoom(UI32(0));
		m_World.Frame();
		m_World.Frame();
		m_uiHost = m_pHost->Net().GetMyPlayerId();
		m_uiClient = m_pClient->Net().GetMyPlayerId();
		m_pHost->m_Log.Take();
		m_pClient->m_Log.Take();
	}
	// Delivers to one peer only, leaving what the other has queued.
	void InjectOnly(SNetPeer& to, UI32 sender, const std::vector<byte>& bytes) {
		m_World.m_Hub.Inject(to.m_Device, sender, bytes.data(), UI32(bytes.size()));
		to.m_Device.Deliver();
	}
	CNetworkManager& Client() { return m_pClient->Net(); }

	CNetWorld m_World;
	SNetPeer* m_pHost = nullptr;
	SNetPeer* m_pClient = nullptr;
	UI32 m_uiHost = 0, m_uiClient = 0;
};

TEST_F(NetClockTest, TheFirstAnswerSetsTheClockToTheHostsPlusHalfTheRoundTrip) {
	// The client synchronised as it joined; a reset from the host starts over
	// and makes it wait the seconds the host asks.
	EXPECT_EQ(Client().GetClockAnswers(), 1u);
	const float wait = 5.0f;
	InjectOnly(*m_pClient, m_uiHost, ClockPacket("clrs", &wait, 4));
	EXPECT_EQ(Client().GetClockRequests(), 0u);
	Client().Update(4.5f);
	EXPECT_EQ(Client().GetClockRequests(), 0u);
	SetClock(Client().GetLocalClock(), 100);
	Client().Update(0.5f);
	EXPECT_EQ(Client().GetClockRequests(), 1u);
	// Asked at 100; the host's clock reads 700 when the question arrives 40 ms
	// later, and the answer is back at once.
	SetClock(m_pHost->Net().GetNetworkClock(), 660);
	m_World.Advance(40);
	m_World.m_Hub.Pump();
	EXPECT_EQ(m_pClient->m_Log.Take(), "netman : clock : Clock=0.72 | Roundtrip 40ms.\r\n");
	EXPECT_EQ(Client().GetNetworkMilliseconds(), 720u);
	EXPECT_EQ(m_pHost->m_Log.Take(), "");
	// Updates keep one request outstanding at a time.
	Client().Update(2.0f);
	Client().Update(2.0f);
	Client().Update(2.0f);
	EXPECT_EQ(Client().GetClockRequests(), 2u);
}

TEST_F(NetClockTest, AnswersThatMatchNoRequestAreIgnored) {
	UI32 answer[2] = {0, 700};
	InjectOnly(*m_pClient, m_uiHost, ClockPacket("cloc", answer, 8));
	EXPECT_EQ(m_pClient->m_Log.Take(), "netman : Mismatch clock msg from host.\r\n");
	SetClock(Client().GetLocalClock(), 300);
	Client().Update(1.0f);
	const UI32 before = Client().GetNetworkMilliseconds();
	answer[0] = 301;
	InjectOnly(*m_pClient, m_uiHost, ClockPacket("cloc", answer, 8));
	EXPECT_EQ(m_pClient->m_Log.Take(), "netman : Ignoring mismatch clock msg from host. (Due to reset?)\r\n");
	EXPECT_EQ(Client().GetNetworkMilliseconds(), before);
	// The clients' clock messages reach nobody but the host.
	InjectOnly(*m_pHost, m_uiClient, ClockPacket("cloc", answer, 8));
	char line[100];
	std::snprintf(line, sizeof(line), "netman : Rogue set clock msg from 0x%08x.\r\n", m_uiClient);
	EXPECT_EQ(m_pHost->m_Log.Take(), line);
}

TEST_F(NetClockTest, OffsetsBelowZeroClampOrResynchronise) {
	const struct {
		I32 offset;
		const char* line;
		UI32 clock;
	} cases[] = {{250, "netman : clock : Offset clock by 250ms\r\n", 250},
		{-50, "netman : clock : Offset clock by -50ms\r\n", 0},
		{-101, "netman : Problematic time offset (2) - resynching.\r\n", 0}};
	for (const auto& c : cases) {
		SetClock(Client().GetNetworkClock(), 0);
		InjectOnly(*m_pClient, m_uiHost, ClockPacket("clof", &c.offset, 4));
		EXPECT_EQ(m_pClient->m_Log.Take(), c.line) << c.offset;
		EXPECT_EQ(Client().GetNetworkMilliseconds(), c.clock) << c.offset;
	}
	EXPECT_EQ(Client().GetClockAnswers(), 0u);
}

TEST_F(NetClockTest, TheHostAnswersOrTellsTheClientToWait) {
	const UI32 stamp = 42;
	const SNetTraffic before = m_pHost->Net().GetTraffic();
	InjectOnly(*m_pHost, m_uiClient, ClockPacket("clrq", &stamp, 4));
	EXPECT_EQ(m_pHost->Net().GetTraffic().m_uiBytesOut - before.m_uiBytesOut, 20u);
	EXPECT_EQ(m_pHost->m_Log.Take(), "");
	m_pHost->Net().SetClockAnswering(false);
	InjectOnly(*m_pHost, m_uiClient, ClockPacket("clrq", &stamp, 4));
	EXPECT_EQ(m_pHost->Net().GetTraffic().m_uiBytesOut - before.m_uiBytesOut, 36u);
	char line[100];
	std::snprintf(line, sizeof(line), "netman : Ignoring clock synch request from 0x%08x.\r\n", m_uiClient);
	EXPECT_EQ(m_pHost->m_Log.Take(), line);
}

TEST_F(NetClockTest, ClockMessagesTooShortToReadAreDropped) {
	const byte bytes[8] = {};
	const struct {
		const char* tag;
		UI32 length;
		bool toHost;
	} cases[] = {{"clrq", 3, true}, {"cloc", 7, false}, {"clof", 3, false}, {"clrs", 0, false}};
	for (const auto& c : cases) {
		SNetPeer& to = c.toHost ? *m_pHost : *m_pClient;
		const UI32 sender = c.toHost ? m_uiClient : m_uiHost;
		InjectOnly(to, sender, ClockPacket(c.tag, bytes, c.length));
		char line[120];
		std::snprintf(line, sizeof(line), "netman : dropped malformed 'netm:%s:' msg from 0x%08x (%u bytes).\r\n", c.tag,
			sender, c.length);
		EXPECT_EQ(to.m_Log.Take(), line) << c.tag;
	}
	EXPECT_EQ(Client().GetClockAnswers(), 1u);
}

} // namespace
} // namespace vorn
