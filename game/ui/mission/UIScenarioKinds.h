/*
 * UIScenarioKinds.h: class tests the mission's world marks ask of every
 * entity each frame. A record that is none of the classes asked walks its
 * whole class chain in IsKindOf, once per question; these walk it once for
 * several questions and stop where no answer can lie further up.
 */
#pragma once

#include "engine/core/object/Object.h"

#include <initializer_list>

namespace vorn {

// The first of the candidates the object is a kind of, in the order its
// class chain reaches them; null for none. Reaching pStop (an ancestor of
// every candidate) ends the walk with none.
inline const SClassDesc* FirstKindOf(const IObject* pObject, std::initializer_list<const SClassDesc*> candidates,
	const SClassDesc* pStop = nullptr) {
	if (!pObject)
		return nullptr;
	for (const SClassDesc* d = pObject->GetClassDesc(); d; d = d->pParent) {
		for (const SClassDesc* pCandidate : candidates)
			if (d == pCandidate)
				return d;
		if (d == pStop)
			return nullptr;
	}
	return nullptr;
}

} // namespace vorn
