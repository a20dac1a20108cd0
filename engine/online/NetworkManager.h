/*
 * NetworkManager.h: CNetworkManager, the engine's multiplayer layer over a
 * network device, and the mailboxes (SNetMailbox) through which engine parts
 * send messages to their counterparts on the other peers of a room.
 * The manager opens a device by name, logs the player into a lobby under a
 * unique login name, lists, hosts, joins and leaves rooms and mirrors the
 * lobby, room and player lists as nodes under "/net". Packets (a 32-bit
 * total, an 8-byte id, at most 4096 payload bytes) carry mailbox messages and
 * the manager's own: player and room info, the info lock, a payload test, a
 * keep-alive and the clock synchronisation with the room's host. Everything
 * a peer sends is checked before it is read and lands only under "/net".
 * Its messages begin "netman : " and go to the console log it was given
 * (the engine application's by default). One manager per peer, made and
 * destroyed by the engine application; main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/platform/net/NetworkDevice.h"

namespace vorn {

class CClock;
class CDatabase;
class CNetworkManager;
class ILog;

// Packets, bytes and the largest size, in and out; wrapping on overflow.
struct SNetTraffic {
	UI32 m_uiPacketsIn = 0;
	UI32 m_uiBytesIn = 0;
	UI32 m_uiLargestIn = 0;
	UI32 m_uiPacketsOut = 0;
	UI32 m_uiBytesOut = 0;
	UI32 m_uiLargestOut = 0;

	void CountIn(UI32 uiBytes);
	void CountOut(UI32 uiBytes);
};

// A message for a mailbox; valid only during the event.
struct Event_NetMsg {
	UI64 m_uiId = 0;
	UI32 m_uiSender = 0;
	UI32 m_uiLength = 0;
	const void* m_pData = nullptr;
};

// The eight id characters in memory order ("VORNCHAT").
UI64 MakeNetId(const char* pszEightChars);
// Each 32-bit half of the id as its four characters when they are all
// ASCII letters or digits, else as "%08x", each followed by ':'.
String NetIdToString(UI64 uiId);

struct SNetMailbox {
	static constexpr UI32 MAX_PAYLOAD = 4096;

	explicit SNetMailbox(UI64 uiId) : m_uiId(uiId) {}
	// Unregisters it from its manager.
	~SNetMailbox();
	SNetMailbox(const SNetMailbox&) = delete;
	SNetMailbox& operator=(const SNetMailbox&) = delete;

	// Nothing for an unregistered mailbox. Counts the message out, sends it
	// to every other player when there is a room and it fits, then hands it
	// to the send-echo listeners with this peer's player id as sender.
	void Send(const void* pData, UI32 uiLength);

	TEventHandler<Event_NetMsg> m_evReceive;
	TEventHandler<Event_NetMsg> m_evSendEcho;
	UI64 m_uiId;
	CNetworkManager* m_pManager = nullptr;
	SNetTraffic m_Traffic;
};

class CNetworkManager : public INetworkEventReceiver {
public:
	static constexpr UI32 NO_PLAYER = 0xFFFFFFFFu;
	static constexpr UI32 HEADER_SIZE = 12;
	static constexpr UI32 MAX_PACKET = HEADER_SIZE + SNetMailbox::MAX_PAYLOAD;
	// Seconds without a send before a keep-alive goes out.
	static constexpr float KEEP_ALIVE_TIME = 2.5f;

	// The engine application's manager: its database, console log and game id.
	CNetworkManager();
	// A peer of its own (tests run several in one process): the database
	// that holds its "/net" and the log of its messages, neither owned.
	CNetworkManager(CDatabase* pDatabase, ILog* pLog, UI32 uiGameId);
	// Every registered mailbox forgets it.
	~CNetworkManager() override;
	CNetworkManager(const CNetworkManager&) = delete;
	CNetworkManager& operator=(const CNetworkManager&) = delete;

	// ---- devices (NetworkManager.cpp) ---------------------------------------
	// Files the device under its name, replacing one of the same name; null
	// is ignored.
	void AddDevice(CNetworkDevice* pDevice);
	// Closes an open device, then opens the one of that name (exact case);
	// "/net" is rebuilt whether or not the name was found.
	void Open(const String& name);
	// Nothing without an open device; the lobby and room stay.
	void Close();
	void SetVersion(I32 iVersion, I32 iMin, I32 iMax);
	I32 GetVersion() const { return m_iVersion; }
	void OnNetworkEvent(I32 iCode, UI64 uiValue) override;
	// The periodic work of a connected peer: due infos and the lock, the
	// keep-alive, the client's clock requests and a pending login retry.
	// Called once a frame.
	void Update(float dt);

	// ---- lobbies and rooms -------------------------------------------------------
	void JoinLobby(const char* pszLobby, const char* pszPlayer);
	void JoinLobby(UI32 uiIndex, const char* pszPlayer);
	void LeaveLobby();
	void JoinRoom(const char* pszRoom);
	void JoinRoom(UI32 uiIndex);
	void HostRoom(const char* pszRoom, I32 iMaxPlayers);
	void LeaveRoom();

	// ---- queries -------------------------------------------------------------
	// -1 without the object, else its state (0 starting, 1 up). A lobby or
	// room that reports itself dead is dropped.
	I32 GetDeviceState() const;
	const String& GetDeviceName() const;
	I32 GetLobbyState() const;
	String GetLobbyName() const;
	String GetLocalPlayerName() const;
	virtual I32 GetRoomState() const;
	// The room's name before its "|version".
	String GetRoomName() const;
	const char* GetLastErrorName() const { return GetNetworkErrorName(m_iLastError); }
	I32 GetLastError() const { return m_iLastError; }
	const SNetTraffic& GetTraffic() const { return m_Traffic; }
	// The lists mirrored as nodes; null while there is nothing to list.
	DBRef GetLobbyList() const;
	DBRef GetRoomList() const;
	DBRef GetPlayerList() const;
	// NO_PLAYER and a message without a room.
	UI32 GetMyPlayerId() const;
	UI32 GetHostPlayerId() const;
	// The "name" of "/net/player_list/0x<id>"; empty when it is not listed.
	String GetPlayerName(UI32 uiPlayerId) const;
	// Where the manager's and its network events go.
	TEventHandler<Event_Network>& GetNetworkEvents() { return m_evNetwork; }

	// ---- mailboxes, packets and info (NetMessages.cpp) ------------------------------
	void RegisterMailbox(SNetMailbox* pMailbox);
	void UnregisterMailbox(SNetMailbox* pMailbox);
	UI32 GetMailboxCount() const { return m_aMailboxes.GetCount(); }
	SNetMailbox* GetMailbox(UI32 uiIndex) const { return m_aMailboxes[uiIndex]; }
	// A whole packet as the transport joined it, from a player of the room:
	// a total below HEADER_SIZE, above MAX_PACKET or unequal to the bytes
	// given is dropped with a line; the rest is counted in and received.
	void ReceivePacket(UI32 uiSender, const void* pBytes, UI32 uiCount);
	// Hands a message to its system handler or its mailbox.
	void ReceiveMessage(const Event_NetMsg& message);
	void HandleSystemMessage(const Event_NetMsg& message);
	// Room info, this peer's info and (with all) every player's, then the
	// lock: to one target, or broadcast clearing what was due.
	void SendInfo(bool bAll, bool bBroadcast, UI32 uiTarget);
	// The node the caller fills; refused (a null reference) but on the host.
	DBRef WriteRoomInfo();
	DBRef WritePlayerInfo();
	// On the host only; the clients hear it with the next info sent.
	void LockInfo();
	void UnlockInfo();
	bool IsInfoLocked() const { return m_bLocked; }
	// A test packet of that many payload bytes into the room: false above
	// MAX_PAYLOAD or without a room.
	virtual bool SendPayload(UI32 uiBytes);
	// Whether this peer is in a room it could send into.
	virtual bool HasRoom() const { return m_spRoom.Get() != nullptr; }
	// "/net/player_list/0x<id>/info", made when the player is listed.
	DBRef GetPlayerInfoNode(UI32 uiPlayerId) const;

	// ---- network clock (NetClock.cpp) -----------------------------------------------
	// The room's agreed time in milliseconds; 0 before a device was opened.
	UI32 GetNetworkMilliseconds();
	UI32 GetClockAnswers() const { return m_uiClockAnswers; }
	UI32 GetClockRequests() const { return m_uiClockRequests; }
	CClock* GetLocalClock() const { return m_spLocalClock.Get(); }
	CClock* GetNetworkClock() const { return m_spNetClock.Get(); }
	// Whether the host answers clock requests (else it tells them to wait).
	void SetClockAnswering(bool bAnswering) { m_bClockAnswering = bAnswering; }

private:
	ILog& Log() const;
	DBRef GetRoot() const;
	bool IsHost() const;
	// Drops the lobby or room when it reports itself dead.
	INetworkLobby* LiveLobby() const;
	INetworkRoom* LiveRoom() const;
	void MakeLoginName(const char* pszPlayer);
	void StartLobbyJoin(const char* pszLobbyShown, I32 iIndex);
	void UpdateLobbyList();
	void UpdateRoomList();
	void UpdatePlayerList();
	void JoinListedRoom(const DBRef& room, I32 iIndex);
	void ResetRoomNodes();

	// The packet buffer's header, then the pieces through the room; false
	// when nothing could go out.
	enum ESendTo { SEND_ALL, SEND_HOST, SEND_PLAYER };
	bool SendPacket(UI64 uiId, UI32 uiPayload, ESendTo to, UI32 uiTarget);
	bool SendSystem(const char* pszTag, const void* pPayload, UI32 uiPayload, ESendTo to, UI32 uiTarget);
	// Writes the node into the payload area; the bytes written or 0.
	UI32 WriteNodeToPayload(const DBRef& node);
	// Reads a peer's payload into the node, plain nodes only.
	bool ReadPayloadInto(const Event_NetMsg& message, const DBRef& node);
	void LogDropped(const Event_NetMsg& message);
	void HandleClockMessage(UI32 uiTag, const Event_NetMsg& message);
	void ResetClockSync();
	void UpdateClockRequests(float dt);

	TEventHandler<Event_Network> m_evNetwork;
	bool m_bRetryPending = false;
	UI32 m_uiRetryCount = 0;
	String m_LobbyName;
	String m_BasePlayerName;
	String m_LoginName;
	TArray<CNetworkDevice*> m_aDevices;
	CNetworkDevice* m_pOpenDevice = nullptr;
	TArray<SNetMailbox*> m_aMailboxes;
	DBRef m_Net;
	DBRef m_LobbyList;
	DBRef m_RoomList;
	DBRef m_PlayerList;
	mutable TSmartPtr<INetworkLobby> m_spLobby;
	mutable TSmartPtr<INetworkRoom> m_spRoom;
	I32 m_iLastError = 0;
	bool m_bLocked = false;
	bool m_bLockSent = false;
	bool m_bPlayerInfoToSend = true;
	bool m_bRoomInfoToSend = true;
	DBRef m_PlayerInfo;
	DBRef m_RoomInfo;
	SNetTraffic m_Traffic;
	float m_fKeepAlive = 0;
	TSmartPtr<CClock> m_spLocalClock;
	TSmartPtr<CClock> m_spNetClock;
	UI32 m_uiClockAnswers = 0;
	UI32 m_uiClockRequests = 0;
	UI32 m_uiLastClockStamp = 0;
	bool m_bClockAnswering = true;
	UI32 m_uiClockRetry = 0;
	// Seconds until a client asks the host's clock again.
	float m_fClockWait = 0;
	I32 m_iVersion = 0;
	I32 m_iMinVersion = 0;
	I32 m_iMaxVersion = 0;
	CDatabase* m_pDatabase = nullptr;
	ILog* m_pLog = nullptr;
	UI32 m_uiGameId = 0;
	bool m_bOwnContext = false;
	byte m_aPacket[MAX_PACKET] = {};

	friend struct SNetMailbox;
};

} // namespace vorn
