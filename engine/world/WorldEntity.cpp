// The entity's side of its registration with a world.
#include "engine/world/WorldEntity.h"

#include "engine/world/World.h"

namespace vorn {

VORN_DEFINE_CLASS(CWorldEntity, CSerializable);

void CWorldEntity::SetWorld(CWorld* pWorld) {
	if (m_pWorld)
		m_pWorld->RemoveEntity(this);
	m_pWorld = pWorld;
}

} // namespace vorn
