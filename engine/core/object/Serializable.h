/*
 * Serializable.h: objects that read and write themselves on the engine's
 * object streams, and the creators that make them by 4-character class id.
 * Database nodes, parameter values, variants and world messages are all
 * CSerializable.
 * Declare a class with VORN_DECLARE_SERIALIZABLE in its body and
 * VORN_DEFINE_SERIALIZABLE in its source file: that gives it its descriptor
 * and its one creator as constant statics. Nothing is registered by a static:
 * the owner of a factory registers the creators it accepts, explicitly.
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

class CObjectCreator;
class CStreamReader;
class CStreamWriter;

class CSerializable : public CRefObject {
public:
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	// The creator of the object's class; the base answers the "BASE" creator.
	virtual CObjectCreator* GetCreator() const;
	// The body of the object's chunk. The base reads and writes nothing.
	virtual bool Read(CStreamReader& reader);
	virtual bool Write(CStreamWriter& writer) const;

	static const SClassDesc s_ClassDesc; // "CSerializable"

private:
	// The factory lends a new object a reference while its constructor looks at
	// it, then takes it back without destroying the object.
	void DropFactoryReference() {
		if (m_uiRefCnt > 0)
			--m_uiRefCnt;
	}
	friend class CObjectFactory;
};

// The creator of one serializable class: its class id (0 when it cannot be
// read from a stream), the object versions it accepts, the highest of which it
// writes, and its type name for making objects by name (or null).
class CObjectCreator {
public:
	constexpr CObjectCreator(UI32 uiClassId, UI32 uiLowestVersion, UI32 uiHighestVersion, const char* pszTypeName)
		: m_uiClassId(uiClassId), m_uiLowestVersion(uiLowestVersion), m_uiHighestVersion(uiHighestVersion),
		  m_pszTypeName(pszTypeName), m_uiPhase(0) {}
	virtual ~CObjectCreator() {}

	// A new object read from the reader, or null when its Read failed. New
	// objects have reference count 0: the caller takes the first reference.
	virtual CSerializable* CreateFromStream(CStreamReader& reader) const = 0;
	virtual CSerializable* Create() const = 0;

	UI32 GetClassId() const { return m_uiClassId; }
	UI32 GetLowestVersion() const { return m_uiLowestVersion; }
	UI32 GetHighestVersion() const { return m_uiHighestVersion; }
	const char* GetTypeName() const { return m_pszTypeName; }
	// Stamped by the owner of a factory when it registers the creator.
	UI32 GetPhase() const { return m_uiPhase; }
	void SetPhase(UI32 uiPhase) { m_uiPhase = uiPhase; }

protected:
	UI32 m_uiClassId;
	UI32 m_uiLowestVersion;
	UI32 m_uiHighestVersion;
	const char* m_pszTypeName;
	UI32 m_uiPhase;
};

template <class T>
class TObjectCreator : public CObjectCreator {
public:
	constexpr TObjectCreator(UI32 uiClassId, UI32 uiLowestVersion, UI32 uiHighestVersion, const char* pszTypeName)
		: CObjectCreator(uiClassId, uiLowestVersion, uiHighestVersion, pszTypeName) {}

	CSerializable* CreateFromStream(CStreamReader& reader) const override {
		T* pObject = new T();
		if (!pObject->Read(reader)) {
			delete pObject;
			return nullptr;
		}
		return pObject;
	}
	CSerializable* Create() const override { return new T(); }
};

} // namespace vorn

// Inside the body of a serializable class: its descriptor and its creator.
#define VORN_DECLARE_SERIALIZABLE(Class)                                      \
	VORN_DECLARE_CLASS()                                                      \
	static ::vorn::TObjectCreator<Class> s_Creator;                           \
	::vorn::CObjectCreator* GetCreator() const override { return &s_Creator; }

// In the class's source file. ClassId is a FourCC ("DBNO") or 0 for a class
// that is never read from a stream; TypeName is a literal or nullptr.
#define VORN_DEFINE_SERIALIZABLE(Class, Parent, ClassId, LowestVersion, HighestVersion, TypeName) \
	VORN_DEFINE_CLASS(Class, Parent);                                                             \
	constinit ::vorn::TObjectCreator<Class> Class::s_Creator(ClassId, LowestVersion, HighestVersion, TypeName)
