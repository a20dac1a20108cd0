/*
 * GameFX.h: CDBGameFX, one running effect instance that an owner keeps
 * (a character's sustained slot effect). It may follow a world object;
 * its particles and animation come with the world's presentation. Held
 * counted by its owner. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "engine/scene/SGObject.h"

namespace vorn {

class CDBGameFX : public CRefObject {
public:
	explicit CDBGameFX(const DBRef& definition) : m_Definition(definition) {}

	const DBRef& GetDefinition() const { return m_Definition; }
	// Null follows nothing.
	void SetFollowObject(CSGObject* pObject) { m_Follow = pObject; }
	CSGObject* GetFollowObject() const { return m_Follow.Get(); }

private:
	DBRef m_Definition;
	TWeakRef<CSGObject> m_Follow;
};

} // namespace vorn
