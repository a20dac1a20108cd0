/*
 * Owns the face buffers and mip lists of an image. Create is the one place here that allocates
 * faces, and it adds one entry to m_aFaces and one to m_aMips per face, so the same index serves
 * both. The data getters fall back to face 0 on a bad index, whereas the mip functions ignore it
 * or answer null or 0. Clone builds its copy through Create and then restores the state Create has
 * reset.
 */
#include "engine/render/image/Image.h"

#include "engine/core/object/Memory.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CImage, IObject);

CImage::CImage(const String& name)
	: m_eFormat(PIXELFORMAT_NONE), m_uiFaceCount(0), m_uiWidth(0), m_uiHeight(0), m_iAlphaState(0), m_iColorSpace(0),
	  m_bUploadable(true), m_strName(name) {}

CImage::CImage(UI32 width, UI32 height, EPixelFormat format, const String& name) : CImage(name) {
	Create(width, height, format, 1);
}

CImage::~CImage() { FreeFaces(); }

// Leaves format, sizes and m_uiFaceCount as they were, so a caller that goes on using the image
// must set them again, as Create does.
void CImage::FreeFaces() {
	for (SFace& face : m_aFaces)
		MemFree(face.pData);
	m_aFaces.RemoveAll();
	m_aMips.RemoveAll();
}

// The old pixels and mips are gone even if the new allocation fails. Name and m_iColorSpace are
// kept.
void CImage::Create(UI32 width, UI32 height, EPixelFormat format, UI32 faceCount) {
	FreeFaces();
	const UI64 size = pixelformat::GetDataSize(format, width, height);
	for (UI32 i = 0; i < faceCount; ++i) {
		SFace face = {nullptr, 0};
		// Guards the cast to size_t, which would cut a large size short where size_t has 32 bits.
		// The face is added even without a buffer, so callers must check GetData for null.
		if (size > 0 && size <= UI64(SIZE_MAX)) {
			face.pData = static_cast<byte*>(MemAlloc(size_t(size)));
			if (face.pData)
				face.uiSize = size;
		}
		m_aFaces.Add(face);
		m_aMips.Add(MipList());
	}
	m_eFormat = format;
	m_uiFaceCount = faceCount;
	m_uiWidth = width;
	m_uiHeight = height;
	m_iAlphaState = pixelformat::HasAlpha(format) ? 1 : -1;
	m_bUploadable = true;
}

byte* CImage::GetData(UI32 face) const {
	if (m_aFaces.IsEmpty())
		return nullptr;
	if (face >= m_aFaces.GetCount())
		face = 0;
	return m_aFaces[face].pData;
}

// The range test comes before narrowing: 0x100000001 cut to 32 bits would wrongly select face 1.
byte* CImage::GetData(UI64 face) const { return GetData(face >= m_aFaces.GetCount() ? UI32(0) : UI32(face)); }

UI64 CImage::GetDataSize(UI32 face) const {
	if (m_aFaces.IsEmpty())
		return 0;
	if (face >= m_aFaces.GetCount())
		face = 0;
	return m_aFaces[face].uiSize;
}

// Keeps a counted reference, not a copy; size and format are not compared with the face.
void CImage::AddMipImage(UI32 face, CImage* pImage) {
	if (!pImage || face >= m_uiFaceCount || face >= m_aMips.GetCount())
		return;
	m_aMips[face].Add(TSmartPtr<CImage>(pImage));
}

CImage* CImage::GetMipImage(UI32 face, UI32 index) const {
	if (face >= m_uiFaceCount || face >= m_aMips.GetCount() || index >= m_aMips[face].GetCount())
		return nullptr;
	return m_aMips[face][index].Get();
}

UI32 CImage::GetMipCount(UI32 face) const {
	if (face >= m_aMips.GetCount())
		return 0;
	return m_aMips[face].GetCount();
}

// Relies on m_uiFaceCount matching the number of faces held. If a buffer cannot be allocated, the
// copy is still returned, with null data for that face.
TSmartPtr<CImage> CImage::Clone(bool bDeep) const {
	TSmartPtr<CImage> pCopy = MakeRef<CImage>(m_strName);
	pCopy->Create(m_uiWidth, m_uiHeight, m_eFormat, m_uiFaceCount);
	for (UI32 i = 0; i < m_aFaces.GetCount(); ++i) {
		const SFace& from = m_aFaces[i];
		SFace& to = pCopy->m_aFaces[i];
		if (from.pData && to.pData)
			std::memcpy(to.pData, from.pData, size_t(from.uiSize < to.uiSize ? from.uiSize : to.uiSize));
	}
	// Must follow Create, which derives the alpha state from the format and so would lose a
	// decoder's +2 or -2.
	pCopy->m_iAlphaState = m_iAlphaState;
	pCopy->m_iColorSpace = m_iColorSpace;
	pCopy->m_bUploadable = m_bUploadable;
	if (bDeep) {
		for (UI32 face = 0; face < m_aMips.GetCount(); ++face) {
			for (const TSmartPtr<CImage>& pMip : m_aMips[face]) {
				// An empty entry is copied as one, so later mips keep their index.
				if (pMip)
					pCopy->m_aMips[face].Add(pMip->Clone(true));
				else
					pCopy->m_aMips[face].Add(TSmartPtr<CImage>());
			}
		}
	}
	return pCopy;
}

const char* CImage::GetFormatName(EPixelFormat format) {
	switch (format) {
	case G_RGB: return "G_RGB";
	case RGB_888: return "RGB_888";
	case RGBA_8888: return "RGBA_8888";
	case L_8: return "L_8";
	case LA_88: return "LA_88";
	case G_RGB16: return "G_RGB16";
	case RGB_565: return "RGB_565";
	case RGB_555: return "RGB_555";
	case RGBA_5551: return "RGBA_5551";
	case RGBA_4444: return "RGBA_4444";
	case G_PVRTC: return "G_PVRTC";
	case PVRTC2: return "PVRTC2";
	case PVRTC4: return "PVRTC4";
	case G_DXT: return "G_DXT";
	case DXT1: return "DXT1";
	case DXT3: return "DXT3";
	case DXT5: return "DXT5";
	case G_ATC: return "G_ATC";
	case ATCDX1: return "ATCDX1";
	case ATCDX3: return "ATCDX3";
	case ATCDX5: return "ATCDX5";
	case G_ETC: return "G_ETC";
	case ETC1_RGB: return "ETC1_RGB";
	case ETC2_RGB: return "ETC2_RGB";
	case ETC2_RGBA1: return "ETC2_RGBA1";
	case ETC2_RGBA: return "ETC2_RGBA";
	default: return "Invalid";
	}
}

} // namespace vorn
