/*
 * ScenarioEntityRef.h: mission entities named in saved text. A name
 * ("target", "occupy", "interact", "last_obj_compl" ...) resolves only as a
 * child of the run state's "entity" under the host's scenario node, never as
 * a path, ASCII case ignored (FindMissionEntity). SNamedEntityRef keeps the
 * name (bound to the owner's parameter) and a weak link to the entity it
 * last found, which it answers while that lives. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

#include <cstring>

namespace vorn {

class CScenarioEntity;

// The live mission entity of that name; null when the name is empty, holds
// a '.', is missing or its entity is destroyed.
CScenarioEntity* FindMissionEntity(const String& name);
bool IsEntityOfClass(const CScenarioEntity* pEntity, const SClassDesc* pClass);
const String& GetEntityName(const CScenarioEntity* pEntity);

template <class T> struct SNamedEntityRef {
	String m_strName;
	mutable TWeakRef<T> m_Link;
	// The name the link was found by: a renamed reference looks again.
	mutable String m_strLinked;

	// The cached entity while it lives, else the name resolved again; the
	// answer is kept only when it is of the class asked for.
	T* Get() const {
		if (T* pLive = m_Link.Get(); pLive && (IsSameInlineName() || m_strLinked == m_strName))
			return pLive;
		// No name finds nothing (asked on every query for the empty ones).
		if (m_strName.IsEmpty())
			return nullptr;
		return Resolve();
	}
	// Out of line: the two answers above are what a unit's queries get every
	// tick, and a caller that makes them in line then keeps no frame for
	// the search.
	[[gnu::noinline]] T* Resolve() const {
		CScenarioEntity* pFound = FindMissionEntity(m_strName);
		if (!IsEntityOfClass(pFound, &T::s_ClassDesc))
			return nullptr;
		T* pEntity = static_cast<T*>(pFound);
		m_Link = pEntity;
		m_strLinked = m_strName;
		return pEntity;
	}
	// A copy of a short name copies all of its inline storage, so the
	// linked name is the name when the two stores are alike to the byte:
	// two words where the compare would walk the characters.
	bool IsSameInlineName() const {
		if (!m_strName.IsInline() || !m_strLinked.IsInline() || m_strName.GetLength() != m_strLinked.GetLength())
			return false;
		UI64 name[2], linked[2];
		static_assert(sizeof(name) == String::INLINE_CAPACITY, "the inline store is two words");
		std::memcpy(name, m_strName.GetText(), sizeof(name));
		std::memcpy(linked, m_strLinked.GetText(), sizeof(linked));
		return ((name[0] ^ linked[0]) | (name[1] ^ linked[1])) == 0;
	}
	// Name and link of the entity, or both cleared for null.
	void Set(T* pEntity) {
		m_strName = pEntity ? GetEntityName(pEntity) : String();
		m_strLinked = m_strName;
		m_Link = pEntity;
	}
};

} // namespace vorn
