/*
 * The banner holds two sets of content, shown and queued, and OnUpdate compares their text keys to
 * choose the direction of the slide. While the keys match and the message is not dismissed,
 * m_fAppear rises and the text is then revealed. Otherwise it falls, and at zero Swap copies a
 * differing queued set over the shown one. SetContent writes only the queue, and OnActivate either
 * completes the reveal or dismisses. The reveal moves a brace marker through the label, and OnDraw
 * gives the text after it a transparent second colour.
 */
#include "game/ui/text/UINotification.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UINotification, IUICtrl);

namespace {

const char* const kNoDismiss = "nodismiss";

// The banner's own layout: a 1024 x 150 bubble, the portrait on the left,
// the message in an 800 x 108 column beside it.
constexpr float kWidth = 1024.0f;
constexpr float kHeight = 150.0f;
constexpr float kTextHeight = 108.0f;

CDrawBase* NotificationDraw() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetUIDraw() : nullptr;
}

} // namespace

// The bytes are compared with ASCII ranges, so the result does not depend on the locale and a byte
// above 127 fails. "hint_01" passes.
bool IsPlainUIKey(const String& key) {
	if (key.IsEmpty())
		return false;
	const char* p = key.GetText();
	for (I32 i = 0; i < key.GetLength(); ++i) {
		const char c = p[i];
		const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
		if (!bPlain)
			return false;
	}
	return true;
}

UINotification::UINotification() : IUICtrl(nullptr, EmptyString()) { SetStyleNode(GetUIStyle("notification")); }

UINotification::~UINotification() {}

void UINotification::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", Color4());
	m_ColMessage = GetStyleColor(style, "col_message", Color4());
	m_ColDismiss = GetStyleColor(style, "col_dismiss", Color4());
	m_FontMessage.ReadFromStyle(style, "font_message", "medium");
	m_FontDismiss.ReadFromStyle(style, "font_dismiss", "medium");
	m_SndAppear.ReadFromStyle(style, "snd_appear", nullptr);
	m_SndDismiss.ReadFromStyle(style, "snd_dismiss", nullptr);
	m_SndTextType.ReadFromStyle(style, "snd_text_type", nullptr);
}

void UINotification::SetContent(const SUIImage& portrait, const String& textKey, const String& dismissKey, bool bHint) {
	// The comparison is with the shown key, not the queued one. Sending the shown message again
	// neither brings it back after a dismissal nor removes another message that is already
	// waiting.
	if (textKey.Equals(m_TextKey))
		return;
	m_QueuedPortrait = portrait;
	m_QueuedTextKey = textKey;
	m_QueuedDismissKey = dismissKey;
	m_bQueuedHint = bHint;
	m_bDismissed = false;
}

void UINotification::Dismiss() {
	if (m_DismissKey.Equals(String(kNoDismiss)))
		return;
	// The flag and the sound come before the checks on the key and the simulation, so a message
	// whose key cannot be recorded still slides away.
	m_bDismissed = true;
	m_SndDismiss.Play(1.0f);
	// Only a plain flag name is recorded: an empty key would write a
	// nameless parameter into the saved campaign, and a path would write
	// beside or outside the "ui" node.
	if (!IsPlainUIKey(m_DismissKey))
		return;
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	if (!pSim)
		return;
	const DBRef ui = pSim->GetUINode();
	if (ui.IsValid())
		ui.SetBool(m_DismissKey.GetText(), true);
}

bool UINotification::OnTouch(SUIInputContext& ctx) {
	// A dismissed or suppressed banner answers false before the base control sees the touch.
	if (m_bSuppressed || m_bDismissed)
		return false;
	return IUICtrl::OnTouch(ctx);
}

void UINotification::OnActivate(I32 reason) {
	(void)reason;
	// Returning here keeps the activation that completes the text from also dismissing it. Setting
	// the text key again rebuilds the label without the marker.
	if (m_iRevealed < m_iTextLength) {
		m_iRevealed = m_iTextLength;
		m_SndTextType.Stop();
		SetTextKey(m_TextKey);
		return;
	}
	if (!m_DismissKey.Equals(String(kNoDismiss)))
		Dismiss();
}

void UINotification::Place(const Rect& frame, const String& placement) {
	(void)placement;
	// In a frame 1080 tall at y 0 this gives y = 108 - 15 = 93. It holds until the next OnUpdate,
	// which works out its own position from the safe area.
	SetRect(Rect(UIRound(frame.x + frame.w * 0.5f - kWidth * 0.5f), UIRound(frame.y + frame.h * 0.1f - 15.0f), kWidth,
				 kHeight));
}

