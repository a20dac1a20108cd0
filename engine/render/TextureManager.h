/*
 * TextureManager.h: CTexture and CTextureManager, the render device's texture
 * objects and the manager that hands them out by file path. Resource nodes of
 * the database load their textures through the manager (the database's
 * texture source) and collect weak links to every texture a load produced,
 * so that they can ask whether those are ready and pass reload flags on.
 * A collector array belongs to its resource: set it only for the length of
 * one load and clear it before the array can go. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBResourceLoaders.h"

namespace vorn {

class CTexture : public CDBTextureObject {
	VORN_DECLARE_CLASS()
public:
	CTexture(const String& path, UI32 uiFlags) : m_strPath(path), m_uiFlags(uiFlags) {}

	// The base texture has nothing left to upload.
	bool IsReady() const override { return true; }
	void ApplyReloadFlag(bool) override {}

	const String& GetPath() const { return m_strPath; }
	UI32 GetFlags() const { return m_uiFlags; }

private:
	String m_strPath;
	UI32 m_uiFlags;
};

// The load flags are the texture source's (TEX_CLAMP_U, ...).
class CTextureManager : public IDBTextureSource {
public:
	CTextureManager();
	~CTextureManager() override;
	CTextureManager(const CTextureManager&) = delete;
	CTextureManager& operator=(const CTextureManager&) = delete;

	// A texture for the file at the path (relative to the folder set with
	// SetFolder); null when the platform's file device does not have it.
	virtual TSmartPtr<CTexture> Load(const char* path, UI32 uiFlags);

	// The texture source's load: Load with the same arguments.
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 uiFlags) override;

	void SetLoadFlag(bool bFlag) override { m_bLoadFlag = bFlag; }
	bool GetLoadFlag() const { return m_bLoadFlag; }

	// While set, every texture handed out is appended as a weak link (its
	// weak record with one added count, which the array's owner releases).
	void SetCollector(TArray<CProxyObject*>* pCollector) override { m_pCollector = pCollector; }
	void ClearCollector() override { m_pCollector = nullptr; }
	TArray<CProxyObject*>* GetCollector() const { return m_pCollector; }

	// The folder that texture names are relative to, with its trailing '/';
	// the resource manager sets it to a scene file's folder while reading it.
	void SetFolder(const String& folder) { m_strFolder = folder; }
	const String& GetFolder() const { return m_strFolder; }

protected:
	// Every texture a load returns passes here on its way out.
	TSmartPtr<CTexture> HandOut(CTexture* pTexture);

private:
	TArray<CProxyObject*>* m_pCollector;
	String m_strFolder;
	bool m_bLoadFlag;
};

} // namespace vorn
