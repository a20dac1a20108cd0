/*
 * UIScenarioDebriefingCtrl.h: the report of one mission: its title, the
 * outcome, each squad operative's experience (a tourist's happiness) and
 * morale change that the outcome brings, and after a victory the resources
 * gathered. The report is built once, when the control is made; later
 * changes of the outcome or of the squad do not rebuild it. Without the
 * mission's card or the current event it stays empty.
 * LayoutScenarioDebriefing places the report's scroll view, the report and
 * the continue button inside the mission's debriefing view. Main thread
 * only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/mission/UIListSummary.h"

namespace vorn {

class CGameWorldScenario;

struct SScenarioDebriefingRow {
	TSmartPtr<UIOperative> card;
	SUIImage image;
	// Experience, or happiness for a tourist.
	I32 first = 0;
	I32 morale = 0;
};

class UIScenarioDebriefingCtrl : public IUIListSummaryCtrl {
	VORN_DECLARE_CLASS()
public:
	// The outcome is the world's (`EScenarioOutcome`); a null world reads as
	// no outcome.
	UIScenarioDebriefingCtrl(const DBRef& style, CGameWorldScenario* pWorld);
	UIScenarioDebriefingCtrl(const DBRef& style, UI32 outcome);
	~UIScenarioDebriefingCtrl() override;

	void DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) override;

	const StringW& GetTitle() const { return m_Title; }
	const StringW& GetOutcomeText() const { return m_Outcome; }
	const TArray<SScenarioDebriefingRow>& GetRows() const { return m_aRows; }
	const CSummaryResources& GetResources() const { return m_Resources; }

private:
	void Build(UI32 outcome);

	StringW m_Title;
	StringW m_Outcome;
	TArray<SScenarioDebriefingRow> m_aRows;
	CSummaryResources m_Resources;
};

// Where the mission debriefing's parts go, in the view's coordinates.
struct SScenarioDebriefingLayout {
	Rect scroll;
	Rect list;
	Rect button;
};

// view: the view's rectangle; screen: the batcher's view rectangle (the whole
// screen); viewport: the view's viewport. The sides keep 16 pixels inside
// the viewport and at least 32 from the screen's edge, the bottom at least
// 20; the 380 x 64 button sits under the scroll view's right end.
SScenarioDebriefingLayout LayoutScenarioDebriefing(const Rect& view, const Rect& screen, const Rect& viewport);

} // namespace vorn
