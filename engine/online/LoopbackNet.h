/*
 * LoopbackNet.h: a network transport inside one process, for tests,
 * benchmarks and fuzzing; the program never makes one. A CLoopbackNetHub
 * holds lobbies and rooms; each CNetworkDeviceLoopback ("loop") is one peer
 * with its own network manager. What a peer's calls cause (events, pieces of
 * packets sent to it) is queued and reaches that peer's manager only when the
 * hub is pumped, as a real transport's would arrive later. Pieces are joined
 * per sender into packets by their leading total, and handed to the
 * manager's receive path, which checks them.
 * Ownership: the hub outlives its devices, and a device outlives the manager
 * that opened it (the manager's lobby and room objects point back to both).
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/platform/net/NetworkDevice.h"

namespace vorn {

class CLoopbackNetHub;
class CNetworkManager;

class CNetworkDeviceLoopback : public CNetworkDevice {
public:
	static constexpr I32 DEFAULT_MAX_PACKET = 1400;

	explicit CNetworkDeviceLoopback(CLoopbackNetHub& hub);
	~CNetworkDeviceLoopback() override;

	void Open(UI32 uiGameId, INetworkEventReceiver* pReceiver) override;
	void Close() override;
	I32 GetState() const override { return m_iState; }
	I32 GetLobbyCount() const override;
	String GetLobbyName(I32 index) const override;
	TSmartPtr<INetworkLobby> JoinLobby(const char* pszLobby, const char* pszLogin) override;
	I32 GetMaxPacketSize() const override { return m_iMaxPacket; }
	void SetMaxPacketSize(I32 iBytes) { m_iMaxPacket = iBytes; }

	// ---- the hub's side --------------------------------------------------------
	void QueueEvent(I32 iCode);
	void QueuePiece(UI32 uiSender, const void* pBytes, UI32 uiCount);
	// Hands what is queued now to the manager; false when nothing was.
	bool Deliver();
	CLoopbackNetHub& GetHub() const { return m_Hub; }

private:
	struct SItem {
		bool m_bEvent = false;
		I32 m_iCode = 0;
		UI32 m_uiSender = 0;
		TArray<byte> m_aBytes;
	};
	struct SJoin {
		UI32 m_uiSender = 0;
		TArray<byte> m_aBytes;
	};
	void Join(UI32 uiSender, const byte* pBytes, UI32 uiCount);
	void HandOver(UI32 uiSender, const byte* pBytes, UI32 uiCount);

	CLoopbackNetHub& m_Hub;
	I32 m_iState = 2;
	I32 m_iMaxPacket = DEFAULT_MAX_PACKET;
	TArray<SItem> m_aQueue;
	TArray<SJoin> m_aJoins;
	bool m_bDelivering = false;
	bool m_bClosed = false;
};

class CLoopbackNetHub {
public:
	CLoopbackNetHub();
	~CLoopbackNetHub();
	CLoopbackNetHub(const CLoopbackNetHub&) = delete;
	CLoopbackNetHub& operator=(const CLoopbackNetHub&) = delete;

	// Every open peer hears that the lobby list changed.
	void AddLobby(const char* pszName);
	UI32 GetLobbyCount() const { return m_aLobbies.GetCount(); }
	const String& GetLobbyName(UI32 uiIndex) const;
	// The next n logins are refused as name taken.
	void RefuseLogins(UI32 uiCount) { m_uiRefusals = uiCount; }
	// Puts a room into a lobby as if another game had hosted it.
	void AddForeignRoom(const char* pszLobby, const char* pszRoomName, I32 iMaxPlayers);
	// Bytes arriving at a peer as if a player had sent them.
	void Inject(CNetworkDeviceLoopback& to, UI32 uiSender, const void* pBytes, UI32 uiCount);
	// Delivers every queue until all are empty or the rounds run out (a pair
	// of peers that answer each other forever); the rounds used.
	UI32 Pump(UI32 uiMaxRounds = 64);

	// ---- the peers' side (LoopbackNet.cpp) ---------------------------------------------
	struct SPlayer {
		UI32 m_uiId = 0;
		String m_Login;
		CNetworkDeviceLoopback* m_pDevice = nullptr;
	};
	struct SRoom {
		UI32 m_uiSerial = 0;
		String m_Name;
		I32 m_iMaxPlayers = 0;
		UI32 m_uiHost = 0;
		TArray<SPlayer> m_aPlayers;
	};
	struct SLogin {
		String m_Name;
		CNetworkDeviceLoopback* m_pDevice = nullptr;
	};
	struct SLobby {
		String m_Name;
		TArray<SLogin> m_aLogins;
		TArray<SRoom*> m_aRooms;
	};
	void AddDevice(CNetworkDeviceLoopback* pDevice);
	void RemoveDevice(CNetworkDeviceLoopback* pDevice);
	SLobby* FindLobby(const String& name);
	SRoom* FindRoom(UI32 uiSerial, SLobby** ppLobby = nullptr);
	bool TakeRefusal();
	void Logout(const String& lobby, CNetworkDeviceLoopback* pDevice);
	// The new room's serial (0: a room of that name exists).
	UI32 CreateRoom(SLobby& lobby, const char* pszName, I32 iMaxPlayers, CNetworkDeviceLoopback* pHost,
		const String& login, UI32& uiHostId);
	// The new player's id, 0 when the room is full.
	UI32 JoinRoom(SRoom& room, CNetworkDeviceLoopback* pDevice, const String& login);
	void LeaveRoom(UI32 uiSerial, UI32 uiPlayerId);
	void SendPiece(UI32 uiSerial, UI32 uiFrom, UI32 uiTo, const void* pBytes, UI32 uiCount);
	void NotifyRoomListChanged(SLobby& lobby);

private:
	TArray<SLobby*> m_aLobbies;
	TArray<CNetworkDeviceLoopback*> m_aDevices;
	UI32 m_uiRefusals = 0;
	UI32 m_uiNextId = 0x10;
	UI32 m_uiNextSerial = 1;
};

} // namespace vorn
