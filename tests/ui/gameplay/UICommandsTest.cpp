// The gameplay interface's console commands, run on the rig's console: a
// transcript of the registered commands and of each line with its result
// and what it changed (tests/golden/ui/commands.txt), the reload that keeps
// the interface's node when its source is damaged, and the commands gone
// with the interface.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "game/app/App.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/text/UIGameDialogView.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/style/UIStyles.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// Types console lines into a rig and checks what they leave behind in the item tree, the gameplay
// interface and the database nodes. Each test builds its own rig, so state carries over between
// the lines of one test but not between tests. The long transcript test gathers everything in one
// string and compares it at the end, which makes the order of its lines part of the expected
// result. The other tests look at single cases: the campaign state, a reload, leaving the
// interface and the mail counters.
std::string Describe(const DBRef& node, const char* key) {
	return std::string(key) + "=" + node.GetString(key, EmptyString()).GetText();
}

// The popups of the root, each with its buttons.
std::string Popups(CUIRig& rig) {
	// The text is collected here first because the count that precedes it is known only after the
	// loop. The result has the form: popups 1 [Class title (label 'command' cancel)].
	std::ostringstream out;
	int count = 0;
	for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i) {
		IUIItem* pChild = rig.Root().GetChild(i);
		if (pChild->GetName() != String("popup"))
			continue;
		++count;
		out << " [" << pChild->GetClassDesc()->pszName;
		// The class check guards the cast below. A popup of another class adds just its class
		// name.
		if (IsKindOf(pChild, &UIGameDialogView::s_ClassDesc)) {
			const UIGameDialogView* pDialog = static_cast<UIGameDialogView*>(pChild);
			out << " " << pDialog->GetTitleKey().GetText();
			for (UI32 b = 0; b < pDialog->GetButtonCount(); ++b) {
				const SUIDialogButton& button = pDialog->GetButton(b);
				out << " (" << button.m_LabelKey.GetText() << " '" << button.m_Command.GetText() << "'"
					<< (button.m_bCancel ? " cancel" : "") << ")";
			}
		}
		out << "]";
	}
	return "popups " + std::to_string(count) + out.str();
}

