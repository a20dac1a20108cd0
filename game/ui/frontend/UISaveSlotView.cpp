/*
 * Runs the campaign picker, where the name of a control doubles as the command line it triggers.
 * CreateContent turns the save slots into named cards and chooses the first one shown, and
 * OnParentResize places the view and its buttons. OnUpdate decides when the view opens, when it
 * must leave and when delete is armed. OnCtrlEvent closes the view with the sender's name as the
 * command, except for delete, which first builds a yes/no question around the current card's id.
 */
#include "game/ui/frontend/UISaveSlotView.h"

#include "engine/core/text/StringUtil.h"
#include "engine/db/console/CommandLine.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/frontend/UISaveSlotCard.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/view/UIViewController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vorn {

VORN_DEFINE_CLASS(UISaveSlotView, IUIFramedView);

namespace {

const Rect kSlotsNoRect(0.0f, 0.0f, 0.0f, 0.0f);

// A missing box counts as size zero, so a button measured from it keeps just its padding.
Vec2f SlotsBoxSize(const SGenbox* pBox) {
	return pBox ? Vec2f(float(pBox->GetWidth()), float(pBox->GetHeight())) : Vec2f(0.0f, 0.0f);
}

// The size stops at zero: a width of 30 shrunk by 20 gives 0, not -10, though the origin still
// moves by 20.
Rect SlotsShrunk(const Rect& r, float by) {
	return Rect(r.x + by, r.y + by, std::max(r.w - 2.0f * by, 0.0f), std::max(r.h - 2.0f * by, 0.0f));
}

} // namespace

String QuotedCommand(const char* command, const String& argument) {
	SCommandLine line(command);
	line.AddQuoted(argument.GetText() ? argument.GetText() : "");
	String text = line;
	// The blank has to go because callers append to the result, as the delete question does with
	// ";show_save_slots". The length is tested first so that an empty text is never indexed.
	while (text.GetLength() > 0 && text[text.GetLength() - 1] == ' ')
		text.Erase(text.GetLength() - 1, 1);
	return text;
}

UISaveSlotView::UISaveSlotView() : IUIFramedView(GetUIStyle("view_savegames"), String()) {}

UISaveSlotView::~UISaveSlotView() {}

void UISaveSlotView::Place(const Rect& frame, const String& placement) {
	// Stored before the base call, so CreateContent finds it however early the base builds the
	// content.
	m_Placement = placement;
	IUIFramedView::Place(frame, placement);
}

