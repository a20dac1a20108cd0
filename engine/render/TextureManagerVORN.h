/*
 * TextureManagerVORN.h: CTextureManagerVORN, the texture manager the engine
 * makes (CreateTextureManager, called by the scene's resource manager). It
 * finds a texture file through the search paths (and an "etc" variant on
 * ETC1-only devices), decodes it with the codec of its extension, fixes the
 * image up for what the device samples, has the installed render device make
 * the texture data and caches that data by path, so every texture of one
 * file shares one upload. The cache holds no count of its own: the data
 * lives while a texture uses it. Main thread only.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/render/TextureManager.h"
#include "engine/render/image/ImageCodec.h"

namespace vorn {

// What the manager asks of a texture reloader; nothing in the engine makes
// one, the manager only holds the slot.
class ITextureReloader : public CRefObject {
public:
	// Empties the list, then appends each tracked data's name.
	virtual void GetTrackedNames(TArray<String>& names) = 0;
	virtual bool IsBusy() const = 0;
	// Hands every deferred release to the manager and forgets them.
	virtual void PassDeferredReleases(CTextureManager* pManager) = 0;
};

// Texture paths: ASCII case and the two slashes do not count.
struct STexturePathHash {
	static constexpr UI32 BUCKETS = 128;
	static UI32 Bucket(const String& key);
};
struct STexturePathCompare {
	static bool Equals(const String& a, const String& b);
};

class CTextureManagerVORN : public CTextureManager {
public:
	explicit CTextureManagerVORN(UI32 uiDeviceCaps);
	~CTextureManagerVORN() override;

	TSmartPtr<CTexture> CreateTexture(const String& name, UI32 uiFlags) override;
	void ReleaseTextureData(CTextureData* pData) override;
	CTextureData* LoadTextureData(const String& name, UI32 uiFlags, CTextureData* pReloadInto) override;
	bool IsUploadEnabled() const override { return m_bUploadsEnabled; }
	void RequestReload() override { m_iReloadRequest = 1; }
	void RequestReloadModified() override { m_iReloadRequest = 2; }
	void SuspendUploads() override { m_bUploadsEnabled = false; }
	void ResumeUploads() override { m_bUploadsEnabled = true; }
	bool GetTrackedNames(TArray<String>& names) override;
	bool IsReloadBusy() const override;
	void Update() override;
	TSmartPtr<CImage> LoadImage(const String& name, UI32 uiFlags) override;
	TSmartPtr<CTexture> CreateTextureFromImage(CImage* pImage, const String& name, const float* pUV, UI32 uiFlags) override;
	void SetMipSkip(I32 iLevels) override;
	CTextureData* CreateTextureData(CImage* pImage, const String& name, const float* pUV) override;

	// Enters the codec at the head of the extension's chain (no duplicate test).
	void RegisterCodec(const char* extension, CImageCodec* pCodec);
	CImageCodec* FindCodec(const String& extension) const;
	CTextureData* FindCachedData(const String& path) const { return m_Cache.Find(path, nullptr); }
	void RemoveCachedData(CTextureData* pData);
	// On ETC1-only devices, folder/etc/file when that exists on the main device.
	void UseETC1Variant(String& path) const;
	void SetReloader(ITextureReloader* pReloader) { m_spReloader = pReloader; }
	I32 GetReloadRequest() const { return m_iReloadRequest; }

	typedef TMap<String, CTextureData*, STexturePathHash, TStdAllocator<256, 64>, STexturePathCompare> Cache;
	const Cache& GetCache() const { return m_Cache; }

private:
	bool Supports(UI32 uiBits) const { return (m_uiDeviceCaps & uiBits) != 0; }
	// Step 10 of a load: compressed families the device cannot sample (and
	// DXT, ATC and ASTC always) convert; the answer is whether the power-of-
	// two step is forced (PVRTC without PVRTC).
	bool FixUpCompressed(CImage* pImage) const;
	bool ConvertForDevice(CImage* pImage, EPixelFormat fallback) const;
	// The device for the flags and the path after the search; false (with
	// the "TEXTURE" report) when the search fails.
	CFileDevice* ChooseDevice(UI32 uiFlags) const;
	TSmartPtr<CImage> Decode(CFileDevice* pDevice, const String& path, const String& imageName) const;

	I32 m_iReloadRequest = 0;
	Cache m_Cache;
	TMap<String, TSmartPtr<CImageCodec>, TStdHash<8>, TStdAllocator<256, 64>> m_Codecs;
	bool m_bUploadsEnabled = true;
	TSmartPtr<ITextureReloader> m_spReloader;
};

// The engine's texture manager over the platform's compressed-format mask.
TSmartPtr<CTextureManager> CreateTextureManager();
// The installed render device's texture class, entered in the factory.
void RegisterDeviceTextureCreator(CObjectFactory* pFactory);

} // namespace vorn
