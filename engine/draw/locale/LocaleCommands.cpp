#include "engine/draw/locale/LocaleCommands.h"

#include "engine/core/io/Log.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/draw/locale/LocaleManager.h"

namespace vorn {

namespace {

// The console's lexer splits a path at '/' ("out/sub" is the name "out" and
// the path "/sub"; "../outside" is ".." and "/outside") and drops the blanks
// between tokens. The path argument is put back together from the tokens
// that continue it: one that starts with '/' or follows one that ends with
// '/'. The next token that does neither is the command's next argument.
String PathArgument(const Event_UserCommand& e) {
	String path;
	for (UI32 i = 1; i < GetCommandTokenCount(e); ++i) {
		const String& token = GetCommandToken(e, i);
		const bool continues = (!token.IsEmpty() && token[0] == '/') ||
							   (!path.IsEmpty() && path[path.GetLength() - 1] == '/');
		if (i > 1 && !continues)
			break;
		path.Append(token);
	}
	return path;
}

} // namespace

void CLocaleCommands::Register(CDatabase& database) {
	for (I32 id : {ENGINE_CMD_LOCDEF, ENGINE_CMD_CHARMAP})
		RegisterEngineCommand(
			database, id, m_Listener, new TEventMemberCB<CLocaleCommands, Event_UserCommand>(this, &CLocaleCommands::OnCommand));
}

void CLocaleCommands::OnCommand(Event_UserCommand& e) {
	if (e.id != ENGINE_CMD_LOCDEF && e.id != ENGINE_CMD_CHARMAP)
		return;
	ILog& log = GetEngineConsoleLog();
	const bool charmap = e.id == ENGINE_CMD_CHARMAP;
	if (GetCommandTokenCount(e) <= 1) {
		log.Printf("%s", "Not enough arguments: path missing.\n");
		log.Printf("Usage: %s [absolute_path]\n", charmap ? "charmap" : "locdef");
		return;
	}
	CLocaleManager* pManager = CLocaleManager::Get();
	const String path = PathArgument(e);
	if (!charmap) {
		if (pManager)
			pManager->WriteDefinitions(path.GetText());
		return;
	}
	// The folder comes from a console line (scripts, later the telnet
	// console): only folders inside the documents are written.
	if (!CLocaleManager::IsCharmapFolderAllowed(path.GetText())) {
		log.Printf("charmap : '%s' is not a folder inside the documents.\n", path.GetText());
		return;
	}
	if (!pManager || !pManager->WriteCharmap(path.GetText()))
		log.Printf("charmap : no character map written to '%s'.\n", path.GetText());
}

} // namespace vorn
