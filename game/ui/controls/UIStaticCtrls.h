/*
 * UIStaticCtrls.h: the two display controls screens drop into their views:
 * UIStaticTextCtrl shows its label (a caption, a paragraph) and
 * UIStaticImageCtrl one picture, each over an optional background box and
 * styled from a style node when added to a parent. They are controls for
 * the layout, margins and styling they share, but never take input: they
 * answer IsEnabled false, so a tap on one is refused like any disabled
 * control's. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CDrawBase;

class UIStaticTextCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// The text is shown as given and does not follow the language.
	UIStaticTextCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const StringW& text);
	// The language's text of the key, read again when the language changes.
	UIStaticTextCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const String& textKey);

	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override { (void)ctx; }
	void OnDraw(SUIRenderContext& ctx) override;
	bool IsEnabled() const override { return false; }
	void ApplyStyle(const DBRef& style) override;

	// In the control's font: the label's width (at most the frame's) and
	// its height wrapped at the frame's width.
	Vec2f MeasureText(CDrawBase* pDraw) const;

	SUIBox m_Bg;
	SUIFont m_Font {0};
	I32 m_iAlignH = 0; // 0 left, 1 centre, 2 right
	I32 m_iAlignV = 0; // 0 top, 1 centre, 2 bottom
	// Shrinks the text to the frame's width.
	bool m_bFitW = false;
	Color4 m_ColBg;
	Color4 m_ColText;
};

class UIStaticImageCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	enum ESizing : I32 { SIZING_NATURAL = 0, SIZING_STRETCH = 1, SIZING_FIT = 2, SIZING_FIT_NO_LARGER = 3 };

	UIStaticImageCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const SUIImage& image);

	// A frame of no size becomes the image's size at the same position.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override { (void)ctx; }
	void OnDraw(SUIRenderContext& ctx) override;
	// The image's size; 0, 0 without one.
	Vec2f GetPreferredSize() const override { return m_Image.GetSize(); }
	bool IsEnabled() const override { return false; }
	void ApplyStyle(const DBRef& style) override;

	// The image's rectangle in a frame on screen before the fade shrinks it.
	Rect GetImageRect(const Rect& frame) const;

	SUIBox m_Bg;
	SUIImage m_Image;
	I32 m_iSizing = SIZING_NATURAL;
	I32 m_iAlignH = 1; // 0 left, 1 centre, 2 right
	I32 m_iAlignV = 1; // 0 top, 1 centre, 2 bottom
	Color4 m_ColBg;
	Color4 m_ColImage;
};

} // namespace vorn
