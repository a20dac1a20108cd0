/*
 * Ties command ids to their names and help texts, gives handlers bounds-checked access to a line's
 * tokens, and runs three of the commands. Register sends each of its ids through
 * RegisterEngineCommand to the database, all leading to OnCommand, which branches on the id in the
 * event. An id or token out of range yields empty text instead of an error, so OnCommand can pass
 * optional arguments on without testing for them.
 */
#include "engine/db/console/EngineCommands.h"

#include "engine/core/io/Log.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/Database.h"
#include "engine/db/DBNodeClassExport.h"
#include "engine/db/DBRef.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"

namespace vorn {

namespace {
// Both tables are indexed by EEngineCommand, so their order must follow the enum. A new id needs
// an entry in each, or its slot is a null pointer.
const char* const s_apszNames[ENGINE_CMD_COUNT] = {"net", "locdef", "charmap", "dbdef", "echo", "exit"};
const char* const s_apszHelp[ENGINE_CMD_COUNT] = {
	"Network...",
	"Export localization definition header. (use: locdef <absolute_path>)",
	"Export localization charmap. (use: charmap <absolute_path> <is_rru(bool)> )",
	"Export DBNode definition. (use: dbdef <db-url> (classname) )",
	"Display message to user. (Syntax: echo \"message\" (\"title\")",
	"Shut down application.",
};
} // namespace

const char* GetEngineCommandName(I32 id) { return id >= 0 && id < ENGINE_CMD_COUNT ? s_apszNames[id] : ""; }
const char* GetEngineCommandHelp(I32 id) { return id >= 0 && id < ENGINE_CMD_COUNT ? s_apszHelp[id] : ""; }

void RegisterEngineCommand(CDatabase& database, I32 id, TEventListener<Event_UserCommand>& listener,
	TEventCallbackBase<Event_UserCommand>* pCallback) {
	database.RegisterCommand(id, GetEngineCommandName(id), GetEngineCommandHelp(id), listener, pCallback);
}

// Missing args count as zero tokens, so the index checks in the two functions below also cover a
// null args.
UI32 GetCommandTokenCount(const Event_UserCommand& e) { return e.args ? e.args->GetCount() : 0; }

// The reference points into the event's own tokens, so it must not be kept beyond them.
const String& GetCommandToken(const Event_UserCommand& e, UI32 index) {
	if (index >= GetCommandTokenCount(e))
		return EmptyString();
	return (*e.args)[index].text;
}

bool IsCommandTokenNumeric(const Event_UserCommand& e, UI32 index) {
	if (index >= GetCommandTokenCount(e))
		return false;
	const int type = (*e.args)[index].type;
	return type == TOKEN_INT_CONSTANT || type == TOKEN_REAL_CONSTANT;
}

// The application is looked up on each call, so a log that appears later is picked up. The static
// fallback means callers need no null test.
ILog& GetEngineConsoleLog() {
	static CStdLog s_Nowhere;
	CEngineGameApp* pApp = EngineApp();
	ILog* pLog = pApp ? pApp->GetConsoleLog() : nullptr;
	return pLog ? *pLog : s_Nowhere;
}

void CEngineDBCommands::Register(CDatabase& database) {
	for (I32 id : {ENGINE_CMD_DBDEF, ENGINE_CMD_ECHO, ENGINE_CMD_EXIT})
		RegisterEngineCommand(database, id, m_Listener,
			new TEventMemberCB<CEngineDBCommands, Event_UserCommand>(this, &CEngineDBCommands::OnCommand));
}

void CEngineDBCommands::OnCommand(Event_UserCommand& e) {
	ILog& log = GetEngineConsoleLog();
	const UI32 count = GetCommandTokenCount(e);
	// May be null: "dbdef" then passes a null device on, while "echo" and "exit" do nothing.
	CPlatform* pPlatform = Platform();
	switch (e.id) {
	case ENGINE_CMD_DBDEF:
		// The count includes the command word, so 1 means no argument was given.
		if (count <= 1) {
			log.Printf("%s", "Not enough arguments: db-url missing.\n");
			log.Printf("%s", "Usage: dbdef [db-url]\n");
			return;
		}
		// Written below "dbdef/" of the documents, never into the bundle.
		ExportNodeClass(CEngineGameApp::GetDBRef(GetCommandToken(e, 1).GetText()), GetCommandToken(e, 2),
			pPlatform ? pPlatform->GetSaveFileDevice() : nullptr, &log);
		return;
	case ENGINE_CMD_ECHO: {
		if (count <= 1) {
			log.Printf("%s", "echo : Too few arguments.\r\n");
			return;
		}
		if (!pPlatform)
			return;
		const String& message = GetCommandToken(e, 1);
		// The message is text, never a format.
		if (pPlatform->IsHeadless())
			pPlatform->LogMessage("%s", message.GetText());
		else
			pPlatform->ShowMessageEx(0, GetCommandToken(e, 2).GetText(), "%s", message.GetText());
		return;
	}
	case ENGINE_CMD_EXIT:
		if (pPlatform)
			pPlatform->RequestExit(0);
		return;
	default:
		return;
	}
}

} // namespace vorn
