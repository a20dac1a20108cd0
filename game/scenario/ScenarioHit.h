/*
 * ScenarioHit.h: SScenarioHit, one hit on its way from an attacker (null
 * for burning) to a target, delivered by the run state's ApplyHit. The two
 * blocks and the words after the falloff ride along unchanged into the
 * damage notification; the first of those words marks a hit sent back by
 * its target (low byte 1), which is never returned again.
 */
#pragma once

#include "engine/core/math/Vector.h"

namespace vorn {

class CScenarioEntity;

struct SScenarioHit {
	CScenarioEntity* m_pAttacker = nullptr;
	CScenarioEntity* m_pTarget = nullptr;
	Vec3f m_vPosition = Vec3f(0, 0, 0);
	Vec3f m_vDirection = Vec3f(0, 0, 0);
	UI32 m_auiCarried[9] = {};
	// Damage type in the low byte, heal category in bits 8 to 11.
	I32 m_iType = 0;
	I32 m_iAmount = 0;
	I32 m_iStatus = 0;
	// >= 1 seconds, -1 permanent, -2 one count less, -3 toggle, 0 none.
	I32 m_iStatusMod = 0;
	I32 m_iFalloff = 0;
	UI32 m_uiReturned = 0;
	UI32 m_uiCarriedLast = 0;

	bool IsReturn() const { return (m_uiReturned & 0xFF) == 1; }
};

} // namespace vorn
