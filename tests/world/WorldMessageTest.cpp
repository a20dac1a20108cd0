// World messages: their wire form against checked-in goldens, the stream
// message's payload limit, local delivery by flags, and two worlds joined
// through a loopback room (what reaches the other peer, scopes on both
// ends, and packets no peer may send).
#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/ObjectFactory.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<byte> ReadGolden(const char* pszName) {
	std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tests/golden/world/" + pszName, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), {});
}

std::vector<byte> WireBytes(CObjectFactory* pFactory, const CWorldMsg& msg) {
	byte buffer[1024];
	CBufferStream stream(buffer, sizeof(buffer), true);
	CStreamWriter writer;
	writer.SetStream(&stream);
	EXPECT_TRUE(pFactory->WriteObject(&msg, writer));
	writer.Detach();
	return std::vector<byte>(buffer, buffer + stream.GetSize());
}

TSmartPtr<CSerializable> ReadWire(CObjectFactory* pFactory, const std::vector<byte>& bytes) {
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&stream, true);
	return TSmartPtr<CSerializable>(pFactory->ReadObject(reader));
}

// A game message of fixed delivery flags, as the game declares its own.
template <UI32 FLAGS, UI32 CLASS_ID> class TNetMsg : public CWorldMsg {
public:
	CObjectCreator* GetCreator() const override { return &s_NetCreator; }
	UI32 GetDeliveryFlags() const override { return FLAGS; }
	static TObjectCreator<TNetMsg> s_NetCreator;
};
template <UI32 FLAGS, UI32 CLASS_ID>
constinit TObjectCreator<TNetMsg<FLAGS, CLASS_ID>> TNetMsg<FLAGS, CLASS_ID>::s_NetCreator(CLASS_ID, 0, 0, nullptr);

typedef TNetMsg<WMSG_LOCAL | WMSG_NETWORK, 0x54455331> CEverywhereMsg;
typedef TNetMsg<WMSG_LOCAL | WMSG_NETWORK | WMSG_SCOPE_HOST, 0x54455332> CHostOnlyMsg;
typedef TNetMsg<WMSG_LOCAL | WMSG_NETWORK | WMSG_SCOPE_OWNER, 0x54455333> COwnerOnlyMsg;

// A room of one: joined, with nothing behind it.
class CLoopbackManager : public CNetworkManager {
public:
	I32 GetRoomState() const override { return m_iRoomState; }
	I32 m_iRoomState = 1;
};

// Carries what one world's mailbox sends to the other's receive event, as
// sent by the given peer.
class CRelay {
public:
	CRelay(CWorld* pFrom, CWorld* pTo, UI32 uiPeer) : m_pTo(pTo), m_uiPeer(uiPeer) {
		m_Listener.Subscribe(pFrom->GetMailbox().m_evSendEcho, this, &CRelay::OnSent);
	}
	void OnSent(Event_NetMsg& sent) {
		++m_uiPackets;
		m_uiLastBytes = sent.m_uiLength;
		Event_NetMsg received = sent;
		received.m_uiSender = m_uiPeer;
		m_pTo->GetMailbox().m_evReceive.Raise(received);
	}
	CWorld* m_pTo;
	UI32 m_uiPeer;
	UI32 m_uiPackets = 0;
	UI32 m_uiLastBytes = 0;
	TEventListener<Event_NetMsg> m_Listener;
};

// Keeps the bytes of the last packet the mailbox sent.
class CEventCapture {
public:
	CEventCapture(SNetMailbox& mailbox, std::vector<byte>& out) : m_Out(out) {
		m_Listener.Subscribe(mailbox.m_evSendEcho, this, &CEventCapture::OnSent);
	}
	void OnSent(Event_NetMsg& sent) {
		const byte* p = static_cast<const byte*>(sent.m_pData);
		m_Out.assign(p, p + sent.m_uiLength);
	}
	std::vector<byte>& m_Out;
	TEventListener<Event_NetMsg> m_Listener;
};

} // namespace

