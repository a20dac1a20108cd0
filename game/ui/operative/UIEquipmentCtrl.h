/*
 * UIEquipmentCtrl.h: the deployment's equipment page. UIEquipmentCtrl is
 * the horizontally scrolling list with one equipment item for every item
 * definition of the world map (children named by the definitions, 16
 * apart); Reveal flips every card in again with one reveal sound, and the
 * deployment calls it each time the page shows. UIEquipmentWeightsCtrl is
 * the bottom bar's backpack: the squad's carrying capacity as rows of at
 * most 12 weight slots, filled as items are taken, with the full text above
 * the bar once nothing more fits. Both read the squad being prepared every
 * frame; without one the list's items cannot buy and the bar shows only its
 * background and backpack. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class UIEquipmentCtrl : public UIScrollView {
	VORN_DECLARE_CLASS()
public:
	// The gap between two items.
	static constexpr float ITEM_GAP = 16.0f;

	explicit UIEquipmentCtrl(IUICtrlDelegate* pOwner);
	~UIEquipmentCtrl() override;

	// Builds the items, then reveals them.
	void Place(const Rect& frame, const String& placement) override;
	// The items keep x, y and width and take the list's height.
	void OnResize(const Rect& frame) override;
	void ApplyStyle(const DBRef& style) override;

	// Every card turns edge-on and flips in again; one reveal sound.
	void Reveal();
	UI32 GetRevealCount() const { return m_uiReveals; }
	const SUISound& GetRevealSound() const { return m_SndReveal; }

private:
	SUISound m_SndReveal;
	UI32 m_uiReveals = 0;
};

class UIEquipmentWeightsCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// Slots a row, the distance between slots and between rows.
	static constexpr I64 ROW_SLOTS = 12;
	static constexpr float SLOT_STEP = 25.0f;
	static constexpr float ROW_STEP = 20.0f;

	explicit UIEquipmentWeightsCtrl(const DBRef& style);
	~UIEquipmentWeightsCtrl() override;

	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	// The background rectangle for the control's screen rectangle.
	static Rect GetBackgroundRect(const Rect& screen);
	// Slot n's centre for a capacity, around the background's centre.
	static Vec2f GetSlotCentre(const Rect& background, I64 capacity, I64 n);

private:
	Color4 m_ColBg {1.0f, 1.0f, 1.0f, 1.0f};
	SUIBox m_Bg;
};

} // namespace vorn
