/*
 * UIRoundDebriefingCtrl.h: the report of one base-camp round: the new day,
 * the daily funding, the notices (endgame mails running out, unread mail,
 * new recruits), the change of influence with each faction and, per
 * operative, what the stations did to it, which tourists left, who came
 * back from missing and whose trauma a trait or mutation changed. The
 * report is read from the campaign's newest round output when the control
 * is made and again after a language change; building it turns the
 * campaign's "show_funds" on for good. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/mission/UIListSummary.h"

namespace vorn {

class CSimOperative;

struct SFactionBlock {
	String faction;
	TArray<SFactionLine> lines;
};

struct SOperativeBlock {
	TSmartPtr<UIOperative> card;
	// The healed and changed trauma of the round, previewed by the portrait.
	I32 traumaChange = 0;
	TArray<SSummaryLine> lines;
};

class UIRoundDebriefingCtrl : public IUIListSummaryCtrl {
	VORN_DECLARE_CLASS()
public:
	explicit UIRoundDebriefingCtrl(const DBRef& style);
	~UIRoundDebriefingCtrl() override;

	void RefreshText() override;
	void DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) override;
	void BuildReport();

	// The block of that faction name, else a new one at the end.
	SFactionBlock& FindOrAddFactionBlock(const String& faction);
	// The block whose card was made for an operative of that id, else a new
	// one at the end with a new card.
	SOperativeBlock& FindOrAddOperativeBlock(CSimOperative* pOperative);

	const StringW& GetTitle() const { return m_Title; }
	const StringW& GetNotice() const { return m_Notice; }
	I32 GetDailyFunding() const { return m_iDailyFunding; }
	const TArray<SFactionBlock>& GetFactionBlocks() const { return m_aFactions; }
	const TArray<SOperativeBlock>& GetOperativeBlocks() const { return m_aOperatives; }

private:
	void AddNoticeLine(const StringW& line);

	StringW m_Title;
	StringW m_Notice;
	I32 m_iDailyFunding = 0;
	TArray<SFactionBlock> m_aFactions;
	TArray<SOperativeBlock> m_aOperatives;
};

} // namespace vorn
