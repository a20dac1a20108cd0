/*
 * TextureManager.h: the three base classes that carry textures through the
 * engine. CTexture is the handle materials, plates and the game hold, written
 * into scene-graph streams as the "TEXT" record; CTextureData is the device
 * record of one loaded file, shared by every handle that shows it and counted
 * by the manager; CTextureManager holds the search paths, the folder stack of
 * the scene files being read, the list that a database resource collects its
 * textures in, and the virtual interface that the engine texture manager
 * implements (the base's operations do nothing; its CreateTexture answers
 * null). It is the database's texture source.
 * Texture names come from streams and database nodes: the names the manager
 * resolves never leave the file device's root. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/object/Object.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/text/String.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/render/image/Image.h"

namespace vorn {

class CFileDevice;
class CTextureManager;

// Texture flag word.
enum ETextureFlags : UI32 {
	TEXTURE_CLAMP_U = 0x1,
	TEXTURE_CLAMP_V = 0x2,
	TEXTURE_LINEAR = 0x4,
	TEXTURE_IGNORE_ALPHA = 0x8,
	TEXTURE_MIPMAPS = 0x10,
	TEXTURE_FULL_COLOR = 0x20,
	TEXTURE_SRGB = 0x40,
	TEXTURE_SAVE_DEVICE = 0x80,
	TEXTURE_ALT_DEVICE = 0x100,
	TEXTURE_NO_PATH_SEARCH = 0x200,
	TEXTURE_RESOURCE_LOAD = 0x400,
	TEXTURE_PAD_POW2 = 0x800,
	TEXTURE_POW2 = 0x1000,
	TEXTURE_OWNS_DATA = 0x2000,
};

// Streams written at this content version or before had mipmaps on always.
constexpr UI32 TEXTURE_MIPMAP_DEFAULT_VERSION = 0x10011;

struct STextureSize {
	I32 iWidth;
	I32 iHeight;
};

// Raised by nothing yet and read by nobody; kept as the manager's event.
struct Event_TexturesReloaded {
	UI32 uiCount;
};

// The owner of a factory that reads scene-graph streams (the scene's
// resource manager): textures read there link to its texture manager.
class CTextureContext : public CFactoryContext {
public:
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	virtual CTextureManager* GetTextureManager() const = 0;

	static const SClassDesc s_ClassDesc; // "CTextureContext"
};

class CTexture : public CDBTextureObject {
	VORN_DECLARE_SERIALIZABLE(CTexture)
public:
	CTexture();
	CTexture(const String& name, UI32 uiFlags);
	~CTexture() override;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;

	virtual UI64 GetFileStamp() const { return 0; }
	virtual const float* GetUVRect() const { return m_aUV; }
	virtual void SetUVRect(float uMin, float vMin, float uMax, float vMax);
	virtual I32 GetMipCount() const { return 0; }
	virtual bool IsSameTexture(const CTexture* pOther) const { return pOther == this; }
	virtual void Bind() {}
	bool IsReady() const override { return true; }
	// Told after a reload of the database resource that loaded the texture.
	void ApplyReloadFlag(bool) override {}
	// The size a single-image draw plate gives its box.
	bool GetPixelSize(I32& iWidth, I32& iHeight) const override {
		iWidth = m_Size.iWidth;
		iHeight = m_Size.iHeight;
		return true;
	}

	const STextureSize& GetSize() const { return m_Size; }
	UI32 GetFlags() const { return m_uiFlags; }
	const String& GetName() const { return m_strName; }
	const char* GetNameCStr() const { return m_strName.GetText(); }
	CTextureManager* GetManager() const;
	void SetManager(CTextureManager* pManager);

protected:
	STextureSize m_Size;
	UI32 m_uiFlags;
	String m_strName;
	CProxyObject* m_pManager;
	float m_aUV[4];
};

// Not a CRefObject: the manager counts its users (see DecRef).
class CTextureData {
public:
	CTextureData();
	virtual const SClassDesc* GetClassDesc() const { return &s_ClassDesc; }
	virtual ~CTextureData() = 0;
	virtual void ReleaseDeviceTexture() = 0;
	virtual bool UploadFor(CTextureManager* pManager, CTexture* pTexture) = 0;
	virtual bool Upload(CTextureManager* pManager, UI32 uiFlags) = 0;
	virtual bool Reload(CTextureManager*, const String&, bool) { return false; }
	virtual UI64 GetFileStamp() const { return 0; }
	virtual void SetFileStamp(UI64) {}

	// Holds the image and takes its size and face-0 mip count; null only
	// drops the image.
	void SetImage(CImage* pImage);
	// Takes one user away; true when the data must go (the count was 1 or
	// less). False for null.
	static bool DecRef(CTextureData* pData);

	I32 m_iCount;
	I32 m_iWidth;
	I32 m_iHeight;
	I32 m_iMipCount;
	TSmartPtr<CImage> m_spImage;
	String m_strName;
	float m_aUV[4];
	UI32 m_uiFlags;

	static const SClassDesc s_ClassDesc; // "CTextureData", no parent
};

class CTextureManager : public CRefObject, public IDBTextureSource {
public:
	static constexpr UI32 LAST_INDEX = 0xFFFFFFFFu;

	// deviceCaps: the compressed families the device takes (0x1 PVRTC, 0x2
	// ETC1, 0x4 ATC, 0x8 S3TC, 0x10 BGRA, 0x40 ETC2, 0x80 ASTC).
	explicit CTextureManager(UI32 uiDeviceCaps = 0);
	~CTextureManager() override;
	CTextureManager(const CTextureManager&) = delete;
	CTextureManager& operator=(const CTextureManager&) = delete;

	// The engine texture manager's interface; the base does nothing.
	virtual TSmartPtr<CTexture> CreateTexture(const String& name, UI32 uiFlags);
	virtual void ReleaseTextureData(CTextureData*) {}
	virtual CTextureData* LoadTextureData(const String&, UI32, CTextureData*) { return nullptr; }
	virtual bool IsUploadEnabled() const { return false; }
	virtual void RequestReload() {}
	virtual void RequestReloadModified() {}
	virtual void SuspendUploads() {}
	virtual void ResumeUploads() {}
	virtual bool GetTrackedNames(TArray<String>&) { return false; }
	virtual bool IsReloadBusy() const { return false; }
	virtual void Update() {}
	virtual TSmartPtr<CImage> LoadImage(const String&, UI32) { return nullptr; }
	virtual TSmartPtr<CTexture> CreateTextureFromImage(CImage*, const String&, const float*, UI32) { return nullptr; }
	virtual void SetMipSkip(I32) {}
	virtual CTextureData* CreateTextureData(CImage*, const String&, const float*) { return nullptr; }

	// The database's texture source: CreateTexture under its own name.
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 uiFlags) override;
	void SetLoadFlag(bool bFlag) override { m_bLoadFlag = bFlag; }
	bool GetLoadFlag() const { return m_bLoadFlag; }
	// While set, every texture made or read is appended as a weak link (its
	// weak record with one added count, which the list's owner releases).
	void SetResourceList(TArray<CProxyObject*>* pList) override { m_pResourceList = pList; }
	void ClearResourceList() override { m_pResourceList = nullptr; }
	TArray<CProxyObject*>* GetResourceList() const { return m_pResourceList; }
	void RecordLoadedTexture(CTexture* pTexture);

	// Search paths: '\' becomes '/', a trailing '/' is added; the default
	// index appends unless the path is there already (case ignored).
	void AddTexturePath(const char* text, UI32 index = LAST_INDEX);
	bool HasTexturePath(const char* text) const;
	const TArray<String>& GetTexturePaths() const { return m_aSearchPaths; }
	// The folder of each scene file being read; relative search paths ("../")
	// are taken against the top.
	void PushFolder(const String& filePath);
	void PopFolder();
	// The folder of the file being read, or the empty string.
	String GetTopFolder() const { return m_aFolders.IsEmpty() ? String() : m_aFolders[m_aFolders.GetCount() - 1]; }

	// The name as it stands when it exists (or when no search path was
	// added), else the first search-path candidate of its file name that
	// exists; out holds the last name tried. Names that climb out of the
	// device's root or are absolute are never found.
	bool ResolvePath(CFileDevice* pDevice, const String& name, String& out) const;
	bool GetSearchPrefix(UI32 index, String& out) const;

	UI32 GetDeviceCaps() const { return m_uiDeviceCaps; }
	bool IsETC1Only() const { return m_bETC1Only; }

	TEventHandler<Event_TexturesReloaded> m_evReloaded;

protected:
	bool m_bPathSearch;
	TArray<String> m_aSearchPaths;
	UI32 m_uiDeviceCaps;
	bool m_bETC1Only;
	bool m_bLoadFlag;
	TArray<CProxyObject*>* m_pResourceList;
	TArray<String> m_aFolders;
};

} // namespace vorn
