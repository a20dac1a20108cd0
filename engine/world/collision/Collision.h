/*
 * Collision.h: the collision system's first form, what bodies need of it:
 * registration (a registered body points back at its system), the list of
 * bodies moved since the last contact pass, enabling and the material table.
 * Bodies are not owned; a body leaves the moved list when it dies.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Link.h"

namespace vorn {

class CCollisionBody;

class CCollision {
public:
	CCollision() {}
	CCollision(const CCollision&) = delete;
	CCollision& operator=(const CCollision&) = delete;
	virtual ~CCollision();

	// Files the body at its position; bCreate also drops its moved mark.
	void Register(CCollisionBody* pBody, bool bCreate);
	void Unregister(CCollisionBody* pBody);
	// Puts the body at the head of the moved list for the next contact pass.
	void MarkMoved(CCollisionBody* pBody);
	void SetBodyEnabled(CCollisionBody* pBody, bool bEnabled);

	// The material value of an index, 0 past the table.
	float GetMaterial(UI32 uiMaterial) const {
		return uiMaterial < m_aMaterials.GetCount() ? m_aMaterials[uiMaterial] : 0.0f;
	}
	void SetMaterial(UI32 uiMaterial, float fValue);

	TDoubleLinkList<CCollisionBody>& GetMovedBodies() { return m_MovedBodies; }

private:
	TDoubleLinkList<CCollisionBody> m_MovedBodies;
	TArray<float> m_aMaterials;
};

} // namespace vorn
