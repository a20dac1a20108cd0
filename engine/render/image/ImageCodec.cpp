/*
 * Moves image bytes between streams and memory in full or reports failure. CImageStreamReader
 * fixes the number of bytes left when it is built and refuses larger requests before touching the
 * stream; ReadImage and ReadWholeStream rely on that count to check sizes before they allocate.
 */
#include "engine/render/image/ImageCodec.h"

#include "engine/core/io/Stream.h"

namespace vorn {

CImageStreamReader::CImageStreamReader(ISeekableStream* pStream) : m_pStream(pStream), m_uiLeft(0) {
	if (!pStream)
		return;
	const UI32 size = pStream->GetSize();
	const UI32 position = pStream->Tell();
	// If the position is unusable, the whole size counts as left.
	m_uiLeft = (position != 0xFFFFFFFFu && position <= size) ? size - position : size;
}

bool CImageStreamReader::Read(void* pDest, UI64 n) {
	if (!m_pStream || n > m_uiLeft)
		return false;
	byte* p = static_cast<byte*>(pDest);
	while (n > 0) {
		// Chunks of 1 GiB keep the returned count within I32. Short reads simply continue the
		// loop.
		const UI32 chunk = n > 0x40000000u ? 0x40000000u : UI32(n);
		const I32 got = m_pStream->Read(p, chunk);
		if (got <= 0)
			return false;
		p += got;
		n -= UI32(got);
		m_uiLeft -= UI32(got);
	}
	return true;
}

bool CImageStreamReader::Skip(UI64 n) {
	if (!m_pStream || n > m_uiLeft || !m_pStream->Skip(UI32(n)))
		return false;
	m_uiLeft -= n;
	return true;
}

TSmartPtr<CImage> CImageStreamReader::ReadImage(const String& name, UI32 width, UI32 height, EPixelFormat format) {
	const UI64 size = pixelformat::GetDataSize(format, width, height);
	// Checked before allocating, so dimensions the stream cannot back cost no memory.
	if (size == 0 || size > m_uiLeft)
		return nullptr;
	TSmartPtr<CImage> pImage = MakeRef<CImage>(name);
	pImage->Create(width, height, format, 1);
	if (!pImage->GetData(0) || !Read(pImage->GetData(0), size))
		return nullptr;
	return pImage;
}

// On a failed read, bytes keeps its full size, so only the answer tells whether the content is
// valid.
bool ReadWholeStream(ISeekableStream* pStream, UI32 limit, std::vector<byte>& bytes) {
	bytes.clear();
	if (!pStream)
		return false;
	CImageStreamReader reader(pStream);
	if (reader.GetLeft() > limit)
		return false;
	bytes.resize(size_t(reader.GetLeft()));
	return reader.Read(bytes.data(), bytes.size());
}

// Counts halvings down to 1: 256 x 64 gives 9, and 0 x 0 gives 1.
UI32 GetMipLevelLimit(UI32 width, UI32 height) {
	UI32 side = width > height ? width : height;
	UI32 levels = 1;
	while (side > 1) {
		side >>= 1;
		++levels;
	}
	return levels;
}

bool WriteImageBytes(ISeekableStream* pStream, const void* pBytes, UI64 n) {
	if (!pStream || (n > 0 && !pBytes))
		return false;
	const byte* p = static_cast<const byte*>(pBytes);
	while (n > 0) {
		const UI32 chunk = n > 0x40000000u ? 0x40000000u : UI32(n);
		const I32 put = pStream->Write(p, chunk);
		if (put <= 0)
			return false;
		p += put;
		n -= UI32(put);
	}
	return true;
}

} // namespace vorn
