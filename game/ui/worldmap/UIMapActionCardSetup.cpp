// What an action card shows, derived from its option, the event, the effect
// entry and the squad. Every run starts from a reset and re-reads the data,
// so running it again after the option's command changed things is safe.
#include "game/ui/worldmap/UIMapActionCard.h"

#include <algorithm>

#include "engine/draw/locale/LocString.h"
#include "game/sim/SimDisplayText.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

namespace {

// Yields null until both a host and its simulation exist, so callers have to check the pointer.
CSimulation* ActionCardSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimSquad* ActionCardSquad() {
	CSimulation* pSim = ActionCardSimulation();
	return pSim ? pSim->GetSquad() : nullptr;
}

StringW ActionCardText(const String& key) { return SLocString(key).GetString(); }

// Compares lengths first, so the loop reads neither text past its end. Only A to Z are folded:
// "Scenario" matches "scenario", while bytes outside that range must be identical.
bool ActionCardEqualsNoCase(const String& a, const char* b) {
	const UI32 n = UI32(std::char_traits<char>::length(b));
	if (UI32(a.GetLength()) != n)
		return false;
	for (UI32 i = 0; i < n; ++i) {
		char x = a.GetText()[i], y = b[i];
		if (x >= 'A' && x <= 'Z')
			x = char(x - 'A' + 'a');
		if (y >= 'A' && y <= 'Z')
			y = char(y - 'A' + 'a');
		if (x != y)
			return false;
	}
	return true;
}

// Wraps what the operative itself foresees for this option in a change marked active. Setup calls
// it once per previewed operative.
STraumaChange ActionCardChange(const CSimOperative& operative, const ISimEventOption* pOption) {
	STraumaChange change;
	change.SetActive(true);
	change.SetDeltas(operative.PreviewOption(pOption));
	return change;
}

} // namespace

// Walks the squad slots in order, skipping empty ones, and returns the first operative whose id
// equals the name. Null means no squad or no match, so callers test the result.
CSimOperative* UIMapActionCard::FindSquadOperative(const String& name) {
	CSimSquad* pSquad = ActionCardSquad();
	if (!pSquad)
		return nullptr;
	for (UI32 i = 0, count = pSquad->GetSlotCount(); i < count; ++i)
		if (CSimOperative* pOperative = pSquad->GetOperative(i); pOperative && pOperative->GetId() == name)
			return pOperative;
	return nullptr;
}

// Builds a fresh list on each call, in slot order, and returns it empty without a squad. The
// entries are plain pointers to the squad's operatives.
TArray<CSimOperative*> UIMapActionCard::GetIncapacitatedSquadOperatives() {
	TArray<CSimOperative*> list;
	if (CSimSquad* pSquad = ActionCardSquad())
		for (UI32 i = 0, count = pSquad->GetSlotCount(); i < count; ++i)
			if (CSimOperative* pOperative = pSquad->GetOperative(i);
				pOperative && pOperative->GetStatus() == OPSTATUS_INCAPACITATED)
				list.Add(pOperative);
	return list;
}

// Adds one portrait on every call, even for a null operative or one without an appearance. Its
// image is then left as constructed.
void UIMapActionCard::AddOperativePortrait(const CSimOperative* pOperative, float scale) {
	const ISimOperativeAppearance* pLook = pOperative ? pOperative->GetAppearance() : nullptr;
	SActionCardPortrait portrait;
	if (pLook)
		portrait.m_Image.SetFromName(pLook->GetImage(), SUIImage());
	portrait.m_fScale = scale;
	m_arrPortraits.Add(portrait);
}

// Unlike the operative version, this adds nothing when the entry or its picture can't be found,
// and tells the caller so. Setup ignores the result after clearing the list, so a failure there
// leaves the card without portraits.
bool UIMapActionCard::AddTermPortrait(const String& name, float scale) {
	const DBRef entry = MakeTitleDescriptionRef(name.GetText());
	if (!entry.IsValid())
		return false;
	const String none;
	SActionCardPortrait portrait;
	if (!portrait.m_Image.SetFromName(entry.GetString("image", none), SUIImage()))
		return false;
	portrait.m_fScale = scale;
	m_arrPortraits.Add(portrait);
	return true;
}

// A null item adds nothing, but an icon that fails to load still adds its portrait, because the
// result of the load isn't checked.
void UIMapActionCard::AddItemPortrait(const CSimItem* pItem, float scale) {
	if (!pItem)
		return;
	SActionCardPortrait portrait;
	portrait.m_Image.SetFromName(pItem->GetIcon(), SUIImage());
	portrait.m_fScale = scale;
	m_arrPortraits.Add(portrait);
}

