/*
 * GameEffects.h: the effects placed in a level. CGameEffects keeps every
 * placed effect (its definition, where it is, or the scene node it follows)
 * so scripts can find and remove them again. What an effect looks like comes
 * with the world's presentation; here it is the bookkeeping scripts and
 * commands rely on. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/scene/objects/SGObject.h"
#include "game/world/objects/GameFX.h"
#include "game/world/objects/GameLights.h"

namespace vorn {

class CDatabase;
class CDraw2D;
class CDrawBase;
class CSGCamera;
struct SSGRenderContext;

struct SPlacedEffect {
	UI32 m_uiId = 0;
	DBRef m_Definition;
	Vec3f m_vPosition;
	Vec3f m_vDirection;
	TWeakRef<CSGObject> m_Node;
	bool m_bOnNode = false;
	// Who started it and its tint (alpha, red, green, blue), when given.
	TWeakRef<CRefObject> m_Owner;
	Color4 m_Tint;
	bool m_bTinted = false;
};

class CGameEffects : public CRefObject {
public:
	// The level node whose children are its placed effects; null unbinds.
	void SetEffectsNode(const DBRef& items) { m_Items = items; }
	const DBRef& GetEffectsNode() const { return m_Items; }
	// Restarts the level's effects; a placed effect has no running state
	// of its own yet, so there is nothing to rewind.
	void Reset() {}
	// The world's frame step. Placed effects keep no running state yet; the
	// container counts the time it has run, which their animation reads.
	// Running instances have no length of their own yet either: one marked
	// auto-release ends at the next step, and one its maker let go is
	// dropped.
	void Update(Real dt);
	Real GetTime() const { return m_fTime; }
	// The new effect's id (never 0).
	UI32 PlayFX(const DBRef& definition, const Vec3f& position, const Vec3f& direction, CRefObject* pOwner,
		const Color4* pTint, CSGObject* pFollow, I32 flags, Real scale);
	// A running instance of the definition, held by the container too until
	// it ends; null for a definition that is not there.
	TSmartPtr<CDBGameFX> CreateFX(const DBRef& definition);
	const TArray<TSmartPtr<CDBGameFX>>& GetInstances() const { return m_aInstances; }
	UI32 PlayFXOnNode(const DBRef& definition, CSGObject* pNode);
	// 0 when none matches.
	UI32 FindOnNode(const DBRef& definition, CSGObject* pNode) const;
	UI32 FindNearest(const DBRef& definition, const Vec3f& position, Real radius) const;
	void RemoveFX(UI32 id);
	const TArray<SPlacedEffect>& GetEffects() const { return m_aEffects; }
	// The effects' pass of the frame; the placed effects draw nothing of
	// their own yet.
	void Draw(CSGCamera* pCamera, const SSGRenderContext& context) {
		(void)pCamera;
		(void)context;
	}

private:
	DBRef m_Items;
	TArray<SPlacedEffect> m_aEffects;
	TArray<TSmartPtr<CDBGameFX>> m_aInstances;
	UI32 m_uiNextId = 1;
	Real m_fTime = 0.0f;
};


} // namespace vorn
