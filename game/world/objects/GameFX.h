/*
 * GameFX.h: CDBGameFX, one running effect instance made by the world's
 * effects (CGameEffects::CreateFX): a character's slot effect. It stands at
 * a position with a direction, may be attached to an object or one of its
 * scene nodes, may follow a world object, and has an owner. An instance
 * marked auto-release belongs to the effects container once its maker lets
 * go; its particles and animation come with the world's presentation.
 * Held counted by its owner and by the effects container. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "engine/scene/objects/SGObject.h"

namespace vorn {

class CDBGameFX : public CRefObject {
public:
	explicit CDBGameFX(const DBRef& definition) : m_Definition(definition) {}

	const DBRef& GetDefinition() const { return m_Definition; }
	// Null follows nothing.
	void SetFollowObject(CSGObject* pObject) { m_Follow = pObject; }
	CSGObject* GetFollowObject() const { return m_Follow.Get(); }
	void SetOwner(CSGObject* pOwner) { m_Owner = pOwner; }
	CSGObject* GetOwner() const { return m_Owner.Get(); }
	// Attached to the object, standing at the position facing the direction.
	void AttachTo(CSGObject* pObject, const Vec3f& position, const Vec3f& direction) {
		m_Attached = pObject;
		m_vPosition = position;
		m_vDirection = direction;
	}
	CSGObject* GetAttachedObject() const { return m_Attached.Get(); }
	// Null detaches from any node.
	void AttachToNode(CSGObject* pNode) { m_AttachNode = pNode; }
	CSGObject* GetAttachNode() const { return m_AttachNode.Get(); }
	void SetPosition(const Vec3f& position) { m_vPosition = position; }
	const Vec3f& GetPosition() const { return m_vPosition; }
	void SetDirection(const Vec3f& direction) { m_vDirection = direction; }
	const Vec3f& GetDirection() const { return m_vDirection; }
	// The instance frees itself when it ends.
	void SetAutoRelease(bool bAutoRelease) { m_bAutoRelease = bAutoRelease ? 1 : 0; }
	bool IsAutoRelease() const { return m_bAutoRelease != 0; }
	// Follows the hidden bit of the object carrying it.
	void SetHidden(bool bHidden) { m_bHidden = bHidden ? 1 : 0; }
	bool IsHidden() const { return m_bHidden != 0; }
	// A held instance does not run.
	void SetHold(bool bHold) { m_bHold = bHold ? 1 : 0; }
	bool IsHeld() const { return m_bHold != 0; }

private:
	DBRef m_Definition;
	TWeakRef<CSGObject> m_Follow;
	TWeakRef<CSGObject> m_Owner;
	TWeakRef<CSGObject> m_Attached;
	TWeakRef<CSGObject> m_AttachNode;
	Vec3f m_vPosition;
	Vec3f m_vDirection {0.0f, 0.0f, 1.0f};
	UI8 m_bAutoRelease = 0;
	UI8 m_bHidden = 0;
	UI8 m_bHold = 0;
};

} // namespace vorn
