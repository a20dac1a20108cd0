/*
 * UIMailClient.h: the command centre's mail client as the gauges beside it
 * see it: the entry its mail view shows now (none allowed), whose item
 * name is the mail's identifier. The list, the mail view and the claim
 * button come with the world-map screens. Main thread only.
 */
#pragma once

#include "game/ui/view/UIItem.h"

namespace vorn {

class UIMailClient : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	// Linked weakly: an entry that dies reads as none.
	void SetSelectedEntry(IUIItem* pEntry) { m_Selected = pEntry; }
	IUIItem* GetSelectedEntry() const { return m_Selected.Get(); }

private:
	TWeakRef<IUIItem> m_Selected;
};

} // namespace vorn
