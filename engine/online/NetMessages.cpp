// The network manager's packets: mailboxes, the receive path, the system
// messages "netp" and "netm", the room and player info and the lock.
#include "engine/core/io/ByteOrder.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/online/NetworkManager.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

// The byte sum is unsigned and wraps at 2^32; the largest size is kept per direction.
void CountInto(UI32& packets, UI32& bytes, UI32& largest, UI32 uiBytes) {
	++packets;
	bytes += uiBytes;
	if (uiBytes > largest)
		largest = uiBytes;
}

bool IsAlphaNumeric(UI8 c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Builds an id whose first four bytes are the tag and whose last four are the number, lowest byte
// first. The byte order in the packet is thus the same on every machine.
UI64 SystemId(const char* pszTag, UI32 uiSecond) {
	UI8 bytes[8];
	std::memcpy(bytes, pszTag, 4);
	WriteLE32(bytes + 4, uiSecond);
	UI64 id;
	std::memcpy(&id, bytes, 8);
	return id;
}

// The reverse of SystemId for index 1: the number put in comes out again. Index 0 gives the tag,
// and no other index is allowed, as the array has eight bytes.
UI32 IdWord(UI64 uiId, int index) {
	UI8 bytes[8];
	std::memcpy(bytes, &uiId, 8);
	return ReadLE32(bytes + 4 * index);
}

} // namespace

void SNetTraffic::CountIn(UI32 uiBytes) { CountInto(m_uiPacketsIn, m_uiBytesIn, m_uiLargestIn, uiBytes); }
void SNetTraffic::CountOut(UI32 uiBytes) { CountInto(m_uiPacketsOut, m_uiBytesOut, m_uiLargestOut, uiBytes); }

// The source must have at least eight readable bytes; a terminating zero after them is not copied.
UI64 MakeNetId(const char* pszEightChars) {
	UI64 id = 0;
	std::memcpy(&id, pszEightChars, 8);
	return id;
}

// Each half is shown as text or as a number on its own: "VORNCHAT" gives "VORN:CHAT:", while
// "netp" with player 0x12 gives "netp:00000012:".
String NetIdToString(UI64 uiId) {
	UI8 bytes[8];
	std::memcpy(bytes, &uiId, 8);
	String text;
	for (UI32 half = 0; half < 2; ++half) {
		const UI8* pWord = bytes + half * 4;
		char buffer[16];
		// All four bytes must be letters or digits, so an id from a peer cannot bring control
		// bytes into a log line.
		if (IsAlphaNumeric(pWord[0]) && IsAlphaNumeric(pWord[1]) && IsAlphaNumeric(pWord[2]) && IsAlphaNumeric(pWord[3]))
			std::snprintf(buffer, sizeof(buffer), "%c%c%c%c:", pWord[0], pWord[1], pWord[2], pWord[3]);
		else
			std::snprintf(buffer, sizeof(buffer), "%08x:", ReadLE32(pWord));
		text.Append(buffer);
	}
	return text;
}

// ---- mailboxes -------------------------------------------------------------------------

SNetMailbox::~SNetMailbox() {
	// The manager holds a plain pointer to the mailbox, so it has to be taken out of the list
	// before the memory goes.
	if (m_pManager)
		m_pManager->UnregisterMailbox(this);
}

void SNetMailbox::Send(const void* pData, UI32 uiLength) {
	CNetworkManager* pManager = m_pManager;
	if (!pManager)
		return;
	// Counted and echoed even when there is no room or the data is too long: the mailbox figures
	// show what was asked for, not what was sent.
	m_Traffic.CountOut(uiLength);
	if (uiLength <= MAX_PAYLOAD && pManager->HasRoom()) {
		// memmove, because the caller's data may itself lie in the packet buffer.
		if (pData && uiLength)
			std::memmove(pManager->m_aPacket + CNetworkManager::HEADER_SIZE, pData, uiLength);
		pManager->SendPacket(m_uiId, uiLength, CNetworkManager::SEND_ALL, 0);
	}
	if (m_evSendEcho.GetListenerCount() == 0)
		return;
	Event_NetMsg echo;
	echo.m_uiId = m_uiId;
	echo.m_uiSender = pManager->GetMyPlayerId();
	echo.m_uiLength = uiLength;
	// The echo points at the caller's data, so a listener that wants to keep it has to copy it.
	echo.m_pData = pData;
	m_evSendEcho.Raise(echo);
}

