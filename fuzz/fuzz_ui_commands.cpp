// The gameplay interface's console commands from untrusted lines, on the
// interface test rig (the game application offscreen on this build's
// content, quads on a recording device): each line one of the 26 command
// names with missing, extra or hostile words (a token of up to 1 MiB,
// quotes, ";", NUL and bytes that are no UTF-8, "1e40", "0x", huge numbers,
// station names, "sticky"), sometimes a frame between lines. Must hold: no
// crash, every item of the interface's tree links back to the item that
// holds it, and the three state queries leave "1", "0" or, short of words,
// the empty result the console starts each line with. "hud_text" also gets
// lines of its own grammar (its text commands and slot keywords in any
// case, hex and signed point indices, huge and negative speeds, fade times
// and colours), and a "main_view" hosts the banner that "set_hint_message"
// fills with any arguments. The base camp's interface lives beside it over
// the rig's camp fixture and takes its four commands ("set_base_cam",
// "set_available_stations", "set_attention_stations", "pick_drop_point")
// with the same words: the camera index must be the argument's 32-bit value
// less one, wrapped, and only the stations a line names change their flags.
// Some inputs host the title's or the cutscene's interface over the rig's
// world instead of the camp's and send them their commands ("load_campaign",
// "setup_campaign", "show_title", "show_save_slots", "show_changelog",
// "show_achievement"; "show_logo", "setup_campaign",
// "hide_logo_and_campaign", "create_campaign", "camera_set" with paths):
// "create_campaign" of plain words must act only on exactly two arguments,
// and a "camera_set" path that does not resolve must keep the camera node.
// Some inputs host the world map's interface over the fixture map and
// campaign of the world map's tests and send it its eight commands with the
// same words and with drop points' names, hostile ones among them, frames
// between: the line "sim deploy" makes of a name must hand the name on as
// one token, the same token the command was given.
// Some host the credits' interface and send "end_credits" with any words:
// the fade it starts must have a finite, positive speed.
// Some host the mission screen over the rig's mission fixture and send it
// its 21 commands with the same words, frames between: no floating text
// may hold a number that is not finite, and a line of plain words may
// change the mission's "state" and "outcome" only as its command allows.
// However its words read, "ui_show_op_sheet" leaves at most one sheet on
// the root. One rig serves every
// input: it starts in about a second, so each input only clears what the
// one before left.
#include "engine/db/console/DBConsole.h"
#include "game/app/App.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/Simulation.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/basecamp/UIBaseCampView.h"
#include "game/ui/basecamp/UIGameplayBaseCamp.h"
#include "game/world/camera/BaseCampCamera.h"
#include "game/world/GameWorldBaseCamp.h"
#include "game/ui/frontend/UIGameplayCredits.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "game/ui/frontend/UIGameplayCutscene.h"
#include "game/ui/frontend/UIGameplayTitle.h"
#include "game/ui/worldmap/UIGameplayWorldMap.h"
#include "game/world/GameWorldMap.h"
#include "engine/db/console/CommandRegistry.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"
#include "fuzz/FuzzHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

const char* const kCommands[] = {"ui_reload", "ui_screen", "hud_text", "ui_vignette", "pause", "resume", "exit_campaign",
	"cutscene_end", "test", "is_state_on", "is_state_off", "is_channel_equal", "popup_ok", "popup_yes_no",
	"popup_upgrade_station", "popup_upgrade_slot", "popup_complete_task", "ui_show_station", "ui_show_op_sheet",
	"set_hint_message", "set_station_hint", "set_button_hint", "ui_refresh_all", "ui_refresh_station", "ui_refresh_mail",
	"ui_refresh_mail_stats"};
constexpr size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

const char* const kCampCommands[] = {"set_base_cam", "set_available_stations", "set_attention_stations", "pick_drop_point"};
constexpr size_t kCampCommandCount = sizeof(kCampCommands) / sizeof(kCampCommands[0]);

