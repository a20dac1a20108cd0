/*
 * OpPropertyContainerKinds.h: the five property containers the operative
 * sheet and the mission screens fill from an operative card's snapshot:
 * afflictions (trauma levels and exposure sickness), skills, traits (with
 * the likes and dislikes their hints name), mutations, and gear (the
 * weapon and the armour, described by their stat rows). Each is filled
 * once, when made; the gear rows follow the card's snapshot again on
 * RefreshText while the card lives. Main thread only.
 */
#pragma once

#include "game/ui/operative/GearStatRows.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/style/UIFont.h"

namespace vorn {

class UIOperative;

class UIOpPropertyContainer_Afflictions : public IUIOpPropertyContainer {
public:
	UIOpPropertyContainer_Afflictions(UIOperative* pCard, const DBRef& style);
	bool IsTourist() const { return m_bTourist; }

private:
	bool m_bTourist = false;
};

class UIOpPropertyContainer_Skills : public IUIOpPropertyContainer {
public:
	UIOpPropertyContainer_Skills(UIOperative* pCard, const DBRef& style);
};

// What a trait's hints say it likes and dislikes.
struct SOpTraitTags {
	TArray<String> m_aLikes;
	TArray<String> m_aDislikes;
};

class UIOpPropertyContainer_Traits : public IUIOpPropertyContainer {
public:
	UIOpPropertyContainer_Traits(UIOperative* pCard, const DBRef& style);
	// The base description in the upper part, the first liked (else
	// disliked) tag's title in a box below.
	void DrawDescription(CDrawBase* pDraw, I32 index, const Rect& rect, float alpha) const override;
	// One record per entry, empty for the traits not known yet.
	const SOpTraitTags& GetTags(UI32 index) const { return m_aTags[index]; }
	UI32 GetTagCount() const { return m_aTags.GetCount(); }
	// A "ui_hints" text read into its likes and dislikes: comma-separated
	// hints of a keyword ("like", "dislike") and a tag; the last hint of
	// each keyword counts.
	static SOpTraitTags ParseHints(const String& hints);

private:
	TArray<SOpTraitTags, 0, 8> m_aTags;
	Color4 m_TagsBg;
	Color4 m_LikeTitle;
	Color4 m_LikeItems;
	Color4 m_DislikeTitle;
	Color4 m_DislikeItems;
	SUIFont m_TitleFont;
	SUIFont m_ItemsFont;
};

class UIOpPropertyContainer_Mutations : public IUIOpPropertyContainer {
public:
	UIOpPropertyContainer_Mutations(UIOperative* pCard, const DBRef& style);
};

class UIOpPropertyContainer_Gear : public IUIOpPropertyContainer {
public:
	UIOpPropertyContainer_Gear(UIOperative* pCard, const DBRef& style);
	// Rebuilds the stat rows from the card's snapshot while the card lives.
	void RefreshText() override;
	// Entry 0 draws the weapon rows, any other the armour rows.
	void DrawDescription(CDrawBase* pDraw, I32 index, const Rect& rect, float alpha) const override;
	const TGearStatRows& GetWeaponRows() const { return m_WeaponRows; }
	const TGearStatRows& GetArmorRows() const { return m_ArmorRows; }

private:
	TWeakRef<UIOperative> m_Card;
	SUIFont m_RowsFont;
	TGearStatRows m_WeaponRows;
	TGearStatRows m_ArmorRows;
};

} // namespace vorn
