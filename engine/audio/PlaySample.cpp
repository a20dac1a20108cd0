/*
 * Resolves a sound node to a sample and has the manager play it unlooped, giving an empty handle
 * when nothing can be resolved.
 */
#include "engine/audio/PlaySample.h"

#include "engine/audio/AudioManager.h"

namespace vorn {

TWeakRef<CSound> PlaySample(CAudioManager* pManager, const DBRef& sound, Real volume, Real pitch, Real fadeIn) {
	if (!pManager || sound.IsNull())
		return TWeakRef<CSound>();
	DBRef pick = sound;
	CSample* pSample = pManager->ResolveSample(pick);
	if (!pSample)
		return TWeakRef<CSound>();
	return pManager->PlaySound(pSample, false, volume, pitch, fadeIn);
}

} // namespace vorn
