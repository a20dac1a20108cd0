/*
 * Shows a mail list and one opened mail in the same area and fades between them, with a back
 * button and a claim button. Place creates the child controls, and m_Selected holds a selection
 * made before the list exists. ShowMail changes what is open; OnUpdate then reads the open entry
 * from the list and moves the fades, the view's frame and the claim button to match. Button and
 * card events come in through OnCtrlEvent, where a claim becomes a console line. A list rebuild
 * flagged by m_bDirty waits for OnPostUpdate.
 */
#include "game/ui/worldmap/UIMailClient.h"

#include "engine/core/math/Math.h"
#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIClaimButtonCtrl.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/style/UIIcon.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/worldmap/UIMailItem.h"
#include "game/ui/worldmap/UIMailList.h"
#include "game/ui/worldmap/UIMailView.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMailClient, IUICtrl);

namespace {

// Drops one trailing space, so that a line can be followed by a semicolon or quoted inside another
// line without it.
String MailClientLineText(const SCommandLine& line) {
	String text(line);
	if (text.GetLength() > 0 && text.GetText()[text.GetLength() - 1] == ' ')
		text.Assign(text.GetText(), text.GetLength() - 1);
	return text;
}

// The first requirement's amount of that kind; 0 without one.
I32 MailClientRequired(const MailClaimList& requirements, EMailClaim kind) {
	for (const SMailClaim& item : requirements)
		if (item.kind == kind)
			return item.amount;
	return 0;
}

} // namespace

UIMailClient::UIMailClient(IUICtrlDelegate* pOwner, UITopBar* pTopBar, const DBRef& style)
	: IUICtrl(pOwner, StringW()), m_pTopBar(pTopBar) {
	SetStyleNode(style);
}

UIMailClient::~UIMailClient() {
	m_pClaimButton = nullptr;
	m_pView = nullptr;
	m_pList = nullptr;
	m_pBackButton = nullptr;
	m_pTitle = nullptr;
	m_pIcon = nullptr;
}

UITopBar* UIMailClient::GetTopBar() const { return m_pTopBar.Get(); }

// The entry is remembered even without a list, and Place hands it over when it creates one.
void UIMailClient::SetSelectedEntry(IUIItem* pEntry) {
	m_Selected = pEntry;
	if (m_pList)
		m_pList->SetOpenMail(pEntry);
}

// Once there is a list, its open entry is the answer, not m_Selected.
IUIItem* UIMailClient::GetSelectedEntry() const { return m_pList ? m_pList->GetOpenEntry() : m_Selected.Get(); }

UI32 UIMailClient::GetListBuildCount() const { return m_pList ? m_pList->GetRebuildCount() : 0; }

// Nests one console line in another. The claim and two refresh commands are joined by semicolons,
// and the whole goes in as the second quoted argument of popup_complete_task, after the mail's
// name. The quoting keeps the inner commands together as one argument.
String UIMailClient::MakeClaimLine(const String& mailName) {
	SCommandLine claim("sim");
	claim.AddWord("claim").AddQuoted(mailName.GetText());
	const String inner = MailClientLineText(claim) + ";ui_refresh_mail;ui_refresh_station";
	SCommandLine line("popup_complete_task");
	line.AddQuoted(mailName.GetText()).AddQuoted(inner.GetText());
	return MailClientLineText(line);
}

void UIMailClient::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_boxBg.ReadFromStyle(style, "bg");
	m_colBg = GetStyleColor(style, "col_bg", Color4(1.0f, 0.0f, 0.0f, 0.0f));
}

