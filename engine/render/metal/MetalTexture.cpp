/*
 * Turns decoded images into Metal textures and gives the engine handles that bind them. A data
 * object keeps its image until an upload succeeds and then holds just the texture and sampler, so
 * a failed upload can be tried again. A handle either shares data obtained through the texture
 * manager or owns data that shows a render target, and this decides how the data is freed. Binding
 * and readiness checks first try a waiting upload, so either call may create device objects.
 */
#include "engine/render/metal/MetalTexture.h"

#include "engine/platform/mtl/MTLDevice.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/metal/MetalRenderInjector.h"

namespace vorn {

using namespace mtl;

const SClassDesc CTextureDataMETAL::s_ClassDesc = {"CTextureDataMETAL", &CTextureData::s_ClassDesc};
VORN_DEFINE_SERIALIZABLE(CTextureMETAL, CTexture, FourCC("TEXT"), 0, 0, "CTextureMETAL");

namespace {

// Walks the class descriptions up to the root and compares addresses, so subclasses pass and null
// does not. The casts to CTextureDataMETAL below depend on this test.
bool IsMetalData(const CTextureData* pData) {
	for (const SClassDesc* p = pData ? pData->GetClassDesc() : nullptr; p; p = p->pParent)
		if (p == &CTextureDataMETAL::s_ClassDesc)
			return true;
	return false;
}

// Relies on the PVRTC formats, linear and sRGB, being consecutive in Metal's enumeration.
bool IsPVRTC(MTLPixelFormat format) {
	return format >= MTLPixelFormatPVRTC_RGB_2BPP && format <= MTLPixelFormatPVRTC_RGBA_4BPP_sRGB;
}

} // namespace

// ---- data ---------------------------------------------------------------------------------

CTextureDataMETAL::CTextureDataMETAL(IRenderTarget* pTarget) {
	if (!pTarget)
		return;
	m_iWidth = I32(pTarget->GetWidth());
	m_iHeight = I32(pTarget->GetHeight());
	// A target of another class still gives its size, but no texture or sampler.
	if (IsKindOf(pTarget, &METAL_RenderTarget::s_ClassDesc)) {
		const METAL_RenderTarget* pMetal = static_cast<const METAL_RenderTarget*>(pTarget);
		m_spTexture = pMetal->GetBindTexture(0);
		m_spSampler = pMetal->GetSamplerState();
	}
}

CTextureDataMETAL::~CTextureDataMETAL() { ReleaseDeviceTexture(); }

// Does not bring the image back: after a successful upload there is none left, so a new image is
// needed before the texture can be uploaded again.
void CTextureDataMETAL::ReleaseDeviceTexture() {
	m_spTexture = nullptr;
	m_spSampler = nullptr;
}

bool CTextureDataMETAL::UploadFor(CTextureManager* pManager, CTexture* pTexture) {
	return Upload(pManager, pTexture ? pTexture->GetFlags() : 0);
}

MTLPixelFormat CTextureDataMETAL::ToMTLPixelFormat(EPixelFormat format, I32 iColorSpace) {
	// Colour space 0 selects the linear format and 1 the sRGB one. The packed 16-bit formats have
	// no sRGB form here and give invalid.
	if (iColorSpace != 0 && iColorSpace != 1)
		return MTLPixelFormatInvalid;
	const bool s = iColorSpace == 1;
	switch (format) {
	case RGBA_8888: return s ? MTLPixelFormatRGBA8Unorm_sRGB : MTLPixelFormatRGBA8Unorm;
	case L_8: return s ? MTLPixelFormatR8Unorm_sRGB : MTLPixelFormatR8Unorm;
	case LA_88: return s ? MTLPixelFormatRG8Unorm_sRGB : MTLPixelFormatRG8Unorm;
	case RGB_565: return s ? MTLPixelFormatInvalid : MTLPixelFormatB5G6R5Unorm;
	case RGB_555:
	case RGBA_5551: return s ? MTLPixelFormatInvalid : MTLPixelFormatA1BGR5Unorm;
	case RGBA_4444: return s ? MTLPixelFormatInvalid : MTLPixelFormatABGR4Unorm;
	case PVRTC2_RGB: return s ? MTLPixelFormatPVRTC_RGB_2BPP_sRGB : MTLPixelFormatPVRTC_RGB_2BPP;
	case PVRTC4_RGB: return s ? MTLPixelFormatPVRTC_RGB_4BPP_sRGB : MTLPixelFormatPVRTC_RGB_4BPP;
	case PVRTC2: return s ? MTLPixelFormatPVRTC_RGBA_2BPP_sRGB : MTLPixelFormatPVRTC_RGBA_2BPP;
	case PVRTC4: return s ? MTLPixelFormatPVRTC_RGBA_4BPP_sRGB : MTLPixelFormatPVRTC_RGBA_4BPP;
	case ETC2_RGB: return s ? MTLPixelFormatETC2_RGB8_sRGB : MTLPixelFormatETC2_RGB8;
	case ETC2_RGBA1: return s ? MTLPixelFormatETC2_RGB8A1_sRGB : MTLPixelFormatETC2_RGB8A1;
	case ETC2_RGBA: return s ? MTLPixelFormatEAC_RGBA8_sRGB : MTLPixelFormatEAC_RGBA8;
	default: break;
	}
	// The ASTC footprints keep their order: the code's low byte is 1..14.
	if ((UI32(format) & 0xFF000000u) == UI32(G_ASTC)) {
		// A low byte of 0 wraps round to a huge index, so it fails the range test just as values
		// above 14 do.
		const UI32 index = (UI32(format) & 0xFF) - 1;
		if (index < 14)
			return MTLPixelFormat((s ? MTLPixelFormatASTC_4x4_sRGB : MTLPixelFormatASTC_4x4_LDR) + index);
	}
	return MTLPixelFormatInvalid;
}

bool CTextureDataMETAL::Upload(CTextureManager* pManager, UI32 uiFlags) {
	CImage* pImage = m_spImage.Get();
	if (!pImage || !pManager || !pManager->IsUploadEnabled() || !pImage->GetData(0u))
		return false;
	// Metal has no 24-bit RGB format, so the pixels gain an alpha channel. This must come before
	// the format is chosen, and it changes the image itself.
	if (pImage->m_eFormat == RGB_888)
		pImage->Convert(RGBA_8888, true);
	const MTLPixelFormat format = ToMTLPixelFormat(pImage->m_eFormat, pImage->m_iColorSpace);
	MTLDevice* pDevice = CMetalRenderInjector::GetDevice();
	CMetalRenderInjector* pInjector = CMetalRenderInjector::Get();
	if (format == MTLPixelFormatInvalid || !pDevice || !pInjector)
		return false;
	const UI32 faces = pImage->m_uiFaceCount;
	// Counts the levels below the base, which is why the copy loop runs up to and including it:
	// with 3 there are four levels, and level 2 comes from mip image 1.
	const UI32 levels = pImage->GetMipCount(0);
	MTLTextureDescriptor desc =
		faces == 6 ? MTLTextureDescriptor::textureCubeDescriptorWithPixelFormat(format, pImage->m_uiWidth, levels != 0)
				   : MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, pImage->m_uiWidth, pImage->m_uiHeight, levels != 0);
	desc.usage |= MTLTextureUsageShaderRead;
	m_spTexture = pDevice->newTextureWithDescriptor(desc);
	if (!m_spTexture)
		return false;
	const SMTLFormatBlock block = MTLPixelFormatBlock(format);
	const UI64 blockBytes = block.uiBitsPerBlock / 8;
	for (UI32 f = 0; f < faces; ++f)
		for (UI32 l = 0; l <= levels; ++l) {
			const CImage* pSource = l == 0 ? pImage : pImage->GetMipImage(f, l - 1);
			// Level 0 of every face lies in the main image, while each smaller level is an image
			// of its own with its pixels at face 0.
			const byte* pPixels = !pSource ? nullptr : l == 0 ? pImage->GetData(f) : pSource->GetData(0u);
			if (!pPixels)
				continue;
			const UI32 w = pSource->m_uiWidth, h = pSource->m_uiHeight;
			// Never read past the source: a level shorter than Metal's
			// storage for its size is left out.
			if (pSource->GetDataSize(l == 0 ? f : 0) < MTLPixelFormatImageSize(format, w, h))
				continue;
			UI64 bytesPerRow, bytesPerImage;
			// Metal requires both strides to be 0 for PVRTC data.
			if (IsPVRTC(format)) {
				bytesPerRow = bytesPerImage = 0;
			} else if (block.uiBlockWidth == 1) {
				bytesPerRow = UI64(w) * block.uiBitsPerBlock / 8;
				bytesPerImage = bytesPerRow * h;
			} else {
				// Counts whole blocks, rounding up: 10 pixels in blocks 4 wide and 8 bytes each
				// make 3 blocks, so 24 bytes per row.
				bytesPerRow = (UI64(w) + block.uiBlockWidth - 1) / block.uiBlockWidth * blockBytes;
				if (bytesPerRow < blockBytes)
					bytesPerRow = blockBytes;
				bytesPerImage = bytesPerRow * h < blockBytes ? blockBytes : bytesPerRow * h;
			}
			m_spTexture->replaceRegion(MTLRegionMake2D(0, 0, w, h), l, f, pPixels, bytesPerRow, bytesPerImage);
		}
	// Uploads may have been switched off during the copying. The new texture is then dropped and
	// the image kept for a later try.
	if (!pManager->IsUploadEnabled()) {
		m_spTexture = nullptr;
		return false;
	}
	// Without smaller levels the mipmap flag is cleared, so the sampler does not ask for levels
	// the texture lacks.
	m_spSampler = pInjector->GetSampler(levels == 0 ? uiFlags & ~UI32(TEXTURE_MIPMAPS) : uiFlags);
	// Let go only now that nothing can fail any more; every earlier return leaves the image in
	// place for a retry.
	m_spImage = nullptr;
	return true;
}

