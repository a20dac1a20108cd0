/*
 * Gives a sound the position of a world object, read from its transform on each query. The
 * installed hook creates such sounds for the audio manager.
 */
#include "engine/world/SoundActor.h"

#include "engine/audio/AudioManager.h"

namespace vorn {

namespace {

CSound* CreateSoundActorObject(CSoundRef* pRef, CAudioManager* pManager, CWorldObject* pObject) {
	return new CSoundActor(pRef, pManager, pObject);
}

} // namespace

CSoundActor::CSoundActor(CSoundRef* pRef, CAudioManager* pManager, CWorldObject* pObject)
	: CSound(pRef, pManager), m_Object(pObject) {
	// Stored now, so a position is known even if the object dies before the first query.
	if (pObject)
		m_vLastPosition = pObject->GetWorldTransform().Row(3);
}

bool CSoundActor::GetPosition(Vec3f& out) const {
	if (const CWorldObject* pObject = m_Object.Get())
		m_vLastPosition = pObject->GetWorldTransform().Row(3);
	out = m_vLastPosition;
	return true;
}

void InstallWorldSounds() { CAudioManager::SetSoundActorCreator(&CreateSoundActorObject); }

} // namespace vorn