const char* const kWords[] = {"barracks", "Barracks", "recruitment", "Recruitment", "armory", "hospital", "treatment",
	"headquarter", "deployment", "nosuch", "sticky", "STICKY", "1", "0", "-1", "5", "16", "0x", "0x10", "0xFFFFFFFF",
	"-0x80000000", "1e40", "-1e40", "3e38", "-3e38", "1e-40", "nan", "inf", "-inf", "2147483648", "-2147483649",
	"340282366920938463463374607431768211456", "0.5", "\"\"", "\"a b\"", "\"", "\"x\\\"y\"", "'", ";", "\\", "ui_yes",
	"\"rig_mark yes\"", "mail_1", "dialog", "%s%n", "\xff\xfe", "\xc3", "\xe2\x82", "\xc3\xa9t\xc3\xa9", "\x01\x7f",
	"\t", "show", "hide", "1e40 1e40 1e40 1e40"};
constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

const char* const kTextCommands[] = {"print", "clear", "style", "alpha", "attach", "attach_snapshot", "print_font",
	"print_argb", "is_typing", "newline"};
const char* const kTextSlots[] = {"all", "topright", "TR", "topleft", "TL", "bottomleft", "BL", "bottomright", "BR",
	"topcenter", "TC", "bottomcenter", "BC", "subtitle", "ST", "center", "C", "BUBBLE_A", "BA", "BUBBLE_B", "BB",
	"BUBBLE_C", "bubble", "x"};
const char* const kTextArgs[] = {"normal", "typewriter", "normal_no_bkg", "typewriter_no_bkg", "speech_bubble",
	"TYPEWRITER", "0", "-5", "1", "0x1", " 0X0", "x1", "+1", "-1", "\t7", "0xFFFFFFFFFFFF", "99999999999999999999",
	"-1e40", "1e40", "3e38", "-3e38", "1e-40", "50%", "nan", "inf", "title", "tiny_bold", "nosuch", "newline",
	"a_newline_b", "root", "null", "Camera", "#", ""};

const char* const kTitleCommands[] = {"load_campaign", "setup_campaign", "show_title", "show_save_slots",
	"show_changelog", "show_achievement"};
const char* const kCutsceneCommands[] = {"show_logo", "setup_campaign", "hide_logo_and_campaign", "create_campaign",
	"camera_set"};
const char* const kFrontWords[] = {"easy", "hard", "wolf_red_0429", "bear_blue_1111", "..", "a..b", ".", "cams.close",
	"close", "cams", "nope", "\"wolf red\"", "\"x;quit_nice\"", "\"\"", "root", "Ortho", "\"a.b.c\""};

const char* const kWorldMapCommands[] = {"ui_return_to_basecamp", "ui_worldmap_deploy", "ui_worldmap_drop_ops",
	"ui_center_current_destination", "ui_squad_pause", "ui_squad_play", "ui_squad_stop", "ui_squad_deploy"};
constexpr size_t kWorldMapCommandCount = sizeof(kWorldMapCommands) / sizeof(kWorldMapCommands[0]);
const char* const kWorldMapWords[] = {"dp_0", "dp_1", "dp_2", "DP_1", "mission_a", "poi_rich", "\"dp_1\"",
	"\"x\\\";ui_squad_stop;\"", "\"a;b\"", "\"q\\\"\"", "\"\\\\\"", "\"dp_1\\n\"", "\"dp_1 dp_2\""};
constexpr size_t kWorldMapWordCount = sizeof(kWorldMapWords) / sizeof(kWorldMapWords[0]);
constexpr I32 kWorldMapSpyId = 0x776d; // "wm"

const char* const kMissionCommands[] = {"ui_scenario_close_debriefing", "ui_scenario_close_briefing",
	"ui_scenario_force_retreat", "ui_scenario_force_victory", "ui_scenario_force_defeat", "ui_action_evac_nowarn",
	"ui_zoom_out", "ui_zoom_in", "ui_next_yaw", "ui_prev_yaw", "ui_zero_yaw", "ui_pause", "ui_unpause",
	"ui_pause_toggle", "dbg_reset_abilities", "dbg_kill_all_enemies", "dbg_full_heal_all", "scenario_tutorial_mode",
	"ui_print3d", "ui_notify", "ui_message"};
constexpr size_t kMissionCommandCount = sizeof(kMissionCommands) / sizeof(kMissionCommands[0]);

constexpr size_t kLongest = size_t(1) << 20;

void Check(bool ok, const char* what) {
	if (!ok) {
		std::fprintf(stderr, "fuzz_ui_commands: %s\n", what);
		std::abort();
	}
}

