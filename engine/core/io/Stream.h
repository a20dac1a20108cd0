/*
 * Stream.h: the one byte-stream interface of the engine. Object streams,
 * compressed streams, archive entries, files and the text writer all read and
 * write through ISeekableStream.
 * Streams are plain objects, not reference-counted: whoever creates one owns
 * it. Byte counts come back as signed 32-bit values, -1 meaning failure;
 * nothing here logs.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CConstBufferStream;

class IStream {
public:
	virtual ~IStream() {}

	// Bytes written, or -1.
	virtual I32 Write(const void* pBytes, UI32 n) = 0;
	// Bytes read (0 at the end), or -1.
	virtual I32 Read(void* pDest, UI32 n) = 0;
	virtual bool WriteAll(const void* pBytes, UI32 n);
	virtual bool ReadAll(void* pDest, UI32 n);
	// Reads and drops whatever is left; true when the stream came to its end
	// without a failure. A compressed stream checks its data only at its
	// end, so a reader that must not take damaged data drains what it did
	// not need before it keeps what it read.
	bool ReadToEnd();
};

// Seek origins.
enum ESeekOrigin : I32 {
	SEEK_ORIGIN_START = 0,
	SEEK_ORIGIN_CURRENT = 1,
	// The memory streams take the offset as a positive distance back from the
	// end; the plain file stream adds it, signed, to the end.
	SEEK_ORIGIN_END = 2,
};

class ISeekableStream : public IStream {
public:
	virtual ~ISeekableStream() {}

	virtual UI32 GetSize() const = 0;
	virtual bool CanRead() const = 0;
	virtual bool CanWrite() const = 0;
	virtual bool IsEnd() const;
	virtual bool Skip(UI32 n);
	// Reads n bytes and puts the position back; true when all n were there.
	virtual bool Peek(void* pDest, UI32 n);
	// Extends the stream by n bytes from the position.
	virtual bool WritePadding(UI32 n) = 0;
	virtual bool Seek(I32 offset, I32 origin) = 0;
	// A stream that cannot tell its position answers 0xFFFFFFFF (-1 as signed).
	virtual UI32 Tell() const = 0;
	// The stream as a block of constant bytes, which readers may read without
	// a virtual call per value; null for every other kind of stream.
	virtual CConstBufferStream* AsConstBuffer() { return nullptr; }
};

} // namespace vorn
