/*
 * WorldEvent.h: CWorldEvent, the reactions a world carries out when an
 * animation fires a named event: sounds, particles, shown or hidden scene
 * nodes, node animations and console lines, read from the child of
 * "game_events" that bears the event's name (CWorld::ParseEvent) and run by
 * CWorld::RunEvent. An event whose user object is a CWorldEvent runs it as
 * it stands, without a lookup. The actions hold counts on their targets.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

struct SWorldEventAction {
	enum : UI32 {
		SOUND = 0,
		SOUND_3D = 1,
		SOUND_ACTOR = 2,
		PARTICLE = 3,
		HIDE = 4,
		SHOW = 5,
		TOGGLE = 6,
		ANIMATION = 7,
		SCRIPT = 8,
		KIND_COUNT = 9,
	};

	UI32 m_uiKind = SOUND;
	// A database node for the sounds, particles and scripts, a scene node
	// for the rest.
	DBRef m_target;
	// The animation's index within its node; only ANIMATION uses it.
	UI32 m_uiArgument = 0;
};

class CWorldEvent : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// The kind a reaction child's name selects, compared whole with ASCII
	// letters folded; -1 for any other name.
	static I32 FindKind(const String& name);
	static const char* GetKindName(UI32 kind);

	TArray<SWorldEventAction> m_actions;
};

} // namespace vorn
