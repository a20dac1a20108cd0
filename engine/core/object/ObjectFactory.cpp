/*
 * Turns stream chunks into objects and back, using creators registered by class id and by type
 * name. A read checks the stream's magic and version, finds the creator from the chunk header,
 * then lets it build the object from the body; a creator may read nested objects through the same
 * factory, so the nesting depth and the current object version are kept around each body. A write
 * mirrors this and fills in the chunk size once the body is out. Lookups by id go through a small
 * cache, which must be emptied whenever the registrations change.
 */
#include "engine/core/object/ObjectFactory.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

namespace vorn {

const SClassDesc CFactoryContext::s_ClassDesc = {"CFactoryContext", &IObject::s_ClassDesc};

namespace {

// Words are little-endian on every stream, whatever the host.
bool ReadU32(CStreamReader& reader, UI32& value) {
	byte b[4];
	if (!reader.Read(b, 4))
		return false;
	// Each byte is widened to UI32 first; left as a promoted signed int, a high byte could be
	// shifted into the sign bit.
	value = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	return true;
}

// The two words of a chunk header in one read: a stream that holds fewer
// bytes gives what it has either way, and the chunk fails the same.
bool ReadIdAndSize(CStreamReader& reader, UI32& classId, UI32& size) {
	byte b[8];
	if (!reader.Read(b, 8))
		return false;
	classId = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	size = UI32(b[4]) | (UI32(b[5]) << 8) | (UI32(b[6]) << 16) | (UI32(b[7]) << 24);
	return true;
}

bool WriteU32(CStreamWriter& writer, UI32 value) {
	// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
	const byte b[4] = {byte(value), byte(value >> 8), byte(value >> 16), byte(value >> 24)};
	return writer.Write(b, 4);
}

// Makes dest hold src's entries with every bucket chain in src's order, so
// duplicates resolve the same way: a chain holds the newest entry first, so
// each chain is inserted from its tail.
template <typename TTable>
void CopyTable(TTable& dest, const TTable& src) {
	while (dest.GetCount() > 0) {
		auto it = dest.begin();
		// Key and value are copied out so that the arguments to Remove do not refer into the entry
		// being removed.
		auto key = it->m_Key;
		auto value = it->m_Value;
		dest.Remove(key, value, true);
	}
	for (UI32 bucket = 0; bucket < TTable::BUCKETS; ++bucket) {
		TArray<UI32> chain;
		for (UI32 i = src.m_aBuckets[bucket]; i != TTable::NONE; i = src.m_pLinks[i].m_uiNext)
			chain.Add(i);
		// With a source chain of C, B, A (newest first), A is inserted first and C last, which
		// gives C, B, A again.
		for (UI32 n = chain.GetCount(); n > 0; --n) {
			const auto& link = src.m_pLinks[chain[n - 1]];
			dest.Insert(link.m_Key, link.m_Value);
		}
	}
}

} // namespace

CObjectFactory::CObjectFactory(UI32 uiMagic, UI32 uiHighestVersion, UI32 uiLowestVersion)
	: m_uiMagic(uiMagic), m_uiHighestVersion(uiHighestVersion),
	  m_uiLowestVersion(uiLowestVersion), m_pContext(nullptr), m_pConstructor(nullptr), m_uiNesting(0) {
	ForgetRecent();
}

void CObjectFactory::ForgetRecent() {
	for (UI32 i = 0; i < RECENT_SLOTS; ++i) {
		// The null pointer is what marks a slot empty; the id 0 alone would look like a valid
		// match for a lookup of 0.
		m_aRecentIds[i] = 0;
		m_apRecent[i] = nullptr;
	}
}

CObjectFactory& CObjectFactory::operator=(const CObjectFactory& other) {
	// Assigning to itself would have CopyTable empty the very table it is about to read.
	if (this == &other)
		return *this;
	m_uiMagic = other.m_uiMagic;
	m_uiHighestVersion = other.m_uiHighestVersion;
	m_uiLowestVersion = other.m_uiLowestVersion;
	m_pContext = other.m_pContext;
	m_pConstructor = other.m_pConstructor;
	CopyTable(m_CreatorsById, other.m_CreatorsById);
	CopyTable(m_CreatorsByName, other.m_CreatorsByName);
	ForgetRecent();
	return *this;
}

CObjectFactory::~CObjectFactory() {}

void CObjectFactory::SetVersion(UI32 uiMagic, UI32 uiHighestVersion, UI32 uiLowestVersion) {
	m_uiMagic = uiMagic;
	m_uiHighestVersion = uiHighestVersion;
	m_uiLowestVersion = uiLowestVersion;
}

void CObjectFactory::Register(CObjectCreator* pCreator) {
	if (!pCreator)
		return;
	// A new registration can change which creator an id resolves to, so a cached answer may be
	// stale.
	ForgetRecent();
	// Id 0 is what WriteObject stores for a null object, so a creator without an id is reachable
	// by name only.
	if (pCreator->GetClassId() != 0)
		m_CreatorsById.Insert(pCreator->GetClassId(), pCreator);
	if (pCreator->GetTypeName())
		m_CreatorsByName.Insert(String(pCreator->GetTypeName()), pCreator);
}

void CObjectFactory::Unregister(CObjectCreator* pCreator) {
	if (!pCreator)
		return;
	// Without this, FindCreator could go on returning a creator that its owner has since
	// destroyed.
	ForgetRecent();
	if (pCreator->GetClassId() != 0)
		m_CreatorsById.Remove(pCreator->GetClassId(), pCreator);
	if (pCreator->GetTypeName())
		m_CreatorsByName.Remove(String(pCreator->GetTypeName()), pCreator);
}

bool CObjectFactory::HasType(const char* pszTypeName) const {
	return FindCreatorByName(pszTypeName) != nullptr;
}

// Writes the cache although it is const, so concurrent lookups on one factory need a lock outside.
CObjectCreator* CObjectFactory::FindCreator(UI32 uiClassId) const {
	const UI32 slot = RecentSlot(uiClassId);
	if (m_apRecent[slot] && m_aRecentIds[slot] == uiClassId)
		return m_apRecent[slot];
	CObjectCreator* pCreator = m_CreatorsById.Find(uiClassId, nullptr);
	// Only a creator found is kept: an unknown id costs the search each time.
	if (pCreator) {
		m_aRecentIds[slot] = uiClassId;
		m_apRecent[slot] = pCreator;
	}
	return pCreator;
}

CObjectCreator* CObjectFactory::FindCreatorByName(const char* pszTypeName) const {
	if (!pszTypeName)
		return nullptr;
	return m_CreatorsByName.Find(String(pszTypeName), nullptr);
}

bool CObjectFactory::Adopt(CSerializable* pObject) {
	if (!m_pConstructor)
		return true;
	// A new object has count 0. This temporary reference keeps it alive if the callback takes and
	// drops a reference of its own; on refusal the Release below deletes it unless somebody else
	// still holds it.
	pObject->AddRef();
	if (!m_pConstructor->OnObjectCreated(pObject)) {
		pObject->Release();
		return false;
	}
	// Hand the object back at the count it had: the caller takes the first reference.
	pObject->DropFactoryReference();
	return true;
}

TSmartPtr<CSerializable> CObjectFactory::Create(const char* pszTypeName) {
	CObjectCreator* pCreator = FindCreatorByName(pszTypeName);
	if (!pCreator)
		return TSmartPtr<CSerializable>();
	TSmartPtr<CSerializable> pObject(pCreator->Create());
	// The smart pointer already holds a reference during the callback, so Adopt is not needed
	// here; a refused object is let go and the caller gets null.
	if (pObject && m_pConstructor && !m_pConstructor->OnObjectCreated(pObject))
		pObject.Release();
	return pObject;
}

CSerializable* CObjectFactory::ReadFromStream(ISeekableStream* pStream) {
	CStreamReader reader;
	reader.SetContext(this);
	reader.Begin(pStream, false);
	CSerializable* pObject = nullptr;
	if (reader.GetMagic() == m_uiMagic && reader.GetVersion() >= m_uiLowestVersion &&
		reader.GetVersion() <= m_uiHighestVersion)
		pObject = ReadObject(reader);
	reader.Detach();
	return pObject;
}

// Null stands for a stored null object as well as for a failure, so the result alone does not tell
// them apart.
CSerializable* CObjectFactory::ReadObject(CStreamReader& reader) {
	UI32 version = 0;
	const CObjectCreator* pCreator = ReadObjectHeader(reader, version);
	if (!pCreator)
		return nullptr;
	return ReadObjectBody(reader, pCreator, version);
}

const CObjectCreator* CObjectFactory::ReadObjectHeader(CStreamReader& reader, UI32& uiVersion) {
	UI32 classId = 0, size = 0;
	if (!ReadIdAndSize(reader, classId, size))
		return nullptr;
	// An empty chunk with this id is a marker, not an object: it switches version words on for the
	// chunks that follow, and the real header comes right after it. Repeated markers are accepted.
	while (classId == OBJECT_VERSIONS_ID && size == 0) {
		reader.EnableObjectVersions();
		if (!ReadU32(reader, classId) || !ReadU32(reader, size))
			return nullptr;
	}

	CObjectCreator* pCreator = FindCreator(classId);
	if (!pCreator) {
		// The size comes from the data: one beyond the bytes left ends the
		// stream here rather than wrapping into a backward seek.
		reader.SkipChunk(size);
		return nullptr;
	}

	UI32 version = 0;
	// The version word is the first part of the chunk body and is counted in its size, as
	// WriteObject lays it out.
	if (reader.HasObjectVersions()) {
		if (!ReadU32(reader, version))
			return nullptr;
		if (version < pCreator->GetLowestVersion() || version > pCreator->GetHighestVersion())
			return nullptr;
	}

	// Nested objects recurse through CreateFromStream, so the depth is bounded here to keep the
	// data from exhausting the stack. MAX_NESTING bodies may be open at once; the next one sets
	// the reader's error.
	if (m_uiNesting >= MAX_NESTING) {
		reader.SetError();
		return nullptr;
	}
	uiVersion = version;
	return pCreator;
}

CSerializable* CObjectFactory::ReadObjectBody(CStreamReader& reader, const CObjectCreator* pCreator, UI32 uiVersion) {
	// A nested object sets its own version on the shared reader; restoring the old one lets the
	// enclosing body read on under its own version.
	const UI32 savedVersion = reader.GetObjectVersion();
	reader.SetObjectVersion(uiVersion);
	++m_uiNesting;
	CSerializable* pObject = pCreator->CreateFromStream(reader);
	--m_uiNesting;
	reader.SetObjectVersion(savedVersion);
	if (!pObject || !Adopt(pObject))
		return nullptr;
	return pObject;
}

bool CObjectFactory::WriteToStream(const CSerializable* pObject, ISeekableStream* pStream) {
	CStreamWriter writer;
	writer.SetContext(this);
	// Begin reports only its last word: the header is whole when the position moved by 16.
	const UI32 start = pStream ? pStream->Tell() : 0;
	const bool header =
		writer.Begin(pStream, m_uiMagic, m_uiHighestVersion) == 4 && pStream->Tell() == start + 16;
	const bool body = header && WriteObject(pObject, writer);
	writer.Detach();
	return body;
}

bool CObjectFactory::WriteObject(const CSerializable* pObject, CStreamWriter& writer) {
	// Eight zero bytes: on reading, id 0 finds no creator, a chunk of size 0 is skipped and null
	// comes back.
	if (!pObject)
		return WriteU32(writer, 0) && WriteU32(writer, 0);

	ISeekableStream* pStream = writer.GetStream();
	if (!pStream)
		return false;
	const CObjectCreator* pCreator = pObject->GetCreator();
	// The marker is written just before the first object that needs a version. From then on each
	// chunk carries a version word, even one whose creator's highest version is 0.
	if (pCreator->GetHighestVersion() != 0 && !writer.HasObjectVersions()) {
		writer.EnableObjectVersions();
		if (!WriteU32(writer, OBJECT_VERSIONS_ID) || !WriteU32(writer, 0))
			return false;
	}

	// Taken after the marker, so a rewind to here keeps the marker just written, in step with the
	// writer's flag, which stays on.
	const UI32 start = pStream->Tell();
	UI32 sizePosition = 0;
	// The body's length is not known until it is written, so its four bytes are reserved here and
	// filled in at the end.
	if (!WriteU32(writer, pCreator->GetClassId()) || !writer.Reserve(4, sizePosition)) {
		pStream->Seek(I32(start), SEEK_ORIGIN_START);
		return false;
	}
	const UI32 body = pStream->Tell();
	if (writer.HasObjectVersions() && !WriteU32(writer, pCreator->GetHighestVersion()))
		return false;
	if (!pObject->Write(writer)) {
		// Only the position goes back; the next write then lands over the partial chunk.
		pStream->Seek(I32(start), SEEK_ORIGIN_START);
		return false;
	}
	// Counts from behind the id and size words: 12 bytes of fields plus a version word give 16,
	// not 24.
	const UI32 size = pStream->Tell() - body;
	const byte sizeBytes[4] = {byte(size), byte(size >> 8), byte(size >> 16), byte(size >> 24)};
	if (!writer.WriteAt(sizePosition, sizeBytes, 4)) {
		pStream->Seek(I32(start), SEEK_ORIGIN_START);
		return false;
	}
	return true;
}

} // namespace vorn