TEST(UICommands, TheTranscriptOfTheCommandsMatchesItsGoldenFile) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	std::ostringstream out;
	const CCommandRegistry& registry = rig.App().GetDatabase()->GetCommands();
	out << "# the registered interface commands: id, name, help\n";
	// The order here is the order in the golden file, and the ids are written too, so a renumbered
	// command shows up as a difference.
	const char* const names[] = {"ui_reload", "ui_screen", "hud_text", "ui_vignette", "pause", "resume", "exit_campaign",
		"cutscene_end", "test", "is_state_on", "is_state_off", "is_channel_equal", "popup_ok", "popup_yes_no",
		"popup_upgrade_station", "popup_upgrade_slot", "popup_complete_task", "ui_show_station", "ui_show_op_sheet",
		"set_hint_message", "set_station_hint", "set_button_hint", "ui_refresh_all", "ui_refresh_station",
		"ui_refresh_mail", "ui_refresh_mail_stats"};
	for (const char* name : names) {
		// An absent command becomes a "missing" line instead of ending the test, so one run shows
		// the complete list.
		const UI32 slot = registry.Find(String(name));
		const SCommandRecord* pRecord = slot != CCommandRegistry::NO_INDEX ? registry.GetRecord(slot) : nullptr;
		if (pRecord)
			out << pRecord->id << " " << name << " \"" << pRecord->help.GetText() << "\"\n";
		else
			out << "missing " << name << "\n";
	}

	// Gives the channel queries below a known value: 0x10 and 16 are the same number in two
	// notations, and 15 is one off.
	rig.World().SetSignal(5, 16);
	// Looked up once and kept. That works because no line of this test runs ui_reload, which puts
	// a new node in place of the interface's old one.
	const DBRef stations = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
	// Each line with its result, then what it changed.
	const auto run = [&](const char* line, const std::function<std::string()>& after = nullptr) {
		// The command runs before the description is made, so the indented line shows the state it
		// left.
		const std::string result = rig.Console(line);
		out << "> " << line << "\n" << result << "\n";
		if (after)
			out << "  " << after() << "\n";
	};
	out << "\n# queries for scripts\n";
	for (const char* line : {"is_state_off nosuch", "is_state_on nosuch", "is_channel_equal 300 0", "is_channel_equal 5 0x10",
			 "is_channel_equal 5 16", "is_channel_equal 5 15", "is_channel_equal -1 0", "is_state_on", "test", "test x"})
		run(line);

	out << "\n# popups\n";
	run("popup_yes_no t m");
	out << "  " << Popups(rig) << "\n";
	// The quotes keep "rig_mark ok" together as one argument despite its space, so a popup can be
	// handed a command that has an argument of its own.
	run("popup_ok title message \"rig_mark ok\" ui_ok");
	run("popup_ok title message");
	out << "  " << Popups(rig) << "\n";
	run("popup_upgrade_station barracks 2");
	run("popup_upgrade_slot hospital 1 2");
	run("popup_complete_task mail_1 \"rig_mark claimed\"");
	out << "  " << Popups(rig) << "\n";

	out << "\n# station hints\n";
	const DBRef recruitment = stations.FindChild("recruitment");
	// Reads the node anew at each call. A missing sticky field counts as false and prints 0.
	const auto hint = [&] {
		return Describe(recruitment, "tutorial_hint") + " sticky=" +
			   (recruitment.GetBool("tutorial_hint_sticky", false) ? "1" : "0");
	};
	run("set_station_hint recruitment k sticky");
	out << "  " << hint() << "\n";
	// The earlier line again with capitals, so the transcript records how letter case is treated
	// in the station's name and in the word sticky.
	run("set_station_hint Recruitment k Sticky");
	out << "  " << hint() << "\n";
	run("set_station_hint recruitment");
	out << "  " << hint() << "\n";
	run("set_station_hint nosuch k sticky");
	const auto button = [&] { return Describe(stations.FindChild("barracks"), "button_hint"); };
	run("set_button_hint barracks upgrade", button);
	run("set_button_hint barracks", button);

	out << "\n# station screens (the campaign is in the base camp)\n";
	// Asks for the view at each call, since a show command can put another one in its place, and
	// covers the case of no view at all.
	const auto station = [&] {
		IUIStationView* pView = rig.Gameplay().GetStationView();
		return pView ? std::string(pView->GetClassDesc()->pszName) + " as " + pView->GetName().GetText()
					 : std::string("no station");
	};
	run("ui_refresh_station", station);
	run("ui_show_station Barracks", station);
	run("ui_show_station armory", station);
	run("ui_refresh_station");
	run("ui_refresh_mail");
	// Read after both refresh lines, so the count includes whatever they caused.
	out << "  the station's lists were refreshed " << rig.Gameplay().GetStationView()->GetListRefreshCount()
		<< " times\n";
	run("ui_show_station nosuch");

	out << "\n# overlays\n";
	run("ui_vignette 1 0 0 0 2 0.5");
	// 30 frames of 1/60 s make up the 0.5 s given as the command's last argument.
	rig.RunFrames(30);
	// A reference, so the reads after the next command see the new values without fetching the
	// vignette again.
	const SUIVignette& vignette = rig.Gameplay().GetVignette();
	out << "  vignette after 0.5 s: argb " << vignette.m_Current.a << " " << vignette.m_Current.r << " "
		<< vignette.m_Current.g << " " << vignette.m_Current.b << " size " << vignette.m_fCurrentSize << "\n";
	// Without the time argument the change is complete at once, so no frames are run before the
	// values are written.
	run("ui_vignette 0.5 0 0 1 3");
	out << "  at once: alpha " << vignette.m_Current.a << " size " << vignette.m_fCurrentSize << "\n";
	run("ui_screen 1 1 0 0 0");
	const SUIColorFade& overlay = rig.Gameplay().GetScreenOverlay();
	out << "  colour: argb " << overlay.m_Current.a << " " << overlay.m_Current.r << " " << overlay.m_Current.g << " "
		<< overlay.m_Current.b << "\n";
	run("ui_screen 0 0 0 0 0");

	const std::string actual = out.str();
	const std::string goldenPath = std::string(VORN_SOURCE_DIR) + "/tests/golden/ui/commands.txt";
	// Both sides use binary mode, so line ends are compared byte for byte. A golden file that
	// cannot be opened reads as empty text and counts as a difference.
	std::ifstream in(goldenPath, std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (actual != golden) {
		std::ofstream(test::BuildFolder() + "commands_actual.txt", std::ios::binary) << actual;
		// The variable only has to exist; its value is not looked at. The text in golden was read
		// before this write, so the updating run still fails and the next one compares with the
		// new file.
		if (std::getenv("VORN_UPDATE_GOLDEN"))
			std::ofstream(goldenPath, std::ios::binary) << actual;
	}
	EXPECT_EQ(actual, golden) << "actual transcript: " << test::BuildFolder() << "commands_actual.txt";
}

TEST(UICommands, StationScreensOpenOnlyInTheBaseCamp) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// A campaign on the world map; the lines run before the next frame
	// would switch the state.
	ASSERT_TRUE(rig.App().StartCampaign("easy"));
	CSimulation* pSim = rig.App().GetSimulation();
	pSim->SetState(SIMSTATE_WORLD_MAP);
	// Makes sure the state was really taken; otherwise the missing station view below could have
	// another cause.
	ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP);
	rig.Console("ui_show_station barracks");
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
	EXPECT_EQ(rig.Root().FindChild(String("barracks")), nullptr);
}