void CNetworkManager::RegisterMailbox(SNetMailbox* pMailbox) {
	if (!pMailbox)
		return;
	const I32 w0 = I32(IdWord(pMailbox->m_uiId, 0));
	const I32 w1 = I32(IdWord(pMailbox->m_uiId, 1));
	// A mailbox belongs to one manager at a time; it must be unregistered before it can be
	// registered again.
	if (pMailbox->m_pManager) {
		Log().Printf("netman : RegisterMailbox: Mailbox %d %d already registered!\r\n", w0, w1);
		return;
	}
	for (UI32 i = 0; i < m_aMailboxes.GetCount(); ++i) {
		if (m_aMailboxes[i]->m_uiId != pMailbox->m_uiId)
			continue;
		Log().Printf("netman : RegisterMailbox: MailboxID %d %d already registered!\r\n", w0, w1);
		// A second mailbox with the same id takes the place of the first, so ids in the list stay
		// unique. The first loses its manager, and its Send then returns at once.
		m_aMailboxes[i]->m_pManager = nullptr;
		m_aMailboxes[i] = pMailbox;
		pMailbox->m_pManager = this;
		return;
	}
	pMailbox->m_pManager = this;
	m_aMailboxes.Add(pMailbox);
}

void CNetworkManager::UnregisterMailbox(SNetMailbox* pMailbox) {
	if (!pMailbox)
		return;
	if (pMailbox->m_pManager != this) {
		Log().Printf("netman : RegisterMailbox: Mailbox %d %d not registered!\r\n", I32(IdWord(pMailbox->m_uiId, 0)),
			I32(IdWord(pMailbox->m_uiId, 1)));
		return;
	}
	const UI32 at = m_aMailboxes.Find(pMailbox);
	if (at != TArray<SNetMailbox*>::NOT_FOUND)
		m_aMailboxes.RemoveAt(at);
	pMailbox->m_pManager = nullptr;
}

// ---- sending -----------------------------------------------------------------------------

bool CNetworkManager::SendPacket(UI64 uiId, UI32 uiPayload, ESendTo to, UI32 uiTarget) {
	// The payload must already stand in m_aPacket behind the header. The local reference keeps the
	// room alive through the loop even if m_spRoom is cleared meanwhile.
	TSmartPtr<INetworkRoom> spRoom = m_spRoom;
	if (!spRoom.Get() || !m_pOpenDevice || uiPayload > SNetMailbox::MAX_PAYLOAD)
		return false;
	const UI32 total = uiPayload + HEADER_SIZE;
	// The header starts with the total length, header included, in bytes 0 to 3, then the id in
	// bytes 4 to 11.
	WriteLE32(m_aPacket, total);
	std::memcpy(m_aPacket + 4, &uiId, 8);
	const I32 maxPiece = m_pOpenDevice->GetMaxPacketSize();
	if (maxPiece <= 0) {
		// Pieces of no bytes would never carry the packet.
		Log().Printf("netman : device max packet size %d, packet not sent.\r\n", maxPiece);
		return false;
	}
	// A packet of 1000 bytes with pieces of 400 goes out as 400, 400 and 200. ReceivePacket takes
	// a whole packet, so the pieces have to be joined before it is called.
	for (UI32 offset = 0; offset < total;) {
		const UI32 piece = total - offset < UI32(maxPiece) ? total - offset : UI32(maxPiece);
		if (to == SEND_ALL)
			spRoom->SendToAll(m_aPacket + offset, piece);
		else if (to == SEND_HOST)
			spRoom->SendToHost(m_aPacket + offset, piece);
		else
			spRoom->SendTo(uiTarget, m_aPacket + offset, piece);
		offset += piece;
	}
	// Any packet shows that this peer is alive, so it puts off the next keep-alive. The pieces
	// count as one packet.
	m_fKeepAlive = KEEP_ALIVE_TIME;
	m_Traffic.CountOut(total);
	return true;
}

