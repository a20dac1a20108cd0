/*
 * Runs one open network device with its lobby and room, and mirrors their state in database nodes
 * below "net". The calls build on each other: Open, then JoinLobby, then JoinRoom or HostRoom. The
 * device answers through OnNetworkEvent, which refreshes the lists, sets marks for what is due and
 * then informs listeners. Update, called once a frame, does the deferred work: it repeats a
 * refused login, broadcasts marked info and sends keep-alives. The queries read the nodes and
 * pointers that these steps leave behind.
 */
#include "engine/online/NetworkManager.h"

#include "engine/core/io/Log.h"
#include "engine/core/math/RandomSeed.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/time/Clock.h"
#include "engine/platform/time/TimeDevice.h"

#include <cstdio>
#include <cstring>

namespace vorn {

using namespace net_event;

namespace {

// Node names come from the transport. A name the database would read as a
// path step (".", "..", separators) or that could not be printed as a line
// must not become a node: ".." would reach "/net" itself.
bool IsUsableNodeName(const String& name) {
	// A null or empty name is refused as well.
	const char* p = name.GetText();
	if (!p || !*p)
		return false;
	for (; *p; ++p) {
		// A dot is refused anywhere, not just in "..", since the database uses it between path
		// steps as in "net.player_list". As UI8, bytes from 0x80 up are accepted.
		const UI8 c = UI8(*p);
		if (c < 0x20 || c == 0x7F || c == '.' || c == '/' || c == '\\')
			return false;
	}
	return true;
}

// The version after the room name's bar: leading blanks skipped, "0x" (any
// second character x) reads hexadecimal digits, else an optional sign and
// decimal digits; reading stops at the first other character.
I32 ParseRoomVersion(const String& text) {
	const char* p = text.GetText() ? text.GetText() : "";
	while (*p == ' ' || *p == '\t')
		++p;
	// Unsigned, so that a number too long for 32 bits wraps in a defined way.
	UI32 value = 0;
	// Tests the first character before it looks at the second, so an empty text is not read past
	// its end. "0x1F" gives 31.
	if (p[0] && (p[1] == 'x' || p[1] == 'X')) {
		p += 2;
		while (*p == ' ' || *p == '\t')
			++p;
		for (;; ++p) {
			UI32 digit;
			if (*p >= '0' && *p <= '9')
				digit = UI32(*p - '0');
			else if (*p >= 'a' && *p <= 'f')
				digit = UI32(*p - 'a' + 10);
			else if (*p >= 'A' && *p <= 'F')
				digit = UI32(*p - 'A' + 10);
			else
				break;
			value = value * 16 + digit;
		}
		return I32(value);
	}
	bool negative = false;
	if (*p == '+' || *p == '-')
		negative = *p++ == '-';
	// "-12" gives -12, "12ab" gives 12, and a text without digits gives 0.
	for (; *p >= '0' && *p <= '9'; ++p)
		value = value * 10 + UI32(*p - '0');
	// Negated while unsigned, because the magnitude 2147483648 has no positive I32.
	return negative ? I32(0u - value) : I32(value);
}

// Player 0x12 becomes "0x00000012". The lists are searched by this text, so nodes must be made and
// looked up through this one function.
String PlayerNodeName(UI32 uiId) {
	char name[16];
	std::snprintf(name, sizeof(name), "0x%08x", uiId);
	return String(name);
}

// Cuts at the first stop character: "Bob@1234" with '@' gives "Bob". Without one the whole text
// comes back, and a null text is returned as it is.
String TextBefore(const String& text, char stop) {
	const char* p = text.GetText();
	const char* pStop = p ? std::strchr(p, stop) : nullptr;
	if (!pStop)
		return text;
	String prefix;
	prefix.Append(p, I32(pStop - p));
	return prefix;
}

// Clears the node but keeps it, so references held to it stay good.
void EmptyNode(const DBRef& node) {
	if (!node.IsValid())
		return;
	node.RemoveChildren(nullptr);
	node.ClearParameters();
}

} // namespace

const char* GetNetworkErrorName(I32 code) {
	struct SName {
		I32 m_iCode;
		const char* m_pszName;
	};
	static const SName s_aNames[] = {{0, "OK"}, {NET_CONNECT_FAIL, "NET_CONNECT_FAIL"},
		{NET_DISCONNECT, "NET_DISCONNECT"}, {LOBBY_CONNECT_FAIL, "LOBBY_CONNECT_FAIL"},
		{LOBBY_CONNECT_FAIL_FULL, "LOBBY_CONNECT_FAIL_FULL"},
		{LOBBY_CONNECT_FAIL_NAMETAKEN, "LOBBY_CONNECT_FAIL_NAMETAKEN"}, {LOBBY_DISCONNECT, "LOBBY_DISCONNECT"},
		{ROOM_JOIN_FAIL, "ROOM_JOIN_FAIL"}, {ROOM_JOIN_FAIL_FULL, "ROOM_JOIN_FAIL_FULL"},
		{ROOM_DISCONNECT, "ROOM_DISCONNECT"}, {ROOM_DISCONNECT_CLOSED, "ROOM_DISCONNECT_CLOSED"},
		{ROOM_DISCONNECT_KICKED, "ROOM_DISCONNECT_KICKED"}, {ROOM_CREATE_FAIL, "ROOM_CREATE_FAIL"},
		{ROOM_CREATE_FAIL_NAMETAKEN, "ROOM_CREATE_FAIL_NAMETAKEN"}};
	// A linear search is enough for this short table. A code outside it, such as one that reports
	// success, gives "Unknown".
	for (const SName& entry : s_aNames)
		if (entry.m_iCode == code)
			return entry.m_pszName;
	return "Unknown";
}

CNetworkManager::CNetworkManager() {}

// With its own context the manager uses this database and game id and does not turn to the
// application, even when the database is null. A null log still falls back to the console log.
CNetworkManager::CNetworkManager(CDatabase* pDatabase, ILog* pLog, UI32 uiGameId)
	: m_pDatabase(pDatabase), m_pLog(pLog), m_uiGameId(uiGameId), m_bOwnContext(true) {}

CNetworkManager::~CNetworkManager() {
	// Mailboxes may live longer than the manager; with the pointer cleared, their destructors do
	// not call it.
	for (SNetMailbox* pMailbox : m_aMailboxes)
		pMailbox->m_pManager = nullptr;
	// The device may outlive the manager; it must not write to a log or
	// report to a receiver that is gone.
	if (m_pOpenDevice) {
		// Closed first, while the log and the receiver are still set, then cut off from both.
		m_pOpenDevice->Close();
		m_pOpenDevice->SetLog(nullptr);
		m_pOpenDevice->SetEventReceiver(nullptr);
	}
}

ILog& CNetworkManager::Log() const { return m_pLog ? *m_pLog : GetEngineConsoleLog(); }

DBRef CNetworkManager::GetRoot() const {
	if (m_bOwnContext)
		return m_pDatabase ? m_pDatabase->GetRoot() : DBRef();
	CEngineGameApp* pApp = EngineApp();
	CDatabase* pDatabase = pApp ? pApp->GetMainDatabase() : nullptr;
	return pDatabase ? pDatabase->GetRoot() : DBRef();
}

// ---- devices ---------------------------------------------------------------------------

void CNetworkManager::AddDevice(CNetworkDevice* pDevice) {
	if (!pDevice)
		return;
	// Taken by reference, so a device with a known name replaces the old pointer in place. Names
	// therefore stay unique, which Open relies on to find one device.
	for (CNetworkDevice*& pFiled : m_aDevices) {
		if (pFiled->GetName() == pDevice->GetName()) {
			pFiled = pDevice;
			return;
		}
	}
	m_aDevices.Add(pDevice);
}

void CNetworkManager::Open(const String& name) {
	// Just one device is open at a time; a second Open closes the first.
	if (m_pOpenDevice)
		Close();
	CTimeDevice* pTime = GetTimeDevice();
	// The clocks are made on the first Open and kept for later ones.
	if (!m_spLocalClock.Get())
		m_spLocalClock = pTime->CreateClock();
	if (!m_spNetClock.Get())
		m_spNetClock = pTime->CreateClock();
	m_iLastError = 0;
	for (CNetworkDevice* pDevice : m_aDevices)
		if (pDevice->GetName() == name)
			m_pOpenDevice = pDevice;
	ILog& log = Log();
	if (m_pOpenDevice) {
		log.Printf("netman : Opening %s... ", name.GetText());
		m_pOpenDevice->SetLog(&log);
		CEngineGameApp* pApp = EngineApp();
		// The game id comes from the same source as the database: the constructor's arguments or
		// the application, with 0 when there is none.
		const UI32 uiGameId = m_bOwnContext ? m_uiGameId : (pApp ? pApp->GetGameUID() : 0);
		m_pOpenDevice->Open(uiGameId, this);
		log.Printf("%s", "done.\r\n");
	} else {
		log.Printf("netman : no network device named %s.\r\n", name.GetText());
	}
	// The nodes are set up even when no device has the name, so the lists then exist and are
	// empty.
	const DBRef root = GetRoot();
	m_Net = root.IsValid() ? root.CreateChild("node", "net") : DBRef();
	if (m_Net.IsValid()) {
		// The lists are removed and made anew, so references held from an earlier Open no longer
		// lead to them.
		for (const char* pszList : {"lobby_list", "room_list", "player_list"})
			m_Net.RemoveChild(pszList);
		m_LobbyList = m_Net.CreateChild("node", "lobby_list");
		m_RoomList = m_Net.CreateChild("node", "room_list");
		m_PlayerList = m_Net.CreateChild("node", "player_list");
		m_PlayerInfo = m_Net.CreateChild("node", "playerinfo");
		m_RoomInfo = m_Net.CreateChild("node", "roominfo");
		// Values left from an earlier session must not be sent as new info.
		EmptyNode(m_PlayerInfo);
		EmptyNode(m_RoomInfo);
	}
	m_bLocked = false;
	m_bPlayerInfoToSend = false;
	m_bRoomInfoToSend = false;
	m_fKeepAlive = KEEP_ALIVE_TIME;
	ResetClockSync();
	// The login suffix is drawn from this generator; seeding from the time lets it differ from run
	// to run.
	SRandomSeed::Shared().Reseed(pTime->GetTime());
}

void CNetworkManager::Close() {
	if (!m_pOpenDevice)
		return;
	ILog& log = Log();
	log.Printf("netman : Closing %s... ", m_pOpenDevice->GetName().GetText());
	m_pOpenDevice->Close();
	m_pOpenDevice->SetLog(nullptr);
	// The lobby and room pointers stay as they are; LiveLobby and LiveRoom drop them once they
	// report themselves invalid.
	m_pOpenDevice = nullptr;
	log.Printf("%s", "done.\r\n");
}

void CNetworkManager::SetVersion(I32 iVersion, I32 iMin, I32 iMax) {
	// The first number is added to the names of rooms hosted here. The other two bound, both
	// inclusive, the versions that UpdateRoomList shows.
	m_iVersion = iVersion;
	m_iMinVersion = iMin;
	m_iMaxVersion = iMax;
}

// ---- lobbies -----------------------------------------------------------------------------

void CNetworkManager::MakeLoginName(const char* pszPlayer) {
	// Null keeps the name from the last join, which is how a retry draws a new suffix for the same
	// player.
	if (pszPlayer)
		m_BasePlayerName = String(pszPlayer);
	m_LoginName = m_BasePlayerName;
	// The suffix runs from 0 to 9998, so "Bob" logs in as "Bob@1234", for example.
	// UpdatePlayerList cuts it off again at the '@'.
	const UI32 suffix = SRandomSeed::Shared().Draw() % 9999;
	m_LoginName.Append("@");
	m_LoginName.AppendInt(I32(suffix));
}

void CNetworkManager::StartLobbyJoin(const char* pszPlayer, I32 iIndex) {
	// A join asked for by the user starts with a fresh count and cancels a waiting retry.
	m_uiRetryCount = 0;
	m_bRetryPending = false;
	MakeLoginName(pszPlayer);
	// An index of -1 marks a join by name and changes just the log line.
	if (iIndex >= 0)
		Log().Printf("netman : Joining lobby #%d \"%s\" as \"%s\".\r\n", iIndex, m_LobbyName.GetText(),
			m_LoginName.GetText());
	else
		Log().Printf("netman : Joining lobby \"%s\" as \"%s\".\r\n", m_LobbyName.GetText(), m_LoginName.GetText());
	m_spLobby = m_pOpenDevice->JoinLobby(m_LobbyName.GetText(), m_LoginName.GetText());
}

void CNetworkManager::JoinLobby(const char* pszLobby, const char* pszPlayer) {
	ILog& log = Log();
	if (!m_pOpenDevice) {
		log.Printf("%s", "netman : join lobby : network device not open.\r\n");
		return;
	}
	if (!pszLobby) {
		log.Printf("%s", "netman : join lobby : lobby name is NULL.\r\n");
		return;
	}
	if (!pszPlayer) {
		log.Printf("%s", "netman : join lobby : player name is NULL.\r\n");
		return;
	}
	m_LobbyName = String(pszLobby);
	StartLobbyJoin(pszPlayer, -1);
}

void CNetworkManager::JoinLobby(UI32 uiIndex, const char* pszPlayer) {
	ILog& log = Log();
	if (!m_pOpenDevice) {
		log.Printf("%s", "netman : join lobby : network device not open.\r\n");
		return;
	}
	// A larger index would turn negative in the cast.
	const DBRef lobby = uiIndex <= 0x7FFFFFFFu ? m_LobbyList.GetChild(I32(uiIndex)) : DBRef();
	if (!lobby.IsValid()) {
		log.Printf("netman : join lobby : invalid lobby index %d.\r\n", I32(uiIndex));
		return;
	}
	if (!pszPlayer) {
		log.Printf("%s", "netman : join lobby : player name is NULL.\r\n");
		return;
	}
	m_LobbyName = lobby.GetName();
	StartLobbyJoin(pszPlayer, I32(uiIndex));
}

void CNetworkManager::LeaveLobby() {
	ILog& log = Log();
	if (!m_pOpenDevice) {
		log.Printf("%s", "netman : leave lobby : network device not open.\r\n");
		return;
	}
	if (!m_spLobby.Get()) {
		log.Printf("%s", "netman : leave lobby : not in a lobby.\r\n");
		return;
	}
	// The empty name also stops a waiting retry, because Update needs a name to join.
	m_LobbyName = String();
	m_uiRetryCount = 0;
	// Letting go of the reference is the whole of leaving; no other call is made.
	m_spLobby = nullptr;
}

void CNetworkManager::UpdateLobbyList() {
	if (!m_pOpenDevice || !m_LobbyList.IsValid())
		return;
	// Marks all lobbies as gone, sets the mark again for those still reported and deletes the
	// rest. With A and B listed and the device reporting B and C, A is deleted and C added.
	for (I32 i = 0; i < m_LobbyList.GetChildCount(); ++i)
		m_LobbyList.GetChild(i).SetBool("active", false);
	for (I32 i = 0; i < m_pOpenDevice->GetLobbyCount(); ++i) {
		const String name = m_pOpenDevice->GetLobbyName(i);
		if (!IsUsableNodeName(name)) {
			Log().Printf("%s", "netman : skipped lobby with an unusable name.\r\n");
			continue;
		}
		m_LobbyList.CreateChild("node", name.GetText()).SetBool("active", true);
	}
	for (I32 i = 0; i < m_LobbyList.GetChildCount();) {
		DBRef child = m_LobbyList.GetChild(i);
		if (child.GetBool("active", false)) {
			++i;
			continue;
		}
		// No step forward here: the next child moves into this position.
		child.Delete(false);
	}
}

// ---- rooms ---------------------------------------------------------------------------------

void CNetworkManager::UpdateRoomList() {
	INetworkLobby* pLobby = m_spLobby.Get();
	if (!pLobby) {
		Log().Printf("%s", "netman : update room list : not connected to a lobby.\r\n");
		return;
	}
	if (!m_RoomList.IsValid())
		return;
	// Rebuilt from nothing each time, unlike the lobby list, so room nodes do not outlast an
	// update.
	m_RoomList.RemoveChildren(nullptr);
	for (I32 i = 0; i < pLobby->GetRoomCount(); ++i) {
		// "Arena|3" gives the name "Arena" and version 3. A name without a bar counts as version
		// 0, and pieces after the second are ignored.
		const TArray<String> pieces = pLobby->GetRoomName(i).SplitAtChar('|');
		if (pieces.GetCount() == 0)
			continue;
		const I32 version = pieces.GetCount() >= 2 ? ParseRoomVersion(pieces[1]) : 0;
		if (version < m_iMinVersion || version > m_iMaxVersion)
			continue;
		char name[16];
		// The node is named after the lobby's index in hexadecimal, 10 giving "000a", so text
		// chosen by a peer does not become a node name.
		std::snprintf(name, sizeof(name), "%04x", UI32(i));
		const DBRef room = m_RoomList.CreateChild("node", name);
		// Filtered rooms shift the list: when rooms 0 and 2 pass, list position 1 is lobby room 2.
		// Joining needs the lobby's number, so it is kept here.
		room.SetUI32("roomidx", UI32(i));
		room.SetString("name", pieces[0]);
		room.SetI32("version", version);
		room.SetI32("players", pLobby->GetRoomPlayerCount(i));
		room.SetI32("max_players", pLobby->GetRoomMaxPlayers(i));
	}
}

void CNetworkManager::JoinListedRoom(const DBRef& room, I32 iIndex) {
	// Used for the log alone; a long name is cut to fit. The callers have checked that there is a
	// lobby.
	char text[600];
	std::snprintf(text, sizeof(text), "%s|%d", room.GetString("name", EmptyString()).GetText(),
		room.GetI32("version", 0));
	if (iIndex >= 0)
		Log().Printf("netman : Joining room %d (\"%s\").\r\n", iIndex, text);
	else
		Log().Printf("netman : Joining room \"%s\".\r\n", text);
	m_spRoom = m_spLobby->JoinRoom(room.GetUI32("roomidx", 0));
}

void CNetworkManager::JoinRoom(UI32 uiIndex) {
	if (!m_spLobby.Get()) {
		Log().Printf("%s", "netman : join room : not connected to a lobby.\r\n");
		return;
	}
	// The index is a position in the filtered list, checked against negative values before the
	// cast.
	const DBRef room = uiIndex <= 0x7FFFFFFFu ? m_RoomList.GetChild(I32(uiIndex)) : DBRef();
	if (!room.IsValid()) {
		Log().Printf("netman : join room : invalid room index %d.\r\n", I32(uiIndex));
		return;
	}
	JoinListedRoom(room, I32(uiIndex));
}

void CNetworkManager::JoinRoom(const char* pszRoom) {
	if (!m_spLobby.Get()) {
		Log().Printf("%s", "netman : join room : not connected to a lobby.\r\n");
		return;
	}
	if (!pszRoom) {
		Log().Printf("%s", "netman : join room : Null room name.\r\n");
		return;
	}
	// Takes the first room with exactly this name. A room hidden by the version filter is not
	// found, and two rooms of one name can be told apart by index only.
	for (I32 i = 0; i < m_RoomList.GetChildCount(); ++i) {
		const DBRef room = m_RoomList.GetChild(i);
		if (room.GetString("name", EmptyString()) == String(pszRoom)) {
			JoinListedRoom(room, -1);
			return;
		}
	}
	Log().Printf("%s", "netman : join room : invalid room.\r\n");
}

void CNetworkManager::HostRoom(const char* pszRoom, I32 iMaxPlayers) {
	if (!m_spLobby.Get()) {
		Log().Printf("%s", "netman : host room : not connected to a lobby.\r\n");
		return;
	}
	const char* pszName = pszRoom ? pszRoom : "";
	Log().Printf("netman : hosting room \"%s\" with max %d players.\r\n", pszName, iMaxPlayers);
	char name[600];
	// The version travels in the room name: "Arena" with version 3 is created as "Arena|3", which
	// UpdateRoomList splits again on the other side.
	std::snprintf(name, sizeof(name), "%s|%d", pszName, m_iVersion);
	m_spRoom = m_spLobby->CreateRoom(name, iMaxPlayers);
}

void CNetworkManager::LeaveRoom() {
	if (!m_pOpenDevice) {
		Log().Printf("%s", "netman : leave room : network device not open.\r\n");
		return;
	}
	if (!m_spRoom.Get()) {
		Log().Printf("%s", "netman : leave room : not in a room.\r\n");
		return;
	}
	m_spRoom = nullptr;
}

// ---- players -------------------------------------------------------------------------------

void CNetworkManager::UpdatePlayerList() {
	INetworkRoom* pRoom = m_spRoom.Get();
	if (!pRoom) {
		Log().Printf("%s", "netman : update player list : not connected to a room.\r\n");
		return;
	}
	if (!m_PlayerList.IsValid())
		return;
	TSmartPtr<INetworkRoom> keep(pRoom); // a listener may leave the room
	// The same mark and sweep as for lobbies, so known players keep their nodes and the info filed
	// below them.
	for (I32 k = 0; k < m_PlayerList.GetChildCount(); ++k)
		m_PlayerList.GetChild(k).SetBool("active", false);
	for (I32 i = 0; i < pRoom->GetPlayerCount(); ++i) {
		const UI32 id = pRoom->GetPlayerId(i);
		if (id == NO_PLAYER)
			continue;
		const String nodeName = PlayerNodeName(id);
		DBRef player = m_PlayerList.FindChild(nodeName);
		const bool isNew = !player.IsValid();
		if (isNew)
			player = m_PlayerList.CreateChild("node", nodeName.GetText());
		player.SetUI32("id", id);
		player.SetBool("active", true);
		// For a known player just the mark is renewed; the name and the join report belong to the
		// first sight of an id.
		if (!isNew)
			continue;
		const String login = pRoom->GetPlayerName(i);
		player.SetString("base_name", TextBefore(login, '@'));
		// Just the host announces a new player and sends it the full state. The node exists by
		// now, so listeners can read and extend it.
		if (pRoom->GetMyPlayerId() == pRoom->GetHostPlayerId()) {
			Log().Printf("netman : Player \"%s\" joined.\r\n", login.GetText());
			Event_Network joined;
			joined.m_iCode = ROOM_PLAYER_JOINED;
			// The value is the address of a local reference, good only while the event is being
			// raised.
			joined.m_uiValue = UI64(reinterpret_cast<uintptr_t>(&player));
			m_evNetwork.Raise(joined);
			SendInfo(true, false, id);
		}
	}
	const UI32 me = pRoom->GetMyPlayerId();
	for (I32 k = 0; k < m_PlayerList.GetChildCount();) {
		DBRef player = m_PlayerList.GetChild(k);
		if (!player.GetBool("active", false)) {
			Log().Printf("netman : Player \"%s\" left.\r\n", player.GetString("name", EmptyString()).GetText());
			Event_Network left;
			left.m_iCode = ROOM_PLAYER_LEFT;
			left.m_uiValue = UI64(reinterpret_cast<uintptr_t>(&player));
			// Raised before the node is deleted, so that listeners can still read the player's
			// name and info.
			m_evNetwork.Raise(left);
			player.Delete(false);
			continue;
		}
		const String& base = player.GetString("base_name", EmptyString());
		// Counts players of the same base name earlier in the list: three named "Bob" show as
		// "Bob", "Bob(2)" and "Bob(3)". Those who left before this position are already deleted,
		// so the numbers close up.
		I32 namesakes = 0;
		for (I32 j = 0; j < k; ++j)
			if (m_PlayerList.GetChild(j).GetString("base_name", EmptyString()) == base)
				++namesakes;
		String display = base;
		if (namesakes > 0) {
			display.Append("(");
			display.AppendInt(namesakes + 1);
			display.Append(")");
		}
		if (player.GetUI32("id", NO_PLAYER) == me) {
			// From now on the local player goes by the displayed name. The base name is cleared
			// because GetLocalPlayerName prefers it while it is set.
			m_LoginName = display;
			m_BasePlayerName = String();
		}
		player.SetString("name", display);
		++k;
	}
}

void CNetworkManager::ResetRoomNodes() {
	EmptyNode(m_RoomInfo);
	if (m_PlayerList.IsValid())
		m_PlayerList.RemoveChildren(nullptr);
}

// ---- events ----------------------------------------------------------------------------------

void CNetworkManager::OnNetworkEvent(I32 iCode, UI64 uiValue) {
	// Negative codes are errors; any other event sets the last error back to 0.
	m_iLastError = iCode < 0 ? iCode : 0;
	switch (iCode) {
	case NET_CONNECT:
		// Entries from an earlier connection go before the new list arrives.
		if (m_LobbyList.IsValid())
			m_LobbyList.RemoveChildren(nullptr);
		break;
	case NET_LOBBY_LIST_CHANGED:
		UpdateLobbyList();
		break;
	case LOBBY_CONNECT:
		if (m_RoomList.IsValid())
			m_RoomList.RemoveChildren(nullptr);
		break;
	case LOBBY_ROOM_LIST_CHANGED:
		UpdateRoomList();
		break;
	case ROOM_JOIN:
		ResetClockSync();
		// A joined room starts unlocked, with both lock marks equal so that no "unlo" is sent for
		// nothing. The info marks make the first Update in the joined room send this peer's info.
		m_bLocked = false;
		m_bLockSent = false;
		m_bPlayerInfoToSend = true;
		m_bRoomInfoToSend = true;
		ResetRoomNodes();
		break;
	case ROOM_CREATE:
		m_bLocked = false;
		m_bLockSent = false;
		m_bPlayerInfoToSend = true;
		m_bRoomInfoToSend = true;
		m_bClockAnswering = true;
		m_uiClockRetry = 0;
		break;
	case ROOM_PLAYER_LIST_CHANGED:
		UpdatePlayerList();
		break;
	case LOBBY_CONNECT_FAIL_NAMETAKEN:
		// Counts 0 to 3 each allow one more try, so four retries follow the first login. The next
		// failure falls through and is reported.
		if (m_uiRetryCount <= 3 && !m_LobbyName.IsEmpty()) {
			Log().Printf("%s", "netman : LOBBY_CONNECT_FAIL_NAMETAKEN - retrying with new random index suffix.\r\n");
			// The login is just marked here and made in Update, not from within the device's
			// callback.
			m_bRetryPending = true;
			if (m_RoomList.IsValid())
				m_RoomList.RemoveChildren(nullptr);
			++m_uiRetryCount;
			// A failure that will be retried is kept from the user: the error is cleared and the
			// return skips the event below.
			m_iLastError = 0;
			return;
		}
		m_bRetryPending = false;
		m_LobbyName = String();
		m_uiRetryCount = 0;
		break;
	case LOBBY_DISCONNECT:
		if (m_RoomList.IsValid())
			m_RoomList.RemoveChildren(nullptr);
		break;
	case ROOM_DISCONNECT:
	case ROOM_DISCONNECT_CLOSED:
	case ROOM_DISCONNECT_KICKED:
		ResetRoomNodes();
		break;
	default:
		break;
	}
	Event_Network e;
	e.m_iCode = iCode;
	e.m_uiValue = uiValue;
	// Raised last, so a listener finds the lists, marks and nodes already up to date.
	m_evNetwork.Raise(e);
}

// ---- queries -----------------------------------------------------------------------------------

INetworkLobby* CNetworkManager::LiveLobby() const {
	// Asking for the lobby also cleans up: one that is no longer valid is let go, even from a
	// const query. GetLobbyState relies on this to report -1.
	if (m_spLobby.Get() && !m_spLobby->IsValid())
		m_spLobby = nullptr;
	return m_spLobby.Get();
}

INetworkRoom* CNetworkManager::LiveRoom() const {
	if (m_spRoom.Get() && !m_spRoom->IsValid())
		m_spRoom = nullptr;
	return m_spRoom.Get();
}

I32 CNetworkManager::GetDeviceState() const { return m_pOpenDevice ? m_pOpenDevice->GetState() : -1; }

const String& CNetworkManager::GetDeviceName() const {
	return m_pOpenDevice ? m_pOpenDevice->GetName() : EmptyString();
}

I32 CNetworkManager::GetLobbyState() const {
	INetworkLobby* pLobby = LiveLobby();
	return pLobby ? pLobby->GetState() : -1;
}

String CNetworkManager::GetLobbyName() const { return m_spLobby.Get() ? m_spLobby->GetName() : String(); }

String CNetworkManager::GetLocalPlayerName() const {
	if (!m_spLobby.Get())
		return String();
	// Shows the name as typed during login, without the suffix; once the player is listed in a
	// room, the displayed name such as "Bob(2)".
	return m_BasePlayerName.IsEmpty() ? m_LoginName : m_BasePlayerName;
}

I32 CNetworkManager::GetRoomState() const {
	INetworkRoom* pRoom = LiveRoom();
	return pRoom ? pRoom->GetState() : -1;
}

String CNetworkManager::GetRoomName() const {
	if (!m_spRoom.Get())
		return String();
	// The version after the bar is not part of the name shown.
	return TextBefore(m_spRoom->GetName(), '|');
}

DBRef CNetworkManager::GetLobbyList() const { return m_pOpenDevice ? m_LobbyList : DBRef(); }

DBRef CNetworkManager::GetRoomList() const {
	if (!m_spLobby.Get()) {
		Log().Printf("%s", "netman : list room : not connected to a lobby.\r\n");
		return DBRef();
	}
	return m_RoomList;
}

DBRef CNetworkManager::GetPlayerList() const {
	if (!m_spRoom.Get()) {
		Log().Printf("%s", "netman : list players : not connected to a room.\r\n");
		return DBRef();
	}
	return m_PlayerList;
}

UI32 CNetworkManager::GetMyPlayerId() const {
	if (!m_spRoom.Get()) {
		Log().Printf("%s", "netman : get my playerid : not connected to a room.\r\n");
		return NO_PLAYER;
	}
	return m_spRoom->GetMyPlayerId();
}

UI32 CNetworkManager::GetHostPlayerId() const {
	if (!m_spRoom.Get()) {
		Log().Printf("%s", "netman : get host playerid : not connected to a room.\r\n");
		return NO_PLAYER;
	}
	return m_spRoom->GetHostPlayerId();
}

bool CNetworkManager::IsHost() const {
	// False without a room, so code that needs a host does not have to test for the room as well.
	return m_spRoom.Get() && m_spRoom->GetMyPlayerId() == m_spRoom->GetHostPlayerId();
}

String CNetworkManager::GetPlayerName(UI32 uiPlayerId) const {
	// Before the first Open there is no list reference, so the path is looked up instead. An
	// unknown player gives an empty name.
	const DBRef list = m_PlayerList.IsValid() ? m_PlayerList : GetRoot().ResolvePath("net.player_list");
	return list.FindChild(PlayerNodeName(uiPlayerId)).GetString("name", EmptyString());
}

DBRef CNetworkManager::GetPlayerInfoNode(UI32 uiPlayerId) const {
	const DBRef player = m_PlayerList.FindChild(PlayerNodeName(uiPlayerId));
	// The info node is made on first use, but just for players in the list, so a message about an
	// unknown id adds nothing.
	return player.IsValid() ? player.CreateChild("node", "info") : DBRef();
}

// ---- the frame -----------------------------------------------------------------------------------

void CNetworkManager::Update(float dt) {
	// Written as a negated test so that a NaN also becomes 0. A jump of more than 60 is taken as
	// no time passed.
	if (!(dt >= 0) || dt > 60)
		dt = 0;
	if (m_bRetryPending && m_pOpenDevice && !m_LobbyName.IsEmpty()) {
		// A name-taken login tries again with a new suffix, keeping its count.
		const UI32 retries = m_uiRetryCount;
		// Cleared before the join, so a refusal reported during the call can set it again.
		m_bRetryPending = false;
		MakeLoginName(nullptr);
		Log().Printf("netman : Joining lobby \"%s\" as \"%s\".\r\n", m_LobbyName.GetText(), m_LoginName.GetText());
		m_spLobby = m_pOpenDevice->JoinLobby(m_LobbyName.GetText(), m_LoginName.GetText());
		m_uiRetryCount = retries;
	}
	// State 1 means joined. The query also lets go of a dead room, so the sends below have a live
	// one.
	if (!m_pOpenDevice || GetRoomState() != 1)
		return;
	const bool host = IsHost();
	if (!host) {
		// Room info and the lock are the host's to send.
		m_bRoomInfoToSend = false;
		// Made equal so that a client, which takes the lock from the host, does not broadcast it
		// back.
		m_bLockSent = m_bLocked;
	}
	// Several changes made since the last frame go out in one call, and its packets fill the
	// keep-alive timer again.
	if (m_bRoomInfoToSend || m_bPlayerInfoToSend || m_bLockSent != m_bLocked)
		SendInfo(false, true, NO_PLAYER);
	m_fKeepAlive -= dt;
	if (m_fKeepAlive <= 0) {
		// Reached only when nothing else was sent for the whole interval. A client tells the host,
		// and the host tells all.
		SendSystem("keal", nullptr, 0, host ? SEND_ALL : SEND_HOST, 0);
		// A refused send must not retry every frame.
		m_fKeepAlive = KEEP_ALIVE_TIME;
	}
	if (!host)
		UpdateClockRequests(dt);
}

} // namespace vorn
