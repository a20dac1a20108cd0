#include "engine/online/NetworkManager.h"

#include "engine/core/io/Log.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/platform/EngineGameApp.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace {
// Where the manager mirrors its lists.
const char* const kPlayerListPath = "net.player_list";

void CountInto(UI32& packets, UI32& bytes, UI32& largest, UI32 uiBytes) {
	++packets;
	bytes += uiBytes;
	if (uiBytes > largest)
		largest = uiBytes;
}

bool IsAlphaNumeric(UI8 c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
} // namespace

void SNetTraffic::CountIn(UI32 uiBytes) { CountInto(m_uiPacketsIn, m_uiBytesIn, m_uiLargestIn, uiBytes); }
void SNetTraffic::CountOut(UI32 uiBytes) { CountInto(m_uiPacketsOut, m_uiBytesOut, m_uiLargestOut, uiBytes); }

UI64 MakeNetId(const char* pszEightChars) {
	UI64 id = 0;
	std::memcpy(&id, pszEightChars, 8);
	return id;
}

String NetIdToString(UI64 uiId) {
	UI8 bytes[8];
	std::memcpy(bytes, &uiId, 8);
	String text;
	for (UI32 half = 0; half < 2; ++half) {
		const UI8* pWord = bytes + half * 4;
		char buffer[16];
		if (IsAlphaNumeric(pWord[0]) && IsAlphaNumeric(pWord[1]) && IsAlphaNumeric(pWord[2]) && IsAlphaNumeric(pWord[3])) {
			std::snprintf(buffer, sizeof(buffer), "%c%c%c%c:", pWord[0], pWord[1], pWord[2], pWord[3]);
		} else {
			UI32 word;
			std::memcpy(&word, pWord, 4);
			std::snprintf(buffer, sizeof(buffer), "%08x:", word);
		}
		text.Append(buffer);
	}
	return text;
}

// ---- mailboxes -------------------------------------------------------------------------

SNetMailbox::~SNetMailbox() {
	if (m_pManager)
		m_pManager->UnregisterMailbox(this);
}

void SNetMailbox::Send(const void* pData, UI32 uiLength) {
	CNetworkManager* pManager = m_pManager;
	if (!pManager)
		return;
	m_Traffic.CountOut(uiLength);
	// No transport exists yet: a message that fits would go into the room here.
	if (m_evSendEcho.GetListenerCount() == 0)
		return;
	Event_NetMsg echo;
	echo.m_uiId = m_uiId;
	echo.m_uiSender = pManager->GetMyPlayerId();
	echo.m_uiLength = uiLength;
	echo.m_pData = pData;
	m_evSendEcho.Raise(echo);
}

// ---- the manager -----------------------------------------------------------------------

CNetworkManager::~CNetworkManager() {
	for (SNetMailbox* pMailbox : m_aMailboxes)
		pMailbox->m_pManager = nullptr;
}

void CNetworkManager::AddDevice(CNetworkDevice* pDevice) {
	if (!pDevice)
		return;
	for (CNetworkDevice*& pFiled : m_aDevices) {
		if (pFiled->GetName() == pDevice->GetName()) {
			pFiled = pDevice;
			return;
		}
	}
	m_aDevices.Add(pDevice);
}

void CNetworkManager::Open(const String& name) {
	if (m_pOpenDevice)
		Close();
	ILog& log = GetEngineConsoleLog();
	for (CNetworkDevice* pDevice : m_aDevices)
		if (pDevice->GetName() == name)
			m_pOpenDevice = pDevice;
	if (!m_pOpenDevice) {
		log.Printf("netman : no network device named %s.\r\n", name.GetText());
		return;
	}
	log.Printf("netman : Opening %s... ", name.GetText());
	CEngineGameApp* pApp = EngineApp();
	m_pOpenDevice->Open(pApp ? pApp->GetGameUID() : 0, this);
	log.Printf("%s", "done.\r\n");
}

void CNetworkManager::Close() {
	if (!m_pOpenDevice)
		return;
	ILog& log = GetEngineConsoleLog();
	log.Printf("netman : Closing %s... ", m_pOpenDevice->GetName().GetText());
	m_pOpenDevice->Close();
	m_pOpenDevice = nullptr;
	log.Printf("%s", "done.\r\n");
}

void CNetworkManager::SetVersion(I32 iVersion, I32 iMin, I32 iMax) {
	m_iVersion = iVersion;
	m_iMinVersion = iMin;
	m_iMaxVersion = iMax;
}

void CNetworkManager::OnNetworkEvent(CNetworkDevice* pDevice, I32 event) {
	(void)pDevice;
	(void)event;
}

void CNetworkManager::JoinLobby(const char* pszLobby, const char* pszPlayer) {
	ILog& log = GetEngineConsoleLog();
	if (!m_pOpenDevice)
		log.Printf("%s", "netman : join lobby : network device not open.\r\n");
	else if (!pszLobby)
		log.Printf("%s", "netman : join lobby : lobby name is NULL.\r\n");
	else if (!pszPlayer)
		log.Printf("%s", "netman : join lobby : player name is NULL.\r\n");
	// The inert device lists no lobby to join.
}