bool CNetworkManager::SendSystem(const char* pszTag, const void* pPayload, UI32 uiPayload, ESendTo to, UI32 uiTarget) {
	// Checked here as well as in SendPacket, because the copy below would overrun the buffer
	// first.
	if (uiPayload > SNetMailbox::MAX_PAYLOAD)
		return false;
	// A null payload sends what already stands in the buffer, as after WriteNodeToPayload.
	if (pPayload && uiPayload && pPayload != m_aPacket + HEADER_SIZE)
		std::memmove(m_aPacket + HEADER_SIZE, pPayload, uiPayload);
	// The four characters become the second half of the id: "keal" gives the bytes "netmkeal".
	return SendPacket(SystemId("netm", ReadLE32(reinterpret_cast<const byte*>(pszTag))), uiPayload, to, uiTarget);
}

UI32 CNetworkManager::WriteNodeToPayload(const DBRef& node) {
	CDatabase* pDatabase = node.GetDatabase();
	if (!pDatabase)
		return 0;
	// Writes straight into the shared packet buffer, so a node must be sent before the next one is
	// written. The result is the payload size, with 0 for failure.
	CBufferStream stream(m_aPacket + HEADER_SIZE, SNetMailbox::MAX_PAYLOAD, true);
	return pDatabase->WriteNode(&stream, node) ? stream.GetSize() : 0;
}

// ---- receiving ---------------------------------------------------------------------------

void CNetworkManager::LogDropped(const Event_NetMsg& message) {
	Log().Printf("netman : dropped malformed '%s' msg from 0x%08x (%u bytes).\r\n",
		NetIdToString(message.m_uiId).GetText(), message.m_uiSender, message.m_uiLength);
}

void CNetworkManager::ReceivePacket(UI32 uiSender, const void* pBytes, UI32 uiCount) {
	const UI8* p = static_cast<const UI8*>(pBytes);
	const UI32 total = uiCount >= 4 && p ? ReadLE32(p) : 0;
	// The stated length must equal the bytes that came: a header that says 100 with 90 bytes
	// present is dropped. Dropped packets are not counted as traffic.
	if (!p || uiCount < HEADER_SIZE || total < HEADER_SIZE || total > MAX_PACKET || total != uiCount) {
		// The id as far as it came, for the line.
		Event_NetMsg bad;
		if (p && uiCount > 4)
			std::memcpy(&bad.m_uiId, p + 4, uiCount - 4 < 8 ? uiCount - 4 : 8);
		bad.m_uiSender = uiSender;
		bad.m_uiLength = uiCount;
		LogDropped(bad);
		return;
	}
	m_Traffic.CountIn(total);
	Event_NetMsg message;
	std::memcpy(&message.m_uiId, p + 4, 8);
	message.m_uiSender = uiSender;
	message.m_uiLength = total - HEADER_SIZE;
	// Points into the caller's buffer, so the message is good only during this call.
	message.m_pData = p + HEADER_SIZE;
	ReceiveMessage(message);
}

void CNetworkManager::ReceiveMessage(const Event_NetMsg& message) {
	const UI32 tag = IdWord(message.m_uiId, 0);
	// System tags are taken first, so a mailbox whose id begins with "netp" or "netm" receives
	// nothing.
	if (tag == FourCC("netp") || tag == FourCC("netm")) {
		HandleSystemMessage(message);
		return;
	}
	for (SNetMailbox* pMailbox : m_aMailboxes) {
		if (pMailbox->m_uiId != message.m_uiId)
			continue;
		pMailbox->m_Traffic.CountIn(message.m_uiLength);
		Event_NetMsg copy = message;
		pMailbox->m_evReceive.Raise(copy);
		// Leaves right after the event, because a listener may register or unregister mailboxes
		// and change the list under the loop. A message that matches no mailbox is dropped without
		// a log line.
		return;
	}
}

bool CNetworkManager::ReadPayloadInto(const Event_NetMsg& message, const DBRef& node) {
	CDatabase* pDatabase = node.GetDatabase();
	if (!pDatabase || !message.m_pData)
		return false;
	CConstBufferStream stream(message.m_pData, message.m_uiLength);
	return pDatabase->ReadNodeInto(&stream, node, false, CDatabase::READ_PLAIN_NODES);
}

