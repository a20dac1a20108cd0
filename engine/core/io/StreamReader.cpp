#include "engine/core/io/StreamReader.h"

#include "engine/core/object/Memory.h"

namespace vorn {

CStreamReader::CStreamReader()
	: m_uiMagic(0), m_uiVersion(0), m_uiObjectVersion(0), m_bError(false), m_bObjectVersions(false), m_bLegacy(false),
	  m_pStream(nullptr), m_pBuffer(nullptr), m_pContext(nullptr) {}

bool CStreamReader::ReadWord(UI32& word) {
	byte b[4];
	if (!m_pStream || !(m_pBuffer ? m_pBuffer->ReadAll(b, 4) : m_pStream->ReadAll(b, 4)))
		return false;
	word = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	return true;
}

bool CStreamReader::Begin(ISeekableStream* pStream, bool bNoHeader) {
	m_bError = false;
	m_pStream = pStream;
	m_pBuffer = pStream ? pStream->AsConstBuffer() : nullptr;
	m_uiObjectVersion = 0;
	if (!pStream)
		return false;
	if (bNoHeader) {
		m_uiMagic = 0;
		m_uiVersion = 0;
		return true;
	}
	if (!AtEnd())
		ReadWord(m_uiMagic);
	if (!AtEnd())
		ReadWord(m_uiVersion);
	if (m_uiMagic != STREAM_SIGNATURE) {
		// Old streams start directly with the content magic and version.
		m_bLegacy = true;
		return true;
	}
	m_bLegacy = false;
	if (m_uiVersion != STREAM_CONTAINER_VERSION) {
		// The magic still holds the signature, so no caller takes this stream.
		Detach();
		m_bError = true;
		return false;
	}
	if (!AtEnd())
		ReadWord(m_uiMagic);
	if (!AtEnd())
		ReadWord(m_uiVersion);
	return true;
}

UI32 CStreamReader::BytesLeft() const {
	if (!m_pStream)
		return 0;
	UI32 size = m_pStream->GetSize();
	UI32 pos = m_pStream->Tell();
	return size > pos ? size - pos : 0;
}

bool CStreamReader::Skip(UI32 n) {
	if (n == 0)
		return true;
	if (AtEnd())
		return false;
	// A size of 2 GB or more would be a negative offset: a seek backwards.
	if (n > 0x7FFFFFFFu)
		return false;
	return m_pStream->Seek(I32(n), SEEK_ORIGIN_CURRENT);
}

bool CStreamReader::SkipChunk(UI32 size) {
	if (!m_pStream)
		return false;
	if (size == 0)
		return true;
	UI32 left = BytesLeft();
	if (size <= left)
		return Skip(size);
	// The chunk claims more than the stream holds: go to the end so that
	// nothing after it is read, and report the damage.
	if (left)
		m_pStream->Seek(I32(left > 0x7FFFFFFFu ? 0x7FFFFFFFu : left), SEEK_ORIGIN_CURRENT);
	return false;
}

namespace {

// With ppView (8-bit text only), a text that lies in place is not copied:
// *ppView and *pViewLength name it and s stays as it was.
template <typename TStr>
bool ReadCounted(CStreamReader& r, TStr& s, const char** ppView = nullptr, I32* pViewLength = nullptr) {
	typedef typename TStr::Char Char;
	if (r.AtEnd())
		return false;
	UI16 count;
	if (!r.Read(&count, 2))
		return false;
	if (count == 0) {
		s.Clear();
		return true;
	}
	// The limit caps what a count from the data can make us allocate.
	if (count >= CStreamReader::STRING_COUNT_LIMIT) {
		s.Clear();
		return false;
	}
	if constexpr (sizeof(Char) == 1) {
		// Straight from memory where the stream is a block of it.
		if (const byte* pInPlace = r.Borrow(count)) {
			if (ppView) {
				*ppView = reinterpret_cast<const char*>(pInPlace);
				*pViewLength = I32(count) - 1;
				return true;
			}
			s.Assign(reinterpret_cast<const Char*>(pInPlace), I32(count) - 1);
			return true;
		}
	}
	Char local[256];
	Char* text = local;
	if (count > 256) {
		text = static_cast<Char*>(MemAlloc(count * sizeof(Char)));
		if (!text) {
			s.Clear();
			return false;
		}
	}
	// The stored terminator is not trusted: the text is the first count - 1
	// characters whatever the last one holds.
	bool ok = r.Read(text, count * sizeof(Char));
	if (ok)
		s.Assign(text, I32(count) - 1);
	else
		s.Clear();
	if (text != local)
		MemFree(text);
	return ok;
}

} // namespace

bool CStreamReader::ReadString(String& s) {
	return ReadCounted(*this, s);
}

bool CStreamReader::ReadStringView(const char*& pText, I32& length, String& spill) {
	spill.Clear();
	pText = nullptr;
	const bool ok = ReadCounted(*this, spill, &pText, &length);
	if (!pText) {
		pText = spill.GetText();
		length = spill.GetLength();
	}
	return ok;
}

bool CStreamReader::ReadStringW(StringW& s) {
	return ReadCounted(*this, s);
}

bool CStreamReader::ReadWords(void* pWords, UI32 count) {
	if (AtEnd())
		return false;
	UI32 words[12];
	if (count > 12 || !(m_pBuffer ? m_pBuffer->ReadAll(words, count * 4) : m_pStream->ReadAll(words, count * 4)))
		return false;
	std::memcpy(pWords, words, count * 4);
	return true;
}

bool CStreamReader::ReadReals(Real* pReals, UI32 count) {
	static_assert(sizeof(Real) == 4, "reals are IEEE single precision on the stream");
	if (!m_bLegacy)
		return ReadWords(pReals, count);
	I32 fixed[12];
	if (!ReadWords(fixed, count))
		return false;
	for (UI32 i = 0; i < count; ++i)
		pReals[i] = Real(double(fixed[i]) / 65536.0);
	return true;
}

} // namespace vorn
