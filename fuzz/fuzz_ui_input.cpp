// The gameplay interface's input from untrusted steps, on the interface test
// rig: touches down, moved and up (NaN and +-1e9 positions, ids never
// reported, ends without beginnings), game keys of any code, flags and
// device raised through the platform and handed to the interface directly,
// the back key, losses and returns of the focus and of the input focus, and
// frames of 0 to five periods run by the rig or by the interface's own
// Update. The root holds a few views that take the taps inside them and an
// item that takes the activate key, each counting its activations; some
// inputs add a scroll view of 50 buttons, an open yes/no dialog, a claim
// button and a claim's confirmation popup; a list of 30 entries, a slider
// on a fixture setting and a five-item spinner lie among them, and under
// them all a stack of twelve test cards that deals in and is then paged,
// dragged and confirmed by the same touches (its owner refuses each card it
// hears, which unlocks the stack); some inputs add a drag source and three
// drop targets (one refusing the query, one refusing the drop, one taking
// it). Must hold: no crash; at most one drag container, its position,
// speed and tilt finite, and no drag left once every finger is up and the
// return has ended; no press activates
// more than once, nor clicks a button or a dialog's button more than once;
// no card reaches the owner more often than cards were confirmed or keys
// pressed; the scroll view's, the drum's and the stack's positions and
// speeds stay finite and the slider never writes a value that is not
// finite; the interface's cover, its colour overlay and the input-device
// tracker's fade stay finite and within 0..1. One rig serves every input
// (it starts in about a second), so each input first clears what the one
// before left. Some inputs host the world map's interface instead, over the
// fixture map and campaign of the world map's tests, before the drop
// (mode 0) or with the squad on the map (mode 3), and give it touches
// (NaN and +-1e9 positions, pinches whose partner goes, drags whose touch
// dies) and frames of 0 s: no crash, at most one "sim move_plan" per
// release, each coordinate in such a line a number with seven decimals or
// "---". Others host the operative sheet's group row with zooms and the
// gear-up page (RunSheetAndEquipmentInput). Others open the radial action
// menu on an operative of the mission fixture with every kind of ability
// and give it touches of any state, position and ray (NaN, infinities,
// 1e9), ends without beginnings and frames of 0 s: no crash, every ability
// order carries a finite point, at most one order per release
// (RunRadialMenuInput).
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/PlatformIOS.h"
#include "game/app/App.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/controls/UIClaimButtonCtrl.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/controls/UIListView.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/controls/UISliderCtrl.h"
#include "game/ui/controls/UISpinnerCtrl.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIView.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/draw/Draw3D.h"
#include "game/sim/Simulation.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/UIEquipmentCtrl.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIZoomProperty.h"
#include "game/ui/mission/UIScenarioRadialMenu.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioUnit.h"
#include "engine/scene/SGCamera.h"
#include "engine/platform/input/GameTouch.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "tests/ui/rig/UIDragControls.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/rig/UITestCard.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"
#include "game/ui/worldmap/UIGameplayWorldMap.h"
#include "game/world/GameWorldMap.h"
#include "fuzz/FuzzHelpers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using namespace vorn;
using fuzz::CSteer;
using test::UITestGameplay;

namespace {

int s_iTapActivations = 0;
int s_iKeyActivations = 0;
int s_iClicks = 0;

void Check(bool ok, const char* what) {
	if (!ok) {
		std::fprintf(stderr, "fuzz_ui_input: %s\n", what);
		std::abort();
	}
}

void CountActivation(I32 reason) {
	if (reason == UI_ACTIVATED_BY_KEY)
		++s_iKeyActivations;
	else
		++s_iTapActivations;
}

// Takes a tap that starts and ends inside it.
class CTapView : public IUIView {
public:
	bool OnTap(SUIInputContext&, bool bInside) override {
		if (bInside)
			++s_iTapActivations;
		return bInside;
	}
	void OnActivate(I32 reason) override { CountActivation(reason); }
};

// Takes the activate key, as a focused control would.
class CKeyItem : public IUIItem {
public:
	bool IsEnabled() const override { return true; }
	bool OnKey(const Event_GameKey& key, SUIInputContext& ctx) override {
		const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
		if (!pTracker || !pTracker->IsAction(UI_ACTION_ACTIVATE, key))
			return false;
		++s_iKeyActivations;
		return true;
	}
	void OnActivate(I32 reason) override { CountActivation(reason); }
};

// Counts the clicks of the scroll view's buttons.
class CClickCounter : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl*, I32 code) override {
		if (code == 0)
			++s_iClicks;
		return 0;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
};
CClickCounter s_ClickCounter;

test::CUIRig& Rig() {
	static test::CUIRig s_Rig;
	if (!s_Rig.IsReady()) {
		std::fprintf(stderr, "fuzz_ui_input: the rig did not start: %s\n", s_Rig.GetError().c_str());
		std::abort();
	}
	return s_Rig;
}

