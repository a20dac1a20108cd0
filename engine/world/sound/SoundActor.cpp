#include "engine/world/sound/SoundActor.h"

#include "engine/audio/AudioManager.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/World.h"

namespace vorn {

namespace {

CSound* CreateSoundActorObject(CSoundRef* pRef, CAudioManager* pManager, CSGObject* pObject) {
	return new CSoundActor(pRef, pManager, pObject);
}

// Where the object stands in the world; false when it has no place.
bool FindPlace(const CSGObject* pObject, Vec3f& out) {
	// A world object is placed by its model, which it holds apart from the
	// scene tree.
	if (IsKindOf(pObject, &CWorldObject::s_ClassDesc)) {
		out = static_cast<const CWorldObject*>(pObject)->GetWorldTransform().Row(3);
		return true;
	}
	const CSpatial* pSpatial = pObject->GetSpatial();
	if (!pSpatial)
		return false;
	out = pSpatial->GetTransform().Row(3);
	if (const CSGObject* pParent = pObject->GetParentGroup())
		if (const CSpatial* pParentSpatial = pParent->GetSpatial())
			out = pParentSpatial->GetWorldMatrix().TransformPoint(out);
	return true;
}

} // namespace

CSoundActor::CSoundActor(CSoundRef* pRef, CAudioManager* pManager, CSGObject* pObject)
	: CSound3D(pRef, pManager, Vec3f()), m_Object(pObject) {
	CSoundActor::Update(0.0f);
}

CSoundActor::~CSoundActor() { m_Object.Reset(); }

void CSoundActor::Update(Real dt) {
	Vec3f position;
	if (const CSGObject* pObject = m_Object.Get())
		if (FindPlace(pObject, position)) {
			Matrix43 transform = Matrix43::Identity();
			transform.SetRow(3, position);
			SetTransform(transform, dt);
		}
	CSound3D::Update(dt);
}

void InstallWorldSounds() { CAudioManager::SetSoundActorCreator(&CreateSoundActorObject); }

} // namespace vorn