// ---- textures ------------------------------------------------------------------------------

CTextureMETAL::CTextureMETAL(CTextureData* pData, UI32 uiFlags) : CTexture(String(), uiFlags) {
	// Data of another class is not kept. The handle then stays empty, and the other methods check
	// for that.
	if (!IsMetalData(pData))
		return;
	m_pData = static_cast<CTextureDataMETAL*>(pData);
	m_Size = STextureSize {m_pData->m_iWidth, m_pData->m_iHeight};
	m_strName = m_pData->m_strName;
}

// The added flag makes the destructor delete this data directly, since it never came from the
// manager.
CTextureMETAL::CTextureMETAL(IRenderTarget* pTarget, UI32 uiFlags) : CTexture(String(), uiFlags | TEXTURE_OWNS_DATA) {
	m_pData = new CTextureDataMETAL(pTarget);
	m_Size = STextureSize {m_pData->m_iWidth, m_pData->m_iHeight};
	m_strName = m_pData->m_strName;
}

CTextureMETAL::~CTextureMETAL() {
	if (!m_pData)
		return;
	CTextureManager* pManager = GetManager();
	// Owned data is deleted outright; shared data goes back through the manager, which must be
	// asked before the plain count is used.
	if (m_uiFlags & TEXTURE_OWNS_DATA) {
		delete m_pData;
	} else if (pManager) {
		pManager->ReleaseTextureData(m_pData);
	} else if (CTextureData::DecRef(m_pData)) {
		// Without a manager the count still says whether another texture
		// shares the data.
		delete m_pData;
	}
	m_pData = nullptr;
}

