// The mission HUD: its per-frame update, its 2D pass, its buttons and the
// routing of a touch between the views, the buttons and the mission.
#include "game/ui/mission/UIGameplayScenario.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioManager.h"
#include "engine/audio/PlaySample.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/platform/input/GameTouch.h"
#include "game/scenario/GameWorldScenario.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw2D.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/style/UILabel.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIDebriefing.h"
#include "game/ui/mission/UIScenarioView.h"

namespace vorn {

namespace {

void HudHaptic(I32 kind) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->PlayHaptic(kind);
}

// Color4 takes alpha first, here and throughout the HUD. t is not clamped, so callers keep it
// between 0 and 1.
Color4 HudLerp(const Color4& a, const Color4& b, float t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

// The buttons' commands, shared by every pass's buttons.
const String kHudPause("pause");
// DrawHUD and DrawPortraits write these words into the buttons and OnHUDButton compares against
// them, so a new command needs both ends.
const String kHudUnpause("unpause");
const String kHudEvac("evac");
const String kHudStop("stop_operatives");
const String kHudSelect("select_op");

// The shield buff, whose value is the share of the shield left.
constexpr UI32 kHudShieldBuff = 0x20000;

const Color4 kHudLightCyan(1.0f, 0.5f, 1.0f, 1.0f);
const Color4 kHudWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The HUD's atlas boxes, in the order of EHudBox.
const char* const kHudBoxNames[] = {"ICON_SCENARIO_PAUSE", "ICON_SCENARIO_PAUSED", "ICON_SCENARIO_HALT",
	"ICON_MOVE_OUT", "ARROW_SMALL_L", "ICON_READY_TO_MOVE", "FACTION_LOGO_UNKNOWN", "LIGHTBLOB_ADD", "ICON_MAIL_CIRCLE",
	"ICON_MAIL_IMPORTANT", "ICON_MAIL_CANCOMPLETE", "ICON_AT_DEATHS_DOOR"};
// Catches a name added or removed without its enum entry. It can't catch two names swapped, which
// would draw the wrong icon.
static_assert(sizeof(kHudBoxNames) / sizeof(kHudBoxNames[0]) == CUIGameplayScenario::HUD_BOX_COUNT);

} // namespace

// Finds the operative by name in the barracks and returns an invalid image when any link of that
// chain is missing, so callers test IsValid before they draw.
SUIImage CUIGameplayScenario::OperativeClassIcon(const String& name) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	CSimStation* pBarracks = pSim && !name.IsEmpty() ? pSim->GetBarracksStation() : nullptr;
	CSimOperative* pOp = pBarracks ? pBarracks->FindOperative(name.GetText()) : nullptr;
	return pOp ? GetOperativeClassIcon(pOp->GetRole()) : SUIImage();
}

// May return null while the name has not been found, so every caller tests the result. The index
// must be below HUD_BOX_COUNT; it is not checked here.
SGenbox* CUIGameplayScenario::HudBox(CDrawBase* pDraw, UI32 box) {
	// Looked up until found, then kept: a name lookup builds a string.
	if (!m_aspHudBoxes[box] && pDraw)
		m_aspHudBoxes[box] = pDraw->FindGenbox(kHudBoxNames[box]);
	return m_aspHudBoxes[box].Get();
}

// The pointer leads into the array itself, so fill the button in before adding another: growth may
// move the elements.
SHUDButton* SHUDButtonList::Add() {
	m_aButtons.Add(SHUDButton());
	return &m_aButtons[m_aButtons.GetCount() - 1];
}

// ---- update -------------------------------------------------------------------------------

