/*
 * Builds an action card around weak references to its event and option, reads its look from a
 * style and advances its timed effects. The constructor stores the references and the badges
 * before it calls Setup, which fills the content from the option. ApplyStyle turns to the event as
 * well when the style asks for its background. OnUpdate turns elapsed time into the pulse and the
 * blink flag that the face reads while drawing, and takes one use off when the last blink ends.
 */
#include "game/ui/worldmap/UIMapActionCard.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/EngineGameApp.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UITextureSets.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMapActionCard, IUIMapCard);

namespace {

void ActionCardRunLine(const String& line) {
	if (line.IsEmpty())
		return;
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

} // namespace

UIMapActionCard::UIMapActionCard(const DBRef& style, CSimEvent* pEvent, ISimEventOption* pOption,
	const Vec2f& mapPosition)
	: IUIMapCard(style, mapPosition), m_BaseStyle(style) {
	if (pEvent)
		m_wEvent = pEvent->GetWeakRef();
	if (pOption)
		m_wOption = pOption->GetWeakRef();
	// The index is the number shown: 0 is the single NBR_R badge, 1 to 20 are the NBR_G ones.
	// GetNumberBadge relies on this order.
	m_arrNumberBadges.Add(SUIImage(String("NBR_R_0")));
	for (UI32 n = 1; n < NUMBER_BADGES; ++n) {
		String name("NBR_G_");
		name.AppendInt(I32(n));
		m_arrNumberBadges.Add(SUIImage(name));
	}
	Setup();
}

UIMapActionCard::~UIMapActionCard() {}

CSimEvent* UIMapActionCard::GetEvent() const { return CSimEvent::FromWeakRef(m_wEvent); }

ISimEventOption* UIMapActionCard::GetOption() const { return CSimEventOption::FromWeakRef(m_wOption); }

const SUIImage& UIMapActionCard::GetNumberBadge(I32 n) const {
	// 25 uses show badge 20, and -1 shows badge 0.
	const I32 last = I32(m_arrNumberBadges.GetCount()) - 1;
	return m_arrNumberBadges[UI32(std::clamp(n, 0, last))];
}

void UIMapActionCard::ApplyStyle(const DBRef& style) {
	IUIMapCard::ApplyStyle(style);
	const Color4 white(1.0f, 1.0f, 1.0f, 1.0f);
	m_colBgDisabled = GetStyleColor(style, "col_bg_disabled", white);
	m_colDescBgDisabled = GetStyleColor(style, "col_desc_bg_disabled", white);
	m_colNameBar = GetStyleColor(style, "col_name_bar", white);
	m_colBackgroundImage = GetStyleColor(style, "col_bg_image", m_colBackgroundImage);
	// The fallback is a copy of the current picture, because the call writes to the same object.
	m_imgBackground.ReadFromStyle(style, "box_bg", SUIImage(m_imgBackground));
	m_colBorder = GetStyleColor(style, "col_border", white);
	m_imgBorder.ReadFromStyle(style, "box_border", SUIImage(m_imgBorder));
	m_imgTop.ReadFromStyle(style, "box_top", SUIImage(m_imgTop));
	m_imgCorner.ReadFromStyle(style, "box_corner_br", SUIImage(m_imgCorner));
	m_sndConsumeBlink.ReadFromStyle(style, "snd_consume_blink", nullptr);
	const String activate = m_ActivateSound.GetName();
	m_ActivateSound.ReadFromStyle(style, "snd_activate", activate.IsEmpty() ? nullptr : activate.GetText());
	m_bIgnoreItemIcons = style.GetBool("ignore_item_icons", false);
	m_bShowThreat = style.GetBool("show_threat", false);
	m_bUseEventBg = style.GetBool("use_event_bg", false);
	const String none;
	if (const String& full = style.GetString("full_card", none); !full.IsEmpty())
		m_spFullCardTexture = GetUIFullCards().GetTexture(full.GetText());
	// Comes after box_bg so that the event's picture replaces the style's; once the event is gone
	// the style's picture stays.
	if (m_bUseEventBg)
		if (const CSimEvent* pEvent = GetEvent())
			m_imgBackground.SetFromName(pEvent->GetBackground(), SUIImage(m_imgBackground));
}

void UIMapActionCard::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	float phase = m_fPulsePhase + dt * m_fPulseSpeed;
	// A NaN phase would otherwise carry over into each later frame.
	if (!std::isfinite(phase))
		phase = 0.0f;
	if (phase > 0.0f)
		phase = std::fmod(phase, UI_TWO_PI);
	else
		while (phase < 0.0f)
			phase += UI_TWO_PI;
	m_fPulsePhase = phase;
	// Maps the sine from -1..1 onto min..max: with 0 and 1, phase 0 gives 0.5 and a quarter turn
	// gives 1.
	m_fPulse = m_fPulseMin + (0.5f * std::sin(phase) + 0.5f) * (m_fPulseMax - m_fPulseMin);

	// Once each time the card becomes current, enabled or not.
	if (GetCurrentWeight() > 0.9f) {
		if (m_bSpeechArmed)
			ActionCardRunLine(m_sSpeechCommand);
		m_bSpeechArmed = false;
	} else {
		// Falling to 0.9 or below arms the line again, so a card that stays in front does not
		// repeat it.
		m_bSpeechArmed = true;
	}

	if (m_nConsumeBlinks == 0)
		return;
	m_fBlinkTimer += dt;
	if (m_fBlinkTimer < m_fBlinkPeriod) {
		// With a period of 0.125 s and half of it on, the mark shows for the first 0.0625 s of a
		// blink.
		m_bBlinkOn = m_fBlinkTimer < m_fBlinkPeriod * m_fBlinkOnFraction;
		return;
	}
	// At most one blink a frame, however long the frame.
	m_fBlinkTimer -= m_fBlinkPeriod;
	m_bBlinkOn = m_fBlinkTimer < m_fBlinkPeriod * m_fBlinkOnFraction;
	m_sndConsumeBlink.Play(1.0f);
	m_nConsumeBlinks -= 1;
	// The use is spent after the last blink only: three blinks take at least 0.375 s, and until
	// then the badge shows the old count.
	if (m_nConsumeBlinks != 0)
		return;
	m_fBlinkTimer = 0.0f;
	m_bBlinkOn = false;
	m_nUses -= 1;
	if (m_nUses == 0)
		SetEnabled(false);
	m_sndConsume.Play(1.0f);
}

} // namespace vorn
