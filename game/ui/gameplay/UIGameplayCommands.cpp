// The gameplay interface's console commands: popups and station screens,
// the screen colour and vignette, the HUD text, pause and resume, state
// queries for scripts, tutorial hints and refreshes. Registered while the
// interface lives; lines run synchronously, possibly from inside the
// interface's own update.
#include "engine/core/text/StringUtil.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/console/Token.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "game/scenario/NodeParams.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/text/UICompleteTaskView.h"
#include "game/ui/text/UIGameDialogView.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/gameplay/UILayoutDump.h"
#include "game/ui/operative/UIOperativeSheet.h"
#include "game/ui/basecamp/UIArmory.h"
#include "game/ui/basecamp/UIBarracks.h"
#include "game/ui/basecamp/UICommandCenter.h"
#include "game/ui/basecamp/UIDeploymentStation.h"
#include "game/ui/basecamp/UIFieldHospital.h"
#include "game/ui/basecamp/UIRecruitmentCenter.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/basecamp/UITreatmentCenter.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/text/UIText.h"
#include "game/ui/basecamp/UIUpgradeViews.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace vorn {

namespace {

// Each row's id decides which case of OnUserCommand runs; the name is the word typed on the line.
// The strings are literals, so the pointers handed over in RegisterCommands stay valid for the
// whole program.
struct SUICommandDef {
	I32 id;
	const char* name;
	const char* help;
};

// The order of the rows has no meaning, since dispatch goes by id. A new row also needs a case in
// OnUserCommand: without one it registers, but lands in the default branch and does nothing.
const SUICommandDef kCommands[] = {
	{UI_CMD_RELOAD, "ui_reload", ""},
	{UI_CMD_SCREEN, "ui_screen", ""},
	{UI_CMD_HUD_TEXT, "hud_text", "<action> <slot> [loc_id]"},
	{UI_CMD_VIGNETTE, "ui_vignette", "ui_vignette <Alpha> <Red> <Green> <Blue> <time in s>"},
	{UI_CMD_PAUSE, "pause", ""},
	{UI_CMD_RESUME, "resume", ""},
	{UI_CMD_EXIT_CAMPAIGN, "exit_campaign", ""},
	{UI_CMD_CUTSCENE_END, "cutscene_end", ""},
	{UI_CMD_TEST, "test", "<test>"},
	{UI_CMD_IS_STATE_ON, "is_state_on", "Gameobject::IsStateOn : <object>. Return value is 0 or 1"},
	{UI_CMD_IS_STATE_OFF, "is_state_off", "!Gameobject::IsStateOn : <object>. Return value is 0 or 1"},
	{UI_CMD_IS_CHANNEL_EQUAL, "is_channel_equal", "Is channel equal to <value>. Return value is 0 or 1"},
	{UI_CMD_POPUP_OK, "popup_ok", ""},
	{UI_CMD_POPUP_YES_NO, "popup_yes_no", ""},
	{UI_CMD_POPUP_UPGRADE_STATION, "popup_upgrade_station", ""},
	{UI_CMD_POPUP_UPGRADE_SLOT, "popup_upgrade_slot", ""},
	{UI_CMD_POPUP_COMPLETE_TASK, "popup_complete_task", ""},
	{UI_CMD_SHOW_STATION, "ui_show_station", ""},
	{UI_CMD_SHOW_OP_SHEET, "ui_show_op_sheet", ""},
	{UI_CMD_SET_HINT_MESSAGE, "set_hint_message", ""},
	{UI_CMD_SET_STATION_HINT, "set_station_hint", ""},
	{UI_CMD_SET_BUTTON_HINT, "set_button_hint", ""},
	{UI_CMD_REFRESH_ALL, "ui_refresh_all", ""},
	{UI_CMD_REFRESH_STATION, "ui_refresh_station", ""},
	{UI_CMD_REFRESH_MAIL, "ui_refresh_mail", ""},
	{UI_CMD_REFRESH_MAIL_STATS, "ui_refresh_mail_stats", ""},
	{UI_CMD_TREE, "ui_tree", "ui_tree: each item drawn in the last frame with its screen rectangle and clip, and the text lines it drew"},
};

// The line's arguments: argument n is token n; a missing one is empty.
class CArgs {
public:
	// Holds only a pointer to the event's token list, so it must not outlive the event. A null
	// list is allowed and reads as a line without arguments.
	explicit CArgs(const Event_UserCommand& e) : m_pTokens(e.args) {}
	// Not counting the command's own word.
	UI32 Count() const { return m_pTokens && m_pTokens->GetCount() > 0 ? m_pTokens->GetCount() - 1 : 0; }
	// Returns a reference, so a missing token needs an object that outlives the call, hence the
	// static. With the line "hud_text show 2", Count() is 2, Text(1) is "show", Text(2) is "2" and
	// Text(3) is empty.
	const String& Text(UI32 n) const {
		static const String s_Empty;
		return m_pTokens && n < m_pTokens->GetCount() ? (*m_pTokens)[n].text : s_Empty;
	}
	float Real(UI32 n) const {
		// A word that parses to infinity or NaN becomes 0, so no such value can reach the colour
		// fades, where it would spread through every later step.
		const float f = ParseFloat(Text(n).GetText(), nullptr);
		return std::isfinite(f) ? f : 0.0f;
	}
	I32 Int(UI32 n) const { return Text(n).ToInt(); }
	// Takes four words in a row: Colour(1) reads words 1 to 4, which is why the callers read the
	// time from word 5.
	Color4 Colour(UI32 first) const { return Color4(Real(first), Real(first + 1), Real(first + 2), Real(first + 3)); }

private:
	const TArray<SToken>* m_pTokens;
};

CDatabase* AppDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

CSimulation* Simulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// The level instance's live game object, or null.
CGameObject* FindGameObject(CGameWorld& world, const String& name) {
	// Each step may fail by itself: no locator of that name, a locator with no object at the
	// moment, or an object of another class. The class check must come before the static_cast,
	// which checks nothing.
	const db::CDBGameLocator* pLocator = AsGameLocator(world.GetLocators().FindItem(name));
	CWorldObject* pObject = pLocator ? pLocator->GetWorldObject() : nullptr;
	return pObject && IsKindOf(pObject, &CGameObject::s_ClassDesc) ? static_cast<CGameObject*>(pObject) : nullptr;
}

} // namespace

