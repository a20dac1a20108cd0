// Vertex buffers: the layout from the format bits, storage through the
// device, and the stream form inside mesh streams.

#include "engine/render/VertexBuffer.h"

#include "engine/core/io/Stream.h"
#include "engine/render/Render.h"

#include <cstring>

namespace vorn {

namespace {

// Packs the streams one after another, so the order of the Add calls is the byte order inside a
// vertex, also in stored meshes. Offsets fit in 8 bits: the largest layout is 80 bytes.
struct SLayoutBuilder {
	SVertexAttribute* pOut;
	UI32 uiOffset = 0;

	// An absent stream still records where it would start.
	void Add(UI32 stream, UI16 type, UI32 count, bool normalised, UI32 size) {
		pOut[stream].m_usType = type;
		pOut[stream].m_ucOffset = UI8(uiOffset);
		// The top bit carries the normalised flag and the low seven the count, so four normalised
		// components are stored as 0x84.
		pOut[stream].m_ucCount = UI8(count | (normalised ? 0x80 : 0));
		if (type != VC_NONE)
			uiOffset += size;
	}

	// Bit values 0 and 3 both mean no UV set; the count of 2 is recorded even then.
	void AddUV(UI32 stream, UI32 bits) {
		if (bits == 1)
			Add(stream, VC_FIXED, 2, false, 8);
		else if (bits == 2)
			Add(stream, VC_FLOAT, 2, false, 8);
		else
			Add(stream, VC_NONE, 2, false, 0);
	}
};

// The value is 16.16 fixed point: 0x18000 is 98304, which gives 1.5.
float FixedToFloat(I32 v) { return float(v) * (1.0f / 65536.0f); }

// Works in place because both forms take four bytes. The memcpy calls avoid reading raw bytes
// through a pointer of another type.
void ConvertFixed(byte* pField, UI32 count) {
	for (UI32 i = 0; i < count; ++i) {
		I32 v;
		std::memcpy(&v, pField + i * 4, 4);
		const float f = FixedToFloat(v);
		std::memcpy(pField + i * 4, &f, 4);
	}
}

template <typename T> bool ReadValue(ISeekableStream* pStream, T& value) {
	return pStream->ReadAll(&value, sizeof(T));
}

} // namespace

// Fills VS_COUNT entries and returns the vertex size in bytes. Format 0x2021 gives a float
// position at 0, a float normal at 12 and a float UV0 at 24, 32 bytes in all.
UI32 SVertexBuffer::ComputeLayout(UI32 uiFormat, SVertexAttribute* pAttributes) {
	for (UI32 i = 0; i < VS_COUNT; ++i)
		pAttributes[i] = SVertexAttribute();
	SLayoutBuilder b {pAttributes};
	switch (uiFormat & 0xF) {
	case 1: b.Add(VS_POSITION, VC_FLOAT, 3, false, 12); break;
	case 2: b.Add(VS_POSITION, VC_FIXED, 2, false, 8); break;
	case 3: b.Add(VS_POSITION, VC_FLOAT, 2, false, 8); break;
	default: b.Add(VS_POSITION, VC_FIXED, 3, false, 12); break;
	}
	switch (uiFormat & 0xF0) {
	case 0x10: b.Add(VS_NORMAL, VC_FIXED, 3, false, 12); break;
	case 0x20: b.Add(VS_NORMAL, VC_FLOAT, 3, false, 12); break;
	case 0x40: b.Add(VS_NORMAL, VC_INT_2_10_10_10_REV, 4, true, 4); break;
	default: b.Add(VS_NORMAL, VC_NONE, 0, false, 0); break;
	}
	if ((uiFormat & 0xF00) == 0x100)
		b.Add(VS_COLOR, VC_UNSIGNED_BYTE, 4, true, 4);
	else
		b.Add(VS_COLOR, VC_NONE, 0, false, 0);
	b.AddUV(VS_UV0, (uiFormat >> 12) & 3);
	b.AddUV(VS_UV0 + 1, (uiFormat >> 14) & 3);
	b.AddUV(VS_UV0 + 2, (uiFormat >> 16) & 3);
	b.AddUV(VS_UV0 + 3, (uiFormat >> 18) & 3);
	// Streams 7 to 9 are never present; they carry the position's count.
	const UI32 positionCount = pAttributes[VS_POSITION].m_ucCount;
	for (UI32 i = 7; i <= 9; ++i) {
		pAttributes[i] = SVertexAttribute();
		pAttributes[i].m_ucCount = UI8(positionCount);
	}
	// The two tangent bits exclude each other; with both set the vertex has no tangent.
	const bool bFloatTangent = (uiFormat & 0x100000) != 0;
	const bool bPackedTangent = (uiFormat & 0x1000000) != 0;
	if (bFloatTangent && !bPackedTangent)
		b.Add(VS_TANGENT, VC_FLOAT, 3, false, 12);
	else if (bPackedTangent && !bFloatTangent)
		b.Add(VS_TANGENT, VC_INT_2_10_10_10_REV, 4, true, 4);
	else
		b.Add(VS_TANGENT, VC_NONE, 0, false, 0);
	const UI32 bones = (uiFormat >> 21) & 3;
	if (bones == 1 || bones == 2)
		b.Add(VS_BONE_INDICES, VC_UNSIGNED_BYTE, 4, false, 4);
	else
		b.Add(VS_BONE_INDICES, VC_NONE, 0, false, 0);
	if (uiFormat & 0x800000)
		b.Add(VS_BONE_WEIGHTS, VC_UNSIGNED_BYTE, 4, true, 4);
	else
		b.Add(VS_BONE_WEIGHTS, VC_NONE, 0, false, 0);
	return b.uiOffset;
}

SVertexBuffer::~SVertexBuffer() {
	Release();
	m_spData.Release();
}

void SVertexBuffer::Release() {
	if (CRender* pRender = CRender::Get())
		pRender->ReleaseVertexBuffer(this);
}

void SVertexBuffer::Create(UI32 uiFormat, UI32 uiCount, UI16 usPrimitiveType, UI16 usUsage) {
	// Storage from an earlier Create goes back first, while the fields still describe it. The
	// device call below gets only this object, so the fields and the layout must be set before it.
	Release();
	m_uiFormat = uiFormat;
	m_uiCount = uiCount;
	m_usPrimitiveType = usPrimitiveType;
	m_usUsage = usUsage;
	m_uiVertexSize = ComputeLayout(uiFormat, m_aAttributes);
	if (CRender* pRender = CRender::Get())
		pRender->CreateVertexBuffer(this);
}

// Null when no render device is installed, so callers must test the result.
void* SVertexBuffer::Lock(UI32 uiFirst, UI32 uiCount) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->LockVertexBuffer(this, uiFirst, uiCount) : nullptr;
}

