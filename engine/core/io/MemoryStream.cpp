#include "engine/core/io/MemoryStream.h"

#include "engine/core/object/Memory.h"

#include <cstring>

namespace vorn {

namespace {

// Seek shared by the memory streams; origin 2 counts back from the end, and
// origin 1 wraps in 32 bits so that a negative offset moves backwards.
bool SeekInMemory(UI32& position, UI32 size, I32 offset, I32 origin) {
	UI32 target;
	if (origin == SEEK_ORIGIN_END) {
		if (UI32(offset) > size)
			return false;
		target = size - UI32(offset);
	} else if (origin == SEEK_ORIGIN_CURRENT) {
		target = position + UI32(offset);
	} else if (origin == SEEK_ORIGIN_START) {
		target = UI32(offset);
	} else {
		target = position;
	}
	if (target > size)
		return false;
	position = target;
	return true;
}

// A count returned as I32 cannot pass 0x7FFFFFFF.
UI32 ReadableCount(UI32 n, UI32 size, UI32 position) {
	UI32 left = position < size ? size - position : 0;
	UI32 count = n < left ? n : left;
	return count > 0x7FFFFFFFu ? 0x7FFFFFFFu : count;
}

} // namespace

// ---- CBufferStream ----

CBufferStream::CBufferStream(void* pData, UI32 capacity, bool bEmpty)
	: m_pData(static_cast<byte*>(pData)), m_uiCapacity(capacity), m_uiSize(bEmpty ? 0 : capacity), m_uiPosition(0) {}

I32 CBufferStream::Write(const void* pBytes, UI32 n) {
	if (n > 0x7FFFFFFFu || n > m_uiCapacity - m_uiPosition)
		return -1;
	if (n == 0)
		return 0;
	MemCopy(m_pData + m_uiPosition, m_uiCapacity - m_uiPosition, pBytes, n);
	m_uiPosition += n;
	if (m_uiPosition > m_uiSize)
		m_uiSize = m_uiPosition;
	return I32(n);
}

I32 CBufferStream::Read(void* pDest, UI32 n) {
	// Never past the capacity, whatever the size says.
	UI32 limit = m_uiSize < m_uiCapacity ? m_uiSize : m_uiCapacity;
	UI32 count = ReadableCount(n, limit, m_uiPosition);
	if (count == 0)
		return 0;
	MemCopy(pDest, count, m_pData + m_uiPosition, count);
	m_uiPosition += count;
	return I32(count);
}

bool CBufferStream::WritePadding(UI32 n) {
	if (n > m_uiCapacity - m_uiPosition)
		return false;
	m_uiPosition += n;
	if (m_uiPosition > m_uiSize)
		m_uiSize = m_uiPosition;
	return true;
}

bool CBufferStream::Seek(I32 offset, I32 origin) {
	return SeekInMemory(m_uiPosition, m_uiSize, offset, origin);
}

bool CBufferStream::LoadBytes(ISeekableStream* pSource, UI32 n) {
	I32 got = n ? pSource->Read(m_pData, n) : 0;
	// Only what arrived counts as content.
	m_uiSize = got > 0 ? UI32(got) : 0;
	m_uiPosition = 0;
	return got >= 0 && UI32(got) == n;
}

bool CBufferStream::LoadFrom(ISeekableStream* pSource) {
	if (!pSource)
		return false;
	UI32 n = pSource->GetSize();
	if (n > m_uiCapacity)
		return false;
	return LoadBytes(pSource, n);
}

// ---- CConstBufferStream ----

CConstBufferStream::CConstBufferStream(const void* pData, UI32 size)
	: m_pData(static_cast<const byte*>(pData)), m_uiSize(size), m_uiPosition(0) {}

I32 CConstBufferStream::Read(void* pDest, UI32 n) {
	UI32 count = ReadableCount(n, m_uiSize, m_uiPosition);
	if (count == 0)
		return 0;
	MemCopy(pDest, count, m_pData + m_uiPosition, count);
	m_uiPosition += count;
	return I32(count);
}

bool CConstBufferStream::Seek(I32 offset, I32 origin) {
	return SeekInMemory(m_uiPosition, m_uiSize, offset, origin);
}

// ---- CMemoryStream ----

CMemoryStream::CMemoryStream() : CBufferStream(), m_bGrowable(true), m_uiMargin(64) {}

CMemoryStream::CMemoryStream(UI32 initialSize, bool bGrowable, UI32 margin)
	: CBufferStream(), m_bGrowable(bGrowable), m_uiMargin(margin) {
	Reset(initialSize, bGrowable, margin);
}

CMemoryStream::CMemoryStream(const CMemoryStream& other) : CBufferStream(), m_bGrowable(true), m_uiMargin(64) {
	*this = other;
}

CMemoryStream& CMemoryStream::operator=(const CMemoryStream& other) {
	if (&other == this)
		return *this;
	MemFree(m_pData);
	m_pData = nullptr;
	m_uiCapacity = m_uiSize = m_uiPosition = 0;
	m_bGrowable = other.m_bGrowable;
	if (other.m_uiCapacity) {
		m_pData = static_cast<byte*>(MemAlloc(other.m_uiCapacity));
		if (!m_pData)
			return *this;
		MemCopy(m_pData, other.m_uiCapacity, other.m_pData, other.m_uiCapacity);
	}
	m_uiCapacity = other.m_uiCapacity;
	m_uiSize = other.m_uiSize;
	m_uiPosition = other.m_uiPosition;
	return *this;
}

CMemoryStream::~CMemoryStream() {
	MemFree(m_pData);
}

void CMemoryStream::Reset(UI32 initialSize, bool bGrowable, UI32 margin) {
	MemFree(m_pData);
	m_pData = nullptr;
	m_uiCapacity = m_uiSize = m_uiPosition = 0;
	m_bGrowable = bGrowable;
	m_uiMargin = margin;
	if (initialSize) {
		m_pData = static_cast<byte*>(MemAlloc(initialSize));
		if (m_pData)
			m_uiCapacity = initialSize;
	}
}

bool CMemoryStream::Reserve(UI32 n) {
	if (!m_bGrowable)
		return false;
	if (m_uiCapacity >= n)
		return true;
	byte* p = static_cast<byte*>(MemRealloc(m_pData, n));
	// A failed growth keeps the old buffer and its content.
	if (!p)
		return false;
	m_pData = p;
	m_uiCapacity = n;
	return true;
}

bool CMemoryStream::ReserveWide(UI64 n) {
	if (n > 0xFFFFFFFFull)
		return false;
	return Reserve(UI32(n));
}

I32 CMemoryStream::Write(const void* pBytes, UI32 n) {
	if (n > m_uiCapacity - m_uiPosition) {
		// Grows by the write's length plus the margin over the old capacity,
		// not over the end of the write.
		if (!ReserveWide(UI64(m_uiCapacity) + n + m_uiMargin) || n > m_uiCapacity - m_uiPosition)
			return -1;
	}
	return CBufferStream::Write(pBytes, n);
}

bool CMemoryStream::WritePadding(UI32 n) {
	if (n > m_uiCapacity - m_uiPosition) {
		if (!ReserveWide(UI64(m_uiPosition) + n + m_uiMargin) || n > m_uiCapacity - m_uiPosition)
			return false;
	}
	return CBufferStream::WritePadding(n);
}

bool CMemoryStream::LoadFrom(ISeekableStream* pSource) {
	if (!pSource)
		return false;
	UI32 n = pSource->GetSize();
	if (n == 0)
		return true;
	if (n > m_uiCapacity && (!Reserve(n) || n > m_uiCapacity))
		return false;
	return LoadBytes(pSource, n);
}

bool CMemoryStream::LoadWhole(ISeekableStream* pSource, UI32 maxSize) {
	m_uiSize = m_uiPosition = 0;
	if (!pSource || !m_bGrowable)
		return false;
	// The size the source states is only a first guess at the room needed,
	// and one that damaged data may make huge: believed up to a bound, then
	// the room grows with what really arrives. One byte more lets the read
	// that meets the end take place without a growth.
	constexpr UI32 kFirstGuess = 64 * 1024;
	constexpr UI64 kMostBelieved = 32u * 1024 * 1024;
	const UI32 stated = pSource->GetSize();
	const UI32 at = pSource->Tell();
	UI64 room = stated != 0xFFFFFFFFu && stated >= at ? UI64(stated - at) + 1 : kFirstGuess;
	if (room > kMostBelieved)
		room = kMostBelieved;
	if (room > UI64(maxSize) + 1)
		room = UI64(maxSize) + 1;
	bool bOk = ReserveWide(room);
	while (bOk) {
		if (m_uiSize == m_uiCapacity) {
			const UI64 grown = UI64(m_uiCapacity) * 2 > kFirstGuess ? UI64(m_uiCapacity) * 2 : kFirstGuess;
			bOk = m_uiCapacity <= maxSize && ReserveWide(grown < UI64(maxSize) + 1 ? grown : UI64(maxSize) + 1);
			if (!bOk)
				break;
		}
		const I32 got = pSource->Read(m_pData + m_uiSize, m_uiCapacity - m_uiSize);
		if (got <= 0) {
			bOk = got == 0;
			break;
		}
		m_uiSize += UI32(got);
		bOk = m_uiSize <= maxSize;
	}
	const UI32 size = pSource->GetSize();
	if (bOk && size != 0xFFFFFFFFu && pSource->Tell() != size)
		bOk = false;
	if (!bOk)
		m_uiSize = 0;
	return bOk;
}

} // namespace vorn
