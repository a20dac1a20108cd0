#include "game/world/character/GameCharacter.h"

#include "engine/scene/SGSpatial.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CGameCharacter, CWorldActor, 0, 0, 0, "game_char");

void CGameCharacter::SetTransform(const Matrix43& transform) {
	m_mTransform = transform;
	if (m_spModel && IsKindOf(m_spModel, &CSGNode::s_ClassDesc))
		static_cast<CSGNode*>(m_spModel.Get())->SetTransform(transform);
}

} // namespace vorn