void SVertexBuffer::Unlock(UI32 uiWritten) {
	if (CRender* pRender = CRender::Get())
		pRender->UnlockVertexBuffer(this, uiWritten);
}

const void* SVertexBuffer::MapRead(UI32 uiFirst, UI32 uiCount) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->MapVertexBufferRead(this, uiFirst, uiCount) : nullptr;
}

void SVertexBuffer::Unmap() {
	if (CRender* pRender = CRender::Get())
		pRender->UnmapVertexBuffer(this);
}

int SVertexBuffer::Read(ISeekableStream* pStream, UI32 uiAddUsage, UI32 uiMaskUsage) {
	if (!pStream)
		return 0;
	UI32 format = 0, count = 0;
	UI16 primitive = 0, flags = 0;
	if (!ReadValue(pStream, format) || !ReadValue(pStream, count) || !ReadValue(pStream, primitive) ||
		!ReadValue(pStream, flags))
		return 0;
	// Stored fixed-point streams come back as floats.
	const bool bPosition = (format & 0xF) == 0;
	const bool bNormal = (format & 0xF0) == 0x10;
	const bool bUV0 = (format & 0x3000) == 0x1000;
	// Format 0x1010 becomes 0x1021 after position and normal, then 0x2021 after UV0. Fixed and
	// float fields have equal size, so the promoted layout also measures the stored bytes. UV sets
	// 1 to 3 keep their stored type.
	UI32 promoted = format;
	if (bPosition)
		promoted |= 1;
	if (bNormal)
		promoted = (promoted & ~0xF0u) | 0x20;
	if (bUV0)
		promoted = (promoted & ~0x3000u) | 0x2000;
	// A count the stream cannot hold is refused before anything is made.
	SVertexAttribute layout[VS_COUNT];
	const UI32 vertexSize = ComputeLayout(promoted, layout);
	// Multiplied in 64 bits: 0x10000000 vertices of 32 bytes would wrap to 0 in 32 bits and pass
	// the size test.
	const UI64 bytes = UI64(count) * vertexSize;
	const UI32 position = pStream->Tell();
	const UI32 size = pStream->GetSize();
	// The first test keeps the unsigned subtraction from wrapping. Past this point the byte count
	// fits in 32 bits, which the casts below rely on.
	if (position > size || bytes > UI64(size - position))
		return 0;
	// A record refused after its header is passed over, so that what follows
	// it is read where it starts.
	const auto skip = [&]() {
		pStream->Seek(I32(position + UI32(bytes)), SEEK_ORIGIN_START);
		return 0;
	};
	if (count > MAX_STREAM_VERTICES)
		return skip();
	// Of the stored flags only bit 0 survives, and only if uiMaskUsage does not clear it;
	// uiAddUsage is applied regardless of the mask.
	Create(promoted, count, primitive, UI16(uiAddUsage | (flags & 1 & ~uiMaskUsage)));
	if (bytes == 0) {
		Unlock(0);
		return 1;
	}
	byte* pData = static_cast<byte*>(Lock(0, count));
	if (!pData)
		return skip();
	if (!pStream->ReadAll(pData, UI32(bytes))) {
		// The lock is given back on failure too. The buffer stays created, with contents that
		// cannot be relied on.
		Unlock(0);
		return 0;
	}
	if (bPosition || bNormal || bUV0) {
		for (UI32 v = 0; v < count; ++v) {
			// Conversion has to happen before the unlock, while the data can still be written.
			byte* pVertex = pData + size_t(v) * vertexSize;
			if (bPosition)
				ConvertFixed(pVertex + GetAttributeOffset(VS_POSITION), 3);
			if (bNormal)
				ConvertFixed(pVertex + GetAttributeOffset(VS_NORMAL), 3);
			if (bUV0)
				ConvertFixed(pVertex + GetAttributeOffset(VS_UV0), 2);
		}
	}
	Unlock(0);
	return 1;
}

// Writes the header in the order Read expects, then the raw vertices. The format is the current
// one, so a buffer promoted by Read is stored as floats.
int SVertexBuffer::Write(ISeekableStream* pStream) {
	if (!pStream)
		return 0;
	const UI16 flags = UI16(m_usUsage & 1);
	if (!pStream->WriteAll(&m_uiFormat, 4) || !pStream->WriteAll(&m_uiCount, 4) ||
		!pStream->WriteAll(&m_usPrimitiveType, 2) || !pStream->WriteAll(&flags, 2))
		return 0;
	const UI64 bytes = UI64(m_uiCount) * m_uiVertexSize;
	// An empty buffer is a header alone and needs no mapping.
	if (bytes == 0)
		return 1;
	const void* pData = MapRead(0, m_uiCount);
	if (!pData)
		return 0;
	// WriteAll is given a 32-bit length, so a larger buffer fails here instead of being cut short.
	// The unmap follows either way.
	const bool bOk = bytes <= 0xFFFFFFFFu && pStream->WriteAll(pData, UI32(bytes));
	Unmap();
	return bOk ? 1 : 0;
}

} // namespace vorn
