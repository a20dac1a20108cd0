// The network manager over the loopback transport: login names, the "/net"
// lists, three peers sharing a room (players, chat, room and player info,
// the lock, leaving), name-taken retries, room versions and lobby names.
#include "tests/online/NetPeers.h"

#include "engine/core/math/RandomSeed.h"
#include "engine/platform/net/NetworkDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

using test::CNetWorld;
using test::SNetPeer;

// Runs network managers against one loopback hub and checks their state through database nodes,
// logs and raised events. The fixture opens up to three peers and can put them in one room; small
// listeners collect chat lines and player ids while a test runs. Requests such as joining or
// hosting take effect as frames pass, so tests step the world between a call and its check. Log
// checks depend on when a log was last taken, because taking it empties it.
std::string PlayerNames(SNetPeer& peer) {
	std::string names;
	const DBRef list = peer.Node("net.player_list");
	for (I32 i = 0; i < list.GetChildCount(); ++i)
		names += std::string(list.GetChild(i).GetName().GetText()).substr(0, 2) +
			list.GetChild(i).GetString("name", EmptyString()).GetText() + ",";
	return names;
}

// Gives the dotted path of a player's node, with the id as eight lower-case hex digits: id 18
// becomes "net.player_list.0x00000012". Callers add ".info" to reach that player's info.
std::string PlayerNode(UI32 id) {
	char name[40];
	std::snprintf(name, sizeof(name), "net.player_list.0x%08x", id);
	return name;
}

// A chat mailbox on one peer, printing what it hears as the program does.
struct SChat {
	// The manager is given the address of m_Mailbox and the listener is given this, so an SChat
	// must stay where it was built. One handler serves both events: the sender hears its own line
	// through the echo, the others through receive.
	explicit SChat(SNetPeer& peer) : m_Peer(peer), m_Mailbox(MakeNetId("VORNCHAT")) {
		peer.Net().RegisterMailbox(&m_Mailbox);
		m_Listener.Subscribe(m_Mailbox.m_evSendEcho, this, &SChat::OnChat);
		m_Listener.Subscribe(m_Mailbox.m_evReceive, this, &SChat::OnChat);
	}
	void OnChat(Event_NetMsg& e) {
		// Senders count the terminating zero, so it is cut here: "hi" sent as 3 bytes prints 2
		// characters. The test for zero keeps an empty message from wrapping the unsigned length
		// to a huge value.
		m_Lines += "[CHAT] " + std::string(m_Peer.Net().GetPlayerName(e.m_uiSender).GetText()) + ": " +
			std::string(static_cast<const char*>(e.m_pData), e.m_uiLength ? e.m_uiLength - 1 : 0) + "\r\n";
	}
	SNetPeer& m_Peer;
	SNetMailbox m_Mailbox;
	TEventListener<Event_NetMsg> m_Listener;
	std::string m_Lines;
};

// The ids of the players the manager announced joining or leaving.
struct SPlayerEvents {
	// For the two player events the value is the address of a DBRef, so the id is copied out
	// during the call. For other codes the value is not touched, since nothing here says it is a
	// pointer. Joins and leaves share one list, in order of arrival.
	void On(Event_Network& e) {
		if (e.m_iCode == net_event::ROOM_PLAYER_JOINED || e.m_iCode == net_event::ROOM_PLAYER_LEFT)
			m_aIds.push_back(reinterpret_cast<const DBRef*>(uintptr_t(e.m_uiValue))->GetUI32("id", 0));
		else
			m_aCodes.push_back(e.m_iCode);
	}
	std::vector<UI32> m_aIds;
	std::vector<I32> m_aCodes;
	TEventListener<Event_Network> m_Listener;
};

struct NetworkManagerTest : ::testing::Test {
	// The count must not exceed the three slots of m_apPeers. Host() needs one peer, Ann() two,
	// and MakeRoom() all three.
	void AddPeers(int count) {
		m_World.m_Hub.AddLobby("Lobby");
		for (int i = 0; i < count; ++i) {
			m_apPeers[i] = &m_World.AddPeer();
			m_apPeers[i]->Net().Open(String("loop"));
		}
		m_World.Frame();
	}
	// The host Bob in "Arena" of "Lobby", with Ann and a second Bob.
	void MakeRoom() {
		// The clients join the room one frame apart, which fixes the player order the tests
		// compare: Bob, Ann, Bob(2). The extra frame at the end lets the last join reach the
		// others.
		Host().Net().JoinLobby("Lobby", "Bob");
		Ann().Net().JoinLobby("Lobby", "Ann");
		Bob2().Net().JoinLobby("Lobby", "Bob");
		m_World.Frame();
		Host().Net().HostRoom("Arena", 4);
		m_World.Frame();
		Ann().Net().JoinRoom("Arena");
		m_World.Frame();
		Bob2().Net().JoinRoom("Arena");
		m_World.Frame();
		m_World.Frame();
	}
	SNetPeer& Host() { return *m_apPeers[0]; }
	SNetPeer& Ann() { return *m_apPeers[1]; }
	SNetPeer& Bob2() { return *m_apPeers[2]; }
	void ClearLogs() {
		for (SNetPeer* pPeer : m_apPeers)
			if (pPeer)
				pPeer->m_Log.Take();
	}

