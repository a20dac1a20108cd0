/*
 * Runs the base camp's interface from three entry points: the frame update, touch input and
 * console commands. A station tap is split between the first two: DispatchInput stores the focus
 * station, its command line and a delay, and UpdateState counts the delay down, runs the line and
 * later releases the focus. Commands arrive in OnBaseCampCommand, where they change the stations'
 * markers, set the camera path or start the transition to the world map. The stations are loaded
 * inside the first UpdateState, so until then the list is empty and name lookups and picks find
 * nothing.
 */
#include "game/ui/basecamp/UIGameplayBaseCamp.h"

#include "engine/db/console/CommandLine.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/Token.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/SGCamera.h"
#include "game/sim/Simulation.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/basecamp/UIBaseCampView.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIDebriefing.h"
#include "game/ui/style/UITextureSets.h"
#include "game/ui/view/UITransitions.h"
#include "game/world/GameWorldBaseCamp.h"

namespace vorn {

VORN_DEFINE_CLASS(CUIGameplayBaseCamp, CUIGameplay);

namespace {

struct SBaseCampCommandName {
	I32 id;
	const char* name;
};

// A new command needs an id in EBaseCampCommand, a row here and a case in OnBaseCampCommand; the
// constructor registers whatever this table holds.
constexpr SBaseCampCommandName kBaseCampCommands[] = {
	{BASECAMP_CMD_SET_BASE_CAM, "set_base_cam"},
	{BASECAMP_CMD_SET_AVAILABLE_STATIONS, "set_available_stations"},
	{BASECAMP_CMD_SET_ATTENTION_STATIONS, "set_attention_stations"},
	{BASECAMP_CMD_PICK_DROP_POINT, "pick_drop_point"},
};

// The station side characters loaded ahead of the first station screen.
const char* const kStationSideChars[] = {"recruitment", "barracks", "armory", "hospital", "treatment", "command"};

CDatabase* BaseCampDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

CSimulation* BaseCampSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

void RunBaseCampLine(const char* line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line);
}

// "popup_yes_no" with the title key, the message's text in the current
// language, the two commands and the default button keys.
void AskYesNo(const char* titleKey, const char* messageKey, const char* yesCommand, const char* noCommand) {
	SCommandLine line("popup_yes_no");
	line.AddQuoted(titleKey);
	line.AddQuotedW(SLocString(String(messageKey)).GetString().GetText());
	// Quoting keeps a command with a space, such as "rate_game 1", together as one argument of the
	// popup line.
	line.AddQuoted(yesCommand);
	line.AddQuoted(noCommand);
	line.AddQuoted("ui_yes");
	line.AddQuoted("ui_no");
	RunBaseCampLine(line.GetText());
}

} // namespace

TSmartPtr<CUIGameplayBaseCamp> CreateBaseCampUI(CGameWorldBaseCamp* pWorld) {
	return MakeRef<CUIGameplayBaseCamp>(pWorld);
}

CUIGameplayBaseCamp::CUIGameplayBaseCamp(CGameWorldBaseCamp* pWorld) : CUIGameplay(pWorld) {
	if (CDatabase* pDb = BaseCampDatabase())
		for (const SBaseCampCommandName& command : kBaseCampCommands)
			pDb->RegisterCommand(command.id, command.name, "", m_BaseCampListener, this,
				&CUIGameplayBaseCamp::OnBaseCampCommand);
	m_sndStationTap.Set("MENU_station_tap");
	// The returned textures are not kept here; the calls are made for the loading alone.
	GetUIBackgrounds().GetTexture("station_bg");
	for (const char* name : kStationSideChars)
		GetUISideChars().GetTexture(name);
	RefreshMailStats();
}

CUIGameplayBaseCamp::~CUIGameplayBaseCamp() {
	// The director's clearing lines first, while the station commands still
	// reach this interface.
	m_Director.Shutdown();
	// The commands were registered with this object as their target, so the listener has to go
	// before the object does.
	if (CDatabase* pDb = BaseCampDatabase())
		pDb->RemoveCommandListener(m_BaseCampListener);
}

