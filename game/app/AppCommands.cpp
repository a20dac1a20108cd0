// The application's console commands: their registration and the dispatch
// of the listener they share.
#include "game/app/AppCommands.h"

#include "engine/db/DBExport.h"
#include "game/app/App.h"
#include "game/sim/SimLookup.h"

namespace vorn {

const SAppCommandDef kAppCommands[kAppCommandCount] = {
	{APPCMD_HELP, "help", "List all available commands."},
	{APPCMD_DB, "db", "Enter database script mode."},
	{APPCMD_EXEC, "exec", "Execute script file. (Syntax: exec \"<filename>\")"},
	{APPCMD_LOAD, "load", "Execute database file. (Syntax: load \"<filename>\")"},
	{APPCMD_DIR, "dir", "List database nodes. (Syntax: dir [<db-url> [r]])"},
	{APPCMD_DIR, "ls", "List database nodes. (Syntax: ls [<db-url> [r]])"},
	{APPCMD_LSE, "lse", "List enums. (Syntax: lse [<db-url> [r]])"},
	{APPCMD_CD, "cd", "Change database cursor."},
	{APPCMD_CCD, "ccd", "Child cd (Syntax: ccd [child-index])"},
	{APPCMD_WHO, "who", "Display sourcefile of a parameter."},
	{APPCMD_PRINT, "print", "Print a scene-graph. (Syntax: ls [<db-url> [s|m]])"},
	{APPCMD_LOADRES, "loadres", "Load resources. (loadres <url>)"},
	{APPCMD_UNLOADRES, "unloadres", "Unload resources. (unloadres <url>)"},
	{APPCMD_RELOADRES, "reloadres", "Reload resources. (reloadres <url>)"},
	{APPCMD_REFRESHRES, "refreshres", "Refresh resources. (refreshres <url>)"},
	{APPCMD_STATE_SWITCH, "state_switch", "Set appstate. (Syntax: state_switch \"<STATE-ID>\")"},
	{APPCMD_BIND, "bind", "Bind key to console command. (Syntax: bind <key> \"<command>\" optional<description>)"},
	{APPCMD_UNBIND, "unbind", "Unbind key. (Syntax: unbind <key>)"},
	{APPCMD_GO, "go", "Go to a stage. Starts cutscenes too. (Example: go level0)"},
	{APPCMD_GO_AFTER_CUTSCENE, "go_after_cutscene", "Go to the right stage after a cutscene is ended."},
	{APPCMD_START, "start", "Start a new level. (Example: start level0)"},
	{APPCMD_EXPORT, "export", "Export a level. (Example: export level0)"},
	{APPCMD_CUTSCENE, "cutscene", "Start a new cutscene. (Example: cutscene <id>)"},
	{APPCMD_SET_OUTRO, "set_outro", "Sets what cutscene to play after mission complete. (Example: outro <id>)"},
	{APPCMD_GO_HOME, "go_home", "Go to home base."},
	{APPCMD_RDC, "rdc", "Download and reload CSV content."},
	{APPCMD_RS, "rs", "Reload all named GLES2.0 shaders."},
	{APPCMD_RT, "rt", "Reload current loaded textures which have been modified since last load."},
	{APPCMD_DEVMENU, "devmenu", "Enter dev menu."},
	{APPCMD_FLIP_BOOL, "flip_bool", "Flip bool (Example: flip_bool /dev.hide_stuff)"},
	{APPCMD_GAME_SAVE, "game_save", "Save game."},
	{APPCMD_GAME_LOAD, "game_load", "Load game."},
	{APPCMD_RATE_GAME, "rate_game", "Rate game action <int>."},
	{APPCMD_SHOW_LB_UI, "show_lb_ui", "Show leaderboards ui <optional String: id>."},
	{APPCMD_SOCIAL_SIGNINOUT, "social_signinout", "Sign in or out <optional String: id>."},
	{APPCMD_CHEAT_ACH, "cheat_ach", "SECRET..."},
	{APPCMD_CHEAT_TIME, "cheat_time", "SECRET..."},
	{APPCMD_CHEAT_SIGNIN, "cheat_signin", "SECRET..."},
	{APPCMD_CHEAT_SIGNOUT, "cheat_signout", "SECRET..."},
	{APPCMD_MESHBUILDER, "meshbuilder", "<todo> params / info here!"},
	{APPCMD_POST_CREDITS_OUTRO, "post_credits_outro", ""},
	{APPCMD_SIM, "sim", "Modify Simulation"},
	{APPCMD_DELETE_SAVE, "delete_save", "Delete specific campaign save. delete_save <campaign_name>"},
	{APPCMD_DELETE_ALL_SAVES, "delete_all_saves", "Delete all campaign saves."},
	{APPCMD_EXPORT_SAVE, "export_save", "Export_savefile [cloudfilename] Will save file to our debug cloud destination"},
};

namespace {

// Argument index of a command line (the command word is 0); the empty text
// when the line has no such word.
const String& CommandArg(const Event_UserCommand& e, UI32 index) {
	if (!e.args || index >= e.args->GetCount())
		return EmptyString();
	return (*e.args)[index].text;
}

bool ContainsChar(const String& text, char c) {
	for (I32 i = 0; i < text.GetLength(); ++i)
		if (text[i] == c)
			return true;
	return false;
}

} // namespace

void CApp::RegisterCommands() {
	for (const SAppCommandDef& def : kAppCommands)
		m_spDatabase->RegisterCommand(def.iId, def.pszName, def.pszHelp, m_UserCommandListener, this, &CApp::OnUserCommand);
}

void CApp::Command_Help(CDBConsole& reply) {
	const CCommandRegistry& commands = m_spDatabase->GetCommands();
	for (UI32 slot = 0; slot < commands.GetUsedCount(); ++slot) {
		if (const SCommandRecord* pRecord = commands.GetRecord(slot))
			reply.Printf(" %s - %s\r\n", pRecord->name.GetText(), pRecord->help.GetText());
	}
}

void CApp::Command_List(const Event_UserCommand& e, CDBConsole& reply) {
	// No path names the console's current node itself. The console reads
	// "/x" and ".x" with a one-letter name as the url "/" or "." followed by
	// the name: put them back together. "/ r" arrives the same way, so the
	// flag "r" after a lone "/" or "." is a flag unless it names a node.
	String path = CommandArg(e, 1);
	UI32 flagsAt = 2;
	if ((path == String("/") || path == String(".")) && e.args && e.args->GetCount() > 2 &&
		(*e.args)[2].type == TOKEN_USER_NAME) {
		String joined = path;
		joined.Append((*e.args)[2].text);
		if (!((*e.args)[2].text == String("r")) || e.node.ResolvePath(joined).IsValid()) {
			path = joined;
			flagsAt = 3;
		}
	}
	const DBRef node = path.IsEmpty() ? e.node : e.node.ResolvePath(path);
	if (!node.IsValid()) {
		reply.Printf("Invalid path '%s'\r\n", path.GetText());
		return;
	}
	SNodeDumpOptions options;
	options.bRecursive = ContainsChar(CommandArg(e, flagsAt), 'r');
	DumpNode(node, &reply, options);
	reply.Printf("%s", "\r\n");
}

void CApp::OnUserCommand(Event_UserCommand& e) {
	CDBConsole* pReply = e.console ? e.console : m_pConsole;
	switch (e.id) {
	case APPCMD_HELP:
		Command_Help(*pReply);
		break;
	case APPCMD_DIR:
		Command_List(e, *pReply);
		break;
	case APPCMD_SIM:
		RunSimConsoleCommand(*m_spSimulation, e, pReply);
		break;
	default:
		break;
	}
}

} // namespace vorn
