/*
 * UIOperative.h: the operative card of the operative lists, station slots
 * and the world-map squad: a list entry (the list lays it out, selects it
 * and lets the player hold and drag it) with the operative's snapshot
 * (IUIOperativeInfo). The snapshot is read when the card is made and when
 * its owner calls Refresh; between refreshes the card animates its shown
 * counters towards it, blinks a rise of trauma in and plays the animation
 * state its owner sets. The card never changes the campaign: whoever
 * receives it builds the commands from its operative's name, which is also
 * the card's item name. Its tilt, price offset and oscillator phases are
 * drawn from the math device when it is made. CreateOperativeCard chooses
 * the card's style by the operative's situation; UIDragOperative carries a
 * card under the finger. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/controls/UIListView.h"
#include "game/ui/operative/UIDragOperative.h"
#include "game/ui/operative/UIOperativeInfo.h"

namespace vorn {

class CSimOperative;
class ISimOperative;
struct STraumaChange;

// Card flags; other bits only pass along.
enum EUIOperativeCardFlag : UI32 {
	OPCARD_NAME_LABEL = 0x10,
	OPCARD_HEALTH_BAR = 0x80,
	OPCARD_MORALE_BAR = 0x100,
	OPCARD_EXPOSURE_BAR = 0x200,
	OPCARD_RECRUIT_PRICE = 0x400,
	OPCARD_ACTION_PRICE = 0x800,
	OPCARD_OTHER_STATION = 0x1000,
	OPCARD_UNRECRUITABLE = 0x2000,
	OPCARD_STATUS_ICONS = 0x4000,
	OPCARD_HAPPINESS_BAR = 0x8000,
	// A plus sign over the portrait: a place still free; never dragged.
	OPCARD_EMPTY_PLACE = 0x10000,
};

// The card's animation states; any other value plays as normal.
enum EUIOperativeAnim : I32 {
	OPANIM_NORMAL = 0,
	OPANIM_DIMMED = 1,
	OPANIM_FLASH = 2,
	OPANIM_FADE_OUT = 3,
	OPANIM_COLLAPSE = 4,
};

// A sine between a minimum and a maximum.
struct SUIOscillator {
	float m_fSpeed = 0.0f; // rad/s
	float m_fPhase = 0.0f;
	float m_fValue = 0.0f;
	float m_fMin = 0.0f;
	float m_fMax = 1.0f;

	void Set(float speed, float phase, float min, float max);
	void Update(float dt);
};

class UIOperative : public IUIListViewItem, public IUIOperativeInfo {
	VORN_DECLARE_CLASS()
public:
	// A null operative leaves the snapshot empty; the card still draws.
	UIOperative(const ISimOperative* pOperative, const DBRef& style, UI32 flags);
	~UIOperative() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;
	bool IsDraggable() const override { return !IsEmptyPlace(); }
	IUIItem* CreateDragItem() override;

	// Reads the operative again (null keeps the snapshot), sets the label,
	// clears the held mark, jumps the shown counters to the snapshot and
	// takes the class and status icons again.
	void Refresh(const ISimOperative* pOperative);
	void SetPrice(I32 price);
	bool HasPrice() const { return (m_uiCardFlags & (OPCARD_RECRUIT_PRICE | OPCARD_ACTION_PRICE)) != 0; }
	I32 GetPrice() const { return m_Info.m_iPrice; }
	// The card flags (IUIItem::GetFlags is the item's own).
	UI32 GetCardFlags() const { return m_uiCardFlags; }
	bool IsEmptyPlace() const { return (m_uiCardFlags & OPCARD_EMPTY_PLACE) != 0; }

	const Color4& GetPortraitTint() const { return m_aColors[COLOR_PORTRAIT_TINT]; }
	// portrait_saturation x card_saturation, and card_saturation.
	void GetSaturation(float* pPortrait, float* pCard) const;
	float GetCardSaturation() const { return m_fCardSaturation; }
	bool IsViewAsCard() const { return m_bViewAsCard; }
	float GetVisibility() const { return m_fVisibility; }
	float GetFlash() const { return m_fFlash; }
	float GetCollapse() const { return m_fCollapse; }
	float GetTilt() const { return m_fTilt; }
	const Vec2f& GetPriceOffset() const { return m_PriceOffset; }
	const SUIOscillator& GetOscillator(UI32 index) const { return m_aOsc[index < 3 ? index : 2]; }
	// What the meters and the trauma circle show now.
	I32 GetShownHealth() const { return m_iShownHealth; }
	I32 GetShownMorale() const { return m_iShownMorale; }
	I32 GetShownHappiness() const { return m_iShownHappiness; }
	I32 GetShownExposure() const { return m_iShownExposure; }
	I32 GetShownTrauma() const { return m_iShownTrauma; }

	// The card face into the rectangle (screen space) at the alpha.
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) const;
	// The operative's name centred in the rectangle, shrunk to fit.
	void DrawLabel(float scale, float alpha, CDrawBase* pDraw, const Rect& rect) const;
	// The meters the flags ask for, spread over the rectangle; with a
	// change, its spans previewed in the change colour and outlined in the
	// marker colour.
	void DrawMeters(float rowHeight, float alpha, CDrawBase* pDraw, const Rect& rect, UI32 flags, bool bIcons,
		float border, const STraumaChange* pChange, const Color4& changeColor, const Color4& markerColor) const;

protected:
	enum EColor : UI32 {
		COLOR_FRAME_B,
		COLOR_FRAME_B_HL,
		COLOR_CARD_BOTTOM,
		COLOR_CARD_BOTTOM_HL,
		COLOR_LEVEL_GLOW,
		COLOR_GEAR_GLOW,
		COLOR_METER_BORDER,
		COLOR_HEALTH_FILL,
		COLOR_HEALTH_BG,
		COLOR_MORALE_FILL,
		COLOR_MORALE_BG,
		COLOR_HAPPINESS_FILL,
		COLOR_HAPPINESS_BG,
		COLOR_EXP_FILL,
		COLOR_EXP_BG,
		COLOR_PLUS_BG,
		COLOR_PLUS_FG,
		COLOR_PORTRAIT_TINT,
		COLOR_CARD_COUNT
	};

	UI32 m_uiCardFlags;
	bool m_bViewAsCard = false;
	bool m_bHideBars = false;
	bool m_bHideStatusIcons = false;
	Color4 m_aColors[COLOR_CARD_COUNT];
	float m_fCardSaturation = 1.0f;
	float m_fPortraitSaturation = 1.0f;
	float m_fTilt = 0.0f;
	Vec2f m_PriceOffset {0, 0};
	float m_fVisibility = 1.0f;
	float m_fCollapse = 0.0f;
	float m_fFlash = 0.0f;
	SUIOscillator m_aOsc[3];
	I32 m_iShownHealth = 0;
	I32 m_iShownMorale = 0;
	I32 m_iShownHappiness = 0;
	I32 m_iShownExposure = 0;
	I32 m_iShownTrauma = 0;
	// The blink that holds a rise of trauma back for three periods.
	float m_fBlinkTimer = 0.0f;
	float m_fBlinkPeriod = 0.125f;
	float m_fBlinkDuty = 0.5f;
	I32 m_iBlinkCount = 0;
	bool m_bBlinkOn = false;
	bool m_bBlinkEnabled = true;
	// What the pictures and the label were last made from: a refresh that
	// finds the same names keeps them rather than looking them up again.
	String m_sPortraitName;
	// The appearance card the portrait was looked up for.
	String m_sPortraitFor;
	String m_sIconRole;
	String m_sLabelKey;
	// The name and the price as drawn, made when the card refreshes.
	StringW m_NameText;
	StringW m_PriceText;
	Color4 m_PriceBg;
	Color4 m_PriceFg;
	bool m_bPicturesRead = false;
	bool m_bLabelRead = false;
	// The two status icons as the "default" style gives them, read once.
	SUIIcon m_SickIcon;
	SUIIcon m_GearIcon;
	bool m_bSickIcon = false;
	bool m_bGearIcon = false;
	bool m_bStatusIconsRead = false;
	// What the status icons and the price text were last made for.
	I32 m_iIconsFor = -1;
	I64 m_iPriceTextFor = -1;
};

// The card for the operative with the style its situation asks for, from
// "cardview_operative_hlist"; station: the station whose list shows it.
TSmartPtr<UIOperative> CreateOperativeCard(CSimOperative* pOperative, UI32 flags, const String& station);

} // namespace vorn
