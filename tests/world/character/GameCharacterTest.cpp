// Characters built from their unit's definition and spawned on a scripted
// unit (fixture levels/characters.hxx): the puppet kind, lamps, weapon
// slots, the actor effect set and its gendered form, swing trails, and a
// locator that names no unit. The test's puppet builds a model of the
// nodes its definition's "nodes" lists.
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/effects/GameFXKeyframe.h"
#include "game/world/effects/GameFXSequence.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/character/CharacterFixture.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace vorn;

namespace {

using test::CScriptedCharacterUnit;

struct GameCharacterSetup : ::testing::Test {
	GameCharacterSetup() : platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		GetMathDevice()->Seed(7);
		CFXPuppet::SetCreateHook(&test::CNamedNodesPuppet::Make);
		spDb = test::MakeWorldDatabase();
		// Definitions are found by absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("levels/characters.hxx", spDb->GetRoot()), 1);
		level = spDb->GetRoot().FindChild("level");
		spWorld = MakeRef<CGameWorld>();
		EXPECT_TRUE(spWorld->Init(level));
	}
	~GameCharacterSetup() override { CFXPuppet::SetCreateHook(nullptr); }

	// A unit of the definition placed at the position, then spawned.
	template <class TUnit> TUnit* Place(const char* name, const char* def, const Vec3f& position) {
		TSmartPtr<TUnit> spUnit(new TUnit());
		DBRef unit(spUnit.Get());
		unit.SetName(name, false);
		EXPECT_TRUE(level.FindChild("locators").AddChild(unit, false));
		spUnit->SetDef(spDb->GetRoot().ResolvePath(def));
		spUnit->Matrix().SetRow(3, position);
		return spUnit;
	}
	CGameCharacter* Spawn(db::CDBGameLocator* pLocator) {
		spWorld->SpawnLocator(pLocator, false);
		CWorldObject* pObject = pLocator->GetWorldObject();
		return pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc) ? static_cast<CGameCharacter*>(pObject)
																		  : nullptr;
	}
	CSGObject* Node(CGameCharacter* pCharacter, const char* name) {
		return SG::Find(pCharacter->GetModel(), name);
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CGameWorld> spWorld;
};

TEST(GameCharacterPuppet, OnlyTankInAnyCaseMakesATank) {
	const struct {
		const char* type;
		bool bTank;
	} cases[] = {{"tank", true}, {"TANK", true}, {"Tank", true}, {"tank2", false}, {"", false}, {"walker", false}};
	for (const auto& c : cases) {
		TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(String(c.type));
		ASSERT_TRUE(spPuppet);
		EXPECT_EQ(spPuppet->IsTank(), c.bTank) << c.type;
	}
}

