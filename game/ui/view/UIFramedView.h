/*
 * UIFramedView.h: IUIFramedView, the base of every windowed screen: a panel
 * centred in the safe area inside a nine-slice frame with a drop shadow, an
 * optional title bar, an optional close button in its top-right corner and
 * an optional dimmed, blurred backdrop over the rest of the screen. It plays
 * a sound as it opens and as it closes, and draws itself with all its
 * children through its own 3D batcher and camera, so that its wipe can
 * swing or zoom the panel into place. Subclasses build their children in
 * CreateContent, which runs when the view is added to its parent; some
 * replace DrawFrame. Each view owns its batcher and camera for its whole
 * life. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/object/Object.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UISound.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class CDraw3D;
class CSGCamera;

class IUIFramedView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// The batcher is bound to the application's fonts and atlas as they are
	// now; the listener is not owned.
	IUIFramedView(const DBRef& style, const String& titleKey, IUIViewCloseListener* pListener = nullptr);
	~IUIFramedView() override;

	bool OnTouch(SUIInputContext& ctx) override;
	bool OnKey(const Event_GameKey& key, SUIInputContext& ctx) override;
	void Render(SUIRenderContext& ctx, const Rect& clip) override;
	// Builds the content, centres the view and focuses its first child.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	// Shadow, frame and close button.
	void OnDraw(SUIRenderContext& ctx) override;
	// Centres the view in the safe rectangle.
	void OnParentResize(const Rect& parentFrame) override;
	void GetMargins(float& left, float& right, float& top, float& bottom) const override;
	void ApplyStyle(const DBRef& style) override;

	// Always taken: a tap outside closes a view that has a close button.
	bool OnTap(SUIInputContext& ctx, bool bInside) override;
	// Closes a view that has a close button; otherwise not taken.
	bool OnBack() override;
	void OnClose(bool bSilent) override;
	bool IsModal() const override { return true; }
	I32 GetViewKind() const override { return UI_VIEW_FRAMED; }
	// Plays the open sound.
	void OnShow() override;

	// Builds the children; the frame is the one the view was added with.
	virtual void CreateContent(const Rect& frame) = 0;
	// Frame, title bar and title; frame is the view's frame on screen.
	virtual void DrawFrame(SUIRenderContext& ctx, const Rect& frame);

	const String& GetTitleKey() const { return m_TitleKey; }
	bool HasCloseButton() const { return m_bCloseButton; }
	bool HasTitleBar() const { return m_bTitleBar; }
	bool IsCloseHighlighted() const { return m_bCloseHighlighted; }
	float GetCloseHover() const { return m_fCloseHover; }
	float GetCloseTimer() const { return m_fCloseTimer; }
	CDraw3D* GetDraw3D() const { return m_spDraw3D; }
	// The dimmed backdrop where its tint is opaque.
	bool GetOpaqueBackdrop(const CDrawBase& draw, Rect& rect, I32& iStrength) const override;
	CSGCamera* GetCamera() const { return m_spCamera; }

protected:
	// The screen behind the view, blurred and tinted by the strength t.
	void DrawDimBackground(SUIRenderContext& ctx, float t);
	I32 DimStrength(float t) const;
	// The close button's touch area on screen, from the origin of the
	// view's parent's content.
	Rect GetCloseButtonRect(const Vec2f& origin) const;

	String m_TitleKey;
	SUIImage m_FrameCorner;
	SUIImage m_FrameTop;
	SUIImage m_FrameLeft;
	bool m_bFillFrame = true;
	float m_fTitleBarHeight = 60.0f;
	float m_fMarginLeft = 10.0f;
	float m_fMarginRight = 10.0f;
	float m_fMarginTop = 20.0f;
	float m_fMarginBottom = 20.0f;
	Color4 m_BackgroundColor;
	Color4 m_TitleBarColor;
	Color4 m_CloseBg;
	Color4 m_CloseBgHighlight;
	Color4 m_CloseFg;
	Color4 m_CloseFgHighlight;
	float m_fShadowOpacity = 0.4f;
	Color4 m_TitleTextColor;
	SUIFont m_TitleFont {0};
	bool m_bTitleBar = true;
	SUISound m_OpenSound;
	SUISound m_CloseSound;
	float m_fCloseHover = 0.0f; // 0..1
	float m_fCloseTimer = 0.0f; // seconds until a confirmed close; 0 idle
	bool m_bCloseHighlighted = false;
	bool m_bCloseButton = true;
	bool m_bDimBackground = false;
	float m_fDimBlur = 24.0f;
	float m_fDimSaturation = 1.0f;
	Color4 m_DimColor;
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<CDraw3D> m_spDraw3D;
};

} // namespace vorn