CGameWorldBaseCamp* CUIGameplayBaseCamp::GetBaseCampWorld() const {
	CGameWorld* pWorld = GetWorld();
	// The class check makes the downcast valid. A world of another type gives null, as does no
	// world, and callers test for it.
	return pWorld && IsKindOf(pWorld, &CGameWorldBaseCamp::s_ClassDesc) ? static_cast<CGameWorldBaseCamp*>(pWorld)
																		   : nullptr;
}

// ---- stations -----------------------------------------------------------------------------

void CUIGameplayBaseCamp::LoadStations() {
	m_aStations.RemoveAll();
	const DBRef stations = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
	for (I32 i = 0; i < stations.GetChildCount(); ++i) {
		TSmartPtr<CBaseCampStation> spStation = MakeRef<CBaseCampStation>();
		// The last argument follows the child's index, not the place in the array, so a refused
		// child leaves a gap: if the second of three children fails, the other two are set up with
		// 10 and 12.
		if (spStation->Setup(GetWorld(), stations.GetChild(i), 10 + i))
			m_aStations.Add(spStation);
	}
}

CBaseCampStation* CUIGameplayBaseCamp::FindStation(const String& name) const {
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations)
		if (spStation->GetName().Equals(name, true))
			return spStation;
	return nullptr;
}

void CUIGameplayBaseCamp::ShowAllLabels() {
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations)
		spStation->SetAttention(true, LABEL_SECONDS);
}

// ---- views ----------------------------------------------------------------------------------

UIBaseCampView* CUIGameplayBaseCamp::ShowMainView() {
	return ShowChildView<UIBaseCampView>(m_spRoot, String("main_view"), true, String());
}

void CUIGameplayBaseCamp::ShowDebriefingBackground(bool bShow) {
	ShowChildView<UIDebriefingBGView>(m_spRoot, String("debriefing_bg"), bShow, String());
}

void CUIGameplayBaseCamp::ShowExpeditionDebriefing() {
	ShowChildView<UIExpeditionDebriefingView>(m_spRoot, String("debriefing"), true, String());
}

void CUIGameplayBaseCamp::ShowRoundDebriefing() {
	ShowChildView<UIRoundDebriefingView>(m_spRoot, String("debriefing"), true, String());
}

// ---- the frame --------------------------------------------------------------------------------

