/*
 * Simulates lobbies, rooms and packet traffic by letting peers write into each other's queues
 * through a shared hub. A call such as JoinRoom changes the hub's records at once, while the
 * events and bytes it causes wait in the queues of the devices concerned. Pump then runs Deliver
 * on the devices, which passes events to the receiver and sends pieces through Join and HandOver
 * to the manager. Lobby and room objects keep a name or serial instead of a pointer to the hub's
 * record, so a seat in a closed room turns invalid instead of dangling.
 */
#include "engine/online/LoopbackNet.h"

#include "engine/online/NetworkManager.h"

#include <cstring>

namespace vorn {

using namespace net_event;

namespace {

// The old count is taken before growing, since it is where the new bytes start. A zero count
// returns early, so the source may then be null; if the array can't grow, nothing is copied.
void AppendBytes(TArray<byte>& out, const void* pBytes, UI32 uiCount) {
	const UI32 at = out.GetCount();
	if (!uiCount || !out.SetCount(at + uiCount))
		return;
	std::memcpy(out.m_pEntries + at, pBytes, uiCount);
}

// A peer's login: valid until it is refused or the lobby goes.
class CLoopbackLobby : public INetworkLobby {
public:
	CLoopbackLobby(CNetworkDeviceLoopback& device, const char* pszLobby, const char* pszLogin, bool bRefused)
		: m_Device(device), m_Login(pszLogin), m_bRefused(bRefused) {
		m_Name = String(pszLobby);
	}
	~CLoopbackLobby() override {
		// A refused lobby never added a login. Logout matches by device, so calling it here could
		// remove a login the same device already holds in that lobby.
		if (!m_bRefused)
			m_Device.GetHub().Logout(m_Name, &m_Device);
	}
	bool IsValid() const override { return !m_bRefused && Lobby(); }
	I32 GetState() const override { return IsValid() ? 1 : 2; }
	I32 GetRoomCount() const override {
		CLoopbackNetHub::SLobby* pLobby = Lobby();
		return pLobby ? I32(pLobby->m_aRooms.GetCount()) : 0;
	}
	String GetRoomName(I32 index) const override {
		const CLoopbackNetHub::SRoom* pRoom = Room(index);
		return pRoom ? pRoom->m_Name : String();
	}
	I32 GetRoomPlayerCount(I32 index) const override {
		const CLoopbackNetHub::SRoom* pRoom = Room(index);
		return pRoom ? I32(pRoom->m_aPlayers.GetCount()) : 0;
	}
	I32 GetRoomMaxPlayers(I32 index) const override {
		const CLoopbackNetHub::SRoom* pRoom = Room(index);
		return pRoom ? pRoom->m_iMaxPlayers : 0;
	}
	TSmartPtr<INetworkRoom> JoinRoom(UI32 uiIndex) override;
	TSmartPtr<INetworkRoom> CreateRoom(const char* pszName, I32 iMaxPlayers) override;

private:
	CLoopbackNetHub::SLobby* Lobby() const { return m_Device.GetHub().FindLobby(m_Name); }
	CLoopbackNetHub::SRoom* Room(I32 index) const {
		CLoopbackNetHub::SLobby* pLobby = Lobby();
		// The sign is tested before the cast, because a negative index would turn into a large
		// unsigned one. Callers get null for a bad index or an unknown lobby and answer with an
		// empty name or 0.
		return pLobby && index >= 0 && UI32(index) < pLobby->m_aRooms.GetCount() ? pLobby->m_aRooms[UI32(index)]
																				  : nullptr;
	}