	CNetWorld m_World;
	SNetPeer* m_apPeers[3] = {};
};

TEST_F(NetworkManagerTest, LoginNamesDrawFromTheSeedTheOpeningSet) {
	// One second on the fake clock reads as 1000 milliseconds, the seed expected after opening. At
	// time zero the seed could not be told from an unset one.
	m_World.Advance(1000);
	SNetPeer& peer = m_World.AddPeer();
	peer.Net().Open(String("inet"));
	EXPECT_EQ(peer.m_Log.Take(), "netman : no network device named inet.\r\n");
	// The lists exist even without a device, empty.
	for (const char* path : {"net.lobby_list", "net.room_list", "net.player_list", "net.playerinfo", "net.roominfo"})
		EXPECT_EQ(peer.Node(path).GetChildCount(), 0) << path;
	peer.Net().Open(String("loop"));
	EXPECT_EQ(peer.m_Log.Take(), "netman : Opening loop... done.\r\n");
	EXPECT_EQ(SRandomSeed::Shared().m_uiSeed, 1000u);
	// The two suffixes follow from seed 1000, so 3304 and then 8221 are fixed. Another draw from
	// the shared seed between opening and joining would shift them.
	peer.Net().JoinLobby("Arena", "Bob");
	peer.Net().JoinLobby("Arena", "Bob");
	EXPECT_EQ(peer.m_Log.Take(), "netman : Joining lobby \"Arena\" as \"Bob@3304\".\r\n"
								 "netman : Joining lobby \"Arena\" as \"Bob@8221\".\r\n");
	peer.Net().Close();
	EXPECT_EQ(peer.m_Log.Take(), "netman : Closing loop... done.\r\n");
}

// The failure codes have the top bit set and so are negative as I32; the casts are needed because
// braces do not allow that narrowing. An ordinary event code such as ROOM_JOIN has no error name
// and answers "Unknown", like a made-up number.
TEST(NetworkErrorNames, FailureCodesAnswerTheirNames) {
	const struct {
		I32 code;
		const char* name;
	} cases[] = {{0, "OK"}, {I32(0x80000400u), "LOBBY_CONNECT_FAIL_NAMETAKEN"},
		{I32(0x80050000u), "ROOM_DISCONNECT_CLOSED"}, {0x12345, "Unknown"}, {net_event::ROOM_JOIN, "Unknown"}};
	for (const auto& c : cases)
		EXPECT_STREQ(GetNetworkErrorName(c.code), c.name) << c.code;
}

