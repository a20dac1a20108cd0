// The radial menu's buttons (ability, sheet, cancel), the info box with the
// card of a skill, mutation or trait, and the hand that teaches dragging.
#include "game/ui/mission/UIScenarioRadialMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/Draw2D.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/operative/OpPropertyContainerKinds.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

namespace {

// Indexed by the BOX_ constants through Box, so the order here has to follow theirs.
const char* const kRadialBoxNames[UIScenarioRadialMenu::BOX_COUNT] = {"RADIALMENU_BUTTON",
	"RADIALMENU_BUTTON_SELECTED", "ICON_X", "LIGHTBLOB", "ICON_DOT", "ICON_DOT_BG", "EVENTICON_CIRCLE", "HAND_TAP",
	"ICON_AT_DEATHS_DOOR", "LIGHTBLOB_ADD"};

float RadialClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The clamp matters because callers multiply in pulse factors that can carry alpha past 1.
UI32 WhiteA(float a) { return PackColor(Color4(RadialClamp01(a), 1.0f, 1.0f, 1.0f)); }
UI32 BlackA(float a) { return PackColor(Color4(RadialClamp01(a), 0.0f, 0.0f, 0.0f)); }

// The card the operative sheet gives a campaign operative in the box.
constexpr UI32 kPopupCardFlags = 56;

// Gives null for a null entity, for one that is not an operative, and for an operative whose sim
// object is no ISimOperative. The class check has to precede the static cast.
ISimOperative* SimOperativeOf(CScenarioEntity* pEntity) {
	if (!pEntity || !IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc))
		return nullptr;
	return dynamic_cast<ISimOperative*>(static_cast<CScenarioOperative*>(pEntity)->GetSimOperative());
}

} // namespace

// A box that is not found is looked up again on the next call; without a draw object the cached
// pointer is returned, which may be null.
SGenbox* UIScenarioRadialMenu::Box(CDrawBase* pDraw, UI32 which) {
	if (which >= BOX_COUNT)
		return nullptr;
	if (!m_aspBoxes[which] && pDraw)
		m_aspBoxes[which] = pDraw->FindGenbox(kRadialBoxNames[which]);
	return m_aspBoxes[which].Get();
}

