/*
 * ObjectFactory.h: the registry of serializable classes for one kind of
 * content (one content magic, one range of content versions). It reads and
 * writes whole object streams and single object chunks and makes objects by
 * type name. The database, the variant values, the scene-graph resources and
 * the world messages each keep one.
 * Creators are not owned: they are statics that outlive every factory. Objects
 * read from a stream come back with reference count 0; the caller takes the
 * first reference.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/text/String.h"

namespace vorn {

class ISeekableStream;

// Asked about every object a factory makes; may adopt it or refuse it.
class IFactoryConstructor {
public:
	virtual ~IFactoryConstructor() {}
	// False refuses the object, which is then destroyed.
	virtual bool OnObjectCreated(CSerializable* pObject) = 0;
	// False when OnObjectCreated accepts every variant value untouched: the
	// factory's readers may then take a parameter value straight from its
	// chunk without making the variant object.
	virtual bool WantsVariants() const { return true; }
};

// Marker base of an owner object that a factory's readers reach through the factory.
class CFactoryContext : public IObject {
public:
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "CFactoryContext"
};

class CObjectFactory {
public:
	// The class id "NFO0": from this chunk on, every chunk carries its object version.
	static constexpr UI32 OBJECT_VERSIONS_ID = FourCC("NFO0");
	// Chunks nested deeper than this are refused, so a crafted stream cannot
	// exhaust the stack through the readers' recursion.
	static constexpr UI32 MAX_NESTING = 1024;

	CObjectFactory(UI32 uiMagic, UI32 uiHighestVersion, UI32 uiLowestVersion);
	CObjectFactory(const CObjectFactory&) = delete;
	CObjectFactory& operator=(const CObjectFactory& other);
	virtual ~CObjectFactory();

	// Note the order: highest before lowest.
	void SetVersion(UI32 uiMagic, UI32 uiHighestVersion, UI32 uiLowestVersion);
	UI32 GetMagic() const { return m_uiMagic; }
	UI32 GetHighestVersion() const { return m_uiHighestVersion; }
	UI32 GetLowestVersion() const { return m_uiLowestVersion; }

	void SetContext(IObject* pOwner) { m_pContext = pOwner; }
	IObject* GetContext() const { return m_pContext; }
	void SetConstructor(IFactoryConstructor* pConstructor) { m_pConstructor = pConstructor; }
	IFactoryConstructor* GetConstructor() const { return m_pConstructor; }

	// Enters the creator under its class id (unless 0) and its type name (if
	// any). A later registration of the same id or name is found first.
	void Register(CObjectCreator* pCreator);
	void Unregister(CObjectCreator* pCreator);

	bool HasType(const char* pszTypeName) const;
	CObjectCreator* FindCreator(UI32 uiClassId) const;
	// Names compare ignoring ASCII case.
	CObjectCreator* FindCreatorByName(const char* pszTypeName) const;
	// Calls f with each creator of the class-id table, in the table's order
	// (the template dump lists types that way). f must not register or
	// unregister creators.
	template <typename F> void ForEachCreatorById(F f) const {
		for (const IdTable::Link& link : m_CreatorsById)
			f(link.m_Value);
	}

	// A new empty object of the named type holding one reference, or null.
	TSmartPtr<CSerializable> Create(const char* pszTypeName);

	// A whole object stream: header, then the root chunk. Null when the content
	// magic or version is not this factory's, or the chunk cannot be read.
	CSerializable* ReadFromStream(ISeekableStream* pStream);
	// One chunk; a null object, an unknown class or a failed read give null.
	CSerializable* ReadObject(CStreamReader& reader);
	// ReadObject in two halves, for a reader that takes some bodies itself.
	// The header half reads the chunk up to its body and answers the creator
	// of its class, or null when ReadObject would answer null there (the
	// chunk is then skipped or the reader failed); the body half is the rest
	// of ReadObject. Reading the body without the body half is right only for
	// a class whose objects the constructor does not want to see.
	const CObjectCreator* ReadObjectHeader(CStreamReader& reader, UI32& uiVersion);
	CSerializable* ReadObjectBody(CStreamReader& reader, const CObjectCreator* pCreator, UI32 uiVersion);
	// Whether objects of variant classes may be read without making them.
	bool MayReadVariantsDirectly() const { return !m_pConstructor || !m_pConstructor->WantsVariants(); }
	// False when any part of the stream, the header included, did not go through.
	bool WriteToStream(const CSerializable* pObject, ISeekableStream* pStream);
	bool WriteObject(const CSerializable* pObject, CStreamWriter& writer);

private:
	typedef TMap<UI32, CObjectCreator*, TStdHash<8>, TStdAllocator<256, 64>> IdTable;
	typedef TMap<String, CObjectCreator*, TStdHash<8, true>, TStdAllocator<256, 64>, TValueCompareIgnoreCase<String>>
		NameTable;

	// Hands the new object to the constructor; false when it was refused
	// (the object is then destroyed).
	bool Adopt(CSerializable* pObject);

	IdTable m_CreatorsById;
	NameTable m_CreatorsByName;
	// Class ids FindCreator answered lately and their creators, one slot per
	// hash of the id: a stream mostly interleaves a few classes (nodes and
	// the variants of their values). Forgotten on every change of the table.
	static constexpr UI32 RECENT_SLOTS = 16;
	static UI32 RecentSlot(UI32 uiClassId) { return (uiClassId * 0x9E3779B1u) >> 28; }
	void ForgetRecent();
	mutable UI32 m_aRecentIds[RECENT_SLOTS];
	mutable CObjectCreator* m_apRecent[RECENT_SLOTS];
	UI32 m_uiMagic;
	UI32 m_uiHighestVersion;
	UI32 m_uiLowestVersion;
	IObject* m_pContext;
	IFactoryConstructor* m_pConstructor;
	// How many chunks ReadObject is inside of right now.
	UI32 m_uiNesting;
};

} // namespace vorn