TEST_F(GameCharacterSetup, LampsAndWeaponSlotsComeFromTheDefinition) {
	// The limit itself, exactly as a float (the text's digits may round to
	// a neighbour).
	spDb->GetRoot().ResolvePath("/defs.guard.lamps.dim").SetReal("radius", 0.0001f);
	CGameCharacter* pGuard = Spawn(Place<CScriptedCharacterUnit>("guard", "/defs.guard", Vec3f(2.5f, 0.0f, 3.5f)));
	ASSERT_NE(pGuard, nullptr);

	// The dim lamp and the one on a missing node are left out.
	const TArray<SCharacterLamp>& lamps = pGuard->GetLamps();
	ASSERT_EQ(lamps.GetCount(), 2u);
	const SCharacterLamp& helmet = lamps[0];
	EXPECT_EQ(helmet.pNode, Node(pGuard, "head"));
	EXPECT_EQ(helmet.bSpot, 1);
	EXPECT_FLOAT_EQ(helmet.fRadius, 2.0f);
	EXPECT_FLOAT_EQ(helmet.fEmissive, 0.5f);
	EXPECT_FLOAT_EQ(helmet.fFlare, 1.0f);
	// One Newton step: near the unit vector, not exactly on it.
	EXPECT_NEAR(helmet.spotDir.y, 0.6f, 0.002f);
	EXPECT_NEAR(helmet.spotDir.z, 0.8f, 0.002f);
	EXPECT_NE(helmet.spotDir.z, 0.8f);
	ASSERT_TRUE(helmet.spLight);
	EXPECT_FALSE(helmet.spLight->IsOn());
	const SCharacterLamp& glow = lamps[1];
	EXPECT_EQ(glow.pNode, pGuard->GetModel().Get());
	EXPECT_EQ(glow.bSpot, 0);
	EXPECT_FLOAT_EQ(glow.fEmissive, 0.25f);
	EXPECT_FLOAT_EQ(glow.color.a, 1.0f);

	// Slot 0 from "autoattack"; slot 1 keeps its constructed record but
	// finds its weapon and borrows slot 0's muzzle, and its weapon is hidden.
	const SAutoAttackFX& first = pGuard->GetAutoAttack(0);
	EXPECT_EQ(first.pToggle, Node(pGuard, "muzzle"));
	EXPECT_FLOAT_EQ(first.fDuration, 0.1f);
	EXPECT_EQ(first.fElapsed, FLT_MAX);
	EXPECT_TRUE(first.spLight);
	const SAutoAttackFX& second = pGuard->GetAutoAttack(1);
	EXPECT_EQ(second.pToggle, nullptr);
	EXPECT_FALSE(second.spLight);
	EXPECT_EQ(second.fElapsed, 0.0f);
	EXPECT_EQ(second.fDuration, 0.0f);
	EXPECT_EQ(pGuard->GetWeapon(), 0);
	EXPECT_EQ(pGuard->GetWeaponNode(0), Node(pGuard, "weapon_1"));
	EXPECT_EQ(pGuard->GetWeaponNode(1), Node(pGuard, "weapon_2"));
	EXPECT_FALSE(Node(pGuard, "weapon_1")->IsHidden());
	EXPECT_TRUE(Node(pGuard, "weapon_2")->IsHidden());
	EXPECT_EQ(pGuard->GetAttackNode(0), Node(pGuard, "attack"));
	EXPECT_EQ(pGuard->GetAttackNode(1), Node(pGuard, "attack"));

	EXPECT_GE(pGuard->GetClock(), 0.0f);
	EXPECT_LE(pGuard->GetClock(), 10.0f);
	EXPECT_EQ(pGuard->GetSink(), 0.0f);
	EXPECT_EQ(pGuard->GetLastActionId(), -1);
	ASSERT_NE(pGuard->GetInstanceEnv(), nullptr);
	// A new shading record's emissive strength.
	EXPECT_FLOAT_EQ(pGuard->GetGlowColor().x, 3.0f);
	pGuard->SetGlowColor(Vec3f(1.0f, 2.0f, 3.0f));
	EXPECT_FLOAT_EQ(pGuard->GetGlowColor().z, 3.0f);
	EXPECT_FLOAT_EQ(CGameCharacter().GetGlowColor().y, 3.0f);

	// A second weapon takes its toggle and light from "autoattack2", its
	// duration from "autoattack"; muzzles "attack_1" and "attack_2".
	CGameCharacter* pGunner = Spawn(Place<CScriptedCharacterUnit>("gunner", "/defs.gunner", Vec3f(4.5f, 0.0f, 4.5f)));
	ASSERT_NE(pGunner, nullptr);
	EXPECT_EQ(pGunner->GetAutoAttack(1).pToggle, Node(pGunner, "muzzle2"));
	EXPECT_FLOAT_EQ(pGunner->GetAutoAttack(1).fDuration, 0.2f);
	EXPECT_EQ(pGunner->GetAutoAttack(1).fElapsed, FLT_MAX);
	EXPECT_TRUE(pGunner->GetAutoAttack(1).spLight);
	EXPECT_FALSE(pGunner->GetAutoAttack(0).spLight);
	EXPECT_EQ(pGunner->GetAttackNode(0), Node(pGunner, "attack_1"));
	EXPECT_EQ(pGunner->GetAttackNode(1), Node(pGunner, "attack_2"));
	EXPECT_EQ(pGunner->GetLamps().GetCount(), 0u);
}

