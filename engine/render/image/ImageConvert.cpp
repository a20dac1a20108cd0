// CImage's conversions between pixel formats and its power-of-two resizing.
// Each step builds a new image with the same faces and then takes its pixels,
// so a failed step leaves the image as it was.
#include "engine/render/image/Image.h"
#include "engine/render/image/PixelConvert.h"

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

// The smallest power of two not below v (1 for 0); at most 2^31.
UI32 NextPowerOfTwo(UI32 v) {
	UI32 p = 1;
	// The second test stops the shift at 2^31; without it a larger v would push p to 0 and the
	// loop would never end. 300 gives 512, and 256 stays 256.
	while (p < v && p < 0x80000000u)
		p <<= 1;
	return p;
}

} // namespace

// Frees this image's face buffers and moves those of pNew in, with its size, format and alpha
// state. pNew's entries are emptied as they are taken, so that one image holds each buffer. The
// colour space is not taken, and a face that pNew lacks ends up empty.
void CImage::TakePixels(CImage* pNew) {
	for (UI32 i = 0; i < m_aFaces.GetCount(); ++i) {
		MemFree(m_aFaces[i].pData);
		m_aFaces[i] = {nullptr, 0};
		if (i < pNew->m_aFaces.GetCount()) {
			m_aFaces[i] = pNew->m_aFaces[i];
			pNew->m_aFaces[i] = {nullptr, 0};
		}
	}
	m_uiWidth = pNew->m_uiWidth;
	m_uiHeight = pNew->m_uiHeight;
	m_eFormat = pNew->m_eFormat;
	m_iAlphaState = pNew->m_iAlphaState;
}

bool CImage::ConvertPixelsTo(EPixelFormat resolved) {
	TSmartPtr<CImage> pNew = MakeRef<CImage>(m_strName);
	pNew->Create(m_uiWidth, m_uiHeight, resolved, m_uiFaceCount);
	for (UI32 face = 0; face < m_uiFaceCount; ++face)
		if (!pixelformat::ConvertPixels(pNew->GetData(face), resolved, GetData(face), m_eFormat, m_uiWidth, m_uiHeight))
			return false;
	// TakePixels overwrites the alpha state, so 2 or -2 has to be handed to pNew first. With a
	// target without alpha, pNew keeps the state it was created with.
	if (pixelformat::HasAlpha(resolved) && (m_iAlphaState == 2 || m_iAlphaState == -2))
		pNew->m_iAlphaState = m_iAlphaState;
	TakePixels(pNew);
	return true;
}

// Decodes a compressed image into RGBA_8888 (or RGB_888 for an opaque PVRTC
// target) and converts that to the uncompressed target.
bool CImage::DecodeTo(EPixelFormat target) {
	// A group target is kept out of the RGB_888 path, since Convert picks the group's member by
	// alpha state, which is set below only for RGBA_8888.
	const bool bPVRTCToRGB =
		pixelformat::IsPVRTC(m_eFormat) && !pixelformat::HasAlpha(target) && !pixelformat::IsGroup(target);
	const EPixelFormat decoded = bPVRTCToRGB ? RGB_888 : RGBA_8888;
	TSmartPtr<CImage> pNew = MakeRef<CImage>(m_strName);
	pNew->Create(m_uiWidth, m_uiHeight, decoded, m_uiFaceCount);
	I32 alphaState = 2;
	for (UI32 face = 0; face < m_uiFaceCount; ++face) {
		byte* pDest = pNew->GetData(face);
		const byte* pSource = GetData(face);
		const UI64 sourceSize = GetDataSize(face);
		bool bAlpha = false;
		bool bOk;
		if (pixelformat::IsPVRTC(m_eFormat)) {
			bOk = bPVRTCToRGB ? pixelformat::DecodePVRTCToRGB(pDest, pSource, sourceSize, m_eFormat, m_uiWidth, m_uiHeight)
							  : pixelformat::DecodePVRTCToRGBA(pDest, pSource, sourceSize, m_eFormat, m_uiWidth,
															  m_uiHeight, &bAlpha);
		} else if (pixelformat::IsDXT(m_eFormat)) {
			// DecodeDXT is not given the source length, so it is checked here; the PVRTC and ETC1
			// decoders receive sourceSize themselves.
			bOk = sourceSize >= pixelformat::GetDataSize(m_eFormat, m_uiWidth, m_uiHeight) &&
				  pixelformat::DecodeDXT(pDest, pSource, m_eFormat, m_uiWidth, m_uiHeight, &bAlpha);
		} else if (m_eFormat == ETC1_RGB) {
			bOk = pixelformat::DecodeETC1(pDest, pSource, sourceSize, m_eFormat, m_uiWidth, m_uiHeight);
			// ETC1 carries no alpha. A negative state makes a group target resolve to its opaque
			// member: G_RGB16 becomes RGB_565, where a state of 2 gives RGBA_4444.
			alphaState = -2;
		} else {
			return false;
		}
		if (!bOk)
			return false;
	}
	if (!bPVRTCToRGB)
		pNew->m_iAlphaState = alphaState;
	pNew->m_iColorSpace = m_iColorSpace;
	if (!pNew->Convert(target, false))
		return false;
	TakePixels(pNew);
	return true;
}

