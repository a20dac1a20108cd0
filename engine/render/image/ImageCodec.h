/*
 * ImageCodec.h: CImageCodec, the interface of every image file format: it
 * decodes a byte stream into a CImage and, for some formats, writes one back.
 * The texture manager keeps one codec per file extension.
 * Decoders answer null on any failure, without a message, and release what
 * they had made; headers are checked against MAX_IMAGE_SIDE and against the
 * bytes the stream still holds before any face is allocated.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/render/image/Image.h"

#include <vector>

namespace vorn {

class ISeekableStream;

class CImageCodec : public CRefObject {
public:
	CImageCodec() : m_iMipSkip(0) {}

	// The stream stands at the start of the file; the image gets the name.
	virtual TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) = 0;
	// False on failure or when the codec cannot write.
	virtual bool Encode(ISeekableStream* pStream, CImage* pImage) = 0;

	// Top mip levels that decoders of mip chains drop.
	I32 m_iMipSkip;
};

// A decoder's view of its stream: whole reads and skips, and the count of
// bytes still there, so that no header can make a reader allocate more than
// the file holds.
class CImageStreamReader {
public:
	explicit CImageStreamReader(ISeekableStream* pStream);

	// True when all n bytes arrived.
	bool Read(void* pDest, UI64 n);
	// True when n bytes were there to skip.
	bool Skip(UI64 n);
	UI64 GetLeft() const { return m_uiLeft; }
	// A one-face image of that size and format filled from the stream, or
	// null when its bytes are not all there or its face could not be made.
	TSmartPtr<CImage> ReadImage(const String& name, UI32 width, UI32 height, EPixelFormat format);

private:
	ISeekableStream* m_pStream;
	UI64 m_uiLeft;
};

// The whole stream from its position into bytes, for the codecs that hand a
// file to a library; false when it holds more than limit bytes or less than
// its size says.
bool ReadWholeStream(ISeekableStream* pStream, UI32 limit, std::vector<byte>& bytes);

// floor(log2(max(w, h))) + 1: the levels a chain of halvings down to 1 x 1
// holds. A header that counts more levels is a lying one.
UI32 GetMipLevelLimit(UI32 width, UI32 height);
// One mip level's side from the one above: halved, never below 1.
inline UI32 HalveSide(UI32 side) { return side > 1 ? side / 2 : 1; }

// Writes all n bytes; false on a short write.
bool WriteImageBytes(ISeekableStream* pStream, const void* pBytes, UI64 n);

} // namespace vorn