void UISaveSlotView::CreateContent(const Rect& frame) {
	SetRect(Rect(frame.x, frame.y, 1096.0f, 460.0f));
	const float W = GetContentRect().w;
	const float H = GetContentRect().h;
	m_spCardStack = MakeRef<UICardStackCtrl>(this, GetStyleChild("card_stack", DBRef()));
	// Centred 20 units above the middle of the content and taller than it: with H = 460 it starts
	// at -102.8 and is 625.6 high. The unclipped flag below lets the overhanging part show.
	AddChild(m_spCardStack, String("card_stack"), Rect(0.0f, H * 0.5f - 20.0f - 0.68f * H, W, 1.36f * H));
	m_spCardStack->SetFlags(m_spCardStack->GetFlags() | UI_ITEM_UNCLIPPED);
	m_spBackButton = MakeRef<UIButtonCtrl>(this, GetUIStyle("default.btn_icon"), SUIIcon(ICON_TITLE_BACK));
	// The name is the command that OnCtrlEvent runs. The rectangle stays empty until
	// OnParentResize sets it, as with the delete button.
	AddChild(m_spBackButton, String("show_title"), kSlotsNoRect);
	m_spBackButton->SetFlags(m_spBackButton->GetFlags() | UI_ITEM_UNCLIPPED);
	m_spDeleteButton = MakeRef<UIButtonCtrl>(this, GetStyleChild("btn_close", DBRef()), SUIIcon(ICON_X));
	AddChild(m_spDeleteButton, String("delete"), kSlotsNoRect);
	m_spDeleteButton->SetFlags(m_spDeleteButton->GetFlags() | UI_ITEM_UNCLIPPED);

	IUIAppHost* pHost = GetUIAppHost();
	for (const SSaveSlotInfo& slot : m_aSlots) {
		const bool bHard = ParseSimMetaInfo(slot.m_strInfo).settings == String("hard");
		const DBRef style = GetStyleChild(bHard ? "slot_card_hard" : "slot_card", DBRef());
		const StringW title = pHost ? pHost->GetCampaignTitle(slot.m_strName) : StringW();
		m_spCardStack->AddCard(MakeRef<UISaveSlotCard>(style, title, slot), QuotedCommand("load_campaign", slot.m_strName));
	}
	// With 14 saves the stack has 16 cards; with 15 it has the saves alone.
	if (m_aSlots.GetCount() <= MAX_SAVES_WITH_NEW_CARDS) {
		m_spCardStack->AddCard(MakeRef<UINewSaveSlotCard>(GetStyleChild("new_card_easy", DBRef())), String("setup_campaign easy"));
		m_spCardStack->AddCard(MakeRef<UINewSaveSlotCard>(GetStyleChild("new_card_hard", DBRef())), String("setup_campaign hard"));
	}

	String target = m_Placement;
	if (target.IsEmpty() && pHost)
		target = pHost->GetProfile().GetString("current_campaign", EmptyString());
	const I32 count = I32(m_spCardStack->GetChildCount());
	// The last card is the default, so the loop stops short of it. Saves are added before the
	// new-campaign cards, so a save matching the target is met first; without a match the easy
	// card is chosen, and when there is none the last card stays selected.
	I32 selected = count - 1;
	for (I32 i = 0; i + 1 < count; ++i) {
		IUIItem* pChild = m_spCardStack->GetChild(UI32(i));
		if (IsKindOf(pChild, &UISaveSlotCard::s_ClassDesc)) {
			if (static_cast<UISaveSlotCard*>(pChild)->GetCampaignId() == target) {
				selected = i;
				break;
			}
		} else if (IsKindOf(pChild, &UINewSaveSlotCard::s_ClassDesc) && std::strstr(pChild->GetName().GetText() ? pChild->GetName().GetText() : "", "easy")) {
			selected = i;
			break;
		}
	}
	m_spCardStack->SetCurrentCard(std::max(selected, 0));
}

void UISaveSlotView::OnParentResize(const Rect& r) {
	const Rect viewport = GetViewportRect();
	const Rect a = UIIntersectRects(SlotsShrunk(r, 20.0f), viewport);
	const Rect b = UIIntersectRects(Rect(r.x, r.y + 280.0f, r.w, r.h - 290.0f), viewport);
	const Rect& f = GetFrame();
	// Centred across, with 30 percent of the spare height above. For a parent 800 high at the
	// origin and a view 460 high, b starts at 280 and is 510 high, so the view goes to 280 + 0.3 *
	// 50 = 295.
	SetRect(Rect(b.x + b.w * 0.5f - f.w * 0.5f, b.y + 0.3f * b.h - 0.3f * f.h, f.w, f.h));
	if (m_spBackButton) {
		const Vec2f icon = SlotsBoxSize(ICON_TITLE_BACK);
		const Vec2f size(icon.x + 20.0f, icon.y + 20.0f);
		const Rect screen(UIRound(a.x), UIRound(a.y + a.h - size.y), size.x, size.y);
		// The button hangs in a corner of the screen but is a child of this view, so its place is
		// converted after the view itself has moved.
		m_spBackButton->SetRect(ScreenToLocal(screen, true));
	}
	if (m_spDeleteButton && m_spCardStack) {
		const Vec2f icon = SlotsBoxSize(ICON_X);
		const Vec2f size(icon.x + 30.0f, icon.y + 30.0f);
		const Rect& s = m_spCardStack->GetFrame();
		// The point at 63.5 percent of the button's width lands on the same fraction of the stack.
		// A stack 1096 wide at x 0 and a button 50 wide give 664.
		m_spDeleteButton->SetRect(Rect(UIRound(s.x + 0.635f * s.w - 0.635f * size.x),
			UIRound(s.y + 0.185f * s.h - 0.185f * size.y), size.x, size.y));
	}
}