// Every item below the root links back to its holder.
void CheckLinks(const IUIItem& item) {
	for (UI32 i = 0; i < item.GetChildCount(); ++i) {
		const IUIItem* pChild = item.GetChild(i);
		Check(pChild && pChild->GetParent() == &item, "an item's parent link does not name its holder");
		CheckLinks(*pChild);
	}
}

// "ui_show_op_sheet" keeps at most one sheet on the root, whatever its words.
void CheckOneSheet(const IUIItem& root) {
	UI32 sheets = 0;
	for (UI32 i = 0; i < root.GetChildCount(); ++i)
		sheets += root.GetChild(i)->GetName().Equals(String("op_sheet")) ? 1 : 0;
	Check(sheets <= 1, "more than one operative sheet on the root");
}

bool IsQuery(size_t command) {
	const char* name = kCommands[command];
	return !std::strcmp(name, "is_state_on") || !std::strcmp(name, "is_state_off") || !std::strcmp(name, "is_channel_equal");
}

// Writes down the tokens of each "fuzz_wm_spy" line.
struct SWorldMapSpy {
	TEventListener<Event_UserCommand> listener;
	std::vector<std::string> args;
	std::vector<I32> types;
	void OnSpy(Event_UserCommand& e) {
		args.clear();
		types.clear();
		for (UI32 i = 1; e.args && i < e.args->GetCount(); ++i) {
			args.emplace_back((*e.args)[i].text.GetText());
			types.push_back(I32((*e.args)[i].type));
		}
	}
};

struct SRigHolder {
	test::CUIRig rig;
	SWorldMapSpy spy;
	DBRef current;
	DBRef target;
	bool bCommandMode = false;
	TSmartPtr<CGameWorldBaseCamp> spCamp;
	TSmartPtr<CGameWorldScenario> spMission;
	SRigHolder() {
		if (!rig.IsReady()) {
			std::fprintf(stderr, "fuzz_ui_commands: the rig did not start: %s\n", rig.GetError().c_str());
			std::abort();
		}
		const CDBConsole& console = rig.App().GetConsole();
		current = console.GetCurrent();
		target = console.GetTarget();
		bCommandMode = console.IsCommandMode();
		// The camp's stations from the fixture's definitions, as the base
		// camp's tests make them.
		CDatabase* pDb = rig.App().GetDatabase();
		Check(test::RunFixture(pDb, "ui_basecamp.hxx"), "the camp fixture did not load");
		CSimulation* pSim = rig.App().GetSimulation();
		Check(pSim && pSim->Init(pDb->GetRoot().GetOrCreateChild("ui_basecamp_campaign")), "no campaign for the camp");
		const DBRef list = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
		Check(list.IsValid(), "no station list");
		list.RemoveChildren(nullptr);
		const DBRef defs = pDb->GetRoot().ResolvePath("/ui_basecamp.stations");
		for (I32 i = 0; i < defs.GetChildCount(); ++i) {
			CDBNode* pDef = defs.GetChild(i).GetNode();
			const DBRef copy = list.CreateChild("ui_station", pDef->GetName().GetText());
			if (copy.IsValid())
				copy.GetNode()->CopyFrom(pDef);
		}
		spCamp = MakeRef<CGameWorldBaseCamp>();
		Check(spCamp->Init(pDb->GetRoot().ResolvePath("/ui_basecamp.level")), "the camp level did not load");
		Check(test::RunFixture(pDb, "ui_mission.hxx"), "the mission fixture did not load");
		const DBRef scenario = rig.App().GetScenarioNode();
		Check(scenario.IsValid(), "no scenario node for the mission");
		spMission = MakeRef<CGameWorldScenario>(scenario);
		Check(spMission->Init(pDb->GetRoot().ResolvePath("/ui_mission.level")), "the mission level did not load");
		pDb->RegisterCommand(kWorldMapSpyId, "fuzz_wm_spy", "Records its arguments for the world map's lines.",
			spy.listener, &spy, &SWorldMapSpy::OnSpy);
	}
	~SRigHolder() {
		if (CDatabase* pDb = rig.App().GetDatabase())
			pDb->RemoveCommandListener(spy.listener);
	}
};