// The encoders accept only RGBA_8888, so Convert brings the image there first. It also reads
// m_iAlphaState before this call, because TakePixels replaces it. A format without a case, such as
// DXT3, leaves bOk false and fails.
bool CImage::EncodeTo(EPixelFormat resolved) {
	TSmartPtr<CImage> pNew = MakeRef<CImage>(m_strName);
	pNew->Create(m_uiWidth, m_uiHeight, resolved, m_uiFaceCount);
	for (UI32 face = 0; face < m_uiFaceCount; ++face) {
		byte* pDest = pNew->GetData(face);
		const byte* pSource = GetData(face);
		bool bOk = false;
		switch (resolved) {
		case DXT1: bOk = pixelformat::EncodeDXT1(pDest, pSource, m_eFormat, m_uiWidth, m_uiHeight); break;
		case DXT5: bOk = pixelformat::EncodeDXT5(pDest, pSource, m_eFormat, m_uiWidth, m_uiHeight); break;
		case ATCDX1: bOk = pixelformat::EncodeATCDX1(pDest, pSource, m_eFormat, m_uiWidth, m_uiHeight); break;
		case ATCDX5: bOk = pixelformat::EncodeATCDX5(pDest, pSource, m_eFormat, m_uiWidth, m_uiHeight); break;
		case ETC1_RGB: bOk = pixelformat::EncodeETC1(pDest, pSource, m_eFormat, m_uiWidth, m_uiHeight); break;
		default: break;
		}
		if (!bOk)
			return false;
	}
	TakePixels(pNew);
	return true;
}

void CImage::ConvertMips(EPixelFormat target) {
	for (UI32 face = 0; face < m_aMips.GetCount(); ++face)
		for (TSmartPtr<CImage>& pMip : m_aMips[face])
			if (pMip) {
				pMip->Convert(target, true);
				pMip->m_iColorSpace = m_iColorSpace;
			}
}