void CUIGameplayScenario::UpdateHUD(Real dt) {
	// Runs once a frame, in an order that matters: the pause state is read first, then floating
	// texts, touch handling, animation clocks and the menu advance, and only then is the screen's
	// own pause decided again.
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	// The mask asks for a pause of any kind. It has to be read before the screen's bit is cleared
	// further down, or an open menu would look like a running game here.
	const bool bPaused = pRun->IsPaused(0xFFFFFFFFu) || GetPauseState() == 1;
	// The freeze is passed on only when the state changes, not on every frame.
	if (bPaused != m_bLastPaused) {
		m_bLastPaused = bPaused;
		CUIGameplay::SetFreezeGame(bPaused ? 1 : 0);
	}
	// While the app is paused nothing below runs, so texts, fades and messages keep their age. The
	// app's bit is cleared on the first frame after the pause ends.
	if (GetPauseState() == 1) {
		pRun->Pause(SCN_PAUSE_APP);
		return;
	}
	pRun->Resume(SCN_PAUSE_APP);
	UpdateObjectiveEvents();
	// The index moves on only when the text stays. After a removal the next text has taken the
	// same slot and must be looked at there.
	for (UI32 i = 0; i < m_aFloatingTexts.GetCount();) {
		SPrint3DText& text = m_aFloatingTexts[i];
		text.m_fRemaining -= dt;
		if (text.m_fRemaining <= 0.0f) {
			m_aFloatingTexts.RemoveAt(i);
			continue;
		}
		text.m_vPosition = text.m_vPosition + text.m_vVelocity * dt;
		// Drag works on each axis by itself and stops at 0, so it can't turn a text around. A
		// speed of -10 with drag 2 and a step of 0.1 becomes -8; with a step of 1 it becomes 0.
		for (float* pV : {&text.m_vVelocity.x, &text.m_vVelocity.y, &text.m_vVelocity.z}) {
			const float m = std::fabs(*pV);
			const float next = std::max(m - m * text.m_fDrag * dt, 0.0f);
			*pV = *pV < 0.0f ? -next : next;
		}
		++i;
	}
	// The interaction sets the bit again while an operative is dragged.
	pRun->Resume(SCN_PAUSE_SCREEN);
	m_UX.Update(dt);
	// One cycle of the pulse takes about two seconds. The phase is kept below a full circle, so it
	// does not lose precision in a long mission.
	m_fPulsePhase += 3.14f * dt;
	while (m_fPulsePhase >= 6.283f)
		m_fPulsePhase -= 6.283f;
	m_fPulseSine = std::sin(m_fPulsePhase);
	// The blink clock runs from 0 to 1 in ten seconds and starts over.
	m_fBlinkClock += 0.1f * dt;
	m_fBlinkClock -= std::floor(m_fBlinkClock);
	m_RadialMenu.Update(dt);
	SyncOperativePanel();
	// A mission that never had a squad has none to lose.
	if (pRun->GetSquadUnits().GetCount() > 0 && pRun->GetEvacStatus() == -1) {
		// The notice takes two seconds to reach full strength, and m_fSquadLost is also its
		// opacity in DrawHUD. The forced defeat moves the mission out of the running phase, so the
		// test on the phase keeps later frames from sending the command again.
		m_fSquadLost = std::min(m_fSquadLost + 0.5f * dt, 1.0f);
		if (m_fSquadLost >= 1.0f && pRun->GetWorld() && GetMission()->GetState() == SCN_PHASE_RUNNING) {
			if (CEngineGameApp* pApp = EngineApp())
				pApp->ExecuteCommand("ui_scenario_force_defeat");
		}
	}
	IUIItem* pPopup = m_spRoot->FindChild(String("popup"));
	// The screen's pause bit was cleared earlier in this frame, so it has to be set again for as
	// long as the menu, a popup or a notification is up. Once none of them is, the bit simply
	// stays clear.
	if (m_RadialMenu.IsOpen() || (pPopup && pPopup->IsVisible()) || IsNotificationShown())
		pRun->Pause(SCN_PAUSE_SCREEN);
	// Someone is always selected, so the portraits and the tutorial have an
	// operative to point at; the menu stays closed.
	if (!m_RadialMenu.GetSelected())
		for (const TWeakRef<CScenarioUnit>& member : pRun->GetSquadUnits())
			if (CScenarioUnit* pUnit = member.Get()) {
				m_RadialMenu.SelectByName(pUnit->GetName());
				break;
			}
	UpdateTutorial(dt);
	UpdateHealthAlerts();
	m_Messages.Update(dt);
	// The overlay comes in over a quarter of a second and leaves in half that time. A frame of
	// 0.05 seconds adds 0.2 or takes away 0.4.
	const float fade = pRun->IsPaused(SCN_PAUSE_PLAYER) ? m_fPauseFade + 4.0f * dt : m_fPauseFade - 8.0f * dt;
	m_fPauseFade = std::clamp(fade, 0.0f, 1.0f);
}

// Runs from 0.5 to 1. The absolute value gives it two peaks in each cycle of the sine, about one a
// second.
float CUIGameplayScenario::PulseAlpha() const { return 0.5f + 0.5f * std::fabs(m_fPulseSine); }

// Has the same range as PulseAlpha but a single peak in each cycle, so it beats half as fast. At a
// sine of -1 this gives 0.5 where PulseAlpha gives 1.
float CUIGameplayScenario::GetPulseScale() const { return 0.5f + 0.5f * (0.5f + 0.5f * m_fPulseSine); }

// Five sweeps from 0 to 1 fit into one round of the blink clock, so each takes two seconds. A
// clock of 0.3 gives 1.5 and thus a sweep of 0.5.
float CUIGameplayScenario::GetSweep() const {
	const float t = 5.0f * m_fBlinkClock;
	return t - std::floor(t);
}

void CUIGameplayScenario::FocusCamera(CScenarioEntity* pEntity) {
	if (pEntity)
		m_UX.FocusCamera(pEntity->GetPosition());
}

void CUIGameplayScenario::PlayMenuSample(const DBRef& sample, float volume) {
	CEngineGameApp* pApp = EngineApp();
	if (pApp && sample.IsValid())
		PlaySample(pApp->GetAudioManager(), sample, volume, 0.0f, 0.0f);
}

// ---- the 2D pass --------------------------------------------------------------------------

