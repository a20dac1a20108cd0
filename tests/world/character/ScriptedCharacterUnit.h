/*
 * ScriptedCharacterUnit.h: a unit whose every answer its driver sets, for
 * the programs that run characters without the mission layer (the
 * character tests, benchmark and fuzz target). It is a persistent entity of
 * the level, so a locator list holds it and the world spawns its character
 * from it. PlaceCharacterUnit and SpawnCharacter put such a unit into a
 * level and have the world make its character.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"
#include "game/world/character/CharacterUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorld.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/level/GameLocator.h"

namespace vorn::test {

// Every answer is a public field.
class CScriptedCharacterUnit : public db::CDBGamePersistentEntity, public IGameCharacterUnit {
public:
	IGameCharacterUnit* GetCharacterUnit() override { return this; }

	bool IsDead() const override { return bDead; }
	Vec3f GetVelocity() const override { return vVelocity; }
	void SetVelocity(const Vec3f& velocity) override { vVelocity = velocity; }
	db::CDBGamePersistentEntity* GetTarget() const override { return pTarget; }
	Vec3f GetTargetPosition() const override { return vTargetPosition; }
	Real GetAttackTimer() const override { return fAttackTimer; }
	db::CDBGamePersistentEntity* GetOccupied() const override { return pOccupied; }
	db::CDBGamePersistentEntity* GetInteractTarget() const override { return pInteract; }
	UI32 GetActionType() const override { return uiActionType; }
	Real GetActionTime() const override { return fActionTime; }
	Real GetActionDuration() const override { return fActionDuration; }
	UI32 GetActionId() const override { return uiActionId; }
	const String& GetActionAnim() const override { return strActionAnim; }
	Real GetHitFlashTimer() const override { return fHitFlash; }
	UI32 GetEntityCount() const override { return uiEntities; }
	UI32 GetEntityFlags() const override { return uiEntityFlags; }
	bool HasBuff(UI32 uiStatus) const override { return aBuffs.Find(uiStatus) != TArray<UI32>::NOT_FOUND; }
	bool HasDebuff(UI32 uiStatus) const override { return aDebuffs.Find(uiStatus) != TArray<UI32>::NOT_FOUND; }
	const TArray<String>& GetAbilities() const override { return aAbilities; }
	bool IsMobile() const override { return bMobile; }
	bool CanAttackWhileMoving() const override { return bAttackWhileMoving; }
	void SetAimPoint(const Vec3f& point) override {
		vAimPoint = point;
		++uiAimPoints;
	}
	void SetAimOffset(const Vec3f& offset) override {
		vAimOffset = offset;
		++uiAimOffsets;
	}
	void WorldUpdate() override { ++uiWorldUpdates; }
	UI32 GetMaxHitPoints() const override { return uiMaxHitPoints; }
	Real GetEffectiveHealth() const override { return fHealth; }
	bool IsOperative() const override { return bOperative; }
	bool IsNPC() const override { return !bOperative; }
	const String& GetGender() const override { return strGender; }
	db::CDBGamePersistentEntity* GetCapturePointTarget() const override { return pCapturePoint; }
	bool IsOccupyingSniperNest() const override { return bSniperNest; }

	bool bDead = false;
	bool bOperative = false;
	bool bMobile = true;
	bool bAttackWhileMoving = false;
	bool bSniperNest = false;
	Vec3f vVelocity;
	db::CDBGamePersistentEntity* pTarget = nullptr;
	db::CDBGamePersistentEntity* pOccupied = nullptr;
	db::CDBGamePersistentEntity* pCapturePoint = nullptr;
	db::CDBGamePersistentEntity* pInteract = nullptr;
	Vec3f vTargetPosition;
	Real fAttackTimer = 0.0f;
	UI32 uiActionType = 0;
	Real fActionTime = 0.0f;
	Real fActionDuration = 0.0f;
	UI32 uiActionId = 0;
	String strActionAnim;
	Real fHitFlash = -1.0f;
	UI32 uiEntities = 0;
	UI32 uiEntityFlags = ENTITY_SPOTTED;
	TArray<UI32> aBuffs;
	TArray<UI32> aDebuffs;
	TArray<String> aAbilities;
	UI32 uiMaxHitPoints = 100;
	Real fHealth = 100.0f;
	String strGender;
	Vec3f vAimPoint;
	Vec3f vAimOffset;
	UI32 uiAimPoints = 0;
	UI32 uiAimOffsets = 0;
	UI32 uiWorldUpdates = 0;
};

// A puppet whose body is the walker's named nodes, without meshes: the
// weapons, muzzle and attack point on the right arm, the head and the
// slime emitter on the spine, and the two legs as feet.
class CWalkerNodesPuppet : public CFXPuppet {
public:
	bool ReadDefinition(const DBRef& definition, CGameWorld* pWorld) override {
		(void)definition;
		(void)pWorld;
		TSmartPtr<CSGAnimation> spBody = MakeRef<CSGAnimation>("walker");
		CSGNode* pSpine = new CSGNode("spine");
		CSGNode* pArm = new CSGNode("arm_r");
		CSGNode* pMuzzle = new CSGNode("muzzle");
		pMuzzle->AddChild(MakeRef<CSGNode>("attack"));
		pArm->AddChild(MakeRef<CSGNode>("weapon_1"));
		pArm->AddChild(MakeRef<CSGNode>("weapon_2"));
		pArm->AddChild(pMuzzle);
		pSpine->AddChild(pArm);
		pSpine->AddChild(MakeRef<CSGNode>("head"));
		pSpine->AddChild(MakeRef<CSGNode>("slimeEmitter"));
		spBody->AddChild(pSpine);
		CSGNode* pLeft = new CSGNode("leg_l");
		CSGNode* pRight = new CSGNode("leg_r");
		spBody->AddChild(pLeft);
		spBody->AddChild(pRight);
		m_spModel = spBody;
		m_pLeftFoot = pLeft;
		m_pRightFoot = pRight;
		return true;
	}
	// The nodes stand as they are: only the model advances.
	void Update(Real dt) override {
		if (m_spModel)
			m_spModel->Update(dt);
	}
};

// The unit as a locator of the level's "locators": named, of the
// definition, at the position, not yet spawned; false when the list did not
// take it.
inline bool PlaceCharacterUnit(const DBRef& locators, db::CDBGamePersistentEntity* pUnit, const char* name,
	const DBRef& definition, const Vec3f& position) {
	DBRef unit(pUnit);
	unit.SetName(name, false);
	if (!locators.AddChild(unit, false))
		return false;
	pUnit->SetDef(definition);
	pUnit->Matrix().SetRow(3, position);
	return true;
}

// The world spawns the locator; the character it made, or null.
inline CGameCharacter* SpawnCharacter(CGameWorld* pWorld, db::CDBGameLocator* pLocator) {
	pWorld->SpawnLocator(pLocator, false);
	CWorldObject* pObject = pLocator->GetWorldObject();
	return pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc) ? static_cast<CGameCharacter*>(pObject) : nullptr;
}

} // namespace vorn::test
