/*
 * WorldPlayer.h: CWorldPlayer, the other kind a world creates and files by
 * id besides its objects (the "worldplayer" factory makes it). The world
 * updates and prepares it for rendering every frame. The engine derives
 * nothing from it; the game does. Held by the world's id table.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CWorld;
class CWorldMsg;

class CWorldPlayer : public CMetaData, public TDoubleLink<CWorldPlayer> {
	VORN_DECLARE_CLASS()
public:
	// Definition, id and world are stored before it runs; false discards the
	// player.
	virtual bool Setup() { return true; }
	virtual void OnReleased() {}
	virtual void OnWorldMessage(CWorldMsg& msg) { (void)msg; }
	virtual void Update(Real dt) { (void)dt; }
	virtual void PrepareRender() {}

	UI32 GetId() const { return m_uiId; }
	CWorld* GetWorld() const { return m_pWorld; }
	const DBRef& GetDef() const { return m_def; }

	DBRef m_def;
	UI32 m_uiId = 0;
	CWorld* m_pWorld = nullptr;
};


} // namespace vorn