// A stage asked for would leave the rig's state at the next frame: the
// switch is called off.
void StayInRigState(test::CUIRig& rig) {
	TStateMachine<CAppState>& machine = rig.App().GetStateMachine();
	if (machine.GetPending() && machine.GetPending() != machine.GetCurrent())
		machine.SetState("UIRIG", TState<CAppState>::FLAG_FORCE);
}

bool InUnit(float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; }

void CheckLevels(test::CUIRig& rig) {
	const UITestGameplay& ui = rig.Gameplay();
	Check(InUnit(ui.GetCover()), "the cover left 0..1");
	const SUIColorFade& overlay = ui.GetScreenOverlay();
	Check(InUnit(overlay.m_fProgress) && InUnit(overlay.m_Current.a) && InUnit(overlay.m_Current.r) &&
			  InUnit(overlay.m_Current.g) && InUnit(overlay.m_Current.b),
		"the colour overlay left 0..1");
	if (const SInputDeviceTracker* pTracker = ui.GetInputTracker())
		Check(InUnit(pTracker->GetFade()), "the input tracker's fade left 0..1");
}

void CheckScroller(const UIScrollView* pView) {
	if (!pView)
		return;
	const CScroller& scroller = pView->GetScrollState().m_Scroller;
	Check(std::isfinite(scroller.GetPosition()) && std::isfinite(scroller.GetVelocity()) &&
			  std::isfinite(scroller.GetTarget()),
		"the scroll view's position, velocity or target is not finite");
}

// Clicks of buttons and of the dialog's buttons (each runs a mark) against
// the presses and keys that could have made them.
void CheckClicks(test::CUIRig& rig, int presses) {
	Check(s_iClicks <= presses, "more buttons clicked than presses made");
	Check(int(rig.Marks().size()) <= presses, "more dialog buttons pressed than presses made");
}

// Every finger up, every gesture dropped, the focus back, the children and
// overlays of the input before gone.
void Reset(test::CUIRig& rig) {
	rig.Platform().ResetTouches();
	UITestGameplay& ui = rig.Gameplay();
	ui.CancelInput();
	Event_Focus focus {false, false};
	rig.App().OnFocus(focus);
	Event_InputFocus input {true};
	rig.App().OnInputFocus(input);
	rig.Root().RemoveAllChildren();
	rig.Marks().clear();
	for (const char* line : {"resume", "ui_screen 0 0 0 0 0", "ui_vignette 0 0 0 0 1 0"})
		rig.Console(line);
	StayInRigState(rig);
	rig.RunFrame();
	ui.Update(1.0f / 60.0f);
}

// ---- the value controls: a list of 30 entries, a slider on the rig's
// fixture setting and a five-item spinner, placed by the input. Must hold:
// the drum's position and velocity stay finite and the slider never writes
// a value that is not finite.
struct SValueControls {
	TWeakRef<UIListView> m_List;
	TWeakRef<UISliderCtrl> m_Slider;
	TWeakRef<UISpinnerCtrl> m_Spinner;
};
SValueControls s_Values;

void AddValueControls(test::CUIRig& rig, CSteer& steer) {
	CEngineGameApp::GetDBRef("/ui_test_settings").SetReal("volume", 0.4f);
	const float x = float(steer.Next()) * 4.0f - 64.0f, y = float(steer.Next()) * 3.0f - 48.0f;
	UIListView* pList = new UIListView(nullptr, GetUIStyle("list_view"));
	rig.Root().AddChild(TSmartPtr<IUIItem>(pList), String("list"), Rect(x, y, 400, 300));
	for (int i = 0; i < 30; ++i)
		pList->AddItem(new IUIListViewItem(GetUIStyle("list_item"), EmptyString()), String("entry"), false);
	pList->Layout(0.0f);
	// Widths down to none: no room beside the knob.
	const float w = float(steer.Next() % 16) * 32.0f;
	UISliderCtrl* pSlider = new UISliderCtrl(nullptr, GetUIStyle("slider"), EmptyString(), String("/ui_test_settings.volume"),
		0.0f, 1.0f, steer.Next() % 2 ? 0.25f : 0.0f);
	rig.Root().AddChild(TSmartPtr<IUIItem>(pSlider), String("slider"), Rect(y, x, w, 110));
	UISpinnerCtrl* pSpinner = new UISpinnerCtrl(nullptr, GetUIStyle("spinner"));
	for (int i = 0; i < 5; ++i)
		pSpinner->AddItem(StringW(u"item"));
	rig.Root().AddChild(TSmartPtr<IUIItem>(pSpinner), String("spinner"), Rect(x + 100, y + 50, 200, 200));
	s_Values.m_List = pList;
	s_Values.m_Slider = pSlider;
	s_Values.m_Spinner = pSpinner;
}

