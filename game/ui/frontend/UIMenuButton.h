/*
 * UIMenuButton.h: an entry of the settings menu. Over the list entry it
 * puts an icon at its right end, an optional value text under the label and
 * a fill level that clips its frame box: the volume buttons show their
 * volume as a partly drawn box, the switches show on as a whole box and off
 * as none. The border is always drawn whole. Its owners set the value text
 * and the fill level directly every frame. Main thread only.
 */
#pragma once

#include "engine/draw/locale/LocString.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/controls/UIListView.h"

namespace vorn {

class UIMenuButton : public IUIListViewItem {
	VORN_DECLARE_CLASS()
public:
	// The font a selected button's label takes.
	static constexpr I32 SELECTED_FONT = 8;

	// An empty image gives a button without icon.
	UIMenuButton(const DBRef& style, const String& textKey, const SUIImage& icon, const String& name);
	~UIMenuButton() override;

	void OnDraw(SUIRenderContext& ctx) override;
	// The style's width, or the narrower width the row gives it so that
	// every button fits the screen (0: the style's).
	float GetItemWidth() const override {
		return m_fFitWidth > 0.0f && m_fFitWidth < m_fWidth ? m_fFitWidth : m_fWidth;
	}
	void SetFitWidth(float fWidth) { m_fFitWidth = fWidth; }

	// A language key; empty: no value text.
	String m_ValueText;
	// The part of the width over which the frame box is drawn.
	float m_fFill = 1.0f;

private:
	void DrawTexts(CDrawBase* pDraw, float x, float y, float h, float textWidth, UI32 uiAlignH,
		const Color4& color, float alpha);

	SLocString m_ValueLoc;
	float m_fFitWidth = 0.0f;
};

} // namespace vorn
