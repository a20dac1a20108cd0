/*
 * UIGroupHarmonyCtrl.h: the group harmony bar of the deployment screen's
 * bottom bar: seven cells from "col_bar_l" over "col_bar_c" to "col_bar_r",
 * one of them raised as the marker, and the harmony (the negated drama of
 * the operatives in the deployment slots) as a signed number in a circle,
 * or the traits icon while it is 0. It reads the simulation's "deployment"
 * station every frame; the marker walks at most one cell every 1/16 s and
 * leaves the bar when the slots empty. Without that station it keeps what
 * it showed. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIBox.h"

namespace vorn {

class UIGroupHarmonyCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	static constexpr I32 CELLS = 7;
	// Seconds between two steps of the marker.
	static constexpr float STEP_TIME = 0.0625f;

	struct SCell {
		Color4 m_Color;
		float m_fLift = 0.0f;
	};

	explicit UIGroupHarmonyCtrl(const DBRef& style);
	~UIGroupHarmonyCtrl() override;

	// Starts afresh: marker off the bar, number hidden, the cells' gradient.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	I32 GetValue() const { return m_iValue; }
	I32 GetMarker() const { return m_iMarker; }
	float GetTextAlpha() const { return m_fTextAlpha; }
	const SCell& GetCell(I32 index) const { return m_aCells[index]; }

private:
	Color4 m_ColBg;
	Color4 m_aColBar[3];
	SUIBox m_Bg;
	SCell m_aCells[CELLS];
	I32 m_iValue = 0;
	I32 m_iMarker = -1;
	float m_fStepTimer = 0.0f;
	float m_fTextAlpha = 0.0f;
};

} // namespace vorn