void CUIGameplayBaseCamp::UpdateState(Real dt) {
	// The camp comes back when a station screen starts to close: its
	// markers show again, so a player who only taps finds the stations.
	const IUIStationView* pOpenStation = GetStationView();
	const bool bStationShown = pOpenStation && !pOpenStation->IsWipingOut();
	if (m_bStationShown && !bStationShown)
		ShowAllLabels();
	// Kept for the next frame's comparison. Only the change from shown to not shown brings up the
	// labels, so one closing screen triggers them once, at the start of its wipe-out.
	m_bStationShown = bStationShown;
	if (UIBaseCampView* pMain = ShowMainView()) {
		pMain->SetStations(m_aStations);
		// The station screen's background lets the camp through, its
		// markers too: they go as the screen wipes in.
		const IUIStationView* pStationView = GetStationView();
		pMain->SetCover(pStationView ? pStationView->GetAlpha() : 0.0f);
	}
	if (UITopBar* pTopBar = ShowTopBar(); pTopBar && !GetStationView())
		pTopBar->SetMode(1);
	// The flag starts true and is cleared at the end of the update, so the first frame loads the
	// stations before the director and the station loop below run.
	if (m_bReloadStations)
		LoadStations();
	// Mail changes outside the mail client too (a new round, a console "sim read"); the badge and the
	// mail hints must not read a count from when the camp was made.
	RefreshMailStats();
	m_Director.Update(UI_CONTEXT_BASECAMP, dt);
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations)
		spStation->Update(GetWorld(), dt);

	// A positive delay means a tap is waiting, and DispatchInput accepts no other station tap
	// meanwhile. The line runs in the frame that brings the delay to 0 or below: with 0.01 s left
	// and a step of 0.016 s it reaches -0.006 and fires.
	if (m_fTapDelay > 0.0f) {
		m_fTapDelay -= dt;
		if (m_fTapDelay <= 0.0f && !m_sPendingCommand.IsEmpty()) {
			// Emptied first: the line may tap again or leave the base camp.
			const String line = m_sPendingCommand;
			m_sPendingCommand.Clear();
			m_fTapDelay = 0.0f;
			RunBaseCampLine(line.GetText());
		}
	}

	CGameWorldBaseCamp* pCamp = GetBaseCampWorld();
	if (TSmartPtr<CBaseCampCamera> spCamera = pCamp ? pCamp->GetCamera() : TSmartPtr<CBaseCampCamera>()) {
		// While a focus station is set, the camera target and the glow are renewed every frame.
		if (m_spFocusStation) {
			spCamera->SetFocus(true, m_spFocusStation->GetMarkerPosition());
			m_spFocusStation->SetGlow(1.0f);
			const IUIStationView* pView = GetStationView();
			// The focus ends when a station screen wipes out, but not while a tap is still
			// waiting: a screen already closing at that moment belongs to an earlier tap and must
			// not cancel the new focus.
			if (m_fTapDelay <= 0.0f && pView && pView->IsWipingOut())
				m_spFocusStation = nullptr;
		} else {
			spCamera->SetFocus(false, Vec3f(0, 0, 0));
		}
		if (spCamera->IsDragging())
			ShowAllLabels();
	}

	UpdateDebriefings();
	m_bReloadStations = false;
}

void CUIGameplayBaseCamp::UpdateDebriefings() {
	CSimulation* pSim = BaseCampSimulation();
	const bool bOutput = pSim && pSim->GetUINode().GetBool("show_round_output", false);
	const bool bEvacuated = pSim && pSim->GetState() == SIMSTATE_EVACUATED;
	// Counted anew before each test below, so a panel opened by one step holds back the next. The
	// order therefore matters: when both conditions hold, the expedition debriefing is tried
	// before the round one.
	auto openPanels = [this] {
		return m_spRoot->CountChildViews(UI_VIEW_FRAMED) + m_spRoot->CountChildViews(UI_VIEW_POPUP);
	};
	// The background depends only on the two conditions, so it can already stand while another
	// panel still delays the debriefing itself.
	ShowDebriefingBackground(bOutput || bEvacuated);
	if (openPanels() == 0 && bEvacuated)
		ShowExpeditionDebriefing();
	if (openPanels() == 0 && bOutput) {
		ShowRoundDebriefing();
		m_bRoundOutputSeen = true;
	}
	// Reached once the round output is switched off and the last panel has closed after a round
	// debriefing. The flag is cleared even when the host declines the question, so one debriefing
	// leads to one check at most, not one per frame.
	if (!bOutput && openPanels() == 0 && m_bRoundOutputSeen) {
		IUIAppHost* pHost = GetUIAppHost();
		if (pHost && pHost->ShouldAskForRating())
			AskYesNo("ui_rategame_title", "ui_rate_this_game", "rate_game 1", "rate_game 0");
		m_bRoundOutputSeen = false;
	}
}

// ---- input -----------------------------------------------------------------------------------

