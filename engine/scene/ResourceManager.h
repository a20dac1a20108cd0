/*
 * ResourceManager.h: CResourceManager, the scene graph's loader of resource
 * files: it reads one object from a file of the platform's file device with
 * its own object factory, and holds the texture manager that resource loading
 * uses. Resource nodes of the database load their objects through it (the
 * database's object loader).
 * Made without one, it makes the engine's texture manager and owns it; a
 * texture manager handed in is the caller's and must outlive it. Its factory
 * reads scene-graph streams (content versions 0x10010 to 0x10049) with the
 * scene's creators, the materials and the installed device's textures.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"

namespace vorn {

// The owner of its factory (a texture context): textures read from its
// streams link to its texture manager.
class CResourceManager : public IDBObjectLoader, public CTextureContext {
public:
	CResourceManager();
	explicit CResourceManager(CTextureManager* pTextureManager);
	~CResourceManager() override;
	CResourceManager(const CResourceManager&) = delete;
	CResourceManager& operator=(const CResourceManager&) = delete;

	// The object the file holds, or null. Texture names inside it are read
	// relative to the file's folder.
	TSmartPtr<CRefObject> LoadObject(const char* path) override;
	// The texture manager.
	IDBTextureSource* GetTextureSource() const override;

	CTextureManager* GetTextureManager() const override { return m_pTextureManager; }
	CObjectFactory& GetObjectFactory() { return m_Factory; }
	// The scene-graph creators, then the installed device's texture creator
	// (found before the base texture's).
	void RegisterCreators();

	static constexpr UI32 SCENE_MAGIC = 0x1A2B3C4Du;
	static constexpr UI32 SCENE_LOWEST_VERSION = 0x10010u;
	static constexpr UI32 SCENE_HIGHEST_VERSION = 0x10049u;

	// Told how far loading has come; not owned.
	void SetProgressCallback(IProgressCallback* pCallback) { m_pProgress = pCallback; }
	IProgressCallback* GetProgressCallback() const { return m_pProgress; }

private:
	TSmartPtr<CTextureManager> m_spOwnTextureManager;
	CTextureManager* m_pTextureManager;
	IProgressCallback* m_pProgress = nullptr;
	CObjectFactory m_Factory;
};

} // namespace vorn
