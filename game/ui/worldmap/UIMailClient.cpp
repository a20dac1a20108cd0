#include "game/ui/worldmap/UIMailClient.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMailClient, IUIItem);

UIMailClient::UIMailClient(IUICtrlDelegate* pOwner, UITopBar* pTopBar, const DBRef& style)
	: m_pOwner(pOwner), m_pTopBar(pTopBar) {
	SetStyleNode(style);
}

UIMailClient::~UIMailClient() {}

void UIMailClient::ShowMail(IUIItem* pItem) {
	m_OpenMail = pItem;
	if (!pItem)
		RebuildList();
}

void UIMailClient::RefreshOpenMail() {
	if (IUIItem* pMail = m_OpenMail.Get())
		pMail->RefreshTextTree();
}

void UIMailClient::OnPostUpdate(SUIUpdateContext& ctx) {
	(void)ctx;
	if (m_bDirty) {
		m_bDirty = false;
		RebuildList();
	}
}

void UIMailClient::RebuildList() { ++m_uiListBuilds; }

} // namespace vorn
