// The application's console commands: their registration and the dispatch
// of the listener they share.
#include "game/app/AppCommands.h"

#include "engine/db/DBExport.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UploadDevice.h"
#include "game/app/App.h"
#include "game/sim/SimLookup.h"

#include <cstring>

namespace vorn {

// Names each console word, ties it to an id and carries out the ids that act on the game.
// RegisterCommands gives every row the same listener, so a typed line comes back as one event
// whose id picks the case: OnUserCommand offers it to RunGameCommand, then to RunDevCommand, and
// whatever both decline goes to OnUnknownCommand. Handlers read their words through CommandArg and
// answer on the console that sent the line. Commands that change stage also run frames in a
// headless session, so the next line of a script finds the stage under way. Two names may share an
// id, as "dir" and "ls" do.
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

// Case counts here: looking for 'r' does not find "R". The empty text holds no character, so a
// missing flags word reads as no flags.
bool ContainsChar(const String& text, char c) {
	for (I32 i = 0; i < text.GetLength(); ++i)
		if (text[i] == c)
			return true;
	return false;
}

// "haystack" holds "needle", ASCII case ignored.
bool ContainsIgnoreCase(const String& haystack, const char* needle) {
	// Kept signed so that a needle longer than the text simply ends the search: "level0" against
	// "basecamp" tests 0 + 8 <= 6 and the loop never starts.
	const I32 n = I32(std::strlen(needle));
	for (I32 i = 0; i + n <= haystack.GetLength(); ++i)
		if (String(haystack.GetText() + i).StartsWith(needle, true))
			return true;
	return false;
}

// The engine's integer text form of an argument; a word that is no number
// ("true") reads as 0.
I32 ArgToInt(const String& text) {
	// Only the first character decides whether the text is handed to ToInt. The empty text takes
	// the 0 path, so text[0] is never read from it.
	const char c = text.IsEmpty() ? 0 : text[0];
	if (!((c >= '0' && c <= '9') || c == '-' || c == '+'))
		return 0;
	return text.ToInt();
}

} // namespace

// The result is a reference, into the event's own tokens when the word exists, so it must not
// outlive them. Copy it if it has to last longer.
const String& CommandArg(const Event_UserCommand& e, UI32 index) {
	if (!e.args || index >= e.args->GetCount())
		return EmptyString();
	return (*e.args)[index].text;
}

// Tells a missing word from an empty one, which CommandArg alone cannot, since it returns empty
// text for both.
bool HasCommandArg(const Event_UserCommand& e, UI32 index) { return e.args && index < e.args->GetCount(); }

void CApp::RegisterCommands() {
	for (const SAppCommandDef& def : kAppCommands)
		m_spDatabase->RegisterCommand(def.iId, def.pszName, def.pszHelp, m_UserCommandListener, this, &CApp::OnUserCommand);
}

void CApp::Command_Help(CDBConsole& reply) {
	const CCommandRegistry& commands = m_spDatabase->GetCommands();
	// Walks the whole registry of the database, not kAppCommands, so commands registered elsewhere
	// are listed too. A slot without a record is skipped.
	for (UI32 slot = 0; slot < commands.GetUsedCount(); ++slot) {
		if (const SCommandRecord* pRecord = commands.GetRecord(slot))
			reply.Printf(" %s - %s\r\n", pRecord->name.GetText(), pRecord->help.GetText());
	}
}

void CApp::Command_List(const Event_UserCommand& e, const DBRef& from, CDBConsole& reply) {
	// No path names the console's current node itself. The console reads
	// "/x" and ".x" with a one-letter name as the url "/" or "." followed by
	// the name: put them back together. "/ r" arrives the same way, so the
	// word "r" (or "R") after a lone "/" or "." is a flag unless the two
	// name a node.
	String path = CommandArg(e, 1);
	// Index of the flags word. In "dir /x r" the tokens are "dir", "/", "x", "r": the rejoined
	// path uses up token 2 and the flags move to 3. In "dir / r" the path stays "/" and token 2 is
	// the flag.
	UI32 flagsAt = 2;
	if ((path == String("/") || path == String(".")) && e.args && e.args->GetCount() > 2 &&
		(*e.args)[2].type == TOKEN_USER_NAME) {
		String joined = path;
		joined.Append((*e.args)[2].text);
		const bool bFlagWord = (*e.args)[2].text.Equals(String("r"), true);
		// A node really named "r" wins over the flag, so the joined path is resolved before the
		// word is given up as a flag.
		if (!bFlagWord || from.ResolvePath(joined).IsValid()) {
			path = joined;
			flagsAt = 3;
		}
	}
	// Relative paths start at the node the caller passes: the console's own for "dir", the enum
	// root for "lse".
	const DBRef node = path.IsEmpty() ? from : from.ResolvePath(path);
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
	// An event need not name a console; replies then go to the application's own, so the handlers
	// can take a valid reference for granted.
	CDBConsole& reply = e.console ? *e.console : *m_pConsole;
	// True means the id was recognised, not that the command succeeded: a usage message also
	// returns true. Returning false for a known id would have it reported as unknown.
	if (RunGameCommand(e, reply) || RunDevCommand(e, reply))
		return;
	OnUnknownCommand(e);
}