TEST_F(GameCharacterSetup, SpawningBindsTheUnitAndReadsTheEffectSet) {
	CScriptedCharacterUnit* pUnit = Place<CScriptedCharacterUnit>("guard", "/defs.guard", Vec3f(2.5f, 0.0f, 3.5f));
	CGameCharacter* pGuard = Spawn(pUnit);
	ASSERT_NE(pGuard, nullptr);
	EXPECT_TRUE(pGuard->IsActive());
	EXPECT_EQ(pGuard->GetUnit(), static_cast<IGameCharacterUnit*>(pUnit));
	EXPECT_FALSE(pGuard->IsOperative());
	CFXPuppet* pPuppet = pGuard->GetPuppet();
	ASSERT_NE(pPuppet, nullptr);
	EXPECT_FLOAT_EQ(pPuppet->GetModel()->GetTransform().Row(3).x, 2.5f);
	EXPECT_FLOAT_EQ(pPuppet->GetModel()->GetTransform().Row(3).z, 3.5f);
	EXPECT_GE(pPuppet->m_fScale, 0.95f);
	EXPECT_LE(pPuppet->m_fScale, 1.05f);

	// Steps by surface: named ones, the rest "default"; an "fx" node is an
	// effect, anything else a one-shot sound.
	const struct {
		UI32 surface;
		const char* linked;
		bool bEffect;
	} steps[] = {{0, "step", false}, {4, "splash", true}, {5, "grass", false}, {10, "step", false}};
	for (const auto& s : steps) {
		const SCharacterFX& slot = pGuard->GetStepFX(s.surface);
		EXPECT_EQ(slot.bActive, 1) << s.surface;
		EXPECT_EQ(slot.def.IsValid(), s.bEffect) << s.surface;
		EXPECT_EQ(slot.emitter.IsBound(), !s.bEffect) << s.surface;
		if (s.bEffect) {
			EXPECT_STREQ(slot.def.GetName().GetText(), s.linked);
		} else {
			EXPECT_TRUE(slot.emitter.IsOneShot()) << s.surface;
		}
	}

	// Deaths: 0 and 1 set, 0 on "slimeEmitter" by default, 1 on "head".
	EXPECT_EQ(pGuard->GetDeathFX(0).bActive, 1);
	EXPECT_EQ(pGuard->GetDeathFX(0).pAttachNode.Get(), Node(pGuard, "slimeEmitter"));
	EXPECT_EQ(pGuard->GetDeathFX(1).pAttachNode.Get(), Node(pGuard, "head"));
	EXPECT_EQ(pGuard->GetDeathFX(2).bActive, 0);
	EXPECT_EQ(pGuard->GetDeathFX(2).pAttachNode.Get(), nullptr);

	// Misc: no "fx" is slot 0, 31 is ignored, the later of two entries wins,
	// "type" must be "fx" exactly, and slot 2 keeps a looping sound.
	const struct {
		UI32 n;
		bool bActive;
		bool bEffect;
		bool bOneShot;
	} misc[] = {{0, true, false, true}, {1, false, false, false}, {2, true, false, false}, {6, true, false, true},
		{8, true, false, false}, {22, true, true, false}, {30, false, false, false}};
	for (const auto& m : misc) {
		const SCharacterFX& slot = pGuard->GetMiscFX(m.n);
		EXPECT_EQ(slot.bActive != 0, m.bActive) << m.n;
		EXPECT_EQ(slot.def.IsValid(), m.bEffect) << m.n;
		EXPECT_EQ(slot.emitter.IsBound(), m.bActive && !m.bEffect) << m.n;
		if (slot.emitter.IsBound()) {
			EXPECT_EQ(slot.emitter.IsOneShot(), m.bOneShot) << m.n;
		}
	}

	// Both trails exist switched off; then the switch flags.
	CSwingTrailManager* pTrails = spWorld->GetSwingTrails();
	const SSwingTrail* pLeft = pTrails->FindTrail(pGuard->GetLeftTrail());
	const SSwingTrail* pRight = pTrails->FindTrail(pGuard->GetRightTrail());
	ASSERT_NE(pLeft, nullptr);
	ASSERT_NE(pRight, nullptr);
	EXPECT_STREQ(pLeft->m_Effect.Get()->m_strName.GetText(), "trail_left");
	EXPECT_STREQ(pRight->m_Effect.Get()->m_strName.GetText(), "trail_right");
	const struct {
		UI32 flags;
		bool bLeft;
		bool bRight;
	} switches[] = {{0, false, false}, {1, true, false}, {2, true, true}, {4, false, true}, {8, false, false},
		{5, true, false}, {10, true, true}, {12, false, false}};
	for (const auto& s : switches) {
		pGuard->SetSwingTrails(s.flags);
		EXPECT_EQ(pTrails->FindTrail(pGuard->GetLeftTrail())->m_bActive, s.bLeft) << s.flags;
		EXPECT_EQ(pTrails->FindTrail(pGuard->GetRightTrail())->m_bActive, s.bRight) << s.flags;
	}

	// Moving by hand reaches the unit's locator while the unit lives.
	Matrix43 moved = Matrix43::Identity();
	moved.SetRow(3, Vec3f(6.0f, 0.0f, 1.0f));
	pGuard->SetTransform(moved);
	EXPECT_FLOAT_EQ(pUnit->ConstMatrix().Row(3).x, 6.0f);
	pUnit->bDead = true;
	moved.SetRow(3, Vec3f(9.0f, 0.0f, 9.0f));
	pGuard->SetTransform(moved);
	EXPECT_FLOAT_EQ(pUnit->ConstMatrix().Row(3).x, 6.0f);

	// Removing the character takes its trails with it.
	const UI32 trailCount = pTrails->GetTrailCount();
	spWorld->DespawnLocator(pUnit);
	spWorld->Update(0.0f);
	EXPECT_EQ(pTrails->GetTrailCount(), trailCount - 2);
}

