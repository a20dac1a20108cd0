#include "engine/world/collision/Collision.h"

#include "engine/world/collision/CollisionBody.h"

namespace vorn {

CCollision::~CCollision() {
	while (CCollisionBody* pBody = m_MovedBodies.GetFirst())
		pBody->Unlink();
}

void CCollision::Register(CCollisionBody* pBody, bool bCreate) {
	pBody->m_pCollision = this;
	pBody->m_vFiledPos = pBody->GetPosition();
	if (bCreate && pBody->GetList() == &m_MovedBodies)
		pBody->Unlink();
}

void CCollision::Unregister(CCollisionBody* pBody) {
	if (pBody->GetList() == &m_MovedBodies)
		pBody->Unlink();
	pBody->m_pCollision = nullptr;
}

void CCollision::MarkMoved(CCollisionBody* pBody) { m_MovedBodies.Prepend(pBody); }

void CCollision::SetBodyEnabled(CCollisionBody* pBody, bool bEnabled) {
	if (!bEnabled && pBody->GetList() == &m_MovedBodies)
		pBody->Unlink();
}

void CCollision::SetMaterial(UI32 uiMaterial, float fValue) {
	while (m_aMaterials.GetCount() <= uiMaterial)
		if (!m_aMaterials.Add(0.0f))
			return;
	m_aMaterials[uiMaterial] = fValue;
}

} // namespace vorn
