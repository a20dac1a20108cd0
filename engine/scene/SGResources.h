/*
 * SGResources.h: the two small resource classes of scene-graph streams and
 * the one table of the classes a scene stream may hold. CDummyResource is
 * the empty placeholder written where a resource is missing (its chunk is
 * skipped on reading, so the slot reads back as null); CCollisionResource
 * is the base of the collision data that collision nodes carry.
 */
#pragma once

#include "engine/core/object/ObjectFactory.h"

namespace vorn {

class CDummyResource : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CDummyResource) // "#RES", never registered
};

class CCollisionResource : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CCollisionResource)
};

// The scene-graph classes in the order of the stream format's table, then
// the installed device's texture class and the variant value classes.
void RegisterSceneClasses(CObjectFactory& factory);

// The table's two rows whose classes live above the scene graph, the static
// collision ("STCO") and its triangle array ("TRAR"): the world library
// installs their creators once at start-up (RegisterCollisionSceneClasses);
// until then their chunks are skipped as unknown. Null empties a row.
void SetSceneCollisionCreators(CObjectCreator* pStaticCollision, CObjectCreator* pTriangleArray);

} // namespace vorn
