/*
 * SoundActor.h: CSoundActor, a sound that follows a world object. The audio
 * manager sits below the world and makes these through the creation hook
 * that InstallWorldSounds hands it at start-up. The sound keeps a weak link
 * to its object and the object's last position, which it keeps once the
 * object is gone. Main thread only.
 */
#pragma once

#include "engine/audio/Sound.h"
#include "engine/world/World.h"

namespace vorn {

class CSoundActor : public CSound {
public:
	CSoundActor(CSoundRef* pRef, CAudioManager* pManager, CWorldObject* pObject);

	bool GetPosition(Vec3f& out) const override;
	CWorldObject* GetObject() const { return m_Object.Get(); }

private:
	TWeakRef<CWorldObject> m_Object;
	mutable Vec3f m_vLastPosition;
};

// Lets the audio manager make sounds that follow world objects.
void InstallWorldSounds();

} // namespace vorn
