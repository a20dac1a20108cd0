/*
 * UIOperativeSlot.h: UIOperativeSlot, the slot card of the station screens:
 * three bands (the top one under the "spatter" pattern, fixed on screen),
 * and the face of its state: locked (grey icon at half opacity), the first
 * locked slot (its texts and the price of the next capacity level), empty
 * (icon and texts) or occupied (portrait, level badge, class icon, name,
 * the rows its display flags ask for, "str_in_care"). A "heal" slot
 * previews the portrait's trauma lowered by the heal amount under a
 * pulsing tint; an "evolve" slot pulses the level badge. A tap on an empty
 * slot shakes it with the refusal sound and haptic. Main thread only.
 */
#pragma once

#include "game/ui/basecamp/UISlotCtrl.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

// The display flags the screens pass.
enum EUISlotDisplayFlag : UI32 {
	SLOTSHOW_HEALTH = 0x80,
	SLOTSHOW_SECOND_BAR = 0x200,
	SLOTSHOW_STATION_ICON = 0x1000,
	SLOTSHOW_SECOND_BAR_ALSO = 0x8000,
};

class UIOperativeSlot : public IUISlotCtrl {
	VORN_DECLARE_CLASS()
public:
	// A value swinging between its bounds with its phase.
	struct SPulse {
		float m_fSpeed; // radians per second
		float m_fMin;
		float m_fMax;
		float m_fPhase = 0.0f;
		float m_fValue;
		SPulse(float speed, float low, float high) : m_fSpeed(speed), m_fMin(low), m_fMax(high), m_fValue(0.5f * (low + high)) {}
		void Advance(float dt);
	};

	UIOperativeSlot(IUICtrlDelegate* pOwner, CSimStation* pStation, UI32 index, UI32 displayFlags, const DBRef& style,
		DropFilter pfnFilter);
	~UIOperativeSlot() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;
	// Then the white flash and the round command, when taken.
	bool SetOccupant(IUIItem* pItem) override;
	// The occupant's sheet, or the refusal shake.
	void ShowDetails() override;
	void DrawContent(SUIRenderContext& ctx, const Rect& rect) override;
	void RefreshAction() override;

	float GetBlink() const { return m_fBlink; }
	float GetSlotFlash() const { return m_fSlotFlash; }
	I32 GetHealAmount() const { return m_iHealAmount; }
	bool IsEvolve() const { return m_bEvolve; }
	float GetTilt() const { return m_fTilt; }
	UI32 GetDisplayFlags() const { return m_uiDisplayFlags; }
	const SPulse& GetPulseB() const { return m_PulseB; }
	// The sideways shift of the face's elements now.
	float GetShake() const;

private:
	void DrawBody(CDrawBase* pDraw, const Rect& rect, const Color4& color, float alpha) const;
	void DrawLockedFace(CDrawBase* pDraw, const Rect& portrait, const Rect& title, const Rect& desc, float alpha) const;
	void DrawEmptyFace(CDrawBase* pDraw, const Rect& portrait, const Rect& title, const Rect& desc, float alpha) const;
	void DrawOccupiedFace(CDrawBase* pDraw, const Rect& rect, const Rect& portrait, const Rect& title, const Rect& desc,
		float alpha) const;
	void DrawTexts(CDrawBase* pDraw, const Rect& title, const Rect& desc, const String& titleKey, const Color4& titleColor,
		const String& descKey, const Color4& descColor, const Color4& descHighlight, float alpha) const;

	SPulse m_PulseA;
	SPulse m_PulseB;
	float m_fTilt;
	UI32 m_uiDisplayFlags;
	float m_fSlotFlash = 0.0f;
	float m_fBlink = 0.0f;
	I32 m_iHealAmount = 0;
	bool m_bEvolve = false;
	SUIImage m_imgEmpty;
	String m_sTitleEmpty;
	String m_sTitleDisabled;
	String m_sDescEmpty;
	String m_sDescDisabled;
	String m_sInCare;
	Color4 m_ColTitleEmpty;
	Color4 m_ColTitleDisabled;
	Color4 m_ColTitleOccupied;
	Color4 m_ColDescEmpty;
	Color4 m_ColDescEmptyHl;
	Color4 m_ColDescDisabled;
	Color4 m_ColDescDisabledHl;
};

} // namespace vorn
