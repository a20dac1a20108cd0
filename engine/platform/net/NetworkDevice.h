/*
 * NetworkDevice.h: the engine's abstraction of a multiplayer transport. A
 * CNetworkDevice lists lobbies and logs a player into one; the lobby
 * (INetworkLobby) lists, joins and creates rooms; a room (INetworkRoom) names
 * its players by 32-bit ids and carries bytes between them. Everything that
 * happens on the transport reaches the INetworkEventReceiver (the network
 * manager) as a numbered event; whole packets reach its receive entry.
 * The platform's device is the inert base: it never connects, so no lobby or
 * room object ever exists. Main thread only: a device reports to its receiver
 * on the thread that runs the frame.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class ILog;

// Event codes: the lowest byte is the device's level, the second the
// lobby's, the third the room's; 1 means connected or joined, 0xFF that the
// level's list changed, and bit 31 marks a failure.
namespace net_event {
constexpr I32 NET_CONNECT = 0x00000001;
constexpr I32 NET_LOBBY_LIST_CHANGED = 0x000000FF;
constexpr I32 LOBBY_CONNECT = 0x00000100;
constexpr I32 LOBBY_ROOM_LIST_CHANGED = 0x0000FF00;
constexpr I32 ROOM_JOIN = 0x00010000;
constexpr I32 ROOM_CREATE = 0x00090000;
constexpr I32 ROOM_PLAYER_LIST_CHANGED = 0x00FF0000;
constexpr I32 ROOM_PLAYER_JOINED = 0x00210000;
constexpr I32 ROOM_PLAYER_LEFT = 0x00220000;
constexpr I32 NET_CONNECT_FAIL = I32(0x80000002u);
constexpr I32 NET_DISCONNECT = I32(0x80000003u);
constexpr I32 LOBBY_CONNECT_FAIL = I32(0x80000200u);
constexpr I32 LOBBY_CONNECT_FAIL_FULL = I32(0x80000300u);
constexpr I32 LOBBY_CONNECT_FAIL_NAMETAKEN = I32(0x80000400u);
constexpr I32 LOBBY_DISCONNECT = I32(0x80000500u);
constexpr I32 ROOM_JOIN_FAIL = I32(0x80020000u);
constexpr I32 ROOM_JOIN_FAIL_FULL = I32(0x80030000u);
constexpr I32 ROOM_DISCONNECT = I32(0x80040000u);
constexpr I32 ROOM_DISCONNECT_CLOSED = I32(0x80050000u);
constexpr I32 ROOM_DISCONNECT_KICKED = I32(0x80060000u);
constexpr I32 ROOM_CREATE_FAIL = I32(0x80070000u);
constexpr I32 ROOM_CREATE_FAIL_NAMETAKEN = I32(0x80080000u);
} // namespace net_event

// "OK" for 0, the failure's name for a failure code, else "Unknown".
const char* GetNetworkErrorName(I32 code);

// An event of the transport or of the manager, with the value the raiser
// attached (the manager's own two carry a pointer to the player's DBRef).
struct Event_Network {
	I32 m_iCode = 0;
	UI64 m_uiValue = 0;
};

// One peer's link to a room; counted, held by the network manager.
class INetworkRoom : public CRefObject {
public:
	static constexpr UI32 NO_PLAYER = 0xFFFFFFFFu;

	const String& GetName() const { return m_Name; }
	// False once the room is dead; the manager then drops it.
	virtual bool IsValid() const = 0;
	// 0 connecting, 1 connected, anything else not connected.
	virtual I32 GetState() const = 0;
	virtual I32 GetPlayerCount() const = 0;
	virtual UI32 GetMyPlayerId() const = 0;
	// NO_PLAYER for an index without a player.
	virtual UI32 GetPlayerId(I32 index) const = 0;
	// The player's login name.
	virtual String GetPlayerName(I32 index) const = 0;
	virtual UI32 GetHostPlayerId() const = 0;
	// Pieces of a packet, in order, to one player, the host or every other
	// player.
	virtual void SendTo(UI32 uiPlayerId, const void* pBytes, UI32 uiCount) = 0;
	virtual void SendToHost(const void* pBytes, UI32 uiCount) = 0;
	virtual void SendToAll(const void* pBytes, UI32 uiCount) = 0;

protected:
	String m_Name;
};

// One peer's login to a lobby; counted, held by the network manager.
class INetworkLobby : public CRefObject {
public:
	const String& GetName() const { return m_Name; }
	virtual bool IsValid() const = 0;
	// 0 logging in, 1 logged in, anything else logged out.
	virtual I32 GetState() const = 0;
	virtual I32 GetRoomCount() const = 0;
	// "name|version", as the hosting manager wrote it.
	virtual String GetRoomName(I32 index) const = 0;
	virtual I32 GetRoomPlayerCount(I32 index) const = 0;
	virtual I32 GetRoomMaxPlayers(I32 index) const = 0;
	// A room object at once (state 0), or null on refusal; the outcome
	// follows as an event.
	virtual TSmartPtr<INetworkRoom> JoinRoom(UI32 uiIndex) = 0;
	virtual TSmartPtr<INetworkRoom> CreateRoom(const char* pszName, I32 iMaxPlayers) = 0;

protected:
	String m_Name;
};

// What a network device reports to; the network manager is the one.
class INetworkEventReceiver {
public:
	virtual ~INetworkEventReceiver() {}
	virtual void OnNetworkEvent(I32 iCode, UI64 uiValue) = 0;
};

// The base does nothing and answers 0, an empty text or null.
class CNetworkDevice {
public:
	explicit CNetworkDevice(const char* pszName = "") : m_Name(pszName) {}
	virtual ~CNetworkDevice() {}
	CNetworkDevice(const CNetworkDevice&) = delete;
	CNetworkDevice& operator=(const CNetworkDevice&) = delete;

	// The platform detaches the manager at termination.
	void SetEventReceiver(INetworkEventReceiver* pReceiver) { m_pReceiver = pReceiver; }
	INetworkEventReceiver* GetEventReceiver() const { return m_pReceiver; }
	// The manager's console log while the device is open, else null.
	void SetLog(ILog* pLog) { m_pLog = pLog; }
	ILog* GetLog() const { return m_pLog; }
	// The network manager files its devices under their names; the inert
	// device's is empty.
	const String& GetName() const { return m_Name; }

	// Starts the transport for the game and reports to the receiver.
	virtual void Open(UI32 uiGameId, INetworkEventReceiver* pReceiver) {
		(void)uiGameId;
		m_pReceiver = pReceiver;
	}
	virtual void Close() {}
	// 0 opening, 1 open, anything else closed; the inert device never gets
	// past opening.
	virtual I32 GetState() const { return 0; }
	virtual I32 GetLobbyCount() const { return 0; }
	virtual String GetLobbyName(I32 index) const {
		(void)index;
		return String();
	}
	// A lobby object at once (state 0), or null on refusal.
	virtual TSmartPtr<INetworkLobby> JoinLobby(const char* pszLobby, const char* pszLogin) {
		(void)pszLobby;
		(void)pszLogin;
		return TSmartPtr<INetworkLobby>();
	}
	// The most bytes one send call of a room may carry.
	virtual I32 GetMaxPacketSize() const { return 0; }

protected:
	INetworkEventReceiver* m_pReceiver = nullptr;

private:
	ILog* m_pLog = nullptr;
	String m_Name;
};

// The local-network device; the platform has none.
class CLanDevice : public CNetworkDevice {};

} // namespace vorn