void CheckValueControls() {
	if (const UISpinnerCtrl* pSpinner = s_Values.m_Spinner.Get())
		Check(std::isfinite(pSpinner->GetPosition()) && std::isfinite(pSpinner->GetVelocity()),
			"the spinner's drum left the finite numbers");
	Check(std::isfinite(CEngineGameApp::GetDBRef("/ui_test_settings").GetReal("volume", 0.0f)),
		"the slider wrote a value that is not finite");
	if (const UISliderCtrl* pSlider = s_Values.m_Slider.Get())
		Check(std::isfinite(pSlider->GetShownPosition()), "the slider's knob left the finite numbers");
}

} // namespace

// ---- the card stack --------------------------------------------------------------

namespace {

int s_iCardConfirms = 0;
int s_iCardEvents = 0;

// Counts each confirming tap: the stack plays the card's sound for it.
class CFuzzCard : public test::UITestCard {
public:
	using test::UITestCard::UITestCard;
	void PlayActivateSound() override {
		++s_iCardConfirms;
		test::UITestCard::PlayActivateSound();
	}
};

// Refuses every card it hears, so the stack takes touches again.
class CCardOwner : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl*, I32) override {
		++s_iCardEvents;
		if (UICardStackCtrl* pStack = m_Stack.Get())
			pStack->CancelConfirm();
		return 0;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	TWeakRef<UICardStackCtrl> m_Stack;
};

CCardOwner s_CardOwner;

// Reads no input: the other controls' steering stays as it was.
void AddCardStack(test::CUIRig& rig) {
	UICardStackCtrl* pStack = new UICardStackCtrl(&s_CardOwner, GetUIStyle("card_stack"));
	rig.Root().AddChild(TSmartPtr<IUIItem>(pStack), String("card_stack"), Rect(112, 84, 800, 600));
	for (int i = 0; i < 12; ++i)
		pStack->AddCard(new CFuzzCard(i), String("card"));
	pStack->SnapToCard(5);
	s_CardOwner.m_Stack = pStack;
	s_iCardConfirms = s_iCardEvents = 0;
}

void CheckCardStack(int keys) {
	if (const UICardStackCtrl* pStack = s_CardOwner.m_Stack.Get())
		Check(std::isfinite(pStack->GetPosition()) && std::isfinite(pStack->GetVelocity()),
			"the card stack's position or speed left the finite");
	Check(s_iCardEvents <= s_iCardConfirms + keys, "a card reached the owner more often than it was confirmed");
}

// ---- claim controls ----------------------------------------------------------------
// Extras bit 4: a view holding an enabled claim button whose clicks count
// with the buttons'; bit 8: a claim's confirmation popup (the campaign's
// mail or none) whose confirm button runs a mark. Both answer once a press
// at most, as the checks on clicks and marks hold.
constexpr uint8_t kClaimExtras = 4 | 8;

void AddClaimControls(test::CUIRig& rig, uint8_t extras) {
	if (extras & 4) {
		IUIItem* pView = rig.Root().AddChild(TSmartPtr<IUIItem>(new IUIView), String("claims"), Rect(0, 0, 1024, 768));
		UIClaimButtonCtrl* pButton = new UIClaimButtonCtrl(&s_ClickCounter, GetUIStyle("btn_claim"), String("claim_title"));
		pView->AddChild(TSmartPtr<IUIItem>(pButton), String("claim"), Rect(200.0f, 480.0f, 400.0f, 60.0f));
		pButton->SetProgress(1, 3);
	}
	if (extras & 8)
		rig.Console("popup_complete_task mail_story_relay \"rig_mark claimed\"");
}

// ---- drags ------------------------------------------------------------------------
// Extras bit 16: a source and three targets among the other controls.
constexpr uint8_t kDragExtras = 16;

void AddDragControls(test::CUIRig& rig) {
	rig.Root().AddChild(TSmartPtr<IUIItem>(new test::CDragSourceCtrl), String("source"), Rect(100, 500, 100, 120));
	rig.Root().AddChild(TSmartPtr<IUIItem>(new test::CDropTargetCtrl(false, false)), String("closed"),
		Rect(300, 100, 120, 120));
	rig.Root().AddChild(TSmartPtr<IUIItem>(new test::CDropTargetCtrl(true, false)), String("refuser"),
		Rect(500, 100, 120, 120));
	rig.Root().AddChild(TSmartPtr<IUIItem>(new test::CDropTargetCtrl(true, true)), String("taker"),
		Rect(750, 100, 120, 120));
}