TEST_F(GameCharacterSetup, AnOperativesGenderPicksItsSetAndAMissingSetLeavesSlotsEmpty) {
	CScriptedCharacterUnit* pMale = Place<CScriptedCharacterUnit>("male", "/defs.guard", Vec3f(2.5f, 0.0f, 3.5f));
	pMale->bOperative = true;
	pMale->strGender = "male";
	CGameCharacter* pCharacter = Spawn(pMale);
	ASSERT_NE(pCharacter, nullptr);
	EXPECT_TRUE(pCharacter->IsOperative());
	EXPECT_EQ(pCharacter->GetMiscFX(4).bActive, 1);
	EXPECT_EQ(pCharacter->GetMiscFX(0).bActive, 0);
	EXPECT_EQ(pCharacter->GetStepFX(0).bActive, 0);
	EXPECT_EQ(pCharacter->GetLeftTrail(), -1);

	// "nothing" names no set: every slot stays inactive, the character lives.
	CGameCharacter* pGunner = Spawn(Place<CScriptedCharacterUnit>("gunner", "/defs.gunner", Vec3f(4.5f, 0.0f, 4.5f)));
	ASSERT_NE(pGunner, nullptr);
	EXPECT_TRUE(pGunner->IsActive());
	for (UI32 s = 0; s < CGameCharacter::STEP_FX_COUNT; ++s)
		EXPECT_EQ(pGunner->GetStepFX(s).bActive, 0) << s;
	for (UI32 k = 0; k < CGameCharacter::DEATH_FX_COUNT; ++k)
		EXPECT_EQ(pGunner->GetDeathFX(k).bActive, 0) << k;
	for (UI32 n = 0; n < CGameCharacter::MISC_FX_COUNT; ++n)
		EXPECT_EQ(pGunner->GetMiscFX(n).bActive, 0) << n;
}

TEST_F(GameCharacterSetup, ALocatorWithoutAUnitIsDropped) {
	const UI32 objects = spWorld->GetObjectCount();
	db::CDBGamePersistentEntity* pPlain =
		Place<db::CDBGamePersistentEntity>("plain", "/defs.guard", Vec3f(2.5f, 0.0f, 3.5f));
	EXPECT_EQ(Spawn(pPlain), nullptr);
	EXPECT_FALSE(pPlain->IsSpawned());
	EXPECT_EQ(spWorld->GetObjectCount(), objects);
}

} // namespace

namespace {

// A keyframed effect following the guard: "body_mesh" -1 and 4 leave its
// body, 2 switches it; "swing_flags" 5 starts the left trail (bit 2 is
// ignored then) and leaves the right one off.
TEST_F(GameCharacterSetup, KeyframesSwitchTheFollowedCharactersBodyAndTrails) {
	CScriptedCharacterUnit* pUnit = Place<CScriptedCharacterUnit>("fx_guard", "/defs.guard", Vec3f(2.5f, 0.0f, 3.5f));
	CGameCharacter* pGuard = Spawn(pUnit);
	ASSERT_NE(pGuard, nullptr);
	ASSERT_NE(pGuard->GetPuppet(), nullptr);
	const DBRef def = spDb->GetRoot().GetOrCreateChild("fx_body");
	const struct {
		I32 body;
		I32 flags;
	} keys[] = {{-1, 0}, {4, 0}, {2, 5}};
	for (const auto& k : keys) {
		TSmartPtr<CDBGameFX_Keyframe> spKey(new CDBGameFX_Keyframe());
		spKey->m_vDuration = Vec2f(1.0f, 1.0f);
		spKey->m_iBodyMesh = k.body;
		spKey->m_iSwingFlags = k.flags;
		def.GetNode()->AddChild(CDBNodePtr(spKey.Get()));
	}
	TSmartPtr<CDBGameFX_Sequence> spInstance(new CDBGameFX_Sequence());
	spInstance->SetName("instance");
	def.GetNode()->AddChild(CDBNodePtr(spInstance.Get()));
	TSmartPtr<CDBGameFX> spEffect = spWorld->GetEffects().CreateFX(def);
	ASSERT_NE(spEffect.Get(), nullptr);
	spEffect->SetFollowObject(pGuard);
	CSwingTrailManager* pTrails = spWorld->GetSwingTrails();
	const UI32 body = pGuard->GetPuppet()->GetBodyMesh();
	const struct {
		Real dt;
		UI32 body;
		bool bLeft;
	} steps[] = {{0.1f, body, false}, {1.0f, body, false}, {1.0f, 2u, true}};
	for (const auto& s : steps) {
		spWorld->GetEffects().Update(s.dt);
		EXPECT_EQ(pGuard->GetPuppet()->GetBodyMesh(), s.body) << s.dt;
		EXPECT_EQ(pTrails->FindTrail(pGuard->GetLeftTrail())->m_bActive, s.bLeft) << s.dt;
		EXPECT_FALSE(pTrails->FindTrail(pGuard->GetRightTrail())->m_bActive) << s.dt;
	}
}

} // namespace
