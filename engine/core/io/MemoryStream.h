/*
 * MemoryStream.h: streams over memory. CBufferStream reads and writes a
 * caller's fixed buffer, CConstBufferStream reads constant bytes, and
 * CMemoryStream owns a heap buffer that grows on write.
 * The buffer and const-buffer streams do not own their memory and must not
 * outlive it. Positions and sizes are unsigned 32-bit.
 */
#pragma once

#include "engine/core/io/Stream.h"

#include <cstring>

namespace vorn {

class CBufferStream : public ISeekableStream {
public:
	// With bEmpty the stream starts with size 0 (a scratch buffer to write
	// into); without it the whole capacity is readable.
	CBufferStream(void* pData, UI32 capacity, bool bEmpty);
	~CBufferStream() override {}

	I32 Write(const void* pBytes, UI32 n) override;
	I32 Read(void* pDest, UI32 n) override;
	UI32 GetSize() const override { return m_uiSize; }
	bool CanRead() const override { return true; }
	bool CanWrite() const override { return true; }
	bool WritePadding(UI32 n) override;
	bool Seek(I32 offset, I32 origin) override;
	UI32 Tell() const override { return m_uiPosition; }

	// Replaces the content with the source's bytes, read from the source's
	// current position; false when they do not fit or did not all come.
	virtual bool LoadFrom(ISeekableStream* pSource);
	virtual byte* GetData() const { return m_pData; }

	// Size and position 0; the buffer stays.
	void Clear() {
		m_uiSize = 0;
		m_uiPosition = 0;
	}
	UI32 GetCapacity() const { return m_uiCapacity; }

protected:
	CBufferStream() : m_pData(nullptr), m_uiCapacity(0), m_uiSize(0), m_uiPosition(0) {}
	// Reads into the buffer from the source and takes what came as content.
	bool LoadBytes(ISeekableStream* pSource, UI32 n);

	byte* m_pData;
	UI32 m_uiCapacity;
	UI32 m_uiSize;
	UI32 m_uiPosition;
};

// Final: object streams read it a few bytes at a time, so its end test and
// whole reads work on its own fields rather than through the virtual ones.
class CConstBufferStream final : public ISeekableStream {
public:
	CConstBufferStream(const void* pData, UI32 size);
	~CConstBufferStream() override {}

	I32 Write(const void*, UI32) override { return 0; }
	I32 Read(void* pDest, UI32 n) override;
	// Inline: the stream reader calls it directly for every small value.
	bool ReadAll(void* pDest, UI32 n) override {
		const UI32 left = m_uiPosition < m_uiSize ? m_uiSize - m_uiPosition : 0;
		if (n <= left && n <= 0x7FFFFFFFu) {
			if (n)
				std::memcpy(pDest, m_pData + m_uiPosition, n);
			m_uiPosition += n;
			return true;
		}
		// As Read, and false: what was there is taken.
		Read(pDest, n);
		return false;
	}
	bool IsEnd() const override { return m_uiPosition >= m_uiSize; }
	UI32 GetSize() const override { return m_uiSize; }
	bool CanRead() const override { return true; }
	bool CanWrite() const override { return false; }
	bool WritePadding(UI32) override { return false; }
	bool Seek(I32 offset, I32 origin) override;
	UI32 Tell() const override { return m_uiPosition; }
	CConstBufferStream* AsConstBuffer() override { return this; }
	// The next n bytes in place, the position moved past them; null (nothing
	// moves) when fewer are left.
	const byte* Take(UI32 n) {
		const UI32 left = m_uiPosition < m_uiSize ? m_uiSize - m_uiPosition : 0;
		if (n > left)
			return nullptr;
		const byte* p = m_pData + m_uiPosition;
		m_uiPosition += n;
		return p;
	}

	virtual bool LoadFrom(ISeekableStream*) { return false; }
	virtual const byte* GetData() const { return m_pData; }

private:
	const byte* m_pData;
	UI32 m_uiSize;
	UI32 m_uiPosition;
};

class CMemoryStream : public CBufferStream {
public:
	// No buffer yet, growable, margin 64.
	CMemoryStream();
	// A buffer of initialSize bytes (none when 0). Every growth adds margin
	// bytes beyond what the write needs.
	CMemoryStream(UI32 initialSize, bool bGrowable, UI32 margin);
	// Copies take the source's capacity, bytes, size, position and growable
	// flag; the margin stays the destination's own.
	CMemoryStream(const CMemoryStream& other);
	CMemoryStream& operator=(const CMemoryStream& other);
	~CMemoryStream() override;

	I32 Write(const void* pBytes, UI32 n) override;
	bool WritePadding(UI32 n) override;
	bool LoadFrom(ISeekableStream* pSource) override;
	// Takes the source from its position to its end, read until it gives no
	// more, and stands at 0. A compressed source proves its data to its
	// checksum this way, before anyone reads a byte of it. False (and empty)
	// when a read failed, the source holds more than maxSize bytes, or it
	// ended anywhere but at its own size (a header that lies about its data).
	bool LoadWhole(ISeekableStream* pSource, UI32 maxSize);

	// Makes the capacity at least n bytes (exactly n when it grows). False
	// when not growable or the allocation failed; the content is kept then.
	virtual bool Reserve(UI32 n);

	// Frees the buffer and starts over as the constructor does.
	void Reset(UI32 initialSize, bool bGrowable, UI32 margin);
	bool IsGrowable() const { return m_bGrowable; }
	UI32 GetMargin() const { return m_uiMargin; }

private:
	// Reserve for a size worked out in 64 bits; false past 4 GB.
	bool ReserveWide(UI64 n);

	bool m_bGrowable;
	UI32 m_uiMargin;
};

} // namespace vorn