// The entry name picks one of three looks: ability, close or back, and sheet. Other names draw
// nothing, and neither does an ability entry that is no longer live.
void UIScenarioRadialMenu::DrawButton(CDrawBase* pDraw, const SRadialMenuButton& button, bool bDimmable) {
	if (!pDraw)
		return;
	float a = m_fOpenFade;
	// While an ability is armed the other dimmable buttons fade by the menu alpha, and the armed
	// one keeps its full strength.
	if (bDimmable && !m_Armed.IsEmpty() && !(button.m_Ability == m_Armed))
		a *= m_fMenuAlpha;
	if (a <= 0.0001f)
		return;
	const Rect rect(button.m_fX, button.m_fY, button.m_fW, button.m_fH);
	const Vec2f centre(rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h);
	const float pulse = m_pHost ? m_pHost->GetPulseScale() : 1.0f;
	// Null when drawing goes to something other than a CDraw2D; the cooldown wipes and the health
	// bar are then left out.
	CDraw2D* pDraw2D = dynamic_cast<CDraw2D*>(pDraw);
	SGenbox* pButton = Box(pDraw, BOX_BUTTON);
	SGenbox* pSelected = Box(pDraw, BOX_BUTTON_SELECTED);
	const String& name = button.m_EntryName;
	pDraw->m_uiAlign = 0;
	if (name.Equals(String("ability")) && button.m_Ability.IsLive()) {
		pDraw->SetPixelSnap(false);
		// The IsLive test above is what allows both pointers to be used without further checks.
		CScenarioAbility* pAbility = button.m_Ability.m_Ability.Get();
		CScenarioAbilityData* pData = button.m_Ability.m_Data.Get();
		const bool bOut = pAbility->IsOutOfCharges(pData);
		const bool bUsable = pAbility->CanUse(pData);
		const float elapsed = pData->GetCooldown();
		const float length = pAbility->GetEffectiveCooldown();
		const UI32 charges = pAbility->GetCharges();
		const UI32 left = pData->GetCharges();
		// An ability out of charges shows no countdown. Requiring a positive length also protects
		// the division by it below.
		const bool bCooling = !bOut && length > 0.0f && !bUsable && elapsed < length;
		const bool bArmed = !m_Armed.IsEmpty() && button.m_Ability == m_Armed;
		const Color4 c = bOut ? Color4(1.0f, 1.0f, 0.0f, 0.0f) : Color4(1.0f, 1.0f, 1.0f, 1.0f);
		const UI32 cA = PackColor(Color4(RadialClamp01(a), c.r, c.g, c.b));
		if (bArmed)
			if (SGenbox* pBlob = Box(pDraw, BOX_LIGHTBLOB)) {
				// The glow follows the pulse alone, not the button's fade, and reaches 16 units
				// past each edge.
				pDraw->m_auiColors[0] = PackColor(Color4(RadialClamp01(0.5f * pulse), 1.0f, 1.0f, 0.5f));
				pDraw->DrawGenboxRect(Rect(rect.x - 16.0f, rect.y - 16.0f, rect.w + 32.0f, rect.h + 32.0f), pBlob, 0, 0);
			}
		const bool bOn = pAbility->GetUsage() == CScenarioAbility::USAGE_TOGGLE && pData->IsActive();
		pDraw->m_auiColors[0] = cA;
		pDraw->DrawGenboxRect(rect, bOn ? pSelected : pButton, 0, 0);
		if (bArmed) {
			pDraw->m_auiColors[0] = WhiteA(pulse);
			pDraw->DrawGenboxRect(rect, pSelected, 0, 0);
		}
		// Laid over the selected look as well, so an armed or active button that cannot be used
		// appears muted.
		if (!bUsable) {
			pDraw->m_auiColors[0] = WhiteA(0.75f * a);
			pDraw->DrawGenboxRect(rect, pButton, 0, 0);
		}
		SGenbox* pIcon = pAbility->GetIconBox(pDraw->GetGenboxCollection());
		// The 64 by 64 size stands in when there is no icon, so the icon rectangle is still
		// defined.
		Vec2f iconSize = pIcon ? pDraw->GetGenboxSize(pIcon) : Vec2f(64.0f, 64.0f);
		const Rect iconRect(centre.x - 0.5f * iconSize.x, centre.y - 0.5f * iconSize.y, iconSize.x, iconSize.y);
		if (bCooling) {
			// The ability's cooldown value counts up. At 3 of 12 seconds the wipe covers 0.75 and
			// the text reads 9s.
			const float remaining = 1.0f - elapsed / length;
			if (pDraw2D) {
				pDraw2D->m_auiColors[0] = BlackA(0.5f * a);
				pDraw2D->DrawGenboxRadial(rect, pButton, remaining);
			}
			pDraw->m_auiColors[0] = cA;
			pDraw->DrawGenboxRect(iconRect, pIcon, 0, 0);
			if (pDraw2D && pIcon) {
				pDraw2D->m_auiColors[0] = BlackA(0.5f * a);
				pDraw2D->DrawGenboxRadial(iconRect, pIcon, remaining);
			}
			pDraw->SetFont(1);
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->m_auiColors[0] = WhiteA(a);
			pDraw->DrawTextNarrowPos(centre.x, centre.y, "%.0fs", double(length - elapsed));
			pDraw->m_uiAlign = 0;
		} else {
			pDraw->m_auiColors[0] = cA;
			pDraw->DrawGenboxRect(iconRect, pIcon, 0, 0);
			// Pips appear when no cooldown is shown, and just for abilities that define charges.
			if (charges >= 1) {
				// A definition's count of any size draws at most MAX_PIPS, spaced
				// as for that many: one pip a charge would never end.
				const UI32 pips = std::min(charges, MAX_PIPS);
				// Charges left may exceed the capped pip count, so the lit ones are capped as
				// well.
				const UI32 lit = std::min(left, pips);
				const Vec2f from(rect.x + 0.5f * rect.w + 5.0f, rect.y + rect.h - 5.0f);
				const Vec2f to(rect.x + rect.w + 5.0f, rect.y + 0.5f * rect.h - 5.0f);
				const auto pipAt = [&](UI32 i) {
					// Dividing by the count rather than count minus one stops the last pip a step
					// short of the end: four pips sit at 0, 0.25, 0.5 and 0.75 along the slanted
					// line at the lower right.
					const float t = float(i) / float(pips);
					return Vec2f(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
				};
				// Kept so that the scale can be put back after the scaled pip draws.
				const float scale = pDraw->m_fDrawScale;
				if (SGenbox* pBack = Box(pDraw, BOX_DOT_BG)) {
					pDraw->m_auiColors[0] = BlackA(a);
					for (UI32 i = 0; i < pips; ++i)
						pDraw->DrawGenboxScaled(pipAt(i), pBack, 0, 0, 0.75f);
				}
				if (SGenbox* pDot = Box(pDraw, BOX_DOT))
					for (UI32 i = 0; i < lit; ++i) {
						// On a highlighted button the last lit pip throbs; squaring the pulse
						// makes its swing stronger than that of the frame.
						const bool bThrob = button.m_bHighlight && i + 1 == lit;
						pDraw->m_auiColors[0] = WhiteA(bThrob ? a * pulse * pulse : a);
						pDraw->DrawGenboxScaled(pipAt(i), pDot, 0, 0, 0.75f);
					}
				pDraw->m_fDrawScale = scale;
			}
		}
		// Runs after both branches, so the icon is darkened whether a cooldown or the pips were
		// drawn.
		if (!bUsable) {
			pDraw->m_auiColors[0] = BlackA(0.5f * a);
			pDraw->DrawGenboxRect(iconRect, pIcon, 0, 0);
		}
		if (!button.m_bHighlight) {
			const char16_t* pszTitle = pAbility->GetTitle();
			if (pszTitle && *pszTitle) {
				// Places the title on the line from the menu's centre through the button, half as
				// far again: a button 100 to the right has its title at 150. The alignment below
				// makes the text run outward, away from the menu.
				const Vec2f at(centre.x + 0.5f * (centre.x - m_Centre.x), centre.y + 0.5f * (centre.y - m_Centre.y));
				const bool bLeft = centre.x < m_Centre.x;
				pDraw->SetFont(7);
				pDraw->m_auiColors[0] = WhiteA(a);
				pDraw->m_uiAlign = (bLeft ? ALIGN_RIGHT : ALIGN_LEFT) | ALIGN_VCENTER;
				pDraw->DrawTextWrappedXY(at.x, at.y, 160.0f, u"%s", pszTitle);
				pDraw->m_uiAlign = 0;
			}
		}
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		return;
	}
	if (name.Equals(String("close")) || name.Equals(String("back"))) {
		pDraw->m_auiColors[0] = WhiteA(a);
		pDraw->DrawGenboxRect(rect, pButton, 0, 0);
		if (SGenbox* pX = Box(pDraw, BOX_X)) {
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->m_auiColors[0] = WhiteA(0.75f * a);
			pDraw->DrawGenboxAt(pX, 0, 0, centre.x, centre.y);
		}
		pDraw->SetFont(1);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
		pDraw->m_auiColors[0] = WhiteA(a);
		// With the radar armed the same button carries the close label instead of the cancel
		// label.
		SLocString& label = IsRadarArmed() ? m_CloseLabel : m_CancelLabel;
		pDraw->DrawTextPos(Vec2f(centre.x, rect.y + rect.h), u"%s", label.GetText());
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		return;
	}
	if (!name.Equals(String("sheet")))
		return;
	CScenarioOperative* pOp = GetOperative();
	if (!pOp || !pOp->GetSimOperative())
		return;
	// An operative at zero hit points gets a red portrait and role icon, while the name stays
	// white.
	const bool bDown = pOp->Stats().HitPoints() == 0;
	const UI32 tint = bDown ? PackColor(Color4(RadialClamp01(a), 1.0f, 0.0f, 0.0f)) : WhiteA(a);
	if (const SUIImage portrait = m_Portrait.Get(pOp->GetPortrait()); portrait.IsValid()) {
		const Vec2f size = portrait.GetSize();
		// Guards the division by the width below.
		if (size.x > 0.0001f && size.y > 0.0001f) {
			// Height follows from the button's width and the portrait's proportions, and the
			// bottom edges are lined up. A 200 by 300 portrait on a 100 wide button is 150 tall,
			// so it can stand out above the button.
			const float h = rect.w * size.y / size.x;
			pDraw->m_auiColors[0] = tint;
			portrait.DrawStretched(pDraw, Rect(rect.x, rect.y + rect.h - h, rect.w, h), 0, 0);
		}
	}
	if (ISimOperative* pSim = SimOperativeOf(pOp)) {
		// The operative's role names the child node whose card supplies the icon. If any link is
		// absent (node, card, icon name or image), the corner icon is skipped.
		const DBRef card = CEngineGameApp::GetDBRef("/game.sim.operative.class_props").FindChild(pSim->GetRole().GetText());
		CDBNode* pCardNode = card.GetNode();
		const ISimCard* pCard = pCardNode ? dynamic_cast<const ISimCard*>(pCardNode) : nullptr;
		SUIImage icon;
		if (pCard && !pCard->GetIcon().IsEmpty() && icon.SetFromName(pCard->GetIcon(), SUIImage())) {
			pDraw->m_auiColors[0] = tint;
			icon.DrawStretched(pDraw, Rect(rect.x + rect.w - 30.0f, rect.y + rect.h - 30.0f, 30.0f, 30.0f), 0, 0);
		}
	}
	const Vec2f namePoint(centre.x + 0.8f * (centre.x - m_Centre.x), centre.y + 0.8f * (centre.y - m_Centre.y));
	// This runs on every draw, so the key is replaced just when the display name has changed.
	if (!m_SheetName.GetKey().Equals(pOp->GetDisplayName()))
		m_SheetName.SetKey(pOp->GetDisplayName());
	pDraw->SetFont(11);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	pDraw->m_auiColors[0] = WhiteA(a);
	pDraw->DrawTextPos(namePoint, u"%s", m_SheetName.GetText());
	pDraw->m_uiAlign = 0;
	if (pDraw2D) {
		const float hp = float(pOp->Stats().HitPoints());
		// At least 1, so that the ratio below never divides by zero.
		const float maxHp = float(std::max(pOp->Stats().MaxHitPoints(), 1u));
		const Vec2f bar(namePoint.x - 50.0f, namePoint.y + 125.0f);
		Color4 back = m_HealthBack;
		// The backing has half the fade of the fill drawn over it.
		back.a = RadialClamp01(back.a * 0.5f * a);
		pDraw2D->m_auiColors[0] = PackColor(back);
		pDraw2D->FillRectAA(Rect(bar.x, bar.y, 100.0f, 10.0f));
		Color4 fill = m_HealthFill;
		fill.a = RadialClamp01(fill.a * a);
		pDraw2D->m_auiColors[0] = PackColor(fill);
		// The clamp keeps hit points above the maximum from running past the 100 wide bar; 30 of
		// 40 fills 75.
		pDraw2D->FillRectAA(Rect(bar.x, bar.y, 100.0f * std::clamp(hp / maxHp, 0.0f, 1.0f), 10.0f));
	}
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// Draws one moment of a looping drag lesson: the hand presses on the button, carries the icon
// outward and upward, then lets go. All of it derives from the fraction of m_fHintTime, so one
// unit of time is one loop. The draw object must not be null.
void UIScenarioRadialMenu::DrawHint(CDrawBase* pDraw, const SRadialMenuButton& button) {
	const float p = m_fHintTime - std::floor(m_fHintTime);
	// Waits for the first tenth of the loop, then runs slightly fast and reaches 1 at about p
	// 0.92, which leaves a short rest before the repeat. At p 0.55 it is 0.55.
	const float t = RadialClamp01(RadialClamp01(p - 0.1f) / 0.9f * 1.1f);
	const float fadeOut = RadialClamp01((t - 0.925f) / 0.075f);
	// Climbs to 1 over the first 0.15 of t and drops back to 0 over the last 0.075.
	const float appear = RadialClamp01(t / 0.15f) - fadeOut;
	// Overshoots for a pop: 1.5 when appear is 0.5, settling to 1 when appear is 1, and the same
	// in reverse on the way out.
	const float s = 1.5f * std::min(2.0f * appear, 1.0f) - 0.5f * std::max(2.0f * appear - 1.0f, 0.0f);
	// Movement starts once the press is complete and ends near t 0.76, so the hand holds still
	// before it fades.
	const float travel = RadialClamp01((t - 0.15f) * 1.4f / 0.85f);
	const Vec2f centre(button.m_fX + 0.5f * button.m_fW, button.m_fY + 0.5f * button.m_fH);
	// The drag leads away from the menu's centre, to whichever side the button is on.
	const float side = centre.x < m_Centre.x ? -1.0f : 1.0f;
	const Vec2f at(centre.x + side * 340.0f * travel, centre.y - 170.0f * travel);
	const float scale = pDraw->m_fDrawScale;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	if (SGenbox* pCircle = Box(pDraw, BOX_EVENT_CIRCLE)) {
		// Stays faint on purpose of the divisor: at the overshoot's peak of 1.5 the alpha is about
		// 0.19.
		pDraw->m_auiColors[0] = WhiteA(s / 8.0f);
		pDraw->DrawGenboxScaled(at, pCircle, 0, 0, 2.0f * s);
	}
	if (CScenarioAbility* pAbility = button.m_Ability.m_Ability.Get())
		if (SGenbox* pIcon = pAbility->GetIconBox(pDraw->GetGenboxCollection())) {
			pDraw->m_auiColors[0] = WhiteA(0.75f * appear);
			pDraw->DrawGenboxAt(pIcon, 0, 0, at.x, at.y);
		}
	if (SGenbox* pHand = Box(pDraw, BOX_HAND)) {
		// Top left alignment puts the hand's corner on the moving point, where the circle and icon
		// are centred.
		pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_TOP;
		pDraw->m_auiColors[0] = WhiteA(1.0f - fadeOut);
		// The hand shrinks from 1.2 to 0.8 as it presses and grows back as it releases.
		pDraw->DrawGenboxScaled(at, pHand, 0, 0, 1.2f - 0.4f * appear);
	}
	pDraw->m_fDrawScale = scale;
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

void UIScenarioRadialMenu::ShowPropertyInfo(SScenarioPropertyPopup& cache, CScenarioEntity* pEntity,
	const String& property, CDrawBase* pDraw, const Rect& rect, float alpha) {
	// The second test matters when both are null: they compare equal, yet the cached cards must
	// still be released.
	if (cache.m_Entity.Get() != pEntity || !cache.m_Entity.Get()) {
		cache.Release();
		cache.m_Entity = pEntity;
	}
	ISimOperative* pSim = SimOperativeOf(pEntity);
	// Comes after the release above, so switching to an entity without a sim operative still drops
	// the previous cards.
	if (!pSim || !pDraw)
		return;
	// The property's prefix selects both the cache slot and the style node; an unknown prefix
	// draws nothing.
	TSmartPtr<IUIOpPropertyContainer>* pSlot = nullptr;
	const char* pszStyle = nullptr;
	if (property.StartsWith("S_", true)) {
		pSlot = &cache.m_spSkills;
		pszStyle = "skills";
	} else if (property.StartsWith("M_", true)) {
		pSlot = &cache.m_spMutations;
		pszStyle = "mutations";
	} else if (property.StartsWith("T_", true)) {
		pSlot = &cache.m_spTraits;
		pszStyle = "traits";
	} else {
		return;
	}
	// Containers are built on first use, one for each kind, and kept until the entity changes. All
	// of them share the one operative card, which therefore has to exist first.
	if (!*pSlot) {
		if (!cache.m_spCard)
			cache.m_spCard = MakeRef<UIOperative>(pSim, DBRef(), kPopupCardFlags);
		const DBRef style = GetUIStyle("operative_sheet").FindChild("op_info").FindChild("card_view").FindChild(pszStyle);
		// The slot's address tells which container class belongs to the property.
		if (pSlot == &cache.m_spSkills)
			*pSlot = MakeRef<UIOpPropertyContainer_Skills>(cache.m_spCard.Get(), style);
		else if (pSlot == &cache.m_spMutations)
			*pSlot = MakeRef<UIOpPropertyContainer_Mutations>(cache.m_spCard.Get(), style);
		else
			*pSlot = MakeRef<UIOpPropertyContainer_Traits>(cache.m_spCard.Get(), style);
	}
	const I32 index = (*pSlot)->FindProperty(property);
	// A negative index means the container does not hold this property, and no card is drawn.
	if (index >= 0)
		(*pSlot)->DrawCard(pDraw, index, rect, false, alpha, rect.x);
}

} // namespace vorn