// ---- the commands that act on the game ------------------------------------------

bool CApp::RunGameCommand(Event_UserCommand& e, CDBConsole& reply) {
	const String& arg = CommandArg(e, 1);
	switch (e.id) {
	case APPCMD_START:
		if (!HasCommandArg(e, 1)) {
			reply.Printf("Usage: start <stage-id>\r\n");
			return true;
		}
		GetCurrentGameNode().SetString("mission", arg);
		// As "go": a stage still loading would drop the one asked for.
		RunFramesWhileLoading();
		GoToStage(arg);
		// A count of 0 waits for one frame that ends in the state. Outside a headless session the
		// call returns at once, and so does the wait above.
		RunFramesUntilState("BASECAMP", 0);
		return true;
	case APPCMD_GO:
	case APPCMD_EXPORT:
		Command_GoOrExport(e, reply, e.id == APPCMD_EXPORT);
		return true;
	case APPCMD_CUTSCENE:
		if (!HasCommandArg(e, 1)) {
			reply.Printf("Usage: cutscene <stage-id>\r\n");
			return true;
		}
		GetCurrentGameNode().SetString("mission", arg);
		// The optional third word counts as set only when it reads as a non-zero number: "1" sets
		// it, while "0", "true" or no word leave it off.
		PlayCutscene(arg, HasCommandArg(e, 2) && ArgToInt(CommandArg(e, 2)) != 0);
		return true;
	case APPCMD_SET_OUTRO:
		// No argument check here: a bare "set_outro" stores the empty text over whatever id was
		// set before.
		GetCurrentGameNode().SetString("tmp_home_cutscene", arg);
		return true;
	case APPCMD_GO_AFTER_CUTSCENE:
		// Acts only while the simulation is in its outro; at any other time the command is
		// accepted and changes nothing.
		if (m_spSimulation->GetState() == SIMSTATE_OUTRO)
			m_spImpl->m_Machine.SetState("CREDITS", 0);
		return true;
	case APPCMD_GO_HOME:
		ResumeCampaign();
		return true;
	case APPCMD_POST_CREDITS_OUTRO:
		PlayCutscene(String("Cutscene_Outro_Ruvuvido2"), false);
		return true;
	case APPCMD_GAME_SAVE:
		SaveGame();
		return true;
	case APPCMD_GAME_LOAD:
	case APPCMD_CHEAT_ACH:
		return true;
	case APPCMD_RATE_GAME:
		if (!HasCommandArg(e, 1)) {
			reply.Printf("Usage: rate_game <int>\r\n");
			return true;
		}
		Command_RateGame(arg);
		return true;
	case APPCMD_SIM:
		RunSimConsoleCommand(*m_spSimulation, e, &reply);
		return true;
	case APPCMD_DELETE_SAVE:
		if (!HasCommandArg(e, 1)) {
			reply.Printf("Usage: delete_save <campaign_name>\r\n");
			return true;
		}
		m_spAppSave->DeleteCampaign(arg.GetText());
		reply.Printf("Deleting campaign '%s'...\r\n", arg.GetText());
		return true;
	case APPCMD_DELETE_ALL_SAVES: {
		// A refusal (the cloud busy) or a file that stayed is not reported
		// as done.
		TArray<String> left;
		// The list separates two kinds of failure: false with an empty list means nothing was
		// attempted, while names in the list are files that could not be removed and are reported
		// one by one below.
		if (m_spAppSave->DeleteAllSaves(&left))
			reply.Printf("All campaign saves deleted...\r\n");
		else if (left.GetCount() == 0)
			reply.Printf("Cannot delete saves now (cloud busy).\r\n");
		for (UI32 i = 0; i < left.GetCount(); ++i)
			reply.Printf("Cannot delete '%s'.\r\n", left[i].GetText());
		return true;
	}
	case APPCMD_EXPORT_SAVE:
		if (!HasCommandArg(e, 1)) {
			reply.Printf("Usage: export_save <campaign_name>\r\n");
			return true;
		}
		reply.Printf("Exporting: '%s'\r\n", arg.GetText());
		// The device logged at start-up why it refused the setting's address.
		if (const CUploadDevice* pUpload = Platform() ? Platform()->GetUploadDevice() : nullptr;
			!pUpload || !pUpload->IsConfigured()) {
			reply.Printf("Nothing sent: no upload address accepted (setting '%s')\r\n", kUploadAddressSetting);
			return true;
		}
		m_spAppSave->ExportCampaign(arg.GetText());
		return true;
	case APPCMD_SHOW_LB_UI:
	case APPCMD_SOCIAL_SIGNINOUT:
	case APPCMD_CHEAT_SIGNIN:
	case APPCMD_CHEAT_SIGNOUT:
	case APPCMD_CHEAT_TIME:
		Command_Leaderboards(e);
		return true;
	// Not a game command: false lets OnUserCommand try the development commands next.
	default:
		return false;
	}
}

