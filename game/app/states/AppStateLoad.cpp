/*
 * Shows a loading screen while the next stage is brought in, then switches to the state the
 * mission names. Entry picks a screen style and resets the counters; the updates then walk through
 * the load steps one per frame, so the screen keeps drawing between them. Once loading is over a
 * blank screen goes on by itself, while any other waits for a key, a touch or the controller. The
 * render event only describes and draws what the updates have left in the members.
 */
#include "game/app/states/AppStateLoad.h"

#include <cmath>

#include "engine/platform/Platform.h"
#include "engine/draw/locale/LocString.h"
#include "engine/render/Render.h"
#include "game/app/App.h"
#include "game/draw/StageLoadingScreen.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppStateLoad, CAppState);

// Replaces each "%d" or "%D" with the value and copies everything else, including a lone or final
// '%': "Day %d" with 3 gives "Day 3".
StringW FormatHandbookLine(const StringW& text, I32 value) {
	StringW line;
	const I32 n = text.GetLength();
	for (I32 i = 0; i < n; ++i) {
		const char16_t c = text[i];
		if (c == u'%' && i + 1 < n && (text[i + 1] == u'd' || text[i + 1] == u'D')) {
			StringW number;
			number.AppendInt(value);
			line.Append(number);
			++i;
			continue;
		}
		line.Append(&c, 1);
	}
	return line;
}

CAppStateLoad::CAppStateLoad(CApp* pApp) : CAppState("LOAD", pApp) {}

CAppStateLoad::~CAppStateLoad() { m_Style = DBRef(); }

namespace {

DBRef GameChild(CApp* pApp, const char* name) { return pApp->GetDatabase()->GetRoot().FindChild("game").FindChild(name); }

bool TypeIs(const DBRef& style, const char* type) {
	return style.GetString("type", EmptyString()).Equals(String(type), true);
}

} // namespace

void CAppStateLoad::OnEnter(CAppState* pPrevious) {
	(void)pPrevious;
	if (CPlatform* pPlatform = Platform())
		pPlatform->SetLoadingContext("WORLD");
	m_nLoadStep = 0;
	m_fTime = m_fPulse = m_fFade = 0.0f;
	m_bLoaded = m_bProceed = false;
	m_bReportedUnknownState = false;
	// CAppStateGame acts on this flag in its update, so one left set would send the player out of
	// the next stage at once.
	GetApp()->GetCurrentGameNode().SetBool("instant_go_home", false);
	m_Style = DBRef();
	ChooseStyle();
	if (m_Style.IsValid())
		m_Style.LoadResources(GetApp()->GetResourceLoader(), 0);
}

// Follows "goto_cycle" styles until one of another type is found. The hop limit ends the search
// when such styles lead back to each other.
void CAppStateLoad::ChooseStyle() {
	CApp* pApp = GetApp();
	const DBRef root = pApp->GetDatabase()->GetRoot();
	const DBRef styles = GameChild(pApp, "loading");
	String name = pApp->GetCurrentGameNode().GetString("style", EmptyString());
	for (UI32 hop = 0; hop < MAX_STYLE_HOPS; ++hop) {
		if (name.IsEmpty())
			name = "blank";
		m_Style = styles.FindChild(name);
		if (!TypeIs(m_Style, "goto_cycle"))
			return;
		const String var = m_Style.GetString("var", EmptyString());
		const DBRef list = m_Style.FindChild("list");
		I32 index = 0;
		if (!var.IsEmpty()) {
			const I32 counter = root.GetI32(var.GetText(), 0);
			// With three entries, a counter of 2 shows the last and stores 3; the next visit finds
			// 3 out of range, shows entry 0 and stores 1.
			index = counter < I32(list.GetChildCount()) ? counter : 0;
			// The counter holds the next style to show; it wraps past the end.
			root.SetI32(var.GetText(), index + 1);
		}
		name = list.GetChild(index).GetName();
	}
}

void CAppStateLoad::OnLeave(CAppState* pNext) {
	(void)pNext;
	// Unloads the whole "loading" branch, not just the style chosen on entry.
	GameChild(GetApp(), "loading").UnloadResources();
}

// A missing style counts as blank, so the load never waits for input on a screen without a prompt.
bool CAppStateLoad::IsBlank() const { return !m_Style.IsValid() || TypeIs(m_Style, "empty"); }

bool CAppStateLoad::IsHandbook() const {
	return TypeIs(m_Style, "briefing_and_handbook") || TypeIs(m_Style, "handbook");
}

