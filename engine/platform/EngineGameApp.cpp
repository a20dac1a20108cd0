#include "engine/platform/EngineGameApp.h"

#include "engine/platform/device/DeviceInfo.h"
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

SPlatformSettings CEngineGameApp::GetPlatformSettings(I32 platformType, const CDeviceInfo& device) {
	(void)platformType;
	SPlatformSettings settings;
	settings.m_iRandomSeed = 1;
	settings.m_iFrameRate = 60;
	settings.m_iGraphicsAPI = GRAPHICS_API_GLES3;
	const SDeviceModel& model = device.GetDeviceConst();
	if (model.m_aPixelSize[0] > 0 && model.m_aPixelSize[1] > 0) {
		settings.m_iScreenWidth = settings.m_iViewWidth = model.m_aPixelSize[0];
		settings.m_iScreenHeight = settings.m_iViewHeight = model.m_aPixelSize[1];
	}
	return settings;
}

CEngineGameApp* EngineApp() { return s_pEngineApp; }

} // namespace vorn