void CApp::Command_GoOrExport(Event_UserCommand& e, CDBConsole& reply, bool bExport) {
	if (!HasCommandArg(e, 1)) {
		reply.Printf(bExport ? "Usage: export <stage-id>\r\n" : "Usage: go <stage-id>\r\n");
		return;
	}
	// A copy rather than a reference, so the name holds through all the frames run below.
	const String stage = CommandArg(e, 1);
	GetCurrentGameNode().SetString("mission", stage);
	// The stage needs a campaign to run in. When none is loaded, one is set up on the
	// "campaign_tmp" node under the root; a campaign already present is left alone.
	if (!m_spSimulation->HasCampaign())
		m_spSimulation->Init(m_spDatabase->GetRoot().GetOrCreateChild("campaign_tmp"));
	// A stage request is ignored while another stage loads, and the waits
	// below would then count the frames of that one: a line that arrives
	// mid-load (over telnet, say) lets it finish first.
	RunFramesWhileLoading();
	m_spSimulation->QuickStartStage(stage);
	// Seeing the load begin comes first. Going from one base camp to another, the wait for
	// "BASECAMP" below could otherwise be met by the state that is about to be left.
	RunFramesUntilState("LOAD", 0);
	// Each kind's name is eight letters long, so a shorter stage name cannot contain one.
	if (stage.GetLength() >= 8) {
		static const char* const s_apszKinds[3][2] = {
			{"basecamp", "BASECAMP"}, {"worldmap", "WORLDMAP"}, {"scenario", "SCENARIO"}};
		for (const auto& kind : s_apszKinds) {
			if (ContainsIgnoreCase(stage, kind[0])) {
				// A count of 3 means four frames in the state, as the counter runs 3, 2, 1, 0 and
				// stops below zero. The first kind found in the name decides, in table order.
				RunFramesUntilState(kind[1], 3);
				break;
			}
		}
	}
	if (bExport) {
		// The level's export is the in-game editor's; its reply is its own.
		CDBConsole editor(m_spDatabase, 1);
		editor.Execute("editui export");
	}
}

void CApp::Command_RateGame(const String& answer) {
	// Only the number 1 is a yes. Any other number, or a word such as "yes", which reads as 0,
	// takes the "Never" branch.
	const bool bRate = ArgToInt(answer) == 1;
	if (bRate) {
		const String address = m_spDatabase->GetRoot().ResolvePath("/platform.url").GetString("rategame", EmptyString());
		if (CPlatform* pPlatform = Platform())
			pPlatform->OpenURL(address);
		// Stored in the profile, so a yes stops the question for every campaign. A no is stored
		// with the campaign below; ShouldAskForRating checks both places.
		GetProfileSettings().SetBool("rate_game_shown", true);
	} else {
		m_spAppSave->GetCampaign().SetBool("rate_game_shown", true);
	}
	m_pTelemetry->RateGame(String(bRate ? "Rate" : "Never"));
}

void CApp::Command_Leaderboards(Event_UserCommand& e) {
	CPlatform* pPlatform = Platform();
	// Without a platform or a leaderboard service the command ends without a reply, though its
	// caller still counts it as handled.
	CLeaderboards* pLeaderboards = pPlatform ? pPlatform->GetLeaderboards() : nullptr;
	if (!pLeaderboards)
		return;
	const String& id = CommandArg(e, 1);
	switch (e.id) {
	case APPCMD_SHOW_LB_UI:
		// No name: every leaderboard.
		pLeaderboards->ShowLeaderboardUI(id.IsEmpty() ? nullptr : id.GetText());
		break;
	case APPCMD_SOCIAL_SIGNINOUT:
		// While a sign-in is still under way the toggle does nothing, as IsSignedIn cannot yet
		// tell which way to switch.
		if (pLeaderboards->IsBusy(CLeaderboards::REQUEST_SIGN_IN))
			break;
		if (pLeaderboards->IsSignedIn())
			pLeaderboards->SignOut();
		else
			pLeaderboards->SignIn(String(), String());
		break;
	case APPCMD_CHEAT_SIGNIN:
		// Unlike the toggle above, this asks for a sign-in whatever the current state.
		pLeaderboards->SignIn(String(), String());
		break;
	case APPCMD_CHEAT_SIGNOUT:
		pLeaderboards->SignOut();
		break;
	case APPCMD_CHEAT_TIME:
		// Posts only with a leaderboard name and a signed-in player; otherwise it does nothing.
		if (!id.IsEmpty() && pLeaderboards->IsSignedIn()) {
			SLeaderboardRequest request;
			request.m_iID = 0;
			request.m_strName = id;
			request.m_strExtra = "null";
			SLeaderboardScore score;
			score.m_fValue = 666.0f;
			// The flag goes with m_fValue: it marks the score as a float.
			score.m_uFlags = SLeaderboardScore::FLAG_FLOAT;
			pLeaderboards->PostScore(request, score);
		}
		break;
	default:
		break;
	}
}

} // namespace vorn
