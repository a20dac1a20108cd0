// The first mission's lessons: one message at a time in a bubble pointing
// at a portrait, a hand over the control to use, the mission held while a
// message waits for a tap. Outside that mission the same bubble shows two
// one-time hints. The lessons' progress lives in the campaign ("scn_tut"),
// so a resumed mission goes on where it stopped.
#include "game/ui/mission/UIGameplayScenario.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/Draw2D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UILabel.h"

namespace vorn {

namespace {

// The buff the mission's script gives the squad for the lessons.
constexpr UI32 kTutBuff = 0x20013;
// The scripted step past the last; anything above 9 ends the steps.
constexpr I32 kTutFinished = 900;

// Each message of the lessons has its own id, so that showing the message
// already shown changes nothing.
enum ETutorialMessage : I32 {
	TUT_MSG_NONE = 0,
	TUT_MSG_INTRO,
	TUT_MSG_RALLY,
	TUT_MSG_SINGLE_MOVE,
	TUT_MSG_RECON_A,
	TUT_MSG_RECON_B,
	TUT_MSG_RECON_C,
	TUT_MSG_HALT,
	TUT_MSG_TACTICAL_PAUSE,
	TUT_MSG_MOVE_OUT_A,
	TUT_MSG_MOVE_OUT_B,
};

// Asked of every squad member each frame: the names are made once, not a
// heap block a question.
const String kTutScientistScan("S_scientist_scan");
const String kTutRangerRecon("S_ranger_recon");

// A null entity or one that is no unit has no abilities, so callers may pass the menu's selection
// unchecked.
bool TutHasAbility(const CScenarioEntity* pEntity, const String& wanted) {
	if (!pEntity || !IsKindOf(pEntity, &CScenarioUnit::s_ClassDesc))
		return false;
	for (const String& ability : static_cast<const CScenarioUnit*>(pEntity)->GetAbilities())
		if (ability.Equals(wanted, true))
			return true;
	return false;
}

// A saved "delay" that is no number reads as none.
float TutDelay(const DBRef& node) {
	const float d = node.GetReal("delay", 0.0f);
	return std::isfinite(d) ? d : 0.0f;
}

float TutClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

void CUIGameplayScenario::ShowTutorialMessage(I32 id, const char* key, I32 pointer) {
	// The lessons ask for their message at every update. Returning here leaves the age running;
	// resetting it each time would keep it below the one second a dismissal needs.
	if (m_iTutorialMessage == id)
		return;
	m_iTutorialMessage = id;
	m_fMessageAge = 0.0f;
	m_iTutorialPointer = pointer;
	m_TutorialText.SetKey(String(key));
	m_bTutorialMessageShown = true;
	m_bTutorialHint = false;
}

void CUIGameplayScenario::HideTutorialMessage() {
	m_bTutorialMessageShown = false;
	// Clearing the id lets the same message be shown again later, with its age starting from zero.
	m_iTutorialMessage = TUT_MSG_NONE;
}

bool CUIGameplayScenario::CanDismissTutorialMessage() const {
	// The first second is locked so that a tap already under way does not close a message that has
	// just come up.
	return m_fMessageAge >= 1.0f && (m_bTutorialHint || m_TutorialNode.GetBool("tap_skip", false));
}

void CUIGameplayScenario::LoadTutorialState() {
	if (m_bTutorialLoaded)
		return;
	// Set before the look-ups, so the work below runs once, whatever they find.
	m_bTutorialLoaded = true;
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const DBRef ui = pSim ? pSim->GetUINode() : DBRef();
	if (!ui.IsNull())
		m_TutorialNode = ui.GetOrCreateChild("scn_tut");
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	// A scan is worth a hint while a capture objective is open on a point
	// that stands and is not taken yet.
	for (const SEntityLink& link : pRun->GetEntityLinks()) {
		if (link.IsHidden() || !link.IsActive())
			continue;
		CScenarioObjectiveData* pData = link.GetData();
		if (!pData || !IsKindOf(pData, &CScenarioObjectiveData_Capture::s_ClassDesc))
			continue;
		CScenarioObjectiveData_Capture* pCapture = static_cast<CScenarioObjectiveData_Capture*>(pData);
		// Target slots may be empty, so each is checked for null. One open point is enough and
		// ends the search.
		for (I32 i = 0; i < 10 && !m_bScanHintRelevant; ++i) {
			CScenarioCapturePoint* pPoint = pCapture->GetTarget(i);
			if (pPoint && !pPoint->IsCaptured() && !pPoint->IsDead())
				m_bScanHintRelevant = true;
		}
	}
}

// Picks one message by priority: a message waiting for a tap holds everything, then come a running
// delay, evacuation, combat and last the numbered steps. Squads without the lesson buff get the
// hints instead. The step, its delay and the tap flag are written back at the end.
void CUIGameplayScenario::UpdateTutorial(Real dt) {
	LoadTutorialState();
	m_fTutorialTimer += dt;
	m_fMessageAge += dt;
	// The highlight lasts one update: a step that wants it must set it again each time, and any
	// early return leaves it off.
	m_iHighlightMode = 0;
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	const DBRef& node = m_TutorialNode;
	// Nothing advances while a message waits for its tap; the pause is asked for again each update
	// until OnTutorialTouch clears tap_skip. A saved tap_skip with no message up does not hold the
	// mission.
	if (m_bTutorialMessageShown && node.GetBool("tap_skip", false)) {
		pRun->Pause(SCN_PAUSE_SCREEN);
		return;
	}
	float d = TutDelay(node);
	I32 p = node.GetI32("progress", 0);
	bool bInEvac = false;
	bool bEngaged = false;
	bool bTutorial = false;
	// Squad indexes, -1 for none; if several units have the ability, the last one counts. They
	// later choose the portrait the bubble points at.
	I32 scientist = -1;
	I32 ranger = -1;
	CScenarioUnit* pRanger = nullptr;
	const TArray<TWeakRef<CScenarioUnit>>& squad = pRun->GetSquadUnits();
	for (UI32 i = 0; i < squad.GetCount(); ++i) {
		CScenarioUnit* pUnit = squad[i].Get();
		if (!pUnit)
			continue;
		bInEvac = bInEvac || pUnit->IsInEvacZone();
		const bool bFighting =
			IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc) && static_cast<CScenarioOperative*>(pUnit)->IsInCombat();
		bEngaged = bEngaged || pUnit->GetHitTimer() > 0.0f || bFighting;
		bTutorial = bTutorial || pUnit->HasBuff(kTutBuff);
		if (TutHasAbility(pUnit, kTutScientistScan))
			scientist = I32(i);
		if (TutHasAbility(pUnit, kTutRangerRecon)) {
			ranger = I32(i);
			pRanger = pUnit;
		}
	}
	if (!bTutorial) {
		UpdateTutorialHints(scientist, ranger, pRanger);
		return;
	}
	// A delay of 1.5 with dt = 0.5 is saved as 1.0, then 0.5, and the third update goes on.
	// Evacuation and combat messages wait for it as well.
	d -= dt;
	if (d > 0.0f) {
		node.SetReal("delay", d);
		node.SetI32("progress", p);
		node.SetBool("tap_skip", false);
		return;
	}
	bool bTap = false;
	const I32 evac = pRun->GetEvacStatus();
	if (bInEvac || evac == 2 || evac == 3) {
		m_bMoveOutShown = true;
		if (evac == 2 || evac == 3)
			ShowTutorialMessage(TUT_MSG_MOVE_OUT_A, "tut_scn_move_out_A", 0);
		else
			ShowTutorialMessage(TUT_MSG_MOVE_OUT_B, "tut_scn_move_out_B", 0);
	} else if (bEngaged || m_bHaltActive) {
		// Latched, so the halt lesson carries on after the fighting stops and the numbered steps
		// stay aside.
		m_bHaltActive = true;
		UpdateHaltSequence(pRun);
	} else if (p > 9) {
		HideTutorialMessage();
	} else {
		CScenarioEntity* pMenuOn = m_RadialMenu.IsOpen() ? m_RadialMenu.GetSelected() : nullptr;
		const bool bMenuOnRanger = TutHasAbility(pMenuOn, kTutRangerRecon);
		switch (p) {
		case 0:
			ShowTutorialMessage(TUT_MSG_INTRO, "tut_scn_intro", 0);
			bTap = true;
			// Saved now but counted later: the wait for the tap returns before the countdown. The
			// tap moves progress from 0 to 1, and only then does the 0.5 run down.
			d = 0.5f;
			break;
		case 1:
			// A rally ordered before the lesson must not count, so the flag is cleared one update
			// before step 2 starts watching it. Step 3 does the same for the drag.
			m_UX.m_bSquadRallyIssued = false;
			p = 2;
			break;
		case 2:
			ShowTutorialMessage(TUT_MSG_RALLY, "tut_scn_squad_rally", 0);
			m_iHighlightSlot = 15;
			// Mode 1 brings no hand: DrawTutorialHand starts at mode 2.
			m_iHighlightMode = 1;
			if (m_UX.m_bSquadRallyIssued) {
				HideTutorialMessage();
				p = 3;
				d = 1.5f;
			}
			break;
		case 3:
			m_UX.m_bOperativeDragIssued = false;
			p = 4;
			break;
		case 4:
			ShowTutorialMessage(TUT_MSG_SINGLE_MOVE, "tut_scn_single_move", 0);
			m_iHighlightSlot = 3;
			m_iHighlightMode = 2;
			if (m_UX.m_bOperativeDragIssued) {
				HideTutorialMessage();
				p = 5;
				d = 1.5f;
			}
			break;
		case 5:
		case 6:
			ShowTutorialMessage(TUT_MSG_RECON_A, "tut_scn_recon_A", ranger);
			m_iHighlightSlot = 13;
			m_iHighlightMode = 3;
			// Step 5 becomes 6 here, unless the menu is already open on the ranger, which
			// overrides it with 7.
			p = 6;
			if (bMenuOnRanger) {
				HideTutorialMessage();
				p = 7;
				d = 0.5f;
			}
			break;
		case 7:
			// The menu was closed or moved to another unit, so the lesson goes back to asking for
			// it.
			if (!bMenuOnRanger) {
				p = 6;
				break;
			}
			ShowTutorialMessage(TUT_MSG_RECON_B, "tut_scn_recon_B", ranger);
			// The buttons of the last drawn menu.
			for (const SRadialMenuButton& button : m_RadialMenu.GetButtons()) {
				const CScenarioAbility* pAbility = button.m_Ability.m_Ability.Get();
				if (pAbility && button.m_EntryName.Equals(String("ability"), true) &&
					pAbility->GetName().Equals(kTutRangerRecon, true)) {
					// The hand aims at the button's centre: x = 100 and width 60 give 130.
					m_aAnchors[14] = Vec2f(button.m_fX + 0.5f * button.m_fW, button.m_fY + 0.5f * button.m_fH);
					break;
				}
			}
			m_iHighlightSlot = 14;
			m_iHighlightMode = 3;
			if (m_RadialMenu.IsRadarArmed()) {
				HideTutorialMessage();
				p = 8;
				d = 1.5f;
			}
			break;
		case 8:
			ShowTutorialMessage(TUT_MSG_RECON_C, "tut_scn_recon_C", ranger);
			bTap = true;
			break;
		// The tap on step 8 makes progress 9, which lands here and becomes 900; from the next
		// update the p > 9 branch applies. A negative saved step ends the same way.
		default: p = kTutFinished; break;
		}
	}
	// With no delay set, d has just gone below zero by dt; it is stored as 0.
	node.SetReal("delay", std::max(d, 0.0f));
	node.SetI32("progress", p);
	// Written every time, so a flag from an earlier step cannot outlive it.
	node.SetBool("tap_skip", bTap);
}

// Step 1 holds the pause until stop is pressed, step 2 shows the pause message for one update,
// step 3 waits for the player to resume, and later steps show nothing.
void CUIGameplayScenario::UpdateHaltSequence(CScenarioRunState* pRun) {
	if (m_iHaltStep == 0) {
		// Forgets a press made before the lesson, which would otherwise skip step 1.
		m_bStopPressed = false;
		m_iHaltStep = 1;
	}
	switch (m_iHaltStep) {
	case 1:
		ShowTutorialMessage(TUT_MSG_HALT, "tut_scn_halt", 0);
		pRun->Pause(SCN_PAUSE_PLAYER);
		m_iHighlightSlot = 11;
		m_iHighlightMode = 4;
		if (m_bStopPressed)
			m_iHaltStep = 2;
		break;
	case 2:
		ShowTutorialMessage(TUT_MSG_TACTICAL_PAUSE, "tut_scn_tactical_pause", 0);
		// Must come before step 3, which reads a missing player pause as the player having
		// resumed. Step 3 itself does not pause again, or the mission could not go on.
		pRun->Pause(SCN_PAUSE_PLAYER);
		m_iHaltStep = 3;
		break;
	case 3:
		m_iHighlightSlot = 10;
		m_iHighlightMode = 4;
		if (!pRun->IsPaused(SCN_PAUSE_PLAYER)) {
			HideTutorialMessage();
			m_iHaltStep = 4;
		}
		break;
	default: HideTutorialMessage(); break;
	}
}

void CUIGameplayScenario::UpdateTutorialHints(I32 scientist, I32 ranger, CScenarioUnit* pRanger) {
	const DBRef& node = m_TutorialNode;
	const auto show = [&](I32 pointer, const char* key, const char* flag) {
		m_iTutorialPointer = pointer;
		m_TutorialText.SetKey(String(key));
		m_bTutorialMessageShown = true;
		m_fMessageAge = 0.0f;
		m_bTutorialHint = true;
		// Stored in the campaign node, so the hint does not come back in a later mission.
		node.SetBool(flag, true);
	};
	if (scientist >= 0 && m_bScanHintRelevant) {
		// Cleared even if the hint was seen before, so the saved flag is not looked up again at
		// each update.
		m_bScanHintRelevant = false;
		if (!node.GetBool("hint_scientist_scan", false))
			show(scientist, "tut_hint_scientist_scan", "hint_scientist_scan");
	}
	if (pRanger && !node.GetBool("hint_ranger_sniper", false) &&
		CScenarioObject::IsSniperNest(pRanger->GetOccupied()))
		show(ranger, "tut_hint_sniper_nest", "hint_ranger_sniper");
}

bool CUIGameplayScenario::OnTutorialTouch(CGameTouchInput& input) {
	const bool bTapSkip = m_TutorialNode.GetBool("tap_skip", false);
	// While the message cannot be dismissed, only touches that began inside the bubble are taken;
	// others go on to the game. Afterwards every touch is taken, and a tap closes the message.
	if (m_fMessageAge < 1.0f || (!m_bTutorialHint && !bTapSkip)) {
		const float x = input.m_Start.m_fX;
		const float y = input.m_Start.m_fY;
		const Rect& r = m_BubbleRect;
		return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
	}
	if (CanDismissTutorialMessage() && input.m_iState == GESTURE_TAP) {
		if (m_bTutorialHint) {
			m_bTutorialHint = false;
		} else if (m_bHaltActive) {
			++m_iHaltStep;
		} else if (m_bMoveOutShown) {
			m_bTutorialMessageShown = false;
			m_TutorialNode.SetBool("tap_skip", false);
			return true;
		} else {
			// Saturating: a save may hold any number here.
			const I32 p = m_TutorialNode.GetI32("progress", 0);
			m_TutorialNode.SetI32("progress", p < 0x7FFFFFFF ? p + 1 : p);
		}
		HideTutorialMessage();
		m_TutorialNode.SetBool("tap_skip", false);
	}
	return true;
}

// ---- drawing ------------------------------------------------------------------------------

void CUIGameplayScenario::DrawTutorialBubble(CDrawBase* pDraw, const Rect& safe) {
	if (!m_bTutorialMessageShown || !pDraw)
		return;
	pDraw->SetFont(11);
	const StringW text(m_TutorialText.GetText());
	const float u = safe.w * 0.5f;
	const float textW = MeasureUILabel(pDraw, text);
	const float w = std::min(u, textW) + 75.0f;
	const float textH = MeasureUILabelHeight(pDraw, text, u);
	// Amounts to a minimum height of 160: text 60 high adds 100, text 200 high adds nothing.
	const float h = textH + std::clamp(160.0f - textH, 0.0f, 160.0f);
	const float cx = safe.x + safe.w * 0.5f;
	// Tall text pushes the centre down to keep its top on screen: at 300 high the centre is at
	// least 180, so the top is at 30 or lower.
	const float cy = std::max(safe.y + 0.2f * safe.h, 0.6f * textH);
	// Kept for OnTutorialTouch, which tests touches against the bubble as last drawn.
	m_BubbleRect = Rect(cx - w * 0.5f, cy - h * 0.5f, w, h);
	// The clamp also covers a pointer of -1, from a squad without the ranger, which falls back to
	// anchor 0.
	const Vec2f tail = m_aAnchors[std::clamp(m_iTutorialPointer, 0, 3)];
	if (CDraw2D* pDraw2D = dynamic_cast<CDraw2D*>(pDraw))
		pDraw2D->DrawSpeechBubble(m_BubbleRect, Color4(1.0f, 0.95f, 0.95f, 0.65f), tail.x + 25.0f, tail.y, 1.0f);
	const UI32 savedSecond = pDraw->m_auiColors[1];
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	pDraw->m_auiColors[0] = PackColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	pDraw->m_auiColors[1] = PackColor(Color4(1.0f, 0.5f, 0.0f, 0.5f));
	DrawUILabelWrapped(pDraw, cx, cy, u, 0x2000, text);
	pDraw->m_auiColors[1] = savedSecond;
	if (CanDismissTutorialMessage()) {
		if (m_DismissText.GetKey().IsEmpty())
			m_DismissText.SetKey(String("tut_dismiss"));
		pDraw->SetFont(5);
		DrawUILabel(pDraw, m_BubbleRect.x + w * 0.5f, m_BubbleRect.y + h - 20.0f, 0, StringW(m_DismissText.GetText()));
	}
	DrawTutorialHand(pDraw, safe);
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

void CUIGameplayScenario::DrawTutorialHand(CDrawBase* pDraw, const Rect& safe) {
	if (m_iHighlightMode < 2 || m_iHighlightSlot < 0 || m_iHighlightSlot >= I32(ANCHOR_COUNT))
		return;
	const float t = m_fTutorialTimer;
	// Phase of a loop two timer units long: t = 3 gives 1.5 - 1 = 0.5.
	const float c = t * 0.5f - std::floor(t * 0.5f);
	// Rests at 0 for the first tenth of the loop, then reaches 1 a little before its end; a phase
	// of 0.5 gives about 0.49.
	const float s = TutClamp01(TutClamp01(c - 0.1f) / 0.9f * 1.1f);
	const float o = TutClamp01((s - 0.925f) / 0.075f);
	// The press rises to 1 by s = 0.15, holds, and falls back as o runs from 0 to 1 over the last
	// stretch.
	const float a = TutClamp01(s / 0.15f) - o;
	// Overshoots and settles: a = 0.5 gives 1.5, a = 1 gives 1, so the ring swells to scale 3 and
	// shrinks to 2.
	const float b = 1.5f * std::min(1.0f, 2.0f * a) - 0.5f * std::max(0.0f, 2.0f * a - 1.0f);
	Vec2f point = m_aAnchors[m_iHighlightSlot];
	const float middle = safe.x + safe.w * 0.5f;
	if (m_iHighlightMode == 2) {
		// The drag starts once the press is complete and ends near s = 0.76, before the hand
		// begins to fade at 0.925.
		const float m = TutClamp01((s - 0.15f) * 1.4f / 0.85f);
		// Moves towards the far half of the screen, so an anchor near one side does not send the
		// hand off that edge.
		point.x += (point.x < middle ? 340.0f : -340.0f) * m;
		point.y -= 170.0f * m;
	}
	const float scale = pDraw->m_fDrawScale;
	if (SGenbox* pRing = pDraw->FindGenbox("EVENTICON_CIRCLE").Get()) {
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->m_auiColors[0] = PackColor(Color4(TutClamp01(b / 8.0f), 1.0f, 1.0f, 1.0f));
		pDraw->DrawGenboxScaled(point, pRing, 0, 0, 2.0f * b);
	}
	if (SGenbox* pHand = pDraw->FindGenbox("HAND_TAP").Get()) {
		pDraw->m_auiColors[0] = PackColor(Color4(TutClamp01(1.0f - o), 1.0f, 1.0f, 1.0f));
		UI32 flags = 8;
		if (m_iHighlightMode == 4)
			flags = point.x > middle ? 11 : 10;
		pDraw->m_uiAlign = 0;
		pDraw->DrawGenboxScaled(point, pHand, flags, 0, 1.2f - 0.4f * a);
	}
	pDraw->m_fDrawScale = scale;
}

} // namespace vorn