// A word the console keeps as one token, as it stands.
bool IsPlainWord(const std::string& word) {
	if (word.empty())
		return false;
	for (char c : word)
		if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '+' && c != '.')
			return false;
	return true;
}

bool IsPlainLine(const std::vector<std::string>& words) {
	for (const std::string& word : words)
		if (!IsPlainWord(word))
			return false;
	return true;
}

// What a camp command of plain words must have left: the camera index, the
// stations' locked and pulsing flags.
void CheckCampLine(CUIGameplayBaseCamp& camp, size_t command, const std::vector<std::string>& words) {
	const auto named = [&](const CBaseCampStation& station) {
		for (const std::string& word : words)
			if (station.GetName().Equals(String(word.c_str()), true))
				return true;
		return false;
	};
	const TArray<TSmartPtr<CBaseCampStation>>& stations = camp.GetStations();
	CGameWorldBaseCamp* pWorld = camp.GetBaseCampWorld();
	switch (command) {
	case 0:
		if (pWorld && pWorld->GetCamera()) {
			const UI32 value = words.empty() ? 0u : UI32(String(words[0].c_str()).ToInt());
			Check(pWorld->GetCamera()->GetCameraIndex() == value - 1u, "the camera index is not the value less one");
		}
		break;
	case 1:
	case 2:
		for (UI32 i = 0; i < stations.GetCount(); ++i) {
			const CBaseCampStation& station = *stations[i];
			const bool bFlag = command == 1 ? station.IsMarkerHidden() : station.IsPulsing();
			if (command == 1 && !words.empty())
				Check(bFlag == !named(station), "a station's lock does not follow the names");
			else if (command == 1)
				Check(!bFlag, "a station stayed locked without names");
			else
				Check(bFlag == named(station), "a station's pulse does not follow the names");
		}
		break;
	default:
		break;
	}
}

// A stage the lines asked for ("exit_campaign") would leave the rig's
// state at the next frame: the switch is called off.
void StayInRigState(test::CUIRig& rig) {
	TStateMachine<CAppState>& machine = rig.App().GetStateMachine();
	if (machine.GetPending() && machine.GetPending() != machine.GetCurrent())
		machine.SetState("UIRIG", TState<CAppState>::FLAG_FORCE);
}

// What the input before left: the interface's children, the pause, the
// overlays and where the console stands.
void Reset(SRigHolder& holder) {
	test::CUIRig& rig = holder.rig;
	CDBConsole& console = rig.App().GetConsole();
	console.SetCurrent(holder.current);
	console.SetTarget(holder.target);
	console.SetCommandMode(holder.bCommandMode);
	rig.Root().RemoveAllChildren();
	rig.Root().AddChild(MakeRef<UIBaseCampView>(), String("main_view"), rig.Root().GetFrame());
	for (const char* line : {"hud_text clear all", "hud_text style all normal 0", "hud_text alpha all 1 0"})
		rig.Console(line);
	for (const char* line : {"resume", "ui_screen 0 0 0 0 0", "ui_vignette 0 0 0 0 1 0"})
		rig.Console(line);
	StayInRigState(rig);
	rig.RunFrame();
}

std::string Word(CSteer& steer, const uint8_t* data, size_t size, bool& bLongUsed) {
	const uint8_t kind = steer.Next();
	switch (kind % 8) {
	case 0: { // raw bytes of the input, NUL and high bytes included
		const size_t n = steer.Next() % 12;
		std::string raw;
		for (size_t i = 0; i < n; ++i)
			raw += char(steer.Next());
		return raw;
	}
	case 1: // a very long token, once per input
		if (!bLongUsed && size > 0) {
			bLongUsed = true;
			// One read a statement: the operands of + are read in no set order.
			const size_t high = steer.Next();
			const size_t low = steer.Next();
			const size_t n = std::min(kLongest, (high << 12) + (low << 4) + 1);
			std::string text(n, 'a');
			for (size_t i = 0; i < n; i += 97)
				text[i] = char(data[i % size] | 0x20);
			return text;
		}
		return "";
	default:
		return kWords[steer.Next() % kWordCount];
	}
}

