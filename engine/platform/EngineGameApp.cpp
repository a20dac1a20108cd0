#include "engine/platform/EngineGameApp.h"

namespace vorn {

namespace {
CEngineGameApp* s_pEngineApp = nullptr;
}

CEngineGameApp::CEngineGameApp() { s_pEngineApp = this; }

CEngineGameApp::~CEngineGameApp() {
	if (s_pEngineApp == this)
		s_pEngineApp = nullptr;
}

CEngineGameApp* EngineApp() { return s_pEngineApp; }

} // namespace vorn
