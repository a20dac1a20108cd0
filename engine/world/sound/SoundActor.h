/*
 * SoundActor.h: CSoundActor, a positional sound that follows a scene object:
 * a world object (where its model stands) or a scene node (its local
 * position carried through its parent's world matrix). The audio manager
 * sits below the world and makes these through the creation hook that
 * InstallWorldSounds hands it at start-up. The sound keeps a weak link to
 * its object and stays where the object last was once it is gone. Main
 * thread only.
 */
#pragma once

#include "engine/audio/Sound.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CSGObject;

class CSoundActor : public CSound3D {
public:
	// Takes the object's place at once.
	CSoundActor(CSoundRef* pRef, CAudioManager* pManager, CSGObject* pObject);
	~CSoundActor() override;

	// Follows the object, then the positional update.
	void Update(Real dt) override;
	CSGObject* GetObject() const { return m_Object.Get(); }

private:
	TWeakRef<CSGObject> m_Object;
};

// Lets the audio manager make sounds that follow scene objects.
void InstallWorldSounds();

} // namespace vorn