// Flips the case of each letter where the steer says so.
std::string AnyCase(CSteer& steer, const char* word) {
	std::string out(word);
	const uint8_t mask = steer.Next();
	for (size_t i = 0; i < out.size(); ++i)
		if ((mask >> (i % 8)) & 1)
			out[i] = char(std::isupper(static_cast<unsigned char>(out[i])) ? std::tolower(static_cast<unsigned char>(out[i]))
																		  : std::toupper(static_cast<unsigned char>(out[i])));
	return out;
}

// A line of the text layer's own grammar.
std::string TextLine(CSteer& steer) {
	std::string line = "hud_text ";
	const size_t command = steer.Next() % (sizeof(kTextCommands) / sizeof(kTextCommands[0]));
	line += (steer.Next() & 3) == 0 ? AnyCase(steer, kTextCommands[command]) : std::string(kTextCommands[command]);
	line += " ";
	line += AnyCase(steer, kTextSlots[steer.Next() % (sizeof(kTextSlots) / sizeof(kTextSlots[0]))]);
	const int args = steer.Next() % 5;
	for (int i = 0; i < args; ++i) {
		const char* arg = kTextArgs[steer.Next() % (sizeof(kTextArgs) / sizeof(kTextArgs[0]))];
		line += std::string(" \"") + arg + "\"";
	}
	return line;
}

// A word of the front end's lines: its names and paths, or any other word.
std::string FrontWord(CSteer& steer, const uint8_t* data, size_t size, bool& bLongUsed) {
	if (steer.Next() & 1)
		return kFrontWords[steer.Next() % (sizeof(kFrontWords) / sizeof(kFrontWords[0]))];
	return Word(steer, data, size, bLongUsed);
}

// The title's or the cutscene's interface over the rig's world, sent its
// commands; the campaign the lines may have made gives way to the camp's.
void RunFrontEnd(test::CUIRig& rig, CSteer& steer, const uint8_t* data, size_t size, bool bCutscene) {
	CGameWorld* pWorld = &rig.World();
	TSmartPtr<CUIGameplay> spUI;
	CUIGameplayCutscene* pCutscene = nullptr;
	if (bCutscene) {
		TSmartPtr<CUIGameplayCutscene> spCutscene = CUIGameplayCutscene::Create(nullptr, pWorld);
		pCutscene = spCutscene;
		spUI = spCutscene.Get();
	} else {
		spUI = MakeRef<CUIGameplayTitle>(pWorld);
	}
	IUIAppHost* pHost = GetUIAppHost();
	bool bLongUsed = false;
	for (int lines = 0; lines < 16 && steer.More(); ++lines) {
		const uint8_t op = steer.Next();
		if (op % 8 == 7) {
			spUI->Update(1.0f / 60.0f);
			StayInRigState(rig);
			continue;
		}
		const size_t count = bCutscene ? sizeof(kCutsceneCommands) / sizeof(kCutsceneCommands[0])
									   : sizeof(kTitleCommands) / sizeof(kTitleCommands[0]);
		const char* name = bCutscene ? kCutsceneCommands[steer.Next() % count] : kTitleCommands[steer.Next() % count];
		std::vector<std::string> words(steer.Next() % 4);
		std::string line = name;
		for (std::string& word : words) {
			word = FrontWord(steer, data, size, bLongUsed);
			line += " " + word;
		}
		if (pCutscene && !std::strcmp(name, "camera_set")) {
			CSGObject* pBefore = pCutscene->GetCameraNode();
			TArray<String> args;
			for (const std::string& word : words)
				args.Add(String(word.c_str()));
			if (pCutscene->HandleCommand("camera_set", args) == 0)
				Check(pCutscene->GetCameraNode() == pBefore, "a camera path that does not resolve moved the camera node");
			else
				Check(pCutscene->GetCameraNode() != nullptr, "a camera path answered 1 without a node");
			continue;
		}
		const bool bCreate = pCutscene && !std::strcmp(name, "create_campaign");
		const I32 request = pCutscene ? pCutscene->GetRequest() : 0;
		const CDBNode* pCampaign = pHost ? pHost->GetCampaign().GetNode() : nullptr;
		rig.Console(line.c_str());
		StayInRigState(rig);
		// Names and paths only: the lexer splits a sign off a number, and
		// a word beyond a string's 32765 characters reaches the command cut
		// into more tokens than it was written as.
		bool bNames = true;
		for (const std::string& word : words)
			bNames = bNames && !word.empty() && word.size() < 1000 &&
					 std::all_of(word.begin(), word.end(), [](char c) {
						 return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
					 });
		if (bCreate && bNames && words.size() != 2) {
			Check(pCutscene->GetRequest() == request, "create_campaign acted on a line without two arguments");
			Check(!pHost || pHost->GetCampaign().GetNode() == pCampaign, "create_campaign made a campaign of the wrong words");
		}
		CheckLinks(rig.Root());
	}
	spUI->Update(1.0f / 60.0f);
	StayInRigState(rig);
	CheckLinks(rig.Root());
	spUI = nullptr;
	CDatabase* pDb = rig.App().GetDatabase();
	rig.App().GetSimulation()->Init(pDb->GetRoot().GetOrCreateChild("ui_basecamp_campaign"));
}

