/*
 * GameObjectDef.h: CDBGameObjectDef ("game_obj_def"), the definition of a
 * placed interactive object, for now with the four effect links its objects
 * and the base-camp stations follow: "object_fx", "break_fx", "captured_fx"
 * and "capturing_fx", each a path resolved relative to the definition the
 * first time it is asked for. The other definitions of game objects derive
 * from it, and their destructors end in its own. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "game/world/level/GameInstance.h"

namespace vorn {

class CDatabase;

// The definition's effect links, in their declared order.
enum EGameObjectFX : UI32 {
	GAME_OBJECT_FX_OBJECT = 0,
	GAME_OBJECT_FX_BREAK = 1,
	GAME_OBJECT_FX_CAPTURED = 2,
	GAME_OBJECT_FX_CAPTURING = 3,
	GAME_OBJECT_FX_COUNT = 4,
};

class CDBGameObjectDef : public IDBGameDef {
	VORN_DECLARE_DBNODE(CDBGameObjectDef)
public:
	CDBGameObjectDef();
	// The pairs go last first, then the node: a derived definition's
	// destructor ends here, so its own members are gone by then.
	~CDBGameObjectDef() override;

	// The node the slot's path names, resolved relative to this definition
	// once and kept; a path shorter than 3 characters names nothing. An
	// empty answer is looked up again on the next call.
	DBRef GetLinkedNode(EGameObjectFX slot = GAME_OBJECT_FX_OBJECT);
	const String& GetLinkPath(EGameObjectFX slot) const;

private:
	// One effect link: the path as the node holds it and what it named.
	struct SFXLink {
		String m_sPath;
		DBRef m_Node;
	};
	SFXLink m_ObjectFX;
	SFXLink m_BreakFX;
	SFXLink m_CapturedFX;
	SFXLink m_CapturingFX;

	SFXLink* GetLink(EGameObjectFX slot);
};

// The definition kind, handed to a database once.
void RegisterGameObjectDef(CDatabase& database);

} // namespace vorn
