/*
 * Runs the timed life of the mission's message cards and the touch logic of HUD buttons. Add puts
 * a card on the pending list, Update moves the first pending card to the visible list once the
 * newest visible one has finished entering, and Draw turns the same enter, leave and slide values
 * into positions. The visible list is ordered oldest first, so Update and Draw walk it from the
 * back. A touch area keeps its own flags, which HitTest sets and its Update turns into a fade.
 */
#include "game/ui/mission/MissionMessageQueue.h"

#include <algorithm>

#include "engine/audio/AudioManager.h"
#include "engine/audio/PlaySample.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"

namespace vorn {

namespace {

void PlayQueueSample(const DBRef& sample) {
	CEngineGameApp* pApp = EngineApp();
	if (pApp && sample.IsValid())
		PlaySample(pApp->GetAudioManager(), sample, 1.0f, 0.0f, 0.0f);
}


} // namespace

// ---- the message list ------------------------------------------------------------

SMissionMessageQueue::SMissionMessageQueue()
	: m_WarningSample(CEngineGameApp::GetDBRef("/samples.MENU_obj_warning")),
	  m_SuccessSample(CEngineGameApp::GetDBRef("/samples.MENU_obj_success")) {}

// The limit is cut down to whole rows: a height of 590 with rows of 100 gives 5. A row height of 0
// leaves the former limit in place and avoids the division.
void SMissionMessageQueue::SetArea(float x, float y, float w, float h, float rowHeight) {
	m_fX = x;
	m_fY = y;
	m_fW = w;
	m_fH = h;
	m_fRowHeight = rowHeight;
	if (rowHeight > 0.0001f)
		m_iVisibleLimit = I32(h / rowHeight);
}

// The icon pointer is stored as given and not owned, so the icon must outlive the card. Kinds
// other than good and bad are added without a sound.
void SMissionMessageQueue::Add(I32 kind, const String& titleKey, const String& descKey, const SGenbox* pIcon,
	float seconds) {
	SMissionMessage message;
	message.m_iKind = kind;
	message.m_TitleKey = titleKey;
	message.m_DescKey = descKey;
	message.m_Title = SLocString(titleKey);
	message.m_Desc = SLocString(descKey);
	message.m_pIcon = pIcon;
	message.m_fSeconds = seconds;
	m_aPending.Add(message);
	if (kind == MISSION_MSG_BAD)
		PlayQueueSample(m_WarningSample);
	else if (kind == MISSION_MSG_GOOD)
		PlayQueueSample(m_SuccessSample);
}

void SMissionMessageQueue::Update(float dt) {
	const UI32 visible = m_aVisible.GetCount();
	// The newest card must have run m_fEnter down to 0 before the next one may come in. Restarting
	// m_fSlide with each new card makes the older ones move down along with its entry.
	if (m_aPending.GetCount() > 0 && (visible == 0 || m_aVisible[visible - 1].m_fEnter <= 0.0f)) {
		m_aVisible.Add(m_aPending[0]);
		m_aPending.RemoveAt(0);
		m_fSlide = 0.0f;
	}
	// At the default speed of 2 the push-down takes 0.25 seconds, half the 0.5 seconds of the
	// card's own entry.
	m_fSlide = std::min(m_fSlide + 2.0f * m_fSpeed * dt, 1.0f);
	const I32 n = I32(m_aVisible.GetCount());
	// Going from the back keeps the indexes still to be visited valid when a card is removed.
	for (I32 i = n - 1; i >= 0; --i) {
		SMissionMessage& card = m_aVisible[UI32(i)];
		// With 6 cards and a limit of 5 only index 0, the oldest, is below 1 and starts to leave.
		// The test of m_fLeave keeps a card that is already leaving from starting over.
		if (i < n - m_iVisibleLimit && card.m_fLeave <= 0.0f)
			card.m_fLeave = 1.0f;
		if (card.m_fEnter > 0.0f) {
			card.m_fEnter -= m_fSpeed * dt;
		} else if (card.m_fLeave == 0.0f) {
			// The stay is counted only after the entry has ended, so m_fSeconds does not include
			// the slide.
			card.m_fSeconds -= dt;
			if (card.m_fSeconds <= 0.0f)
				card.m_fLeave = 1.0f;
		} else {
			card.m_fLeave -= 2.0f * m_fSpeed * dt;
			if (card.m_fLeave <= 0.0f)
				m_aVisible.RemoveAt(UI32(i));
		}
	}
}

// Two straight pieces: 0.25 gives 0.55 on the way up, and 0.75 gives 1.1 - 0.05 = 1.05 on the way
// back.
float SMissionMessageQueue::Ease(float t) { return std::min(2.0f * t, 1.0f) * 1.1f - 0.1f * std::max(2.0f * t - 1.0f, 0.0f); }

void SMissionMessageQueue::Draw(CDrawBase* pDraw) {
	const I32 n = I32(m_aVisible.GetCount());
	if (!pDraw || n == 0)
		return;
	const float x = m_fX + 0.1f * m_fW;
	const float w = 0.9f * m_fW;
	const float rowH = m_fRowHeight;
	const float margin = 0.15f * rowH;
	const float boxH = rowH - 4.0f;
	const float iconSide = std::max(boxH - 2.0f * margin, 0.0f);
	// Text gets the card's width less the square icon cell, the part beyond the safe area and two
	// margins. An area 500 wide with rows of 100 gives 450 - 96 - 30 = 324 when nothing overflows.
	float textWidth = w - boxH;
	const Rect& safe = pDraw->GetSafeRect();
	const float overflow = (m_fX + m_fW) - (safe.x + safe.w);
	if (overflow > 0.0f)
		textWidth = std::max(textWidth - overflow, 0.0f);
	textWidth = std::max(textWidth - 2.0f * margin, 0.0f);
	float rowY = m_fY;
	for (I32 i = n - 1; i >= 0; --i) {
		SMissionMessage& card = m_aVisible[UI32(i)];
		// The newest card takes the top row, the next one the eased offset, and each older one a
		// full row more, so the whole stack moves together. With rows of 100 and m_fSlide at 0.25
		// they stand at 0, 55 and 155.
		if (i == n - 2)
			rowY = m_fY + Ease(m_fSlide) * rowH;
		else if (i < n - 2)
			rowY += rowH;
		// An entering card starts a full width to the right and at m_fEnter 0.5 overshoots to a
		// tenth of its width left of its place. A leaving one moves out evenly, without the ease.
		float left = x;
		if (card.m_fEnter > 0.0f)
			left = x + (1.0f - Ease(1.0f - card.m_fEnter)) * w;
		else if (card.m_fLeave > 0.0f)
			left = x + (1.0f - card.m_fLeave) * w;
		const float top = rowY + 2.0f;
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = PackColor(44, 44, 44, 178);
		pDraw->FillRect(0, 0, left, top, w, boxH);
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		if (card.m_pIcon)
			pDraw->DrawGenboxRect(Rect(left + margin, top + margin, iconSide, iconSide), card.m_pIcon, 0, 0);
		pDraw->DrawLine(Vec2f(left + boxH, top + margin), Vec2f(left + boxH, top + boxH - margin), 0, 3.0f);
		switch (card.m_iKind) {
		case MISSION_MSG_GOOD: pDraw->m_auiColors[0] = PackColor(75, 205, 70, 255); break;
		case MISSION_MSG_BAD: pDraw->m_auiColors[0] = PackColor(205, 75, 70, 255); break;
		case MISSION_MSG_INFO: pDraw->m_auiColors[0] = PackColor(70, 175, 175, 255); break;
		default: break;
		}
		const float textX = left + boxH + margin;
		pDraw->SetFont(12);
		pDraw->m_uiAlign = 128;
		const float scale = pDraw->m_fDrawScale;
		pDraw->m_fDrawScale = 1.25f;
		pDraw->DrawTextFitPosFlags(Vec2f(textX, top + margin), 8, textWidth, u"%s", card.m_Title.GetText());
		pDraw->m_fDrawScale = scale;
		pDraw->SetFont(9);
		pDraw->m_uiAlign = 32;
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		// With boxH 96 and margin 15 this is 48 + 15 + 18 = 81, one margin above the card's bottom
		// edge.
		const float descY = top + boxH * 0.5f + margin + std::max(boxH * 0.5f - 2.0f * margin, 0.0f);
		pDraw->DrawTextFitPos(Vec2f(textX, descY), textWidth, u"%s", card.m_Desc.GetText());
		pDraw->m_uiAlign = 0;
	}
}

// ---- touch areas -------------------------------------------------------------------

bool SHUDHitArea::HitTest(const CGameTouchInput& touch) {
	// Cleared before any test, so a click lasts until the next call even if that touch is
	// elsewhere.
	m_bClicked = false;
	const float left = m_fX - m_fMargin;
	const float top = m_fY - m_fMargin;
	// The left edge already has the margin taken off, hence twice the margin here: x 100, width 50
	// and margin 10 span 90 to 160, both edges included.
	const float right = left + m_fW + 2.0f * m_fMargin;
	const float bottom = top + m_fH + 2.0f * m_fMargin;
	const auto inside = [&](const STouchSnapshot& p) {
		return p.m_fX >= left && p.m_fX <= right && p.m_fY >= top && p.m_fY <= bottom;
	};
	if (!inside(touch.m_Start))
		return false;
	if (touch.m_iState == GESTURE_DRAG_X || touch.m_iState == GESTURE_DRAG_Y) {
		m_bHover = false;
		return true;
	}
	if (inside(touch.m_Current)) {
		m_bHover = true;
		if (!touch.m_bDown) {
			m_bClicked = true;
			m_bHover = false;
			m_bFlash = true;
		}
	} else {
		m_bHover = false;
	}
	return true;
}

void SHUDHitArea::Update(float dt) {
	if (m_bHover || m_bFlash) {
		// A full fade takes 0.125 seconds. The flash ends only at 1, so even a very short tap
		// shows the whole rise before the fall begins.
		m_fHoverFade = std::min(m_fHoverFade + 8.0f * dt, 1.0f);
		if (m_fHoverFade >= 1.0f)
			m_bFlash = false;
	} else {
		m_fHoverFade = std::max(m_fHoverFade - 8.0f * dt, 0.0f);
	}
}

} // namespace vorn