// A word of the world map's lines: a drop point's name, plain or hostile,
// or any other word.
std::string WorldMapWord(CSteer& steer, const uint8_t* data, size_t size, bool& bLongUsed) {
	if (steer.Next() & 1)
		return kWorldMapWords[steer.Next() % kWorldMapWordCount];
	return Word(steer, data, size, bLongUsed);
}

// The first argument the console hands a command given these words: the
// spy is given the same words.
std::string FirstArgument(SRigHolder& holder, const std::string& words) {
	holder.spy.args.clear();
	holder.rig.Console(("fuzz_wm_spy" + words).c_str());
	return holder.spy.args.empty() ? std::string() : holder.spy.args[0];
}

// The world map's interface over the fixture map, sent its commands. Each
// "sim deploy" line it runs must carry the name it was given as one token.
void RunWorldMap(SRigHolder& holder, CSteer& steer, const uint8_t* data, size_t size) {
	test::CUIRig& rig = holder.rig;
	const DBRef current = CEngineGameApp::GetDBRef("/game.current");
	const String none;
	const String world = current.GetString("world", none);
	CSimulation* pSim = test::StartWorldMapCampaign(rig);
	Check(pSim != nullptr, "the world map's campaign did not start");
	TSmartPtr<CGameWorldMap> spMap = test::MakeWorldMapLevel(rig);
	Check(spMap, "the world map's level did not load");
	TSmartPtr<CUIGameplayWorldMap> spUI = CreateWorldMapUI(spMap);
	Check(spUI, "no world map interface");
	const auto frames = [&](int count) {
		for (int i = 0; i < count; ++i) {
			spUI->Update(1.0f / 60.0f);
			StayInRigState(rig);
		}
	};
	frames(1);
	rig.CommandsRun().clear();
	std::vector<std::string> names;
	bool bLongUsed = false;
	for (int lines = 0; lines < 16 && steer.More(); ++lines) {
		const uint8_t op = steer.Next();
		if (op % 8 == 7) {
			// Up to a whole fade and drop.
			frames(1 + steer.Next() % 64);
			continue;
		}
		const size_t command = steer.Next() % kWorldMapCommandCount;
		std::string words;
		const int count = steer.Next() % 4;
		for (int i = 0; i < count; ++i)
			words += " " + WorldMapWord(steer, data, size, bLongUsed);
		if (command == WORLDMAP_CMD_DEPLOY)
			names.push_back(FirstArgument(holder, words));
		rig.Console((kWorldMapCommands[command] + words).c_str());
		StayInRigState(rig);
		CheckLinks(rig.Root());
	}
	// The last fade covers the screen and runs its line.
	frames(45);
	const std::string head = "sim deploy ";
	const std::string tail = ";ui_worldmap_drop_ops";
	const std::vector<std::string> run = rig.CommandsRun();
	for (const std::string& line : run) {
		if (line.compare(0, head.size(), head) != 0)
			continue;
		Check(line.size() >= head.size() + tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0,
			"a deployment line does not end with the drop");
		const std::string name = line.substr(head.size(), line.size() - head.size() - tail.size());
		// Beyond a string constant's length the console cuts any token.
		if (name.size() > 30000)
			continue;
		holder.spy.args.clear();
		rig.Console(("fuzz_wm_spy " + name).c_str());
		if (holder.spy.args.size() != 1 || holder.spy.types[0] != TOKEN_STRING_CONSTANT ||
			std::find(names.begin(), names.end(), holder.spy.args[0]) == names.end()) {
			std::fprintf(stderr, "fuzz_ui_commands: '%.200s' does not hand on a given name as one token\n", line.c_str());
			std::abort();
		}
	}
	spUI = nullptr;
	spMap = nullptr;
	StayInRigState(rig);
	CheckLinks(rig.Root());
	current.SetString("world", world);
	CDatabase* pDb = rig.App().GetDatabase();
	pSim->Init(pDb->GetRoot().GetOrCreateChild("ui_basecamp_campaign"));
}

