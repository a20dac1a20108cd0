/*
 * Deflates written bytes into a target stream, or inflates a source stream for its reader, through
 * one zlib state and a small transfer buffer. Open picks the mode: reading, direct writing, or
 * collecting in memory until Close compresses the lot. Close finishes the deflate data and only
 * then fills in the header sizes, so a writer has to call it last. Reads are served from a block
 * inflated ahead; m_iStatus holds zlib's last answer, while m_iPosition counts the uncompressed
 * bytes the caller has passed.
 */
#include "engine/core/io/StreamZ.h"

#include "engine/core/io/ByteOrder.h"
#include "engine/core/object/Memory.h"
#include "engine/core/math/Saturate.h"

#include <cstring>

#include <zlib.h>

namespace vorn {

namespace {

// Size of m_pBuffer, which holds compressed bytes in both directions: deflate's output or the
// source's input.
constexpr UI32 kTransferSize = 4096;
// What a reading stream inflates ahead of its reader at once.
constexpr UI32 kReadAheadSize = 64 * 1024;
constexpr UI32 kHeaderSize = 12;
// A negative zlib code, so the status checks in Write and Close treat a refusing target like a
// zlib error.
constexpr I32 kStatusTargetRefused = Z_DATA_ERROR; // -3
// Deflate cannot expand data by more than 1032 to 1 (a 258-byte match coded
// in two bits), so a header that claims more than that is not believed.
constexpr UI64 kMaxInflateRatio = 1032;

// Sizes are signed here because -1 means unknown; 3000000000 becomes 2147483647 rather than a
// negative number.
I32 ClampToI32(UI64 v) {
	return v > 0x7FFFFFFFull ? 0x7FFFFFFF : I32(v);
}

} // namespace

CStreamZ::CStreamZ(ISeekableStream* pStream, bool bWrite, UI32 bufferSize, UI32 growth)
	: m_bRaw(false), m_bWrite(false), m_bBuffered(false), m_pStream(nullptr), m_pZ(nullptr), m_pBuffer(nullptr),
	  m_pReadPtr(nullptr), m_iStatus(0), m_iUncompressedSize(-1), m_iCompressedSize(0), m_iAvailable(0), m_iStart(-1),
	  m_iPosition(0), m_pAhead(nullptr), m_uiAheadPos(0), m_uiAheadEnd(0), m_Memory(0, true, 64) {
	if (pStream)
		Open(pStream, bWrite, bufferSize, growth);
}

CStreamZ::~CStreamZ() {
	// The result is lost here, so a writer that must know whether its data arrived calls Close
	// itself first.
	Close();
	m_Memory.Reset(0, m_Memory.IsGrowable(), m_Memory.GetMargin());
}

bool CStreamZ::Open(ISeekableStream* pStream, bool bWrite, UI32 bufferSize, UI32 growth) {
	// Reopening finishes whatever was open before.
	if (m_pZ || m_bBuffered)
		Close();
	m_bBuffered = false;
	m_iStatus = 0;
	m_iUncompressedSize = -1;
	m_iCompressedSize = 0;
	m_iAvailable = 0;
	m_iStart = -1;
	m_iPosition = 0;
	m_pStream = pStream;
	if (!pStream)
		return false;
	m_bWrite = bWrite;
	if (!bWrite)
		return StartRead();
	if (bufferSize > 0) {
		// The target is not touched in this mode until Close.
		m_bBuffered = true;
		m_Memory.Reset(bufferSize, growth > 0, growth);
		return true;
	}
	return StartWrite();
}

// Releases memory only. Close ends the zlib state before it calls this, since zlib's own
// allocations hang off m_pZ.
void CStreamZ::FreeState() {
	MemFree(m_pZ);
	MemFree(m_pBuffer);
	MemFree(m_pAhead);
	m_pZ = nullptr;
	m_pBuffer = nullptr;
	m_pReadPtr = nullptr;
	m_pAhead = nullptr;
	DropReadAhead();
}

bool CStreamZ::StartWrite() {
	if (!m_pStream)
		return false;
	// For a writer this is where the header begins; Close finds the size fields 4 bytes further
	// on.
	m_iStart = I32(m_pStream->Tell());
	m_pBuffer = static_cast<byte*>(MemAlloc(kTransferSize));
	m_pZ = static_cast<z_stream*>(MemAlloc(sizeof(z_stream)));
	if (!m_pBuffer || !m_pZ) {
		FreeState();
		m_iStatus = Z_MEM_ERROR;
		return false;
	}
	// Null allocator fields make zlib use its default allocator.
	MemSet(m_pZ, 0, sizeof(z_stream));
	// Negative window bits select raw deflate, without zlib's header and checksum.
	m_iStatus = m_bRaw ? deflateInit2(m_pZ, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) : deflateInit(m_pZ, 1);
	if (m_iStatus != Z_OK) {
		Close();
		return false;
	}
	if (!m_bRaw && m_iStart >= 0) {
		// The tag three times holds the place of the sizes until Close.
		static const byte kTag[4] = {'Q', 'd', 'Z', 'P'};
		for (int i = 0; i < 3; ++i) {
			if (m_pStream->Write(kTag, 4) != 4) {
				m_iStart = -1;
				// With this status the finishing Write inside Close fails at once, so nothing more
				// is sent to the target.
				m_iStatus = kStatusTargetRefused;
				Close();
				return false;
			}
		}
	}
	m_pZ->next_out = m_pBuffer;
	m_pZ->avail_out = kTransferSize;
	return true;
}

bool CStreamZ::StartRead() {
	if (!m_pStream)
		return false;
	m_iStart = I32(m_pStream->Tell());
	m_pBuffer = static_cast<byte*>(MemAlloc(kTransferSize));
	m_pZ = static_cast<z_stream*>(MemAlloc(sizeof(z_stream)));
	m_pAhead = static_cast<byte*>(MemAlloc(kReadAheadSize));
	if (!m_pBuffer || !m_pZ || !m_pAhead) {
		FreeState();
		m_iStatus = Z_MEM_ERROR;
		return false;
	}
	MemSet(m_pZ, 0, sizeof(z_stream));
	m_pReadPtr = m_pBuffer;
	if (m_bRaw) {
		m_iStatus = inflateInit2(m_pZ, -15);
		if (m_iStatus != Z_OK) {
			Close();
			return false;
		}
		return true;
	}
	// This block serves twice: it is checked for the header, and what remains of it is the first
	// input for inflate. Without a tag, inflating begins at its first byte.
	I32 c = m_pStream->Read(m_pBuffer, kTransferSize);
	if (c < 1) {
		Close();
		// An empty source reads as an empty stream; a failed one stays failed.
		m_iStatus = c == 0 ? Z_STREAM_END : Z_ERRNO;
		return false;
	}
	const byte* b = m_pBuffer;
	if (c > I32(kHeaderSize - 1) && b[0] == 'Q' && (b[1] == 'd' || b[1] == 'L') && b[2] == 'Z' && b[3] == 'P') {
		UI32 claimedSize = ReadLE32(b + 4);
		UI32 claimedCompressed = ReadLE32(b + 8);
		m_pReadPtr += kHeaderSize;
		// Moved past the header, so that a backward Seek lands on the first compressed byte.
		if (m_iStart >= 0)
			m_iStart += kHeaderSize;
		c -= kHeaderSize;
		// Callers size buffers from GetSize, so the header's sizes are held
		// to what the bytes left in the source could hold.
		UI64 dataStart = m_iStart >= 0 ? UI64(m_iStart) : 0;
		UI64 sourceSize = m_pStream->GetSize();
		UI64 left = sourceSize > dataStart ? sourceSize - dataStart : 0;
		m_iCompressedSize = ClampToI32(claimedCompressed < left ? claimedCompressed : left);
		if (claimedSize == 0xFFFFFFFFu) {
			m_iUncompressedSize = -1;
		} else {
			// With 1000 bytes left, at most 1032000 can come out, so a claim of 5000000 is cut to
			// that.
			UI64 most = left * kMaxInflateRatio;
			m_iUncompressedSize = ClampToI32(claimedSize < most ? claimedSize : most);
		}
	}
	m_iAvailable = c;
	m_iStatus = inflateInit(m_pZ);
	if (m_iStatus != Z_OK) {
		Close();
		return false;
	}
	return true;
}

bool CStreamZ::Close() {
	bool bOk = true;
	if (m_bBuffered && m_bWrite) {
		// Cleared before the Write below, which would otherwise put the bytes back into m_Memory
		// instead of compressing them.
		m_bBuffered = false;
		if (StartWrite()) {
			UI32 size = m_Memory.GetSize();
			if (size && Write(m_Memory.GetData(), size) != I32(size))
				bOk = false;
		} else {
			bOk = false;
		}
		m_Memory.Reset(0, m_Memory.IsGrowable(), m_Memory.GetMargin());
	}
	if (m_pStream && m_pZ) {
		if (m_bWrite) {
			// Finishing can still fail (a full disk): then the header keeps
			// its placeholder and the stream counts as failed.
			if (Write(nullptr, 0) < 0)
				bOk = false;
			if (bOk && !m_bRaw && m_iStart >= 0) {
				byte sizes[8];
				// m_iPosition has counted the uncompressed bytes written; m_iCompressedSize is
				// deflate's output without the 12 header bytes.
				WriteLE32(sizes, UI32(m_iPosition));
				WriteLE32(sizes + 4, UI32(m_iCompressedSize));
				if (!m_pStream->Seek(SatAdd<I32>(m_iStart, 4), SEEK_ORIGIN_START) || !m_pStream->WriteAll(sizes, 4) ||
					!m_pStream->WriteAll(sizes + 4, 4)) {
					bOk = false;
					m_iStatus = kStatusTargetRefused;
				}
			}
			deflateEnd(m_pZ);
		} else {
			inflateEnd(m_pZ);
		}
	}
	FreeState();
	if (!m_bWrite)
		return true;
	// Z_OK and Z_STREAM_END are not negative; zlib's errors are.
	return bOk && m_iStatus >= 0;
}

// A call with n of 0 finishes the deflate stream and returns the compressed size; other successful
// calls return n.
I32 CStreamZ::Write(const void* pBytes, UI32 n) {
	if (m_bBuffered)
		return m_Memory.Write(pBytes, n);
	if (!CanWrite())
		return -1;
	// Already finished: 0 is no error, so Close can still go on to the sizes.
	if (m_iStatus == Z_STREAM_END)
		return 0;
	if (m_iStatus != Z_OK || !m_pZ || n > 0x7FFFFFFFu)
		return -1;
	m_pZ->next_in = static_cast<Bytef*>(const_cast<void*>(pBytes));
	m_pZ->avail_in = n;
	const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
	int r;
	// Output leaves only when the buffer is full or the stream ends, so compressed bytes may wait
	// here between calls. Finishing with 5000 bytes to come sends 4096, then 904.
	do {
		r = deflate(m_pZ, flush);
		m_iStatus = r;
		if (r == Z_STREAM_END || m_pZ->avail_out == 0) {
			UI32 filled = kTransferSize - m_pZ->avail_out;
			if (filled && m_pStream->Write(m_pBuffer, filled) != I32(filled)) {
				m_iStatus = kStatusTargetRefused;
				return -1;
			}
			m_pZ->next_out = m_pBuffer;
			m_pZ->avail_out = kTransferSize;
		}
	} while (r == Z_OK && (n == 0 || m_pZ->avail_in > 0));
	m_iCompressedSize = ClampToI32(m_pZ->total_out);
	if (r != Z_OK && r != Z_STREAM_END)
		return -1;
	m_iPosition = SatAdd<I32>(m_iPosition, I32(n));
	return r == Z_STREAM_END ? m_iCompressedSize : I32(n);
}

UI32 CStreamZ::Inflate(byte* pDest, UI32 n) {
	m_pZ->next_out = pDest;
	m_pZ->avail_out = n;
	int r;
	do {
		// zlib's input is empty on the first call, while m_iAvailable still counts what StartRead
		// left in the buffer; that is used before the source is read again.
		if (m_pZ->avail_in == 0) {
			if (m_iAvailable == 0) {
				m_pReadPtr = m_pBuffer;
				I32 got = m_pStream->Read(m_pBuffer, kTransferSize);
				// A source that is dry or failing gives zlib nothing, and
				// inflate then reports that it cannot progress.
				m_iAvailable = got > 0 ? got : 0;
			}
			m_pZ->next_in = m_pReadPtr;
			m_pZ->avail_in = UI32(m_iAvailable);
		}
		r = inflate(m_pZ, Z_SYNC_FLUSH);
		m_iStatus = r;
		m_pReadPtr = m_pZ->next_in;
		m_iAvailable = I32(m_pZ->avail_in);
	} while (r == Z_OK && m_pZ->avail_out > 0);
	return n - m_pZ->avail_out;
}

I32 CStreamZ::Read(void* pDest, UI32 n) {
	// The usual case: bytes already inflated, and more of them than asked.
	if (n > 0 && n < m_uiAheadEnd - m_uiAheadPos) {
		// At least one byte stays ahead after this copy, so the end handling below cannot be due
		// yet.
		std::memcpy(pDest, m_pAhead + m_uiAheadPos, n);
		m_uiAheadPos += n;
		m_iPosition = SatAdd<I32>(m_iPosition, I32(n));
		return I32(n);
	}
	if (m_bBuffered)
		return m_Memory.Read(pDest, n);
	if (!CanRead())
		return -1;
	if (!HasReadAhead()) {
		if (m_iStatus == Z_STREAM_END)
			return 0;
		if (m_iStatus != Z_OK || !m_pZ)
			return -1;
	}
	if (n == 0)
		return 0;
	if (n > 0x7FFFFFFFu)
		n = 0x7FFFFFFFu;
	byte* pOut = static_cast<byte*>(pDest);
	UI32 produced = 0;
	// With 100 bytes ahead, a read of 300 takes those, inflates a new block and takes 200 from it.
	// A read of 70000 takes the 100 and inflates the other 69900 straight into the caller's
	// memory.
	while (produced < n) {
		if (HasReadAhead()) {
			const UI32 left = n - produced;
			const UI32 ahead = m_uiAheadEnd - m_uiAheadPos;
			const UI32 take = left < ahead ? left : ahead;
			MemCopy(pOut + produced, left, m_pAhead + m_uiAheadPos, take);
			m_uiAheadPos += take;
			produced += take;
			continue;
		}
		if (m_iStatus != Z_OK)
			break;
		const UI32 left = n - produced;
		if (left >= kReadAheadSize) {
			// Large reads go straight to the caller.
			produced += Inflate(pOut + produced, left);
			continue;
		}
		DropReadAhead();
		m_uiAheadEnd = Inflate(m_pAhead, kReadAheadSize);
	}
	m_iPosition = SatAdd<I32>(m_iPosition, I32(produced));
	if (HasReadAhead() || m_iStatus == Z_OK)
		return I32(n);
	if (m_iStatus == Z_STREAM_END) {
		if (m_iCompressedSize < 0)
			m_iCompressedSize = ClampToI32(m_pZ->total_in);
		// Without a size from the header, the position at the end is the size, and GetSize reports
		// it from now on.
		if (m_iUncompressedSize < 0)
			m_iUncompressedSize = m_iPosition;
		return I32(produced);
	}
	// Bytes inflated before an error are still delivered; the next call returns -1.
	return produced ? I32(produced) : -1;
}

bool CStreamZ::Seek(I32 offset, I32 origin) {
	if (m_bBuffered)
		return m_Memory.Seek(offset, origin);
	if (m_bWrite || !m_pStream || !m_pZ || (!HasReadAhead() && m_iStatus != Z_OK && m_iStatus != Z_STREAM_END))
		return false;
	// A stream that had reached its end can seek again.
	m_iStatus = Z_OK;
	I64 target;
	if (origin == SEEK_ORIGIN_END) {
		if (offset > 0)
			return false;
		// A recorded size of 0 aims at the largest position, so the loop below runs until the data
		// ends.
		target = m_iUncompressedSize == 0 ? 0x7FFFFFFF : I64(m_iUncompressedSize) + offset;
	} else if (origin == SEEK_ORIGIN_CURRENT) {
		if (offset == 0)
			return true;
		target = I64(m_iPosition) + offset;
	} else {
		if (offset < 0)
			return false;
		target = offset;
	}
	if (target < m_iPosition) {
		if (m_iStart < 0)
			return false;
		if (!m_pStream->Seek(m_iStart, SEEK_ORIGIN_START) || I32(m_pStream->Tell()) != m_iStart)
			return false;
		// Inflate can only go forward, so going from 1000 to 200 means restarting at 0 and
		// inflating 200 bytes. Blocks ahead and leftover input belong to the old place and must go
		// too.
		inflateReset(m_pZ);
		DropReadAhead();
		m_pZ->next_in = nullptr;
		m_pZ->avail_in = 0;
		m_iAvailable = 0;
		m_pReadPtr = m_pBuffer;
		m_iPosition = 0;
	}
	byte scratch[512];
	// Skipping to 1300 from 0 reads 512, 512 and 276 bytes. Data that ends sooner stops the loop,
	// and the result is still true; Tell gives the place reached.
	while (m_iPosition < target) {
		I64 step = target - m_iPosition;
		I32 want = step < I64(sizeof(scratch)) ? I32(step) : I32(sizeof(scratch));
		if (Read(scratch, UI32(want)) != want)
			break;
	}
	return true;
}

UI32 CStreamZ::GetSize() const {
	if (m_bBuffered)
		return m_Memory.GetSize();
	if (m_pStream)
		return UI32(m_iUncompressedSize);
	return 0;
}

UI32 CStreamZ::Tell() const {
	if (m_bBuffered)
		return m_Memory.Tell();
	if (m_pStream)
		return UI32(m_iPosition);
	return 0;
}

bool CStreamZ::CanRead() const {
	return m_bBuffered || (m_pStream && !m_bWrite);
}

bool CStreamZ::CanWrite() const {
	return m_bBuffered || (m_pStream && m_bWrite);
}

bool CStreamZ::IsEnd() const {
	return !HasReadAhead() && m_iStatus != Z_OK;
}

// Only the in-memory mode can pad, so CStreamWriter::Reserve fails on a CStreamZ that compresses
// directly.
bool CStreamZ::WritePadding(UI32 n) {
	if (m_bBuffered)
		return m_Memory.WritePadding(n);
	return false;
}

} // namespace vorn
