/*
 * StreamWriter.h: CStreamWriter writes the engine's binary object stream over
 * an ISeekableStream: the 16-byte header, raw integers, reals, real and
 * fixed-point aggregates and 16-bit-counted strings, all little-endian. The
 * object factory drives it to write object chunks.
 * The writer never owns its stream. It writes only the current form (IEEE
 * reals); the legacy fixed-point form is read, never written.
 */
#pragma once

#include "engine/core/io/Stream.h"
#include "engine/core/text/String.h"

#include <cstring>
#include <type_traits>

namespace vorn {

class CObjectFactory;

// Container header of every object stream.
constexpr UI32 STREAM_SIGNATURE = 0x6C2A5D04;
constexpr UI32 STREAM_CONTAINER_VERSION = 0x00010000;

class CStreamWriter {
public:
	CStreamWriter();
	~CStreamWriter() {}

	// Attaches the stream and writes the header. Returns the byte count of
	// the last header word's write (4 when it went through).
	I32 Begin(ISeekableStream* pStream, UI32 magic, UI32 version);

	void SetStream(ISeekableStream* pStream) { m_pStream = pStream; }
	ISeekableStream* GetStream() const { return m_pStream; }
	void Detach() { m_pStream = nullptr; }
	void SetContext(CObjectFactory* pContext) { m_pContext = pContext; }
	CObjectFactory* GetContext() const { return m_pContext; }
	UI32 GetMagic() const { return m_uiMagic; }
	// Writers of versioned content choose their layout by it.
	UI32 GetVersion() const { return m_uiVersion; }
	bool HasObjectVersions() const { return m_bObjectVersions; }
	void EnableObjectVersions() { m_bObjectVersions = true; }
	// The stream's position; 0 without a stream.
	UI32 Tell() const { return m_pStream ? m_pStream->Tell() : 0; }

	// True when the stream took exactly n bytes.
	bool Write(const void* pBytes, UI32 n);

	// u16 count (length + 1), then the characters and a zero.
	bool WriteString(const String& s);
	bool WriteStringW(const StringW& s);

	bool WriteReal(Real value) { return WriteReals(&value, 1); }
	bool WriteR32(const Real& value) { return WriteReals(&value, 1); }
	// Aggregates of reals take any value made of that many reals (math types,
	// arrays), in memory order.
	template <typename V> bool WriteVector2(const V& v) { return WriteRealsOf<2>(v); }
	template <typename V> bool WriteVector2f(const V& v) { return WriteRealsOf<2>(v); }
	template <typename V> bool WriteVector3(const V& v) { return WriteRealsOf<3>(v); }
	template <typename V> bool WriteVector3f(const V& v) { return WriteRealsOf<3>(v); }
	template <typename V> bool WriteVector4(const V& v) { return WriteRealsOf<4>(v); }
	template <typename V> bool WriteVector4f(const V& v) { return WriteRealsOf<4>(v); }
	template <typename V> bool WriteQuaternion(const V& v) { return WriteRealsOf<4>(v); }
	template <typename V> bool WriteColor4(const V& v) { return WriteRealsOf<4>(v); }
	template <typename V> bool WriteMatrix33(const V& v) { return WriteRealsOf<9>(v); }
	template <typename V> bool WriteMatrix43(const V& v) { return WriteRealsOf<12>(v); }

	// Values already in 16.16 fixed point: raw 32-bit words.
	template <typename V> bool WriteFixed(const V& v) { return WriteWordsOf<1>(v); }
	template <typename V> bool WriteVector2x(const V& v) { return WriteWordsOf<2>(v); }
	template <typename V> bool WriteVector3x(const V& v) { return WriteWordsOf<3>(v); }
	template <typename V> bool WriteMatrix33x(const V& v) { return WriteWordsOf<9>(v); }
	template <typename V> bool WriteMatrix43x(const V& v) { return WriteWordsOf<12>(v); }

	// Leaves n bytes of room at the current position (returned in position)
	// for a value known only later.
	bool Reserve(UI32 n, UI32& position);
	// Writes at position and comes back to where the writer was.
	bool WriteAt(UI32 position, const void* pBytes, UI32 n);

private:
	bool WriteReals(const Real* pReals, UI32 count);

	template <UI32 N, typename V> bool WriteRealsOf(const V& v) {
		static_assert(sizeof(V) == N * sizeof(Real) && std::is_trivially_copyable_v<V>, "value is not N reals");
		Real a[N];
		std::memcpy(a, &v, sizeof(a));
		return WriteReals(a, N);
	}
	template <UI32 N, typename V> bool WriteWordsOf(const V& v) {
		static_assert(sizeof(V) == N * 4 && std::is_trivially_copyable_v<V>, "value is not N words");
		return Write(&v, N * 4);
	}

	UI32 m_uiMagic;
	UI32 m_uiVersion;
	bool m_bObjectVersions;
	ISeekableStream* m_pStream;
	CObjectFactory* m_pContext;
};

} // namespace vorn