class WorldMessages : public ::testing::Test {
protected:
	void SetUp() override {
		ProbeLog().clear();
		m_spDb = MakeProbeDatabase();
		m_pFactory = m_spDb->GetFactory("worldmsg");
		m_pFactory->Register(&CEverywhereMsg::s_NetCreator);
		m_pFactory->Register(&CHostOnlyMsg::s_NetCreator);
		m_pFactory->Register(&COwnerOnlyMsg::s_NetCreator);
	}
	void TearDown() override { ProbeLog().clear(); }

	TSmartPtr<CDatabase> m_spDb;
	CObjectFactory* m_pFactory = nullptr;
};

TEST_F(WorldMessages, WireFormsMatchTheGoldens) {
	WMsg_Spawn spawn;
	spawn.m_locator->m_strName = "crate_1";
	spawn.m_locator->m_transform.SetRow(3, Vec3f(1, 2, 3));
	spawn.m_locator->m_uiValue = 7;
	spawn.m_uiTarget = 5;
	spawn.m_uiSender = 2;
	EXPECT_EQ(WireBytes(m_pFactory, spawn), ReadGolden("wmsg_spawn.bin"));
	CWorldMsg plain;
	plain.m_uiTarget = 5;
	plain.m_uiSender = 2;
	EXPECT_EQ(WireBytes(m_pFactory, plain), ReadGolden("wmsg_plain.bin"));

	// Read back, a spawn message carries the placement but no definition or source.
	TSmartPtr<CSerializable> spRead = ReadWire(m_pFactory, ReadGolden("wmsg_spawn.bin"));
	ASSERT_TRUE(IsKindOf(spRead, &WMsg_Spawn::s_ClassDesc));
	const WMsg_Spawn& read = static_cast<const WMsg_Spawn&>(*spRead);
	EXPECT_STREQ(read.m_locator->m_strName.GetText(), "crate_1");
	EXPECT_EQ(read.m_locator->m_transform.Row(3), Vec3f(1, 2, 3));
	EXPECT_EQ(read.m_locator->m_uiValue, 7u);
	EXPECT_EQ(read.m_uiTarget.Get(), 5u);
	EXPECT_EQ(read.m_uiSender.Get(), 2u);
	EXPECT_FALSE(read.m_locator->m_def.IsValid());
	EXPECT_EQ(read.m_locator->m_pSource.Get(), nullptr);
}

TEST_F(WorldMessages, StreamPayloadsUpTo1024BytesRead) {
	for (UI32 length : {0u, 1024u, 1025u}) {
		std::vector<byte> bytes;
		auto put = [&bytes](const void* p, size_t n) { bytes.insert(bytes.end(), (const byte*)p, (const byte*)p + n); };
		const UI32 id = 0x57537472, size = 8 + 2 + length, target = 1, sender = 2;
		const UI16 announced = UI16(length);
		put(&id, 4);
		put(&size, 4);
		put(&target, 4);
		put(&sender, 4);
		put(&announced, 2);
		bytes.resize(bytes.size() + length, 0x5A);
		TSmartPtr<CSerializable> spRead = ReadWire(m_pFactory, bytes);
		EXPECT_EQ(spRead.Get() != nullptr, length <= 1024) << length;
		if (spRead) {
			EXPECT_EQ(static_cast<WMsg_Stream&>(*spRead).m_payload.GetSize(), length);
		}
	}
}

