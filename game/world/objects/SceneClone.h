/*
 * SceneClone.h: per-instance copies of scene objects. A definition's mesh
 * is loaded once; every instance placed from the definition (and the
 * world's backdrop) gets a copy of its own, so changing one instance's
 * model leaves the definition and the other instances alone. Main thread
 * only.
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

class CSGObject;
class DBRef;
class IObject;

// A copy of the object (with copies of its children when bDeep) when it is
// a scene object; null otherwise.
TSmartPtr<CSGObject> CloneSceneObject(const IObject* pObject, bool bDeep);
// A deep copy of the scene object the resource at the path below the
// definition holds; null when there is none or it is no scene object.
TSmartPtr<CSGObject> LoadMeshInstance(const DBRef& def, const char* path);

} // namespace vorn
