/*
 * UIOperative.h: the operative card of the station screens' lists and what
 * travels with it: IUIOperativeInfo, the snapshot of an operative that a
 * card shows (read again only by Refresh, so a card never reaches into the
 * campaign while it draws); UIOperative, the list entry with that snapshot,
 * its animation state and its price; CreateOperativeCard, which chooses a
 * card's style from "cardview_operative_hlist" by the operative's
 * situation; and UIDragOperative, the drag container that carries a card
 * under the finger. A card without an operative is an empty place. The
 * card's item name is the operative's id. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/controls/UIListView.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/style/UIFont.h"

namespace vorn {

class CSimOperative;

// Card flags the lists and the factory read; the others only pass along.
enum EUIOperativeCardFlag : UI32 {
	OPCARD_EXPOSURE_BAR = 0x200,
	OPCARD_RECRUIT_PRICE = 0x400,
	OPCARD_ACTION_PRICE = 0x800,
	OPCARD_OTHER_STATION = 0x1000,
	OPCARD_UNRECRUITABLE = 0x2000,
	OPCARD_HAPPINESS_BAR = 0x8000,
	OPCARD_EMPTY_PLACE = 0x10000,
};

// The card's animation states.
enum EUIOperativeAnim : I32 {
	OPANIM_NORMAL = 0,
	OPANIM_SHRINK = 1,
	OPANIM_SHOW = 2,
	OPANIM_FADE_OUT = 3,
	OPANIM_COLLAPSE = 4,
};

struct SOperativeInfo {
	String m_sName;		// the operative's id
	String m_sNameKey;	// the display name's text key
	String m_sStation;
	String m_sRole;
	I32 m_iLevel = 0;
	I32 m_iStatus = 0;
	I32 m_iTrauma = 0;
	I32 m_iExposure = 0;
	I32 m_iExposureMax = 0;
	I32 m_iWeaponLevel = 0;
	I32 m_iArmorLevel = 0;
	bool m_bWeaponBelowLevel = false;
	bool m_bArmorBelowLevel = false;
	bool m_bTourist = false;
	// Shows the happiness bar in place of the exposure bar.
	bool m_bHappinessBar = false;
};

class IUIOperativeInfo {
public:
	const SOperativeInfo& GetInfo() const { return m_Info; }
	I32 GetAnimState() const { return m_iAnimState; }
	void SetAnimState(I32 state) { m_iAnimState = state; }

protected:
	// Null leaves the snapshot as it was.
	void ReadOperative(const CSimOperative* pOperative, UI32 flags);

	SOperativeInfo m_Info;
	I32 m_iAnimState = OPANIM_NORMAL;
	bool m_bRead = false;
};

class UIOperative : public IUIListViewItem, public IUIOperativeInfo {
	VORN_DECLARE_CLASS()
public:
	// A null operative makes an empty place (give it OPCARD_EMPTY_PLACE).
	UIOperative(CSimOperative* pOperative, const DBRef& style, UI32 flags);
	~UIOperative() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;
	bool IsDraggable() const override { return !IsEmptyPlace(); }
	IUIItem* CreateDragItem() override;

	// The snapshot again from the operative; null keeps it. The counters
	// would jump to it: the card has none that ease yet.
	void Refresh(const CSimOperative* pOperative);
	// The price tag shows from now on.
	void SetPrice(I32 price) {
		m_iPrice = price;
		m_bHasPrice = true;
	}
	bool HasPrice() const { return m_bHasPrice; }
	I32 GetPrice() const { return m_iPrice; }
	UI32 GetCardFlags() const { return m_uiCardFlags; }
	bool IsEmptyPlace() const { return (m_uiCardFlags & OPCARD_EMPTY_PLACE) != 0; }
	float GetScale() const { return m_fScale; }
	float GetCardFlash() const { return m_fCardFlash; }
	float GetCollapse() const { return m_fCollapse; }

	// The style's "bg" box in "col_bg", the display name and, when set, the
	// price tag, into the rectangle (screen space) at the alpha.
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) const;

private:
	UI32 m_uiCardFlags;
	I32 m_iPrice = 0;
	bool m_bHasPrice = false;
	float m_fScale = 1.0f;
	float m_fCardFlash = 0.0f;
	float m_fCollapse = 0.0f;
	SUIBox m_CardBg;
	Color4 m_ColCardBg;
	Color4 m_ColName;
	SUIFont m_NameFont;
};

// The card for the operative with the style its situation asks for (see
// the .cpp); station: the name of the station whose list shows it.
TSmartPtr<UIOperative> CreateOperativeCard(CSimOperative* pOperative, UI32 flags, const String& station);

class UIDragOperative : public IUIDragContainer {
	VORN_DECLARE_CLASS()
public:
	// The card may be null: nothing is drawn then.
	explicit UIDragOperative(UIOperative* pCard);
	~UIDragOperative() override;

	// The card flat at the container's position, scaled by 1 + 0.2 x lift
	// about the grab point, turned by the tilt, at the container's alpha.
	void OnDraw(SUIRenderContext& ctx) override;
	UIOperative* GetItem() const { return m_spCard; }

private:
	TSmartPtr<UIOperative> m_spCard;
};

} // namespace vorn
