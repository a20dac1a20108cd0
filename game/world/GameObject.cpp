/*
 * Converts between a rotation with a position and the engine's four-row placement, and supplies
 * the factory through which a game world makes its objects.
 */
#include "game/world/GameObject.h"

#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_CLASS(CGameObject, CWorldObject);

void CGameObject::SetTransform(const Matrix33& rotation, const Vec3f& position) {
	Matrix43 transform;
	for (int i = 0; i < 3; ++i)
		transform.SetRow(i, rotation.Row(i));
	transform.SetRow(3, position);
	SetPlacement(transform);
}

Matrix33 CGameObject::GetRotation() const {
	Matrix33 rotation;
	// Rows 0 to 2 are copied as they stand, so any scale in them stays.
	const Matrix43 world = GetWorldTransform();
	for (int i = 0; i < 3; ++i)
		rotation.SetRow(i, world.Row(i));
	return rotation;
}

TSmartPtr<CWorldObject> CGameWorld::NewObject(const DBRef& definition, I32 id) {
	return TSmartPtr<CWorldObject>(new CGameObject(id, definition));
}

} // namespace vorn
