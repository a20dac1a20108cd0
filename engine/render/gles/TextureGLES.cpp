/*
 * Maps engine pixel formats to their GL forms, turns decoded images into GL textures and binds
 * them. A texture gets its data from a constructor or from Read; Bind and IsReady then go through
 * UploadIfDeferred and UploadFor to Upload, which makes the GL texture, fills the base level and
 * the mips, and lets go of the image. The GL name in the data is the shared state: NONE means not
 * uploaded, and once it is set later binds skip the upload. The flags decide filtering, wrapping
 * and who frees the data.
 */
#include "engine/render/gles/TextureGLES.h"

#include "engine/core/io/FileDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/gles/GLES20_RenderTarget.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"

#include <GLES2/gl2ext.h>

namespace vorn {

const SClassDesc CTextureDataGLES::s_ClassDesc = {"CTextureDataGLES", &CTextureData::s_ClassDesc};
VORN_DEFINE_SERIALIZABLE(CTextureGLES, CTexture, FourCC("TEXT"), 0, 0, "CTextureGLES");

// ---- pixel formats ---------------------------------------------------------------

SGLPixelFormat GLES_GetPixelFormat(EPixelFormat format, bool bSRGB) {
	// A type of 0 marks a compressed format, whose GL calls take no pixel type. An sRGB entry of 0
	// marks a format refused for sRGB images; L_8 and LA_88 repeat their linear form there and
	// upload without sRGB decoding.
	struct SRow {
		EPixelFormat eFormat;
		UI32 uiFormat, uiType, uiLinear, uiSRGB;
	};
	static const SRow s_aRows[] = {
		{RGB_888, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8, GL_SRGB8},
		{RGBA_8888, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8, GL_SRGB8_ALPHA8},
		{L_8, GL_RED, GL_UNSIGNED_BYTE, GL_R8, GL_R8},
		{LA_88, GL_RG, GL_UNSIGNED_BYTE, GL_RG8, GL_RG8},
		{RGB_565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB565, 0},
		{RGB_555, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB5_A1, 0},
		{RGBA_5551, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1, 0},
		{RGBA_4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA4, 0},
		{PVRTC2_RGB, GL_RGB, 0, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT},
		{PVRTC4_RGB, GL_RGB, 0, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT},
		{PVRTC2, GL_RGBA, 0, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT},
		{PVRTCII2, GL_RGBA, 0, GL_COMPRESSED_RGBA_PVRTC_2BPPV2_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV2_IMG},
		{PVRTC4, GL_RGBA, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT},
		{PVRTCII4, GL_RGBA, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV2_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV2_IMG},
		{DXT1, GL_RGB, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0},
		{DXT3, GL_RGBA, 0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0},
		{DXT5, GL_RGBA, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0},
		{ATCDX1, GL_RGB, 0, GL_ATC_RGB_AMD, 0},
		{ATCDX3, GL_RGBA, 0, GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, 0},
		{ATCDX5, GL_RGBA, 0, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0},
		{ETC1_RGB, GL_RGB, 0, GL_ETC1_RGB8_OES, 0},
		{ETC2_RGB, GL_RGB, 0, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2},
		{ETC2_RGBA1, GL_RGBA, 0, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2},
		{ETC2_RGBA, GL_RGBA, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC},
	};
	for (const SRow& row : s_aRows)
		if (row.eFormat == format)
			return {row.uiFormat, row.uiType, bSRGB ? row.uiSRGB : row.uiLinear};
	// The ASTC codes carry their block size's place in GL's list in the low byte.
	const UI32 code = UI32(format);
	// The fourteen GL constants follow one another from 4x4 up, so an offset is enough: code
	// 0x16000003 gives index 2, the third block size. Outside 1..14 the sum would name some other
	// constant.
	if ((code >> 24) == 0x16 && (code & 0xFF) >= 1 && (code & 0xFF) <= 14) {
		const UI32 index = (code & 0xFF) - 1;
		return {GL_RGBA, 0, (bSRGB ? GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR : GL_COMPRESSED_RGBA_ASTC_4x4_KHR) + index};
	}
	return {0, 0, 0};
}

namespace {

bool HasTextureStorage() {
	const CRenderGL2* pDevice = CRenderGL2::GetDevice();
	return pDevice && pDevice->GetExtensions()->HasExtension(6);
}

// A missing manager counts as uploads switched off. Upload asks again between its steps, so
// switching off midway drops the half-made texture.
bool UploadsEnabled(CTextureManager* pManager) { return pManager && pManager->IsUploadEnabled(); }

// One level of one face: the compressed or the plain call, into storage
// already made (sub-image) or not.
void UploadLevel(bool bStorage, GLenum target, GLint level, const SGLPixelFormat& gl, EPixelFormat format, UI32 w,
	UI32 h, const CImage* pImage, UI32 face) {
	const void* pData = pImage->GetData(face);
	const GLsizei size = GLsizei(pImage->GetDataSize(face));
	if (pixelformat::IsCompressed(format)) {
		if (bStorage)
			GLES_CompressedTexSubImage2D(target, level, 0, 0, GLsizei(w), GLsizei(h), gl.uiInternalFormat, size, pData);
		else
			GLES_CompressedTexImage2D(target, level, gl.uiInternalFormat, GLsizei(w), GLsizei(h), 0, size, pData);
	} else if (bStorage) {
		GLES_TexSubImage2D(target, level, 0, 0, GLsizei(w), GLsizei(h), gl.uiFormat, gl.uiType, pData);
	} else {
		GLES_TexImage2D(target, level, GLint(gl.uiInternalFormat), GLsizei(w), GLsizei(h), 0, gl.uiFormat, gl.uiType,
			pData);
	}
}

} // namespace

// ---- CTextureDataGLES ------------------------------------------------------------

CTextureDataGLES::CTextureDataGLES() : m_uiTarget(GL_TEXTURE_2D) {}

CTextureDataGLES::CTextureDataGLES(const GLES20_RenderTarget* pTarget) : m_uiTarget(GL_TEXTURE_2D) {
	if (!pTarget)
		return;
	m_iWidth = I32(pTarget->m_width);
	m_iHeight = I32(pTarget->m_height);
	m_uiTarget = pTarget->m_glesParamBindType;
	m_uiTexture = pTarget->m_idTexture;
}

CTextureDataGLES::~CTextureDataGLES() {}

// Climbs the class descriptors by address, so classes derived from this one pass too; null data
// ends the loop at once.
CTextureDataGLES* CTextureDataGLES::Of(CTextureData* pData) {
	for (const SClassDesc* pDesc = pData ? pData->GetClassDesc() : nullptr; pDesc; pDesc = pDesc->pParent)
		if (pDesc == &s_ClassDesc)
			return static_cast<CTextureDataGLES*>(pData);
	return nullptr;
}

void CTextureDataGLES::ReleaseDeviceTexture() {
	if (m_uiTexture == NONE)
		return;
	if (GLES_IsTexture(m_uiTexture)) {
		const GLuint name = m_uiTexture;
		GLES_DeleteTextures(1, &name);
	}
	m_uiTexture = NONE;
}

// The deferred mark lasts for this one call and turns off the error probes in Upload. A null
// texture uploads with flags 0: nearest filtering, and repeat wrapping unless it is a cube map.
bool CTextureDataGLES::UploadFor(CTextureManager* pManager, CTexture* pTexture) {
	m_bDeferred = true;
	const bool bDone = Upload(pManager, pTexture ? pTexture->GetFlags() : 0);
	m_bDeferred = false;
	return bDone;
}

// Works on a local GL name and stores it in the object at the very end, so a failure leaves
// m_uiTexture and the image in place. A failure can be temporary (uploads switched off) or lasting
// (the image loses its uploadable mark).
bool CTextureDataGLES::Upload(CTextureManager* pManager, UI32 uiFlags) {
	CImage* pImage = m_spImage.Get();
	if (!pImage || !UploadsEnabled(pManager) || !pImage->GetData(0u))
		return false;
	const EPixelFormat format = pImage->m_eFormat;
	const SGLPixelFormat gl = GLES_GetPixelFormat(format, pImage->m_iColorSpace == 1);
	if (gl.uiInternalFormat == 0) {
		// GL has no form for it: no call, and no retry at every bind.
		pImage->ClearUploadable();
		return false;
	}
	const UI32 faces = pImage->m_uiFaceCount == 6 ? 6 : 1;
	// Counts the levels after the base: 3 here means 4 GL levels.
	const UI32 mips = pImage->GetMipCount(0);
	m_uiTarget = faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;

	GLuint name = 0;
	GLES_GenTextures(1, &name);
	GLES_ActiveTexture(GL_TEXTURE0);
	GLES_BindTexture(m_uiTarget, name);
	const bool bLinear = (uiFlags & TEXTURE_LINEAR) != 0;
	const GLint mag = bLinear ? GL_LINEAR : GL_NEAREST;
	// A mipmap filter on a texture with nothing but its base level would leave it incomplete in
	// GL, so without mips the magnification filter serves both ways.
	const GLint min = mips == 0 ? mag : bLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
	// Cube maps clamp on every axis.
	const bool bCube = faces == 6;
	SetGLTextureParams(m_uiTarget, min, mag, bCube || (uiFlags & TEXTURE_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT,
		bCube || (uiFlags & TEXTURE_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
	// Once the GL name exists, each early exit has to free it, which this does after unbinding.
	auto fail = [&]() {
		GLES_BindTexture(m_uiTarget, 0);
		GLES_DeleteTextures(1, &name);
		return false;
	};
	if (!UploadsEnabled(pManager))
		return fail();

	const bool bStorage = HasTextureStorage();
	const auto faceTarget = [&](UI32 f) { return faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + f : GLenum(GL_TEXTURE_2D); };
	// An error left by someone else must not be taken for this upload's.
	if (!m_bDeferred)
		GLES_GetError();
	// Storage fixes the size and format of the whole chain in one call; after that levels can go
	// in just as sub-images, which bStorage selects in UploadLevel.
	if (bStorage) {
		GLES_ApplyTextures();
		GLES_TexStorage2D(m_uiTarget, GLsizei(mips + 1), gl.uiInternalFormat, GLsizei(pImage->m_uiWidth),
			GLsizei(pImage->m_uiHeight));
	}
	for (UI32 f = 0; f < faces; ++f)
		if (pImage->GetData(f))
			UploadLevel(bStorage, faceTarget(f), 0, gl, format, pImage->m_uiWidth, pImage->m_uiHeight, pImage, f);
	if (!m_bDeferred && GLES_GetError() != GL_NO_ERROR) {
		pImage->ClearUploadable();
		return fail();
	}
	if (!UploadsEnabled(pManager))
		return fail();

	for (UI32 i = 0; i < mips; ++i) {
		for (UI32 f = 0; f < faces; ++f) {
			// The mip is fetched per face, so its data is read at face 0. Mip i becomes GL level i
			// + 1, since level 0 is the base.
			TSmartPtr<CImage> spMip(pImage->GetMipImage(f, i));
			if (!spMip || !spMip->GetData(0u))
				continue;
			// Storage made: the base's GL forms; otherwise each level its own.
			const SGLPixelFormat mipGL =
				bStorage ? gl : GLES_GetPixelFormat(spMip->m_eFormat, pImage->m_iColorSpace == 1);
			const SGLPixelFormat levelGL = {mipGL.uiFormat, gl.uiType, mipGL.uiInternalFormat};
			UploadLevel(bStorage, faceTarget(f), GLint(i + 1), levelGL, spMip->m_eFormat, spMip->m_uiWidth,
				spMip->m_uiHeight, spMip.Get(), 0);
		}
	}
	if (!UploadsEnabled(pManager))
		return fail();
	GLES_BindTexture(m_uiTarget, 0);
	m_spImage = nullptr;
	m_uiTexture = name;
	m_eUploadedFormat = format;
	return true;
}

// A file time that differs in either direction counts as a change. Without a file device the stamp
// is 0, so data stamped 0 counts as unchanged while other data is loaded again.
bool CTextureDataGLES::Reload(CTextureManager* pManager, const String& name, bool bOnlyIfChanged) {
	if (!pManager)
		return false;
	if (bOnlyIfChanged) {
		CPlatform* pPlatform = Platform();
		CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
		const UI64 stamp = pDevice ? pDevice->GetFileTime(name.GetText()) : 0;
		if (stamp == m_uiFileStamp)
			return false;
	}
	return pManager->LoadTextureData(name, m_uiFlags, this) != nullptr;
}

// ---- CTextureGLES ----------------------------------------------------------------

CTextureGLES::CTextureGLES() {}

// Takes no count on the data, although the destructor gives one back unless TEXTURE_OWNS_DATA is
// set, so the caller has to hand over a count of its own.
CTextureGLES::CTextureGLES(CTextureData* pData, UI32 uiFlags) {
	m_uiFlags = uiFlags;
	m_pData = CTextureDataGLES::Of(pData);
	if (!m_pData)
		return;
	m_Size = {m_pData->m_iWidth, m_pData->m_iHeight};
	m_strName = m_pData->m_strName;
	SetUVRect(m_pData->m_aUV[0], m_pData->m_aUV[1], m_pData->m_aUV[2], m_pData->m_aUV[3]);
}

CTextureGLES::CTextureGLES(const GLES20_RenderTarget* pTarget) {
	m_pData = new CTextureDataGLES(pTarget);
	m_Size = {m_pData->m_iWidth, m_pData->m_iHeight};
	m_uiFlags = TEXTURE_OWNS_DATA;
}

// The manager takes the data back, the texture deletes data it owns, or, with no manager, the
// count decides. The data's destructor frees no GL texture, so the last way calls
// ReleaseDeviceTexture first and the owning one does not.
CTextureGLES::~CTextureGLES() {
	CTextureManager* pManager = GetManager();
	if (m_pData && pManager && !(m_uiFlags & TEXTURE_OWNS_DATA)) {
		pManager->ReleaseTextureData(m_pData);
	} else if (m_pData && (m_uiFlags & TEXTURE_OWNS_DATA)) {
		// A target's view: the target keeps its own GL texture.
		delete m_pData;
	} else if (m_pData && CTextureData::DecRef(m_pData)) {
		// The manager has gone: the last of the data's users frees it.
		m_pData->ReleaseDeviceTexture();
		delete m_pData;
	}
	m_pData = nullptr;
}

// The base class runs first because the load below uses the name and flags. A load that yields no
// data still returns true and is still recorded; such a texture binds as 0.
bool CTextureGLES::Read(CStreamReader& reader) {
	if (!CTexture::Read(reader))
		return false;
	CTextureManager* pManager = GetManager();
	if (!pManager)
		return false;
	CTextureData* pLoaded = pManager->LoadTextureData(m_strName, m_uiFlags, nullptr);
	m_pData = CTextureDataGLES::Of(pLoaded);
	if (pLoaded && !m_pData)
		pManager->ReleaseTextureData(pLoaded); // another device's data: its count goes back
	pManager->RecordLoadedTexture(this);
	if (m_pData) {
		m_Size = {m_pData->m_iWidth, m_pData->m_iHeight};
		m_strName = m_pData->m_strName;
	}
	return true;
}

UI64 CTextureGLES::GetFileStamp() const { return m_pData ? m_pData->GetFileStamp() : 0; }

const float* CTextureGLES::GetUVRect() const { return m_pData ? m_pData->m_aUV : m_aUV; }

I32 CTextureGLES::GetMipCount() const { return m_pData ? m_pData->m_iMipCount : 0; }

// Compares the shared data, not the objects: two textures over the same data with different flags
// are the same, and so are two that have no data.
bool CTextureGLES::IsSameTexture(const CTexture* pOther) const {
	if (!pOther || !IsKindOf(pOther, &CTextureGLES::s_ClassDesc))
		return false;
	return static_cast<const CTextureGLES*>(pOther)->m_pData == m_pData;
}

// m_pData must not be null; both callers test it first. An image refused for good fails the
// uploadable test, while one held back because uploads were off is tried again at the next call.
void CTextureGLES::UploadIfDeferred() {
	if (m_pData->m_uiTexture != CTextureDataGLES::NONE)
		return;
	CImage* pImage = m_pData->m_spImage.Get();
	CTextureManager* pManager = GetManager();
	if (pImage && pImage->IsUploadable() && pManager)
		m_pData->UploadFor(pManager, this);
}

void CTextureGLES::Bind() {
	if (!m_pData) {
		GLES_BindTexture(GL_TEXTURE_2D, 0);
		return;
	}
	UploadIfDeferred();
	if (m_pData->m_uiTexture != CTextureDataGLES::NONE)
		GLES_BindTexture(m_pData->m_uiTarget, m_pData->m_uiTexture);
}

// Const for the caller, yet it may create the GL texture, so it needs the GL context just as Bind
// does.
bool CTextureGLES::IsReady() const {
	if (!m_pData)
		return false;
	const_cast<CTextureGLES*>(this)->UploadIfDeferred();
	return m_pData->m_uiTexture != CTextureDataGLES::NONE;
}

} // namespace vorn
