/*
 * StreamReader.h: CStreamReader reads the engine's binary object stream over
 * an ISeekableStream: the header, raw integers, reals, real and fixed-point
 * aggregates and 16-bit-counted strings. The object factory drives it to read
 * object chunks.
 * A stream without the container header is a legacy stream whose reals are
 * 16.16 fixed point; the reader converts them. The reader never owns its
 * stream; every read answers false on a short or missing transfer. A stream
 * of constant bytes in memory is read directly, without a virtual call per
 * value.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/Stream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/text/String.h"

#include <cstring>
#include <type_traits>

namespace vorn {

class CObjectFactory;

class CStreamReader {
public:
	// Strings on the stream hold fewer than this many characters.
	static constexpr UI32 STRING_COUNT_LIMIT = 0x7FFF;

	CStreamReader();
	~CStreamReader() {}

	// Attaches the stream and, unless bNoHeader, reads the header. An unknown
	// container version detaches the stream and sets the error flag. The
	// content magic and version are left for the caller to judge. True while
	// a stream is attached.
	bool Begin(ISeekableStream* pStream, bool bNoHeader);

	void Detach() {
		m_pStream = nullptr;
		m_pBuffer = nullptr;
	}
	ISeekableStream* GetStream() const { return m_pStream; }
	void SetContext(CObjectFactory* pContext) { m_pContext = pContext; }
	CObjectFactory* GetContext() const { return m_pContext; }
	UI32 GetMagic() const { return m_uiMagic; }
	UI32 GetVersion() const { return m_uiVersion; }
	bool HasObjectVersions() const { return m_bObjectVersions; }
	void EnableObjectVersions() { m_bObjectVersions = true; }
	UI32 GetObjectVersion() const { return m_uiObjectVersion; }
	void SetObjectVersion(UI32 version) { m_uiObjectVersion = version; }
	bool IsLegacy() const { return m_bLegacy; }
	bool HasError() const { return m_bError; }
	void SetError() { m_bError = true; }

	bool AtEnd() const {
		if (m_pBuffer)
			return m_pBuffer->IsEnd();
		return !m_pStream || m_pStream->IsEnd();
	}
	UI32 Tell() const { return m_pStream ? m_pStream->Tell() : 0; }
	UI32 Size() const { return m_pStream ? m_pStream->GetSize() : 0; }
	// Bytes between the position and the end of the stream.
	UI32 BytesLeft() const;

	// True when exactly n bytes came; n = 0 is always true.
	bool Read(void* pDest, UI32 n) {
		if (n == 0)
			return true;
		if (AtEnd())
			return false;
		return m_pBuffer ? m_pBuffer->ReadAll(pDest, n) : m_pStream->ReadAll(pDest, n);
	}
	// The next n bytes in place when the stream is a constant memory block
	// holding them all (the position moves past them), else null.
	const byte* Borrow(UI32 n) { return m_pBuffer ? m_pBuffer->Take(n) : nullptr; }
	// Moves forward n bytes; never backwards.
	bool Skip(UI32 n);
	// Passes over the body of a chunk of the given size. A size beyond the
	// bytes left moves to the end of the stream and answers false.
	bool SkipChunk(UI32 size);

	// Count 0 gives the empty string and true; a count of STRING_COUNT_LIMIT
	// or more, or one that the stream cannot fill, empties the string and
	// answers false.
	bool ReadString(String& s);
	// ReadString without the copy where it can be spared: pText and length
	// name the text where it lies in the stream's memory block (valid as long
	// as the block), else in spill, which is emptied first.
	bool ReadStringView(const char*& pText, I32& length, String& spill);
	bool ReadStringW(StringW& s);

	// Reals: IEEE single precision, or 16.16 fixed point in a legacy stream.
	// The target is written only when the whole value came.
	bool ReadReal(Real& value) { return ReadReals(&value, 1); }
	bool ReadR32(Real& value) { return ReadReals(&value, 1); }
	template <typename V> bool ReadVector2(V& v) { return ReadRealsOf<2>(v); }
	template <typename V> bool ReadVector2f(V& v) { return ReadRealsOf<2>(v); }
	template <typename V> bool ReadVector3(V& v) { return ReadRealsOf<3>(v); }
	template <typename V> bool ReadVector3f(V& v) { return ReadRealsOf<3>(v); }
	template <typename V> bool ReadVector4(V& v) { return ReadRealsOf<4>(v); }
	template <typename V> bool ReadVector4f(V& v) { return ReadRealsOf<4>(v); }
	template <typename V> bool ReadQuaternion(V& v) { return ReadRealsOf<4>(v); }
	template <typename V> bool ReadColor4(V& v) { return ReadRealsOf<4>(v); }
	template <typename V> bool ReadMatrix33(V& v) { return ReadRealsOf<9>(v); }
	template <typename V> bool ReadMatrix43(V& v) { return ReadRealsOf<12>(v); }

	// Values already in 16.16 fixed point: raw 32-bit words in both forms.
	template <typename V> bool ReadFixed(V& v) { return ReadWordsOf<1>(v); }
	template <typename V> bool ReadVector2x(V& v) { return ReadWordsOf<2>(v); }
	template <typename V> bool ReadVector3x(V& v) { return ReadWordsOf<3>(v); }
	template <typename V> bool ReadMatrix33x(V& v) { return ReadWordsOf<9>(v); }
	template <typename V> bool ReadMatrix43x(V& v) { return ReadWordsOf<12>(v); }

private:
	bool ReadReals(Real* pReals, UI32 count);
	bool ReadWords(void* pWords, UI32 count);
	bool ReadWord(UI32& word);

	template <UI32 N, typename V> bool ReadRealsOf(V& v) {
		static_assert(sizeof(V) == N * sizeof(Real) && std::is_trivially_copyable_v<V>, "value is not N reals");
		Real a[N];
		if (!ReadReals(a, N))
			return false;
		std::memcpy(&v, a, sizeof(a));
		return true;
	}
	template <UI32 N, typename V> bool ReadWordsOf(V& v) {
		static_assert(sizeof(V) == N * 4 && std::is_trivially_copyable_v<V>, "value is not N words");
		UI32 a[N];
		if (!ReadWords(a, N))
			return false;
		std::memcpy(&v, a, sizeof(a));
		return true;
	}

	UI32 m_uiMagic;
	UI32 m_uiVersion;
	UI32 m_uiObjectVersion;
	bool m_bError;
	bool m_bObjectVersions;
	bool m_bLegacy;
	ISeekableStream* m_pStream;
	// m_pStream when it is a constant memory block: read without virtual calls.
	CConstBufferStream* m_pBuffer;
	CObjectFactory* m_pContext;
};

} // namespace vorn
