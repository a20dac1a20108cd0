/*
 * EffectFixture.h: effect definitions for tests: a definition node whose
 * "instance" child is a simple effect, which is what the world's effect set
 * copies when it plays the definition.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "game/world/effects/GameFX.h"

namespace vorn::test {

// The child of that name under the parent, given a simple "instance" effect
// when it has none; the instance is returned through ppInstance.
inline DBRef MakeEffectDefinition(const DBRef& parent, const char* name, CDBGameFX_Simple** ppInstance = nullptr) {
	DBRef definition = parent.GetOrCreateChild(name);
	CDBGameFX* pInstance = AsGameFX(definition.FindChild("instance").GetNode());
	if (!pInstance) {
		TSmartPtr<CDBGameFX_Simple> spInstance(new CDBGameFX_Simple());
		spInstance->SetName("instance");
		definition.GetNode()->AddChild(CDBNodePtr(spInstance.Get()));
		pInstance = spInstance;
	}
	if (ppInstance)
		*ppInstance = dynamic_cast<CDBGameFX_Simple*>(pInstance);
	return definition;
}

} // namespace vorn::test
