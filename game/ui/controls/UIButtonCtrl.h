/*
 * UIButtonCtrl.h: the push button. Its whole look comes from its style:
 * frame, gloss, border and hint boxes, sixteen colours, the label's font,
 * insets and alignment, the icon's placement, a drop shadow, touch margins
 * beyond the frame, the press delay and the press sound. A tap (or the
 * activate action on the focused button) flashes it and plays the sound at
 * once; the clicked event (code 0) reaches the delegate only when the press
 * delay has run out, so the press shows first, and a button disabled in the
 * meantime sends nothing. Screens derive their own buttons and list entries
 * from it and reuse its icon and label layout. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UIIcon.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class UIButtonCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// The working colours, in the style's order.
	enum EColor : I32 {
		COL_FRAME,
		COL_FRAME_HL,
		COL_FRAME_DISABLED,
		COL_BORDER,
		COL_BORDER_HL,
		COL_BORDER_DISABLED,
		COL_GLOSS,
		COL_GLOSS_HL,
		COL_GLOSS_DISABLED,
		COL_ICON,
		COL_ICON_HL,
		COL_ICON_DISABLED,
		COL_TEXT,
		COL_TEXT_HL,
		COL_TEXT_DISABLED,
		COL_HINT,
		COL_COUNT
	};

	// The style is read when the button is added to the tree.
	UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style);
	// The label is the language's text of the key.
	UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const String& textKey);
	UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const SUIIcon& icon);
	UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const String& textKey, const SUIIcon& icon);
	~UIButtonCtrl() override;

	// Flashes; unless a press is already pending, also kicks the wobble,
	// starts the press delay and plays the press sound.
	void OnActivate(I32 reason) override;
	// A three-slice frame makes the button at least its slices' height; a
	// side of 0 or less takes the style's size. Re-enables the button when
	// its style says "enabled".
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	// The style's width and height, read afresh.
	Vec2f GetPreferredSize() const override;
	void ApplyStyle(const DBRef& style) override;
	// The frame grown by the style's input margins.
	Rect GetTouchRect() const override;

	// Copies the icon's layers, scale and size; a later style with its own
	// "icon" child replaces them.
	void SetIcon(const SUIIcon& icon);
	// The hint pings once a second while the button is enabled and not held.
	void SetHint(bool bHinted) { m_bHinted = bHinted; }
	// The icon and the label laid out in the rectangle (screen pixels), for
	// subclasses that draw their own boxes too.
	void DrawIconAndLabel(SUIRenderContext& ctx, const Rect& rect, const Color4& iconColor, const Color4& textColor);

	bool IsHinted() const { return m_bHinted; }
	float GetHintLevel() const { return m_fHintLevel; }
	float GetHintTimer() const { return m_fHintTimer; }
	float GetWobbleScale() const { return m_fWobbleScale; }
	float GetWobbleVelocity() const { return m_fWobbleVelocity; }
	// Seconds to the clicked event; 0 when no press is pending.
	float GetPendingDelay() const { return m_fActivationDelay; }
	const Color4& GetColor(EColor which) const { return m_aColors[which]; }
	const SUIIcon& GetIcon() const { return m_Icon; }
	const SUIBox& GetFrameBox() const { return m_FrameBox; }
	const SUISound& GetPressSound() const { return m_PressSound; }

protected:
	// First, beside the control's margins: a list reads a styled entry's
	// size and margins every frame.
	float m_fWidth = 400.0f;
	float m_fHeight = 60.0f;
	bool m_bHinted = false;
	float m_fHintTimer = 1.0f;	  // seconds to the next ping
	float m_fHintLevel = 0.0f;	  // the hint overlay's alpha factor
	float m_fWobbleScale = 1.0f;
	float m_fWobbleVelocity = 0.0f; // scale change per update
	float m_fOpacityShadow = 0.0f;
	Color4 m_aColors[COL_COUNT];
	float m_fDisabledSaturation = 1.0f;
	float m_fBorderLeft = 24.0f;
	float m_fBorderRight = 24.0f;
	float m_fBorderTop = 8.0f;
	float m_fBorderBottom = 8.0f;
	float m_fInputExtL = 0.0f;
	float m_fInputExtR = 0.0f;
	float m_fInputExtU = 0.0f;
	float m_fInputExtD = 0.0f;
	SUIIcon m_Icon;
	SUIIcon m_IconHint;
	SUIBox m_FrameBox;
	SUIBox m_BorderBox;
	SUIBox m_GlossBox;
	SUIBox m_HintBox;
	SUIFont m_Font {0};
	I32 m_iTextPlacement = 0; // 0 icon left of the label, else above it
	I32 m_iAlignH = 1;		  // 0 left, 1 centre, 2 right
	I32 m_iAlignV = 1;		  // 0 top, 1 centre, 2 bottom
	float m_fPressDelay = 0.2f;
	float m_fFadeOutSpeed = 1.0f; // flash per second
	SUISound m_PressSound;
	bool m_bWobbleEffect = false;
	bool m_bStyleEnabled = true;
};

} // namespace vorn
