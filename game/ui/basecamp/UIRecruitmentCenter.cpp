/*
 * Builds the recruitment screen from two operative lists, a character and a bottom bar, all
 * reading the one simulation that the app host hands out. The page code fills the content area and
 * the layout code places it afterwards, so each layout step first tests that its control exists.
 * The candidates list is tied to the recruitment station and also receives the barracks station,
 * while the second list shows the barracks itself. Without a host or a simulation the station
 * pointers are null, and the page is still built.
 */
#include "game/ui/basecamp/UIRecruitmentCenter.h"

#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationLayout.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIRecruitmentCenter, IUIStationView);

namespace {

CSimulation* RecruitSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimStation* RecruitmentStation() {
	CSimulation* pSim = RecruitSimulation();
	return pSim ? pSim->GetRecruitmentStation() : nullptr;
}

} // namespace

UIRecruitmentCenter::UIRecruitmentCenter() : IUIStationView(RecruitmentStation(), GetUIStyle("view_recruitment")) {}

UIRecruitmentCenter::~UIRecruitmentCenter() {}

// A null operative counts as not selectable, so the list may ask about an empty place.
bool UIRecruitmentCenter::IsSelectableInBarracks(const CSimOperative* pOperative) {
	return pOperative && pOperative->GetStatus() != OPSTATUS_MIA;
}

I32 UIRecruitmentCenter::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	IUIStationView::OnCtrlEvent(pSender, code);
	return 1;
}

void UIRecruitmentCenter::CreatePage(UI32 page) {
	(void)page;
	CSimulation* pSim = RecruitSimulation();
	const DBRef ui = pSim ? pSim->GetUINode() : DBRef();
	CSimStation* pBarracks = pSim ? pSim->GetBarracksStation() : nullptr;
	m_spCandidates = AddOperativeList(GetStation(), this, GetUIStyle("cardview_recruits"), CANDIDATE_FLAGS, nullptr,
		false, pBarracks);
	m_spCandidates->SetSideLabel(true, String("recruit_candidates"));
	AddChild(m_spCandidates, String("operative_list"), Rect());

	// The marks are keyed by the operative's id text. Setting one again changes nothing, so
	// reopening the screen in the same round is harmless.
	const DBRef seen = ui.IsValid() ? ui.GetOrCreateChild("seen_ops") : DBRef();
	if (seen.IsValid() && GetStation())
		for (UI32 i = 0; i < GetStation()->GetOperativeCount(); ++i)
			if (const CSimOperative* pOperative = GetStation()->GetOperative(i))
				seen.SetBool(pOperative->GetId().GetText(), true);

	m_spBarracks = AddOperativeList(pBarracks, this, GetUIStyle("cardview_recruit_barracks"), BARRACKS_FLAGS,
		&UIRecruitmentCenter::IsSelectableInBarracks, true, nullptr);
	m_spBarracks->SetSideLabel(true, String("barracks_title"));
	AddChild(m_spBarracks, String(), Rect());

	m_spCharacter = new UIStationCharacter(GetStyleChild("character", DBRef()), GetStationConfig());
	AddChild(m_spCharacter, String("char"), Rect());

	// This comes last because the tutorial needs both lists to exist.
	if (!ui.GetBool("drag_tut_recruitment_completed", false))
		SetDragTutorial(m_spCandidates, m_spBarracks);
}

// The left margin is for the character and the rest is split into two lists 60 apart. With w =
// 1000, m is 228, rest is 748 and c is 344: the candidates span 252 to 596 from the content's left
// edge and the barracks 656 to 1000. The second width is the remainder, so rounding never leaves a
// gap at the right.
void UIRecruitmentCenter::LayoutContent(const Rect& content) {
	const float x = content.x, y = content.y, w = content.w, h = content.h;
	const float m = UIRound(0.24f * w) - 12.0f;
	const float left = x + m;
	const float rest = w - (m + 24.0f);
	const float c = UIRound(0.5f * rest) - 30.0f;
	// The lists begin below where the character's bubble opens: it speaks
	// over the row of both.
	const float top = StationControlsTop(m_spCharacter, y - 40.0f, y, h);
	if (m_spCandidates)
		m_spCandidates->SetRect(Rect(left + 24.0f, top, c, y + h - top));
	if (m_spBarracks)
		m_spBarracks->SetRect(Rect(left + 24.0f + c + 60.0f, top, rest - (c + 60.0f), y + h - top));
	if (m_spCharacter) {
		const Rect& f = m_spCharacter->GetFrame();
		// The frame's right edge lands at left + 40, which is 16 past the left edge of the
		// candidates list, whatever the character's width.
		m_spCharacter->SetRect(Rect(left + 40.0f - f.w, y - 40.0f, f.w, f.h));
	}
}

void UIRecruitmentCenter::CreateBottomBar(UI32 page) {
	(void)page;
	m_spBack = new UIBackButtonCtrl(this, GetUIStyle("default.btn_back"));
	AddChild(m_spBack, String("back"), Rect());
	m_spInfo = new UIInfoBox(GetStyleChild("info_box", DBRef()), String("recruit_info_box"));
	AddChild(m_spInfo, String("info"), Rect());
}

void UIRecruitmentCenter::LayoutBottomBar(const Rect& bar) {
	if (m_spBack)
		m_spBack->SetRect(Rect(bar.x, bar.y, 200.0f, bar.h));
	// The box starts 400 from the bar's left edge, clear of the 200 wide back button, and reaches
	// 4 beyond the bar above and below.
	if (m_spInfo)
		m_spInfo->SetRect(Rect(bar.x + 400.0f, bar.y - 4.0f, bar.w - 400.0f, bar.h + 8.0f));
}

} // namespace vorn
