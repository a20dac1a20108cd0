/*
 * The constructor copies a mail's objective, rewards and requirements out of the simulation, and
 * CreateContent later lays those copies out as two headed lists in a scroll view. The confirm
 * button below them takes the view's command as its item name, so OnCtrlEvent can hand the
 * sender's name to CloseWithCommand without telling controls apart. The weak references are set
 * only for children that AddChild accepted, so a caller of their getters must expect null.
 */
#include "game/ui/text/UICompleteTaskView.h"

#include "engine/draw/locale/LocString.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UICompleteTaskView, IUIFramedView);

namespace {

constexpr float kViewWidth = 760.0f, kViewHeight = 520.0f;
constexpr float kHeadingHeight = 30.0f;
constexpr float kTaskRowGap = 12.0f;
// A list is offered this height and grows to its content.
constexpr float kListHeight = 80.0f;
// The confirm button's row along the bottom; the scroll view ends above it.
constexpr float kButtonRow = 80.0f;
constexpr float kButtonHeight = 64.0f;
constexpr float kButtonInset = 140.0f;

} // namespace

UICompleteTaskView::UICompleteTaskView(IUIViewCloseListener* pListener, const String& mailId, const String& command)
	: IUIFramedView(GetUIStyle("complete_task_dialog"), String("claim_title"), pListener), m_MailId(mailId),
	  m_Command(command) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const CSimMailRef* pMail = pSim ? pSim->FindMail(mailId.GetText()) : nullptr;
	// No host, no simulation and an unknown mail all end here with the objective and both lists at
	// their defaults. The view can still be built and confirmed.
	if (!pMail)
		return;
	SLocString objective(pMail->GetObjective());
	m_Objective = objective.GetString();
	m_aRewards = pMail->GetClaimRewards();
	m_aRequirements = pMail->GetClaimRequirements();
}

UICompleteTaskView::~UICompleteTaskView() {}

UIScrollView* UICompleteTaskView::GetScrollView() const { return m_ScrollView.Get(); }
UIRewardCtrl* UICompleteTaskView::GetRewardList() const { return m_RewardList.Get(); }
UIRequirementCtrl* UICompleteTaskView::GetRequirementList() const { return m_RequirementList.Get(); }

I32 UICompleteTaskView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	// A null sender closes the view with an empty command.
	CloseWithCommand(pSender ? static_cast<IUIItem*>(pSender)->GetName() : EmptyString());
	return 1;
}

void UICompleteTaskView::CreateContent(const Rect& frame) {
	// The position is provisional, with the view's corner on the frame's centre; the layout below
	// depends on the size alone.
	SetRect(Rect(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f, kViewWidth, kViewHeight));
	// The framed view centres itself right after; the content's size is
	// known now.
	const float w = m_Content.w;
	const float h = m_Content.h;
	const DBRef none;
	TSmartPtr<UIScrollView> spScroll = MakeRef<UIScrollView>(this, GetStyleChild("scroll_view", none));
	// The scroll view stops 80 above the bottom and the button is 64 tall, which leaves a gap of
	// 16 between them.
	if (IUIItem* pScroll = AddChild(spScroll, String("scroll_view"), Rect(0.0f, 0.0f, w, h - kButtonRow))) {
		m_ScrollView = spScroll.Get();
		const float sw = pScroll->GetContentRect().w;
		const DBRef header = GetStyleChild("header", none);
		// The top of the next row. The first list starts at 30 + 12 = 42.
		float y = 0.0f;
		pScroll->AddChild(MakeRef<UIStaticTextCtrl>(nullptr, header, String("claim_rewards")), EmptyString(),
			Rect(0.0f, y, sw, kHeadingHeight));
		y += kHeadingHeight + kTaskRowGap;
		TSmartPtr<UIRewardCtrl> spRewards = MakeRef<UIRewardCtrl>(GetStyleChild("rewards", none), m_aRewards);
		if (IUIItem* pList = pScroll->AddChild(spRewards, String("rewards"), Rect(0.0f, y, sw, kListHeight))) {
			m_RewardList = spRewards.Get();
			// The list may have outgrown the 80 it was offered, so the next heading goes by its
			// real height. A reward list 200 tall puts that heading at 42 + 200 + 12 = 254;
			// counting 80 would lay it over the rewards.
			y += pList->GetFrame().h;
		}
		y += kTaskRowGap;
		pScroll->AddChild(MakeRef<UIStaticTextCtrl>(nullptr, header, String("claim_requirements")), EmptyString(),
			Rect(0.0f, y, sw, kHeadingHeight));
		y += kHeadingHeight + kTaskRowGap;
		TSmartPtr<UIRequirementCtrl> spCost =
			MakeRef<UIRequirementCtrl>(GetStyleChild("requirements", none), m_Objective, m_aRequirements);
		if (pScroll->AddChild(spCost, String("cost"), Rect(0.0f, y, sw, kListHeight)))
			m_RequirementList = spCost.Get();
	}
	// A style without its own button look takes the game's buttons.
	const DBRef buttonStyle = GetStyleChild("button", GetUIStyle("button"));
	// A content width of 700 gives a button 700 - 280 = 420 wide; a width under 280 gives 0
	// instead of a negative one.
	IUIItem* pButton = AddChild(MakeRef<UIButtonCtrl>(this, buttonStyle, String("claim_title")), m_Command,
		Rect(kButtonInset, h - kButtonHeight, std::max(w - 2.0f * kButtonInset, 0.0f), kButtonHeight));
	if (pButton)
		pButton->TakeFocus();
}

} // namespace vorn