// Caption, icon, portraits and category look are each written by several steps, and the last
// writer wins, so the order of steps sets the priority. For an item that also brings funds, the
// caption goes from the category to the item's name and ends as "card_cat_resources".
void UIMapActionCard::Setup() {
	// Searches the base style and not the node in use, because the last line of an earlier run may
	// have set that node to one of the looks found here.
	const auto LookOf = [this](const char* name, const DBRef& fallback) {
		const DBRef look = m_BaseStyle.FindChild(name);
		return look.IsValid() ? look : fallback;
	};
	// 1. Reset; the frame pictures come back with the style.
	m_arrPortraits.RemoveAll();
	m_arrOperativePreviews.RemoveAll();
	// The background and foreground pictures aren't in this reset. What they hold stays until a
	// step below replaces it.
	m_imgBorder.Reset();
	m_imgTop.Reset();
	m_imgCorner.Reset();
	m_imgCategoryIcon.Reset();
	m_nUses = 0;
	m_bShowUses = false;
	m_bPulsingTint = false;
	m_nHealth = m_nMorale = m_nExposure = 0;
	m_nFunds = m_nBiologicalSamples = m_nResearchDocuments = m_nExperimentalTechnology = 0;

	// 2. The card keeps what it showed once the event or option is gone.
	CSimEvent* pEvent = GetEvent();
	ISimEventOption* pOption = GetOption();
	// The reset has already run here, so an early return leaves portraits, previews, uses and
	// amounts empty, while texts, background, foreground and style node stay as they were.
	if (!pEvent || !pOption)
		return;
	CSimulation* pSim = ActionCardSimulation();
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;

	// 3. The option's own texts and flags.
	m_sTitle = ActionCardText(pOption->GetTitle());
	m_sDescription = ActionCardText(pOption->GetDescription());
	m_sCategory = pOption->GetCategory();
	m_sOperative = pOption->GetOperative();
	m_sConsumable = pOption->GetConsumable();
	m_sEffect = pOption->GetEffect();
	// The category serves as the caption until step 7, 8 or 10 puts a more exact one in its place.
	m_sCaption = m_sCategory;
	m_bKeepEventOpen = pOption->KeepsEventOpen();
	SetEnabled(!pOption->IsDisabled());
	m_bSpeechArmed = true;
	m_sSpeechCommand = pOption->GetSpeechCommand();

	// 4. The look of the option's category.
	DBRef categoryStyle = LookOf(m_sCategory.GetText(), DBRef());

	// 5. The effect entry.
	String effectCategory;
	DBConstRef effect;
	if (!m_sEffect.IsEmpty() && pSim)
		effect = pSim->GetEventEffects().FindChild(m_sEffect.GetText());
	if (effect.IsValid()) {
		// The amounts come from the option, yet they are read only when the effect entry exists.
		// Without an entry they keep the zeros of the reset, which also keeps the resources
		// caption of step 10 away.
		m_nHealth = pOption->GetHealth();
		m_nMorale = pOption->GetMorale();
		m_nExposure = pOption->GetExposure();
		const TSimResources<DBConstRef> change = pOption->GetRewards();
		m_nFunds = change.GetFunds();
		m_nBiologicalSamples = change.GetBiologicalSamples();
		m_nResearchDocuments = change.GetResearchDocuments();
		m_nExperimentalTechnology = change.GetExperimentalTechnology();
		const String none;
		effectCategory = effect.GetString("category", none);
		String fx("fx_");
		fx.Append(effectCategory);
		// The effect's look goes before the option's: for the category "loot" it is "fx_loot".
		// Passing the look from step 4 as the fallback keeps that one when the base style has no
		// such child.
		categoryStyle = LookOf(fx.GetText(), categoryStyle);
		// Each picture is loaded into a local first, so a failed load leaves the card's present
		// picture alone.
		SUIImage picture;
		if (picture.SetFromName(effect.GetString("background", none), SUIImage()))
			m_imgBackground = picture;
		if (picture.SetFromName(effect.GetString("image", none), SUIImage()))
			m_imgForeground = picture;
	}

	const bool bTermOption =
		m_sCategory == String("trait") || m_sCategory == String("mutation") || m_sCategory == String("class");

	// 6. What the squad panel previews.
	const String target = bTermOption ? String("squad") : m_sOperative;
	// Traits, mutations and classes preview the whole squad, whichever operative the option names.
	// With an empty effect, the target "squad" isn't enough and the preview falls back to the
	// named operative, if the squad has them.
	if (!target.IsEmpty()) {
		if (target == String("squad") && !m_sEffect.IsEmpty()) {
			if (pSquad)
				for (UI32 i = 0, count = pSquad->GetSlotCount(); i < count; ++i)
					if (const CSimOperative* pOperative = pSquad->GetOperative(i))
						m_arrOperativePreviews.Add({pOperative->GetId(), ActionCardChange(*pOperative, pOption)});
		} else if (const CSimOperative* pOperative = FindSquadOperative(m_sOperative)) {
			m_arrOperativePreviews.Add({pOperative->GetId(), ActionCardChange(*pOperative, pOption)});
		}
	}

	// 7. Portraits, caption and icon by the operative.
	if (m_sOperative == String("squad") && !m_sEffect.IsEmpty()) {
		m_sCaption = String("card_cat_squad");
		m_imgCategoryIcon.SetFromName(String("MAP_ICON_SQUADPOSITION"), SUIImage());
		if (pSquad)
			for (UI32 i = 0, count = pSquad->GetSlotCount(); i < count; ++i)
				if (const CSimOperative* pOperative = pSquad->GetOperative(i))
					AddOperativePortrait(pOperative, 1.0f);
	} else if (!m_sOperative.IsEmpty()) {
		// When the named operative isn't in the squad, no portrait is added, the caption stays the
		// category and the icon stays empty.
		if (const CSimOperative* pOperative = FindSquadOperative(m_sOperative)) {
			AddOperativePortrait(pOperative, 1.0f);
			if (const ISimOperativeAppearance* pLook = pOperative->GetAppearance())
				m_sCaption = pLook->GetNameKey();
			if (const CSimCard* pClass = pSim ? pSim->FindClassProps(pOperative->GetRole().GetText()) : nullptr)
				m_imgCategoryIcon.SetFromName(pClass->GetIcon(), SUIImage());
		}
	} else if (m_sEffect == String("leave_behind")) {
		// Reached only when the option names no operative. Each incapacitated operative gets both
		// a portrait and a preview, in the same order.
		const TArray<CSimOperative*> left = GetIncapacitatedSquadOperatives();
		for (UI32 i = 0; i < left.GetCount(); ++i) {
			AddOperativePortrait(left[i], 1.0f);
			// This preview is filled by hand and doesn't go through PreviewOption. It marks the
			// operative incapacitated and sets no deltas.
			SOperativePreview preview;
			preview.m_sOperative = left[i]->GetId();
			preview.m_Change.SetActive(true);
			preview.m_Change.SetIncapacitated(true);
			m_arrOperativePreviews.Add(preview);
		}
		m_sCaption = String("card_cat_mia");
		m_imgCategoryIcon.SetFromName(String("ICON_EVENT_MIA"), SUIImage());
		m_bPulsingTint = true;
		m_colTintFrom = Color4(1.0f, 1.0f, 1.0f, 1.0f);
		m_colTintTo = GetUIColor("portrait_tint_incapacitated");
		m_fSaturationFrom = 1.0f;
		m_fSaturationTo = 0.0f;
	} else if (!m_imgForeground.IsValid()) {
		m_imgForeground.SetFromName(pEvent->GetImage(), SUIImage());
	}

	// 8. The outcomes the player cannot foresee, and rescues.
	bool bSpecial = true;
	if (effectCategory == String("loot")) {
		m_imgForeground.SetFromName(pEvent->GetImage(), SUIImage(m_imgForeground));
		m_imgCategoryIcon.SetFromName(String("ICON_HIDDEN_EFFECT"), SUIImage());
		m_sCaption = String("card_cat_random");
	} else if (effectCategory == String("mia")) {
		m_imgCategoryIcon.SetFromName(String("ICON_HIDDEN_EFFECT"), SUIImage());
		m_sCaption = String("card_cat_random");
	} else if (effectCategory == String("mia_success")) {
		m_imgCategoryIcon.SetFromName(String("EVENTICON_EXTRACT"), SUIImage());
		m_sCaption = String("card_cat_rescue");
	} else if (effectCategory != String("mia_fail")) {
		// Any other category, an empty one included, opens steps 9 and 10. The four named above
		// close them, and "mia_fail" does so while leaving the caption and icon of step 7
		// untouched.
		bSpecial = false;
	}

	const bool bScenario = ActionCardEqualsNoCase(effectCategory, "scenario");
	const CSimOperativeEffect* pTerm =
		!bSpecial && bTermOption && pSim ? pSim->FindOperativeEffect(m_sConsumable.GetText()) : nullptr;
	// The term is looked up by the option's consumable. If it isn't found, step 10 is skipped as
	// well, since that step excludes these three categories, and the card stays as step 8 left it.
	if (pTerm) {
		// 9. A trait, mutation or class: its charges and its picture.
		const DBConstRef entry = pTerm->GetTitleDescription();
		m_sDescription = ActionCardText(GetNodeActionText(entry));
		const CSimOperative* pHolder = FindSquadOperative(m_sOperative);
		// Charges left, counted for the named operative: three charges with one used show 2. The
		// holder is null when the option names nobody in the squad.
		m_nUses = pTerm->GetChargeCount() - pTerm->GetChargesUsed(pHolder);
		m_bShowUses = true;
		m_sndConsume.Set(pTerm->GetConsumeSound().GetText());
		// A class sets no icon here, so it keeps the one step 7 took from the operative's role, if
		// there was one.
		if (m_sCategory == String("trait"))
			m_imgCategoryIcon.SetFromName(String("ICON_TRAIT"), SUIImage());
		else if (m_sCategory == String("mutation"))
			m_imgCategoryIcon.SetFromName(String("ICON_MUTATION"), SUIImage());
		// The term's picture replaces the operative portraits of step 7.
		m_arrPortraits.RemoveAll();
		AddTermPortrait(pTerm->GetId(), 1.25f);
		const String none;
		m_imgBackground.SetFromName(entry.IsValid() ? entry.GetString("background", none) : none, SUIImage());
		// The fallback is deliberately empty, so without a "scenario_ability" child the card ends
		// on the base style and not on the effect's look.
		if (bScenario)
			categoryStyle = LookOf("scenario_ability", DBRef());
	} else if (!bSpecial && !bTermOption) {
		// 10. An item used up, a supply shown, resources gained or lost.
		if (CSimItem* pItem = !m_sConsumable.IsEmpty() && pSim ? pSim->FindItem(m_sConsumable.GetText()) : nullptr) {
			if (bScenario) {
				categoryStyle = LookOf("scenario_equipment", DBRef());
			} else {
				// The look is sought from the particular to the general: for a consumable "medkit"
				// first "equipment_medkit", then "equipment", and at the end of Setup the base
				// style.
				String equipment("equipment_");
				equipment.Append(m_sConsumable);
				categoryStyle = LookOf(equipment.GetText(), LookOf("equipment", DBRef()));
			}
			m_arrPortraits.RemoveAll();
			AddItemPortrait(pItem, 0.8f);
			m_sCaption = pItem->GetItemName();
			m_imgCategoryIcon.SetFromName(String("ICON_ITEM"), SUIImage());
			// The squad's count is unsigned and the uses are signed, so the count is capped at the
			// largest signed value. Without the cap a huge count would turn negative.
			m_nUses = pSquad ? I32(std::min<UI32>(pSquad->GetItemCount(m_sConsumable.GetText(), false), 0x7FFFFFFFu)) : 0;
			m_bShowUses = true;
			m_sndConsume.Set(pItem->GetConsumeSound().GetText());
		}
		if (effect.IsValid()) {
			const String none;
			// A supply takes over the portrait alone; an item's caption, icon and uses remain.
			if (const String& supply = effect.GetString("supply", none); !supply.IsEmpty() && pSim)
				if (CSimItem* pSupply = pSim->FindItem(supply.GetText())) {
					m_arrPortraits.RemoveAll();
					AddItemPortrait(pSupply, 0.8f);
				}
		}
		// Losses count as well as gains, since any amount other than zero qualifies.
		if (m_nFunds != 0 || m_nBiologicalSamples != 0 || m_nResearchDocuments != 0 || m_nExperimentalTechnology != 0) {
			m_imgCategoryIcon.SetFromName(String("ICON_RESOURCES"), SUIImage());
			m_sCaption = String("card_cat_resources");
		}
	}

	// 11. Severity, blink, and the category's look for the next style pass.
	m_nSeverity = I32(std::min<UI32>(pEvent->GetSeverity(), 0x7FFFFFFFu));
	m_nConsumeBlinks = 0;
	if (m_fBlinkPeriod != BLINK_PERIOD) {
		// Rescales the timer so the blink keeps its phase when the period changes: 0.5 into a
		// period of 2.0 becomes 0.25 in a period of 1.0. A period of zero has no phase and would
		// divide by zero, so the timer starts at 0.
		m_fBlinkTimer = m_fBlinkPeriod != 0.0f ? m_fBlinkTimer / m_fBlinkPeriod * BLINK_PERIOD : 0.0f;
		m_fBlinkPeriod = BLINK_PERIOD;
	}
	SetStyleNode(categoryStyle.IsValid() ? categoryStyle : m_BaseStyle);
}

} // namespace vorn