TEST_F(NetworkManagerTest, ThreePeersShareARoom) {
	AddPeers(3);
	SPlayerEvents hostEvents;
	// Subscribed before the room is made, or the host's own join would be missed.
	hostEvents.m_Listener.Subscribe(Host().Net().GetNetworkEvents(), &hostEvents, &SPlayerEvents::On);
	MakeRoom();
	const UI32 host = Host().Net().GetMyPlayerId();
	const UI32 ann = Ann().Net().GetMyPlayerId();
	const UI32 bob2 = Bob2().Net().GetMyPlayerId();
	for (SNetPeer* pPeer : m_apPeers) {
		// Each entry is the first two characters of the node name, the "0x" of the id, and then
		// the display name. The second Bob is numbered, and all three peers agree on the order.
		EXPECT_EQ(PlayerNames(*pPeer), "0xBob,0xAnn,0xBob(2),");
		EXPECT_EQ(pPeer->Net().GetRoomState(), 1);
		EXPECT_EQ(pPeer->Net().GetRoomName(), String("Arena"));
		EXPECT_EQ(pPeer->Net().GetHostPlayerId(), host);
	}
	EXPECT_EQ(Bob2().Net().GetLocalPlayerName(), String("Bob(2)"));
	// The host announces each newcomer once (itself first).
	EXPECT_EQ(hostEvents.m_aIds, (std::vector<UI32> {host, ann, bob2}));
	const std::string hostLog = Host().m_Log.Take();
	EXPECT_NE(hostLog.find("netman : Player \"Ann@"), std::string::npos) << hostLog;
	// Joins are logged by the host; Ann's log is read here without being emptied.
	EXPECT_EQ(Ann().m_Log.m_Text.find("joined"), std::string::npos);

	// Chat reaches every peer under the sender's display name.
	SChat hostChat(Host()), annChat(Ann()), bobChat(Bob2());
	// The length 3 includes the terminating zero, and the byte count below is that same 3: mailbox
	// traffic leaves out the 12-byte header.
	annChat.m_Mailbox.Send("hi", 3);
	m_World.Frame();
	for (SChat* pChat : {&hostChat, &annChat, &bobChat})
		EXPECT_EQ(pChat->m_Lines, "[CHAT] Ann: hi\r\n");
	// One send counts once, although two other peers receive it.
	EXPECT_EQ(annChat.m_Mailbox.m_Traffic.m_uiPacketsOut, 1u);
	EXPECT_EQ(hostChat.m_Mailbox.m_Traffic.m_uiBytesIn, 3u);

	// Room info from the host, player info from a client (relayed on).
	Host().Net().WriteRoomInfo().SetString("map", "dunes");
	Ann().Net().WritePlayerInfo().SetI32("level", 3);
	// Two frames give Ann's info time to reach the host and go on to the second Bob.
	m_World.Frame();
	m_World.Frame();
	for (SNetPeer* pPeer : {&Ann(), &Bob2()})
		EXPECT_EQ(std::string(pPeer->Node("net.roominfo").GetString("map", EmptyString()).GetText()), "dunes");
	for (SNetPeer* pPeer : {&Host(), &Bob2(), &Ann()})
		EXPECT_EQ(pPeer->Node((PlayerNode(ann) + ".info").c_str()).GetI32("level", 0), 3);

	// The lock reaches the clients, who then refuse room info.
	ClearLogs();
	Host().Net().LockInfo();
	m_World.Frame();
	EXPECT_EQ(Ann().m_Log.Take(), "netman : Info locked.\r\n");
	// The host can still write after locking; it is the clients that turn the change away. Bob's
	// log was not taken in between, so it holds the lock line as well as the refusal.
	Host().Net().WriteRoomInfo().SetString("map", "ice");
	m_World.Frame();
	EXPECT_EQ(Bob2().m_Log.Take(), "netman : Info locked.\r\nnetman : \"rinf\"-msg when locked.\r\n");
	EXPECT_EQ(std::string(Bob2().Node("net.roominfo").GetString("map", EmptyString()).GetText()), "dunes");

	// A client that leaves is logged and its node goes.
	ClearLogs();
	Bob2().Net().LeaveRoom();
	m_World.Frame();
	EXPECT_EQ(Host().m_Log.Take(), "netman : Player \"Bob(2)\" left.\r\n");
	EXPECT_EQ(PlayerNames(Ann()), "0xBob,0xAnn,");
	// Resolving the path of a player who has left gives an invalid reference, not an empty node.
	EXPECT_FALSE(Host().Node(PlayerNode(bob2).c_str()).IsValid());
	// The same id was added when he joined, so it is the last entry that proves the leaving.
	EXPECT_EQ(hostEvents.m_aIds.back(), bob2);
	// The host's leaving closes the room for the rest.
	SPlayerEvents annEvents;
	// Subscribed this late so that the first code collected belongs to the host's leaving.
	annEvents.m_Listener.Subscribe(Ann().Net().GetNetworkEvents(), &annEvents, &SPlayerEvents::On);
	Host().Net().LeaveRoom();
	m_World.Frame();
	EXPECT_EQ(Ann().Net().GetRoomState(), -1);
	EXPECT_EQ(annEvents.m_aCodes[0], net_event::ROOM_DISCONNECT_CLOSED);
	EXPECT_EQ(Ann().Node("net.player_list").GetChildCount(), 0);
}

