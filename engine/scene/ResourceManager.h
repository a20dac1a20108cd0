/*
 * ResourceManager.h: CResourceManager, the scene graph's loader of resource
 * files: it reads one object from a file of the platform's file device with
 * its own object factory, and holds the texture manager that resource loading
 * uses. Resource nodes of the database load their objects through it (the
 * database's object loader).
 * The texture manager is the caller's and must outlive the resource manager.
 * The owner registers the creators and the content version its files use on
 * GetObjectFactory. Main thread only.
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

	// Told how far loading has come; not owned.
	void SetProgressCallback(IProgressCallback* pCallback) { m_pProgress = pCallback; }
	IProgressCallback* GetProgressCallback() const { return m_pProgress; }

private:
	CTextureManager* m_pTextureManager;
	IProgressCallback* m_pProgress = nullptr;
	CObjectFactory m_Factory;
};

} // namespace vorn
