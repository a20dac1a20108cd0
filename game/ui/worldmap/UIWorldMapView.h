/*
 * UIWorldMapView.h: UIWorldMapView, the full-screen view "main_view" over
 * the 3D world map. It draws nothing itself; it owns four controls, each
 * named after the UI command it stands for and run as a command line when
 * clicked: the back button (bottom left, "ui_return_to_basecamp", while a
 * drop point is chosen), the deploy button (bottom centre,
 * "ui_squad_deploy"), the halt button (bottom right, "ui_squad_stop") and
 * the destination stack (bottom-right corner). Each frame it enables and
 * shows them from the interface's mode and the squad, hands the stack its
 * destinations (ShowDestination) and keeps the one the player swiped to.
 *
 * The swiped-to destination is held as a weak link: the campaign may remove
 * the event before the interface takes it, and a dead link counts as none.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class CSimEvent;
class UIBackButtonCtrl;
class UIButtonCtrl;
class UIDeployButtonCtrl;
class UIMapDestinationStack;

class UIWorldMapView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	UIWorldMapView();
	~UIWorldMapView() override;

	// Builds the controls once per call (a second call builds a second set).
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override { (void)ctx; }
	void OnParentResize(const Rect& parentFrame) override;
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

	// Fills the stack around the destination (null: a "squad_break" card
	// made at the map position) and turns it there.
	void ShowDestination(const Vec2f& mapPosition, CSimEvent* pEvent);
	// Missions, other points of interest, drop points, in that order; false
	// without a stack.
	bool FillDestinations(bool bMissions, bool bOthers, bool bDropPoints, CSimEvent* pSelect);
	// The destination swiped to, cleared; null when none or gone.
	CSimEvent* TakePicked();
	CSimEvent* GetPicked() const;

	void SetMode(I32 mode) { m_eMode = mode; }
	I32 GetMode() const { return m_eMode; }
	void SetControlled(bool bControlled) { m_bControlled = bControlled; }
	bool IsControlled() const { return m_bControlled; }
	// How far a screen over the map (the deployment screen, whose open
	// background lets the map through) hides the view's card and buttons:
	// 0 shown, 1 hidden, and then neither drawn nor touched.
	void SetCover(float fCover) { m_fCover = fCover > 0.0f ? (fCover < 1.0f ? fCover : 1.0f) : 0.0f; }
	float GetCover() const { return m_fCover; }
	UIBackButtonCtrl* GetBackButton() const;
	UIDeployButtonCtrl* GetDeployButton() const;
	UIButtonCtrl* GetHaltButton() const;
	UIMapDestinationStack* GetDestinationStack() const;

private:
	TWeakRef<UIBackButtonCtrl> m_pBackButton;
	TWeakRef<UIMapDestinationStack> m_pDestinationStack;
	TWeakRef<CDBNode> m_pPicked;
	TWeakRef<UIDeployButtonCtrl> m_pDeployButton;
	TWeakRef<UIButtonCtrl> m_pHaltButton;
	bool m_bControlled = false;
	float m_fCover = 0.0f;
	I32 m_eMode = 3;
};

} // namespace vorn