void UINotification::RefreshText() {
	SetTextKey(m_TextKey);
	// Rebuilding the label removes the marker, so an unfinished reveal needs it put back or the
	// whole message would show.
	if (m_iRevealed < m_iTextLength)
		SetMarker(m_iRevealed);
}

void UINotification::SetMarker(I32 position) {
	// Starting from a fresh label keeps the markers from piling up. The clamp keeps the insertion
	// inside a label shorter than the position.
	SetTextKey(m_TextKey);
	m_Label.Insert(u"{", std::clamp(position, 0, m_Label.GetLength()), 1);
}

void UINotification::Swap() {
	// A hint that gives way to other content counts as done without a tap. This must run before
	// m_DismissKey is overwritten, or the new message's key would be recorded.
	if (m_bHint && !m_DismissKey.Equals(String(kNoDismiss)))
		Dismiss();
	m_Portrait = m_QueuedPortrait;
	m_TextKey = m_QueuedTextKey;
	m_DismissKey = m_QueuedDismissKey;
	m_bHint = m_bQueuedHint;
	// The swapped-in message is shown: it was queued after the replaced
	// one's dismissal, and a hint sent again with the same key every frame
	// would otherwise never appear.
	m_bDismissed = false;
	SetTextKey(m_TextKey);
	// Measured before the marker goes in, so the length counts the message's own characters.
	m_iTextLength = m_Label.GetLength();
	m_iRevealed = 0;
	m_fPromptAlpha = 0.0f;
	if (!m_Label.IsEmpty()) {
		Rect frame(0.0f, 0.0f, kWidth, kHeight);
		m_PortraitRect = Rect(14.0f, 14.0f, 130.0f, kTextHeight);
		m_TextRect = Rect(160.0f, 14.0f, 800.0f, kTextHeight);
		if (CDrawBase* pDraw = NotificationDraw()) {
			// Measuring needs the message font, so the draw object's font and scale are kept here
			// and put back afterwards.
			const I32 font = pDraw->GetCurrentFontIndex();
			const float scale = pDraw->m_fDrawScale;
			m_FontMessage.Apply(pDraw);
			const float h = std::ceil(MeasureUILabelHeight(pDraw, m_Label, m_TextRect.w));
			pDraw->SelectFont(font);
			pDraw->m_fDrawScale = scale;
			if (h > kTextHeight) {
				// A text 140 high exceeds the column by 32, so the bubble grows from 150 to 182
				// and the column to 140.
				frame.h = kHeight + (h - kTextHeight);
				m_TextRect.h = h;
			}
		}
		SetRect(frame);
		// A marker at the start hides the whole message until the reveal begins.
		m_Label.Insert(u"{", 0, 1);
	}
	m_SndTextType.Stop();
}

