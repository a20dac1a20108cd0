/*
 * Builds the headquarter screen: faction gauges and the funding gauge in a left column, the mail
 * client beside them and a character behind. CreatePage makes the controls in an order that
 * matters both for drawing and because the gauges are given the mail client. LayoutContent stacks
 * the gauges and decides from their width whether the character's picture still fits. The back
 * button and the back action share one path, Back.
 */
#include "game/ui/basecamp/UICommandCenter.h"

#include "engine/db/console/CommandRegistry.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimFaction.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UICommandCenter, IUIStationView);

namespace {

CSimulation* CommandSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimStation* HeadquarterStation() {
	CSimulation* pSim = CommandSimulation();
	return pSim ? pSim->GetHeadquarterStation() : nullptr;
}

constexpr float kBarGap = 36.0f;
constexpr float kFundingGap = 10.0f;
constexpr float kMailReach = 70.0f;

} // namespace

UICommandCenter::UICommandCenter() : IUIStationView(HeadquarterStation(), GetUIStyle("view_command")) {}

UICommandCenter::~UICommandCenter() {
	m_spBackButton = nullptr;
	m_spMailClient = nullptr;
	m_spFundingBar = nullptr;
	m_aProgressBars.RemoveAll();
}

void UICommandCenter::CreatePage(UI32 page) {
	(void)page;
	// The character first, so that it stands behind the gauges and the
	// mail: on a narrow screen the left column is no wider than a gauge.
	m_spCharacter = new UIStationCharacter(GetStyleChild("character", DBRef()), GetStationConfig());
	AddChild(m_spCharacter, String("char"), Rect());
	// Must exist before the gauges below, since each of them receives it in its constructor.
	m_spMailClient = new UIMailClient(this, FindTopBar(), GetStyleChild("mail_client", DBRef()));
	AddChild(m_spMailClient, EmptyString(), Rect());
	// The screen may give its own gauges; else the shared "progress" style.
	const DBRef progress = GetStyleChild("progress", GetUIStyle("progress"));
	CSimulation* pSim = CommandSimulation();
	if (pSim && !pSim->IsExploreMode()) {
		for (UI32 i = 0; i < pSim->GetFactionCount(); ++i) {
			const CSimFactionRef* pFaction = pSim->GetFactionAt(i);
			// A missing faction is skipped, so an index into m_aProgressBars need not equal the
			// faction's index in the simulation.
			if (!pFaction)
				continue;
			const String& name = pFaction->GetName();
			TSmartPtr<UIProgressBar> spBar(new UIProgressBar(progress.FindChild(name), name, m_spMailClient));
			m_aProgressBars.Add(spBar);
			// The gauge goes by its faction's name, by which LayoutContent finds the player's own
			// one.
			AddChild(spBar, name, Rect());
		}
	}
	m_spFundingBar = new UIFundingBar(progress.FindChild("funding"), m_spMailClient);
	AddChild(m_spFundingBar, String("funding"), Rect());
}

