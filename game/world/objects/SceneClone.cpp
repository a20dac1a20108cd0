/*
 * Copies a scene object by making a new one and copying the source into it, directly or from a
 * definition's resource.
 */
#include "game/world/objects/SceneClone.h"

#include "engine/db/DBRef.h"
#include "engine/db/DBUrl.h"
#include "engine/scene/objects/SGObject.h"

namespace vorn {

TSmartPtr<CSGObject> CloneSceneObject(const IObject* pObject, bool bDeep) {
	if (!IsKindOf(pObject, &CSGObject::s_ClassDesc))
		return TSmartPtr<CSGObject>();
	const CSGObject* pSource = static_cast<const CSGObject*>(pObject);
	TSmartPtr<CSGObject> spCopy = pSource->CreateNew();
	// The new object's kind is checked before anything is copied into it.
	if (!IsKindOf(spCopy.Get(), &CSGObject::s_ClassDesc))
		return TSmartPtr<CSGObject>();
	spCopy->CopyFrom(*pSource, bDeep);
	return spCopy;
}

TSmartPtr<CSGObject> LoadMeshInstance(const DBRef& def, const char* path) {
	if (!path)
		return TSmartPtr<CSGObject>();
	const DBUrl url(path);
	return CloneSceneObject(def.FindResource(url), true);
}

} // namespace vorn
