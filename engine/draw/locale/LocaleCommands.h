/*
 * LocaleCommands.h: the engine console's localisation exports: "locdef"
 * (the definition header, which this system does not write) and "charmap"
 * (every character of every language's texts, written to "charmap.txt" in a
 * folder inside the documents). They act on the installed localisation
 * manager and write to the engine application's console log. Main thread
 * only.
 */
#pragma once

#include "engine/core/object/Event.h"

namespace vorn {

class CDatabase;
struct Event_UserCommand;

class CLocaleCommands {
public:
	// "locdef" and "charmap".
	void Register(CDatabase& database);
	void OnCommand(Event_UserCommand& e);

private:
	TEventListener<Event_UserCommand> m_Listener;
};

} // namespace vorn