void CAppStateLoad::OnEvent(Event_Update& e) {
	CApp* pApp = GetApp();
	const Real dt = e.m_fDt;
	m_fTime += dt;
	// Swings between 0 and 1, about once every 0.9 seconds (2 pi / 6.9).
	m_fPulse = std::fabs(std::sin(m_fTime * 6.9f) * 0.5f + 0.5f);
	// The screen is drawn once before the heavy work, and the stage and its
	// resources load in frames of their own.
	switch (m_nLoadStep) {
	case 0:
		++m_nLoadStep;
		return;
	case 1: {
		const String world = pApp->GetCurrentGameNode().GetString("world", EmptyString());
		if (!pApp->LoadStage(world, false)) {
			// The fallback's name is written back first, so the current game node names the stage
			// that is asked for.
			pApp->GetCurrentGameNode().SetString("world", kFallbackStage);
			pApp->LoadStage(String(kFallbackStage), false);
		}
		++m_nLoadStep;
		return;
	}
	case 2:
		GameChild(pApp, "actor").UnloadResources();
		GameChild(pApp, "mission").LoadResources(pApp->GetResourceLoader(), 0);
		GameChild(pApp, "object").LoadResources(pApp->GetResourceLoader(), 0);
		++m_nLoadStep;
		return;
	default:
		// Reached from the fourth update on, as the step stays at 3. Input handlers test this
		// flag, so a press during loading is ignored, not remembered.
		m_bLoaded = true;
		break;
	}
	if (IsBlank())
		m_bProceed = true;
	// A headless run skips both the wait for input and the fade.
	if (pApp->IsHeadless()) {
		SwitchToMission();
		return;
	}
	if (m_bLoaded && m_bProceed) {
		// The fade takes a quarter of a second and is capped at 1: updates of 0.1 s give 0.4, 0.8
		// and 1, and the third one switches.
		m_fFade = m_fFade + 4.0f * dt < 1.0f ? m_fFade + 4.0f * dt : 1.0f;
		if (m_fFade >= 1.0f)
			SwitchToMission();
	}
}

void CAppStateLoad::SwitchToMission() {
	CApp* pApp = GetApp();
	const String fallback("BASECAMP");
	// Read only after the stage has loaded, since the mission node belongs to the new stage by
	// then.
	const String next = GameChild(pApp, "mission").GetString("game_state", fallback);
	TStateMachine<CAppState>& machine = pApp->GetStateMachine();
	// A mission naming no state would keep the screen black for good: the
	// base camp, the default, is entered instead.
	if (!machine.FindState(next.GetText())) {
		// Limits the message to one per visit, even if this method runs on several updates.
		if (!m_bReportedUnknownState) {
			m_bReportedUnknownState = true;
			pApp->GetConsole().Printf("LOAD: the mission names no state '%s'; entering BASECAMP\r\n", next.GetText());
		}
		SetState(fallback.GetText(), 0);
		return;
	}
	SetState(next.GetText(), 0);
}

void CAppStateLoad::OnKeyInput(Event_KeyInput& e) {
	if (m_bLoaded && e.m_iModifiers == 0)
		m_bProceed = true;
}

void CAppStateLoad::OnTouch(Event_Touch& e) {
	if (m_bLoaded && e.m_iPhase == 3)
		m_bProceed = true;
}

void CAppStateLoad::OnGameKey(Event_GameKey& e) {
	// The controller must be both the source of this event and the input device in use.
	if (m_bLoaded && e.m_uiKey == 16 && (e.m_uiState & 1) && e.m_iSource == SInputDeviceTracker::DEVICE_CONTROLLER &&
		GetApp()->GetInputDevice() == SInputDeviceTracker::DEVICE_CONTROLLER)
		m_bProceed = true;
}

// Fills in only what the kind of screen needs: a blank one stops after the flags, a plain one adds
// the prompt or the loading text, and a handbook also gets its picture and lines.
SStageLoadingScreen CAppStateLoad::DescribeScreen() const {
	CApp* pApp = GetApp();
	SStageLoadingScreen screen;
	screen.m_eKind = IsBlank() ? SStageLoadingScreen::BLANK
				   : IsHandbook() ? SStageLoadingScreen::HANDBOOK
								  : SStageLoadingScreen::PLAIN;
	screen.m_bLoaded = m_bLoaded;
	screen.m_bProceed = m_bProceed;
	screen.m_fPulse = m_fPulse;
	screen.m_fFade = m_fFade;
	screen.m_bController = pApp->GetInputDevice() == SInputDeviceTracker::DEVICE_CONTROLLER;
	if (screen.m_eKind == SStageLoadingScreen::BLANK)
		return screen;
	if (m_bLoaded)
		screen.m_Prompt = GetDeviceLocString(pApp->GetInputDeviceTracker(), "ui_tap_to_start");
	else
		screen.m_Loading = SLocString("ui_loading").GetString();
	if (screen.m_eKind != SStageLoadingScreen::HANDBOOK)
		return screen;
	// The collection keeps its boxes alive; the screen only points at one.
	const DBRef img = m_Style.FindChild("img");
	if (CGenboxCollection* pBoxes = img.IsValid() ? pApp->GetGenboxes() : nullptr)
		screen.m_pPicture = pBoxes->Find(img.GetString("box", EmptyString()).GetText()).Get();
	auto text = [&](const char* key) { return SLocString(m_Style.GetString(key, EmptyString())).GetString(); };
	screen.m_Heading = text("head");
	screen.m_Line1 = FormatHandbookLine(text("line1"), m_Style.GetI32("value_line1", 0));
	screen.m_Line2 = FormatHandbookLine(text("line2"), m_Style.GetI32("value_line2", 0));
	return screen;
}

void CAppStateLoad::OnEvent(Event_Render& e) {
	(void)e;
	if (CRender* pRender = CRender::Get()) {
		pRender->SetClearColor(IsBlank() ? Color4(1.0f, 0.0f, 0.0f, 0.0f)
										 : Color4(1.0f, 28.0f / 255.0f, 35.0f / 255.0f, 41.0f / 255.0f));
		pRender->SetRenderTarget(nullptr, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	}
	// A console session's frames are never shown: its loading screens are
	// not drawn, as the start-up's are not.
	CApp* pApp = GetApp();
	if (CDraw2D* pDraw = pApp->IsConsoleSession() ? nullptr : pApp->GetDraw2D())
		DrawStageLoadingScreen(*pDraw, DescribeScreen());
}

} // namespace vorn