CBaseCampStation* CUIGameplayBaseCamp::PickStation(float x, float y) {
	// A marker on the screen takes the taps on it, its label included;
	// where markers overlap, the one drawn last lies on top.
	for (UI32 i = m_aStations.GetCount(); i-- > 0;) {
		Rect drawn;
		// The rectangle counts only when GetDrawnRect succeeds, and the short circuit keeps the
		// comparisons from using it otherwise. Both edges belong to the marker: one at x 100 with
		// width 50 takes taps from 100 to 150.
		if (m_aStations[i]->GetDrawnRect(drawn) && x >= drawn.x && x <= drawn.x + drawn.w && y >= drawn.y &&
			y <= drawn.y + drawn.h)
			return m_aStations[i];
	}
	// Elsewhere the nearest station point within reach, of the stations
	// placed in the camp: one without a place of its own must not take
	// the taps meant for its neighbours.
	CSGCamera* pCamera = GetCamera();
	CBaseCampStation* pWinner = nullptr;
	// Distances are compared squared, which spares the root. The limit is 62500 and the test is
	// strict: a point off by 150 and 200 gives exactly 62500 and is out of reach, while 149 and
	// 200 gives 62201 and is taken.
	float best = TAP_RADIUS * TAP_RADIUS;
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations) {
		float screen[2];
		// Stations that cannot be projected are skipped, since their screen position would not be
		// usable; with no camera this loop picks nothing.
		if (!spStation->HasTapPoint() || !pCamera || !pCamera->ProjectToScreen(screen, spStation->GetIconPoint()))
			continue;
		const float dx = screen[0] - x;
		const float dy = screen[1] - y;
		const float d = dx * dx + dy * dy;
		if (d < best) {
			best = d;
			pWinner = spStation;
		}
	}
	return pWinner;
}

// The base class gets the input first, and what it takes goes no further. A released tap then
// picks a station, unless an earlier tap is still waiting for its delay; in that case it goes to
// the camera like other touches, and the pending command stays as it is.
I32 CUIGameplayBaseCamp::DispatchInput(CGameTouchInput& input) {
	if (CUIGameplay::DispatchInput(input))
		return 1;
	if (input.m_iState == GESTURE_TAP && !input.m_bDown && m_fTapDelay <= 0.0f) {
		CBaseCampStation* pWinner = PickStation(input.m_Current.m_fX, input.m_Current.m_fY);
		// Records the result of every pick, null and hidden stations included, while the focus
		// station below changes only for a tap that is accepted.
		m_spPickedStation = pWinner;
		// PickStation does not look at the hidden flag, so a locked station can win the pick. The
		// tap is used up here instead of passing to a neighbour.
		if (!pWinner || pWinner->IsMarkerHidden()) {
			ShowAllLabels();
			return 1;
		}
		m_spFocusStation = pWinner;
		m_sPendingCommand = pWinner->GetTapCommand();
		m_fTapDelay = STATION_TAP_DELAY;
		m_sndStationTap.Play(1.0f);
		return 1;
	}
	CGameWorldBaseCamp* pCamp = GetBaseCampWorld();
	TSmartPtr<CBaseCampCamera> spCamera = pCamp ? pCamp->GetCamera() : TSmartPtr<CBaseCampCamera>();
	return spCamera && spCamera->HandleTouch(input) ? 1 : 0;
}

I32 CUIGameplayBaseCamp::OnExitRequested() {
	if (m_spRoot->CountChildViews(UI_VIEW_POPUP) == 0)
		AskYesNo("ui_exit_campaign_title", "ui_exit_campaign_msg", "exit_campaign", "");
	return 1;
}

void CUIGameplayBaseCamp::GetListenerMatrix(float aMatrix[12]) {
	CSGCamera* pCamera = GetCamera();
	// Without a camera the listener gets the identity transform. Row r fills elements 3r to 3r +
	// 2, so rows 0 to 2 take elements 0 to 8 and the position takes 9 to 11.
	const Matrix43 world = pCamera ? pCamera->GetWorldTransform() : Matrix43::Identity();
	for (int row = 0; row < 4; ++row) {
		const Vec3f axis = world.Row(row);
		aMatrix[row * 3] = axis.x;
		aMatrix[row * 3 + 1] = axis.y;
		aMatrix[row * 3 + 2] = axis.z;
	}
}

