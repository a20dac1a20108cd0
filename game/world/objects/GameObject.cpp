#include "game/world/objects/GameObject.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/Database.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CGameObject, CWorldObject, 0, 0, 0, "game_obj");

namespace {

// The world map's markers are plain game objects under a type of their own.
constinit TObjectCreator<CGameObject> s_MapObjectCreator(0, 0, 0, "game_obj_map");

} // namespace

void RegisterGameObjects(CDatabase* pDatabase) {
	CObjectFactory* pFactory = pDatabase ? pDatabase->GetFactory("worldobject") : nullptr;
	if (!pFactory)
		return;
	pFactory->Register(&CGameObject::s_Creator);
	pFactory->Register(&s_MapObjectCreator);
}

bool CGameObject::Setup() {
	if (!CWorldObject::Setup())
		return false;
	m_spModel = MakeRef<CSGNode>(m_def.GetName().GetText());
	return true;
}

void CGameObject::SetFromLocator(const CWorldLocator* pLocator) {
	CWorldObject::SetFromLocator(pLocator);
	if (pLocator)
		SetTransform(pLocator->m_transform);
}

CSGNode* CGameObject::GetNode() const {
	CSGObject* pModel = m_spModel;
	return IsKindOf(pModel, &CSGNode::s_ClassDesc) ? static_cast<CSGNode*>(pModel) : nullptr;
}

void CGameObject::SetTransform(const Matrix43& transform) {
	if (CSGNode* pNode = GetNode())
		pNode->SetTransform(transform);
}

void CGameObject::SetTransform(const Matrix33& rotation, const Vec3f& position) {
	Matrix43 transform;
	for (int i = 0; i < 3; ++i)
		transform.SetRow(i, rotation.Row(i));
	transform.SetRow(3, position);
	SetTransform(transform);
}

void CGameObject::SetEffect(const DBRef& definition) {
	if (definition == m_Effect)
		return;
	m_Effect = definition;
	++m_uiEffectChanges;
}

Matrix33 CGameObject::GetRotation() const {
	Matrix33 rotation;
	const Matrix43 world = GetWorldTransform();
	for (int i = 0; i < 3; ++i)
		rotation.SetRow(i, world.Row(i));
	return rotation;
}

} // namespace vorn
