#include "engine/online/AdManager.h"

namespace vorn {

void CAdManager::SetConfig(const DBRef& root) { m_Root = root; }

IAdManager* CreateAdManager() {
	IAdManager* pManager = new CAdManager();
	pManager->AddRef();
	return pManager;
}

} // namespace vorn
