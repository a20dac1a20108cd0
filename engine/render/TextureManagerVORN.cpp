/*
 * Turns texture names and ready images into device textures, and takes shared data apart when its
 * last user leaves. CreateTexture leans on LoadTextureData, which resolves the name, asks the
 * cache, and on a miss decodes, converts, resizes and uploads before entering the data under its
 * resolved path. LoadTextureData adds one count for its caller, and ReleaseTextureData gives one
 * back. CreateTextureFromImage joins the same route at CreateTextureData but stays out of the
 * cache. Texture data can only be made while a render device is installed; without one these calls
 * answer null.
 */
#include "engine/render/TextureManagerVORN.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/text/Path.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/image/ImageCodecDDS.h"
#include "engine/render/image/ImageCodecJPG.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/render/image/ImageCodecPTEX.h"
#include "engine/render/image/ImageCodecPVR.h"
#include "engine/render/image/ImageCodecTGA.h"

#include <string>

namespace vorn {

namespace {

constexpr UI32 CAP_PVRTC = 0x1, CAP_ETC1 = 0x2, CAP_ATC = 0x4, CAP_S3TC = 0x8, CAP_ETC2 = 0x40;
constexpr UI32 POW2_LIMIT = 2048;

// The hash and the comparison both fold through this, so paths that compare equal land in the same
// bucket. Change one use and the other must follow.
UI32 FoldPathChar(UI32 c) {
	if (c >= 'A' && c <= 'Z')
		return c + ('a' - 'A');
	return c == '\\' ? UI32('/') : c;
}

// The last three characters in lower case: "PNG" is "png", ".jpeg" "peg".
String CodecKey(const String& path) {
	const I32 n = path.GetLength();
	// Too short to hold a key. FindCodec answers null for the empty string, so Decode gives up on
	// such a path.
	if (n < 3)
		return String();
	char key[4];
	for (I32 i = 0; i < 3; ++i) {
		const char c = path[n - 3 + i];
		key[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
	}
	key[3] = 0;
	return String(key);
}

} // namespace

UI32 STexturePathHash::Bucket(const String& key) {
	UI32 h = 5381;
	const char* p = key.GetText();
	for (I32 i = 0; p && i < key.GetLength(); ++i)
		h = h * 33u + UI32(I32(I8(UI8(FoldPathChar(UI8(p[i]))))));
	h = HashFold(h);
	// Both masked terms are below 128, so their XOR is a valid index for BUCKETS. The masks must
	// change if BUCKETS does.
	return (h & 0x7F) ^ ((h >> 1) & 0x3F);
}

bool STexturePathCompare::Equals(const String& a, const String& b) {
	// Folding swaps one character for one other, so paths of different length cannot match.
	if (a.GetLength() != b.GetLength())
		return false;
	for (I32 i = 0; i < a.GetLength(); ++i)
		if (FoldPathChar(UI8(a[i])) != FoldPathChar(UI8(b[i])))
			return false;
	return true;
}

TSmartPtr<CTextureManager> CreateTextureManager() {
	CPlatform* pPlatform = Platform();
	// With no platform the mask is 0, and FixUpCompressed then converts each compressed image to
	// the plain fallback format.
	return TSmartPtr<CTextureManager>(new CTextureManagerVORN(pPlatform ? UI32(pPlatform->GetTextureFormats()) : 0));
}

void RegisterDeviceTextureCreator(CObjectFactory* pFactory) {
	if (CRender* pDevice = CRender::Get())
		pDevice->RegisterTextureCreator(pFactory);
}

// ---- construction ------------------------------------------------------------------

CTextureManagerVORN::CTextureManagerVORN(UI32 uiDeviceCaps) : CTextureManager(uiDeviceCaps) {
	// Keys must have the form CodecKey produces, three lower-case characters. A ".jpeg" file asks
	// for "peg", finds no codec and does not decode.
	RegisterCodec("tga", new CImageCodec_TGA());
	RegisterCodec("pvr", new CImageCodec_PVR());
	RegisterCodec("dds", new CImageCodec_DDS());
	RegisterCodec("jpg", new CImageCodec_JPG());
	RegisterCodec("png", new CImageCodec_PNG());
	RegisterCodec("ptx", new CImageCodec_PTEX());
}

CTextureManagerVORN::~CTextureManagerVORN() {
	// The cache holds no count: a texture still alive keeps its data and
	// frees it itself once it finds its manager gone.
	m_spReloader = nullptr;
}

void CTextureManagerVORN::RegisterCodec(const char* extension, CImageCodec* pCodec) {
	m_Codecs.Insert(String(extension), TSmartPtr<CImageCodec>(pCodec));
}

CImageCodec* CTextureManagerVORN::FindCodec(const String& extension) const {
	return extension.IsEmpty() ? nullptr : m_Codecs.Find(extension, nullptr).Get();
}

void CTextureManagerVORN::SetMipSkip(I32 iLevels) {
	// Reaches only the codecs registered by now, and acts on later decodes; images already loaded
	// keep their mips.
	for (auto& link : m_Codecs)
		if (link.m_Value)
			link.m_Value->m_iMipSkip = iLevels;
}

void CTextureManagerVORN::RemoveCachedData(CTextureData* pData) {
	if (pData)
		m_Cache.Remove(pData->m_strName, pData);
}

void CTextureManagerVORN::UseETC1Variant(String& path) const {
	if (!m_bETC1Only)
		return;
	std::string text(path.GetText() ? path.GetText() : "");
	for (char& c : text)
		if (c == '\\')
			c = '/';
	const String normal(text.c_str());
	// A file at the root has its variant in "etc/", not in "/etc/".
	String variant = GetDirectory(normal, false);
	// For example "textures\a.ptx" is tried as "textures/etc/a.ptx". The caller's path changes
	// only if that file exists.
	variant.Append(variant.IsEmpty() ? "etc/" : "/etc/");
	variant.Append(GetFileName(normal, true));
	CPlatform* pPlatform = Platform();
	CFileDevice* pMain = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (pMain && StaysInsideRoot(variant) && pMain->Exists(variant.GetText(), 0))
		path = variant;
}

// ---- loading -------------------------------------------------------------------------

CFileDevice* CTextureManagerVORN::ChooseDevice(UI32 uiFlags) const {
	CPlatform* pPlatform = Platform();
	if (!pPlatform || (uiFlags & TEXTURE_ALT_DEVICE))
		return nullptr; // no extra file device on this platform
	return (uiFlags & TEXTURE_SAVE_DEVICE) ? pPlatform->GetSaveFileDevice() : pPlatform->GetFileDevice();
}

TSmartPtr<CImage> CTextureManagerVORN::Decode(CFileDevice* pDevice, const String& path, const String& imageName) const {
	// A null device, as ChooseDevice gives for TEXTURE_ALT_DEVICE, ends here as a null image.
	TSmartPtr<CFile> spFile = pDevice ? pDevice->Open(path.GetText(), 0) : nullptr;
	if (!spFile)
		return nullptr;
	CImageCodec* pCodec = FindCodec(CodecKey(path));
	if (!pCodec)
		return nullptr;
	return pCodec->Decode(spFile->GetStream(), imageName);
}

// Tries the device's compressed families in order of preference. A failed conversion falls through
// to the next choice, and the fallback format comes last.
bool CTextureManagerVORN::ConvertForDevice(CImage* pImage, EPixelFormat fallback) const {
	if (Supports(CAP_S3TC) && pImage->Convert(G_DXT, true))
		return true;
	if (Supports(CAP_ATC) && pImage->Convert(G_ATC, true))
		return true;
	if (Supports(CAP_ETC1) && pImage->Convert(fallback, true))
		return true;
	return pImage->Convert(fallback, true);
}

bool CTextureManagerVORN::FixUpCompressed(CImage* pImage) const {
	const EPixelFormat format = pImage->m_eFormat;
	if (!pixelformat::IsCompressed(format))
		return false;
	// Stays true for compressed formats that none of the tests below names, so those convert even
	// on a device that supports their family.
	bool bConvert = true;
	bool bForcePow2 = false;
	if (pixelformat::IsPVRTC(format))
		bConvert = bForcePow2 = !Supports(CAP_PVRTC);
	else if (pixelformat::IsETC1(format))
		bConvert = !Supports(CAP_ETC1);
	else if (pixelformat::IsETC2(format))
		bConvert = !Supports(CAP_ETC2);
	if (bConvert) {
		// Cleared first, so that an image whose conversion fails is left marked as not uploadable.
		pImage->ClearUploadable();
		if (ConvertForDevice(pImage, G_RGB16))
			pImage->SetUploadable();
	}
	return bForcePow2;
}

// The order matters: the search runs before the cache lookup because the cache is keyed by
// resolved path, and two names that resolve to one file then share one data.
CTextureData* CTextureManagerVORN::LoadTextureData(const String& name, UI32 uiFlags, CTextureData* pReloadInto) {
	if (name.IsEmpty())
		return nullptr;
	CFileDevice* pDevice = ChooseDevice(uiFlags);
	String path = name;
	if (!(uiFlags & (TEXTURE_SAVE_DEVICE | TEXTURE_ALT_DEVICE | TEXTURE_NO_PATH_SEARCH))) {
		String resolved;
		if (!ResolvePath(pDevice, name, resolved)) {
			if (CPlatform* pPlatform = Platform())
				pPlatform->ReportMissingResource("TEXTURE", name.GetText());
			return nullptr;
		}
		path = resolved;
	}
	// A reload must skip the cache, since a lookup could hand back the old data without reading
	// the file again.
	const bool bUseCache = !(uiFlags & TEXTURE_ALT_DEVICE) && !pReloadInto;
	if (bUseCache) {
		if (CTextureData* pCached = FindCachedData(path)) {
			// The path alone decides a hit, so the data keeps the flags of its first load whatever
			// this caller passes.
			++pCached->m_iCount;
			return pCached;
		}
	}
	// The file may be the ETC1 variant; the image, the cache and the data
	// keep the name asked for.
	String filePath = path;
	UseETC1Variant(filePath);
	TSmartPtr<CImage> spImage = Decode(pDevice, filePath, filePath);
	if (!spImage)
		return nullptr;
	if (uiFlags & TEXTURE_SRGB)
		spImage->m_iColorSpace = 1;
	const bool bForcePow2 = FixUpCompressed(spImage.Get());
	Rect uv {0.0f, 0.0f, 1.0f, 1.0f};
	// Runs after the format fix-up, which may force this step. Padding gets uv to narrow to the
	// used part; scaling leaves the full 0 to 1 range.
	if (((uiFlags & TEXTURE_POW2) || bForcePow2) && !spImage->IsPowerOfTwo()) {
		const bool bDone = (uiFlags & TEXTURE_PAD_POW2) ? spImage->PadToPowerOfTwo(POW2_LIMIT, uv)
														: spImage->ScaleToPowerOfTwo(POW2_LIMIT);
		if (!bDone)
			return nullptr;
	}
	const float aUV[4] = {uv.x, uv.y, uv.w, uv.h};
	CTextureData* pData = pReloadInto;
	if (pData) {
		// The object stays the same, so textures that already point at this data see the new
		// image.
		pData->SetImage(spImage.Get());
	} else {
		pData = CreateTextureData(spImage.Get(), path, aUV);
		if (!pData)
			return nullptr;
	}
	pData->m_uiFlags = uiFlags;
	// This count belongs to the caller, who returns it through ReleaseTextureData.
	++pData->m_iCount;
	// A failed upload is retried when a texture of the data is first bound.
	pData->Upload(this, uiFlags);
	// Entered last, so that a failed decode or resize leaves no entry and the next request tries
	// again.
	if (bUseCache)
		m_Cache.Insert(path, pData);
	return pData;
}

// Conversions here change the caller's image in place. A null image or a missing render device
// gives null.
CTextureData* CTextureManagerVORN::CreateTextureData(CImage* pImage, const String& name, const float* pUV) {
	CRender* pDevice = CRender::Get();
	if (!pImage || !pDevice)
		return nullptr;
	// What each device samples of the plain formats (conversion failures are
	// left to the upload). The GL form of RGB_555 is one GL refuses: 565 it is.
	const EPixelFormat format = pImage->m_eFormat;
	const I32 language = pDevice->GetShaderLanguage();
	if (language == 1 && (format == RGB_888 || format == LA_88 || format == L_8))
		pImage->Convert(RGBA_8888, true);
	else if (language == 0 && (format == LA_88 || format == L_8))
		pImage->Convert(RGBA_8888, true);
	else if (language == 0 && format == RGB_555)
		pImage->Convert(RGB_565, true);
	CTextureData* pData = pDevice->CreateTextureData();
	if (!pData)
		return nullptr;
	// Must follow the conversions, because SetImage takes the size and mip count from the image as
	// it is now.
	pData->SetImage(pImage);
	pData->m_strName = name;
	if (pUV)
		for (int i = 0; i < 4; ++i)
			pData->m_aUV[i] = pUV[i];
	return pData;
}

TSmartPtr<CTexture> CTextureManagerVORN::CreateTexture(const String& name, UI32 uiFlags) {
	CTextureData* pData = LoadTextureData(name, uiFlags, nullptr);
	if (!pData)
		return nullptr;
	CRender* pDevice = CRender::Get();
	// The texture gets the low 32 bits of the 64-bit file stamp.
	TSmartPtr<CTexture> spTexture(pDevice ? pDevice->CreateTexture(pData, uiFlags, UI32(pData->GetFileStamp())) : nullptr);
	if (!spTexture) {
		ReleaseTextureData(pData); // the count taken for a texture that never came
		return nullptr;
	}
	spTexture->SetManager(this);
	RecordLoadedTexture(spTexture.Get());
	return spTexture;
}

void CTextureManagerVORN::ReleaseTextureData(CTextureData* pData) {
	if (!pData || !CTextureData::DecRef(pData))
		return;
	// The cache entry has to go before the delete, or FindCachedData would later return a dangling
	// pointer.
	pData->ReleaseDeviceTexture();
	RemoveCachedData(pData);
	delete pData;
}

// Gives the decoded image alone: no cache, no format fix-up and no ETC1 variant, so two calls
// decode the file twice.
TSmartPtr<CImage> CTextureManagerVORN::LoadImage(const String& name, UI32 uiFlags) {
	if (name.IsEmpty())
		return nullptr;
	CFileDevice* pDevice = ChooseDevice(uiFlags);
	String path = name;
	if (!(uiFlags & (TEXTURE_SAVE_DEVICE | TEXTURE_ALT_DEVICE)) && !ResolvePath(pDevice, name, path)) {
		// After a failed search path holds the last candidate tried, so the report shows that
		// rather than the name asked for.
		if (CPlatform* pPlatform = Platform())
			pPlatform->ReportMissingResource("TEXTURE", path.GetText());
		return nullptr;
	}
	return Decode(pDevice, path, path);
}

TSmartPtr<CTexture> CTextureManagerVORN::CreateTextureFromImage(CImage* pImage, const String& name, const float* pUV,
	UI32 uiFlags) {
	if (!pImage)
		return nullptr;
	Rect uv = pUV ? Rect {pUV[0], pUV[1], pUV[2], pUV[3]} : Rect {0.0f, 0.0f, 1.0f, 1.0f};
	// Resizes the caller's own image, not a copy.
	if ((uiFlags & TEXTURE_POW2) && !pImage->IsPowerOfTwo()) {
		const bool bDone = (uiFlags & TEXTURE_PAD_POW2) ? pImage->PadToPowerOfTwo(POW2_LIMIT, uv)
														: pImage->ScaleToPowerOfTwo(POW2_LIMIT);
		if (!bDone)
			return nullptr;
	}
	const float aUV[4] = {uv.x, uv.y, uv.w, uv.h};
	// The name is only a label here. Nothing is cached, so two calls with one name make two
	// separate data objects.
	CTextureData* pData = CreateTextureData(pImage, name, aUV);
	if (!pData)
		return nullptr;
	pData->Upload(this, uiFlags);
	// Needs no null test: CreateTextureData has already answered null if no device is installed.
	CRender* pDevice = CRender::Get();
	TSmartPtr<CTexture> spTexture(pDevice->CreateTexture(pData, uiFlags, 0));
	if (!spTexture) {
		ReleaseTextureData(pData);
		return nullptr;
	}
	spTexture->SetManager(this);
	spTexture->SetUVRect(aUV[0], aUV[1], aUV[2], aUV[3]);
	return spTexture;
}

// ---- reloading ---------------------------------------------------------------------

bool CTextureManagerVORN::GetTrackedNames(TArray<String>& names) {
	// With no reloader the list is left as it was, not emptied.
	if (!m_spReloader)
		return false;
	m_spReloader->GetTrackedNames(names);
	return true;
}

bool CTextureManagerVORN::IsReloadBusy() const { return m_spReloader && m_spReloader->IsBusy(); }

void CTextureManagerVORN::Update() {
	if (m_spReloader)
		m_spReloader->PassDeferredReleases(this);
	// A request lasts while the reloader is busy and is dropped by the first update that finds it
	// idle. With no reloader that is simply the next update.
	if (m_iReloadRequest != 0 && !IsReloadBusy())
		m_iReloadRequest = 0;
}

} // namespace vorn
