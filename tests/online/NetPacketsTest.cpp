// Packets between peers of a loopback room: the payload limit, cutting at
// the device's piece size, and what the receive path refuses from a peer
// (bad totals, another player's info, node kinds that are not plain) without
// touching anything else in the database.
#include "tests/online/NetPeers.h"

#include "engine/core/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

using test::CNetWorld;
using test::SNetPeer;

// Builds raw packets and runs them, or the peers' own sends, through a three-peer loopback room.
// The fixture leaves Host, Ann and Bob joined with empty logs and known player ids. A test then
// sends through a manager, or makes bytes with the packet builder and puts them on the hub under a
// sender id of its choice. A packet is twelve header bytes (total length, then an eight-byte id in
// two halves) and the payload; the builder can lie about the total or put a player id in the
// second half. Refusals are judged by the log line and by comparing the serialised database before
// and after.
std::vector<byte> Packet(const char* pszId8, UI32 uiSecond, const void* pPayload, UI32 uiPayload, I64 total = -1) {
	std::vector<byte> bytes(12 + uiPayload);
	const UI32 length = total < 0 ? 12 + uiPayload : UI32(total);
	std::memcpy(bytes.data(), &length, 4);
	std::memcpy(bytes.data() + 4, pszId8, 4);
	if (uiSecond)
		std::memcpy(bytes.data() + 8, &uiSecond, 4);
	else
		std::memcpy(bytes.data() + 8, pszId8 + 4, 4);
	if (uiPayload)
		std::memcpy(bytes.data() + 12, pPayload, uiPayload);
	return bytes;
}

std::string PlayerInfoPath(UI32 id) {
	char path[40];
	std::snprintf(path, sizeof(path), "0x%08x.info", id);
	return path;
}

