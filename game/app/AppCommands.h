/*
 * AppCommands.h: the ids of the application's console commands and their
 * registration table. Every command is registered with one listener of the
 * application and dispatched by its id, so the ids, the names and the order
 * in which "help" lists them are fixed here in one place.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

enum EAppCommand : I32 {
	APPCMD_START = 0,
	APPCMD_EXPORT = 1,
	APPCMD_GO = 2,
	APPCMD_CUTSCENE = 3,
	APPCMD_SET_OUTRO = 4,
	APPCMD_GO_AFTER_CUTSCENE = 5,
	APPCMD_DIR = 6,
	APPCMD_CD = 7,
	APPCMD_CCD = 8,
	APPCMD_EXEC = 9,
	APPCMD_LOAD = 10,
	APPCMD_PRINT = 11,
	APPCMD_RDC = 12,
	APPCMD_LOADRES = 13,
	APPCMD_UNLOADRES = 14,
	APPCMD_RELOADRES = 15,
	APPCMD_REFRESHRES = 16,
	APPCMD_STATE_SWITCH = 17,
	APPCMD_WHO = 18,
	APPCMD_HELP = 19,
	APPCMD_LSE = 20,
	APPCMD_DB = 21,
	APPCMD_BIND = 22,
	APPCMD_UNBIND = 23,
	APPCMD_RS = 24,
	APPCMD_RT = 25,
	APPCMD_DEVMENU = 26,
	APPCMD_FLIP_BOOL = 28,
	APPCMD_GAME_SAVE = 29,
	APPCMD_GAME_LOAD = 30,
	APPCMD_GO_HOME = 31,
	APPCMD_RATE_GAME = 32,
	APPCMD_POST_CREDITS_OUTRO = 33,
	APPCMD_CHEAT_ACH = 34,
	APPCMD_CHEAT_TIME = 35,
	APPCMD_SHOW_LB_UI = 36,
	APPCMD_SOCIAL_SIGNINOUT = 37,
	APPCMD_CHEAT_SIGNIN = 38,
	APPCMD_CHEAT_SIGNOUT = 39,
	APPCMD_MESHBUILDER = 40,
	APPCMD_SIM = 41,
	APPCMD_DELETE_SAVE = 42,
	APPCMD_DELETE_ALL_SAVES = 43,
	APPCMD_EXPORT_SAVE = 44,
};

struct SAppCommandDef {
	I32 iId;
	const char* pszName;
	const char* pszHelp;
};

struct Event_UserCommand;

// The 45 commands in registration order.
static constexpr UI32 kAppCommandCount = 45;
extern const SAppCommandDef kAppCommands[kAppCommandCount];

// Token index of a command line (the command word is 0); the empty text when
// the line has no such token.
const String& CommandArg(const Event_UserCommand& e, UI32 index);
bool HasCommandArg(const Event_UserCommand& e, UI32 index);

} // namespace vorn
