#include "engine/render/TextureManager.h"

#include "engine/core/io/FileDevice.h"
#include "engine/platform/Platform.h"

namespace vorn {

VORN_DEFINE_CLASS(CTexture, CDBTextureObject);

CTextureManager::CTextureManager() : m_pCollector(nullptr), m_bLoadFlag(false) {}

CTextureManager::~CTextureManager() {}

TSmartPtr<CTexture> CTextureManager::Load(const char* path, UI32 uiFlags) {
	if (!path || !*path)
		return TSmartPtr<CTexture>();
	String full(m_strFolder);
	full.Append(path);
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice || !pDevice->Exists(full.GetText(), 0))
		return TSmartPtr<CTexture>();
	return HandOut(new CTexture(full, uiFlags));
}

TSmartPtr<CRefObject> CTextureManager::LoadTexture(const char* path, UI32 uiFlags) {
	return TSmartPtr<CRefObject>(Load(path, uiFlags));
}

TSmartPtr<CTexture> CTextureManager::HandOut(CTexture* pTexture) {
	TSmartPtr<CTexture> spTexture(pTexture);
	if (pTexture && m_pCollector) {
		CProxyObject* pLink = pTexture->GetProxy();
		++pLink->m_uiCount;
		m_pCollector->Add(pLink);
	}
	return spTexture;
}

} // namespace vorn