TEST_F(WorldMessages, WithoutANetworkGameOnlyLocalMessagesArriveAtOnce) {
	TSmartPtr<CWorld> spWorld = MakeProbeWorld(m_spDb);
	CProbeObject* pTarget = static_cast<CProbeObject*>(spWorld->CreateObject(MakeProbeDef(m_spDb, "t"), nullptr, 5));
	CProbeObject* pSender = static_cast<CProbeObject*>(spWorld->CreateObject(MakeProbeDef(m_spDb, "t"), nullptr, 2));
	CWorldMsg local;
	pSender->SendMessage(local, 5);
	EXPECT_EQ(pTarget->m_uiMessages, 1u);
	EXPECT_EQ(local.m_uiSender.Get(), 2u);
	WMsg_Stream silent(0);
	pSender->SendMessage(silent, 5);
	WMsg_Stream elsewhere(WMSG_LOCAL);
	pSender->SendMessage(elsewhere, 99);
	EXPECT_EQ(pTarget->m_uiMessages, 1u);
	// Entities and players take their messages too.
	TSmartPtr<CProbeEntity> spEntity = MakeRef<CProbeEntity>(7);
	spWorld->AddEntity(spEntity);
	CWorldPlayer* pPlayer = spWorld->CreatePlayer(MakeProbeDef(m_spDb, "p", "probe_player"), 8);
	ASSERT_NE(pPlayer, nullptr);
	ProbeLog().clear();
	pSender->SendMessage(local, 7);
	pSender->SendMessage(local, 8);
	EXPECT_EQ(Joined(ProbeLog()), "entity message, player message");
}

class WorldMessagesInARoom : public WorldMessages {
protected:
	void SetUp() override {
		WorldMessages::SetUp();
		m_spHost = MakeProbeWorld(m_spDb, &m_HostManager);
		m_spGuest = MakeProbeWorld(m_spDb, &m_GuestManager);
		m_spHost->SetNetworkGame(true, 1, true);
		m_spGuest->SetNetworkGame(true, 2, false);
		m_spGuest->SetNetworkHostPeer(1);
		const DBRef def = MakeProbeDef(m_spDb, "t");
		for (CWorld* pWorld : {m_spHost.Get(), m_spGuest.Get()}) {
			pWorld->CreateObject(def, nullptr, 5);
			pWorld->CreateObject(def, nullptr, (2u << 16) | 9u);
		}
		m_pHostTarget = static_cast<CProbeObject*>(m_spHost->FindObjectById(5));
		m_pGuestTarget = static_cast<CProbeObject*>(m_spGuest->FindObjectById(5));
		m_pHostLocal = static_cast<CProbeObject*>(m_spHost->SpawnLocal(def, nullptr));
		m_pGuestOwn = static_cast<CProbeObject*>(m_spGuest->FindObjectById((2u << 16) | 9u));
	}
	void TearDown() override {
		m_spHost = nullptr;
		m_spGuest = nullptr;
		WorldMessages::TearDown();
	}

	CLoopbackManager m_HostManager;
	CLoopbackManager m_GuestManager;
	TSmartPtr<CWorld> m_spHost;
	TSmartPtr<CWorld> m_spGuest;
	CProbeObject* m_pHostTarget = nullptr;
	CProbeObject* m_pGuestTarget = nullptr;
	CProbeObject* m_pHostLocal = nullptr;
	CProbeObject* m_pGuestOwn = nullptr;
};

TEST_F(WorldMessagesInARoom, PayloadsThatFitThePacketGoOutAndOthersStayHome) {
	CRelay toGuest(m_spHost, m_spGuest, 1);
	std::vector<byte> packet;
	CEventCapture capture(m_spHost->GetMailbox(), packet);
	for (UI32 bytes : {1006u, 1007u}) {
		WMsg_Stream msg(WMSG_LOCAL | WMSG_NETWORK);
		std::vector<byte> payload(bytes, 0x11);
		msg.m_payload.Write(payload.data(), bytes);
		m_pHostLocal->SendMessage(msg, 5);
	}
	// The larger one is dropped here too, so both peers saw the same.
	EXPECT_EQ(toGuest.m_uiPackets, 1u);
	EXPECT_EQ(m_pHostTarget->m_uiMessages, 1u);
	ASSERT_EQ(packet.size(), 1024u);
	TSmartPtr<CSerializable> spRead = ReadWire(m_pFactory, packet);
	ASSERT_TRUE(IsKindOf(spRead, &WMsg_Stream::s_ClassDesc));
	EXPECT_EQ(static_cast<WMsg_Stream&>(*spRead).m_payload.GetSize(), 1006u);
	// Its class is not one of the network's on the receiving end.
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 0u);
	// A network message reaches the other peer; out of the room nothing is
	// sent and local delivery stays.
	CEverywhereMsg everywhere;
	m_pHostLocal->SendMessage(everywhere, 5);
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 1u);
	m_HostManager.m_iRoomState = 0;
	m_pHostLocal->SendMessage(everywhere, 5);
	EXPECT_EQ(toGuest.m_uiPackets, 2u);
	EXPECT_EQ(m_pHostTarget->m_uiMessages, 3u);
}

