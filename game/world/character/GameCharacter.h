/*
 * GameCharacter.h: CGameCharacter, the world object that shows one mission
 * unit. The world moves an edited character's locator by moving the
 * character itself, so it tests for this class; the character's behaviour
 * and its creator come with the mission units. Main thread only.
 */
#pragma once

#include "engine/world/WorldObject.h"

namespace vorn {

class CGameCharacter : public CWorldActor {
	VORN_DECLARE_SERIALIZABLE(CGameCharacter)
public:
	// Places the character (and its model) at the transform.
	void SetTransform(const Matrix43& transform);
	const Matrix43& GetTransform() const { return m_mTransform; }

private:
	Matrix43 m_mTransform = Matrix43::Identity();
};

} // namespace vorn