void CUIGameplay::RegisterCommands() {
	// Without an application or a database nothing is registered and no error is reported. All
	// rows share one listener and one handler.
	CDatabase* pDb = AppDatabase();
	if (!pDb)
		return;
	for (const SUICommandDef& def : kCommands)
		pDb->RegisterCommand(def.id, def.name, def.help, m_CommandListener, this, &CUIGameplay::OnUserCommand);
}

void CUIGameplay::AddPopup(IUIItem* pPopup) {
	// Takes a reference before the tree does. Callers pass the result of MakeRef directly, whose
	// temporary keeps the popup alive until this call ends; after that the tree's reference has to
	// hold it.
	TSmartPtr<IUIItem> spPopup(pPopup);
	const Rect& content = m_spRoot->GetContentRect();
	// A child's frame counts from its parent's content origin, so the popup starts at 0,0 and
	// takes only the size: a content rectangle of 100,50,800,600 gives the frame 0,0,800,600.
	m_spRoot->AddChild(spPopup, String("popup"), Rect(0.0f, 0.0f, content.w, content.h));
}

namespace {

// Gives every station class the same function signature, so that kStationScreens can hold them as
// plain pointers. The class must have a default constructor, because this form of ShowChildView
// makes it with new T().
template <class T> IUIStationView* OpenStation(IUIItem* pRoot, const String& name, const String& placement) {
	return ShowChildView<T>(pRoot, name, true, placement);
}

struct SStationScreen {
	const char* name;
	IUIStationView* (*pfnOpen)(IUIItem* pRoot, const String& name, const String& placement);
};

// To add a station, add a row here; its class must derive from IUIStationView. The word typed also
// becomes the name of the child view under the root.
const SStationScreen kStationScreens[] = {
	{"recruitment", &OpenStation<UIRecruitmentCenter>},
	{"barracks", &OpenStation<UIBarracks>},
	{"armory", &OpenStation<UIArmory>},
	{"hospital", &OpenStation<UIFieldHospital>},
	{"treatment", &OpenStation<UITreatmentCenter>},
	{"headquarter", &OpenStation<UICommandCenter>},
	{"deployment", &OpenStation<UIDeploymentStation>},
};

} // namespace

