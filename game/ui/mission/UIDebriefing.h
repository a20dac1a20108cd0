/*
 * UIDebriefing.h: the debriefings the base camp shows over its screen: the
 * framed background behind them, the output of a finished round and the
 * result of the expedition. Each debriefing is a scroll view holding its
 * report (a summary list, UIListSummary.h) in a 1024-wide column centred on
 * the safe area, and a "continue" button (the next button of the station
 * screens) at the bottom right: the round's clears the campaign's
 * "show_round_output" and closes the panel, the expedition's closes the
 * panel and then runs "sim round". The background counts as neither a
 * framed view nor a popup, so it never holds a debriefing back. The
 * campaign is reached through the interface's host. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

class IUIListSummaryCtrl;
class UIScrollView;
class UINextButtonCtrl;

// Styled by "view_debriefing_bg"; covers its parent's frame; layer 1.
class UIDebriefingBGView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	UIDebriefingBGView();
	~UIDebriefingBGView() override;
	void CreateContent(const Rect& frame) override;
	I32 GetViewKind() const override { return UI_VIEW_PLAIN; }
	I32 GetLayer() const override { return 1; }
};

// A debriefing panel styled by "view_debriefing": a scroll view (style
// child "scroll_view") holding the report "debrief" (style child "ctrl")
// and its "continue" button (style "default.btn_next"); layer 20.
class IUIDebriefingView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	static constexpr float WIDTH = 1000.0f;
	static constexpr float HEIGHT = 600.0f;
	static constexpr float COLUMN_WIDTH = 1024.0f;
	static constexpr float BUTTON_MARGIN = 32.0f;

	IUIDebriefingView();
	~IUIDebriefingView() override;
	void CreateContent(const Rect& frame) override;
	// The safe area; the report's column centred in it, the button in the
	// bottom right corner of the given rectangle less the margin.
	void OnParentResize(const Rect& parentFrame) override;
	I32 GetLayer() const override { return 20; }
	// "continue" runs OnContinue once; every other sender is not handled.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

	UIScrollView* GetScrollView() const { return m_spScroll; }
	IUIListSummaryCtrl* GetSummary() const { return m_spSummary; }
	UINextButtonCtrl* GetContinueButton() const { return m_spContinue; }

protected:
	virtual void OnContinue() = 0;
	virtual TSmartPtr<IUIListSummaryCtrl> MakeSummary(const DBRef& style) = 0;

	TSmartPtr<UIScrollView> m_spScroll;
	TSmartPtr<IUIListSummaryCtrl> m_spSummary;
	TSmartPtr<UINextButtonCtrl> m_spContinue;
};

class UIRoundDebriefingView : public IUIDebriefingView {
	VORN_DECLARE_CLASS()
public:
	UIRoundDebriefingView();
	~UIRoundDebriefingView() override;

protected:
	void OnContinue() override;
	TSmartPtr<IUIListSummaryCtrl> MakeSummary(const DBRef& style) override;
};

class UIExpeditionDebriefingView : public IUIDebriefingView {
	VORN_DECLARE_CLASS()
public:
	UIExpeditionDebriefingView();
	~UIExpeditionDebriefingView() override;

protected:
	void OnContinue() override;
	TSmartPtr<IUIListSummaryCtrl> MakeSummary(const DBRef& style) override;
};

class CGameWorldScenario;

// The debriefing of an ended mission, styled by "view_scenario_debriefing":
// for now its frame and the "continue" button (style "default.btn_next"),
// which hands the mission's outcome to the campaign through
// "ui_scenario_close_debriefing". The mission screen gives it the world
// every frame; layer 20.
class UIScenarioDebriefingView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	UIScenarioDebriefingView();
	~UIScenarioDebriefingView() override;
	void CreateContent(const Rect& frame) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnParentResize(const Rect& parentFrame) override;
	I32 GetLayer() const override { return 20; }
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void SetWorld(CGameWorldScenario* pWorld);
	CGameWorldScenario* GetWorld() const;

private:
	void LayoutReport();

	TWeakRef<CRefObject> m_World;
	TSmartPtr<UIScrollView> m_spScroll;
	// Made once, on the first update that has the world: the report reads
	// the outcome and the squad as they stand when the mission ended.
	TSmartPtr<IUIListSummaryCtrl> m_spSummary;
	TSmartPtr<UINextButtonCtrl> m_spContinue;
	Rect m_ParentFrame;
};

} // namespace vorn