void CNetworkManager::HandleSystemMessage(const Event_NetMsg& message) {
	ILog& log = Log();
	const UI32 host = m_spRoom.Get() ? m_spRoom->GetHostPlayerId() : NO_PLAYER;
	const bool isHost = IsHost();
	// A client accepts system messages from the host alone, and without a room nothing passes.
	// Below this point m_spRoom is set.
	if (!isHost && !(m_spRoom.Get() && message.m_uiSender == host)) {
		log.Printf("netman : Rogue '%s' msg from 0x%08x. (host=0x%08x)\r\n", NetIdToString(message.m_uiId).GetText(),
			message.m_uiSender, host);
		return;
	}
	const UI32 tag = IdWord(message.m_uiId, 0);
	// In a "netp" message this is the id of the player the info describes, which for a relay is
	// not the sender.
	const UI32 second = IdWord(message.m_uiId, 1);
	if (tag == FourCC("netp")) {
		const UI32 me = m_spRoom->GetMyPlayerId();
		// A client speaks for itself only; the host's relays speak for all.
		if (isHost && message.m_uiSender != me && second != message.m_uiSender) {
			log.Printf("netman : Rogue '%s' msg from 0x%08x. (host=0x%08x)\r\n", NetIdToString(message.m_uiId).GetText(),
				message.m_uiSender, host);
			return;
		}
		if (m_bLocked) {
			log.Printf("netman : \"netp\"-msg from 0x%08x when locked.\r\n", second);
			return;
		}
		const DBRef node = GetPlayerInfoNode(second);
		if (!node.IsValid()) {
			log.Printf("netman : Unknown player info 0x%08x.\r\n", second);
			return;
		}
		// Read before the relay, so malformed info stops at the host.
		if (!ReadPayloadInto(message, node)) {
			LogDropped(message);
			return;
		}
		// The host's own info is not relayed, since SendInfo has already sent it to all. A relay
		// keeps the original id, so clients file it under the right player.
		if (isHost && message.m_uiSender != me && message.m_uiLength <= SNetMailbox::MAX_PAYLOAD) {
			std::memmove(m_aPacket + HEADER_SIZE, message.m_pData, message.m_uiLength);
			SendPacket(message.m_uiId, message.m_uiLength, SEND_ALL, 0);
		}
		return;
	}
	if (tag != FourCC("netm"))
		return;
	if (second == FourCC("payl")) {
		log.Printf("netman : Payload recieved : %d bytes.\r\n", I32(message.m_uiLength));
		return;
	}
	if (second == FourCC("keal"))
		return;
	// Handled before the host test below, so the host can get clock messages too.
	if (second == FourCC("cloc") || second == FourCC("clof") || second == FourCC("clrq") || second == FourCC("clrs")) {
		HandleClockMessage(second, message);
		return;
	}
	// What follows goes from host to clients, so a host that receives it refuses it.
	if (isHost) {
		log.Printf("netman : Rogue \"netm\"-msg from 0x%08x.\r\n", message.m_uiSender);
		return;
	}
	if (second == FourCC("lock")) {
		log.Printf("%s", "netman : Info locked.\r\n");
		m_bLocked = true;
		m_bPlayerInfoToSend = true;
	} else if (second == FourCC("rinf")) {
		if (m_bLocked)
			log.Printf("%s", "netman : \"rinf\"-msg when locked.\r\n");
		else if (!ReadPayloadInto(message, m_RoomInfo))
			LogDropped(message);
	} else if (second == FourCC("unlo")) {
		log.Printf("%s", "netman : Info unlocked.\r\n");
		m_bLocked = false;
	} else {
		log.Printf("netman : Unknown \"netm\"-msg (0x%08x) from 0x%08x.\r\n", second, message.m_uiSender);
	}
}

// ---- info ----------------------------------------------------------------------------------