// The whole database as bytes, to show that a refused packet changed nothing.
std::string Digest(SNetPeer& peer) {
	CMemoryStream stream(2048, true, 64);
	EXPECT_TRUE(peer.m_spDatabase->WriteNode(&stream, peer.m_spDatabase->GetRoot()));
	return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

struct NetPacketsTest : ::testing::Test {
	// The order matters: the lobby exists before the devices open, and a frame follows each stage
	// because its results travel through the hub. Joining before the host's room had been
	// announced would leave index 0 with no room to name.
	void SetUp() override {
		m_World.m_Hub.AddLobby("Lobby");
		m_pHost = &m_World.AddPeer();
		m_pAnn = &m_World.AddPeer();
		m_pBob = &m_World.AddPeer();
		for (SNetPeer* pPeer : {m_pHost, m_pAnn, m_pBob})
			pPeer->Net().Open(String("loop"));
		m_World.Frame();
		m_pHost->Net().JoinLobby("Lobby", "Host");
		m_pAnn->Net().JoinLobby("Lobby", "Ann");
		m_pBob->Net().JoinLobby("Lobby", "Bob");
		m_World.Frame();
		m_pHost->Net().HostRoom("Room", 3);
		m_World.Frame();
		m_pAnn->Net().JoinRoom(UI32(0));
		m_pBob->Net().JoinRoom(UI32(0));
		m_World.Frame();
		m_World.Frame();
		// Read after the last frames, once the joins have gone through. The tests need these ids
		// to forge senders and to build the expected log lines.
		m_uiHost = m_pHost->Net().GetMyPlayerId();
		m_uiAnn = m_pAnn->Net().GetMyPlayerId();
		m_uiBob = m_pBob->Net().GetMyPlayerId();
		for (SNetPeer* pPeer : {m_pHost, m_pAnn, m_pBob})
			pPeer->m_Log.Take();
	}
	// Pumps the hub without running a peer's Update, so the packet has been handled when this
	// returns and the caller can check log and database at once. The sender is whatever id the
	// test passes in, whoever really made the bytes.
	void Inject(SNetPeer& to, UI32 sender, const std::vector<byte>& bytes) {
		m_World.m_Hub.Inject(to.m_Device, sender, bytes.data(), UI32(bytes.size()));
		m_World.m_Hub.Pump();
	}

	CNetWorld m_World;
	SNetPeer* m_pHost = nullptr;
	SNetPeer* m_pAnn = nullptr;
	SNetPeer* m_pBob = nullptr;
	UI32 m_uiHost = 0, m_uiAnn = 0, m_uiBob = 0;
};

// Tests both sides of the limit: 4096 bytes go out, 4097 are refused at the call and never reach
// the host's log.
TEST_F(NetPacketsTest, APayloadTestFitsUpTo4096Bytes) {
	EXPECT_TRUE(m_pAnn->Net().SendPayload(4096));
	EXPECT_FALSE(m_pAnn->Net().SendPayload(4097));
	m_World.m_Hub.Pump();
	EXPECT_EQ(m_pHost->m_Log.Take(), "netman : Payload recieved : 4096 bytes.\r\n");
	// Ann's payload test goes to the host alone, so Bob hears nothing.
	EXPECT_EQ(m_pBob->m_Log.Take(), "");
	// 4096 payload bytes and the 12-byte header make 4108, the largest packet allowed.
	EXPECT_EQ(m_pHost->Net().GetTraffic().m_uiLargestIn, 4108u);
}

TEST_F(NetPacketsTest, PacketsAreCutAtTheDevicesPieceSize) {
	// Both mailboxes carry the same id, which is how a message sent through the host's finds the
	// one on Ann's side.
	SNetMailbox sender(MakeNetId("TESTmbox")), receiver(MakeNetId("TESTmbox"));
	m_pHost->Net().RegisterMailbox(&sender);
	m_pAnn->Net().RegisterMailbox(&receiver);
	std::vector<std::string> got;
	struct SSink {
		std::vector<std::string>* pGot;
		// The message is sent without a terminating zero, so the text must be built from the
		// length.
		void On(Event_NetMsg& e) { pGot->emplace_back(static_cast<const char*>(e.m_pData), e.m_uiLength); }
	} sink {&got};
	TEventListener<Event_NetMsg> listener;
	listener.Subscribe(receiver.m_evReceive, &sink, &SSink::On);
	std::string message(100, 'a');
	// A running alphabet rather than one repeated letter, so that neighbouring pieces swapped or
	// lost in reassembly would show.
	for (size_t i = 0; i < message.size(); ++i)
		message[i] = char('a' + i % 26);
	// The hardest cut: 12 header bytes and 100 letters travel one byte at a time, so even the
	// length field arrives split. They must still come out as one message.
	m_pHost->m_Device.SetMaxPacketSize(1);
	sender.Send(message.data(), UI32(message.size()));
	m_World.m_Hub.Pump();
	ASSERT_EQ(got.size(), 1u);
	EXPECT_EQ(got[0], message);
	// A device that cannot carry a byte refuses the send, counting nothing.
	const SNetTraffic before = m_pHost->Net().GetTraffic();
	m_pHost->m_Device.SetMaxPacketSize(0);
	sender.Send(message.data(), UI32(message.size()));
	m_World.m_Hub.Pump();
	EXPECT_EQ(m_pHost->m_Log.Take(), "netman : device max packet size 0, packet not sent.\r\n");
	EXPECT_EQ(m_pHost->Net().GetTraffic().m_uiPacketsOut, before.m_uiPacketsOut);
	EXPECT_EQ(got.size(), 1u);
	// The mailbox counts the refused send too, giving 2, while the manager's count above stayed
	// where it was.
	EXPECT_EQ(sender.m_Traffic.m_uiPacketsOut, 2u);
}

TEST_F(NetPacketsTest, MalformedPacketsAreDroppedWithOneLine) {
	const byte payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	// Each packet made by the builder is 12 + 8 = 20 bytes long, and its stated total breaks one
	// bound: 11 is one below the header, 4109 one above the 4108 maximum, 24 more than arrived.
	// The three-byte packet has no readable id, so its line shows zeros.
	const struct {
		const char* what;
		std::vector<byte> bytes;
		const char* line;
	} cases[] = {
		{"total below the header", Packet("TESTmbox", 0, payload, 8, 11),
			"netman : dropped malformed 'TEST:mbox:' msg from 0x%08x (20 bytes).\r\n"},
		{"total above the largest packet", Packet("TESTmbox", 0, payload, 8, 4109),
			"netman : dropped malformed 'TEST:mbox:' msg from 0x%08x (20 bytes).\r\n"},
		{"total above the bytes that came", Packet("TESTmbox", 0, payload, 8, 24),
			"netman : dropped malformed 'TEST:mbox:' msg from 0x%08x (20 bytes).\r\n"},
		{"fewer bytes than a header", std::vector<byte>(payload, payload + 3),
			"netman : dropped malformed '00000000:00000000:' msg from 0x%08x (3 bytes).\r\n"},
	};
	SNetMailbox mailbox(MakeNetId("TESTmbox"));
	m_pAnn->Net().RegisterMailbox(&mailbox);
	// Setting up the room already counted packets, so the check below is against this value and
	// not zero.
	const UI32 packetsIn = m_pAnn->Net().GetTraffic().m_uiPacketsIn;
	for (const auto& c : cases) {
		// Taken afresh for each case, so a change is blamed on the packet that made it.
		const std::string before = Digest(*m_pAnn);
		Inject(*m_pAnn, m_uiHost, c.bytes);
		char line[200];
		std::snprintf(line, sizeof(line), c.line, m_uiHost);
		EXPECT_EQ(m_pAnn->m_Log.Take(), line) << c.what;
		EXPECT_EQ(Digest(*m_pAnn), before) << c.what;
	}
	EXPECT_EQ(mailbox.m_Traffic.m_uiPacketsIn, 0u);
	EXPECT_EQ(m_pAnn->Net().GetTraffic().m_uiPacketsIn, packetsIn);
	// A good one after them still arrives.
	Inject(*m_pAnn, m_uiHost, Packet("TESTmbox", 0, payload, 8));
	// Exactly one: the short packet before it left no bytes behind that would shift this header.
	EXPECT_EQ(mailbox.m_Traffic.m_uiPacketsIn, 1u);
}

TEST_F(NetPacketsTest, AClientSpeaksOnlyForItself) {
	// A genuine value first, so that a forged one has something to overwrite.
	m_pBob->Net().WritePlayerInfo().SetI32("level", 5);
	m_World.Frame();
	ASSERT_EQ(m_pHost->Node("net.player_list").ResolvePath(PlayerInfoPath(m_uiBob).c_str()).GetI32("level", 0), 5);
	// Ann sends info in Bob's name; the host refuses it and relays nothing.
	TSmartPtr<CDatabase> scratch(new CDatabase);
	// Built in a database of its own, so that making the forgery touches none of the peers'
	// databases.
	DBRef forged = scratch->GetRoot().CreateChild("node", "playerinfo");
	forged.SetI32("level", 99);
	CMemoryStream stream(2048, true, 64);
	ASSERT_TRUE(scratch->WriteNode(&stream, forged));
	for (SNetPeer* pPeer : {m_pHost, m_pAnn, m_pBob})
		pPeer->m_Log.Take();
	// The second half of the id names Bob while the hub reports Ann as sender; that mismatch is
	// what the host refuses. The XXXX is never copied, because a nonzero second value takes its
	// place.
	Inject(*m_pHost, m_uiAnn, Packet("netpXXXX", m_uiBob, stream.GetData(), stream.GetSize()));
	char line[200];
	std::snprintf(line, sizeof(line), "netman : Rogue 'netp:%08x:' msg from 0x%08x. (host=0x%08x)\r\n", m_uiBob, m_uiAnn,
		m_uiHost);
	EXPECT_EQ(m_pHost->m_Log.Take(), line);
	// Checked on all three peers: a 99 on the host would mean it was accepted, on Bob or Ann that
	// it was relayed.
	for (SNetPeer* pPeer : {m_pHost, m_pAnn, m_pBob})
		EXPECT_EQ(pPeer->Node("net.player_list").ResolvePath(PlayerInfoPath(m_uiBob).c_str()).GetI32("level", 0), 5);
}

TEST_F(NetPacketsTest, InfoHoldingOtherNodeKindsIsRefused) {
	const DBRef info = m_pHost->Net().WriteRoomInfo();
	info.SetString("map", "dunes");
	m_World.Frame();
	ASSERT_EQ(std::string(m_pAnn->Node("net.roominfo").GetString("map", EmptyString()).GetText()), "dunes");
	const std::string before = Digest(*m_pAnn);
	// The child of kind "res" and the harmless map change below are both in the room info before
	// the next frame. The unchanged digest shows the refusal takes all of it: Ann keeps "dunes"
	// and gets no half-applied "ice".
	m_pHost->Net().WriteRoomInfo().CreateChild("res", "payload").SetString("file", "/etc/passwd");
	m_pHost->Net().WriteRoomInfo().SetString("map", "ice");
	m_pAnn->m_Log.Take();
	m_World.Frame();
	const std::string log = m_pAnn->m_Log.Take();
	// rfind from position 0 tests for a prefix, leaving the sender id and byte count open.
	EXPECT_EQ(log.rfind("netman : dropped malformed 'netm:rinf:' msg from ", 0), 0u) << log;
	EXPECT_EQ(Digest(*m_pAnn), before);
}

} // namespace
} // namespace vorn
