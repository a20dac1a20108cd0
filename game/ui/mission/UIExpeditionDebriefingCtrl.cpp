/*
 * Turns the campaign's newest expedition output into finished texts, icons and cards and draws
 * them as one list. BuildReport fills the members, first from the constructor and later from
 * RefreshText, and DrawSummary lays out what they hold. Building is more than reading, since it
 * can also switch on flags in the campaign's interface node.
 */
#include "game/ui/mission/UIExpeditionDebriefingCtrl.h"

#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIExpeditionDebriefingCtrl, IUIListSummaryCtrl);

namespace {

StringW ExpL(const char* key) {
	SLocString text(key);
	return text.GetString();
}

} // namespace

UIExpeditionDebriefingCtrl::UIExpeditionDebriefingCtrl(const DBRef& style) : IUIListSummaryCtrl(style) { BuildReport(); }

UIExpeditionDebriefingCtrl::~UIExpeditionDebriefingCtrl() {}

// The report holds finished strings, which do not change with the language by themselves, so the
// whole report, cards included, is made again.
void UIExpeditionDebriefingCtrl::RefreshText() {
	IUIListSummaryCtrl::RefreshText();
	BuildReport();
}

void UIExpeditionDebriefingCtrl::BuildReport() {
	// Emptied before anything else, so that a rebuild does not list the squad twice and the early
	// return below leaves no old rows.
	m_aOperatives.RemoveAll();
	m_aTourists.RemoveAll();
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const CSimExpeditionOutput* pOutput = pSim ? pSim->ModLastExpeditionOutput() : nullptr;
	// Without a campaign or an expedition output the report still has a heading: the success
	// title, day 1 and no rows.
	if (!pSim || !pOutput) {
		m_Resources = CSummaryResources();
		m_Title = ExpL("dbrf_expedition_success");
		m_Day = FormatDayText(1);
		return;
	}
	m_Resources = CSummaryResources(pOutput->GetResources());
	// Funds alone do not turn the resource rows on.
	if (m_Resources.AnyGoods())
		pSim->GetUINode().SetBool("show_resources", true);
	// The first expedition home can come before any round's report has
	// shown funds: its takings turn the funds row on, so that "Resources
	// gathered" never stands over nothing.
	if (m_Resources.GetFunds() != 0)
		pSim->GetUINode().SetBool("show_funds", true);
	m_Title = ExpL(pOutput->IsDefeat() ? "dbrf_expedition_fail" : "dbrf_expedition_success");
	// Days are told from 1, so a progress of 4 reads as day 5. The cap leaves room for the added
	// 1, which then gives at most 0x7FFFFFFF, the largest I32.
	m_Day = FormatDayText(I32(std::min<UI32>(pSim->RoundProgress(), 0x7FFFFFFEu) + 1));

	const Color4 negative = GetUIColor("text_negative");
	for (UI32 i = 0; i < pOutput->GetOperativeCount(); ++i) {
		CSimOperative* pOp = pOutput->GetOperative(i);
		if (!pOp)
			continue;
		SExpeditionOperativeLine line;
		line.card = CreateOperativeCard(pOp, 56, String());
		switch (I32(pOp->GetStatus())) {
		case 0:
			// Only trauma gained on this expedition counts: 2 at deployment and 5 now reads as
			// traumatized, while an unchanged 5 reads as unscathed and has no icon.
			if (pOp->GetDeployTrauma() < pOp->GetTrauma()) {
				line.icon = SUIImage(ICON_TRAUMA);
				line.text = ExpL("dbrf_op_traumatized");
			} else
				line.text = ExpL("dbrf_op_unscathed");
			break;
		case 1:
			line.icon = SUIImage(ICON_ASSIGN_MIA);
			line.color = negative;
			line.text = ExpL("dbrf_op_mia");
			break;
		case 2:
			line.icon = SUIImage(ICON_TRAUMA);
			line.color = negative;
			line.text = ExpL("dbrf_op_incapacitated");
			break;
		case 3:
			line.icon = SUIImage(ICON_EXPOSURE_SICKNESS_SMALL);
			line.text = ExpL("dbrf_op_exp_sick");
			break;
		// Any other status keeps the line with its card but without icon or text.
		default:
			break;
		}
		m_aOperatives.Add(line);
		// A tourist with status 1, missing, gets no reward row, while an incapacitated one still
		// does. The entry shares the card of the operative's line, so the same card is drawn in
		// both sections.
		if (pOp->IsTourist() && I32(pOp->GetStatus()) != 1) {
			SExpeditionTourist tourist;
			tourist.card = line.card;
			tourist.reward = pOp->GetTouristReward();
			m_aTourists.Add(tourist);
		}
	}
}

void UIExpeditionDebriefingCtrl::DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) {
	// One cursor is handed from row to row, so the order of the calls is the order on the screen.
	// In a column 1024 wide starting at 0 the rows run from 60 to 964.
	SSummaryCursor cur;
	cur.left = screen.x + 60.0f;
	cur.right = screen.x + screen.w - 60.0f;
	cur.y = screen.y + 60.0f;
	cur.alpha = alpha;
	DrawTitleRow(pDraw, cur, m_Title);
	DrawSubtitleRow(pDraw, cur, m_Day);
	for (const SExpeditionOperativeLine& line : m_aOperatives)
		if (line.card)
			DrawOperativeStatusRow(pDraw, cur, line.card, line.icon, line.color, line.text, 0);
	// The subtitle stands inside the test, so no heading appears without rows; the tourists below
	// follow the same rule.
	if (m_Resources.Any()) {
		DrawSubtitleRow(pDraw, cur, ExpL("dbrf_resources_gathered"));
		DrawResourceRows(pDraw, cur, m_Resources, true, true);
	}
	if (!m_aTourists.IsEmpty()) {
		DrawSubtitleRow(pDraw, cur, ExpL("dbrf_tourists"));
		for (const SExpeditionTourist& tourist : m_aTourists)
			if (tourist.card)
				DrawTouristRow(pDraw, cur, tourist.card, tourist.reward);
	}
}

} // namespace vorn