void CUIGameplayScenario::DrawHUD(CDrawBase* pDraw) {
	// The button list is rebuilt by every draw, and touches are tested against the list of the
	// last one. Clearing it before the early return means that a HUD which is not drawn has
	// nothing to press.
	m_Buttons.m_aButtons.RemoveAll();
	CScenarioRunState* pRun = GetRunState();
	if (!pDraw || !pRun)
		return;
	Rect safe = pDraw->GetSafeRect();
	Rect screen = pDraw->GetScreenRect();
	// Both rectangles lose what the top bar covers while their lower edges stay put. With the bar
	// ending at 60, a safe area from 20 with height 700 becomes one from 60 with height 660. The
	// lower limit of 0 keeps a bar that ends above the area from enlarging it.
	if (UITopBar* pBar = GetTopBar()) {
		const float bottom = pBar->GetFrame().y + pBar->GetFrame().h;
		const float da = std::max(bottom - safe.y, 0.0f);
		safe.y += da;
		safe.h -= da;
		const float ds = std::max(bottom - screen.y, 0.0f);
		screen.y += ds;
		screen.h -= ds;
	}
	const float pulse = PulseAlpha();
	const bool bPlayerPause = pRun->IsPaused(SCN_PAUSE_PLAYER);
	DrawFloatingTexts(pDraw);
	// What the HUD writes from here on (the radial menu, the buttons'
	// captions, the portraits, the objectives) belongs to the mission's
	// view, so the layout listing reads it as the screen's own lines; the
	// floaters before rise over the units as the world's labels do.
	const CUITextOwnerScope owner(m_spRoot ? m_spRoot->FindChild(String("main_view")) : nullptr);
	m_RadialMenu.Draw(pDraw, GetCamera());
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
	// The pause button.
	const Vec2f p(safe.x + 20.0f, safe.y + safe.h - 100.0f);
	if (SHUDButton* pButton = m_Buttons.Add()) {
		// The touch area is larger than the 80 x 80 icon. It starts left of the screen's edge,
		// ends 20 past the icon on the right, begins 20 above it and runs beyond the bottom of the
		// screen, so a thumb in the corner still hits.
		pButton->m_fX = -20.0f;
		pButton->m_fY = p.y - 20.0f;
		pButton->m_fW = p.x + 120.0f;
		pButton->m_fH = screen.y + screen.h - p.y + 120.0f;
		// One button does both jobs. Only the player's own pause decides which command it carries,
		// so a pause caused by the menu doesn't turn it into unpause.
		pButton->m_Command = bPlayerPause ? kHudUnpause : kHudPause;
	}
	m_aAnchors[10] = Vec2f(p.x + 40.0f, p.y + 40.0f);
	pDraw->m_uiAlign = 0;
	if (bPlayerPause) {
		if (SGenbox* pBox = HudBox(pDraw, HUD_BOX_PAUSED)) {
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->m_auiColors[0] = PackColor(HudLerp(kHudLightCyan, kHudWhite, pulse));
			pDraw->DrawGenboxScaled(m_aAnchors[10], pBox, 0, 0, 0.9f + 0.1f * pulse * pulse);
		}
	} else if (SGenbox* pBox = HudBox(pDraw, HUD_BOX_PAUSE)) {
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		pDraw->DrawGenboxRect(Rect(p.x, p.y, 80.0f, 80.0f), pBox, 0, 0);
	}
	// The paused overlay's text.
	if (m_fPauseFade > 0.0f) {
		const float f = m_fPauseFade;
		pDraw->SetFont(12);
		pDraw->m_uiAlign = ALIGN_BOTTOM | ALIGN_HCENTER;
		// The draw object's scale is shared with everything drawn afterwards, so it is saved here
		// and put back after the text.
		const float scale = pDraw->m_fDrawScale;
		pDraw->m_fDrawScale = 1.0f + 2.0f * (1.0f - f);
		Color4 color = HudLerp(kHudLightCyan, kHudWhite, pulse);
		color.a = f;
		pDraw->m_auiColors[0] = PackColor(color);
		pDraw->DrawTextPosFlags(Vec2f(safe.x + safe.w * 0.5f, safe.y + safe.h - 20.0f - 40.0f * (1.0f - f)), 8, u"%s",
			m_aTexts[0].GetText());
		pDraw->m_fDrawScale = scale;
		// A cyan glow closing in from the screen's edges, clear at the middle.
		if (screen.w > 0.0001f) {
			const UI32 savedOuter = pDraw->m_auiColors[1];
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->m_auiColors[0] = PackColor(Color4(0.0f, 0.0f, 1.0f, 1.0f));
			// The outer colour reaches its full 0.5 opacity at f of about 0.71, before the text
			// has finished settling. At f 0.5 it is 0.25.
			pDraw->m_auiColors[1] = PackColor(Color4(0.5f * std::min(1.0f, 2.0f * f * f), 0.5f, 1.0f, 1.0f));
			pDraw->DrawRing(DRAW_SHADE_V, screen.x + screen.w * 0.5f, screen.y + screen.h * 0.5f, screen.w * 0.5f,
				screen.w, 6.283f, screen.h / screen.w);
			pDraw->m_auiColors[1] = savedOuter;
		}
	}
	// The squad-lost notice.
	if (pRun->GetSquadUnits().GetCount() > 0 && pRun->GetEvacStatus() == -1) {
		pDraw->SetFont(13);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->m_auiColors[0] = PackColor(Color4(std::clamp(m_fSquadLost, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f));
		pDraw->DrawTextPos(Vec2f(safe.x + safe.w * 0.5f, safe.y + safe.h * 0.5f), u"%s", m_aTexts[8].GetText());
	}
	// Move out or halt, only while the menu is shut.
	const I32 evac = pRun->GetEvacStatus();
	const bool bMoveOut = evac == 2 || evac == 3;
	// With the menu open or an ability armed there is neither icon nor button, so a touch in that
	// corner is free for the target beneath it.
	SGenbox* pEvacBox = m_RadialMenu.IsOpen() || !m_RadialMenu.GetArmed().IsEmpty()
		? nullptr
		: HudBox(pDraw, bMoveOut ? HUD_BOX_MOVE_OUT : HUD_BOX_HALT);
	if (SGenbox* pBox = pEvacBox) {
		const Vec2f size = pDraw->GetGenboxSize(pBox);
		const Vec2f c(safe.x + safe.w - 20.0f - size.x, safe.y + safe.h - 20.0f - size.y);
		if (SHUDButton* pButton = m_Buttons.Add()) {
			// As with the pause button, the touch area reaches 20 past the icon on its inner sides
			// and well beyond the safe area's corner on the outer ones.
			pButton->m_fX = c.x - 20.0f;
			pButton->m_fY = c.y - 20.0f;
			pButton->m_fW = size.x + 140.0f;
			pButton->m_fH = size.y + 140.0f;
			pButton->m_Command = bMoveOut ? kHudEvac : kHudStop;
		}
		const Vec2f m(c.x + size.x * 0.5f, c.y + size.y * 0.5f);
		m_aAnchors[11] = m;
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		if (bMoveOut) {
			// A soft light behind and in front of the pulsing icon.
			const float q = std::pow(pulse, 16.0f);
			SGenbox* pBlob = HudBox(pDraw, HUD_BOX_BLOB_ADD);
			const auto blob = [&](const Color4& colour) {
				if (!pBlob)
					return;
				Color4 c = colour;
				c.a = std::clamp(0.2f * q, 0.0f, 1.0f);
				// The additive mode must be undone before returning, or everything drawn later
				// would be added to the picture as well. The alignment is left at 0, so the icon's
				// centring is set after the first call.
				pDraw->SetBlendMode(BLEND_ADD);
				pDraw->m_uiAlign = 0;
				pDraw->m_auiColors[0] = PackColor(c);
				pDraw->DrawGenboxRect(Rect(m.x - 1.5f * size.x, m.y - 1.5f * size.y, 3.0f * size.x, 3.0f * size.y), pBlob, 0, 0);
				pDraw->SetBlendMode(BLEND_NORMAL);
				pDraw->m_auiColors[0] = 0xFFFFFFFFu;
			};
			blob(kHudLightCyan);
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->DrawGenboxScaled(m, pBox, 0, 0, 1.0f + 0.25f * q);
			blob(kHudWhite);
		} else {
			pDraw->m_uiAlign = 0;
			pDraw->DrawGenboxRect(Rect(c.x, c.y, size.x, size.y), pBox, 0, 0);
		}
		pDraw->SetFont(12);
		pDraw->m_uiAlign = ALIGN_RIGHT | ALIGN_VCENTER;
		pDraw->m_auiColors[0] = bMoveOut ? 0xFFFFFFFFu : PackColor(Color4(0.7f, 1.0f, 1.0f, 1.0f));
		pDraw->DrawTextPos(Vec2f(c.x, m.y + 32.0f), u"%s", m_aTexts[bMoveOut ? 6 : 7].GetText());
	}
	DrawObjectives(pDraw, safe);
	DrawPortraits(pDraw, safe);
	pDraw->m_uiAlign = 0;
	m_Messages.Draw(pDraw);
	DrawTutorialBubble(pDraw, safe);
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// Draws each text at the projection of its world position and skips those that the camera can't
// place on the screen. UpdateHUD moves and removes the texts; nothing is changed here.
void CUIGameplayScenario::DrawFloatingTexts(CDrawBase* pDraw) {
	CSGCamera* pCamera = GetCamera();
	if (!pCamera)
		return;
	for (const SPrint3DText& text : m_aFloatingTexts) {
		float point[2];
		if (!pCamera->ProjectToScreen(point, text.m_vPosition) || !std::isfinite(point[0]) || !std::isfinite(point[1]))
			continue;
		const float alpha = text.m_Color.a;
		pDraw->SetFont(alpha >= 1.0f ? 10 : 9);
		// The text shrinks as its time runs out: an opaque one is drawn at 2.5 with one second
		// left, at 1 with a quarter and near 0.5 at the end. The fade covers only the last half
		// second.
		const float s = 0.5f + 2.0f * text.m_fRemaining * alpha;
		const float fade = std::clamp(2.0f * text.m_fRemaining, 0.0f, 1.0f);
		// The format needs a real string, so a null text becomes an empty one.
		const char16_t* pszText = text.m_strText.GetText() ? text.m_strText.GetText() : u"";
		const float scale = pDraw->m_fDrawScale;
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		if (text.m_pLeftIcon || text.m_pRightIcon) {
			// The width has to be measured at the scale the text will be drawn with. Half of icon
			// plus text then puts the icon flush against the text's end: a 20 wide icon beside a
			// 100 wide text is centred 60 from the middle.
			pDraw->m_fDrawScale = s;
			const float width = float(pDraw->GetTextWidthFlagsF(8, u"%s", pszText));
			pDraw->m_auiColors[0] = PackColor(Color4(fade, 1.0f, 1.0f, 1.0f));
			if (text.m_pLeftIcon) {
				const float iconW = pDraw->GetGenboxSize(text.m_pLeftIcon).x;
				const float ls = s * text.m_fLeftIconScale;
				pDraw->DrawGenboxScaled(Vec2f(point[0] - (ls * iconW + width) * 0.5f, point[1]), text.m_pLeftIcon, 8, 0, ls);
			}
			if (text.m_pRightIcon) {
				const float iconW = pDraw->GetGenboxSize(text.m_pRightIcon).x;
				const float rs = s * text.m_fRightIconScale;
				pDraw->DrawGenboxScaled(Vec2f(point[0] + (rs * iconW + width) * 0.5f, point[1]), text.m_pRightIcon, 8, 0, rs);
			}
		}
		Color4 color = text.m_Color;
		color.a = alpha * fade;
		pDraw->m_auiColors[0] = PackColor(color);
		pDraw->m_fDrawScale = s;
		pDraw->DrawTextPosFlags(Vec2f(point[0], point[1]), 8, u"%s", pszText);
		pDraw->m_fDrawScale = scale;
	}
	pDraw->m_uiAlign = 0;
}

// Lists the mission's visible objectives from the top left corner downwards. It relies on DrawHUD
// having checked that there is a run state.
void CUIGameplayScenario::DrawObjectives(CDrawBase* pDraw, const Rect& safe) {
	CScenarioRunState* pRun = GetRunState();
	const float x0 = safe.x + 10.0f;
	float y = safe.y + 10.0f;
	SGenbox* pCircle = HudBox(pDraw, HUD_BOX_MAIL_CIRCLE);
	const float scale = pDraw->m_fDrawScale;
	for (const SEntityLink& link : pRun->GetEntityLinks()) {
		CScenarioObjective* pObjective = link.GetObjective();
		CScenarioObjectiveData* pData = link.GetData();
		if (link.IsHidden() || !pObjective || !pData)
			continue;
		const float t = link.GetStateTimer();
		// A row whose state has just changed is drawn a fifth larger and settles within two thirds
		// of a second: a timer of 0 gives a scale of 1.2, one of a third gives 1.05. A timer that
		// is not finite draws at normal size.
		const float fresh = 1.0f - std::min(1.5f * std::max(t, 0.0f), 1.0f);
		const float s = std::isfinite(fresh) ? 1.0f + 0.2f * fresh * fresh : 1.0f;
		const float rowH = 40.0f * s;
		SLocString title = pObjective->GetDescription();
		StringW text(title.GetText());
		float v = 1.0f;
		Color4 textColour(1.0f, 1.0f, 1.0f, 1.0f);
		SGenbox* pMark = nullptr;
		Color4 markColour(1.0f, 1.0f, 1.0f, 1.0f);
		if (link.IsActive()) {
			// Progress 2 of 5 reads "(2/5)", progress 2 with no maximum reads "(2)", and an
			// objective with neither shows its title alone.
			if (pData->m_iMaxProgress != 0 || pData->m_iProgress != 0) {
				// How far it has come, only when the objective counts.
				text.Append(u" (");
				text.AppendInt(pData->m_iProgress);
				if (pData->m_iMaxProgress != 0) {
					text.Append(u"/");
					text.AppendInt(pData->m_iMaxProgress);
				}
				text.Append(u")");
			}
		} else if (link.IsFailed()) {
			pMark = HudBox(pDraw, HUD_BOX_MAIL_IMPORTANT);
			markColour = Color4(1.0f, 1.0f, 0.0f, 0.0f);
			textColour = Color4(0.5f, 1.0f, 0.0f, 0.0f);
		} else {
			// A completed objective stays for four seconds and fades during the fifth; a timer of
			// 4.5 gives 0.5. The negated comparison also drops a value that is not a number.
			v = 1.0f - std::clamp(t - 4.0f, 0.0f, 1.0f);
			if (!(v >= 0.0001f))
				continue;
			pMark = HudBox(pDraw, HUD_BOX_MAIL_DONE);
			markColour = Color4(v, 0.0f, 1.0f, 0.0f);
			textColour = Color4(std::clamp(0.5f * v, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f);
		}
		pDraw->m_uiAlign = 0;
		pDraw->m_fDrawScale = s;
		if (pCircle) {
			pDraw->m_auiColors[0] = PackColor(Color4(v, 1.0f, 1.0f, 1.0f));
			pDraw->DrawGenboxScaled(Vec2f(x0, y), pCircle, 8, 0, s);
		}
		if (pMark) {
			pDraw->m_auiColors[0] = PackColor(markColour);
			pDraw->DrawGenboxScaled(Vec2f(x0, y), pMark, 8, 0, s);
		}
		pDraw->SetFont(9);
		pDraw->m_auiColors[0] = PackColor(textColour);
		DrawUILabel(pDraw, x0 + 52.0f * s, y + 5.0f, 8, text);
		pDraw->m_fDrawScale = scale;
		// The step shrinks with the fade, so the rows below slide up smoothly and don't jump when
		// the row disappears.
		y += rowH * v;
	}
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// Draws the squad's column at the left edge and records for each operative a button and anchor
// points. It relies on the run state that DrawHUD has checked.
void CUIGameplayScenario::DrawPortraits(CDrawBase* pDraw, const Rect& safe) {
	CScenarioRunState* pRun = GetRunState();
	CSGCamera* pCamera = GetCamera();
	const TArray<TWeakRef<CScenarioUnit>>& squad = pRun->GetSquadUnits();
	const I32 n = I32(squad.GetCount());
	const float pulse = PulseAlpha();
	const SUIImage unknown(HudBox(pDraw, HUD_BOX_UNKNOWN));
	// One text is kept for each squad slot, and its key is changed further down only when the
	// slot's display name differs, so names aren't set again on every frame.
	while (m_aPortraitNames.GetCount() < UI32(n))
		m_aPortraitNames.Add(SLocString());
	// The health ring needs the 2D draw class. With any other draw object the ring is left out and
	// the rest of the portrait is still drawn.
	CDraw2D* pDraw2D = dynamic_cast<CDraw2D*>(pDraw);
	// Once a frame: a portrait no operative showed since the last frame is
	// let go, the others stay loaded.
	m_Portraits.Sweep();
	for (I32 i = 0; i < n; ++i) {
		CScenarioUnit* pUnit = squad[UI32(i)].Get();
		// A slot that is skipped still counts in n, so the portraits around it keep their places
		// and a gap remains.
		if (!pUnit || !IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc))
			continue;
		CScenarioOperative* pOp = static_cast<CScenarioOperative*>(pUnit);
		SUIImage portrait = m_Portraits.Get(pOp->GetPortrait());
		if (!portrait.IsValid())
			portrait = unknown;
		// A box without area counts as none: the portrait is a square.
		const Vec2f size = portrait.GetSize();
		const bool bSized = size.x >= 0.0001f && size.y >= 0.0001f;
		if (!bSized)
			portrait = unknown;
		// The width is fixed at 70 and the height follows the picture's proportions: 140 x 200
		// becomes 70 x 100.
		const float h = bSized ? size.y * 70.0f / size.x : 70.0f;
		// Centres the column on the safe area. Three portraits in an area 720 high, starting at 0,
		// have their tops at 165, 310 and 455.
		const float top = safe.y + safe.h * 0.5f - 50.0f + 145.0f * (float(i) - float(n - 1) * 0.5f);
		const float left = safe.x + 25.0f;
		const float cx = left + 35.0f;
		const float cy = top + h * 0.5f;
		const float bottom = top + h;
		// An operative the armed ability would reach glows behind its
		// portrait: red for a blast that marks an area, else white.
		CScenarioAbility* pArmed = m_RadialMenu.GetArmed().IsLive() ? m_RadialMenu.GetArmed().m_Ability.Get() : nullptr;
		CGameWorldScenario* pMission = GetMission();
		const bool bArmedTarget = pArmed && pMission && pOp->GetWorldObject() &&
			pMission->IsHighlighted(pOp->GetWorldObject());
		const bool bAreaMark = bArmedTarget && pArmed->ShowsArea();
		if (bArmedTarget)
			if (SGenbox* pBlob = HudBox(pDraw, HUD_BOX_BLOB_ADD)) {
				pDraw->SetBlendMode(BLEND_ADD);
				pDraw->m_uiAlign = 0;
				pDraw->m_auiColors[0] = PackColor(bAreaMark ? Color4(GetPulseScale(), 1.0f, 0.0f, 0.0f)
														 : Color4(GetPulseScale(), 1.0f, 1.0f, 1.0f));
				pDraw->DrawGenboxRect(Rect(cx - 65.0f, bottom - 35.0f - 65.0f, 130.0f, 130.0f), pBlob, 0, 0);
				pDraw->SetBlendMode(BLEND_NORMAL);
			}
		// Starts as the portrait's own centre. If the operative can't be projected the distance
		// below is 0, so no arrow is drawn.
		Vec2f screenPoint(cx, cy);
		float projected[2];
		if (pCamera && pCamera->ProjectToScreen(projected, pOp->GetPosition()) && std::isfinite(projected[0]) &&
			std::isfinite(projected[1]))
			screenPoint = Vec2f(projected[0], projected[1]);
		if (SHUDButton* pButton = m_Buttons.Add()) {
			pButton->m_fX = left;
			pButton->m_fY = top;
			pButton->m_fW = 70.0f;
			pButton->m_fH = h;
			pButton->m_Command = kHudSelect;
			pButton->m_Argument = pOp->GetName();
		}
		m_aAnchors[std::min(i, 3)] = Vec2f(cx, cy);
		const float hitTimer = pOp->GetHitTimer();
		// A hit flashes for half a second: a timer of 0.25 gives 0.5, squared to 0.25. A timer at
		// 0 means no recent hit, and without the test it would give a full flash.
		const float flashBase = std::clamp(1.0f - 2.0f * hitTimer, 0.0f, 1.0f);
		const float flash = hitTimer > 0.0001f ? flashBase * flashBase : 0.0f;
		const bool bDown = pOp->IsDead();
		const SUIImage classIcon = OperativeClassIcon(pOp->GetName());
		if (classIcon.IsValid()) {
			pDraw->m_uiAlign = 0;
			pDraw->m_auiColors[0] = bDown ? PackColor(Color4(1.0f, 1.0f, 0.0f, 0.0f)) : 0xFFFFFFFFu;
			classIcon.DrawStretched(pDraw, Rect(cx + 34.0f - 10.0f, bottom - 4.0f - 10.0f, 20.0f, 20.0f), 0, 0);
		}
		const float hf = std::clamp(pOp->Stats().HealthFraction(), 0.0f, 1.0f);
		const Color4 red(1.0f, 1.0f, 0.0f, 0.0f);
		// The health colour wins back the pulsing red by the square of the health: at full health
		// nothing pulses, at half three quarters of the pulse remain. The flash is mixed in last
		// so that it shows at any health.
		Color4 ring = HudLerp(m_HealthFill, red, pulse);
		ring = HudLerp(ring, m_HealthFill, hf * hf);
		ring = HudLerp(ring, red, flash);
		ring.a = std::clamp(ring.a, 0.0f, 1.0f);
		const float r = 35.0f;
		const Vec2f toPoint(screenPoint.x - cx, screenPoint.y - cy);
		const float d2 = toPoint.x * toPoint.x + toPoint.y * toPoint.y;
		if (d2 > 0.0001f) {
			if (SGenbox* pArrow = HudBox(pDraw, HUD_BOX_ARROW)) {
				const float len = std::sqrt(d2);
				const Vec2f d(toPoint.x / len, toPoint.y / len);
				// The arrow is small while the operative is within the safe area and twice as
				// large when it is outside, where the player needs the hint more.
				const bool bInside = screenPoint.x >= safe.x && screenPoint.x <= safe.x + safe.w &&
					screenPoint.y >= safe.y && screenPoint.y <= safe.y + safe.h;
				const float scale = pDraw->m_fDrawScale;
				const float angle = pDraw->m_fDrawAngle;
				pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
				pDraw->m_fDrawScale = bInside ? 0.3f : 0.6f;
				pDraw->m_fDrawAngle = std::atan2(d.y, d.x) + 3.1415f;
				pDraw->m_auiColors[0] = PackColor(ring);
				// The arrow is stretched to the portrait's width and height and then scaled. The
				// minimum of 1 guards both divisions against a box without size.
				pDraw->DrawGenboxScaledXY(Vec2f(cx + (r + 5.0f) * d.x, cy + (r + 5.0f) * d.y),
					Vec2f(70.0f / std::max(pDraw->GetGenboxSize(pArrow).x, 1.0f) * pDraw->m_fDrawScale,
						h / std::max(pDraw->GetGenboxSize(pArrow).y, 1.0f) * pDraw->m_fDrawScale),
					pArrow, 8, 0);
				pDraw->m_fDrawScale = scale;
				pDraw->m_fDrawAngle = angle;
			}
		}
		// The class box is tested for null first; otherwise an operative without an icon would
		// match a lookup that found nothing.
		if (classIcon.GetBox() && classIcon.GetBox() == pDraw->FindGenbox("ICON_CLASS_RANGER").Get()) {
			m_aAnchors[13] = Vec2f(cx, cy);
			m_aAnchors[12] = screenPoint;
		}
		m_aAnchors[std::min(i, 3) + 3] = screenPoint;
		if (pDraw2D) {
			pDraw2D->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			// This works out to 35 above the portrait's bottom, so a tall portrait rises out of
			// the ring: at height 100 the ring's centre is 15 below the portrait's.
			const Vec2f centre(cx, cy + (h - 70.0f) * 0.5f);
			pDraw2D->m_auiColors[0] = PackColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
			pDraw2D->DrawRingAAPos(centre, 0, r - 8.0f, r + 5.0f, 6.283f, 1.0f);
			pDraw2D->m_auiColors[0] = PackColor(ring);
			// The arc's length is the share of health left, half a circle at half health, drawn
			// over the full dark ring.
			pDraw2D->DrawRingAAPos(centre, 0, r - 5.0f, r + 5.0f, hf * 6.283f, 1.0f);
		}
		// The rectangle is placed from its top left already: an alignment
		// would move it again, off the ring it belongs in.
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = bDown ? PackColor(red) : 0xFFFFFFFFu;
		portrait.DrawStretched(pDraw, Rect(cx - 35.0f, bottom - h, 70.0f, h), 0, 0);
		pDraw->SetFont(5);
		pDraw->m_uiAlign = ALIGN_HCENTER;
		pDraw->m_auiColors[0] = bDown ? PackColor(Color4(1.0f, 1.0f, 0.5f, 0.5f)) : 0xFFFFFFFFu;
		SLocString& name = m_aPortraitNames[UI32(i)];
		if (!name.GetKey().Equals(pOp->GetDisplayName()))
			name.SetKey(pOp->GetDisplayName());
		pDraw->DrawTextFitPos(Vec2f(cx, bottom), std::fabs(cx - safe.x) * 2.0f + 16.0f, u"%s", name.GetText());
		if (pOp->IsInEvacZone())
			if (SGenbox* pReady = HudBox(pDraw, HUD_BOX_READY)) {
				pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
				pDraw->m_auiColors[0] = PackColor(Color4(1.0f, 0.5f + 0.5f * (1.0f - pulse), 1.0f, 1.0f));
				pDraw->DrawGenboxPos(Vec2f(cx, bottom - 15.0f), pReady, 0, 0);
			}
		// Beside it, what the armed ability would do to it.
		if (bArmedTarget) {
			SGenbox* pMark = bAreaMark ? HudBox(pDraw, HUD_BOX_DEATHS_DOOR) : pArmed->GetIconBox();
			if (pMark) {
				const float g = GetPulseScale();
				// The twelfth power holds the mark near half size for most of the cycle and swells
				// it to 0.7 only at the peak.
				const float g2 = g * g, g4 = g2 * g2, g12 = g4 * g4 * g4;
				pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
				pDraw->m_auiColors[0] = PackColor(Color4(0.9f, 1.0f, 1.0f, 1.0f));
				pDraw->DrawGenboxScaled(Vec2f(cx + 35.0f, bottom - 70.0f), pMark, 8, 0, 0.5f + 0.2f * g12);
			}
		}
		// A shielded operative's portrait glows by what is left of it.
		if (pOp->HasBuff(kHudShieldBuff))
			if (SGenbox* pBlob = HudBox(pDraw, HUD_BOX_BLOB_ADD)) {
				const float value = pOp->Buffs().Lookup(kHudShieldBuff, false).m_fCount;
				// The finite test has to come first, because a clamp would let a value that is not
				// a number through.
				const float a = std::isfinite(value) ? std::clamp(0.5f * pulse * value, 0.0f, 1.0f) : 0.0f;
				pDraw->SetBlendMode(BLEND_ADD);
				pDraw->m_uiAlign = 0;
				pDraw->m_auiColors[0] = PackColor(Color4(a, 1.0f, 0.2f, 0.8f));
				pDraw->DrawGenboxRect(Rect(cx - 70.0f, cy + 10.0f - h, 140.0f, 2.0f * h), pBlob, 0, 0);
				pDraw->SetBlendMode(BLEND_NORMAL);
			}
	}
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// ---- touches ------------------------------------------------------------------------------

bool CUIGameplayScenario::OnMissionTouch(CGameTouchInput& input) {
	if (input.m_iState != GESTURE_TAKEN && (CUIGameplay::DispatchInput(input) || OnHUDButton(input)))
		return true;
	if (m_RadialMenu.IsOpen() && m_RadialMenu.OnTouch(input)) {
		SyncOperativePanel();
		return true;
	}
	// The menu may have closed itself without using up the touch, so the panel is brought in line
	// before the touch layer handles it.
	SyncOperativePanel();
	return input.m_iState != GESTURE_TAKEN && m_UX.HandleTouch(input);
}

// The first button that matches wins, so where areas overlap the one added earlier gets the touch.
// m_iOver follows the finger's present position, while m_iStart is the button whose HitTest
// accepted the gesture.
bool CUIGameplayScenario::OnHUDButton(CGameTouchInput& input) {
	m_Buttons.m_iStart = -1;
	m_Buttons.m_iOver = -1;
	for (UI32 i = 0; i < m_Buttons.m_aButtons.GetCount(); ++i) {
		SHUDButton& button = m_Buttons.m_aButtons[i];
		const float x = input.m_Current.m_fX;
		const float y = input.m_Current.m_fY;
		if (m_Buttons.m_iOver < 0 && x >= button.m_fX - button.m_fMargin &&
			x <= button.m_fX + button.m_fW + button.m_fMargin && y >= button.m_fY - button.m_fMargin &&
			y <= button.m_fY + button.m_fH + button.m_fMargin)
			m_Buttons.m_iOver = I32(i);
		if (m_Buttons.m_iStart < 0 && button.HitTest(input))
			m_Buttons.m_iStart = I32(i);
	}
	if (m_Buttons.m_iStart < 0)
		return false;
	const SHUDButton& button = m_Buttons.m_aButtons[UI32(m_Buttons.m_iStart)];
	// A button that is held but not yet clicked still claims the touch, so the press doesn't move
	// the camera underneath.
	if (!button.m_bClicked)
		return true;
	if (button.m_Command.Equals(kHudPause, true)) {
		HudHaptic(1);
		PauseMission();
	} else if (button.m_Command.Equals(kHudUnpause, true)) {
		HudHaptic(1);
		ResumeMission();
	} else if (button.m_Command.Equals(kHudEvac, true)) {
		RequestRetreat();
	} else if (button.m_Command.Equals(kHudSelect, true)) {
		HudHaptic(1);
		SelectOperativeByName(button.m_Argument);
	} else if (button.m_Command.Equals(kHudStop, true)) {
		HudHaptic(1);
		m_bStopPressed = true;
		StopOperatives();
	}
	return true;
}

void CUIGameplayScenario::PlayActionSample() {
	CEngineGameApp* pApp = EngineApp();
	if (pApp && m_ActionSample.IsValid())
		PlaySample(pApp->GetAudioManager(), m_ActionSample, 1.0f, 0.0f, 0.0f);
}

void CUIGameplayScenario::PauseMission() {
	PlayActionSample();
	if (CScenarioRunState* pRun = GetRunState())
		pRun->Pause(SCN_PAUSE_PLAYER);
}

void CUIGameplayScenario::ResumeMission() {
	PlayActionSample();
	if (CScenarioRunState* pRun = GetRunState())
		pRun->Resume(SCN_PAUSE_PLAYER);
}

// Choosing the operative whose menu is already open closes the menu, so a portrait works as a
// toggle. Any other choice changes the selection, and the touch layer is told only if the name led
// to an entity.
void CUIGameplayScenario::SelectOperativeByName(const String& name) {
	CScenarioEntity* pSelected = m_RadialMenu.GetSelected();
	if (m_RadialMenu.IsOpen() && pSelected && pSelected->GetName().Equals(name, true)) {
		m_RadialMenu.Close();
		SyncOperativePanel();
		return;
	}
	m_RadialMenu.SelectByName(name);
	PlayActionSample();
	if (CScenarioEntity* pNow = m_RadialMenu.GetSelected())
		m_UX.SelectEntity(pNow);
}

void CUIGameplayScenario::OnEntitySelected(CScenarioEntity* pEntity) {
	m_RadialMenu.Open(pEntity);
	SyncOperativePanel();
}

// Has to follow whatever opens or closes the menu outside the frame update, or the touch layer
// would go by the old state until the next UpdateHUD.
void CUIGameplayScenario::SyncOperativePanel() {
	// The touch layer keeps its gestures to the camera while the menu shows.
	if (m_RadialMenu.IsOpen())
		m_UX.m_OpSheet.Open();
	else
		m_UX.m_OpSheet.Close();
}

void CUIGameplayScenario::StopOperatives() {
	PlayActionSample();
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	for (const TWeakRef<CScenarioUnit>& member : pRun->GetSquadUnits()) {
		CScenarioUnit* pUnit = member.Get();
		// The squad list holds plain units, so the class is checked before the cast; only
		// operatives can be halted.
		if (pUnit && IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc))
			static_cast<CScenarioOperative*>(pUnit)->Halt();
	}
}

// ---- views --------------------------------------------------------------------------------

UIScenarioView* CUIGameplayScenario::ShowMissionView(IUIItem* pParent, const String& name, bool bShow) {
	return ShowChildView<UIScenarioView>(pParent, name, bShow, String());
}

UIScenarioDebriefingView* CUIGameplayScenario::ShowDebriefingView(IUIItem* pParent, const String& name, bool bShow) {
	return ShowChildView<UIScenarioDebriefingView>(pParent, name, bShow, String());
}

} // namespace vorn
