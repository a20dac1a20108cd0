/*
 * UIMailList.h: the mail client's list of every mail in the campaign's
 * mailbox as closed cards, sorted so that what needs the player comes
 * first (end game, unread, claimable, unclaimable, then the rest; equal
 * states keep their order), cards that want attention hopping one after
 * another. Mail the list has not announced before blinks once, and one
 * sound plays per rebuild that found any; the announced mails are kept in
 * the campaign's ui node under "read_mails" by their ids, which must be
 * plain parameter names (letters, digits, "_" and "-"): any other id is
 * neither read there nor written. Rebuilding only adds and refreshes, so a
 * mail that left the mailbox keeps its card. The list also holds which
 * card's mail is open in the view and the three mail sounds. Main thread
 * only.
 */
#pragma once

#include "game/ui/controls/UIScrollView.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class UIMailItem;

class UIMailList : public UIScrollView, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// Cards stand this far apart.
	static constexpr float CARD_GAP = 2.0f;

	UIMailList(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIMailList() override;

	// Brings the cards up to date with the mailbox.
	void Rebuild();
	// Whether an id may stand as a key of "read_mails".
	static bool IsPlainMailId(const String& id);

	void Place(const Rect& frame, const String& placement) override;
	void OnPostUpdate(SUIUpdateContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	// The card whose mail is open (linked weakly); any item with a mail's
	// name serves, so the gauges can be shown a mail without a card.
	IUIItem* GetOpenEntry() const { return m_pOpenMail.Get(); }
	// The open card when it is a mail card.
	UIMailItem* GetOpenMail() const;
	void SetOpenMail(IUIItem* pItem) { m_pOpenMail = pItem; }
	void SetDirty() { m_bDirty = true; }
	bool IsDirty() const { return m_bDirty; }
	UI32 GetRebuildCount() const { return m_uiRebuilds; }

	SUISound& GetNewMailSound() { return m_sndNewMail; }
	SUISound& GetOpenMailSound() { return m_sndOpenMail; }
	SUISound& GetCloseMailSound() { return m_sndCloseMail; }

private:
	TWeakRef<IUIItem> m_pOpenMail;
	bool m_bDirty = false;
	UI32 m_uiRebuilds = 0;
	SUISound m_sndNewMail;
	SUISound m_sndOpenMail;
	SUISound m_sndCloseMail;
};

} // namespace vorn
