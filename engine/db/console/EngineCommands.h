/*
 * EngineCommands.h: the engine's six console commands: their ids, names and
 * help texts, the token access their handlers share, and the three the
 * database library runs itself: "dbdef" (a node written as the source of a
 * node class), "echo" (a message box; the system log on a headless
 * platform) and "exit" (the platform's exit request). "net" lives with the
 * network manager and "locdef"/"charmap" with the localisation manager;
 * the program registers the three groups in id order, so "help" lists them
 * in it. Every handler writes to the engine application's console log and
 * leaves the console's result alone. Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"

namespace vorn {

class CDatabase;
class ILog;
struct Event_UserCommand;

enum EEngineCommand : I32 {
	ENGINE_CMD_NET = 0,
	ENGINE_CMD_LOCDEF = 1,
	ENGINE_CMD_CHARMAP = 2,
	ENGINE_CMD_DBDEF = 3,
	ENGINE_CMD_ECHO = 4,
	ENGINE_CMD_EXIT = 5,
	ENGINE_CMD_COUNT = 6,
};

// Registers the engine command of that id under its name and help text.
void RegisterEngineCommand(CDatabase& database, I32 id, TEventListener<Event_UserCommand>& listener,
	TEventCallbackBase<Event_UserCommand>* pCallback);
const char* GetEngineCommandName(I32 id);
const char* GetEngineCommandHelp(I32 id);

// The number of tokens of the line, the command word included.
UI32 GetCommandTokenCount(const Event_UserCommand& e);
// Token i (0: the command word); the empty text when the line has none.
const String& GetCommandToken(const Event_UserCommand& e, UI32 index);
// Whether the console read token i as a number (integer or real).
bool IsCommandTokenNumeric(const Event_UserCommand& e, UI32 index);
// The engine application's console log; a sink that shows nothing when
// there is none.
ILog& GetEngineConsoleLog();

class CEngineDBCommands {
public:
	// "dbdef", "echo" and "exit".
	void Register(CDatabase& database);
	void OnCommand(Event_UserCommand& e);

private:
	TEventListener<Event_UserCommand> m_Listener;
};

} // namespace vorn