TEST_F(NetworkManagerTest, ANameTakenLoginRetriesFourTimesThenFails) {
	AddPeers(1);
	SPlayerEvents events;
	events.m_Listener.Subscribe(Host().Net().GetNetworkEvents(), &events, &SPlayerEvents::On);
	// Five refusals use up the first attempt and all four retries. With four, the last retry would
	// get in.
	m_World.m_Hub.RefuseLogins(5);
	Host().m_Log.Take();
	Host().Net().JoinLobby("Lobby", "Bob");
	// Six frames, one more than the five attempts, so a retry too many would have time to show in
	// the counts.
	for (int i = 0; i < 6; ++i)
		m_World.Frame();
	const std::string log = Host().m_Log.Take();
	size_t retries = 0, joins = 0;
	// Each search starts one past the last hit; starting on it would find the same text for ever.
	for (size_t at = log.find("retrying with new random index suffix"); at != std::string::npos;
		at = log.find("retrying with new random index suffix", at + 1))
		++retries;
	for (size_t at = log.find("Joining lobby"); at != std::string::npos; at = log.find("Joining lobby", at + 1))
		++joins;
	EXPECT_EQ(retries, 4u) << log;
	EXPECT_EQ(joins, 5u) << log;
	// The retries are silent to listeners: five refusals raise one failure event.
	EXPECT_EQ(std::count(events.m_aCodes.begin(), events.m_aCodes.end(), net_event::LOBBY_CONNECT_FAIL_NAMETAKEN), 1);
	EXPECT_STREQ(Host().Net().GetLastErrorName(), "LOBBY_CONNECT_FAIL_NAMETAKEN");
	// With no lobby name left, a refusal is raised at once.
	EXPECT_EQ(Host().Net().GetLobbyState(), -1);
}

TEST_F(NetworkManagerTest, RoomsOutsideTheVersionRangeAreNotListed) {
	AddPeers(1);
	// The version follows the bar in the advertised name. None means 0, 0x10 is read as hex 16, a
	// minus sign counts, and in the last name the blanks before 12 and the z after it are ignored.
	const struct {
		const char* room;
		I32 version;
	} rooms[] = {{"Arena|3", 3}, {"Arena", 0}, {"Duel|0x10", 16}, {"Old|-2", -2}, {"Spaced| \t12z", 12}};
	for (const auto& room : rooms)
		m_World.m_Hub.AddForeignRoom("Lobby", room.room, 4);
	// The last two numbers are the lowest and highest version accepted. With 0 to 2, of 3, 0, 16,
	// -2 and 12 just the plain "Arena" passes. Set before joining, so it applies to the first
	// list.
	Host().Net().SetVersion(0, 0, 2);
	Host().Net().JoinLobby("Lobby", "Bob");
	m_World.Frame();
	DBRef list = Host().Node("net.room_list");
	ASSERT_EQ(list.GetChildCount(), 1) << list.GetChild(1).GetString("name", EmptyString()).GetText() << " "
									   << list.GetChild(1).GetI32("version", 99);
	EXPECT_EQ(std::string(list.GetChild(0).GetString("name", EmptyString()).GetText()), "Arena");
	// The node is named by the room's place among all five, counted from zero, not among those
	// listed: "Arena" is second, hence 0001.
	EXPECT_EQ(std::string(list.GetChild(0).GetName().GetText()), "0001");
	Host().Net().SetVersion(0, -100, 100);
	// The wider range takes in all five versions, and this room makes the list 5 + 1 = 6.
	m_World.m_Hub.AddForeignRoom("Lobby", "Late", 4);
	m_World.Frame();
	list = Host().Node("net.room_list");
	ASSERT_EQ(list.GetChildCount(), 6);
	// The default -1 is none of the versions in the table, so a missing value cannot pass for a
	// match.
	for (UI32 i = 0; i < 5; ++i)
		EXPECT_EQ(list.GetChild(I32(i)).GetI32("version", -1), rooms[i].version) << rooms[i].room;
}

TEST_F(NetworkManagerTest, LobbiesWithUnusableNamesAreSkipped) {
	// Lobby names become node names, and a dot separates the steps of a path: "a.b" would read as
	// two nodes. These are added before the usable "Lobby" that AddPeers brings.
	for (const char* name : {"..", "", "a.b", "x/y", "bell\x07"})
		m_World.m_Hub.AddLobby(name);
	AddPeers(1);
	const std::string log = Host().m_Log.Take();
	size_t skipped = 0;
	for (size_t at = log.find("netman : skipped lobby with an unusable name.\r\n"); at != std::string::npos;
		at = log.find("netman : skipped lobby", at + 1))
		++skipped;
	// Every list update skips all five; "Lobby" is listed.
	EXPECT_GE(skipped, 5u);
	// How many list updates happen is left open; a count that is not a multiple of five would mean
	// one of the names got through.
	EXPECT_EQ(skipped % 5, 0u);
	const DBRef lobbies = Host().Node("net.lobby_list");
	ASSERT_EQ(lobbies.GetChildCount(), 1);
	EXPECT_EQ(std::string(lobbies.GetChild(0).GetName().GetText()), "Lobby");
	// Still the five nodes that opening makes: no lobby name such as ".." put a node beside the
	// lists.
	EXPECT_EQ(Host().Node("net").GetChildCount(), 5);
}

} // namespace
} // namespace vorn
