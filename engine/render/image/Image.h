/*
 * Image.h: CImage, the engine's in-memory image. Every image codec produces
 * one, the texture manager fixes it up for the device (format conversion,
 * power-of-two sizes) and the device texture objects upload it.
 * An image holds one pixel buffer per face (six for a cube map), all of the
 * full size, and per face a list of smaller mip images, each a one-face image
 * of its own. Images are shared by reference count; new face buffers are not
 * cleared. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Rect.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/render/image/PixelFormat.h"

namespace vorn {

class CImage : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// One face's bytes; a failed allocation leaves pData null.
	struct SFace {
		byte* pData;
		UI64 uiSize;
	};
	typedef TArray<TSmartPtr<CImage>> MipList;

	// An empty image: no faces, format 0, size 0, alpha state 0.
	explicit CImage(const String& name);
	// The same, then Create with one face.
	CImage(UI32 width, UI32 height, EPixelFormat format, const String& name);
	~CImage() override;
	CImage(const CImage&) = delete;
	CImage& operator=(const CImage&) = delete;

	// Frees the faces and allocates faceCount new ones of the full size.
	void Create(UI32 width, UI32 height, EPixelFormat format, UI32 faceCount);

	// A face's bytes: a face index out of range gives face 0, an image
	// without faces (or whose face allocation failed) null.
	byte* GetData(UI32 face) const;
	byte* GetData(UI64 face) const;
	byte* GetData(int face) const { return GetData(UI32(face)); }
	// The byte count of what GetData (face) points at (0 with no buffer).
	UI64 GetDataSize(UI32 face) const;

	void AddMipImage(UI32 face, CImage* pImage);
	CImage* GetMipImage(UI32 face, UI32 index) const;
	UI32 GetMipCount(UI32 face) const;

	// A new image with the same pixels; deep also copies the mip images.
	TSmartPtr<CImage> Clone(bool bDeep) const;

	bool IsPowerOfTwo() const { return pixelformat::IsPowerOfTwo(m_uiWidth) && pixelformat::IsPowerOfTwo(m_uiHeight); }
	bool IsUploadable() const { return m_bUploadable; }
	void SetUploadable() { m_bUploadable = true; }
	void ClearUploadable() { m_bUploadable = false; }
	const String& GetName() const { return m_strName; }

	// The format's name as content tools and logs print it; "Invalid" for a
	// code not in the table (some valid codes included, as they always were).
	static const char* GetFormatName(EPixelFormat format);

	// Conversion and resizing, in ImageConvert.cpp. Every face of a cube map
	// is treated alike. All answer true on success and leave the image as it
	// was on failure, except a failure after the step to RGBA_8888.
	bool Convert(EPixelFormat target, bool bMips);
	bool ScaleToPowerOfTwo(UI32 limit);
	bool Resample(UI32 width, UI32 height);
	bool PadToPowerOfTwo(UI32 limit, Rect& uvRect);
	bool Pad(UI32 width, UI32 height);

	// Read directly by codecs and texture objects.
	EPixelFormat m_eFormat;
	UI32 m_uiFaceCount;
	UI32 m_uiWidth;
	UI32 m_uiHeight;
	// 0 before Create; +1/-1 from the format; +2/-2 when a decoder reported it.
	I32 m_iAlphaState;
	// 1 for sRGB data.
	I32 m_iColorSpace;

private:
	void FreeFaces();
	// Step 3 of a conversion: takes the pixels, size, format and alpha state
	// of pNew face by face; face count, name, mip lists and colour space stay.
	void TakePixels(CImage* pNew);
	bool ConvertPixelsTo(EPixelFormat resolved);
	bool DecodeTo(EPixelFormat target);
	bool EncodeTo(EPixelFormat resolved);
	void ConvertMips(EPixelFormat target);

	TArray<SFace> m_aFaces;
	TArray<MipList> m_aMips;
	bool m_bUploadable;
	String m_strName;
};

} // namespace vorn