bool CTextureMETAL::Read(CStreamReader& reader) {
	if (!CTexture::Read(reader))
		return false;
	CTextureManager* pManager = GetManager();
	if (!pManager)
		return false;
	// The base class has to read first, because the name and flags used here come from the stream.
	CTextureData* pData = pManager->LoadTextureData(m_strName, m_uiFlags, nullptr);
	m_pData = IsMetalData(pData) ? static_cast<CTextureDataMETAL*>(pData) : nullptr;
	pManager->RecordLoadedTexture(this);
	if (m_pData) {
		m_Size = STextureSize {m_pData->m_iWidth, m_pData->m_iHeight};
		m_strName = m_pData->m_strName;
	}
	// Still true when no Metal data was found: the stream was read, and the handle is left empty.
	return true;
}

const float* CTextureMETAL::GetUVRect() const { return m_pData ? m_pData->m_aUV : CTexture::GetUVRect(); }

// Handles are the same when they share one data object, whatever their names or flags. Two empty
// Metal handles also compare equal.
bool CTextureMETAL::IsSameTexture(const CTexture* pOther) const {
	return pOther && IsKindOf(pOther, &CTextureMETAL::s_ClassDesc) &&
		   static_cast<const CTextureMETAL*>(pOther)->m_pData == m_pData;
}

// Does nothing once a device texture exists or the image is gone, so it is cheap to call
// repeatedly. The result is not returned; callers look at the texture instead.
void CTextureMETAL::UploadIfNeeded() {
	CTextureManager* pManager = GetManager();
	if (m_pData && !m_pData->m_spTexture && m_pData->m_spImage && m_pData->m_spImage->IsUploadable() && pManager)
		m_pData->UploadFor(pManager, this);
}

void CTextureMETAL::Bind() {
	if (!m_pData)
		return;
	if (!m_pData->m_spTexture)
		UploadIfNeeded();
	// If the upload did not work the texture passed is null, and the injector binds its white
	// texture. A handle without data returned earlier and leaves the slot as it was.
	if (CMetalRenderInjector* pInjector = CMetalRenderInjector::Get())
		pInjector->SetTextureAndSampler(m_pData->m_spTexture.Get(), m_pData->m_spSampler.Get());
}

bool CTextureMETAL::IsReady() const {
	if (!m_pData)
		return false;
	// The cast is needed because this const query may carry out the waiting upload, so the first
	// call can be slow and belongs on the main thread.
	if (!m_pData->m_spTexture)
		const_cast<CTextureMETAL*>(this)->UploadIfNeeded();
	return m_pData->m_spTexture.Get() != nullptr;
}

} // namespace vorn
