/*
 * Turns a typed "net" line into calls on the network manager and prints the answers, and prints
 * chat. Control runs from OnCommand, which finds the manager, to RunSubcommand, which matches the
 * word against a table and checks the argument count before it calls. Chat takes a second path:
 * the chat mailbox raises an event for a message sent or received, and OnChat prints both alike.
 * RegisterChatMailbox has to run before "net chat" does anything, since a mailbox without a
 * manager drops what it is given.
 */
#include "engine/online/NetCommand.h"

#include "engine/core/io/Log.h"
#include "engine/core/text/Runtime.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/platform/EngineGameApp.h"

#include <cstring>

namespace vorn {

namespace {
// In the order they are tried.
enum ENetSubcommand {
	NET_CLOSE, NET_CHAT, NET_LLIST, NET_LIN, NET_LOUT, NET_MAILBOX, NET_OPEN, NET_PLIST, NET_PAYLOAD, NET_RLIST,
	NET_RJOIN, NET_RLEAVE, NET_RHOST, NET_RLOCK, NET_RUNLOCK, NET_RUPDATE, NET_STATUS, NET_SCRIPT, NET_VERSION,
	NET_NONE,
};
// The position here is the enum value above, so a new word goes into both lists at the same place.
// The order also settles short forms: "r" gives rlist, "rl" still rlist, "rlo" rlock, "ru"
// runlock, and "rup" is needed for rupdate.
const char* const s_apszSubcommands[NET_NONE] = {"close", "chat", "llist", "lin", "lout", "mailbox", "open", "plist",
	"payload", "rlist", "rjoin", "rleave", "rhost", "rlock", "runlock", "rupdate", "status", "script", "version"};

const char* const s_apszHelp[] = {
	"net : Syntax: net <command> [arguments]\r\n", "net : \topen [inet|lan]\r\n", "net : \tclose\r\n",
	"net : \tstatus\r\n", "net : \tllist\r\n", "net : \tlin <id> <player_name>\r\n",
	"net : \tlin <lobby_name> <player_name>\r\n", "net : \tlout\r\n", "net : \trlist\r\n",
	"net : \trhost <room_name> <max_players>\r\n", "net : \trjoin <id>\r\n", "net : \trleave\r\n",
	"net : \trlock\r\n", "net : \trunlock\r\n", "net : \trupdate [player_info|room_info]\r\n", "net : \tplist\r\n",
	"net : \tpkick <id>\r\n", "net : \tchat <string>\r\n", "net : \tscript [host|join|stop [game_name]]\r\n",
	"net : \tmailbox\r\n"};

// The first of the names that begins with the word (bytes, exact case);
// N when none does. An empty word selects nothing.
template <UI32 N> UI32 SelectByPrefix(const String& word, const char* const (&names)[N]) {
	const size_t length = size_t(word.GetLength());
	// Without this test a compare of zero bytes would match names[0], and an empty word would run
	// "close".
	if (length == 0)
		return N;
	// The strlen test comes first so that memcmp does not read past the end of a name shorter than
	// the word.
	for (UI32 i = 0; i < N; ++i)
		if (std::strlen(names[i]) >= length && std::memcmp(names[i], word.GetText(), length) == 0)
			return i;
	return N;
}

// A number without a sign: a signed text counts as no digits.
UI32 ToUInt(const String& text) {
	// The text pointer may be null; it then reads as an empty string.
	const char* p = text.GetText() ? text.GetText() : "";
	while (*p == ' ' || *p == '\t')
		++p;
	// "-5" gives 0 here; a plain cast of the parsed number would wrap to 4294967291.
	return *p == '-' || *p == '+' ? 0 : UI32(text.ToInt());
}

// A peer's text for the console: control bytes and DEL become '?', so a
// peer cannot start lines of its own.
void MakePrintable(char* pText) {
	// The cast to UI8 matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would
	// otherwise be negative and turn into '?'.
	for (; *pText; ++pText)
		if (UI8(*pText) < 0x20 || UI8(*pText) == 0x7F)
			*pText = '?';
}
} // namespace

// MakeNetId copies exactly eight bytes, so the name must have eight characters.
CNetConsole::CNetConsole() : m_ChatMailbox(MakeNetId("VORNCHAT")) {}

void CNetConsole::Register(CDatabase& database) {
	RegisterEngineCommand(database, ENGINE_CMD_NET, m_CommandListener,
		new TEventMemberCB<CNetConsole, Event_UserCommand>(this, &CNetConsole::OnCommand));
}

void CNetConsole::RegisterChatMailbox(CNetworkManager& manager) {
	manager.RegisterMailbox(&m_ChatMailbox);
	// The echo of what this peer sends first, then what arrives.
	m_ChatListener.Subscribe(m_ChatMailbox.m_evSendEcho, this, &CNetConsole::OnChat);
	// One handler serves both events, so a line typed here looks the same as one from a peer.
	m_ChatListener.Subscribe(m_ChatMailbox.m_evReceive, this, &CNetConsole::OnChat);
}

void CNetConsole::UnregisterChatMailbox() {
	// The pointer is null before registration, after the manager is destroyed and after another
	// mailbox with the same id took the place; the call then does nothing.
	if (m_ChatMailbox.m_pManager)
		m_ChatMailbox.m_pManager->UnregisterMailbox(&m_ChatMailbox);
}

void CNetConsole::PrintHelp(ILog& log) {
	for (const char* pszLine : s_apszHelp)
		log.Printf("%s", pszLine);
}

void CNetConsole::OnCommand(Event_UserCommand& e) {
	if (e.id != ENGINE_CMD_NET)
		return;
	ILog& log = GetEngineConsoleLog();
	// The command word itself is token 0, so a bare "net" counts as one token and shows the help.
	if (GetCommandTokenCount(e) <= 1) {
		PrintHelp(log);
		return;
	}
	// A missing application or manager is passed on as null instead of ending here, because
	// "script" works without one.
	CEngineGameApp* pApp = EngineApp();
	RunSubcommand(e, pApp ? pApp->GetNetworkManager() : nullptr, log);
}

void CNetConsole::RunSubcommand(const Event_UserCommand& e, CNetworkManager* pManager, ILog& log) {
	// The count includes "net" and the subcommand, so one argument means a count of 3. Most
	// subcommands that check it ignore a wrong count without a message.
	const UI32 count = GetCommandTokenCount(e);
	const UI32 sub = SelectByPrefix(GetCommandToken(e, 1), s_apszSubcommands);
	if (sub == NET_SCRIPT) {
		RunScript(e, log);
		return;
	}
	if (sub == NET_NONE || !pManager)
		return;
	CNetworkManager& manager = *pManager;
	const String& arg2 = GetCommandToken(e, 2);
	const String& arg3 = GetCommandToken(e, 3);
	switch (sub) {
	case NET_CLOSE:
		manager.Close();
		return;
	// The text has to arrive as one token. "hi" is sent as 3 bytes, the zero included.
	case NET_CHAT:
		// The terminating zero travels with the text.
		if (count == 3)
			m_ChatMailbox.Send(arg2.GetText() ? arg2.GetText() : "", UI32(arg2.GetLength()) + 1);
		return;
	// The number printed before a name is the index that "lin" takes.
	case NET_LLIST: {
		const DBRef list = manager.GetLobbyList();
		if (!list.IsValid())
			return;
		log.Printf("%s", "\r\n  #\tname\t\r\n\r\n");
		const I32 children = list.GetChildCount();
		for (I32 i = 0; i < children; ++i)
			log.Printf("  %d\t%s\r\n", i, list.GetChild(i).GetName().GetText());
		log.Printf("\r\n%d lobby servers found.\r\n", children);
		return;
	}
	// A numeric first argument is a list index, anything else a lobby name. A numeric player name
	// is refused.
	case NET_LIN:
		if (count != 4 || IsCommandTokenNumeric(e, 3))
			return;
		// A negative index wraps to a value above 0x7FFFFFFF, which JoinLobby refuses as invalid.
		if (IsCommandTokenNumeric(e, 2))
			manager.JoinLobby(UI32(arg2.ToInt()), arg3.GetText());
		else
			manager.JoinLobby(arg2.GetText(), arg3.GetText());
		return;
	case NET_LOUT:
		manager.LeaveLobby();
		return;
	case NET_MAILBOX:
		for (UI32 i = 0; i < manager.GetMailboxCount(); ++i) {
			const SNetMailbox& mailbox = *manager.GetMailbox(i);
			const SNetTraffic& t = mailbox.m_Traffic;
			log.Printf("%s\r\n", NetIdToString(mailbox.m_uiId).GetText());
			log.Printf("Packets in/out....: %d / %d\r\n", I32(t.m_uiPacketsIn), I32(t.m_uiPacketsOut));
			log.Printf("Bytes in/out......: %d / %d\r\n", I32(t.m_uiBytesIn), I32(t.m_uiBytesOut));
			log.Printf("Max size in/out...: %d / %d\r\n\r\n", I32(t.m_uiLargestIn), I32(t.m_uiLargestOut));
		}
		return;
	case NET_OPEN:
		// Without a name, the device named "" (the platform's).
		if (count == 2)
			manager.Open(String());
		else if (count == 3)
			manager.Open(arg2);
		return;
	case NET_PLIST: {
		const DBRef list = manager.GetPlayerList();
		if (!list.IsValid())
			return;
		// A valid list means there is a room, so these two queries do not take their "not
		// connected" path. On the host both ids are equal and its line shows "LH".
		const UI32 me = manager.GetMyPlayerId();
		const UI32 host = manager.GetHostPlayerId();
		log.Printf("%s", "\r\n  #\tID         LH\tname\r\n");
		const I32 children = list.GetChildCount();
		for (I32 i = 0; i < children; ++i) {
			const DBRef player = list.GetChild(i);
			const UI32 id = player.GetUI32("id", 0);
			log.Printf("  %d\t0x%08x %c%c\t%s\r\n", i, id, id == me ? 'L' : ' ', id == host ? 'H' : ' ',
				player.GetString("name", EmptyString()).GetText());
		}
		log.Printf("\r\n%d players found.\r\n", children);
		return;
	}
	case NET_PAYLOAD:
		// The count is unsigned: a negative one is refused as too large.
		if (count == 3)
			log.Printf("%s", manager.SendPayload(UI32(arg2.ToInt())) ? "\r\nPayload sent.\r\n" : "\r\nPayload too large.\r\n");
		return;
	// The number shown is the position in the filtered list, which "rjoin" takes. It can differ
	// from the lobby's own room index.
	case NET_RLIST: {
		const DBRef list = manager.GetRoomList();
		if (!list.IsValid())
			return;
		log.Printf("%s", "\r\n  #\tname\tplayers/max\r\n\r\n");
		const I32 children = list.GetChildCount();
		for (I32 i = 0; i < children; ++i) {
			const DBRef room = list.GetChild(i);
			log.Printf("  %d\t%s\t%d/%d\r\n", i, room.GetName().GetText(), room.GetI32("players", 0),
				room.GetI32("max_players", 0));
		}
		log.Printf("\r\n%d rooms found.\r\n", children);
		return;
	}
	case NET_RJOIN:
		if (count != 3)
			return;
		if (IsCommandTokenNumeric(e, 2))
			manager.JoinRoom(UI32(arg2.ToInt()));
		else
			manager.JoinRoom(arg2.GetText());
		return;
	case NET_RLEAVE:
		manager.LeaveRoom();
		return;
	// The player limit goes through ToUInt, so "-4" asks for a limit of 0.
	case NET_RHOST:
		if (count == 4)
			manager.HostRoom(arg2.GetText(), I32(ToUInt(arg3)));
		return;
	case NET_RLOCK:
		manager.LockInfo();
		return;
	case NET_RUNLOCK:
		manager.UnlockInfo();
		return;
	case NET_RUPDATE: {
		// These calls just mark the info as due; the manager's next Update in a joined room sends
		// it. On a client WriteRoomInfo logs an error instead.
		if (count == 2) {
			manager.WritePlayerInfo();
			manager.WriteRoomInfo();
			return;
		}
		static const char* const s_apszInfos[] = {"player_info", "room_info"};
		// "p" selects player_info and "r" room_info; any other word gives 2 and marks nothing.
		const UI32 which = SelectByPrefix(arg2, s_apszInfos);
		if (which == 0)
			manager.WritePlayerInfo();
		else if (which == 1)
			manager.WriteRoomInfo();
		return;
	}
	case NET_STATUS:
		PrintStatus(manager, log);
		return;
	case NET_VERSION: {
		const I32 a = GetCommandToken(e, 2).ToInt();
		const I32 b = GetCommandToken(e, 3).ToInt();
		const I32 c = GetCommandToken(e, 4).ToInt();
		manager.SetVersion(a, b, c);
		log.Printf("Version set to %d %d %d\r\n", a, b, c);
		return;
	}
	default:
		return;
	}
}

void CNetConsole::PrintStatus(CNetworkManager& manager, ILog& log) {
	log.Printf("%s", "Network...........: ");
	// State 0 is in progress, 1 is up, and other values, such as -1 for no device, count as
	// closed. The report ends at the first layer that is not up, since the next one depends on it.
	switch (manager.GetDeviceState()) {
	case 0:
		log.Printf("Opening %s...\r\n", manager.GetDeviceName().GetText());
		return;
	case 1:
		break;
	default:
		log.Printf("%s", "Closed.\r\n");
		return;
	}
	log.Printf("%s\r\n", manager.GetDeviceName().GetText());
	log.Printf("%s", "Lobby.............: ");
	// The state is asked before the name because GetLobbyState also drops a lobby that has become
	// invalid.
	switch (manager.GetLobbyState()) {
	case 0:
		log.Printf("Logging in %s @ %s ...\r\n", manager.GetLocalPlayerName().GetText(), manager.GetLobbyName().GetText());
		return;
	case 1:
		break;
	default:
		log.Printf("%s", "Logged out.\r\n");
		return;
	}
	log.Printf("%s\r\n", manager.GetLobbyName().GetText());
	log.Printf("Player............: %s\r\n", manager.GetLocalPlayerName().GetText());
	log.Printf("%s", "Room..............: ");
	// Unlike the device and the lobby, a missing room does not end the report: the error and
	// traffic lines still follow.
	const I32 room = manager.GetRoomState();
	if (room == 0)
		log.Printf("Connecting to %s...\r\n", manager.GetRoomName().GetText());
	else if (room == 1)
		log.Printf("%s\r\n", manager.GetRoomName().GetText());
	else
		log.Printf("%s", "Not connected.\r\n");
	const SNetTraffic& t = manager.GetTraffic();
	log.Printf("Last error........: %s\r\n", manager.GetLastErrorName());
	log.Printf("Packets in/out....: %d / %d\r\n", I32(t.m_uiPacketsIn), I32(t.m_uiPacketsOut));
	log.Printf("Bytes in/out......: %d / %d\r\n", I32(t.m_uiBytesIn), I32(t.m_uiBytesOut));
	log.Printf("Max size in/out...: %d / %d\r\n", I32(t.m_uiLargestIn), I32(t.m_uiLargestOut));
	log.Printf("%s", "\r\n");
}

void CNetConsole::RunScript(const Event_UserCommand& e, ILog& log) {
	if (GetCommandTokenCount(e) < 3) {
		log.Printf("%s", "Net Script...........: ");
		if (m_iScriptMode == 1)
			log.Printf("Host '%s' step %d.", m_ScriptGame.GetText(), m_iScriptStep);
		else if (m_iScriptMode == 2)
			log.Printf("Join '%s' step %d.", m_ScriptGame.GetText(), m_iScriptStep);
		else
			log.Printf("%s", "STOPPED.");
		return;
	}
	// The state is reset before the word is read, so "stop" needs no entry of its own: a word that
	// is neither host nor join leaves mode 0.
	m_iScriptStep = 0;
	m_iScriptMode = 0;
	m_ScriptGame = String("default");
	static const char* const s_apszModes[] = {"host", "join"};
	const UI32 mode = SelectByPrefix(GetCommandToken(e, 2), s_apszModes);
	// SelectByPrefix returns 2 when nothing matches. "net script h arena" gives index 0, mode 1
	// and the game "arena".
	if (mode < 2)
		m_iScriptMode = I32(mode) + 1;
	if (GetCommandTokenCount(e) >= 4)
		m_ScriptGame = GetCommandToken(e, 3);
}

void CNetConsole::OnChat(Event_NetMsg& e) {
	// The length counts the terminating zero that "net chat" sends, so 254 characters typed here
	// are the longest that print.
	if (e.m_uiLength > MAX_CHAT)
		return;
	// The extra zeroed byte ends the text even when a peer sends 255 bytes without a zero.
	char text[MAX_CHAT + 1] = {};
	if (e.m_uiLength && e.m_pData)
		std::memcpy(text, e.m_pData, e.m_uiLength);
	MakePrintable(text);
	CEngineGameApp* pApp = EngineApp();
	CNetworkManager* pManager = pApp ? pApp->GetNetworkManager() : nullptr;
	char name[MAX_CHAT + 1] = {};
	if (pManager)
		StrCopyN(name, I32(sizeof(name)), pManager->GetPlayerName(e.m_uiSender).GetText());
	MakePrintable(name);
	GetEngineConsoleLog().Printf("[CHAT] %s: %s\r\n", name, text);
}

} // namespace vorn