void CNetworkManager::SendInfo(bool bAll, bool bBroadcast, UI32 uiTarget) {
	ILog& log = Log();
	// Works in two ways: a broadcast of what has changed, or with bAll the full state for one
	// player. A send to oneself is skipped.
	if (!bBroadcast && GetMyPlayerId() == uiTarget)
		return;
	// A client's broadcast goes to the host, which relays what the others
	// may hear: a client takes system messages only from the host.
	const bool isHost = IsHost();
	const ESendTo to = bBroadcast ? (isHost ? SEND_ALL : SEND_HOST) : SEND_PLAYER;
	if (bAll || m_bRoomInfoToSend) {
		const UI32 size = WriteNodeToPayload(m_RoomInfo);
		if (size > 0)
			SendSystem("rinf", nullptr, size, to, uiTarget);
		else
			log.Printf("%s", "netman : Unable to create binary package for room info.\r\n");
		// A send to a single player leaves the mark set, as the others are still owed the change.
		// After a broadcast it is cleared even on failure, so the error does not repeat each
		// frame.
		if (bBroadcast)
			m_bRoomInfoToSend = false;
	}
	if (bAll || m_bPlayerInfoToSend) {
		const UI32 size = WriteNodeToPayload(m_PlayerInfo);
		if (size > 0) {
			const UI32 me = GetMyPlayerId();
			const UI64 id = SystemId("netp", me);
			SendPacket(id, size, to, uiTarget);
			if (bBroadcast)
				m_bPlayerInfoToSend = false;
			if (bBroadcast && isHost) {
				// The host files its own info as any other; a client's comes
				// back through the host's relay.
				Event_NetMsg own;
				own.m_uiId = id;
				own.m_uiSender = me;
				own.m_uiLength = size;
				// The payload is still in the buffer, because SendPacket writes just the header.
				// With itself as sender, the host files the info and does not relay it.
				own.m_pData = m_aPacket + HEADER_SIZE;
				ReceiveMessage(own);
			}
		} else {
			log.Printf("%s", "netman : Unable to create binary package for player info.\r\n");
			if (bBroadcast)
				m_bPlayerInfoToSend = false;
		}
	}
	if (bAll) {
		const DBRef list = GetPlayerList();
		const UI32 me = m_spRoom.Get() ? m_spRoom->GetMyPlayerId() : NO_PLAYER;
		for (I32 k = 0; list.IsValid() && k < list.GetChildCount(); ++k) {
			const DBRef player = list.GetChild(k);
			const UI32 id = player.GetUI32("id", NO_PLAYER);
			// The target knows its own info, and this peer's went out above.
			if (id == uiTarget || id == me)
				continue;
			// FindChild, not CreateChild: a player whose info has not come yet is skipped.
			const DBRef info = player.FindChild("info");
			if (!info.IsValid())
				continue;
			const UI32 size = WriteNodeToPayload(info);
			if (size == 0) {
				log.Printf("netman : Unable to create binary package for player info %d.\r\n", k);
				continue;
			}
			SendPacket(SystemId("netp", id), size, to, uiTarget);
		}
	}
	if (!bAll && m_bLockSent == m_bLocked)
		return;
	// The lock goes last. A receiver drops room and player info once it is locked, so sent earlier
	// it would block the info above.
	SendSystem(m_bLocked ? "lock" : "unlo", nullptr, 0, to, uiTarget);
	if (bBroadcast)
		m_bLockSent = m_bLocked;
}

DBRef CNetworkManager::WriteRoomInfo() {
	if (!IsHost()) {
		Log().Printf("%s", "netman : WriteRoomInfo: ERROR: only host can write roominfo.\r\n");
		return DBRef();
	}
	// The caller fills the returned node after this call; the mark makes a later Update send it.
	m_bRoomInfoToSend = true;
	return m_RoomInfo;
}

DBRef CNetworkManager::WritePlayerInfo() {
	m_bPlayerInfoToSend = true;
	return m_PlayerInfo;
}

void CNetworkManager::LockInfo() {
	// Sends nothing itself: Update sees that m_bLocked differs from m_bLockSent and broadcasts
	// "lock". On a client the call does nothing.
	if (IsHost())
		m_bLocked = true;
}

void CNetworkManager::UnlockInfo() {
	if (IsHost())
		m_bLocked = false;
}

bool CNetworkManager::SendPayload(UI32 uiBytes) {
	if (uiBytes > SNetMailbox::MAX_PAYLOAD || !HasRoom())
		return false;
	// The payload area goes as it is: its content is not defined.
	SendSystem("payl", nullptr, uiBytes, IsHost() ? SEND_ALL : SEND_HOST, 0);
	return true;
}

} // namespace vorn
