/*
 * WorldAnimation.h: CWorldAnimation ("WOAN", world-object type "animation"),
 * a world object whose model is its own clone of an animated scene. Placed,
 * it builds collision bodies from the scene's nodes (those typed "trigger"
 * dropped, the others made solid) and moves each with its node while any
 * of the scene's animations plays. The bodies belong to the world's
 * collision system; the object only lists them, and ReleaseModel removes
 * them, so it must run before the collision system goes (the world does).
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/world/WorldObject.h"

namespace vorn {

class CDatabase;

class CWorldAnimation : public CWorldObject {
	VORN_DECLARE_SERIALIZABLE(CWorldAnimation)
public:
	CWorldAnimation() {}
	~CWorldAnimation() override;

	// The creator joins the database's "worldobject" factory.
	static void Register(CDatabase* pDatabase);

	bool Setup() override;
	void ReleaseModel() override;
	void SetFromLocator(const CWorldLocator* pLocator) override;
	void Tick(Real dt) override;

	CSGAnimation* GetAnimation() const { return m_spAnimation; }
	UI32 GetBodyCount() const { return m_aBodies.GetCount(); }
	CCollisionBody* GetBody(UI32 index) const { return index < m_aBodies.GetCount() ? m_aBodies[index] : nullptr; }

protected:
	// A deep copy of the model, or null when the copy is not an animation.
	static TSmartPtr<CSGAnimation> CloneModel(const CSGAnimation* pModel);
	// Moves one body after its node: re-filed when it would jump.
	virtual void FollowNode(CCollisionBody* pBody);

	TSmartPtr<CSGAnimation> m_spAnimation;
	TArray<CCollisionBody*> m_aBodies;
};

} // namespace vorn
