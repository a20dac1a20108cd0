/*
 * UIBaseCampView.h: the base camp's full-screen view, "main_view", below
 * every other view. It hosts the notification banner and draws the
 * stations' markers over the 3D scene through the draw call's camera, in
 * the order of the interface's list, which the interface hands it every
 * frame. A control reporting to it runs its name as a console line ("back"
 * is swallowed). It follows its parent's size. The markers lie under every
 * view above, but a station screen lets the camp show through its
 * background: the interface tells the view how much of the camp such a
 * screen covers, and the markers fade by that share (none at all under an
 * open screen). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UIBaseCampView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	UIBaseCampView() {}
	~UIBaseCampView() override;

	// The frame's size with its origin at (0, 0).
	void Place(const Rect& frame, const String& placement) override;
	void OnParentResize(const Rect& parentFrame) override;
	void OnDraw(SUIRenderContext& ctx) override;
	// "back": taken, nothing happens; another name runs as a console line
	// (taken); an unnamed sender is not taken.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	I32 GetLayer() const override { return 0; }

	// Replaces the stations drawn (one reference each).
	void SetStations(const TArray<TSmartPtr<CBaseCampStation>>& stations);
	const TArray<TSmartPtr<CBaseCampStation>>& GetStations() const { return m_aStations; }
	// 0 (nothing over the camp) to 1 (a screen covers it); clamped, and a
	// value that is not a number counts as 0.
	void SetCover(float fCover);
	float GetCover() const { return m_fCover; }

private:
	TArray<TSmartPtr<CBaseCampStation>> m_aStations;
	float m_fCover = 0.0f;
};

} // namespace vorn
