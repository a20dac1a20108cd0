/*
 * Turns an operative card's snapshot into lists of property sources, one container class for each
 * kind, and hands the sources to the base class through AddProperty in the constructors. The
 * helpers on top build them: named sources take their texts and images from a title and
 * description entry, locked and fixed ones from literal keys. The traits and the gear also keep
 * data beside the base's entries, tag records and stat rows, and draw their own descriptions from
 * it. There the index passed to DrawDescription must follow the order of the AddProperty calls, so
 * adding or reordering entries means changing both sides.
 */
#include "game/ui/operative/OpPropertyContainerKinds.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/scenario/TagList.h"
#include "game/sim/SimDisplayText.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cstdio>

namespace vorn {

namespace {

const Color4 kKindWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr I32 kKindLevels = 5;

// The inverted level badge of an unlock level 1 to 5; none otherwise.
SUIImage KindLevelBadge(I32 level) {
	if (level < 1 || level > kKindLevels)
		return SUIImage();
	// The range check leaves a single digit, so level 3 gives "NBR_LVLINV_3", which takes 13 of
	// the 20 bytes with its terminator. Raising kKindLevels to two digits still fits.
	char name[20];
	std::snprintf(name, sizeof(name), "NBR_LVLINV_%d", int(level));
	return SUIImage(String(name));
}

// A key the entry lacks reads as the empty string and gives a default image, so no image is made
// from an empty name.
SUIImage KindImage(const DBRef& entry, const char* key) {
	const String& name = entry.GetString(key, EmptyString());
	return name.IsEmpty() ? SUIImage() : SUIImage(name);
}

// A skill, trait or mutation named in the snapshot, from its title and
// description entry; a name without one gives empty texts and images.
SOpPropertySource KindNamedSource(const SOpPropertyInfo& p, const char* typeKey) {
	SOpPropertySource s;
	const DBRef entry = MakeTitleDescriptionRef(p.m_sName.GetText());
	const DBConstRef node(entry);
	// Read once because the usage feeds both the text key and the icon below; the two have to come
	// from the same word.
	const String usage = GetNodeUsage(node);
	s.m_sId = p.m_sName;
	s.m_sTypeKey = String(typeKey);
	s.m_sTitleKey = GetNodeTitle(node);
	s.m_sUsageKey = IUIOpPropertyContainer::MakeUsageKey(usage);
	s.m_sDescKey = GetNodeText(node);
	s.m_TitleIcon = KindLevelBadge(p.m_iUnlockLevel);
	s.m_Background = KindImage(entry, "background");
	s.m_Picture = KindImage(entry, "image");
	s.m_UsageIcon = IUIOpPropertyContainer::GetUsageIcon(usage);
	s.m_iCharges = p.m_iCharges;
	s.m_iChargesLeft = p.m_iChargesLeft;
	return s;
}

// A trait or mutation not known yet: locked, in the "disabled" style.
SOpPropertySource KindLockedSource(const SOpPropertyInfo& p, const char* id, const char* typeKey, const char* titleKey,
	const char* descKey, SGenbox* pPicture, const char* usage) {
	SOpPropertySource s;
	s.m_sId = String(id);
	s.m_sTypeKey = String(typeKey);
	s.m_sTitleKey = String(titleKey);
	// The usage line repeats the type key, as an unknown entry has no node to read a usage from.
	// The icon still follows the usage word the caller passes.
	s.m_sUsageKey = String(typeKey);
	s.m_sDescKey = String(descKey);
	// The badge is kept on a locked card, so the unlock level shows while the name is still
	// hidden.
	s.m_TitleIcon = KindLevelBadge(p.m_iUnlockLevel);
	s.m_Picture = SUIImage(pPicture);
	s.m_UsageIcon = IUIOpPropertyContainer::GetUsageIcon(String(usage));
	// The snapshot's charge counts are not carried over to a locked entry; it gets -1, as in
	// KindFixedSource.
	s.m_iChargesLeft = -1;
	s.m_bEnabled = false;
	return s;
}

// Leaves the title icon, the usage icon and the background at their defaults. The gear container
// fills in both icons and the title afterwards, while the afflictions use the source as returned.
SOpPropertySource KindFixedSource(const String& id, const char* typeKey, const char* titleKey, const char* usageKey,
	const char* descKey, SGenbox* pPicture) {
	SOpPropertySource s;
	s.m_sId = id;
	s.m_sTypeKey = String(typeKey);
	s.m_sTitleKey = String(titleKey);
	s.m_sUsageKey = String(usageKey);
	s.m_sDescKey = String(descKey);
	s.m_Picture = SUIImage(pPicture);
	s.m_iChargesLeft = -1;
	return s;
}

// The fallback is static because a reference to it leaves the function. It lets the constructors
// read a null card like a real one, from a default snapshot, without checks of their own.
const SOperativeInfo& KindInfo(UIOperative* pCard) {
	static const SOperativeInfo s_None;
	return pCard ? pCard->GetInfo() : s_None;
}

} // namespace

// ---- afflictions ----------------------------------------------------------------------------

UIOpPropertyContainer_Afflictions::UIOpPropertyContainer_Afflictions(UIOperative* pCard, const DBRef& style)
	: IUIOpPropertyContainer(style) {
	const SOperativeInfo& info = KindInfo(pCard);
	m_bTourist = info.m_bTourist;
	// Tourists differ in the description key alone; title, picture and style are shared.
	const char* desc = m_bTourist ? "trauma_desc_tourist" : "trauma_desc";
	const DBRef traumaStyle = style.FindChild("trauma");
	// One entry for each trauma level: a value of 3 adds trauma_0, trauma_1 and trauma_2, numbered
	// to keep the ids distinct. Zero or less adds none.
	for (I32 i = 0; i < info.m_iTrauma; ++i) {
		char id[24];
		std::snprintf(id, sizeof(id), "trauma_%d", int(i));
		AddProperty(KindFixedSource(String(id), "prop_type_affliction", "trauma_title", "", desc, CARDICON_TRAUMA),
			traumaStyle);
	}
	// Sickness is a single entry and comes after the trauma entries.
	if (info.m_iStatus == OPINFO_EXPOSURE_SICK)
		AddProperty(KindFixedSource(String("exp_sickness"), "prop_type_affliction", "exp_sickness_title", "",
						"exp_sickness_desc", CARDICON_EXPSICKNESS),
			style.FindChild("exposure_sickness"));
}

// ---- skills ---------------------------------------------------------------------------------

UIOpPropertyContainer_Skills::UIOpPropertyContainer_Skills(UIOperative* pCard, const DBRef& style)
	: IUIOpPropertyContainer(style) {
	const TArray<SOpPropertyInfo>& skills = KindInfo(pCard).m_aSkills;
	for (UI32 i = 0; i < skills.GetCount(); ++i) {
		SOpPropertySource s = KindNamedSource(skills[i], "skill_title");
		// A skill not owned keeps its full texts and images, unlike a locked trait; this flag is
		// what marks it. KindNamedSource leaves the flag alone, so it has to be set here.
		s.m_bEnabled = skills[i].m_bOwned;
		AddProperty(s, DBRef());
	}
}

// ---- traits ---------------------------------------------------------------------------------

SOpTraitTags UIOpPropertyContainer_Traits::ParseHints(const String& hints) {
	SOpTraitTags tags;
	// The hints are cut at commas first, then at blanks: "like tag_a,dislike tag_b,like tag_c"
	// ends with tag_c as the like and tag_b as the dislike.
	const TArray<String> pieces = SplitCommaList(hints);
	for (UI32 i = 0; i < pieces.GetCount(); ++i) {
		const TArray<String> words = pieces[i].Split(" ");
		// A keyword without a tag is passed over before words[1] is read. Words after the second
		// are ignored.
		if (words.GetCount() < 2)
			continue;
		// A keyword other than these two gives null, and the piece is skipped without touching
		// what was read so far.
		TArray<String>* pList = words[0].Equals(String("like"))	   ? &tags.m_aLikes
								: words[0].Equals(String("dislike")) ? &tags.m_aDislikes
																	   : nullptr;
		if (pList)
			*pList = SplitCommaList(words[1]);
	}
	return tags;
}

UIOpPropertyContainer_Traits::UIOpPropertyContainer_Traits(UIOperative* pCard, const DBRef& style)
	: IUIOpPropertyContainer(style) {
	m_TagsBg = GetStyleColor(style, "col_tags_bg", kKindWhite);
	m_LikeTitle = GetStyleColor(style, "col_like_title", kKindWhite);
	m_LikeItems = GetStyleColor(style, "col_like_items", kKindWhite);
	m_DislikeTitle = GetStyleColor(style, "col_dislike_title", kKindWhite);
	m_DislikeItems = GetStyleColor(style, "col_dislike_items", kKindWhite);
	m_TitleFont.Set(0, 1.0f);
	m_ItemsFont.Set(0, 1.0f);
	m_TitleFont.ReadFromStyle(style, "font_tags_title", "medium");
	m_ItemsFont.ReadFromStyle(style, "font_tags_items", "medium");
	const TArray<SOpPropertyInfo>& traits = KindInfo(pCard).m_aTraits;
	const DBRef disabled = style.FindChild("disabled");
	for (UI32 i = 0; i < traits.GetCount(); ++i) {
		const SOpPropertyInfo& p = traits[i];
		// A record for every entry, so a locked card before a named one
		// never takes the named one's tags.
		if (p.m_sName.IsEmpty()) {
			AddProperty(KindLockedSource(p, "unknown_trait", "trait_title", "trait_title_locked", "trait_desc_future",
							CARDGROUP_TRAITS, "trait"),
				disabled);
			m_aTags.Add(SOpTraitTags());
		} else {
			AddProperty(KindNamedSource(p, "trait_title"), DBRef());
			// Hints are parsed once, here, so drawing reads ready lists. They come from the same
			// entry as the trait's texts.
			m_aTags.Add(ParseHints(GetNodeUIHints(DBConstRef(MakeTitleDescriptionRef(p.m_sName.GetText())))));
		}
	}
}

void UIOpPropertyContainer_Traits::DrawDescription(CDrawBase* pDraw, I32 index, const Rect& rect, float alpha) const {
	if (!pDraw || index < 0)
		return;
	// The upper part gets about 60 percent and the tag box starts 8 below it. With a height of
	// 200, U is 116 and the box runs from 124 to 200, 76 high.
	const float U = UIRound(0.6f * rect.h) - 4.0f;
	IUIOpPropertyContainer::DrawDescription(pDraw, index, Rect(rect.x, rect.y, rect.w, U), alpha);
	// Checked after the base has drawn, so an entry without a tag record still shows its text.
	if (UI32(index) >= m_aTags.GetCount())
		return;
	const SOpTraitTags& tags = m_aTags[UI32(index)];
	if (tags.m_aLikes.GetCount() == 0 && tags.m_aDislikes.GetCount() == 0)
		return;
	const SUIDrawState saved(pDraw);
	const Rect T(rect.x, rect.y + U + 8.0f, rect.w, rect.h - U - 8.0f);
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	// Likes and dislikes share this box. While its handle is null the tag texts are drawn without
	// a background.
	if (CARD_TEXTFIELD_LIKE) {
		SetDrawColor(m_TagsBg, pDraw, alpha);
		SUIImage(CARD_TEXTFIELD_LIKE).DrawStretched(pDraw, T, 0, 0);
	}
	const float x = T.x + 16.0f, y = T.y + 10.0f;
	// Clamped at zero so that a small rectangle cannot give the labels a negative width or height.
	const float w = std::max(rect.w - 32.0f, 0.0f), h = std::max(T.h - 20.0f, 0.0f);
	// Splits the inner box into a title row and an item row. The 76 high box leaves h at 56 and k
	// at 28, so the labels are centred 14 and 42 below y.
	const float k = UIRound(0.5f * h);
	const bool bLikes = tags.m_aLikes.GetCount() > 0;
	// Element 0 exists in whichever list is chosen, because the return above has ruled out two
	// empty ones. Likes win when both are filled.
	const String& tag = bLikes ? tags.m_aLikes[0] : tags.m_aDislikes[0];
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(bLikes ? m_LikeTitle : m_DislikeTitle, pDraw, alpha);
	m_TitleFont.Apply(pDraw);
	DrawUILabelFit(pDraw, x + w / 2.0f, y + k / 2.0f, DRAW_SCALE, w,
		SLocString(String(bLikes ? "likes_title" : "dislikes_title")).GetString());
	SetDrawColor(bLikes ? m_LikeItems : m_DislikeItems, pDraw, alpha);
	m_ItemsFont.Apply(pDraw);
	// The tag is itself the name of a title and description entry. One without a title draws an
	// empty label rather than the raw tag.
	const String title = GetNodeTitle(DBConstRef(MakeTitleDescriptionRef(tag.GetText())));
	DrawUILabelFit(pDraw, x + w / 2.0f, y + k + (h - k) / 2.0f, DRAW_SCALE, w,
		title.IsEmpty() ? StringW() : SLocString(title).GetString());
}

// ---- mutations ------------------------------------------------------------------------------

UIOpPropertyContainer_Mutations::UIOpPropertyContainer_Mutations(UIOperative* pCard, const DBRef& style)
	: IUIOpPropertyContainer(style) {
	const TArray<SOpPropertyInfo>& mutations = KindInfo(pCard).m_aMutations;
	const DBRef disabled = style.FindChild("disabled");
	for (UI32 i = 0; i < mutations.GetCount(); ++i) {
		const SOpPropertyInfo& p = mutations[i];
		// An empty name marks a mutation not known yet, as with the traits, but there is no second
		// array to keep in step here.
		if (p.m_sName.IsEmpty())
			AddProperty(KindLockedSource(p, "unknown_mutation", "mutation_title", "mutation_title_locked",
							"mutation_desc_future", CARDGROUP_MUTATIONS, "mutation"),
				disabled);
		else
			AddProperty(KindNamedSource(p, "mutation_title"), DBRef());
	}
}

// ---- gear -----------------------------------------------------------------------------------

UIOpPropertyContainer_Gear::UIOpPropertyContainer_Gear(UIOperative* pCard, const DBRef& style)
	: IUIOpPropertyContainer(style), m_Card(pCard) {
	m_RowsFont.Set(3, 0.8f);
	const SOperativeInfo& info = KindInfo(pCard);
	SOpPropertySource weapon =
		KindFixedSource(String("weapon"), "prop_type_gear", "", "weapon_title", "", nullptr);
	// Replaces the empty title passed above: the title comes from the snapshot's weapon, while the
	// usage line keeps its literal key.
	weapon.m_sTitleKey = info.m_Weapon.m_sTitle;
	weapon.m_TitleIcon = KindLevelBadge(info.m_iWeaponLevel);
	weapon.m_Picture = info.m_Weapon.m_Icon;
	weapon.m_UsageIcon = GetUsageIcon(String("weapon"));
	// The weapon has to be added first, since DrawDescription takes index 0 for it.
	AddProperty(weapon, DBRef());
	SOpPropertySource armor = KindFixedSource(String("armor"), "prop_type_gear", "", "armor_title", "", nullptr);
	armor.m_sTitleKey = info.m_Armor.m_sTitle;
	armor.m_TitleIcon = KindLevelBadge(info.m_iArmorLevel);
	armor.m_Picture = info.m_Armor.m_Icon;
	armor.m_UsageIcon = GetUsageIcon(String("armor"));
	AddProperty(armor, DBRef());
	// Built here as well as in RefreshText, so the rows are filled before the first refresh.
	BuildWeaponStatRows(m_WeaponRows, info.m_iWeaponLevel, info.m_Weapon);
	BuildArmorStatRows(m_ArmorRows, info.m_iArmorLevel, info.m_Armor);
}

// Rebuilds the stat rows alone. Titles, badges and pictures were handed to AddProperty and keep
// the values from construction.
void UIOpPropertyContainer_Gear::RefreshText() {
	UIOperative* pCard = m_Card.Get();
	// The reference is weak, so the card may be gone by now; the rows then keep their last
	// contents.
	if (!pCard)
		return;
	const SOperativeInfo& info = pCard->GetInfo();
	BuildWeaponStatRows(m_WeaponRows, info.m_iWeaponLevel, info.m_Weapon);
	BuildArmorStatRows(m_ArmorRows, info.m_iArmorLevel, info.m_Armor);
}

void UIOpPropertyContainer_Gear::DrawDescription(CDrawBase* pDraw, I32 index, const Rect& rect, float alpha) const {
	if (!pDraw)
		return;
	// Replaces the base description, whose key is empty for gear. The rows are inset by 14 at the
	// sides and 20 at top and bottom: 300 by 200 leaves 272 by 160.
	DrawStatRows(index == 0 ? m_WeaponRows : m_ArmorRows, pDraw,
		Rect(rect.x + 14.0f, rect.y + 20.0f, std::max(rect.w - 28.0f, 0.0f), std::max(rect.h - 40.0f, 0.0f)),
		m_RowsFont, GetColor(COL_DESC_TEXT_A), Color4(0.5f, 1.0f, 1.0f, 1.0f), alpha, 0.8f);
}

} // namespace vorn
