/*
 * Keeps one closed card per mail id, ordered by state weight and stacked from top to bottom.
 * Rebuild matches mails to cards through the child's name, refreshes those it finds, adds the
 * others, then sorts and starts the hopping. It runs at once from Place and otherwise waits for
 * OnPostUpdate, where a dirty list is rebuilt before the cards are positioned. Events from the
 * cards are passed on to the owner.
 */
#include "game/ui/worldmap/UIMailList.h"

#include "engine/platform/EngineGameApp.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/worldmap/UIMailItem.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMailList, UIScrollView);

namespace {

CSimulation* MailListSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

UIMailItem* AsMailCard(IUIItem* pItem) {
	return pItem && IsKindOf(pItem, &UIMailItem::s_ClassDesc) ? static_cast<UIMailItem*>(pItem) : nullptr;
}

} // namespace

UIMailList::UIMailList(IUICtrlDelegate* pOwner, const DBRef& style) : UIScrollView(pOwner, style) {}

UIMailList::~UIMailList() {}

// An empty id fails as well. For example, mission_01 passes, while a/b does not because of the
// slash.
bool UIMailList::IsPlainMailId(const String& id) {
	if (id.IsEmpty())
		return false;
	for (I32 i = 0; i < id.GetLength(); ++i) {
		const char c = id[i];
		const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
		if (!bPlain)
			return false;
	}
	return true;
}

UIMailItem* UIMailList::GetOpenMail() const { return AsMailCard(m_pOpenMail.Get()); }

void UIMailList::ApplyStyle(const DBRef& style) {
	UIScrollView::ApplyStyle(style);
	m_sndNewMail.ReadFromStyle(style, "snd_new_mail", "");
	m_sndOpenMail.ReadFromStyle(style, "snd_open_mail", "");
	m_sndCloseMail.ReadFromStyle(style, "snd_close_mail", "");
}

void UIMailList::Place(const Rect& frame, const String& placement) {
	(void)frame;
	(void)placement;
	Rebuild();
	m_bDirty = false;
}

void UIMailList::Rebuild() {
	++m_uiRebuilds;
	CSimulation* pSim = MailListSimulation();
	bool bNewMail = false;
	if (pSim) {
		const DBRef readMails = pSim->GetUINode().GetOrCreateChild("read_mails");
		const DBRef mailStyle = GetStyleChild("mail", DBRef());
		for (UI32 i = 0; i < pSim->GetMailCount(); ++i) {
			const CSimMailRef* pMail = pSim->GetMail(i);
			if (!pMail)
				continue;
			const String& id = pMail->GetId();
			// A card already there is kept with its blink and only reads its mail again. Nothing
			// in here takes cards away, so one whose mail has gone stays with its last values.
			if (UIMailItem* pCard = AsMailCard(FindChild(id))) {
				pCard->Refresh();
				continue;
			}
			TSmartPtr<UIMailItem> spCard = new UIMailItem(this, mailStyle, id, false);
			AddChild(spCard, id, Rect());
			SendChildToBack(spCard);
			// Only a plain id names a parameter of its own; any other would
			// reach other nodes of the campaign.
			if (!IsPlainMailId(id) || readMails.GetBool(id.GetText(), false))
				continue;
			spCard->SetBlinkTimer(1.0f);
			readMails.SetBool(id.GetText(), true);
			bNewMail = true;
		}
	}

	// Passes of neighbour swaps over the cards, skipping other children,
	// until one swaps nothing: equal weights keep their order.
	for (bool bSwapped = true; bSwapped;) {
		bSwapped = false;
		for (UI32 i = 0; i < GetChildCount(); ++i) {
			UIMailItem* pFirst = AsMailCard(GetChild(i));
			if (!pFirst)
				continue;
			// Finds the next card past any other children. After the last card j equals the child
			// count, and the code relies on GetChild giving null there. Weights 10, 1000, 100
			// become 1000, 100, 10 in one pass, and a second pass finds nothing to swap.
			UI32 j = i + 1;
			while (j < GetChildCount() && !AsMailCard(GetChild(j)))
				++j;
			UIMailItem* pNext = AsMailCard(GetChild(j));
			if (pNext && GetMailStateWeight(pFirst->GetMailState()) < GetMailStateWeight(pNext->GetMailState())) {
				SwapChildren(i, j);
				bSwapped = true;
			}
		}
	}
	// Must follow both the refreshing, which zeroes the timers, and the sorting, which fixes the
	// indexes. The first hops run down the list as a wave, a twelfth of a second apart: index 3
	// starts after 1.25 seconds.
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		UIMailItem* pCard = AsMailCard(GetChild(i));
		if (pCard && (pCard->GetMailState() == MailUnread || pCard->GetMailState() == MailClaimable))
			pCard->SetBounceTimer(1.0f + float(i) / 12.0f);
	}

	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand("ui_refresh_mail_stats");
	if (bNewMail)
		m_sndNewMail.Play(1.0f);
}

void UIMailList::OnPostUpdate(SUIUpdateContext& ctx) {
	UIScrollView::OnPostUpdate(ctx);
	// Rebuilding before the loop below gives new cards their position in the same frame.
	if (m_bDirty) {
		Rebuild();
		m_bDirty = false;
	}
	const Rect area = GetContentArea();
	float y = area.y;
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		IUIItem* pChild = GetChild(i);
		const Rect& f = pChild->GetFrame();
		if (f.x != area.x || f.y != y || f.w != area.w)
			pChild->SetRect(Rect(area.x, y, area.w, f.h));
		// The height is read again after SetRect, so the next card follows the child's present
		// frame.
		y += pChild->GetFrame().h + CARD_GAP;
	}
}

I32 UIMailList::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	// Only marks the list, so the children are not reordered while one of them is still sending
	// its event.
	if (code == 0)
		m_bDirty = true;
	return NotifyDelegate(pSender, code);
}

} // namespace vorn