bool IsFinite(const Vec2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The drag containers the root holds: one at most, finite in every motion.
int CheckDrags(test::CUIRig& rig) {
	int count = 0;
	for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i) {
		// The container has no class record of its own to ask.
		const IUIDragContainer* pDrag = dynamic_cast<const IUIDragContainer*>(rig.Root().GetChild(i));
		if (!pDrag)
			continue;
		++count;
		Check(IsFinite(pDrag->GetPosition()) && IsFinite(pDrag->GetVelocity()) && std::isfinite(pDrag->GetTilt()),
			"a drag's position, speed or tilt left the finite");
	}
	Check(count <= 1, "more than one drag container");
	return count;
}

} // namespace

// ---- the top bar with its settings panel, on the title (mode 4) or in the
// base camp (mode 1), over a profile whose settings come from the input.
// Must hold: the pull stays finite within 0 and the page height + 140,
// "pause" and "resume" alternate, and a volume the panel wrote is finite.
constexpr uint8_t kTopBarExtras = 32 | 64;
struct STopBarCheck {
	TWeakRef<UITopBar> m_Bar;
	float m_afVolumes[2] = {0.0f, 0.0f};
};
STopBarCheck s_TopBar;

void AddTopBar(test::CUIRig& rig, CSteer& steer, uint8_t extras) {
	const DBRef settings = GetUIAppHost()->GetProfile().GetOrCreateChild("settings");
	const float kNaN = std::numeric_limits<float>::quiet_NaN();
	const float volumes[] = {kNaN, std::numeric_limits<float>::infinity(), -1e30f, 1e30f, 0.5f, -0.25f, 2.0f, 0.0f};
	const char* const names[] = {"music_volume", "sfx_volume"};
	for (int i = 0; i < 2; ++i) {
		const uint8_t v = steer.Next();
		settings.RemoveParameter(names[i]);
		if (v & 8)
			settings.SetString(names[i], "loud");
		else
			settings.SetReal(names[i], volumes[v % 8]);
		s_TopBar.m_afVolumes[i] = float(settings.GetReal(names[i], 0.0f));
	}
	const uint8_t d = steer.Next();
	settings.RemoveParameter("gfx_detaillevel");
	settings.SetI32("gfx_detaillevel", I32(d) - 128);
	settings.SetString("language", d & 1 ? "xx_unknown" : "");
	UITopBar* pBar = rig.Gameplay().ShowTopBar();
	if (pBar)
		pBar->SetMode(extras & 32 ? 4 : 1);
	s_TopBar.m_Bar = pBar;
	rig.CommandsRun().clear();
}

void CheckTopBar(test::CUIRig& rig) {
	UITopBar* pBar = s_TopBar.m_Bar.Get();
	if (!pBar)
		return;
	const float offset = pBar->GetPanelOffset();
	Check(std::isfinite(offset) && offset >= 0.0f && offset <= pBar->GetMaxOffset() + 0.5f,
		"the top bar's pull left 0 .. page height + 140");
	bool bPaused = false;
	for (const std::string& line : rig.CommandsRun()) {
		if (line == "pause") {
			Check(!bPaused, "the top bar paused twice");
			bPaused = true;
		} else if (line == "resume") {
			Check(bPaused, "the top bar resumed without a pause");
			bPaused = false;
		}
	}
	const DBRef settings = GetUIAppHost()->GetProfile().FindChild("settings");
	const char* const names[] = {"music_volume", "sfx_volume"};
	for (int i = 0; i < 2; ++i) {
		const float v = float(settings.GetReal(names[i], 0.0f));
		const float was = s_TopBar.m_afVolumes[i];
		Check(std::isfinite(v) || (std::isnan(v) && std::isnan(was)) || v == was, "the panel wrote a volume that is not finite");
	}
}

// A coordinate of a route line: "---" or digits with seven decimals.
bool IsPlanCoordinate(const std::string& word) {
	if (word == "---")
		return true;
	size_t i = word[0] == '-' ? 1 : 0;
	const size_t whole = i;
	while (i < word.size() && word[i] >= '0' && word[i] <= '9')
		++i;
	if (i == whole || i >= word.size() || word[i] != '.')
		return false;
	return word.size() - i - 1 == 7 && word.find_first_not_of("0123456789", i + 1) == std::string::npos;
}

size_t CheckPlanLines(test::CUIRig& rig, size_t from) {
	const std::vector<std::string>& lines = rig.CommandsRun();
	size_t plans = 0;
	for (size_t i = from; i < lines.size(); ++i) {
		const std::string& line = lines[i];
		if (line.rfind("sim move_plan ", 0) != 0)
			continue;
		++plans;
		const std::string rest = line.substr(14);
		const size_t blank = rest.find(' ');
		Check(blank != std::string::npos && IsPlanCoordinate(rest.substr(0, blank)) &&
				  IsPlanCoordinate(rest.substr(blank + 1)),
			"a route line's coordinate is no number");
	}
	return plans;
}