void UISaveSlotView::OnUpdate(SUIUpdateContext& ctx) {
	IUIFramedView::OnUpdate(ctx);
	bool bSettled = false;
	if (m_spCardStack) {
		const IUICardStackItem* pCard = m_spCardStack->GetCurrentCard();
		const float p = m_spCardStack->GetPosition();
		// Maps a whole position to 0.5, so one distance test covers both directions without a wrap
		// at the integer: 2.01 and 1.99 count as at rest, 2.1 does not.
		const float frac = (p + 0.5f) - std::floor(p + 0.5f);
		bSettled = pCard && IsKindOf(pCard, &UISaveSlotCard::s_ClassDesc) &&
				   !static_cast<const UISaveSlotCard*>(pCard)->GetCampaignId().IsEmpty() && !m_spCardStack->IsDragging() &&
				   std::fabs(frac - 0.5f) <= 0.02f;
	}
	// Reset before the button is updated, so a drag or a change to another kind of card disarms
	// delete in the same update.
	if (!bSettled)
		m_fDeleteTimer = 0.0f;
	if (m_spDeleteButton)
		m_spDeleteButton->SetEnabled(m_fDeleteTimer >= DELETE_ARM_DELAY);
	// Added after the test, so this update's time counts from the next one. At steps of 0.25 the
	// button turns on in the third settled update.
	m_fDeleteTimer += ctx.m_fDt;

	IUIAppHost* pHost = GetUIAppHost();
	// This wait relies on UpdateWhenHidden returning true; otherwise the hidden view would never
	// notice that the cloud has become idle.
	if (pHost && pHost->IsCloudBusy()) {
		if (m_bOpened) {
			OnBack();
		} else {
			Hide();
			SetAlpha(0.0f);
		}
	} else if (!m_bOpened) {
		Open();
		m_bOpened = true;
	}
	if (UIViewController* pRoot = GetViewController()) {
		IUIItem* pBar = pRoot->FindChild(String("top_bar"));
		if (pBar && IsKindOf(pBar, &UITopBar::s_ClassDesc) && static_cast<UITopBar*>(pBar)->IsPanelOpen())
			OnBack();
	}
}

bool UISaveSlotView::OnBack() {
	CloseWithCommand(String("show_title"));
	return true;
}

I32 UISaveSlotView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	const String name = pSender ? pSender->GetName() : String();
	if (name == String("delete")) {
		IUICardStackItem* pCard = m_spCardStack ? m_spCardStack->GetCurrentCard() : nullptr;
		// A new-campaign card fails this class test, so delete on it is taken as handled and does
		// nothing.
		if (!pCard || !IsKindOf(pCard, &UISaveSlotCard::s_ClassDesc))
			return 1;
		const String& id = static_cast<UISaveSlotCard*>(pCard)->GetCampaignId();
		IUIAppHost* pHost = GetUIAppHost();
		const StringW shown = pHost ? pHost->GetCampaignTitle(id) : StringW();
		// Only the ASCII letters: a translation's own letters keep their case.
		std::u16string upper(shown.GetText() ? shown.GetText() : u"");
		for (char16_t& c : upper)
			if (c >= u'a' && c <= u'z')
				c = char16_t(c - u'a' + u'A');
		const StringW title(upper.c_str());
		const StringW body =
			FormatDataW(SLocString("title_dialog_delete_body").GetText(), {title.GetText() ? title.GetText() : u""});
		SCommandLine line("popup_yes_no");
		line.AddQuoted("title_dialog_delete_title");
		line.AddQuotedW(body.GetText() ? body.GetText() : u"");
		// The first answer carries two commands in one argument: delete the save, then show the
		// slots with no id, since that save is gone. The other answer passes the id, so the view
		// returns to the same card.
		line.AddQuoted((QuotedCommand("delete_save", id) + ";show_save_slots").GetText());
		line.AddQuoted(QuotedCommand("show_save_slots", id).GetText());
		CloseWithCommand(line);
		return 1;
	}
	if (name.IsEmpty())
		return 0;
	CloseWithCommand(name);
	return 1;
}

} // namespace vorn
