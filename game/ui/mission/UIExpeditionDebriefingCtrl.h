/*
 * UIExpeditionDebriefingCtrl.h: the report of a finished expedition: its
 * outcome, the day, what became of each operative of the squad, the
 * resources brought back and the tourists with their rewards. The report
 * is read from the campaign's newest expedition output when the control is
 * made and again after a language change; it does not follow the campaign
 * otherwise. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/mission/UIListSummary.h"

namespace vorn {

struct SExpeditionOperativeLine {
	TSmartPtr<UIOperative> card;
	SUIImage icon;
	Color4 color;
	StringW text;
};

struct SExpeditionTourist {
	TSmartPtr<UIOperative> card;
	I32 reward = 0;
};

class UIExpeditionDebriefingCtrl : public IUIListSummaryCtrl {
	VORN_DECLARE_CLASS()
public:
	explicit UIExpeditionDebriefingCtrl(const DBRef& style);
	~UIExpeditionDebriefingCtrl() override;

	void RefreshText() override;
	void DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) override;
	// Reads the report again; sets the campaign's "show_resources" when
	// samples, documents or technology came back, and "show_funds" when
	// funds did.
	void BuildReport();

	const StringW& GetTitle() const { return m_Title; }
	const StringW& GetDay() const { return m_Day; }
	const CSummaryResources& GetResources() const { return m_Resources; }
	const TArray<SExpeditionOperativeLine>& GetOperativeLines() const { return m_aOperatives; }
	const TArray<SExpeditionTourist>& GetTourists() const { return m_aTourists; }

private:
	StringW m_Title;
	StringW m_Day;
	CSummaryResources m_Resources;
	TArray<SExpeditionOperativeLine> m_aOperatives;
	TArray<SExpeditionTourist> m_aTourists;
};

} // namespace vorn