// The credits' interface over the rig's world, sent "end_credits" with any
// words ("3%", "nan", "1e40", a token of 1 MiB): the speed of the fade it
// starts must be finite and positive.
void RunCredits(test::CUIRig& rig, CSteer& steer, const uint8_t* data, size_t size) {
	TSmartPtr<CUIGameplayCredits> spUI = MakeRef<CUIGameplayCredits>(&rig.World());
	spUI->Update(1.0f / 60.0f);
	bool bLongUsed = false;
	for (int lines = 0; lines < 8 && steer.More(); ++lines) {
		std::string line = "end_credits";
		const int words = steer.Next() % 3;
		for (int i = 0; i < words; ++i)
			line += " " + Word(steer, data, size, bLongUsed);
		rig.Console(line.c_str());
		const float speed = spUI->GetFadeSpeed();
		Check(std::isfinite(speed) && speed > 0.0f, "end_credits began a fade that never covers the screen");
		if (steer.Next() & 1)
			spUI->Update(1.0f / 60.0f);
		StayInRigState(rig);
		CheckLinks(spUI->GetRoot());
	}
	spUI = nullptr;
	StayInRigState(rig);
}

} // namespace

// The mission screen over the fixture mission, sent its commands. A line of
// plain words may move "state" and "outcome" only as its command allows;
// the floating texts stay finite.
void RunMission(SRigHolder& holder, CSteer& steer, const uint8_t* data, size_t size) {
	CGameWorldScenario* pMission = holder.spMission;
	pMission->SetState(steer.Next() % 3);
	pMission->SetOutcome(steer.Next() % 4);
	TSmartPtr<CUIGameplayScenario> spUI = CreateScenarioUI(pMission);
	bool bLongUsed = false;
	for (int lines = 0; lines < 16 && steer.More(); ++lines) {
		const uint8_t op = steer.Next();
		if (op % 8 == 7) {
			spUI->Update(1.0f / 60.0f);
			continue;
		}
		const size_t command = steer.Next() % kMissionCommandCount;
		std::string line = kMissionCommands[command];
		std::vector<std::string> words(steer.Next() % 11);
		for (std::string& word : words) {
			word = Word(steer, data, size, bLongUsed);
			line += " " + word;
		}
		const UI32 state = pMission->GetState();
		const UI32 outcome = pMission->GetOutcome();
		holder.rig.Console(line.c_str());
		StayInRigState(holder.rig);
		// Only a line of plain words surely runs as one statement (a quote
		// left open or a closing backslash holds the line back).
		if (IsPlainLine(words)) {
			const UI32 nowState = pMission->GetState();
			const UI32 nowOutcome = pMission->GetOutcome();
			const std::string name = kMissionCommands[command];
			if (name == "ui_scenario_close_briefing")
				Check(nowOutcome == outcome && nowState == (state == 0 ? 1u : state), "the briefing's close moved the phase wrongly");
			else if (name == "ui_scenario_force_retreat" || name == "ui_scenario_force_victory" ||
				name == "ui_scenario_force_defeat")
				Check(state == 1 ? nowState == 2 && nowOutcome >= 1 && nowOutcome <= 3
								 : nowState == state && nowOutcome == outcome,
					"a forced end ignored its phase");
			else if (name == "ui_action_evac_nowarn")
				Check(nowState == 2 && (nowOutcome == 1 || nowOutcome == 2), "the evacuation did not end the mission");
			else if (name != "ui_scenario_close_debriefing" || state != 2)
				Check(nowState == state && nowOutcome == outcome, "a command moved the mission's phase");
		}
		for (const SPrint3DText& text : spUI->GetFloatingTexts()) {
			const float values[] = {text.m_vPosition.x, text.m_vPosition.y, text.m_vPosition.z, text.m_vVelocity.x,
				text.m_vVelocity.y, text.m_vVelocity.z, text.m_Color.a, text.m_Color.r, text.m_Color.g, text.m_Color.b,
				text.m_fDrag, text.m_fRemaining};
			for (float value : values)
				Check(std::isfinite(value), "a floating text holds a number that is not finite");
		}
	}
	spUI = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static SRigHolder s_Holder;
	test::CUIRig& rig = s_Holder.rig;
	Reset(s_Holder);
	CSteer steer(data, size);
	// One input in sixteen is the world map's.
	if (size > 0 && (data[0] & 0xC3) == 0x42) {
		steer.Next();
		RunWorldMap(s_Holder, steer, data, size);
		rig.RunFrame();
		StayInRigState(rig);
		return 0;
	}
	// One input in sixteen is the mission screen's.
	if (size > 0 && (data[0] & 0xC3) == 0x81) {
		steer.Next();
		RunMission(s_Holder, steer, data, size);
		rig.RunFrame();
		StayInRigState(rig);
		return 0;
	}
	// One input in four is the front end's, one in four of those the
	// credits'.
	if (size > 0 && (data[0] & 3) == 3 && (data[0] & 0x18) == 0x18) {
		steer.Next();
		RunCredits(rig, steer, data, size);
		rig.RunFrame();
		StayInRigState(rig);
		return 0;
	}
	// One input in four is the front end's.
	if (size > 0 && (data[0] & 3) == 3) {
		steer.Next();
		RunFrontEnd(rig, steer, data, size, (data[0] & 4) != 0);
		rig.RunFrame();
		StayInRigState(rig);
		return 0;
	}
	TSmartPtr<CUIGameplayBaseCamp> spCamp = CreateBaseCampUI(s_Holder.spCamp);
	spCamp->Update(1.0f / 60.0f);
	bool bLongUsed = false;
	for (int lines = 0; lines < 16 && steer.More(); ++lines) {
		const uint8_t op = steer.Next();
		if (op % 8 == 7) {
			rig.RunFrame();
			spCamp->Update(1.0f / 60.0f);
			StayInRigState(rig);
			continue;
		}
		if (op % 8 == 5) {
			const size_t command = steer.Next() % kCampCommandCount;
			std::string line = kCampCommands[command];
			std::vector<std::string> words(steer.Next() % 4);
			for (std::string& word : words) {
				word = Word(steer, data, size, bLongUsed);
				line += " " + word;
			}
			rig.Console(line.c_str());
			StayInRigState(rig);
			if (IsPlainLine(words))
				CheckCampLine(*spCamp, command, words);
			continue;
		}
		if (op % 8 == 6) {
			const std::string text = TextLine(steer);
			const std::string result = rig.Console(text.c_str());
			if (!(result.empty() || result == "1")) {
				std::fprintf(stderr, "fuzz_ui_commands: '%.200s' left the result '%.200s'\n", text.c_str(), result.c_str());
				std::abort();
			}
			continue;
		}
		const size_t command = steer.Next() % kCommandCount;
		std::string line = kCommands[command];
		const int words = steer.Next() % 8;
		for (int i = 0; i < words; ++i) {
			line += (op & 0x80) && i == 0 ? "\t" : " ";
			line += Word(steer, data, size, bLongUsed);
		}
		const std::string result = rig.Console(line.c_str());
		StayInRigState(rig);
		// One statement: the query's answer, or with too few words the
		// result the console cleared, is the console's result.
		const std::string read(line.c_str());
		if (IsQuery(command) && read.find_first_of(";\n\r") == std::string::npos &&
			!(result == "1" || result == "0" || result.empty())) {
			std::fprintf(stderr, "fuzz_ui_commands: '%.200s' left the result '%.200s'\n", read.c_str(), result.c_str());
			std::abort();
		}
		CheckLinks(rig.Root());
		CheckOneSheet(rig.Root());
	}
	rig.RunFrame();
	CheckLinks(rig.Root());
	CheckOneSheet(rig.Root());
	spCamp = nullptr;
	StayInRigState(rig);
	return 0;
}
