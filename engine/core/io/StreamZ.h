/*
 * StreamZ.h: CStreamZ compresses what is written to it into another stream,
 * or inflates what it reads from one, with zlib behind the 12-byte "QdZP"
 * header (tag, uncompressed size, compressed size). Saves, compiled database
 * files and compressed archive entries go through it.
 * The underlying stream is not owned and must outlive the CStreamZ. The
 * header sizes of a written stream are right only after Close, whose result
 * tells whether the data really reached the target.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"

struct z_stream_s;

namespace vorn {

class CStreamZ : public ISeekableStream {
public:
	// With a stream, opens it as Open does (without reporting the result).
	CStreamZ(ISeekableStream* pStream, bool bWrite, UI32 bufferSize, UI32 growth);
	~CStreamZ() override;

	CStreamZ(const CStreamZ&) = delete;
	CStreamZ& operator=(const CStreamZ&) = delete;

	// Reading inflates from the stream's current position. Writing with a
	// bufferSize collects everything in memory and compresses it on Close.
	bool Open(ISeekableStream* pStream, bool bWrite, UI32 bufferSize, UI32 growth);
	// Finishes the stream. For a writing stream: true only when the
	// compressed data and both header sizes reached the target.
	bool Close();

	I32 Write(const void* pBytes, UI32 n) override;
	I32 Read(void* pDest, UI32 n) override;
	// The uncompressed size; 0xFFFFFFFF while unknown (no header, not yet read
	// to the end).
	UI32 GetSize() const override;
	bool CanRead() const override;
	bool CanWrite() const override;
	// True at the end of the compressed data and after any error.
	bool IsEnd() const override;
	bool WritePadding(UI32 n) override;
	// Backwards re-inflates from the start; forwards inflates and drops.
	bool Seek(I32 offset, I32 origin) override;
	UI32 Tell() const override;

private:
	bool StartWrite();
	bool StartRead();
	void FreeState();
	// Inflates into pDest until it is full or inflate stops; m_iStatus keeps
	// inflate's last answer. Returns the bytes produced.
	UI32 Inflate(byte* pDest, UI32 n);
	// Reading inflates ahead in large blocks, so that the small reads of an
	// object stream do not each call inflate; the stream counts as where its
	// reader is: the bytes ahead are not yet read, and inflate's stop (end
	// or error) shows only once they are all taken.
	bool HasReadAhead() const { return m_uiAheadPos < m_uiAheadEnd; }
	void DropReadAhead() { m_uiAheadPos = m_uiAheadEnd = 0; }

	bool m_bRaw;
	bool m_bWrite;
	bool m_bBuffered;
	ISeekableStream* m_pStream;
	z_stream_s* m_pZ;
	byte* m_pBuffer;
	byte* m_pReadPtr;
	I32 m_iStatus;
	I32 m_iUncompressedSize;
	I32 m_iCompressedSize;
	I32 m_iAvailable;
	I32 m_iStart;
	I32 m_iPosition;
	byte* m_pAhead;
	UI32 m_uiAheadPos;
	UI32 m_uiAheadEnd;
	CMemoryStream m_Memory;
};

} // namespace vorn