// Picks a route by both formats: ConvertPixelsTo between uncompressed ones, DecodeTo from
// compressed data, EncodeTo by way of RGBA_8888, or a rewrite in place from DXT to ATC. An image
// that already matches returns at once, without a look at its mips. Encoding takes two steps, so
// an image whose encode is refused stays in RGBA_8888.
bool CImage::Convert(EPixelFormat target, bool bMips) {
	if (pixelformat::Matches(m_eFormat, target))
		return true;
	// Branches that settle on a concrete format store it here, so that the mips follow the base
	// image's choice and not their own alpha state.
	EPixelFormat mipTarget = target;
	if (pixelformat::IsUncompressed(target)) {
		if (pixelformat::IsUncompressed(m_eFormat)) {
			if (pixelformat::IsFamily(target))
				return true;
			EPixelFormat resolved = target;
			if (target == G_RGB16)
				resolved = m_iAlphaState >= 0 ? RGBA_4444 : RGB_565;
			else if (target == G_LUM)
				resolved = m_iAlphaState >= 0 ? LA_88 : L_8;
			else if (pixelformat::IsGroup(target))
				return false;
			if (!ConvertPixelsTo(resolved))
				return false;
			mipTarget = resolved;
		} else if (pixelformat::IsPVRTC(m_eFormat) || pixelformat::IsDXT(m_eFormat) || m_eFormat == ETC1_RGB) {
			if (!DecodeTo(target))
				return false;
		} else {
			return false; // ETC2, ATC and ASTC have no software decoder
		}
	} else if (pixelformat::IsDXT(target)) {
		if (!Convert(RGBA_8888, false))
			return false;
		// Has to follow the conversion above, which can change the alpha state: an ETC1 source
		// comes out with -2 and so gives DXT1.
		const EPixelFormat resolved = target == G_DXT ? (m_iAlphaState >= 0 ? DXT5 : DXT1) : target;
		if ((resolved != DXT1 && resolved != DXT5) || !EncodeTo(resolved))
			return false;
		mipTarget = resolved;
	} else if (pixelformat::IsATC(target)) {
		if (pixelformat::IsDXT(m_eFormat)) {
			EPixelFormat format = m_eFormat;
			for (UI32 face = 0; face < m_uiFaceCount; ++face) {
				// TranscodeDXTToATC sets format to the ATC twin and refuses anything but DXT, so
				// each face starts again from the source format; m_eFormat changes only after the
				// last face.
				format = m_eFormat;
				if (GetDataSize(face) < pixelformat::GetDataSize(m_eFormat, m_uiWidth, m_uiHeight) ||
					!pixelformat::TranscodeDXTToATC(GetData(face), format, m_uiWidth, m_uiHeight))
					return false;
			}
			m_eFormat = format;
		} else {
			if (!Convert(RGBA_8888, false))
				return false;
			const EPixelFormat resolved = target == G_ATC ? (m_iAlphaState >= 0 ? ATCDX5 : ATCDX1) : target;
			if ((resolved != ATCDX1 && resolved != ATCDX5) || !EncodeTo(resolved))
				return false;
			mipTarget = resolved;
		}
	} else if (pixelformat::IsETC1(target)) {
		if (!Convert(RGBA_8888, false))
			return false;
		EPixelFormat resolved = target;
		if (target == G_ETC) {
			// ETC1 has no alpha channel, so a G_ETC request for an image with alpha ends in
			// RGBA_4444; that call also handles the mips.
			if (m_iAlphaState >= 0)
				return Convert(RGBA_4444, bMips);
			resolved = ETC1_RGB;
		}
		if (resolved != ETC1_RGB || !EncodeTo(resolved))
			return false;
		mipTarget = resolved;
	} else {
		return false; // PVRTC, ETC2 and ASTC have no encoder
	}
	if (bMips)
		ConvertMips(mipTarget);
	return true;
}

// ---- power-of-two sizes ----------------------------------------------------------

bool CImage::ScaleToPowerOfTwo(UI32 limit) {
	if (IsPowerOfTwo())
		return true;
	// The limit is rounded up as well: a limit of 1000 allows sides of 1024, so 3000x200 becomes
	// 1024x256.
	const UI32 maxSide = NextPowerOfTwo(limit);
	return Resample(std::min(maxSide, NextPowerOfTwo(m_uiWidth)), std::min(maxSide, NextPowerOfTwo(m_uiHeight)));
}

