/*
 * SGObject.h: CSGObject, the base of scene-graph objects, and SG::Find, the
 * search by name through an object's subtree. Resource nodes of the database
 * use them to hand out one named node of a loaded scene file.
 * Objects are reference counted; a parent holds one count per child. Main
 * thread only.
 */
#pragma once

#include "engine/core/Array.h"
#include "engine/core/Object.h"
#include "engine/core/String.h"

namespace vorn {

class CSGObject : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	CSGObject() {}
	explicit CSGObject(const char* name) : m_strName(name) {}

	const String& GetName() const { return m_strName; }
	void SetName(const char* name) { m_strName = String(name); }

	UI32 GetChildCount() const { return m_aChildren.GetCount(); }
	CSGObject* GetChild(UI32 index) const { return index < m_aChildren.GetCount() ? m_aChildren[index].Get() : nullptr; }
	void AddChild(CSGObject* pChild);

private:
	String m_strName;
	TArray<TSmartPtr<CSGObject>> m_aChildren;
};

namespace SG {

// The object itself when it has the name, else the first of that name depth
// first (ASCII case ignored); null when none has it.
CSGObject* Find(CSGObject* pObject, const char* name);

} // namespace SG

} // namespace vorn
