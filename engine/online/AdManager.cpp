#include "engine/online/AdManager.h"

namespace vorn {

namespace {
class CAdManager : public IAdManager {};
} // namespace

IAdManager* CreateAdManager() {
	IAdManager* pManager = new CAdManager();
	pManager->AddRef();
	return pManager;
}

} // namespace vorn
