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
#include "game/scenario/ScenarioUnit.h"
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

Color4 HudLerp(const Color4& a, const Color4& b, float t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

const Color4 kHudLightCyan(1.0f, 0.5f, 1.0f, 1.0f);
const Color4 kHudWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

SHUDButton* SHUDButtonList::Add() {
	m_aButtons.Add(SHUDButton());
	return &m_aButtons[m_aButtons.GetCount() - 1];
}

// ---- update -------------------------------------------------------------------------------

void CUIGameplayScenario::UpdateHUD(Real dt) {
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	const bool bPaused = pRun->IsPaused(0xFFFFFFFFu) || GetPauseState() == 1;
	if (bPaused != m_bLastPaused) {
		m_bLastPaused = bPaused;
		CUIGameplay::SetFreezeGame(bPaused ? 1 : 0);
	}
	if (GetPauseState() == 1) {
		pRun->Pause(SCN_PAUSE_APP);
		return;
	}
	pRun->Resume(SCN_PAUSE_APP);
	for (UI32 i = 0; i < m_aFloatingTexts.GetCount();) {
		SPrint3DText& text = m_aFloatingTexts[i];
		text.m_fRemaining -= dt;
		if (text.m_fRemaining <= 0.0f) {
			m_aFloatingTexts.RemoveAt(i);
			continue;
		}
		text.m_vPosition = text.m_vPosition + text.m_vVelocity * dt;
		for (float* pV : {&text.m_vVelocity.x, &text.m_vVelocity.y, &text.m_vVelocity.z}) {
			const float m = std::fabs(*pV);
			const float next = std::max(m - m * text.m_fDrag * dt, 0.0f);
			*pV = *pV < 0.0f ? -next : next;
		}
		++i;
	}
	pRun->Resume(SCN_PAUSE_SCREEN);
	m_fPulsePhase += 3.14f * dt;
	while (m_fPulsePhase >= 6.283f)
		m_fPulsePhase -= 6.283f;
	// A mission that never had a squad has none to lose.
	if (pRun->GetSquadUnits().GetCount() > 0 && pRun->GetEvacStatus() == -1) {
		m_fSquadLost = std::min(m_fSquadLost + 0.5f * dt, 1.0f);
		if (m_fSquadLost >= 1.0f && pRun->GetWorld() && GetMission()->GetState() == SCN_PHASE_RUNNING) {
			if (CEngineGameApp* pApp = EngineApp())
				pApp->ExecuteCommand("ui_scenario_force_defeat");
		}
	}
	IUIItem* pPopup = m_spRoot->FindChild(String("popup"));
	if ((pPopup && pPopup->IsVisible()) || IsNotificationShown())
		pRun->Pause(SCN_PAUSE_SCREEN);
	UpdateTutorial(dt);
	m_Messages.Update(dt);
	const float fade = pRun->IsPaused(SCN_PAUSE_PLAYER) ? m_fPauseFade + 4.0f * dt : m_fPauseFade - 8.0f * dt;
	m_fPauseFade = std::clamp(fade, 0.0f, 1.0f);
}

float CUIGameplayScenario::PulseAlpha() const { return 0.5f + 0.5f * std::fabs(std::sin(m_fPulsePhase)); }

// ---- the 2D pass --------------------------------------------------------------------------

void CUIGameplayScenario::DrawHUD(CDrawBase* pDraw) {
	m_Buttons.m_aButtons.RemoveAll();
	CScenarioRunState* pRun = GetRunState();
	if (!pDraw || !pRun)
		return;
	Rect safe = pDraw->GetSafeRect();
	Rect screen = pDraw->GetScreenRect();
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
	// The pause button.
	const Vec2f p(safe.x + 20.0f, safe.y + safe.h - 100.0f);
	if (SHUDButton* pButton = m_Buttons.Add()) {
		pButton->m_fX = -20.0f;
		pButton->m_fY = p.y - 20.0f;
		pButton->m_fW = p.x + 120.0f;
		pButton->m_fH = screen.y + screen.h - p.y + 120.0f;
		pButton->m_Command = bPlayerPause ? "unpause" : "pause";
	}
	m_aAnchors[10] = Vec2f(p.x + 40.0f, p.y + 40.0f);
	pDraw->m_uiAlign = 0;
	if (bPlayerPause) {
		if (TSmartPtr<SGenbox> spBox = pDraw->FindGenbox("ICON_SCENARIO_PAUSED")) {
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->m_auiColors[0] = PackColor(HudLerp(kHudLightCyan, kHudWhite, pulse));
			pDraw->DrawGenboxScaled(m_aAnchors[10], spBox.Get(), 0, 0, 0.9f + 0.1f * pulse * pulse);
		}
	} else if (TSmartPtr<SGenbox> spBox = pDraw->FindGenbox("ICON_SCENARIO_PAUSE")) {
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		pDraw->DrawGenboxRect(Rect(p.x, p.y, 80.0f, 80.0f), spBox.Get(), 0, 0);
	}
	// The paused overlay's text.
	if (m_fPauseFade > 0.0f) {
		const float f = m_fPauseFade;
		pDraw->SetFont(12);
		pDraw->m_uiAlign = ALIGN_BOTTOM | ALIGN_HCENTER;
		const float scale = pDraw->m_fDrawScale;
		pDraw->m_fDrawScale = 1.0f + 2.0f * (1.0f - f);
		Color4 color = HudLerp(kHudLightCyan, kHudWhite, pulse);
		color.a = f;
		pDraw->m_auiColors[0] = PackColor(color);
		const StringW text = m_aTexts[0].GetString();
		pDraw->DrawTextPosFlags(Vec2f(safe.x + safe.w * 0.5f, safe.y + safe.h - 20.0f - 40.0f * (1.0f - f)), 8, u"%s",
			text.GetText() ? text.GetText() : u"");
		pDraw->m_fDrawScale = scale;
	}
	// The squad-lost notice.
	if (pRun->GetSquadUnits().GetCount() > 0 && pRun->GetEvacStatus() == -1) {
		pDraw->SetFont(13);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->m_auiColors[0] = PackColor(Color4(std::clamp(m_fSquadLost, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f));
		const StringW text = m_aTexts[8].GetString();
		pDraw->DrawTextPos(Vec2f(safe.x + safe.w * 0.5f, safe.y + safe.h * 0.5f), u"%s", text.GetText() ? text.GetText() : u"");
	}
	// Move out or halt.
	const I32 evac = pRun->GetEvacStatus();
	const bool bMoveOut = evac == 2 || evac == 3;
	if (TSmartPtr<SGenbox> spBox = pDraw->FindGenbox(bMoveOut ? "ICON_MOVE_OUT" : "ICON_SCENARIO_HALT")) {
		const Vec2f size = pDraw->GetGenboxSize(spBox.Get());
		const Vec2f c(safe.x + safe.w - 20.0f - size.x, safe.y + safe.h - 20.0f - size.y);
		if (SHUDButton* pButton = m_Buttons.Add()) {
			pButton->m_fX = c.x - 20.0f;
			pButton->m_fY = c.y - 20.0f;
			pButton->m_fW = size.x + 140.0f;
			pButton->m_fH = size.y + 140.0f;
			pButton->m_Command = bMoveOut ? "evac" : "stop_operatives";
		}
		const Vec2f m(c.x + size.x * 0.5f, c.y + size.y * 0.5f);
		m_aAnchors[11] = m;
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		if (bMoveOut) {
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->DrawGenboxScaled(m, spBox.Get(), 0, 0, 1.0f + 0.25f * std::pow(pulse, 16.0f));
		} else {
			pDraw->m_uiAlign = 0;
			pDraw->DrawGenboxRect(Rect(c.x, c.y, size.x, size.y), spBox.Get(), 0, 0);
		}
		pDraw->SetFont(12);
		pDraw->m_uiAlign = ALIGN_RIGHT | ALIGN_VCENTER;
		pDraw->m_auiColors[0] = bMoveOut ? 0xFFFFFFFFu : PackColor(Color4(0.7f, 1.0f, 1.0f, 1.0f));
		const StringW label = m_aTexts[bMoveOut ? 6 : 7].GetString();
		pDraw->DrawTextPos(Vec2f(c.x, m.y + 32.0f), u"%s", label.GetText() ? label.GetText() : u"");
	}
	pDraw->m_uiAlign = 0;
	m_Messages.Draw(pDraw);
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// ---- touches ------------------------------------------------------------------------------

bool CUIGameplayScenario::OnMissionTouch(CGameTouchInput& input) {
	if (input.m_iState != GESTURE_TAKEN && (CUIGameplay::DispatchInput(input) || OnHUDButton(input)))
		return true;
	return false;
}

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
	if (!button.m_bClicked)
		return true;
	if (button.m_Command.Equals(String("pause"), true)) {
		HudHaptic(1);
		PauseMission();
	} else if (button.m_Command.Equals(String("unpause"), true)) {
		HudHaptic(1);
		ResumeMission();
	} else if (button.m_Command.Equals(String("evac"), true)) {
		RequestRetreat();
	} else if (button.m_Command.Equals(String("stop_operatives"), true)) {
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

void CUIGameplayScenario::StopOperatives() {
	PlayActionSample();
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	for (const TWeakRef<CScenarioUnit>& member : pRun->GetSquadUnits()) {
		CScenarioUnit* pUnit = member.Get();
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
