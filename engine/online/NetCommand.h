/*
 * NetCommand.h: CNetConsole, the engine console's "net" command, the
 * developer's console to the network manager (open and close the device,
 * lobbies, rooms, players, test packets, chat, the state of the connection
 * and of every mailbox), and the engine's chat channel: the mailbox
 * "VORNCHAT", whose messages it prints as "[CHAT] name: text". Subcommands
 * may be shortened to any prefix; the first in the command's order wins.
 * Peers' names and texts are printed with control bytes shown as '?', so a
 * peer cannot forge console lines. Output goes to the engine application's
 * console log. Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/online/NetworkManager.h"

namespace vorn {

class CDatabase;
class ILog;
struct Event_UserCommand;

class CNetConsole {
public:
	// The longest chat text printed; longer messages are ignored.
	static constexpr UI32 MAX_CHAT = 255;

	CNetConsole();
	CNetConsole(const CNetConsole&) = delete;
	CNetConsole& operator=(const CNetConsole&) = delete;

	// "net".
	void Register(CDatabase& database);
	// Registers the chat mailbox and prints what it sends and receives.
	void RegisterChatMailbox(CNetworkManager& manager);
	void UnregisterChatMailbox();
	SNetMailbox& GetChatMailbox() { return m_ChatMailbox; }

	void OnCommand(Event_UserCommand& e);
	void OnChat(Event_NetMsg& e);
	static void PrintHelp(ILog& log);

private:
	void RunSubcommand(const Event_UserCommand& e, CNetworkManager* pManager, ILog& log);
	void PrintStatus(CNetworkManager& manager, ILog& log);
	void RunScript(const Event_UserCommand& e, ILog& log);

	SNetMailbox m_ChatMailbox;
	TEventListener<Event_UserCommand> m_CommandListener;
	TEventListener<Event_NetMsg> m_ChatListener;
	// The script subcommand's state: only set and shown.
	I32 m_iScriptStep = 0;
	I32 m_iScriptMode = 0; // 0 stopped, 1 host, 2 join
	String m_ScriptGame;
};

} // namespace vorn