	CNetworkDeviceLoopback& m_Device;
	String m_Login;
	bool m_bRefused;
};

// A peer's seat in a room: valid while the room lives.
class CLoopbackRoom : public INetworkRoom {
public:
	// A serial of 0 marks a refused seat: the hub numbers rooms from 1, so such an object is never
	// valid and has no room to leave.
	CLoopbackRoom(CNetworkDeviceLoopback& device, const String& name, UI32 uiSerial, UI32 uiMyId)
		: m_Device(device), m_uiSerial(uiSerial), m_uiMyId(uiMyId) {
		m_Name = name;
	}
	~CLoopbackRoom() override {
		if (m_uiSerial)
			m_Device.GetHub().LeaveRoom(m_uiSerial, m_uiMyId);
	}
	bool IsValid() const override { return Room() != nullptr; }
	I32 GetState() const override { return IsValid() ? 1 : 2; }
	I32 GetPlayerCount() const override {
		const CLoopbackNetHub::SRoom* pRoom = Room();
		return pRoom ? I32(pRoom->m_aPlayers.GetCount()) : 0;
	}
	UI32 GetMyPlayerId() const override { return m_uiMyId; }
	UI32 GetPlayerId(I32 index) const override {
		const CLoopbackNetHub::SRoom* pRoom = Room();
		return pRoom && index >= 0 && UI32(index) < pRoom->m_aPlayers.GetCount() ? pRoom->m_aPlayers[UI32(index)].m_uiId
																				 : NO_PLAYER;
	}
	String GetPlayerName(I32 index) const override {
		const CLoopbackNetHub::SRoom* pRoom = Room();
		return pRoom && index >= 0 && UI32(index) < pRoom->m_aPlayers.GetCount()
			? pRoom->m_aPlayers[UI32(index)].m_Login
			: String();
	}
	UI32 GetHostPlayerId() const override {
		const CLoopbackNetHub::SRoom* pRoom = Room();
		return pRoom ? pRoom->m_uiHost : NO_PLAYER;
	}
	void SendTo(UI32 uiPlayerId, const void* pBytes, UI32 uiCount) override {
		m_Device.GetHub().SendPiece(m_uiSerial, m_uiMyId, uiPlayerId, pBytes, uiCount);
	}
	// If the room is gone the host id is NO_PLAYER, which SendPiece would read as everyone, but it
	// finds no room first and drops the bytes. A host calling this reaches nobody, since the
	// sender is skipped.
	void SendToHost(const void* pBytes, UI32 uiCount) override { SendTo(GetHostPlayerId(), pBytes, uiCount); }
	void SendToAll(const void* pBytes, UI32 uiCount) override {
		m_Device.GetHub().SendPiece(m_uiSerial, m_uiMyId, NO_PLAYER, pBytes, uiCount);
	}

private:
	// Looked up by serial on each use. A new room that reuses a closed room's name gets another
	// serial, so an old seat can't attach itself to it.
	CLoopbackNetHub::SRoom* Room() const { return m_uiSerial ? m_Device.GetHub().FindRoom(m_uiSerial) : nullptr; }

