// A database whose factories know the world's and the game's classes, and a
// game world set up on a plain level node of it (no scene: the world gets
// an empty root of its own).
#pragma once

#include "engine/db/Database.h"
#include "engine/world/WorldMessage.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"

#include <gtest/gtest.h>

namespace vorn::test {

inline TSmartPtr<CDatabase> MakeWorldDatabase() {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	RegisterWorldClasses(spDb);
	RegisterGameObjects(spDb);
	RegisterGameEffectKinds(*spDb);
	return spDb;
}

// An object definition of the given world-object type: a game object
// definition for the game's objects (where the database knows the kind),
// else a plain node.
inline DBRef MakeDefinition(CDatabase* pDb, const char* pszName, const char* pszType = "game_obj") {
	const String type(pszType);
	const char* pszKind = type == String("game_obj") ? "game_obj_def"
		: type == String("game_obj_map")             ? "game_obj_map_def"
													 : nullptr;
	DBRef def = pszKind ? pDb->GetRoot().CreateChild(pszKind, pszName) : DBRef();
	if (def.IsNull())
		def = pDb->GetRoot().GetOrCreateChild(pszName);
	def.SetString("type", pszType);
	return def;
}

// A world on the level (made with an empty environment when missing).
template <class TWorld> TSmartPtr<TWorld> MakeInitialisedWorld(CDatabase* pDb, const char* pszLevel = "level") {
	TSmartPtr<TWorld> spWorld = MakeRef<TWorld>();
	const DBRef level = pDb->GetRoot().GetOrCreateChild(pszLevel);
	level.GetOrCreateChild("environment");
	EXPECT_TRUE(spWorld->Init(level));
	return spWorld;
}

} // namespace vorn::test
