/*
 * SimLookup.h: the one lookup of a record by an id that comes from data, a
 * save or the console. It only ever looks among the direct children of the
 * given node: an id that is empty or holds a '.' (so also "..") is refused
 * and never walks to a parent or down a path. Names compare ignoring ASCII
 * case; the child must be of the asked class or derive from it, tested
 * through the engine's class descriptors.
 * The result holds no count: it lives as long as the parent keeps the child.
 * Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"

namespace vorn {

// An id may name a child: not null, not empty, no '.'.
bool IsValidSimId(const char* id);
bool IsValidSimId(const String& id);
// A stage or cutscene name becomes a file path under the content folders:
// only plain identifiers (letters, digits, '_' and '-') may get there, never
// a separator, a parent step or a control character.
bool IsPlainStageName(const String& name);

// The first child of pParent named id (ASCII case ignored) when it is of the
// class pDesc or one derived from it; null for a null or non-node parent, an
// invalid id, a missing child or a child of another class. The first child of
// the name decides: a later namesake of the right class is not looked for.
CDBNode* FindSimChild(const CMetaData* pParent, const char* id, const SClassDesc* pDesc);

inline CDBNode* FindSimChild(const DBRef& parent, const char* id, const SClassDesc* pDesc) {
	return FindSimChild(parent.Get(), id, pDesc);
}
inline CDBNode* FindSimChild(const DBConstRef& parent, const char* id, const SClassDesc* pDesc) {
	return FindSimChild(parent.Get(), id, pDesc);
}

// Typed form: T is a node class with its own descriptor (CSimItem, CSimFaction...).
template <class T, class P> T* FindSimChild(const P& parent, const char* id) {
	return static_cast<T*>(FindSimChild(parent, id, &T::s_ClassDesc));
}
template <class T, class P> T* FindSimChild(const P& parent, const String& id) {
	return static_cast<T*>(FindSimChild(parent, id.GetText(), &T::s_ClassDesc));
}

// The child at index when it is of the class pDesc or derived from it, else null.
CDBNode* GetSimChildAt(const CMetaData* pParent, I32 index, const SClassDesc* pDesc);

} // namespace vorn