void CUIGameplay::ShowStation(const TArray<SToken>& tokens) {
	// One station at a time: while the earlier view is alive the line is ignored, even for another
	// station. The reference is weak, so it empties itself when the view is destroyed.
	if (m_StationView.Get())
		return;
	const String name = tokens.GetCount() > 1 ? tokens[1].text : String();
	String placement;
	// The tokenizer has split the placement into words, so they are joined again with single
	// spaces: "ui_show_station armory a b" gives the name "armory" and the placement "a b".
	for (UI32 i = 2; i < tokens.GetCount(); ++i) {
		if (i > 2)
			placement.Append(" ");
		placement.Append(tokens[i].text);
	}
	CSimulation* pSim = Simulation();
	// Stations open only while the simulation is in its base camp state; in another state, or with
	// no simulation, the line has no effect.
	if (!pSim || pSim->GetState() != SIMSTATE_BASECAMP)
		return;
	IUIStationView* pOpened = nullptr;
	for (const SStationScreen& screen : kStationScreens)
		if (name.Equals(String(screen.name), true)) {
			pOpened = screen.pfnOpen(m_spRoot, name, placement);
			break;
		}
	// An unknown name stores null, which leaves the way free for the next line.
	m_StationView = pOpened;
}

void CUIGameplay::OnUserCommand(Event_UserCommand& e) {
	const CArgs args(e);
	// Dereferenced unchecked, relying on the constructor's rule that the world is not null.
	CGameWorld& world = *GetWorld();
	switch (e.id) {
	case UI_CMD_RELOAD:
		ReloadUINode(kUIStylesSource);
		break;
	case UI_CMD_SCREEN:
		m_Overlay.SetTarget(args.Colour(1), args.Real(5));
		break;
	case UI_CMD_HUD_TEXT:
		// The action and the slot are required. The later words may be missing and then arrive as
		// empty strings, so the text object always gets six entries.
		if (args.Count() >= 2 && m_spHUDText) {
			const String texts[6] = {args.Text(1), args.Text(2), args.Text(3), args.Text(4), args.Text(5), args.Text(6)};
			const String result = m_spHUDText->Command(&world, GetCamera(), texts);
			if (e.console)
				e.console->SetResult(result);
		}
		break;
	case UI_CMD_VIGNETTE:
		// Besides the five values in the help text, a sixth word is passed on to the vignette.
		m_Vignette.SetTarget(args.Colour(1), args.Real(5), args.Real(6));
		break;
	case UI_CMD_PAUSE:
		Pause();
		break;
	case UI_CMD_RESUME:
		Resume();
		break;
	case UI_CMD_EXIT_CAMPAIGN:
		if (IUIAppHost* pHost = GetUIAppHost()) {
			// The game is saved before the exit is requested. The pause below happens even when
			// there is no host to do either.
			pHost->SaveGame();
			pHost->ExitToTitle();
		}
		Pause();
		break;
	case UI_CMD_TEST:
		if (args.Count() >= 1 && e.console)
			e.console->SetResult(String());
		break;
	case UI_CMD_IS_STATE_ON:
	case UI_CMD_IS_STATE_OFF:
		if (args.Count() >= 1 && e.database) {
			const CGameObject* pObject = FindGameObject(world, args.Text(1));
			// A missing object counts as not on, so for an unknown name is_state_on answers "0"
			// and is_state_off answers "1". With no argument or no database, no answer is set at
			// all.
			const bool bOn = pObject && pObject->IsIntact();
			const bool bAnswer = e.id == UI_CMD_IS_STATE_ON ? bOn : !bOn;
			e.database->SetCommandResult(String(bAnswer ? "1" : "0"));
		}
		break;
	case UI_CMD_IS_CHANNEL_EQUAL:
		if (args.Count() >= 1 && e.database) {
			// Word 1 is the channel and word 2 the value. If channel 3 carries 2,
			// "is_channel_equal 3 2" compares 2 with 2 and answers "1"; "is_channel_equal 3 5"
			// differs by 3 and answers "0".
			const float signal = float(world.GetSignal(args.Int(1)));
			const bool bEqual = std::fabs(signal - float(args.Int(2))) < 0.0001f;
			e.database->SetCommandResult(String(bEqual ? "1" : "0"));
		}
		break;
	case UI_CMD_POPUP_OK:
	case UI_CMD_POPUP_YES_NO: {
		StringW message;
		message.AssignUTF8(args.Text(2).GetText());
		TSmartPtr<UIGameDialogView> spDialog = MakeRef<UIGameDialogView>(nullptr, GetUIStyle("dialog"), args.Text(1), message);
		// The label's position differs between the two popups: here it is word 4, while
		// popup_yes_no uses word 4 for its second button and takes the labels from words 5 and 6.
		// Omitted labels fall back to "ui_yes" and "ui_no".
		if (e.id == UI_CMD_POPUP_OK) {
			spDialog->AddButton(args.Count() >= 4 ? args.Text(4) : String("ui_yes"), args.Text(3), false);
		} else {
			spDialog->AddButton(args.Count() >= 5 ? args.Text(5) : String("ui_yes"), args.Text(3), false);
			spDialog->AddButton(args.Count() >= 6 ? args.Text(6) : String("ui_no"), args.Text(4), true);
		}
		AddPopup(spDialog);
		break;
	}
	case UI_CMD_POPUP_UPGRADE_STATION:
		AddPopup(MakeRef<UIUpgradeStationView>(nullptr, args.Text(1), args.Text(2)));
		break;
	case UI_CMD_POPUP_UPGRADE_SLOT:
		AddPopup(MakeRef<UIUpgradeSlotView>(nullptr, args.Text(1), args.Text(2), args.Text(3)));
		break;
	case UI_CMD_POPUP_COMPLETE_TASK:
		AddPopup(MakeRef<UICompleteTaskView>(nullptr, args.Text(1), args.Text(2)));
		break;
	case UI_CMD_SHOW_STATION:
		if (e.args)
			ShowStation(*e.args);
		break;
	case UI_CMD_SHOW_OP_SHEET: {
		// A sheet that is already there is reused and only given the new operative. The lambda is
		// needed because the sheet's constructor takes a style, which the default maker cannot
		// supply.
		UIOperativeSheet* pSheet = ShowChildView<UIOperativeSheet>(m_spRoot, String("op_sheet"), true, String(),
			[] { return new UIOperativeSheet(GetUIStyle("operative_sheet")); });
		if (pSheet)
			pSheet->SetOperative(args.Text(1));
		break;
	}
	case UI_CMD_SET_HINT_MESSAGE:
		// Only stores the message. All four values are overwritten together, so words left out do
		// not keep what an earlier line had set.
		m_Portrait.SetFromName(args.Text(1), SUIImage());
		m_HintTextKey = args.Text(2);
		m_HintDismissKey = args.Text(3);
		m_bHintFlag = args.Int(4) != 0;
		break;
	case UI_CMD_SET_STATION_HINT:
	case UI_CMD_SET_BUTTON_HINT: {
		// The hints are written to the station's database node, not to an open screen. An unknown
		// station name is skipped without a message.
		const DBRef station = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations").FindChild(args.Text(1));
		if (!station.IsValid())
			break;
		if (e.id == UI_CMD_SET_STATION_HINT) {
			station.SetString("tutorial_hint", args.Text(2));
			// Written on each call, so a new hint without the word "sticky" also clears the mark
			// left by an earlier one.
			station.SetBool("tutorial_hint_sticky", args.Text(3).Equals(String("sticky"), false));
		} else {
			station.SetString("button_hint", args.Text(2));
		}
		break;
	}
	case UI_CMD_REFRESH_ALL:
		m_spRoot->RefreshTextTree();
		break;
	case UI_CMD_REFRESH_MAIL_STATS:
		RefreshMailStats();
		break;
	case UI_CMD_TREE:
		if (!e.console)
			break;
		// The log costs a copy of every line, so it runs only once asked for.
		if (!s_bTextLog) {
			// The flag is static and nothing in this handler clears it. The first request prints
			// no tree, because no lines have been logged yet.
			s_bTextLog = true;
			e.console->Printf("ui_tree: text lines are kept from the next frame on; ask again after it\r\n");
		} else if (CDrawBase* pDraw = GetUIAppHost() ? GetUIAppHost()->GetUIDraw() : nullptr) {
			// The two owners sort the logged lines: those drawn by the interface itself are listed
			// under "scene", those of the HUD text under "text_layer".
			PrintUILayout(*e.console, *m_spRoot, pDraw->GetScreenRect(), m_aTextLog, this, m_spHUDText.Get(),
				m_uiTextLogFrames);
		}
		break;
	case 1:
	case 8:
	case UI_CMD_REFRESH_STATION:
	case UI_CMD_REFRESH_MAIL:
		// With no station open, these commands are dropped.
		if (IUIStationView* pStation = m_StationView.Get())
			pStation->OnUICommand(e);
		break;
	default:
		break;
	}
}

