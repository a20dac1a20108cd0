/*
 * NetworkManager.h: CNetworkManager, the engine's multiplayer layer over a
 * network device, and the mailboxes (SNetMailbox) through which engine parts
 * send messages to their counterparts on the other peers. This far it is
 * the manager of a platform whose only device is the inert one: devices are
 * filed by name and opened in name only, no lobby or room ever exists, and
 * every operation that needs one reports that it is not connected. Its
 * messages begin "netman :" and go to the engine application's console log.
 * One manager, made and destroyed by the engine application. Main thread
 * only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/platform/net/OnlineDevices.h"

namespace vorn {

class CNetworkManager;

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
	// into the room when there is one and it fits, then hands it to the
	// send-echo listeners with this peer's player id as sender.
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

	CNetworkManager() {}
	// Every registered mailbox forgets it.
	~CNetworkManager() override;
	CNetworkManager(const CNetworkManager&) = delete;
	CNetworkManager& operator=(const CNetworkManager&) = delete;

	// ---- devices ------------------------------------------------------------
	// Files the device under its name, replacing one of the same name; null
	// is ignored.
	void AddDevice(CNetworkDevice* pDevice);
	// Closes an open device, then opens the one of that name (exact case).
	void Open(const String& name);
	// Nothing without an open device.
	void Close();
	void SetVersion(I32 iVersion, I32 iMin, I32 iMax);
	I32 GetVersion() const { return m_iVersion; }
	void OnNetworkEvent(CNetworkDevice* pDevice, I32 event) override;

	// ---- lobbies and rooms ------------------------------------------------------
	void JoinLobby(const char* pszLobby, const char* pszPlayer);
	void JoinLobby(UI32 uiIndex, const char* pszPlayer);
	void LeaveLobby();
	void JoinRoom(const char* pszRoom);
	void JoinRoom(UI32 uiIndex);
	void HostRoom(const char* pszRoom, I32 iMaxPlayers);
	void LeaveRoom();
	void LockInfo() {}
	void UnlockInfo() {}

	// ---- queries -------------------------------------------------------------
	// -1 without the object, else its state (0 starting, 1 up).
	I32 GetDeviceState() const;
	const String& GetDeviceName() const;
	I32 GetLobbyState() const { return -1; }
	const String& GetLobbyName() const { return EmptyString(); }
	const String& GetLocalPlayerName() const { return EmptyString(); }
	virtual I32 GetRoomState() const { return -1; }
	const String& GetRoomName() const { return EmptyString(); }
	// "OK" while no error happened.
	const char* GetLastErrorName() const { return "OK"; }
	const SNetTraffic& GetTraffic() const { return m_Traffic; }
	// The lists mirrored as nodes; null while there is nothing to list.
	DBRef GetLobbyList() const { return DBRef(); }
	DBRef GetRoomList() const;
	DBRef GetPlayerList() const;
	// NO_PLAYER and a message without a room.
	UI32 GetMyPlayerId() const;
	UI32 GetHostPlayerId() const;
	// The "name" of "net.player_list.0x<id>"; empty when it is not listed.
	String GetPlayerName(UI32 uiPlayerId) const;

	// ---- mailboxes and info ------------------------------------------------------
	void RegisterMailbox(SNetMailbox* pMailbox);
	void UnregisterMailbox(SNetMailbox* pMailbox);
	UI32 GetMailboxCount() const { return m_aMailboxes.GetCount(); }
	SNetMailbox* GetMailbox(UI32 uiIndex) const { return m_aMailboxes[uiIndex]; }
	// The node the caller fills; refused (a null reference) but on the host.
	DBRef WriteRoomInfo();
	DBRef WritePlayerInfo();
	// A test packet of that many payload bytes into the room: false above
	// MAX_PAYLOAD or without a room.
	virtual bool SendPayload(UI32 uiBytes);
	// Whether this peer is in a room it could send into.
	virtual bool HasRoom() const { return false; }

private:
	TArray<CNetworkDevice*> m_aDevices;
	CNetworkDevice* m_pOpenDevice = nullptr;
	TArray<SNetMailbox*> m_aMailboxes;
	SNetTraffic m_Traffic;
	I32 m_iVersion = 0;
	I32 m_iMinVersion = 0;
	I32 m_iMaxVersion = 0;
	bool m_bPlayerInfoToSend = true;
};

} // namespace vorn