// Scales by bilinear blending of the four source pixels around each target pixel's position. From
// 3 pixels to 4 the step is 0.75, so target 1 takes a quarter of pixel 0 and three quarters of
// pixel 1. Empty images are refused because side - 1 would wrap around.
bool CImage::Resample(UI32 width, UI32 height) {
	if (pixelformat::IsCompressed(m_eFormat) || m_uiWidth == 0 || m_uiHeight == 0 || width > MAX_IMAGE_SIDE ||
		height > MAX_IMAGE_SIDE)
		return false;
	TSmartPtr<CImage> pNew = MakeRef<CImage>(m_strName);
	pNew->Create(width, height, m_eFormat, m_uiFaceCount);
	const UI32 step = pixelformat::GetBytesPerPixel(m_eFormat);
	const float stepY = float(m_uiHeight) / float(height ? height : 1);
	const float stepX = float(m_uiWidth) / float(width ? width : 1);
	for (UI32 face = 0; face < m_uiFaceCount; ++face) {
		const byte* pSource = GetData(face);
		byte* pDest = pNew->GetData(face);
		if (!pSource || !pDest)
			return false;
		float sy = 0.0f;
		for (UI32 i = 0; i < height; ++i, sy += stepY) {
			// The clamps keep the reads inside the image; in the last row y1 equals y0, so fy no
			// longer matters.
			const UI32 y0 = std::min(UI32(sy), m_uiHeight - 1);
			const UI32 y1 = std::min(y0 + 1, m_uiHeight - 1);
			const float fy = sy - float(y0);
			float sx = 0.0f;
			for (UI32 j = 0; j < width; ++j, sx += stepX) {
				const UI32 x0 = std::min(UI32(sx), m_uiWidth - 1);
				const UI32 x1 = std::min(x0 + 1, m_uiWidth - 1);
				const float fx = sx - float(x0);
				const UI32 aCorner[4] = {
					pixelformat::ReadPixel(pSource + (size_t(y0) * m_uiWidth + x0) * step, m_eFormat),
					pixelformat::ReadPixel(pSource + (size_t(y0) * m_uiWidth + x1) * step, m_eFormat),
					pixelformat::ReadPixel(pSource + (size_t(y1) * m_uiWidth + x0) * step, m_eFormat),
					pixelformat::ReadPixel(pSource + (size_t(y1) * m_uiWidth + x1) * step, m_eFormat),
				};
				UI32 colour = 0;
				for (UI32 c = 0; c < 4; ++c) {
					float p[4];
					for (UI32 k = 0; k < 4; ++k)
						p[k] = float((aCorner[k] >> (8 * c)) & 0xFF) * (1.0f / 255.0f);
					const float top = p[0] + fx * (p[1] - p[0]);
					const float bottom = p[2] + fx * (p[3] - p[2]);
					// Kept within 0 to 1 so that the byte below cannot spill into the next
					// channel; the conversion to it truncates rather than rounds.
					const float value = std::clamp(top + fy * (bottom - top), 0.0f, 1.0f);
					colour |= UI32(value * 255.0f) << (8 * c);
				}
				pixelformat::WritePixel(pDest + (size_t(i) * width + j) * step, m_eFormat, colour);
			}
		}
	}
	TakePixels(pNew);
	return true;
}

// Only w and h of uvRect are written, and neither when the image needs no padding. 300x200 with a
// limit of 1024 becomes 512x256, with w about 0.586 and h about 0.781.
bool CImage::PadToPowerOfTwo(UI32 limit, Rect& uvRect) {
	if (IsPowerOfTwo())
		return true;
	const UI32 maxSide = NextPowerOfTwo(limit);
	const UI32 width = std::min(maxSide, NextPowerOfTwo(m_uiWidth));
	const UI32 height = std::min(maxSide, NextPowerOfTwo(m_uiHeight));
	// A limit below the image crops it: the covered part never exceeds 1.
	uvRect.w = std::min(1.0f, float(m_uiWidth) / float(width));
	uvRect.h = std::min(1.0f, float(m_uiHeight) / float(height));
	return Pad(width, height);
}

bool CImage::Pad(UI32 width, UI32 height) {
	if (pixelformat::IsCompressed(m_eFormat) || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
		return false;
	TSmartPtr<CImage> pNew = MakeRef<CImage>(m_strName);
	pNew->Create(width, height, m_eFormat, m_uiFaceCount);
	const UI32 step = pixelformat::GetBytesPerPixel(m_eFormat);
	const UI32 copyW = std::min(width, m_uiWidth), copyH = std::min(height, m_uiHeight);
	for (UI32 face = 0; face < m_uiFaceCount; ++face) {
		const byte* pSource = GetData(face);
		byte* pDest = pNew->GetData(face);
		if (!pSource || !pDest)
			return false;
		// There is no last pixel to repeat, and copyW - 1 or copyH - 1 would wrap around.
		if (copyW == 0 || copyH == 0) {
			std::memset(pDest, 0, size_t(pNew->GetDataSize(face)));
			continue;
		}
		// The padding repeats the last column and row, so that filtering at
		// the covered part's edges blends with the image, not with garbage.
		const size_t rowBytes = size_t(width) * step;
		for (UI32 y = 0; y < copyH; ++y) {
			byte* pRow = pDest + y * rowBytes;
			std::memcpy(pRow, pSource + size_t(y) * m_uiWidth * step, size_t(copyW) * step);
			for (UI32 x = copyW; x < width; ++x)
				std::memcpy(pRow + size_t(x) * step, pRow + size_t(copyW - 1) * step, step);
		}
		// Runs after the rows above are padded to full width, so the copied row fills the corner
		// too.
		for (UI32 y = copyH; y < height; ++y)
			std::memcpy(pDest + y * rowBytes, pDest + size_t(copyH - 1) * rowBytes, rowBytes);
	}
	TakePixels(pNew);
	return true;
}

} // namespace vorn
