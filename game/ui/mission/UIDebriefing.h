/*
 * UIDebriefing.h: the debriefings the base camp shows over its screen: the
 * framed background behind them, the output of a finished round and the
 * result of the expedition. For now each debriefing is an empty panel with
 * one "continue" button (the next button of the station screens): the
 * round's clears the campaign's "show_round_output" and closes the panel,
 * the expedition's closes the panel and then runs "sim round". The
 * background counts as neither a framed view nor a popup, so it never
 * holds a debriefing back. The campaign is reached through the interface's
 * host. Main thread only.
 */
#pragma once

#include "game/ui/view/UIFramedView.h"

namespace vorn {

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

// A debriefing panel styled by "view_debriefing" with its "continue"
// button (style "default.btn_next"); layer 20.
class IUIDebriefingView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	static constexpr float WIDTH = 960.0f;
	static constexpr float HEIGHT = 560.0f;

	IUIDebriefingView();
	~IUIDebriefingView() override;
	void CreateContent(const Rect& frame) override;
	I32 GetLayer() const override { return 20; }
	// "continue" runs OnContinue once; every other sender is not handled.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

protected:
	virtual void OnContinue() = 0;
};

class UIRoundDebriefingView : public IUIDebriefingView {
	VORN_DECLARE_CLASS()
public:
	UIRoundDebriefingView();
	~UIRoundDebriefingView() override;

protected:
	void OnContinue() override;
};

class UIExpeditionDebriefingView : public IUIDebriefingView {
	VORN_DECLARE_CLASS()
public:
	UIExpeditionDebriefingView();
	~UIExpeditionDebriefingView() override;

protected:
	void OnContinue() override;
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
	I32 GetLayer() const override { return 20; }
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void SetWorld(CGameWorldScenario* pWorld);
	CGameWorldScenario* GetWorld() const;

private:
	TWeakRef<CRefObject> m_World;
};

} // namespace vorn
