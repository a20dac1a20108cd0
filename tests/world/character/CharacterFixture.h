// Characters on scripted units in a bare game world (fixture
// levels/character_behaviour.hxx): a unit whose every answer the test sets,
// a recording puppet whose model holds the nodes its definition's "nodes"
// names, and a look at the effect instances the world's effects made, by
// the name of their definition.
#pragma once

#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGSpatial.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::test {

class CNamedNodesPuppet : public CFXPuppet {
public:
	bool ReadDefinition(const DBRef& definition, CGameWorld* pWorld) override {
		(void)pWorld;
		static const String s_strNone;
		TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("body");
		const char* p = definition.GetString("nodes", s_strNone).GetText();
		while (*p) {
			while (*p == ' ')
				++p;
			const char* start = p;
			while (*p && *p != ' ')
				++p;
			if (p > start) {
				String name;
				name.Append(start, static_cast<I32>(p - start));
				spRoot->AddChild(MakeRef<CSGNode>(name.GetText()));
			}
		}
		m_spModel = spRoot;
		m_pLeftFoot = SG::Find(m_spModel, "leg_l");
		m_pRightFoot = SG::Find(m_spModel, "leg_r");
		m_bAlternatingAttacks = definition.GetBool("alternating_attacks", false);
		return true;
	}

	static TSmartPtr<CFXPuppet> Make(const String& type) {
		(void)type;
		return TSmartPtr<CFXPuppet>(new CNamedNodesPuppet());
	}
};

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
	db::CDBGamePersistentEntity* GetInteractTarget() const override { return nullptr; }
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

struct CharacterWorldFixture : ::testing::Test {
	CharacterWorldFixture()
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		GetMathDevice()->Seed(11);
		CFXPuppet::SetCreateHook(&CNamedNodesPuppet::Make);
		spDb = test::MakeWorldDatabase();
		// Definitions are found by absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("levels/character_behaviour.hxx", spDb->GetRoot()), 1);
		level = spDb->GetRoot().FindChild("level");
		spWorld = MakeRef<CGameWorld>();
		EXPECT_TRUE(spWorld->Init(level));
	}
	~CharacterWorldFixture() override { CFXPuppet::SetCreateHook(nullptr); }

	// A unit of the definition at the position, facing +z, spawned; the
	// character, or null when the world dropped it.
	CGameCharacter* Spawn(CScriptedCharacterUnit** ppUnit, const Vec3f& position = Vec3f(2.5f, 0.0f, 3.5f),
		const char* def = "/defs.walker") {
		TSmartPtr<CScriptedCharacterUnit> spUnit(new CScriptedCharacterUnit());
		DBRef unit(spUnit.Get());
		char name[24];
		std::snprintf(name, sizeof name, "unit%u", ++uiUnits);
		unit.SetName(name, false);
		EXPECT_TRUE(level.FindChild("locators").AddChild(unit, false));
		spUnit->SetDef(spDb->GetRoot().ResolvePath(def));
		spUnit->Matrix().SetRow(3, position);
		*ppUnit = spUnit;
		spWorld->SpawnLocator(spUnit, false);
		CWorldObject* pObject = spUnit->GetWorldObject();
		return pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc) ? static_cast<CGameCharacter*>(pObject)
																		  : nullptr;
	}

	// The definition names of the running effect instances, in the order
	// they were made, separated by spaces.
	std::string Effects() const {
		std::string names;
		const TArray<TSmartPtr<CDBGameFX>>& instances = spWorld->GetEffects().GetInstances();
		for (UI32 i = 0; i < instances.GetCount(); ++i) {
			if (!names.empty())
				names += ' ';
			names += instances[i]->GetDefinition().GetName().GetText();
		}
		return names;
	}
	// The first running instance of the definition name, or null.
	CDBGameFX* FindEffect(const char* name) const {
		const TArray<TSmartPtr<CDBGameFX>>& instances = spWorld->GetEffects().GetInstances();
		for (UI32 i = 0; i < instances.GetCount(); ++i)
			if (instances[i]->GetDefinition().GetName() == String(name))
				return instances[i];
		return nullptr;
	}
	// Ends the fired-and-forgotten instances.
	void FlushEffects() { spWorld->GetEffects().Update(0.0f); }

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CGameWorld> spWorld;
	UI32 uiUnits = 0;
};

} // namespace vorn::test