void CNetworkManager::JoinLobby(UI32 uiIndex, const char* pszPlayer) {
	(void)pszPlayer;
	ILog& log = GetEngineConsoleLog();
	if (!m_pOpenDevice)
		log.Printf("%s", "netman : join lobby : network device not open.\r\n");
	else
		log.Printf("netman : join lobby : invalid lobby index %d.\r\n", I32(uiIndex));
}

void CNetworkManager::LeaveLobby() {
	GetEngineConsoleLog().Printf("%s", m_pOpenDevice ? "netman : leave lobby : not in a lobby.\r\n"
													 : "netman : leave lobby : network device not open.\r\n");
}

void CNetworkManager::JoinRoom(const char* pszRoom) {
	(void)pszRoom;
	GetEngineConsoleLog().Printf("%s", "netman : join room : not connected to a lobby.\r\n");
}

void CNetworkManager::JoinRoom(UI32 uiIndex) {
	(void)uiIndex;
	GetEngineConsoleLog().Printf("%s", "netman : join room : not connected to a lobby.\r\n");
}

void CNetworkManager::HostRoom(const char* pszRoom, I32 iMaxPlayers) {
	(void)pszRoom;
	(void)iMaxPlayers;
	GetEngineConsoleLog().Printf("%s", "netman : host room : not connected to a lobby.\r\n");
}

void CNetworkManager::LeaveRoom() {
	GetEngineConsoleLog().Printf("%s", m_pOpenDevice ? "netman : leave room : not in a room.\r\n"
													 : "netman : leave room : network device not open.\r\n");
}

I32 CNetworkManager::GetDeviceState() const { return m_pOpenDevice ? m_pOpenDevice->GetState() : -1; }

const String& CNetworkManager::GetDeviceName() const {
	return m_pOpenDevice ? m_pOpenDevice->GetName() : EmptyString();
}

DBRef CNetworkManager::GetRoomList() const { return DBRef(); }

DBRef CNetworkManager::GetPlayerList() const {
	GetEngineConsoleLog().Printf("%s", "netman : list players : not connected to a room.\r\n");
	return DBRef();
}

UI32 CNetworkManager::GetMyPlayerId() const {
	GetEngineConsoleLog().Printf("%s", "netman : get my playerid : not connected to a room.\r\n");
	return NO_PLAYER;
}

UI32 CNetworkManager::GetHostPlayerId() const {
	GetEngineConsoleLog().Printf("%s", "netman : get host playerid : not connected to a room.\r\n");
	return NO_PLAYER;
}

String CNetworkManager::GetPlayerName(UI32 uiPlayerId) const {
	char name[16];
	std::snprintf(name, sizeof(name), "0x%08x", uiPlayerId);
	return CEngineGameApp::GetDBRef(kPlayerListPath).FindChild(name).GetString("name", EmptyString());
}

void CNetworkManager::RegisterMailbox(SNetMailbox* pMailbox) {
	if (!pMailbox)
		return;
	ILog& log = GetEngineConsoleLog();
	I32 words[2];
	std::memcpy(words, &pMailbox->m_uiId, 8);
	if (pMailbox->m_pManager) {
		log.Printf("netman : RegisterMailbox: Mailbox %d %d already registered!\r\n", words[0], words[1]);
		return;
	}
	for (UI32 i = 0; i < m_aMailboxes.GetCount(); ++i) {
		if (m_aMailboxes[i]->m_uiId != pMailbox->m_uiId)
			continue;
		log.Printf("netman : RegisterMailbox: MailboxID %d %d already registered!\r\n", words[0], words[1]);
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
		I32 words[2];
		std::memcpy(words, &pMailbox->m_uiId, 8);
		GetEngineConsoleLog().Printf("netman : RegisterMailbox: Mailbox %d %d not registered!\r\n", words[0], words[1]);
		return;
	}
	const UI32 at = m_aMailboxes.Find(pMailbox);
	if (at != TArray<SNetMailbox*>::NOT_FOUND)
		m_aMailboxes.RemoveAt(at);
	pMailbox->m_pManager = nullptr;
}

DBRef CNetworkManager::WriteRoomInfo() {
	// Only the host of a room writes the room info, and there is no room.
	GetEngineConsoleLog().Printf("%s", "netman : WriteRoomInfo: ERROR: only host can write roominfo.\r\n");
	return DBRef();
}

DBRef CNetworkManager::WritePlayerInfo() {
	m_bPlayerInfoToSend = true;
	return CEngineGameApp::GetDBRef("net.playerinfo");
}

bool CNetworkManager::SendPayload(UI32 uiBytes) { return uiBytes <= SNetMailbox::MAX_PAYLOAD && HasRoom(); }

} // namespace vorn