void UIMailClient::Place(const Rect& frame, const String& placement) {
	(void)frame;
	(void)placement;
	// The list is created new below, so a rebuild still waiting for the old state is dropped.
	m_bDirty = false;
	IUIItem* pSelected = m_Selected.Get();
	const DBRef title = GetStyleChild("title", DBRef());
	m_pIcon = new UIStaticImageCtrl(nullptr, title.FindChild("icon"), SUIImage(ICON_MAIL_CLIENTICON));
	AddChild(m_pIcon, EmptyString(), Rect());
	m_pTitle = new UIStaticTextCtrl(nullptr, title.FindChild("text"), String("hq_mail_title"));
	AddChild(m_pTitle, EmptyString(), Rect());
	m_pBackButton = new UIButtonCtrl(this, title.FindChild("btn_back"), SUIIcon(ICON_BACKBTN_SMALL));
	AddChild(m_pBackButton, String("back"), Rect());
	m_pList = new UIMailList(this, GetStyleChild("view", DBRef()));
	if (pSelected)
		m_pList->SetOpenMail(pSelected);
	AddChild(m_pList, EmptyString(), Rect());
	m_pView = new UIMailView(this, GetStyleChild("view", DBRef()));
	AddChild(m_pView, EmptyString(), Rect());
	// The view and the claim button start invisible; OnUpdate fades them in once a mail is open.
	m_pView->SetAlpha(0.0f);
	m_pClaimButton = new UIClaimButtonCtrl(this, GetStyleChild("btn_claim", DBRef()), EmptyString());
	AddChild(m_pClaimButton, String("claim"), Rect());
	m_pClaimButton->SetAlpha(0.0f);
	// The children were added with empty rectangles and get their real places here.
	OnResize(m_Frame);
}

void UIMailClient::OnResize(const Rect& frame) {
	(void)frame;
	const float w = m_Frame.w, h = m_Frame.h;
	// Centres the title in the space to the right of the 80 wide back button: a width of 480 gives
	// 280.
	const float cx = (w - 80.0f) * 0.5f + 80.0f;
	if (m_pBackButton)
		m_pBackButton->SetRect(Rect(0.0f, 0.0f, 80.0f, 64.0f));
	if (m_pIcon) {
		const Rect& f = m_pIcon->GetFrame();
		m_pIcon->SetRect(Rect(UIRound(cx - f.w / 2.0f), UIRound(37.0f - f.h), f.w, f.h));
	}
	if (m_pTitle)
		m_pTitle->SetRect(Rect(UIRound(cx - 200.0f), 39.0f, 400.0f, 25.0f));
	m_rcList = Rect(0.0f, 64.0f, w, h - 64.0f);
	// The view ends 8 above the claim button. With a height of 600 it covers 64 to 506 and the
	// button 514 to 600. When the button is hidden, the view takes the list's full rectangle
	// instead.
	m_rcView = Rect(0.0f, 64.0f, w, h - 158.0f);
	if (m_pList)
		m_pList->SetRect(m_rcList);
	if (m_pView)
		m_pView->SetRect(m_bHideClaim ? m_rcList : m_rcView);
	if (m_pClaimButton)
		m_pClaimButton->SetRect(Rect(0.0f, h - 86.0f, w, 86.0f));
}

void UIMailClient::OnUpdate(SUIUpdateContext& ctx) {
	IUICtrl::OnUpdate(ctx);
	if (!m_pList || !m_pView || !m_pClaimButton)
		return;
	const float step = FADE_RATE * ctx.m_fDt;
	UIMailItem* pMail = m_pList->GetOpenMail();
	// With nothing open the list fades in and the view fades out. m_bHideClaim keeps its last
	// value here, so a visible button fades along with the view and a hidden one doesn't flash up.
	if (!m_pList->GetOpenEntry()) {
		m_pList->SetAlpha(Clamp01(m_pList->GetAlpha() + step));
		m_pView->SetAlpha(Clamp01(m_pView->GetAlpha() - step));
		m_pClaimButton->SetAlpha(m_bHideClaim ? 0.0f : m_pView->GetAlpha());
		return;
	}
	// The view's own item holds the mail as it is now.
	if (UIMailItem* pShown = m_pView->GetMail())
		pMail = pShown;
	const EMailItemState state = pMail ? pMail->GetMailState() : MailRead;
	// Without a mail the state above falls back to MailRead, and the button is hidden as it is for
	// a read or impossible mail.
	m_bHideClaim = !pMail || state == MailRead || pMail->IsImpossible();
	m_pList->SetAlpha(Clamp01(m_pList->GetAlpha() - step));
	m_pView->SetAlpha(Clamp01(m_pView->GetAlpha() + step));
	const Rect& frame = m_bHideClaim ? m_rcList : m_rcView;
	const Rect& now = m_pView->GetFrame();
	// The frame changes only when the claim button appears, disappears or the client is resized,
	// so the view isn't laid out again on every update.
	if (now.x != frame.x || now.y != frame.y || now.w != frame.w || now.h != frame.h)
		m_pView->SetRect(frame);
	if (!pMail)
		return;
	UITopBar* pTopBar = m_pTopBar.Get();
	// Repeated on each update while an unclaimed mail is open. A kind of resource the mail doesn't
	// require is passed as 0.
	if (state != MailClaimed && pTopBar) {
		const MailClaimList& req = pMail->GetRequirements();
		pTopBar->ShowRequiredResources(MailClientRequired(req, MAILCLAIM_CASH), MailClientRequired(req, MAILCLAIM_DATA),
			MailClientRequired(req, MAILCLAIM_TECH), MailClientRequired(req, MAILCLAIM_BIO), SHORTFALL_SECONDS);
	}
	m_pClaimButton->SetAlpha(m_bHideClaim ? 0.0f : Clamp01(m_pView->GetAlpha()));
	m_pClaimButton->SetEnabled(state == MailClaimable);
	// A failed mail is shown as claimed too, and neither state leaves the button enabled.
	m_pClaimButton->SetClaimed(state == MailClaimed || state == MailFailed);
	// The text is set again only when the key changed or the label is still empty.
	if (!m_pClaimButton->GetTextKey().Equals(pMail->GetObjective()) || m_pClaimButton->GetLabel().IsEmpty())
		m_pClaimButton->SetTextKey(pMail->GetObjective());
	// Negative counts are raised to 0 first, because the cast to unsigned would turn -1 into a
	// huge number.
	m_pClaimButton->SetProgress(UI32(std::max(pMail->GetProgressDone(), 0)), UI32(std::max(pMail->GetProgressTotal(), 0)));
	m_pClaimButton->SetCost(pMail->GetRequirements());
}

