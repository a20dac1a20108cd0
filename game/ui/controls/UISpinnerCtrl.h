/*
 * UISpinnerCtrl.h: a drum of texts turned by dragging. The items stand one
 * above the other around a highlighted band in the middle; the finger drags
 * the drum (at 5 % beyond either end), a flick coasts, and once slower than
 * 3 items per second the drum settles on the nearest item in its direction
 * of motion. Each time another item reaches the band the control ticks: the
 * platform's selection haptic and the style's tick sound. The owner reads
 * the choice with GetIndex; the spinner sends no events. A frame of no
 * length leaves the drum where it was with its last velocity. Main thread
 * only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class CGameTouchInput;

class UISpinnerCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// The drum settles once slower than this (items per second).
	static constexpr float SNAP_SPEED = 3.0f;
	// Beyond either end the drum follows the finger this much.
	static constexpr float OVERSCROLL = 0.05f;
	// Items turned farther than this from the band are not drawn (radians).
	static constexpr float MAX_ANGLE = 0.85f * 1.57075f;

	// The style is applied when the spinner is added to a parent.
	UISpinnerCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UISpinnerCtrl() override;

	bool OnTouch(SUIInputContext& ctx) override;
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	void AddItem(const StringW& text);
	// False for an index at or beyond the count.
	bool SetItemText(I32 index, const StringW& text);
	I32 GetCount() const { return I32(m_aItems.GetCount()); }
	const StringW& GetItemText(I32 index) const { return m_aItems[UI32(index)]; }
	// At rest on the item at once (the position held to the items); no
	// animation and no tick.
	void SetIndex(I32 index);
	I32 GetIndex() const { return m_iIndex; }

	float GetPosition() const { return m_fPosition; }
	float GetVelocity() const { return m_fVelocity; }
	bool IsSnapping() const { return m_bSnapping; }
	float GetSnapTarget() const { return m_fSnapTarget; }
	float GetItemHeight() const { return m_fItemHeight; }
	CGameTouchInput* GetFollowedTouch() const { return m_Touch.Get(); }
	const SUISound& GetTickSound() const { return m_SndTick; }
	// The band the chosen item sits in, on screen for a frame at the origin.
	Rect GetBand(const Vec2f& origin) const;

protected:
	TWeakRef<CGameTouchInput> m_Touch;
	float m_fDragStart = 0.0f;
	float m_fVelocity = 0.0f; // items per second
	float m_fPosition = 0.0f; // items
	float m_fSnapTarget = 0.0f;
	bool m_bSnapping = false;
	I32 m_iIndex = 0;
	TArray<StringW, 0, 8> m_aItems;
	Color4 m_ColBg;
	SUIBox m_Bg;
	float m_fItemHeight = 40.0f;
	SUISound m_SndTick;
};

} // namespace vorn
