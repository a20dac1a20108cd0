// Units held by level text (fixture levels/scenario_units.hxx): their
// persisted keys, what they answer their characters, and a character
// spawned on each when the world reads the level.
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Loads a level's text into a fresh database and checks, on the same live nodes, first what the
// units answer and then what the world spawns on them. The single test is one sequence: kinds are
// registered, the level is read, the guard's target is resolved through a scenario host, its
// health and aim are changed, and only then does a world come up over the level. The host hands
// out one scenario node, under which the guard's target is looked up.
struct SMissionHost : IScenarioHost {
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef m_Scenario;
};

TEST(ScenarioUnit, LevelTextHoldsUnitsThatCharactersShow) {
	CPlatform platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world"));
	TSmartPtr<CDatabase> spDb(new CDatabase());
	spDb->GetRoot().Rename("SG");
	RegisterWorldClasses(spDb);
	RegisterGameObjects(spDb);
	CGameCharacter::Register(spDb);
	RegisterGameLocatorKinds(*spDb);
	RegisterScenarioNodeKinds(*spDb);
	ASSERT_EQ(spDb->LoadTextInto("levels/scenario_units.hxx", spDb->GetRoot()), 1);
	const DBRef locators = spDb->GetRoot().ResolvePath("/level.locators");

	CDBNode* pGuardNode = locators.FindChild("Guard").GetNode();
	// The kind is tested before the static_cast, and ASSERT leaves the test on a missing or
	// different node, so the cast below does not see a wrong type.
	ASSERT_TRUE(pGuardNode && IsKindOf(pGuardNode, &CScenarioNPC::s_ClassDesc));
	CScenarioNPC* pGuard = static_cast<CScenarioNPC*>(pGuardNode);
	IGameCharacterUnit* pUnit = pGuard->GetCharacterUnit();
	ASSERT_EQ(pUnit, static_cast<IGameCharacterUnit*>(pGuard));
	EXPECT_TRUE(pUnit->IsNPC());
	EXPECT_FALSE(pUnit->IsOperative());
	EXPECT_TRUE(pUnit->GetGender().IsEmpty());
	EXPECT_EQ(pUnit->GetActionType(), IGameCharacterUnit::ACTION_ATTACK_PENDING);
	EXPECT_EQ(pUnit->GetActionId(), 4u);
	EXPECT_STREQ(pUnit->GetActionAnim().GetText(), "shoot");
	EXPECT_FLOAT_EQ(pUnit->GetAttackTimer(), 0.5f);
	EXPECT_TRUE(pUnit->IsMobile());
	EXPECT_TRUE(pUnit->CanAttackWhileMoving());
	db::CDBGamePersistentEntity* pNest = AsGameLocator(locators.FindChild("Nest")) ?
		static_cast<db::CDBGamePersistentEntity*>(locators.FindChild("Nest").GetNode()) : nullptr;
	ASSERT_NE(pNest, nullptr);
	EXPECT_EQ(pNest->GetCharacterUnit(), nullptr);
	// Named entities are the mission's records, never the level's locators.
	EXPECT_EQ(pUnit->GetTarget(), nullptr);
	SMissionHost host;
	host.m_Scenario = spDb->GetRoot().GetOrCreateChild("scenario");
	SetScenarioHost(&host);
	// The record sits at run_state/entity/nest under the host's scenario node. With it there,
	// GetTarget turns from null to this record, though the level's Nest locator was present all
	// along.
	const DBRef record = host.m_Scenario.GetOrCreateChild("run_state").GetOrCreateChild("entity").CreateChild("scenario_entity", "nest");
	static_cast<CScenarioEntity*>(record.Get())->SetDef(spDb->GetRoot().ResolvePath("/defs.nest"));
	EXPECT_EQ(pUnit->GetTarget(), record.Get());
	EXPECT_TRUE(pUnit->IsOccupyingSniperNest());
	static_cast<CScenarioEntity*>(record.Get())->Destroy();
	EXPECT_EQ(pUnit->GetTarget(), nullptr);
	// The host is a local, so it is taken out before the test returns; only EXPECTs stand between,
	// so no failed check can skip this line.
	SetScenarioHost(nullptr);
	EXPECT_EQ(pUnit->GetMaxHitPoints(), 100u);
	EXPECT_FALSE(pUnit->IsDead());
	pGuard->Stats().ZeroHealth();
	EXPECT_TRUE(pUnit->IsDead());
	EXPECT_EQ(pUnit->GetEffectiveHealth(), 0.0f);
	pGuard->Stats().health = 100;

	// An aim point is a world point kept as an offset from the unit, cut to
	// 3 when farther; an offset is kept as given.
	pUnit->SetAimPoint(pGuard->GetPosition() + Vec3f(0.0f, 6.0f, 8.0f));
	// The point lies (0, 6, 8) away, a length of 10; cutting that to 3 scales it by 0.3, which
	// gives y 1.8 and z 2.4.
	EXPECT_NEAR(pGuard->GetHitOffset().y, 1.8f, 0.01f);
	EXPECT_NEAR(pGuard->GetHitOffset().z, 2.4f, 0.01f);
	pUnit->SetAimOffset(Vec3f(0.0f, 6.0f, 8.0f));
	EXPECT_FLOAT_EQ(pGuard->GetHitOffset().z, 8.0f);

	CDBNode* pPilotNode = locators.FindChild("Pilot").GetNode();
	ASSERT_TRUE(pPilotNode && IsKindOf(pPilotNode, &CScenarioOperative::s_ClassDesc));
	CScenarioOperative* pPilot = static_cast<CScenarioOperative*>(pPilotNode);
	EXPECT_TRUE(pPilot->IsOperative());
	EXPECT_STREQ(pPilot->GetGender().GetText(), "male");
	EXPECT_FALSE(pPilot->IsMobile());

	// The world spawns a character on each unit, none on the plain entity.
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	ASSERT_TRUE(spWorld->Init(spDb->GetRoot().FindChild("level")));
	CWorldObject* pShown = pGuard->GetWorldObject();
	ASSERT_TRUE(pShown && IsKindOf(pShown, &CGameCharacter::s_ClassDesc));
	// The character refers to the unit it was spawned on: the same guard object the test changed
	// above, not a second one.
	EXPECT_EQ(static_cast<CGameCharacter*>(pShown)->GetUnit(), pUnit);
	EXPECT_FALSE(static_cast<CGameCharacter*>(pShown)->IsOperative());
	CWorldObject* pPilotShown = pPilot->GetWorldObject();
	ASSERT_TRUE(pPilotShown && IsKindOf(pPilotShown, &CGameCharacter::s_ClassDesc));
	EXPECT_TRUE(static_cast<CGameCharacter*>(pPilotShown)->IsOperative());
	EXPECT_FALSE(pNest->IsSpawned());
}

} // namespace