TEST(UICommands, AReloadOfADamagedSourceKeepsTheInterfaceNode) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef before = CEngineGameApp::GetDBRef("/game.ui");
	ASSERT_TRUE(before.IsValid());
	const I32 gameChildren = CEngineGameApp::GetDBRef("/game").GetChildCount();
	// Two ways to fail: a source that is cut short and one that does not exist. Both must return
	// false and leave the tree alone.
	EXPECT_FALSE(ReloadUINode("ui_fixtures/uigame_cut.hxx.txt"));
	EXPECT_FALSE(ReloadUINode("ui_fixtures/no_such_file.hxx"));
	const DBRef kept = CEngineGameApp::GetDBRef("/game.ui");
	// Compares node pointers, so even an equal copy in the old node's place would fail. The child
	// count then shows that no half-read node was left beside it.
	EXPECT_EQ(kept.GetNode(), before.GetNode());
	EXPECT_EQ(CEngineGameApp::GetDBRef("/game").FindChild("ui").GetNode(), before.GetNode());
	EXPECT_EQ(CEngineGameApp::GetDBRef("/game").GetChildCount(), gameChildren);
	EXPECT_TRUE(GetUIStyle("view").IsValid());
	EXPECT_TRUE(CEngineGameApp::GetDBRef("/game.ui.basecamp_stations.armory").IsValid());
	// The whole source reads again into a fresh node.
	rig.Console("ui_reload");
	// Fetched by path again, because the earlier reference stands for the old node. A different
	// pointer proves the source was read anew, and the unchanged child count that the old node was
	// replaced, not joined by a second one.
	const DBRef fresh = CEngineGameApp::GetDBRef("/game.ui");
	EXPECT_TRUE(fresh.IsValid());
	EXPECT_NE(fresh.GetNode(), before.GetNode());
	EXPECT_TRUE(GetUIStyle("dialog").IsValid());
	EXPECT_EQ(CEngineGameApp::GetDBRef("/game").GetChildCount(), gameChildren);
}

TEST(UICommands, TheCommandsLeaveWithTheInterface) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const CCommandRegistry& registry = rig.App().GetDatabase()->GetCommands();
	// Found first, so that its absence later means it was removed and not that it was never
	// registered.
	EXPECT_NE(registry.Find(String("pause")), CCommandRegistry::NO_INDEX);
	rig.App().GetStateMachine().SetState("TITLE", 0);
	// The requested state needs a frame to take over. The check after it confirms that the rig's
	// own state has ended before the commands are looked up.
	rig.RunFrame();
	ASSERT_FALSE(rig.App().GetStateMachine().IsCurrent("UIRIG"));
	EXPECT_EQ(registry.Find(String("pause")), CCommandRegistry::NO_INDEX);
	EXPECT_EQ(registry.Find(String("ui_show_station")), CCommandRegistry::NO_INDEX);
}

TEST(UICommands, MailStatisticsCountUnreadAndClaimableMailsWithTheirPriorityShares) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_TRUE(rig.App().StartCampaign("easy"));
	CSimulation& sim = *rig.App().GetSimulation();
	const DBRef ui = sim.GetUINode();
	const DBRef campaign = ui.GetParent();
	// One mail of high priority whose claim asks for 200 in funds.
	const DBRef mailbox = campaign.GetOrCreateChild("mailbox");
	// Starts from an empty mailbox, so the single mail made here accounts for every count.
	mailbox.RemoveChildren(nullptr);
	const DBRef record = mailbox.CreateChild("sim_MailRef", "mail_first_recruits");
	// Confirms the class of the created node before the cast relies on it.
	ASSERT_TRUE(IsKindOf(record.GetNode(), &CSimMailRef::s_ClassDesc));
	CSimMailRef* pMail = static_cast<CSimMailRef*>(record.GetNode());
	pMail->SetSimulation(&sim);
	pMail->Arrive();
	campaign.GetOrCreateChild("resources").SetI32("funds", 500);
	// Runs the command first and then reads the four counters from the interface node: unread,
	// unread with priority, claimable, claimable with priority. A counter that was never written
	// would show as -1.
	const auto counts = [&] {
		rig.Console("ui_refresh_mail_stats");
		std::string text;
		for (const char* key : {"mail_count_unread", "mail_count_unread_prio", "mail_count_claimable", "mail_count_claimable_prio"})
			text += std::to_string(ui.GetI32(key, -1)) + " ";
		return text;
	};
	// The funds of 500 would cover the 200, but an unread mail is not claimable yet. Reading it
	// moves it from the first pair of counters to the second.
	EXPECT_EQ(counts(), "1 1 0 0 ");
	rig.Console("sim read mail_first_recruits");
	EXPECT_EQ(counts(), "0 0 1 1 ");
	// Not enough funds: nothing to claim.
	campaign.GetOrCreateChild("resources").SetI32("funds", 10);
	// With funds of 10 against the 200 asked for, the claimable pair drops to 0, while the mail
	// stays read and so does not return to the unread pair.
	EXPECT_EQ(counts(), "0 0 0 0 ");
}

} // namespace
