#include "engine/scene/ResourceManager.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/text/Path.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/RenderMaterial.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/scene/SGCamera.h"

namespace vorn {

namespace {

void ReadCameraTransform(const CSGCamera* pCamera, Matrix43& out) { out = pCamera->GetWorldTransform(); }

} // namespace

CResourceManager::CResourceManager()
	: m_spOwnTextureManager(CreateTextureManager()), m_pTextureManager(m_spOwnTextureManager.Get()),
	  m_Factory(SCENE_MAGIC, SCENE_HIGHEST_VERSION, SCENE_LOWEST_VERSION) {
	m_Factory.SetContext(this);
	RegisterCreators();
}

CResourceManager::CResourceManager(CTextureManager* pTextureManager)
	: m_pTextureManager(pTextureManager), m_Factory(SCENE_MAGIC, SCENE_HIGHEST_VERSION, SCENE_LOWEST_VERSION) {
	m_Factory.SetContext(this);
	RegisterCreators();
}

void CResourceManager::RegisterCreators() {
	m_Factory.Register(&CTexture::s_Creator);
	m_Factory.Register(&CRenderMaterialArray::s_Creator);
	m_Factory.Register(&CRenderMaterial::s_Creator);
	RegisterDeviceTextureCreator(&m_Factory);
	// The device sits below the scene: its full-screen passes read a
	// camera's transform through this.
	CRender::SetCameraTransformReader(&ReadCameraTransform);
}

CResourceManager::~CResourceManager() {}

IDBTextureSource* CResourceManager::GetTextureSource() const { return m_pTextureManager; }

TSmartPtr<CRefObject> CResourceManager::LoadObject(const char* path) {
	if (!path || !*path)
		return TSmartPtr<CRefObject>();
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice)
		return TSmartPtr<CRefObject>();
	TSmartPtr<CFile> spFile = pDevice->OpenStream(path, 0);
	if (!spFile)
		return TSmartPtr<CRefObject>();
	if (m_pTextureManager)
		m_pTextureManager->PushFolder(String(path));
	TSmartPtr<CRefObject> spObject(m_Factory.ReadFromStream(spFile->GetStream()));
	if (m_pTextureManager)
		m_pTextureManager->PopFolder();
	return spObject;
}

} // namespace vorn
