/*
 * UICtrl.h: IUICtrl, the base of every interactive item: buttons, lists,
 * sliders, static texts and the screens' own controls. It keeps the owner
 * that hears the control's events (IUICtrlDelegate, not owned), a label made
 * from a language key, the enabled state with its fading look, the press of
 * a touch held on it, a highlight for dragged items over it, two running
 * oscillators subclasses animate their look with, margins and spacing from
 * the style, and the touch logic all controls share: press, release inside
 * to activate, drag start, and the refusal sound of a disabled control.
 * Subclasses draw themselves and decide what an activation means. Main
 * thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/style/UISound.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class CGameTouchInput;

class IUICtrl : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	// A touch that has moved farther than this from where it started may
	// turn into a drag.
	static constexpr float DRAG_DISTANCE = 20.0f;

	// The label is the language's text of the key.
	explicit IUICtrl(IUICtrlDelegate* pDelegate = nullptr, const String& textKey = EmptyString());
	// The label as given; it does not follow the language.
	IUICtrl(IUICtrlDelegate* pDelegate, const StringW& label);
	~IUICtrl() override;

	void Update(SUIUpdateContext& ctx) override;
	bool OnTouch(SUIInputContext& ctx) override;
	// Action 1 activates the control while it has the focus.
	bool OnKey(const Event_GameKey& key, SUIInputContext& ctx) override;
	// Starts the press flash.
	void OnActivate(I32 reason) override;
	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void RefreshText() override;
	void GetMargins(float& left, float& right, float& top, float& bottom) const override;
	// The content rectangle is made again (OnResize runs twice, once with
	// the empty frame).
	void SetMargins(float left, float right, float top, float bottom) override;
	void GetSpacing(float& left, float& right, float& top, float& bottom) const override;
	bool IsEnabled() const override { return m_bEnabled; }
	// Keys the style does not name fall back to their defaults.
	void ApplyStyle(const DBRef& style) override;

	// Where a touch must start to reach the control, in the parent's content
	// space.
	virtual Rect GetTouchRect() const { return m_Frame; }
	// bCommit false: could the dragged item be dropped here? true: take it.
	virtual bool OnDrop(IUIItem* pDragged, bool bCommit) {
		(void)pDragged;
		(void)bCommit;
		return false;
	}
	// The glow follows the flag.
	virtual void SetHighlight(bool bOn) { m_bHighlighted = bOn; }
	// The touch moved past the drag distance; true: the control made a
	// dragged item and the touch drags it.
	virtual bool OnDragStart(CGameTouchInput& touch) {
		(void)touch;
		return false;
	}
	virtual void OnDragMove(IUIItem* pDragged) { (void)pDragged; }
	// pTarget: the control the item was dropped on, null when none;
	// bDropped: the target took it.
	virtual void OnDragEnd(IUIItem* pDragged, IUICtrl* pTarget, bool bDropped) {
		(void)pDragged;
		(void)pTarget;
		(void)bDropped;
	}

	void SetTextKey(const String& key);
	// Empties the key: the label stays as given.
	void SetText(const StringW& label);
	void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
	// The delegate's answer; 0 without one.
	I32 NotifyDelegate(IUICtrl* pSender, I32 code);
	// Only while the control has the focus and a game controller is in use.
	void DrawFocusFrame(SUIRenderContext& ctx);

	IUICtrlDelegate* GetDelegate() const { return m_pDelegate; }
	void SetDelegate(IUICtrlDelegate* pDelegate) { m_pDelegate = pDelegate; }
	const StringW& GetLabel() const { return m_Label; }
	const String& GetTextKey() const { return m_TextKey; }
	bool IsPressed() const { return m_bPressed; }
	bool IsHighlighted() const { return m_bHighlighted; }
	I32 GetUpdateCount() const { return m_iUpdateCount; }
	// 1 the enabled look, 0 the disabled one.
	float GetEnabledFade() const { return m_fEnabledFade; }
	float GetFlash() const { return m_fFlash; }
	float GetGlow() const { return m_fGlow; }
	float GetPulse() const { return m_fPulse; }
	float GetGlowValue() const { return m_fGlowValue; }
	const Color4& GetFocusColorA() const { return m_ColorFocusA; }
	const Color4& GetFocusColorB() const { return m_ColorFocusB; }
	const SUISound& GetRefusalSound() const { return m_RefusalSound; }

protected:
	IUICtrlDelegate* m_pDelegate;
	StringW m_Label;
	String m_TextKey;
	bool m_bEnabled = true;
	bool m_bPressed = false;
	bool m_bHighlighted = false;
	I32 m_iUpdateCount = 0;
	float m_fEnabledFade = 1.0f;
	float m_fActivationDelay = 0.0f; // seconds
	float m_fFlash = 0.0f;
	float m_fGlow = 0.0f;
	float m_fPulseSpeed = 8.0f; // radians per second
	float m_fPulsePhase = 0.0f;
	float m_fPulse = 0.5f;
	float m_fPulseMin = 0.0f;
	float m_fPulseMax = 1.0f;
	float m_fGlowPhaseSpeed = 8.0f * 3.1415f; // radians per second
	float m_fGlowPhase = 0.0f;
	float m_fGlowValue = 0.875f;
	float m_fGlowMin = 0.75f;
	float m_fGlowMax = 1.0f;
	Color4 m_ColorFocusA;
	Color4 m_ColorFocusB;
	SUISound m_RefusalSound;
	float m_afSpacing[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, right, top, bottom
	// Last, where a button's size follows on the same cache line: a list
	// easing its entries insets each moved frame by them every frame.
	float m_afMargins[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, right, top, bottom
};

} // namespace vorn
