/*
 * fuzz_net_packets.cpp: peers' bytes into a network manager in a room of
 * three on the loopback transport. The first byte picks the receiving peer
 * (host or one of two clients); then, per piece, a sender (one of the
 * players or any id), a length and the bytes, each piece delivered at once.
 * Must hold: no crash or sanitizer report; every packet the transport joins
 * with a bad total is dropped (the manager counts in exactly the good ones);
 * nothing outside "/net" changes; only plain nodes under "/net"; the tree
 * stays bounded.
 */
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/db/DBNode.h"
#include "engine/online/LoopbackNet.h"
#include "engine/online/NetworkManager.h"
#include "fuzz/FuzzHelpers.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

class CNullLog : public ILog {
public:
	void Printv(const char*, va_list) override {}
};

struct SPeer {
	SPeer(CLoopbackNetHub& hub, CNullLog& log) : m_Device(hub), m_spDatabase(new CDatabase) {
		m_pManager.reset(new CNetworkManager(m_spDatabase, &log, 1));
		m_pManager->AddDevice(&m_Device);
		DBRef keep = m_spDatabase->GetRoot().CreateChild("node", "game");
		keep.SetString("title", "keep");
		keep.CreateChild("node", "inner").SetI32("value", 7);
		m_pManager->Open(String("loop"));
	}
	std::string Keep() const {
		CMemoryStream stream(2048, true, 64);
		m_spDatabase->WriteNode(&stream, m_spDatabase->GetRoot().FindChild("game"));
		return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize()) + "/" +
			std::to_string(m_spDatabase->GetRoot().GetChildCount());
	}
	CNetworkDeviceLoopback m_Device;
	TSmartPtr<CDatabase> m_spDatabase;
	std::unique_ptr<CNetworkManager> m_pManager;
};

bool OnlyPlain(CDBNode* pNode) {
	if (pNode->GetClassDesc() != &CDBNode::s_ClassDesc)
		return false;
	for (UI32 i = 0; i < pNode->GetNumChildren(); ++i)
		if (!OnlyPlain(pNode->GetChildAt(i)))
			return false;
	return true;
}

// How many whole packets the transport joins from one piece.
UI32 GoodPackets(const std::vector<uint8_t>& piece) {
	UI32 good = 0;
	size_t at = 0;
	while (piece.size() - at >= 4) {
		const UI32 total = UI32(piece[at]) | UI32(piece[at + 1]) << 8 | UI32(piece[at + 2]) << 16 | UI32(piece[at + 3]) << 24;
		if (total < CNetworkManager::HEADER_SIZE || total > CNetworkManager::MAX_PACKET || total > piece.size() - at)
			return good;
		++good;
		at += total;
	}
	return good;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	fuzz::CSteer steer(data, size);
	CNullLog log;
	CLoopbackNetHub hub;
	hub.AddLobby("Lobby");
	SPeer host(hub, log), ann(hub, log), bob(hub, log);
	hub.Pump();
	host.m_pManager->JoinLobby("Lobby", "Host");
	ann.m_pManager->JoinLobby("Lobby", "Ann");
	bob.m_pManager->JoinLobby("Lobby", "Bob");
	hub.Pump();
	host.m_pManager->HostRoom("Room", 3);
	hub.Pump();
	ann.m_pManager->JoinRoom(UI32(0));
	bob.m_pManager->JoinRoom(UI32(0));
	hub.Pump();
	SPeer* apPeers[3] = {&host, &ann, &bob};
	UI32 ids[3];
	for (int i = 0; i < 3; ++i)
		ids[i] = apPeers[i]->m_pManager->GetMyPlayerId();
	SPeer& target = *apPeers[steer.Next() % 3];
	const std::string keep = target.Keep();
	for (int pieces = 0; steer.More() && pieces < 64; ++pieces) {
		const uint8_t who = steer.Next();
		const UI32 sender = who < 192 ? ids[who % 3] : UI32(who) << 24 | steer.Next();
		// One read a statement: the operands of | are read in no set order.
		const size_t high = steer.Next();
		size_t length = high << 8 | steer.Next();
		length %= 4200;
		std::vector<uint8_t> piece;
		while (piece.size() < length && steer.More())
			piece.push_back(steer.Next());
		const UI32 before = target.m_pManager->GetTraffic().m_uiPacketsIn;
		hub.Inject(target.m_Device, sender, piece.data(), UI32(piece.size()));
		hub.Pump();
		if (target.m_pManager->GetTraffic().m_uiPacketsIn - before != GoodPackets(piece))
			std::abort();
	}
	if (target.Keep() != keep)
		std::abort();
	const DBRef net = target.m_spDatabase->GetRoot().FindChild("net");
	if (!net.IsValid() || !OnlyPlain(net.GetNode()) || fuzz::CheckTree(net.GetNode()) > 200000)
		std::abort();
	return 0;
}
