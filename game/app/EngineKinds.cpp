/*
 * Gathers the registration functions of four engine libraries into one table and passes it to the
 * database.
 */
#include "game/app/EngineKinds.h"

#include "engine/audio/DBAudioDefs.h"
#include "engine/db/DBKinds.h"
#include "engine/draw/DBDrawPlate.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/world/particles/DBParticleEmitter.h"

namespace vorn {

void InstallEngineNodeKinds() {
	// Static storage keeps the table valid after this function returns.
	static constexpr PFN_RegisterDBNodeKinds s_apfnEngine[] = {
		RegisterDrawNodeKinds,
		RegisterWorldNodeKinds,
		RegisterSceneNodeKinds,
		RegisterAudioNodeKinds,
	};
	SetDBKindRegistrations(s_apfnEngine, UI32(sizeof(s_apfnEngine) / sizeof(s_apfnEngine[0])));
}

} // namespace vorn
