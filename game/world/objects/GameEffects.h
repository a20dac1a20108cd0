/*
 * GameEffects.h: CGameEffects, one world's effect set. It holds the level's
 * placed effects (the children of its "effects" node, living as long as the
 * level) and the effects made at run time from definitions: those a caller
 * holds run until it lets go, fire-and-forget ones until they finish. The
 * world updates it once a frame and lets it draw in its effect pass; every
 * effect the game shows goes through here. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/scene/objects/SGObject.h"
#include "game/world/effects/GameFX.h"
#include "game/world/level/GameInstance.h"
#include "game/world/objects/GameLights.h"

namespace vorn {

class CDatabase;
class CGameWorld;
class CSGCamera;
struct SSGRenderContext;

class CGameEffects : public CDBGameInstanceContainer {
	VORN_DECLARE_DBNODE(CGameEffects)
public:
	// The most running effects the set lists: nested effects that never
	// finish, spawned again by a looping sequence, would grow without end.
	// Beyond it CreateFX still hands out the effect, unlisted.
	static constexpr UI32 MAX_RUNNING = 4096;

	explicit CGameEffects(CGameWorld* pWorld = nullptr);
	~CGameEffects() override;

	// The level node whose children are its placed effects; null unbinds.
	void SetEffectsNode(const DBRef& items) { m_effectsNode = items; }
	const DBRef& GetEffectsNode() const { return m_effectsNode; }
	DBRef GetItemsNode() const override { return m_effectsNode; }
	const char* GetItemKindName() const override { return "FX"; }
	// A copy of the definition's "instance" effect (a plain effect without
	// one) at the record's position, named after the definition, added.
	TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc) override;

	// Restarts the placed effects and lets every running one go.
	void Reset();
	// Placed effects, then the running ones in order, those spawned during
	// the pass included; finished ones and ones only the set still holds
	// (unless fire-and-forget) are dropped. Nothing at all for dt <= 0.
	void Update(Real dt);
	void Draw(CSGCamera* pCamera, const SSGRenderContext& context);

	// A listed, not yet started copy of the definition's "instance" effect;
	// null when the definition has none. Past MAX_RUNNING it is not listed:
	// the set never updates or draws it. Held by the caller, it runs; once
	// let go it is dropped at the next update.
	TSmartPtr<CDBGameFX> CreateFX(const DBRef& definition);
	// Fire and forget; a null tint or follow object leaves them unset.
	void PlayFX(const DBRef& definition, const Vec3f& position, const Vec3f& direction, CSGObject* pOwner,
		const Color4* pTint, CSGObject* pFollow);
	void PlayFXAt(const DBRef& definition, const Vec3f& position, CSGObject* pOwner, const Color4* pTint);
	// Fire and forget, bound to the object's pose; nothing for an object
	// without a place.
	void PlayOnObject(const DBRef& definition, CSGObject* pObject);
	// The first running effect of the definition bound to the object (a null
	// object: bound to nothing alive). No reference is added.
	CDBGameFX* FindBound(const DBRef& definition, CSGObject* pObject) const;
	// The nearest running effect of the definition closer than the radius;
	// the earlier one of equals.
	CDBGameFX* FindNearest(const DBRef& definition, const Vec3f& point, Real radius) const;
	// Unlists the effect; it dies unless someone else holds it.
	void Remove(CDBGameFX* pEffect);
	const TArray<TSmartPtr<CDBGameFX>>& GetRunning() const { return m_aRunning; }
	CGameWorld* GetWorld() const { return m_pWorld; }

private:
	DBRef m_effectsNode;
	TArray<TSmartPtr<CDBGameFX>> m_aRunning;
	CGameWorld* m_pWorld = nullptr;
};

// The effect set's type name and the effect kinds, handed to a database
// once.
void RegisterGameEffectKinds(CDatabase& database);

} // namespace vorn
