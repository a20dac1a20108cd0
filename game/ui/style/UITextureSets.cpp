/*
 * Finds a texture by name in the folder GetPath gives, loads it on first use, and provides one
 * shared object for each set. The set objects store no textures: a later request finds the
 * resource on its database node.
 */
#include "game/ui/style/UITextureSets.h"

#include "engine/db/DBRef.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ResourceManager.h"

namespace vorn {

CTexture* UITextureManager::GetTexture(const char* name) const {
	if (!name || !*name)
		return nullptr;
	const DBRef entry = CEngineGameApp::GetDBRef(GetPath()).FindChild(name);
	if (entry.IsNull())
		return nullptr;
	if (!entry.HasResource()) {
		CEngineGameApp* pApp = EngineApp();
		CResourceManager* pResources = pApp ? pApp->GetResourceManager() : nullptr;
		if (!pResources || !entry.LoadResources(pResources, 0))
			return nullptr;
	}
	CRefObject* pObject = entry.GetResource();
	// The node's resource may be of another class, so the kind is checked before the cast.
	return pObject && IsKindOf(pObject, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(pObject) : nullptr;
}

UIPatterns& GetUIPatterns() {
	static UIPatterns s_Set;
	return s_Set;
}
UIFullCards& GetUIFullCards() {
	static UIFullCards s_Set;
	return s_Set;
}
UIBackgrounds& GetUIBackgrounds() {
	static UIBackgrounds s_Set;
	return s_Set;
}
UISideChars& GetUISideChars() {
	static UISideChars s_Set;
	return s_Set;
}

} // namespace vorn