void UINotification::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	const bool bSameQueued = m_QueuedTextKey.Equals(m_TextKey);
	// A full slide takes a total dt of about 0.67 either way. Suppression holds the progress where
	// it is, and an empty key never slides in.
	if (bSameQueued && !m_bDismissed) {
		if (!m_TextKey.IsEmpty() && !m_bSuppressed) {
			const float old = m_fAppear;
			m_fAppear += 1.5f * dt;
			// Comparing the values before and after the step plays the sound once, on the
			// crossing, and not in each later update.
			if (old < 0.5f && m_fAppear >= 0.5f)
				m_SndAppear.Play(1.0f);
		}
	} else {
		m_fAppear -= 1.5f * dt;
		// A dismissed message with no successor rests at zero. A new one is swapped in only there,
		// so the text does not change while the banner is out.
		if (m_fAppear > 0.0f || bSameQueued)
			m_SndTextType.Stop();
		else
			Swap();
	}
	m_fAppear = Clamp01(m_fAppear);
	// Suppression fades the banner out in a dt of 0.125; it comes back in 0.25.
	m_fAlpha = m_bSuppressed ? Clamp01(m_fAlpha - 8.0f * dt) : Clamp01(m_fAlpha + 4.0f * dt);

	const Rect safe = GetSafeRect();
	const float w = m_Frame.w, h = m_Frame.h;
	const float shownX = UIRound(safe.x + safe.w * 0.5f - w * 0.5f);
	const float shownY = UIRound(safe.y + safe.h * 0.09f - h * 0.09f);
	const IUIItem* pParent = GetParent();
	// The hidden position lies one banner height above the parent's y, so a bubble that has grown
	// starts further up.
	const float hiddenY = (pParent ? pParent->GetFrame().y : 0.0f) - h;
	SetRect(Rect(shownX, hiddenY + (shownY - hiddenY) * GetCurveEaseOut2()->Evaluate(m_fAppear), w, h));

	if (m_iRevealed < m_iTextLength && m_fAppear > 0.9f) {
		if (m_iRevealed == 0)
			m_SndTextType.Play(1.0f);
		// The old marker must go before the label is indexed, or every position after it would be
		// off by one. Each update adds three characters and runs on to the next space, so words
		// appear whole: "Tap the valve" is revealed to 3, then 7, then 13.
		SetTextKey(m_TextKey);
		m_iRevealed += 3;
		const char16_t* p = m_Label.GetText();
		while (p && m_iRevealed < m_iTextLength && m_iRevealed < m_Label.GetLength() && p[m_iRevealed] != u' ')
			++m_iRevealed;
		if (m_iRevealed >= m_iTextLength) {
			m_iRevealed = m_iTextLength;
			m_SndTextType.Stop();
		}
		m_Label.Insert(u"{", std::min(m_iRevealed, m_Label.GetLength()), 1);
	}
	// Each 1/60 of dt closes 5% of the remaining gap. The power makes the fade the same whether
	// that time comes in one step or several. A "nodismiss" message gets no prompt.
	if (m_iRevealed == m_iTextLength && !m_DismissKey.Equals(String(kNoDismiss)))
		m_fPromptAlpha += (1.0f - m_fPromptAlpha) * (1.0f - std::pow(0.95f, 60.0f * dt));
}

void UINotification::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || m_fAppear <= 0.0f)
		return;
	const float a = Clamp01(ctx.m_fAlpha);
	const float shown = m_fAppear * a;
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	// The scale is changed for the bubble, the portrait and the fonts, and this value is put back
	// after them.
	const float scale = pDraw->m_fDrawScale;

	pDraw->m_uiAlign = 0;
	SetDrawColor(m_ColBg, pDraw, shown);
	pDraw->m_fDrawScale = 0.4f;
	pDraw->DrawBox(frame, BOX_BUBBLE_TL, BOX_BUBBLE_T, BOX_BUBBLE_L, 1, 15, DRAW_SCALE);

	pDraw->m_uiAlign = 0x24;
	SetDrawColor(Color4(), pDraw, shown);
	pDraw->m_fDrawScale = 0.6f;
	m_Portrait.Draw(pDraw, Vec2f(frame.x + m_PortraitRect.x + m_PortraitRect.w * 0.5f, frame.y + m_PortraitRect.y + 125.0f),
					DRAW_SCALE, 0);
	pDraw->m_fDrawScale = scale;

	const Rect text(frame.x + m_TextRect.x, frame.y + m_TextRect.y, m_TextRect.w, m_TextRect.h);
	pDraw->m_uiAlign = 0x14;
	m_FontMessage.Apply(pDraw);
	SetDrawColor(m_ColMessage, pDraw, shown);
	// The label holds the full text from the start, so the hidden words already take their place
	// in the wrapping and lines do not shift during the reveal.
	Color4 hidden = m_ColMessage;
	hidden.a = 0.0f;
	SetDrawColor2(hidden, pDraw, 1.0f);
	DrawUILabelWrapped(pDraw, text.x + text.w * 0.5f, text.y + text.h * 0.5f, text.w, TEXT_BRACES, m_Label);
	pDraw->m_fDrawScale = scale;

	if (m_fPromptAlpha > 0.005f) {
		pDraw->m_uiAlign = 0x24;
		m_FontDismiss.Apply(pDraw);
		// Multiplying by the banner's own visibility makes the prompt fade together with it.
		SetDrawColor(m_ColDismiss, pDraw, m_fPromptAlpha * shown);
		SLocString prompt("tut_dismiss");
		DrawUILabel(pDraw, text.x + text.w * 0.5f, frame.y + frame.h - 6.0f, 0, prompt.GetString());
		pDraw->m_fDrawScale = scale;
	}
	pDraw->m_uiAlign = 0;
}

} // namespace vorn
