/*
 * ResourceManager.h: CResourceManager, the scene graph's loader of resource
 * files. It owns the object factory of scene-graph streams (content magic
 * 0x1A2B3C4D, versions 0x10010 to 0x10049, the classes of SGResources.h),
 * opens files on the platform's bundle device, reads them into object trees
 * and is the context through which nested objects (a node's animator, a
 * collision node's data) are read and written. It holds the texture manager,
 * which resolves texture names against the folder of the file being read.
 * Resource nodes of the database load their objects through it (the
 * database's object loader); it keeps no cache, so two loads give two trees.
 * Made without one, it makes the engine's texture manager and owns it; a
 * texture manager handed in is the caller's and must outlive it. Main
 * thread only.
 */
#pragma once

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"

namespace vorn {

class CStreamReader;
class CStreamWriter;

// The owner of its factory (a texture context): textures read from its
// streams link to its texture manager, and nested objects read through it
// test for its descriptor.
class CResourceManager : public IDBObjectLoader, public CTextureContext {
	VORN_DECLARE_CLASS()
public:
	CResourceManager();
	explicit CResourceManager(CTextureManager* pTextureManager);
	~CResourceManager() override;
	CResourceManager(const CResourceManager&) = delete;
	CResourceManager& operator=(const CResourceManager&) = delete;

	// The object the file holds, or null. Texture names inside it are read
	// relative to the file's folder; the folder stack is as it was after.
	TSmartPtr<CRefObject> LoadObject(const char* path) override;
	// The texture manager.
	IDBTextureSource* GetTextureSource() const override;

	// A whole stream through the factory. A limit met on the way is reported
	// once ("CSGGroup::Read: " and the message) through the platform's log;
	// the tree read so far is still returned.
	TSmartPtr<CSerializable> ReadStream(ISeekableStream* pStream);
	// One nested object chunk, then the progress (whole kilobytes read of the
	// stream's, 1.0 for a stream under a kilobyte). Null for none.
	CSerializable* ReadObject(CStreamReader& reader);
	// One nested object chunk; a null object as the empty "#RES" placeholder,
	// so its slot keeps its place and reads back as null.
	bool WriteObject(const CSerializable* pObject, CStreamWriter& writer);

	CTextureManager* GetTextureManager() const override { return m_pTextureManager; }
	CObjectFactory& GetObjectFactory() { return m_Factory; }

	static constexpr UI32 SCENE_MAGIC = 0x1A2B3C4Du;
	static constexpr UI32 SCENE_LOWEST_VERSION = 0x10010u;
	static constexpr UI32 SCENE_HIGHEST_VERSION = 0x10049u;

	// Told how far loading has come; not owned.
	void SetProgressCallback(IProgressCallback* pCallback) { m_pProgress = pCallback; }
	IProgressCallback* GetProgressCallback() const { return m_pProgress; }

private:
	void Setup();

	TSmartPtr<CTextureManager> m_spOwnTextureManager;
	CTextureManager* m_pTextureManager;
	IProgressCallback* m_pProgress = nullptr;
	CObjectFactory m_Factory;
};

} // namespace vorn