// The world map over the fixture map, before the drop or with the squad on
// the map, given touches straight into its touch manager.
void RunWorldMapInput(test::CUIRig& rig, CSteer& steer) {
	const DBRef current = CEngineGameApp::GetDBRef("/game.current");
	const String none;
	const String world = current.GetString("world", none);
	CSimulation* pSim = test::StartWorldMapCampaign(rig);
	Check(pSim != nullptr, "the world map's campaign did not start");
	TSmartPtr<CGameWorldMap> spMap = test::MakeWorldMapLevel(rig);
	Check(spMap, "the world map's level did not load");
	if (steer.Next() & 1)
		rig.Console("sim deploy dp_1");
	TSmartPtr<CUIGameplayWorldMap> spUI = CreateWorldMapUI(spMap);
	spUI->Update(1.0f / 60.0f);
	StayInRigState(rig);
	rig.CommandsRun().clear();
	const float kNaN = std::numeric_limits<float>::quiet_NaN();
	const float positions[] = {kNaN, 1e9f, -1e9f, 0.0f, 60.0f, 200.0f, 300.0f, 384.0f, 450.0f, 512.0f, 545.0f, 600.0f,
		700.0f, 767.0f, 1023.0f, 5000.0f};
	size_t checked = 0;
	int ups = 0;
	for (int steps = 0; steps < 48 && steer.More(); ++steps) {
		const uint8_t op = steer.Next();
		if (op % 4 == 3) {
			// A frame of 0 s or 1/60 s.
			spUI->Update((op & 4) ? 0.0f : 1.0f / 60.0f);
			StayInRigState(rig);
			Check(CheckPlanLines(rig, checked) <= size_t(ups), "more route lines than releases");
			checked = rig.CommandsRun().size();
			ups = 0;
			continue;
		}
		Event_Touch e {};
		const float x = positions[steer.Next() % 16], y = positions[steer.Next() % 16];
		// Whole pixels as the platform reports them; NaN and the far
		// values become the ends of the range.
		const auto pixel = [](float v) {
			return std::isnan(v) ? 0 : I32(std::fmax(-2.0e9f, std::fmin(2.0e9f, v)));
		};
		e.m_iX = pixel(x);
		e.m_iY = pixel(y);
		e.m_iStartX = e.m_iX;
		e.m_iStartY = e.m_iY;
		e.m_iPhase = op % 4 == 2 ? 3 : op % 4;
		e.m_iId = 1 + (op >> 4) % 3;
		e.m_iFlags = TOUCH_FLAG_PRIMARY;
		if (e.m_iPhase == 3)
			++ups;
		spUI->OnEvent(e);
	}
	spUI->Update(1.0f / 60.0f);
	Check(CheckPlanLines(rig, checked) <= size_t(ups), "more route lines than releases");
	spUI = nullptr;
	spMap = nullptr;
	StayInRigState(rig);
	current.SetString("world", world);
}

// The sheet's group row with covers of a few cards each and, beside it, the
// gear-up page's list over the stations' campaign with a squad being
// prepared, given touches through the rig (taps on cards while zooms still
// close) and frames, with the covers replaced mid-zoom as when the sheet
// shows another operative. Must hold: at most one "sim" line per step, the
// zooms' frames and their batchers' plane axes finite.
void RunSheetAndEquipmentInput(test::CUIRig& rig, CSteer& steer) {
	CSimulation* pSim = test::StartStationsCampaign(rig);
	Check(pSim != nullptr, "the stations' campaign did not start");
	pSim->GetCampaignNode().SetString("deploy_dp", "dp");
	const DBRef style = GetUIStyle("operative_sheet");
	UIOpSheetCards* pRow = static_cast<UIOpSheetCards*>(
		rig.Root().AddChild(TSmartPtr<IUIItem>(new UIOpSheetCards(nullptr, style)), String("row"), Rect(0, 40, 1024, 330)));
	auto fill = [&]() {
		pRow->RemoveAllChildren();
		const int covers = 1 + steer.Next() % 4;
		for (int i = 0; i < covers; ++i) {
			TSmartPtr<IUIOpPropertyContainer> spCards = new IUIOpPropertyContainer(style);
			const int cards = steer.Next() % 6;
			for (int k = 0; k < cards; ++k) {
				SOpPropertySource prop;
				prop.m_sId = String("p");
				prop.m_sTitleKey = String("trait_tough");
				spCards->AddProperty(prop, DBRef());
			}
			pRow->AddChild(TSmartPtr<IUIItem>(new UIOpSheetCover(spCards, pRow, style, String(), 300.0f)), String("cover"),
				Rect());
		}
	};
	fill();
	rig.Root().AddChild(TSmartPtr<IUIItem>(new UIEquipmentCtrl(nullptr)), String("equipment"), Rect(0, 380, 1024, 388));
	rig.RunFrame();
	const float positions[] = {std::numeric_limits<float>::quiet_NaN(), -1e9f, 1e9f, 0.0f, 60.0f, 150.0f, 240.0f, 330.0f,
		420.0f, 512.0f, 600.0f, 700.0f, 767.0f, 1023.0f, 200.0f, 300.0f};
	for (int steps = 0; steps < 48 && steer.More(); ++steps) {
		const uint8_t op = steer.Next();
		const float x = positions[steer.Next() % 16], y = positions[steer.Next() % 16];
		rig.CommandsRun().clear();
		switch (op % 6) {
		case 0: rig.TouchDown(x, y, 1 + op / 64); break;
		case 1: rig.TouchMove(x, y, 1 + op / 64); break;
		case 2: rig.TouchUp(x, y, 1 + op / 64); break;
		case 3: rig.Tap(x, y); break;
		case 4: fill(); break;
		default: rig.RunFrames(1 + op % 8); break;
		}
		rig.RunFrame();
		size_t sims = 0;
		for (const std::string& line : rig.CommandsRun())
			sims += line.rfind("sim ", 0) == 0 ? 1 : 0;
		Check(sims <= 1, "more than one sim line in a step");
		for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i) {
			IUIItem* pChild = rig.Root().GetChild(i);
			if (!pChild || !IsKindOf(pChild, &UIZoomProperty::s_ClassDesc))
				continue;
			const UIZoomProperty* pZoom = static_cast<const UIZoomProperty*>(pChild);
			const Rect& f = pZoom->GetFrame();
			Check(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.w) && std::isfinite(f.h), "a zoom's frame");
			const Vec3f u = pZoom->GetDraw3D()->GetPlaneU(CDraw3D::CUSTOM_PLANE);
			const Vec3f v = pZoom->GetDraw3D()->GetPlaneV(CDraw3D::CUSTOM_PLANE);
			Check(std::isfinite(u.x + u.y + u.z + v.x + v.y + v.z), "a zoom's plane axes");
			Check(std::isfinite(pZoom->GetProgress()), "a zoom's progress");
		}
	}
	rig.Platform().ResetTouches();
	rig.RunFrames(12);
}