// ---- commands ---------------------------------------------------------------------------------

void CUIGameplayBaseCamp::OnBaseCampCommand(Event_UserCommand& e) {
	// An event may carry no argument list; the static empty one gives the reference below
	// something that outlives the call. Element 0 is not a parameter, which is why the handlers
	// test for a count above 1 and start their loops at 1.
	static const TArray<SToken> kNoArgs;
	const TArray<SToken>& args = e.args ? *e.args : kNoArgs;
	switch (e.id) {
	case BASECAMP_CMD_SET_BASE_CAM: {
		// The text's 32-bit value, wrapped: no argument gives 0, so the
		// camera is asked for 0xFFFFFFFF and keeps still.
		const UI32 value = args.GetCount() > 1 ? UI32(args[1].text.ToInt()) : 0u;
		// The command counts from one and the path from zero: "set_base_cam 3" asks for path 2.
		if (CGameWorldBaseCamp* pCamp = GetBaseCampWorld())
			pCamp->SetCameraPath(value - 1u);
		break;
	}
	case BASECAMP_CMD_SET_AVAILABLE_STATIONS:
		SetAvailableStations(args);
		break;
	case BASECAMP_CMD_SET_ATTENTION_STATIONS:
		SetAttentionStations(args);
		break;
	case BASECAMP_CMD_PICK_DROP_POINT:
		PickDropPoint();
		break;
	default:
		break;
	}
}

// Works in two passes: with names given, every marker is hidden and the named ones are then shown
// again; with none, the first pass shows them all. Names that match no station are ignored, so a
// list of only unknown names hides every marker.
void CUIGameplayBaseCamp::SetAvailableStations(const TArray<SToken>& args) {
	const bool bNamed = args.GetCount() > 1;
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations)
		spStation->SetMarkerHidden(bNamed);
	for (UI32 i = 1; i < args.GetCount(); ++i)
		if (CBaseCampStation* pStation = FindStation(args[i].text))
			pStation->SetMarkerHidden(false);
}

// Replaces the earlier selection instead of adding to it. Without names the pulsing stops
// everywhere.
void CUIGameplayBaseCamp::SetAttentionStations(const TArray<SToken>& args) {
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations)
		spStation->SetPulsing(false);
	for (UI32 i = 1; i < args.GetCount(); ++i)
		if (CBaseCampStation* pStation = FindStation(args[i].text))
			pStation->SetPulsing(true);
}

// Chooses the centre of the vignette in steps, each overriding the last: the origin, the middle of
// the viewport if there is a draw, then the deployment station's marker if it can be projected. A
// viewport at x 0 with width 1280 gives 640.
void CUIGameplayBaseCamp::PickDropPoint() {
	float centre[2] = {0.0f, 0.0f};
	IUIAppHost* pHost = GetUIAppHost();
	if (CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr) {
		const RectI& viewport = pDraw->GetViewport();
		centre[0] = float(viewport.x) + float(viewport.w) * 0.5f;
		centre[1] = float(viewport.y) + float(viewport.h) * 0.5f;
	}
	for (const TSmartPtr<CBaseCampStation>& spStation : m_aStations) {
		if (!spStation->GetName().Equals(String("deployment")))
			continue;
		// Projected into a separate array, so a failed projection leaves the viewport's middle in
		// place.
		float screen[2];
		CSGCamera* pCamera = GetCamera();
		if (pCamera && pCamera->ProjectToScreen(screen, spStation->GetMarkerPosition())) {
			centre[0] = screen[0];
			centre[1] = screen[1];
		}
		break;
	}
	UITransitionBlockyVignette* pVignette = GetTransitionBlockyVignette();
	pVignette->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), centre[0], centre[1]);
	TransitionTo(String("Worldmap"), pVignette, String());
}

} // namespace vorn
