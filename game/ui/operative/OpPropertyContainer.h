/*
 * OpPropertyContainer.h: the cards of one group of an operative's
 * properties (afflictions, skills, traits, mutations or gear), drawn one at
 * a time as playing-card panels where the caller says: a title band with
 * its icon and label, a picture over its background (or a two-colour
 * fill), a description field and a footer with the usage and the charges
 * left. A container is not an item: a view keeps it counted and asks it to
 * draw. The kinds that fill one from an operative card derive from it
 * (OpPropertyContainerKinds.h). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UIIcon.h"

namespace vorn {

class CDrawBase;

// One card.
struct SOpProperty {
	String m_sId;
	String m_sTypeKey;
	String m_sTitleKey;
	// Empty: the card has no footer.
	String m_sUsageKey;
	String m_sDescKey;
	StringW m_Requirement;
	SUIImage m_TitleIcon;
	// Empty: the picture area shows the two-colour fill.
	SUIImage m_Background;
	SUIImage m_Picture;
	SUIIcon m_UsageIcon;
	Color4 m_CardColor {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_ImageBgA {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_ImageBgB {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_PictureColor {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_DescBgColor {1.0f, 1.0f, 1.0f, 1.0f};
	// Above 0 the footer shows the charges left, below 0 the cooldown mark.
	I32 m_iCharges = 0;
	I32 m_iChargesLeft = 0;
	// The stacked card's offset in a cover; the container does not use it.
	float m_fJitterX = 0.0f;
	float m_fJitterY = 0.0f;
	bool m_bEnabled = true;
};

// What a new entry shows; texts and images are copied.
struct SOpPropertySource {
	String m_sId;
	String m_sTypeKey;
	String m_sTitleKey;
	String m_sUsageKey;
	String m_sDescKey;
	StringW m_Requirement;
	SUIImage m_TitleIcon;
	SUIImage m_Background;
	SUIImage m_Picture;
	SUIIcon m_UsageIcon;
	I32 m_iCharges = 0;
	I32 m_iChargesLeft = 0;
	bool m_bEnabled = true;
};

class IUIOpPropertyContainer : public CRefObject {
public:
	enum EColor : UI32 {
		COL_CARD,
		COL_CARD_DISABLED,
		COL_IMAGE_BG_A,
		COL_IMAGE_BG_B,
		COL_IMAGE_BG_DISABLED_A,
		COL_IMAGE_BG_DISABLED_B,
		COL_TITLE,
		COL_TITLE_DISABLED,
		COL_DESC_BG,
		COL_DESC_BG_DISABLED,
		COL_DESC_TEXT_REQ,
		COL_DESC_TEXT_A,
		COL_DESC_TEXT_B,
		COL_COUNT
	};
	// The charges-left numbers a footer can show: 0 to 20.
	static constexpr I32 NUMBER_COUNT = 21;

	explicit IUIOpPropertyContainer(const DBRef& style);
	~IUIOpPropertyContainer() override;

	// Reads again the language-dependent texts the container holds.
	virtual void RefreshText() {}
	// The description field's content: the requirement line, then the
	// description with the text between braces in the second colour.
	virtual void DrawDescription(CDrawBase* pDraw, I32 index, const Rect& rect, float alpha) const;

	// The entry style node (when valid) overrides the entry's colours. The
	// index of the new entry.
	I32 AddProperty(const SOpPropertySource& source, const DBRef& entryStyle);
	// The first entry of that id (exact bytes), else -1.
	I32 FindProperty(const String& id) const;
	// The card at the rectangle; nothing left of the clip x is drawn but
	// frame and pictures. False (nothing drawn) for an index that is no entry.
	bool DrawCard(CDrawBase* pDraw, I32 index, const Rect& rect, bool bPixelSnap, float alpha, float clipLeft) const;

	UI32 GetCount() const { return m_aEntries.GetCount(); }
	const SOpProperty& GetEntry(UI32 index) const { return m_aEntries[index]; }
	const Color4& GetColor(EColor which) const { return m_aColors[which]; }

	// The icon "usage_icons" of the sheet's card view gives the usage.
	static SUIIcon GetUsageIcon(const String& usage);
	static String MakeUsageKey(const String& usage);

private:
	TArray<SOpProperty, 0, 8> m_aEntries;
	TArray<SUIImage> m_aNumbers;
	Color4 m_aColors[COL_COUNT];
};

} // namespace vorn
