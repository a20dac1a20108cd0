/*
 * CharacterMessages.h: the entity notifications, the world messages in
 * which a mission entity tells its world object what happened: a game
 * object changes state (Notify_GameObjectState, "SOGn"), a unit takes
 * damage or healing (Notify_Damage, "GMDn"), dies (Notify_Death, "HTDn") or
 * revives (Notify_Revive, "VERn", never sent). Senders build them on the
 * stack and hand them straight to the object's OnWorldMessage; receivers
 * tell them apart by their creator's class id. Their own members are plain
 * fields: a stream carries only the base message. SScenarioHit, the hit a
 * damage notification carries, is the mission's delivered hit record.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/world/WorldMessage.h"

namespace vorn {

class CDatabase;
class CScenarioEntity;

// One hit on its way from an attacker (null for burning) to a target,
// delivered by the run state's ApplyHit. The two blocks and the words after
// the falloff ride along unchanged into the damage notification; the first
// of those words marks a hit sent back by its target (low byte 1), which is
// never returned again.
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

class Notify_GameObjectState : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(Notify_GameObjectState)
public:
	Notify_GameObjectState() {}
	Notify_GameObjectState(const String& state, bool bValue, I32 value, bool bInstant)
		: m_strState(state), m_bValue(bValue), m_bInstant(bInstant), m_iValue(value) {}

	// "dormant", "on", "off", "capturing", "captured"; any case.
	String m_strState;
	bool m_bValue = false;
	bool m_bInstant = false;
	I32 m_iValue = 0;
};

class Notify_Damage : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(Notify_Damage)
public:
	// Damage kinds in the hit type's low byte: radiation, fire and psionic;
	// 1 and 3 are stopped from the front.
	static constexpr UI8 KIND_RADIATION = 2;
	static constexpr UI8 KIND_FIRE = 4;
	static constexpr UI8 KIND_PSIONIC = 5;

	Notify_Damage() { m_Hit.m_iType = 1; }
	UI8 GetKind() const { return UI8(m_Hit.m_iType & 0xFF); }

	SScenarioHit m_Hit;
	// The target was immune to the hit.
	bool m_bImmune = false;
	// Health gained minus health lost: negative for damage.
	I32 m_iNetChange = 0;
	I32 m_iSpare = 0;
};

class Notify_Death : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(Notify_Death)
};

class Notify_Revive : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(Notify_Revive)
};

// The four in the database's "worldmsg" factory, by class id alone.
void RegisterEntityNotifications(CDatabase* pDatabase);

} // namespace vorn