// The headquarter's badge and the mail hints read these counters.
void CUIGameplay::RefreshMailStats() {
	CSimulation* pSim = Simulation();
	if (!pSim)
		return;
	UI32 unread = 0, unreadPrio = 0, claimable = 0, claimablePrio = 0;
	const UI32 count = pSim->GetMailCount();
	for (UI32 i = 0; i < count; ++i) {
		const ISimMail* pMail = pSim->GetMail(i);
		if (!pMail)
			continue;
		// Kinds 2 and 3 count as priority mail. They are included in the plain totals too, so a
		// priority count never exceeds its total.
		const bool bPrio = pMail->GetKind() == 2 || pMail->GetKind() == 3;
		// A mail is counted once at most: an unread one is not claimable here even if it could be
		// claimed. One unread mail of kind 2, one read and claimable of kind 1 and one read but
		// closed give unread 1, priority unread 1, claimable 1, priority claimable 0.
		if (!pMail->IsRead()) {
			++unread;
			unreadPrio += bPrio ? 1 : 0;
		} else if (pMail->CanClaim() && !pMail->IsClosed()) {
			++claimable;
			claimablePrio += bPrio ? 1 : 0;
		}
	}
	const DBRef ui = pSim->GetUINode();
	// All four are written even when they are 0, so that counts from an earlier refresh do not
	// remain.
	SetNodeUI32(ui, "mail_count_unread", unread);
	SetNodeUI32(ui, "mail_count_unread_prio", unreadPrio);
	SetNodeUI32(ui, "mail_count_claimable", claimable);
	SetNodeUI32(ui, "mail_count_claimable_prio", claimablePrio);
}

} // namespace vorn
