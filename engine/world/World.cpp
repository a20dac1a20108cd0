/*
 * Keeps objects in a counted array and finds them by a linear search on id. CreateObject settles
 * the id first, then builds the object, places its model and adds it, so a refused definition or
 * id builds nothing.
 */
#include "engine/world/World.h"

namespace vorn {

VORN_DEFINE_CLASS(CWorldObject, CSGObject);
VORN_DEFINE_CLASS(CWorld, CRefObject);

CWorldObject::CWorldObject(I32 id, const DBRef& definition)
	: CSGObject(definition.GetName().GetText()), m_iId(id), m_Definition(definition),
	  m_spModel(new CSGNode(definition.GetName().GetText())) {}

void CWorldObject::SetPlacement(const Matrix43& transform) {
	if (m_spModel)
		m_spModel->SetTransform(transform);
}

Matrix43 CWorldObject::GetWorldTransform() const {
	if (!m_spModel)
		return Matrix43::Identity();
	// Brings the matrix up to date with the last SetPlacement before it is read.
	m_spModel->UpdateDirtyTransforms();
	return m_spModel->GetWorldMatrix();
}

CWorld::CWorld() {}

CWorld::~CWorld() {}

TSmartPtr<CWorldObject> CWorld::NewObject(const DBRef& definition, I32 id) {
	return TSmartPtr<CWorldObject>(new CWorldObject(id, definition));
}

CWorldObject* CWorld::CreateObject(const DBRef& definition, const CWorldLocator& locator, I32 id, UI32 flags) {
	(void)flags;
	if (!definition.IsValid())
		return nullptr;
	if (id == -1) {
		// Callers may have taken ids ahead of the counter: with 5 and 6 in use and the counter at
		// 5, the object gets 7 and the counter moves to 8. Past INT32_MAX it restarts at 1.
		while (FindObjectById(m_iNextId))
			m_iNextId = m_iNextId == INT32_MAX ? 1 : m_iNextId + 1;
		id = m_iNextId;
		m_iNextId = m_iNextId == INT32_MAX ? 1 : m_iNextId + 1;
	} else if (FindObjectById(id)) {
		return nullptr;
	}
	TSmartPtr<CWorldObject> spObject = NewObject(definition, id);
	if (!spObject)
		return nullptr;
	Matrix43 transform;
	for (int i = 0; i < 3; ++i)
		transform.SetRow(i, locator.m_mRotation.Row(i));
	transform.SetRow(3, locator.m_vPosition);
	spObject->SetPlacement(transform);
	// The array's count keeps the object alive once spObject goes out of scope, so the returned
	// pointer holds until removal.
	if (!m_aObjects.Add(spObject))
		return nullptr;
	return spObject;
}

void CWorld::RemoveObjectById(I32 id, UI32 flags) {
	(void)flags;
	for (UI32 i = 0; i < m_aObjects.GetCount(); ++i)
		if (m_aObjects[i] && m_aObjects[i]->GetId() == id) {
			m_aObjects.RemoveAt(i);
			return;
		}
}

CWorldObject* CWorld::FindObjectById(I32 id) const {
	for (UI32 i = 0; i < m_aObjects.GetCount(); ++i)
		if (m_aObjects[i] && m_aObjects[i]->GetId() == id)
			return m_aObjects[i];
	return nullptr;
}

} // namespace vorn