TEST_F(WorldMessagesInARoom, ScopesHoldOnTheSendingAndTheReceivingPeer) {
	CRelay toGuest(m_spHost, m_spGuest, 1);
	CRelay toHost(m_spGuest, m_spHost, 2);
	// Host only: a guest neither sends nor delivers it.
	CHostOnlyMsg hostOnly;
	m_pGuestOwn->SendMessage(hostOnly, 5);
	EXPECT_EQ(toHost.m_uiPackets, 0u);
	EXPECT_EQ(m_pGuestTarget->m_uiMessages + m_pHostTarget->m_uiMessages, 0u);
	m_pHostLocal->SendMessage(hostOnly, 5);
	EXPECT_EQ(m_pHostTarget->m_uiMessages, 1u);
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 1u);

	// Owner only, from an object SpawnLocal made: the host's alone.
	COwnerOnlyMsg ownerOnly;
	m_pHostLocal->SendMessage(ownerOnly, 5);
	EXPECT_EQ(m_pHostTarget->m_uiMessages, 2u);
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 2u);
	m_pGuestTarget->SendMessage(ownerOnly, 5); // id 5: peer byte 0, on the guest
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 2u);
	EXPECT_EQ(toHost.m_uiPackets, 0u);
	// The guest's own object may speak for itself.
	m_pGuestOwn->SendMessage(ownerOnly, 5);
	EXPECT_EQ(toHost.m_uiPackets, 1u);
	EXPECT_EQ(m_pHostTarget->m_uiMessages, 3u);
}

TEST_F(WorldMessagesInARoom, PacketsNoPeerMaySendAreRefused) {
	auto deliver = [this](const std::vector<byte>& bytes, UI32 uiPeer) {
		Event_NetMsg event;
		event.m_uiSender = uiPeer;
		event.m_uiLength = UI32(bytes.size());
		event.m_pData = bytes.data();
		m_spGuest->GetMailbox().m_evReceive.Raise(event);
	};
	// Messages meant for this device only, even from the host.
	WMsg_Stream stream(WMSG_LOCAL | WMSG_NETWORK);
	stream.m_uiTarget = 5;
	deliver(WireBytes(m_pFactory, stream), 1);
	CWorldMsg plain;
	plain.m_uiTarget = 5;
	deliver(WireBytes(m_pFactory, plain), 1);
	// Host only, but not from the host's peer.
	CHostOnlyMsg hostOnly;
	hostOnly.m_uiTarget = 5;
	deliver(WireBytes(m_pFactory, hostOnly), 3);
	// Owner only, claiming an object of peer 2 from peer 3.
	COwnerOnlyMsg ownerOnly;
	ownerOnly.m_uiTarget = 5;
	ownerOnly.m_uiSender = (2u << 16) | 9u;
	deliver(WireBytes(m_pFactory, ownerOnly), 3);
	// An unknown class, a truncated chunk and nothing at all.
	std::vector<byte> unknown = WireBytes(m_pFactory, plain);
	unknown[0] = 'X';
	deliver(unknown, 1);
	std::vector<byte> cut = WireBytes(m_pFactory, hostOnly);
	cut.resize(cut.size() - 1);
	deliver(cut, 1);
	deliver({}, 1);
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 0u);
	// The same owner-only packet from its own peer is taken.
	deliver(WireBytes(m_pFactory, ownerOnly), 2);
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 1u);
	// Out of the network game nothing is taken.
	m_spGuest->SetNetworkGame(false, 2, false);
	deliver(WireBytes(m_pFactory, ownerOnly), 2);
	EXPECT_EQ(m_pGuestTarget->m_uiMessages, 1u);
}
