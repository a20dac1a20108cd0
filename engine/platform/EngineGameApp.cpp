#include "engine/platform/EngineGameApp.h"

#include "engine/platform/Platform.h"

namespace vorn {

namespace {
CEngineGameApp* s_pEngineApp = nullptr;
}

CEngineGameApp::CEngineGameApp() { s_pEngineApp = this; }

CEngineGameApp::~CEngineGameApp() {
	if (s_pEngineApp == this)
		s_pEngineApp = nullptr;
}

bool CEngineGameApp::Init() {
	CPlatform* pPlatform = Platform();
	if (!MountArchives(pPlatform ? pPlatform->GetFileDevice() : nullptr))
		return false;
	return OnInit();
}

CEngineGameApp* EngineApp() { return s_pEngineApp; }

} // namespace vorn
