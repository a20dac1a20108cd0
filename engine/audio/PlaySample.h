/*
 * PlaySample.h: PlaySample, how views, screens, console commands and the
 * world's sound emitters play a sound node of the database: a sample node,
 * or one sample picked from a sound group by the audio manager. The playing list keeps the sound; the
 * handle returned is weak and callers may drop it at once.
 */
#pragma once

#include "engine/audio/Sound.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CAudioManager;

// Plays the node (looping only when its sample loops) at the volume, with the pitch offset
// added to the sample's own and the fade-in in seconds (0: at once). Null
// without a manager, for a node that names no loaded sample, or for a
// group on cooldown.
TWeakRef<CSound> PlaySample(CAudioManager* pManager, const DBRef& sound, Real volume, Real pitch, Real fadeIn);

} // namespace vorn