void UICommandCenter::LayoutContent(const Rect& content) {
	const float x = content.x, y = content.y, w = content.w, h = content.h;
	// Width of the left column. With w = 1000 it is 288, and the mail starts at x + 292 and is 688
	// wide. A very narrow content makes it negative, hence the max with 0 in fitColumn.
	const float l = UIRound(0.3f * w) - 12.0f;
	if (m_spMailClient)
		m_spMailClient->SetRect(Rect(x + l + 4.0f, y, w - l - 24.0f, h + kMailReach));
	Vec2f funding(x, y);
	// A gauge is as wide as it likes up to the left column's width, so
	// that it never runs under the mail.
	const auto fitColumn = [l](Vec2f size) { return Vec2f(std::min(size.x, std::max(l, 0.0f)), size.y); };
	float gaugeWidth = 0.0f;
	if (!m_aProgressBars.IsEmpty()) {
		// The first gauge's size is used for the whole column, so the gauges line up.
		const Vec2f size = fitColumn(m_aProgressBars[0]->GetPreferredSize());
		gaugeWidth = size.x;
		const float fundingHeight = m_spFundingBar ? m_spFundingBar->GetPreferredSize().y : 0.0f;
		Vec2f cursor(UIRound(x), UIRound(y));
		for (UI32 i = 0; i < m_aProgressBars.GetCount(); ++i) {
			UIProgressBar* pBar = m_aProgressBars[i];
			pBar->SetRect(Rect(cursor.x, cursor.y, size.x, size.y));
			cursor.y += size.y;
			if (pBar->GetName().Equals(String(OWN_FACTION))) {
				// Makes room for the funding gauge directly under the own faction's. With gauges
				// 60 high and a funding gauge 40 high, a first own gauge at 0 puts the funding at
				// 70 and the next gauge at 60 + 10 + 40 + 36 = 146.
				funding = Vec2f(cursor.x, cursor.y + kFundingGap);
				cursor.y += kFundingGap + fundingHeight;
			}
			cursor.y += kBarGap;
		}
	}
	if (m_spFundingBar) {
		const Vec2f size = fitColumn(m_spFundingBar->GetPreferredSize());
		m_spFundingBar->SetRect(Rect(funding.x, funding.y, size.x, size.y));
		gaugeWidth = std::max(gaugeWidth, size.x);
	}
	if (m_spCharacter) {
		const Rect& f = m_spCharacter->GetFrame();
		// The right edge stands on the column's edge, so the gauges cover the character from the
		// left. With a column of 288 and a frame 150 wide, gauges of 200 leave 88, at least the 75
		// required, and the picture shows; gauges of 220 leave 68 and it is hidden.
		m_spCharacter->SetRect(Rect(x + l - f.w, y - 30.0f, f.w, f.h));
		// Where the gauges fill the column the character would stand
		// mostly behind them: it is left out rather than shown in pieces.
		if (IsKindOf(m_spCharacter, &UIStationCharacter::s_ClassDesc))
			static_cast<UIStationCharacter*>(m_spCharacter.Get())->SetPictureShown(l - gaugeWidth >= f.w * 0.5f);
	}
}

void UICommandCenter::CreateBottomBar(UI32 page) {
	(void)page;
	m_spBackButton = new UIBackButtonCtrl(this, GetUIStyle("default.btn_back"));
	AddChild(m_spBackButton, String("back"), Rect());
}

void UICommandCenter::LayoutBottomBar(const Rect& bar) {
	if (m_spBackButton)
		m_spBackButton->SetRect(Rect(bar.x, bar.y, 200.0f, bar.h));
}

void UICommandCenter::Back() {
	if (m_spMailClient && m_spMailClient->GetOpenMail()) {
		m_spMailClient->ShowMail(nullptr);
		return;
	}
	BeginClose(false);
}

bool UICommandCenter::OnBack() {
	Back();
	// Reported as handled even when only a mail was closed, because the screen must then stay
	// open.
	return true;
}

I32 UICommandCenter::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	if (pSender && pSender->GetName().Equals(String("back"))) {
		Back();
		return 1;
	}
	return IUIStationView::OnCtrlEvent(pSender, code);
}

void UICommandCenter::OnUICommand(Event_UserCommand& e) {
	if (e.id != UI_CMD_REFRESH_MAIL) {
		IUIStationView::OnUICommand(e);
		return;
	}
	if (!m_spMailClient)
		return;
	// The refresh works on the open mail, so it has to run before ShowMail(nullptr) closes it.
	// SetDirty comes last and applies whether or not a mail was open.
	m_spMailClient->RefreshOpenMail();
	if (m_spMailClient->GetOpenMail())
		m_spMailClient->ShowMail(nullptr);
	m_spMailClient->SetDirty();
}

} // namespace vorn