void UIMailClient::OnPostUpdate(SUIUpdateContext& ctx) {
	IUICtrl::OnPostUpdate(ctx);
	if (m_bDirty) {
		if (m_pList)
			m_pList->Rebuild();
		m_bDirty = false;
	}
	// Back makes sense only while a mail is open; OnCtrlEvent applies the same condition.
	if (m_pBackButton)
		m_pBackButton->SetEnabled(m_pList && m_pList->GetOpenEntry());
}

void UIMailClient::OnDraw(SUIRenderContext& ctx) {
	if (!ctx.m_pDraw)
		return;
	const Rect rc(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	m_boxBg.Draw(ctx.m_pDraw, rc, m_colBg, Clamp01(ctx.m_fAlpha));
}

// Null closes the open mail. Going straight from one mail to another plays both the close and the
// open sound, and the list is rebuilt only when nothing is left open. The view is told even if the
// entry is already the open one.
void UIMailClient::ShowMail(IUIItem* pItem) {
	m_Selected = pItem;
	if (m_pList && pItem != m_pList->GetOpenEntry()) {
		if (m_pList->GetOpenEntry())
			m_pList->GetCloseMailSound().Play(1.0f);
		m_pList->SetOpenMail(pItem);
		if (pItem)
			m_pList->GetOpenMailSound().Play(1.0f);
		if (!m_pList->GetOpenEntry())
			m_pList->Rebuild();
	}
	if (m_pView)
		m_pView->ShowMail(pItem);
}

// The view and the list each have their own item for the mail, so both are refreshed.
void UIMailClient::RefreshOpenMail() {
	if (m_pView && m_pView->GetMail())
		m_pView->GetMail()->Refresh();
	if (UIMailItem* pMail = m_pList ? m_pList->GetOpenMail() : nullptr)
		pMail->Refresh();
}

I32 UIMailClient::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	const String& name = pSender ? pSender->GetName() : EmptyString();
	IUIItem* pOpen = m_pList ? m_pList->GetOpenEntry() : nullptr;
	// Back and claim are handled here only while a mail is open; otherwise they go on to the
	// delegate like other events.
	if (pOpen && name.Equals(String("back"))) {
		ShowMail(nullptr);
		return 1;
	}
	if (pOpen && name.Equals(String("claim"))) {
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(MakeClaimLine(pOpen->GetName()).GetText());
		return 1;
	}
	// A mail card's events are for the client; every event goes to the
	// command centre first, which runs control names as console lines.
	const I32 answer = NotifyDelegate(pSender, code);
	if (pSender && IsKindOf(pSender, &UIMailItem::s_ClassDesc)) {
		if (code == UIMailItem::EVENT_OPEN)
			ShowMail(pSender);
		else if (code == UIMailItem::EVENT_CLOSE)
			ShowMail(nullptr);
	}
	// The delegate's answer is returned even when the event opened or closed a mail here.
	return answer;
}

} // namespace vorn
