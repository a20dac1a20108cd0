/*
 * UIMailClient.h: the command centre's mail client as the screen and the
 * gauges beside it see it: the entry its list has selected (none allowed),
 * whose item name is the mail's identifier, the mail its view has open
 * (none allowed), and whether its list must be built again. Closing the
 * open mail rebuilds the list; a client marked dirty rebuilds it at its
 * next post-update. It keeps its owner, the top bar and its style for the
 * list, the mail view and the claim button, which come with the world-map
 * screens; until then it draws nothing. Entries and the open mail are
 * linked weakly: one that dies reads as none. Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "game/ui/view/UIItem.h"

namespace vorn {

class IUICtrlDelegate;
class UITopBar;

class UIMailClient : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	// Neither the owner nor the top bar is owned; either may be null.
	UIMailClient(IUICtrlDelegate* pOwner, UITopBar* pTopBar, const DBRef& style);
	~UIMailClient() override;

	void SetSelectedEntry(IUIItem* pEntry) { m_Selected = pEntry; }
	IUIItem* GetSelectedEntry() const { return m_Selected.Get(); }

	// Opens that mail item in the view; null closes the open mail and
	// rebuilds the list.
	void ShowMail(IUIItem* pItem);
	IUIItem* GetOpenMail() const { return m_OpenMail.Get(); }
	// The open mail reads its mail again; nothing without one.
	void RefreshOpenMail();
	// The list is built again at the next post-update.
	void SetDirty() { m_bDirty = true; }
	bool IsDirty() const { return m_bDirty; }
	// How often the list was built since the client was made.
	UI32 GetListBuildCount() const { return m_uiListBuilds; }

	void OnPostUpdate(SUIUpdateContext& ctx) override;

	IUICtrlDelegate* GetOwner() const { return m_pOwner; }
	UITopBar* GetTopBar() const { return m_pTopBar; }

private:
	void RebuildList();

	IUICtrlDelegate* m_pOwner;
	UITopBar* m_pTopBar;
	TWeakRef<IUIItem> m_Selected;
	TWeakRef<IUIItem> m_OpenMail;
	bool m_bDirty = false;
	UI32 m_uiListBuilds = 0;
};

} // namespace vorn