struct SFuzzMenuHost : IRadialMenuHost {
	CGameWorldScenario* GetScenarioWorld() const override { return pWorld; }
	float GetPulseScale() const override { return 0.75f; }
	float GetSweep() const override { return 0.25f; }
	void FocusCameraOnArea(const Vec3f&, float) override {}
	void FocusCamera(CScenarioEntity*) override {}
	void PlayMenuSample(const DBRef&, float) override {}
	CGameWorldScenario* pWorld = nullptr;
};

void RunRadialMenuInput(test::CUIRig& rig, CSteer& steer) {
	const DBRef scenario = rig.App().GetScenarioNode();
	scenario.SetUI32("state", 0);
	TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(scenario);
	Check(spWorld->Init(CEngineGameApp::GetDBRef("/ui_mission.level")), "the mission fixture did not load");
	CScenarioRunState* pRun = spWorld->GetRunState();
	Check(pRun != nullptr, "the mission has no run state");
	CScenarioCamera* pCamera =
		static_cast<CScenarioCamera*>(pRun->GetEntityNode().CreateChild("scenario_camera", "camera").Get());
	pCamera->SetDef(CEngineGameApp::GetDBRef("/ui_mission.defs.view"));
	pRun->RestoreAfterLoad();
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(6, 0, 6));
	CScenarioEntity* pEntity = pRun->CreateEntity(CEngineGameApp::GetDBRef("/ui_mission.defs.op"), at, true);
	Check(pEntity && IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc), "no operative");
	CScenarioOperative* pOp = static_cast<CScenarioOperative*>(pEntity);
	pOp->AddAbilities(String("t_stance,t_frag,t_leap,t_lob,t_beam,t_box,t_burst,S_t_recon,M_t_sense,T_t_goals"));
	pOp->RebuildAbilities();
	SFuzzMenuHost host;
	host.pWorld = spWorld;
	UIScenarioRadialMenu menu(&host);
	TSmartPtr<CSGCamera> spView = MakeRef<CSGCamera>();
	pCamera->SetPan(pOp->GetPosition());
	pCamera->ApplyToView(spView);
	CDrawBase* pDraw = GetUIAppHost() ? GetUIAppHost()->GetUIDraw() : nullptr;
	CDraw3D* pDraw3D = GetUIAppHost() ? GetUIAppHost()->GetDraw3D(0) : nullptr;
	menu.Open(pOp);
	menu.Update(1.0f);
	const float kNaN = std::numeric_limits<float>::quiet_NaN();
	const float kInf = std::numeric_limits<float>::infinity();
	const float positions[] = {kNaN, 1e9f, -1e9f, kInf, 0.0f, 200.0f, 300.0f, 384.0f, 412.0f, 450.0f, 512.0f, 560.0f,
		612.0f, 700.0f, 1023.0f, -kInf};
	const float grounds[] = {kNaN, kInf, 1e9f, -1e9f, 0.0f, 0.5f, 1.0f, 3.0f, 6.0f, 7.9f, 8.0f, 12.0f, 20.0f, -3.0f, -kInf, 2.0f};
	CGameTouchInput touch(1, nullptr);
	for (int steps = 0; steps < 48 && steer.More(); ++steps) {
		const uint8_t op = steer.Next();
		if (op % 4 == 3) {
			menu.Update((op & 4) ? 0.0f : 1.0f / 60.0f);
			if (pDraw) {
				pDraw->DrawBeginUntracked();
				menu.Draw(pDraw, spView);
				pDraw->DrawEndUntracked(0);
			}
			if (pDraw3D && (op & 8)) {
				pDraw3D->Begin3D(spView);
				menu.DrawWorld(pDraw3D, pDraw3D);
				pDraw3D->End3D();
			}
			if (!menu.IsOpen() && (op & 16))
				menu.Open(pOp);
			continue;
		}
		if (op % 4 == 0) {
			// A new finger: the record starts over, sometimes ended at once.
			touch.m_pOwnerObject = nullptr;
			touch.m_Start.m_fX = positions[steer.Next() % 16];
			touch.m_Start.m_fY = positions[steer.Next() % 16];
			touch.m_fAge = 0.0f;
		}
		touch.m_Current.m_fX = positions[steer.Next() % 16];
		touch.m_Current.m_fY = positions[steer.Next() % 16];
		touch.m_iState = I32(steer.Next() % 10);
		touch.m_bDown = (op & 8) != 0;
		touch.m_bDragging = (op & 16) != 0;
		touch.m_fAge += float(steer.Next() % 8) * 0.05f;
		const uint8_t ray = steer.Next();
		const Vec3f ground(pOp->GetPosition().x + grounds[ray % 16], 0.0f, pOp->GetPosition().z + grounds[(ray >> 4) % 16]);
		touch.m_Current.m_vOrigin = (op & 32) ? Vec3f(kNaN, 20.0f, 0.0f) : ground + Vec3f(0.0f, 20.0f, 0.0f);
		touch.m_Current.m_vDirection = (op & 64) ? Vec3f(0.0f, 0.0f, 0.0f) : Vec3f(0.0f, -1.0f, 0.0f);
		pOp->ClearOrder();
		menu.OnTouch(touch);
		if (pOp->GetOrder() == CScenarioOperative::ORDER_ABILITY) {
			const Vec3f& p = pOp->GetOrderPosition();
			Check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "an ability order to a point that is not finite");
			Check(!touch.m_bDown, "an order while the finger is down");
		}
	}
	menu.Close();
	pRun->RemoveEntitiesFromWorld();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	test::CUIRig& rig = Rig();
	Reset(rig);
	// One input in sixteen is the world map's, one in sixteen the sheet's
	// row and the gear-up page.
	if (size > 0 && (data[0] & 0xC3) == 0x42) {
		CSteer steer(data + 1, size - 1);
		RunWorldMapInput(rig, steer);
		return 0;
	}
	if (size > 0 && (data[0] & 0xC3) == 0x81) {
		CSteer steer(data + 1, size - 1);
		RunSheetAndEquipmentInput(rig, steer);
		return 0;
	}
	if (size > 0 && (data[0] & 0xC3) == 0xC2) {
		CSteer steer(data + 1, size - 1);
		RunRadialMenuInput(rig, steer);
		return 0;
	}
	UITestGameplay& ui = rig.Gameplay();
	CSteer steer(data, size);

	// The controls: up to three tap views (they may overlap or lie off the
	// screen) and the key taker.
	const Rect& screen = rig.Root().GetFrame();
	AddCardStack(rig);
	const int views = 1 + steer.Next() % 3;
	for (int i = 0; i < views; ++i) {
		const float x = float(steer.Next()) * 4.0f - 64.0f, y = float(steer.Next()) * 3.0f - 48.0f;
		const float w = float(steer.Next() % 64) * 8.0f, h = float(steer.Next() % 64) * 6.0f;
		rig.Root().AddChild(TSmartPtr<IUIItem>(new CTapView), String("tap"), Rect(x, y, w, h));
	}
	rig.Root().AddChild(TSmartPtr<IUIItem>(new CKeyItem), String("keys"), screen);
	const uint8_t extras = steer.Next();
	UIScrollView* pScroll = nullptr;
	if (extras & 1) {
		pScroll = static_cast<UIScrollView*>(rig.Root().AddChild(
			TSmartPtr<IUIItem>(new UIScrollView(nullptr, GetUIStyle("scroll_view"))), String("scroll"),
			Rect(100.0f, 100.0f, 400.0f, 300.0f)));
		for (int i = 0; i < 50; ++i)
			pScroll->AddChild(TSmartPtr<IUIItem>(new UIButtonCtrl(&s_ClickCounter, GetUIStyle("button"), String("ui_ok"))),
				String("button"), Rect(0.0f, float(i) * 60.0f, 400.0f, 56.0f));
	}
	if (extras & 2)
		rig.Console("popup_yes_no ui_quit_title \"Leave?\" \"rig_mark yes\" \"rig_mark no\"");
	AddValueControls(rig, steer);
	AddClaimControls(rig, extras);
	if (extras & kDragExtras)
		AddDragControls(rig);
	if (extras & kTopBarExtras)
		AddTopBar(rig, steer, extras);
	s_iTapActivations = s_iKeyActivations = s_iClicks = 0;
	int downs = 0, keys = 0;

	const float kNaN = std::numeric_limits<float>::quiet_NaN();
	const float positions[] = {kNaN, 1e9f, -1e9f, 0.0f, -1.0f, 10.0f, 100.0f, 300.0f, 512.0f, 700.0f, 1023.5f, 1024.0f,
		767.9f, screen.w * 0.5f, screen.h * 0.5f, 5000.0f};
	constexpr size_t kPositions = sizeof(positions) / sizeof(positions[0]);
	const I32 ids[] = {0, 1, 2, 3, 7, 9, 255, 0x7fff, -1, -4};
	const UI16 keyCodes[] = {0x10, 0x20, 0x40, 0x80, 1, 2, 4, 8, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0, 0xffff};
	const I32 sources[] = {0, 1, 2, 3, 4, 5, -1, 0x7fffffff};

	for (int steps = 0; steps < 64 && steer.More(); ++steps) {
		const uint8_t op = steer.Next();
		const uint8_t a = steer.Next(), b = steer.Next(), c = steer.Next();
		const float x = positions[a % kPositions], y = positions[b % kPositions];
		const I32 id = ids[c % 10];
		switch (op % 10) {
		case 0:
			rig.TouchDown(x, y, id);
			++downs;
			break;
		case 1:
			rig.TouchMove(x, y, id);
			break;
		case 2:
			rig.TouchUp(x, y, id);
			break;
		case 3:
		case 4: {
			Event_GameKey key {a & 0x80 ? UI16(a | (b << 8)) : keyCodes[a % 16], UI16(b % 4), sources[c % 8]};
			const int before = s_iKeyActivations;
			if (op % 10 == 3)
				rig.Platform().m_evGameKey.Raise(key);
			else
				ui.OnEvent(key);
			++keys;
			Check(s_iKeyActivations - before <= 1, "one key activated twice");
			break;
		}
		case 5:
			switch (a % 5) {
			case 0: {
				Event_Focus focus {(b & 1) != 0, (b & 2) != 0};
				rig.App().OnFocus(focus);
				break;
			}
			case 1: {
				Event_InputFocus focus {(b & 1) != 0};
				rig.App().OnInputFocus(focus);
				break;
			}
			case 2: {
				Event_Focus focus {(b & 1) != 0, (b & 2) != 0};
				ui.OnEvent(focus);
				break;
			}
			case 3:
				ui.CancelInput();
				break;
			default:
				// The back key comes as a controller key with the next frame.
				rig.App().OnBackKey();
				++keys;
				break;
			}
			break;
		case 6:
		case 7:
			// 0 to five periods, and a hair over a period.
			ui.Update(a % 7 == 6 ? 1.0f / 60.0f + 1e-6f : float(a % 7) / 60.0f);
			break;
		default:
			rig.RunFrame();
			break;
		}
		StayInRigState(rig);
		CheckLevels(rig);
		CheckValueControls();
		Check(s_iTapActivations <= downs, "more taps taken than fingers went down");
		Check(s_iKeyActivations <= keys, "more keys taken than were pressed");
		CheckScroller(pScroll);
		CheckClicks(rig, downs + keys);
		CheckCardStack(keys);
		CheckDrags(rig);
		CheckTopBar(rig);
	}
	// Every finger still down goes up; what is left ends within a few frames
	// (a button's click waits 0.2 s, a dialog's line for its wipe-out).
	for (const I32 id : ids)
		rig.TouchUp(0.0f, 0.0f, id);
	rig.RunFrames(extras & (3 | kClaimExtras) ? 40 : 3);
	CheckLevels(rig);
	CheckScroller(pScroll);
	CheckClicks(rig, downs + keys);
	Check(s_iTapActivations <= downs, "more taps taken than fingers went down");
	Check(s_iKeyActivations <= keys, "more keys taken than were pressed");
	CheckCardStack(keys);
	// A drag let go returns home; it ends within a few seconds.
	for (int i = 0; i < 300 && CheckDrags(rig) > 0; ++i)
		rig.RunFrame();
	Check(CheckDrags(rig) == 0 && !IUIDragContainer::IsDragging(), "a drag outlived every finger and its return");
	CheckTopBar(rig);
	return 0;
}