	CNetworkDeviceLoopback& m_Device;
	UI32 m_uiSerial;
	UI32 m_uiMyId;
};

TSmartPtr<INetworkRoom> CLoopbackLobby::JoinRoom(UI32 uiIndex) {
	// The upper bound keeps the cast to I32 from going negative; 0x80000000 and above fail like
	// any other bad index.
	CLoopbackNetHub::SRoom* pRoom = IsValid() && uiIndex <= 0x7FFFFFFFu ? Room(I32(uiIndex)) : nullptr;
	if (!pRoom) {
		m_Device.QueueEvent(ROOM_JOIN_FAIL);
		return TSmartPtr<INetworkRoom>();
	}
	const UI32 id = m_Device.GetHub().JoinRoom(*pRoom, &m_Device, m_Login);
	// The hub gives 0 for a full room and also for one without a host. The caller gets a non-null
	// but invalid room here, unlike the null for a bad index. On success the hub has already
	// queued ROOM_JOIN, so nothing is queued below.
	if (!id) {
		m_Device.QueueEvent(ROOM_JOIN_FAIL_FULL);
		return TSmartPtr<INetworkRoom>(new CLoopbackRoom(m_Device, pRoom->m_Name, 0, INetworkRoom::NO_PLAYER));
	}
	return TSmartPtr<INetworkRoom>(new CLoopbackRoom(m_Device, pRoom->m_Name, pRoom->m_uiSerial, id));
}

TSmartPtr<INetworkRoom> CLoopbackLobby::CreateRoom(const char* pszName, I32 iMaxPlayers) {
	CLoopbackNetHub::SLobby* pLobby = IsValid() ? Lobby() : nullptr;
	if (!pLobby || !pszName) {
		m_Device.QueueEvent(ROOM_CREATE_FAIL);
		return TSmartPtr<INetworkRoom>();
	}
	UI32 hostId = 0;
	// The hub fills hostId only when it makes the room, and queues the success events itself; only
	// the failures are reported from here.
	const UI32 serial = m_Device.GetHub().CreateRoom(*pLobby, pszName, iMaxPlayers, &m_Device, m_Login, hostId);
	if (!serial) {
		m_Device.QueueEvent(ROOM_CREATE_FAIL_NAMETAKEN);
		return TSmartPtr<INetworkRoom>(new CLoopbackRoom(m_Device, String(pszName), 0, INetworkRoom::NO_PLAYER));
	}
	return TSmartPtr<INetworkRoom>(new CLoopbackRoom(m_Device, String(pszName), serial, hostId));
}

} // namespace

// ---- the device -------------------------------------------------------------------------

CNetworkDeviceLoopback::CNetworkDeviceLoopback(CLoopbackNetHub& hub) : CNetworkDevice("loop"), m_Hub(hub) {
	m_Hub.AddDevice(this);
}

CNetworkDeviceLoopback::~CNetworkDeviceLoopback() { m_Hub.RemoveDevice(this); }

void CNetworkDeviceLoopback::Open(UI32 uiGameId, INetworkEventReceiver* pReceiver) {
	(void)uiGameId;
	m_pReceiver = pReceiver;
	m_iState = 1;
	QueueEvent(NET_CONNECT);
	QueueEvent(NET_LOBBY_LIST_CHANGED);
}

void CNetworkDeviceLoopback::Close() {
	// Set before the delivery check, so that QueuePiece refuses new pieces and the lobby count
	// reads 0 from now on, even when clearing the queues has to wait for Deliver.
	m_iState = 2;
	// Not under the items being delivered: the manager may be reading one.
	if (m_bDelivering) {
		m_bClosed = true;
		return;
	}
	m_aQueue.RemoveAll();
	m_aJoins.RemoveAll();
}

I32 CNetworkDeviceLoopback::GetLobbyCount() const { return m_iState == 1 ? I32(m_Hub.GetLobbyCount()) : 0; }

String CNetworkDeviceLoopback::GetLobbyName(I32 index) const {
	return index >= 0 && index < GetLobbyCount() ? m_Hub.GetLobbyName(UI32(index)) : String();
}

TSmartPtr<INetworkLobby> CNetworkDeviceLoopback::JoinLobby(const char* pszLobby, const char* pszLogin) {
	CLoopbackNetHub::SLobby* pLobby = m_iState == 1 && pszLobby && pszLogin ? m_Hub.FindLobby(String(pszLobby)) : nullptr;
	if (!pLobby) {
		QueueEvent(LOBBY_CONNECT_FAIL);
		return TSmartPtr<INetworkLobby>();
	}
	// A pending refusal is used up even if the name is taken as well, but not when the lobby is
	// unknown or the device is closed, as those have returned above.
	bool taken = m_Hub.TakeRefusal();
	for (const CLoopbackNetHub::SLogin& login : pLobby->m_aLogins)
		taken = taken || login.m_Name == String(pszLogin);
	if (taken) {
		QueueEvent(LOBBY_CONNECT_FAIL_NAMETAKEN);
		return TSmartPtr<INetworkLobby>(new CLoopbackLobby(*this, pszLobby, pszLogin, true));
	}
	CLoopbackNetHub::SLogin login;
	login.m_Name = String(pszLogin);
	login.m_pDevice = this;
	pLobby->m_aLogins.Add(login);
	QueueEvent(LOBBY_CONNECT);
	QueueEvent(LOBBY_ROOM_LIST_CHANGED);
	return TSmartPtr<INetworkLobby>(new CLoopbackLobby(*this, pszLobby, pszLogin, false));
}

void CNetworkDeviceLoopback::QueueEvent(I32 iCode) {
	// Add hands back the stored item, or null when it could not be added, in which case the event
	// is lost. Unlike QueuePiece this doesn't look at the state, so a failed JoinLobby on a closed
	// device still queues its event.
	SItem* pItem = m_aQueue.Add(SItem());
	if (!pItem)
		return;
	pItem->m_bEvent = true;
	pItem->m_iCode = iCode;
}

void CNetworkDeviceLoopback::QueuePiece(UI32 uiSender, const void* pBytes, UI32 uiCount) {
	if (m_iState != 1)
		return;
	SItem* pItem = m_aQueue.Add(SItem());
	if (!pItem)
		return;
	pItem->m_uiSender = uiSender;
	AppendBytes(pItem->m_aBytes, pBytes, uiCount);
}

void CNetworkDeviceLoopback::HandOver(UI32 uiSender, const byte* pBytes, UI32 uiCount) {
	// Only a CNetworkManager can take packets. Any other receiver, or none, still passes through
	// here but its packets are dropped; the cast gives null for both.
	if (CNetworkManager* pManager = dynamic_cast<CNetworkManager*>(m_pReceiver))
		pManager->ReceivePacket(uiSender, pBytes, uiCount);
}

// Keeps one buffer per sender, so pieces from different senders may interleave without mixing. The
// bytes of one sender must arrive in order.
void CNetworkDeviceLoopback::Join(UI32 uiSender, const byte* pBytes, UI32 uiCount) {
	SJoin* pJoin = nullptr;
	for (SJoin& join : m_aJoins)
		if (join.m_uiSender == uiSender)
			pJoin = &join;
	// The usual case: one piece that is one whole packet, handed on as it is.
	if ((!pJoin || pJoin->m_aBytes.GetCount() == 0) && uiCount >= 4) {
		// The total is little-endian and counts the whole packet, these four bytes included: 78 05
		// 00 00 in hex is 0x578, or 1400. The test for at least 4 bytes above must come first, as
		// a piece may be shorter or empty.
		const UI32 total = UI32(pBytes[0]) | UI32(pBytes[1]) << 8 | UI32(pBytes[2]) << 16 | UI32(pBytes[3]) << 24;
		if (total == uiCount && total >= CNetworkManager::HEADER_SIZE && total <= CNetworkManager::MAX_PACKET) {
			HandOver(uiSender, pBytes, uiCount);
			return;
		}
	}
	if (!pJoin) {
		pJoin = m_aJoins.Add(SJoin());
		if (!pJoin)
			return;
		pJoin->m_uiSender = uiSender;
	}
	AppendBytes(pJoin->m_aBytes, pBytes, uiCount);
	// Whole packets out by their leading total; a total no packet can have
	// hands over what came, for the receive path to refuse.
	for (;;) {
		TArray<byte>& held = pJoin->m_aBytes;
		if (held.GetCount() < 4)
			return;
		const UI32 total = UI32(held[0]) | UI32(held[1]) << 8 | UI32(held[2]) << 16 | UI32(held[3]) << 24;
		// With a bad total there is no telling where the next packet starts, so all held bytes go
		// out together. They are moved to a copy and the buffer emptied first, so the sender's
		// next piece starts afresh.
		if (total < CNetworkManager::HEADER_SIZE || total > CNetworkManager::MAX_PACKET) {
			TArray<byte> bad;
			AppendBytes(bad, held.m_pEntries, held.GetCount());
			held.RemoveAll();
			HandOver(uiSender, bad.m_pEntries, bad.GetCount());
			return;
		}
		// Take a total of 1000 within the limits, and pieces of 600 and 900 bytes. The first is
		// held; the second makes 1500, so 1000 go out and 500 stay as the start of the next
		// packet, which the loop then examines.
		if (held.GetCount() < total)
			return;
		TArray<byte> packet;
		AppendBytes(packet, held.m_pEntries, total);
		held.RemoveAt(0, total);
		HandOver(uiSender, packet.m_pEntries, packet.GetCount());
	}
}

bool CNetworkDeviceLoopback::Deliver() {
	const UI32 count = m_aQueue.GetCount();
	if (count == 0)
		return false;
	// In place: the manager may queue to this peer while it hears an item
	// (those wait for the next round), and a piece's byte buffer stays put
	// when the queue grows.
	m_bDelivering = true;
	// The count was fixed before the loop, so items queued by a handler are left for later. The
	// queue's size and the receiver are checked again on each pass because a handler runs in
	// between.
	for (UI32 i = 0; i < count && i < m_aQueue.GetCount() && m_pReceiver; ++i) {
		if (m_aQueue[i].m_bEvent) {
			m_pReceiver->OnNetworkEvent(m_aQueue[i].m_iCode, 0);
		} else {
			const UI32 sender = m_aQueue[i].m_uiSender;
			const TArray<byte>& bytes = m_aQueue[i].m_aBytes;
			// Join is given the buffer's address and length, not the array itself: the item
			// holding the array may move if a handler makes the queue grow.
			Join(sender, bytes.m_pEntries, bytes.GetCount());
		}
	}
	m_bDelivering = false;
	// Close was called by a handler during the loop; the clearing it put off happens here, once no
	// item is in use.
	if (m_bClosed) {
		m_bClosed = false;
		m_aQueue.RemoveAll();
		m_aJoins.RemoveAll();
		return true;
	}
	// Removes just the items of this round from the front. If 3 were waiting and handlers added 2,
	// those 2 stay for the next call.
	m_aQueue.RemoveAt(0, count < m_aQueue.GetCount() ? count : m_aQueue.GetCount());
	// A packet is sent whole before the hub is pumped: what is still held
	// now can never be completed.
	if (m_aJoins.GetCount() == 0)
		return true;
	// Leftovers are copied and m_aJoins emptied before any handover. Delivery is no longer
	// flagged, so a Close from the manager clears m_aJoins at once, and looping over that array
	// directly would break. Senders with nothing held are left out.
	TArray<SJoin> left;
	for (SJoin& join : m_aJoins)
		if (join.m_aBytes.GetCount())
			left.Add(join);
	m_aJoins.RemoveAll();
	for (const SJoin& join : left)
		HandOver(join.m_uiSender, join.m_aBytes.m_pEntries, join.m_aBytes.GetCount());
	return true;
}

// ---- the hub ----------------------------------------------------------------------------------

CLoopbackNetHub::CLoopbackNetHub() {}

// The hub owns its lobbies and their rooms through raw pointers. Devices are only listed, not
// owned.
CLoopbackNetHub::~CLoopbackNetHub() {
	for (SLobby* pLobby : m_aLobbies) {
		for (SRoom* pRoom : pLobby->m_aRooms)
			delete pRoom;
		delete pLobby;
	}
}

void CLoopbackNetHub::AddLobby(const char* pszName) {
	SLobby* pLobby = new SLobby;
	pLobby->m_Name = String(pszName);
	m_aLobbies.Add(pLobby);
	// Closed devices are passed over; Open queues the same event, so they hear of the list when
	// they open.
	for (CNetworkDeviceLoopback* pDevice : m_aDevices)
		if (pDevice->GetState() == 1)
			pDevice->QueueEvent(NET_LOBBY_LIST_CHANGED);
}

const String& CLoopbackNetHub::GetLobbyName(UI32 uiIndex) const {
	return uiIndex < m_aLobbies.GetCount() ? m_aLobbies[uiIndex]->m_Name : EmptyString();
}

void CLoopbackNetHub::AddForeignRoom(const char* pszLobby, const char* pszRoomName, I32 iMaxPlayers) {
	SLobby* pLobby = FindLobby(String(pszLobby));
	if (!pLobby)
		return;
	SRoom* pRoom = new SRoom;
	pRoom->m_uiSerial = m_uiNextSerial++;
	pRoom->m_Name = String(pszRoomName);
	pRoom->m_iMaxPlayers = iMaxPlayers;
	// With no host and no players the room shows up in listings, but JoinRoom refuses it whatever
	// its maximum. Its name still counts as taken for CreateRoom in this lobby.
	pRoom->m_uiHost = INetworkRoom::NO_PLAYER;
	pLobby->m_aRooms.Add(pRoom);
	NotifyRoomListChanged(*pLobby);
}

void CLoopbackNetHub::Inject(CNetworkDeviceLoopback& to, UI32 uiSender, const void* pBytes, UI32 uiCount) {
	to.QueuePiece(uiSender, pBytes, uiCount);
}

// The idle round that ends the loop isn't counted: one round of events that cause no replies
// returns 1, and empty queues return 0. A result equal to uiMaxRounds means the limit was reached,
// and items may still be waiting.
UI32 CLoopbackNetHub::Pump(UI32 uiMaxRounds) {
	UI32 round = 0;
	for (; round < uiMaxRounds; ++round) {
		bool any = false;
		// Deliver stands left of the || so that it runs for each device even after an earlier one
		// had items. A device later in the list can receive in this same round what an earlier one
		// just sent; the other way round it waits for the next.
		for (UI32 i = 0; i < m_aDevices.GetCount(); ++i)
			any = m_aDevices[i]->Deliver() || any;
		if (!any)
			break;
	}
	return round;
}

void CLoopbackNetHub::AddDevice(CNetworkDeviceLoopback* pDevice) { m_aDevices.Add(pDevice); }

void CLoopbackNetHub::RemoveDevice(CNetworkDeviceLoopback* pDevice) {
	const UI32 at = m_aDevices.Find(pDevice);
	if (at != TArray<CNetworkDeviceLoopback*>::NOT_FOUND)
		m_aDevices.RemoveAt(at);
}

CLoopbackNetHub::SLobby* CLoopbackNetHub::FindLobby(const String& name) {
	for (SLobby* pLobby : m_aLobbies)
		if (pLobby->m_Name == name)
			return pLobby;
	return nullptr;
}

// The lobby pointer is optional and written only when the room is found, so callers set theirs to
// null first.
CLoopbackNetHub::SRoom* CLoopbackNetHub::FindRoom(UI32 uiSerial, SLobby** ppLobby) {
	for (SLobby* pLobby : m_aLobbies) {
		for (SRoom* pRoom : pLobby->m_aRooms) {
			if (pRoom->m_uiSerial != uiSerial)
				continue;
			if (ppLobby)
				*ppLobby = pLobby;
			return pRoom;
		}
	}
	return nullptr;
}

bool CLoopbackNetHub::TakeRefusal() {
	if (!m_uiRefusals)
		return false;
	--m_uiRefusals;
	return true;
}

// Matches by device, not login name, and removes the first match only.
void CLoopbackNetHub::Logout(const String& lobby, CNetworkDeviceLoopback* pDevice) {
	SLobby* pLobby = FindLobby(lobby);
	if (!pLobby)
		return;
	for (UI32 i = 0; i < pLobby->m_aLogins.GetCount(); ++i) {
		if (pLobby->m_aLogins[i].m_pDevice == pDevice) {
			pLobby->m_aLogins.RemoveAt(i);
			return;
		}
	}
}

// Goes by logins, not room seats: a peer that has logged out of the lobby hears nothing, even if
// it still sits in a room.
void CLoopbackNetHub::NotifyRoomListChanged(SLobby& lobby) {
	for (const SLogin& login : lobby.m_aLogins)
		login.m_pDevice->QueueEvent(LOBBY_ROOM_LIST_CHANGED);
}

UI32 CLoopbackNetHub::CreateRoom(SLobby& lobby, const char* pszName, I32 iMaxPlayers, CNetworkDeviceLoopback* pHost,
	const String& login, UI32& uiHostId) {
	const String name(pszName);
	// Names need to be unique only within one lobby. This check comes before any change, so a
	// refusal uses up no serial or player id and leaves uiHostId alone.
	for (const SRoom* pRoom : lobby.m_aRooms)
		if (pRoom->m_Name == name)
			return 0;
	SRoom* pRoom = new SRoom;
	pRoom->m_uiSerial = m_uiNextSerial++;
	pRoom->m_Name = name;
	pRoom->m_iMaxPlayers = iMaxPlayers;
	// Player ids come from one counter shared by all rooms and starting at 0x10, which keeps them
	// apart from the 0 that JoinRoom returns for a refusal.
	uiHostId = m_uiNextId++;
	pRoom->m_uiHost = uiHostId;
	SPlayer host;
	host.m_uiId = uiHostId;
	host.m_Login = login;
	host.m_pDevice = pHost;
	pRoom->m_aPlayers.Add(host);
	lobby.m_aRooms.Add(pRoom);
	pHost->QueueEvent(ROOM_CREATE);
	pHost->QueueEvent(ROOM_PLAYER_LIST_CHANGED);
	NotifyRoomListChanged(lobby);
	return pRoom->m_uiSerial;
}

UI32 CLoopbackNetHub::JoinRoom(SRoom& room, CNetworkDeviceLoopback* pDevice, const String& login) {
	// The host takes up a place: with a maximum of 2, one more player gets in and the next is
	// refused.
	if (I32(room.m_aPlayers.GetCount()) >= room.m_iMaxPlayers || room.m_uiHost == INetworkRoom::NO_PLAYER)
		return 0;
	SPlayer player;
	player.m_uiId = m_uiNextId++;
	player.m_Login = login;
	player.m_pDevice = pDevice;
	room.m_aPlayers.Add(player);
	pDevice->QueueEvent(ROOM_JOIN);
	// The newcomer is already in the list, so it hears ROOM_JOIN first and then the player list
	// change along with the others.
	for (const SPlayer& member : room.m_aPlayers)
		member.m_pDevice->QueueEvent(ROOM_PLAYER_LIST_CHANGED);
	SLobby* pLobby = nullptr;
	// A room has no link to its lobby, so it is searched for by serial.
	FindRoom(room.m_uiSerial, &pLobby);
	if (pLobby)
		NotifyRoomListChanged(*pLobby);
	return player.m_uiId;
}

void CLoopbackNetHub::LeaveRoom(UI32 uiSerial, UI32 uiPlayerId) {
	SLobby* pLobby = nullptr;
	SRoom* pRoom = FindRoom(uiSerial, &pLobby);
	if (!pRoom)
		return;
	if (uiPlayerId == pRoom->m_uiHost) {
		// The host's leaving closes the room for everyone.
		for (const SPlayer& member : pRoom->m_aPlayers)
			if (member.m_uiId != uiPlayerId)
				member.m_pDevice->QueueEvent(ROOM_DISCONNECT_CLOSED);
		// Once the room is off the list, the other members' room objects find nothing by serial
		// and become invalid, and their own later LeaveRoom calls do nothing.
		pLobby->m_aRooms.RemoveAt(pLobby->m_aRooms.Find(pRoom));
		delete pRoom;
	} else {
		// The step back after a removal makes the loop look at the entry that moved into the gap.
		// At index 0 the unsigned value wraps and the ++i brings it back to 0.
		for (UI32 i = 0; i < pRoom->m_aPlayers.GetCount(); ++i)
			if (pRoom->m_aPlayers[i].m_uiId == uiPlayerId)
				pRoom->m_aPlayers.RemoveAt(i--);
		for (const SPlayer& member : pRoom->m_aPlayers)
			member.m_pDevice->QueueEvent(ROOM_PLAYER_LIST_CHANGED);
	}
	NotifyRoomListChanged(*pLobby);
}

// NO_PLAYER as the target means everyone but the sender; an id not in the room reaches nobody.
// Each recipient's queue gets its own copy, so the caller may reuse its buffer on return.
void CLoopbackNetHub::SendPiece(UI32 uiSerial, UI32 uiFrom, UI32 uiTo, const void* pBytes, UI32 uiCount) {
	const SRoom* pRoom = FindRoom(uiSerial);
	if (!pRoom)
		return;
	for (const SPlayer& member : pRoom->m_aPlayers) {
		if (member.m_uiId == uiFrom)
			continue;
		if (uiTo == INetworkRoom::NO_PLAYER || member.m_uiId == uiTo)
			member.m_pDevice->QueuePiece(uiFrom, pBytes, uiCount);
	}
}

} // namespace vorn
