// Unit definitions as content authors write them (fixture units.hxx) and
// the unit state read through them: defaults, turning, targeting, the
// stats block and how a unit is saved.
#include "game/scenario/ScenarioUnitDef.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/TextWriter.h"
#include "engine/db/Database.h"
#include "engine/db/DBExport.h"
#include "engine/platform/Platform.h"
#include "game/scenario/ScenarioState.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// Loads the fixture definitions into a fresh database and checks what they yield, first as
// definitions and then through units that refer to them. Each test builds what it needs by name: a
// definition is looked up under "/units", and a unit is created under "/entity" and pointed at
// one. The tests that use the fixture text first assert that it loaded, since the lookups after
// that depend on it. Saving is checked both as dumped text and as a cloned node.
class ScenarioUnitDefTest : public ::testing::Test {
protected:
	ScenarioUnitDefTest()
	    : m_Platform(test::SourcePath("/tests/fixtures/scenario"), test::SourcePath("/tests/fixtures/scenario")),
	      m_spDb(new CDatabase()) {
		m_spDb->GetRoot().Rename("SG");
		RegisterScenarioNodeKinds(*m_spDb);
		// A fatal assertion here would only leave the constructor and the test body would still
		// run, so the result is kept for the tests to assert.
		m_bLoaded = m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()) == 1;
	}

	// Gives null both for a missing name and for a node of another kind. A derived definition,
	// such as the operative one, passes the kind test.
	CScenarioUnitDef* Def(const char* name) {
		CDBNode* pNode = m_spDb->GetRoot().ResolvePath(String("/units.") + name).GetNode();
		return pNode && IsKindOf(pNode, &CScenarioUnitDef::s_ClassDesc) ? static_cast<CScenarioUnitDef*>(pNode) : nullptr;
	}

	// The cast relies on the "scenario_unit" kind registered in the constructor. A definition that
	// does not resolve is reported as a failure, but the unit is still returned.
	CScenarioUnit* Unit(const char* def, const char* name) {
		const DBRef node = m_spDb->GetRoot().GetOrCreateChild("entity").CreateChild("scenario_unit", name);
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(node.Get());
		pUnit->SetDef(m_spDb->GetRoot().ResolvePath(String("/units.") + def));
		EXPECT_TRUE(pUnit->GetDef().IsValid()) << def;
		return pUnit;
	}

	// The string is built from the stream's pointer and size, so the data needs no terminator.
	std::string Dump(const DBRef& node) {
		CMemoryStream stream;
		CStreamWriter writer;
		writer.SetStream(&stream);
		CTextWriter text(&writer, false);
		DumpNode(node, &text, SNodeDumpOptions());
		return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
	}

	CPlatform m_Platform;
	// Declared after the platform, so it is created after it and released before it.
	TSmartPtr<CDatabase> m_spDb;
	bool m_bLoaded = false;
};

TEST_F(ScenarioUnitDefTest, EmptyDefinitionHoldsEveryDefault) {
	ASSERT_TRUE(m_bLoaded);
	EXPECT_EQ(CScenarioUnitDef::s_Creator.GetClassId(), FourCC("dUNI"));
	EXPECT_EQ(CScenarioOperativeDef::s_Creator.GetClassId(), FourCC("dOPE"));
	const CScenarioUnitDef* pPlain = Def("plain");
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(pPlain->m_uiFaction, 0u);
	EXPECT_FLOAT_EQ(pPlain->m_fCollisionRadius, 0.4f);
	EXPECT_FLOAT_EQ(pPlain->m_fTurnSpeed, 270.0f);
	EXPECT_EQ(pPlain->m_iAttackDamageType, 1);
	EXPECT_TRUE(pPlain->m_bMobile);
	EXPECT_TRUE(pPlain->m_bAutoAttack);
	EXPECT_TRUE(pPlain->HasUnlimitedAttacks());
	EXPECT_FALSE(pPlain->IsLarge());
	// Compared with a default-built stats block, so these checks follow the block if its defaults
	// change; the attack range below is pinned to a number.
	const SScenarioUnitStats defaults;
	EXPECT_EQ(pPlain->GetBaseStats().health_max, defaults.health_max);
	EXPECT_EQ(pPlain->GetBaseStats().MoveSpeed(), defaults.MoveSpeed());
	EXPECT_EQ(pPlain->GetBaseStats().AttackRange().y, 4.0f);

	// An operative definition takes the same keys under its own type name.
	const CScenarioUnitDef* pOperative = Def("operative");
	ASSERT_NE(pOperative, nullptr);
	EXPECT_TRUE(IsKindOf(pOperative, &CScenarioOperativeDef::s_ClassDesc));
	EXPECT_EQ(String(CScenarioOperativeDef::s_Creator.GetTypeName()), String("scenario_operative_def"));
	EXPECT_EQ(pOperative->GetBaseStats().health_max, 120u);
	EXPECT_FLOAT_EQ(pOperative->GetBaseStats().attack_range.y, 6.0f);
	EXPECT_EQ(Def("limited")->m_iMaxAutoAttacks, 4);
}

TEST_F(ScenarioUnitDefTest, TurnTimesNeverFreezeAUnit) {
	ASSERT_TRUE(m_bLoaded);
	struct SCase {
		const char* def;
		Real angle;
		Real seconds;
	};
	// Time is angle * 90 / turn speed: for "plain", 3.0 * 90 / 270 = 1 s. The last two must give
	// exactly 0, not an infinite or negative wait.
	const SCase cases[] = {
	    {"plain", 3.0f, 1.0f}, {"scout", 3.14f, 2.355f}, {"frozen", 3.14f, 0.0f}, {"backwards", 1.0f, 0.0f},
	};
	for (const SCase& c : cases)
		EXPECT_NEAR(Def(c.def)->TurnDuration(c.angle), c.seconds, 1e-4f) << c.def;
	EXPECT_FLOAT_EQ(Unit("frozen", "f")->TurnDuration(2.0f), 0.0f);
}

TEST_F(ScenarioUnitDefTest, UnitsReadTheirDefinition) {
	ASSERT_TRUE(m_bLoaded);
	CScenarioUnit* pGrunt = Unit("grunt", "grunt");
	// The same node, not an equal copy: the unit reads the shared definition.
	EXPECT_EQ(pGrunt->GetUnitDef(), Def("grunt"));
	EXPECT_EQ(pGrunt->GetFaction(), 1u);
	EXPECT_FLOAT_EQ(pGrunt->GetRadius(), 0.5f);
	EXPECT_FALSE(pGrunt->IsMobile());
	// An immobile unit keeps its target but never walks.
	pGrunt->SetMoveTarget(Vec3f(4, 0, 4));
	EXPECT_FLOAT_EQ(pGrunt->m_vGoto.x, 4.0f);
	EXPECT_FALSE(pGrunt->m_bGoto);
	CScenarioUnit* pScout = Unit("scout", "scout");
	pScout->SetMoveTarget(Vec3f(1, 0, 2));
	EXPECT_TRUE(pScout->m_bGoto);
	EXPECT_TRUE(pScout->MoveBy(Vec3f(1, 0, 0), 2.0f));
	// A negative distance is refused and moves nothing, so x stays at the 2.0 of the step before
	// instead of dropping to 1.0.
	EXPECT_FALSE(pScout->MoveBy(Vec3f(1, 0, 0), -1.0f));
	EXPECT_FLOAT_EQ(pScout->GetPosition().x, 2.0f);

	// Targeting: immortal never; idle "no_target_idle" only while acting;
	// spawning groups never.
	CScenarioUnit* pLimited = Unit("limited", "limited");
	EXPECT_FALSE(pLimited->CanBeTargeted());
	EXPECT_FALSE(pLimited->IsAttackable());
	EXPECT_FALSE(pLimited->IsKillable());
	CScenarioUnit* pIdle = Unit("idle", "idle");
	EXPECT_FALSE(pIdle->CanBeTargeted());
	pIdle->SetAction(256, 1.0f);
	EXPECT_TRUE(pIdle->CanBeTargeted());
	// The id leaves out the low eight bits: 256 >> 8 = 1.
	EXPECT_EQ(pIdle->GetActionId(), 1u);
	pScout->SetAction(0x1000 | 3, 1.0f);
	EXPECT_FALSE(pScout->CanBeTargeted());
	pScout->SetAction(0x2000, 1.0f);
	EXPECT_FALSE(pScout->CanBeTargeted());
	// 256 and 0x3000 allow targeting while 0x1000 and 0x2000 between them do not, so a single
	// threshold cannot decide it.
	pScout->SetAction(0x3000, 1.0f);
	EXPECT_TRUE(pScout->CanBeTargeted());

	// Ammunition as the HUD reads it.
	EXPECT_TRUE(pLimited->HasAttackLimit());
	EXPECT_FALSE(pScout->HasAttackLimit());
	EXPECT_EQ(pScout->AmmoFraction(), 1.0f);
	// The limit is 4, so three attacks leave (4 - 3) / 4 = 0.25. A count of 9, past the limit,
	// must read as 0 and not as a negative fraction.
	pLimited->m_iAutoAttackCount = 3;
	EXPECT_FLOAT_EQ(pLimited->AmmoFraction(), 0.25f);
	pLimited->m_iAutoAttackCount = 9;
	EXPECT_EQ(pLimited->AmmoFraction(), 0.0f);

	// Health the character shows comes from the stats block.
	pScout->Stats().mod_health = 1.5f;
	// The modifier scales both values: a maximum of 100 becomes 150, and 33 * 1.5 = 49.5 is shown
	// as the whole number 50.
	pScout->Stats().health = 33;
	EXPECT_EQ(pScout->GetMaxHitPoints(), 150u);
	EXPECT_FLOAT_EQ(pScout->GetEffectiveHealth(), 50.0f);
	pScout->Kill();
	EXPECT_TRUE(pScout->IsDead());
}

TEST_F(ScenarioUnitDefTest, SavedUnitsLeaveUnchangedModifiersOut) {
	ASSERT_TRUE(m_bLoaded);
	CScenarioUnit* pUnit = Unit("scout", "saved");
	std::string text = Dump(DBRef(pUnit));
	EXPECT_EQ(text.find("mod_"), std::string::npos) << text;
	// Other fields are written even when untouched; only the modifiers are left out at their
	// default.
	EXPECT_NE(text.find("add_detect_range"), std::string::npos);
	EXPECT_NE(text.find("interact_index"), std::string::npos);
	// The change is added to the multiplier, 1.0 - 0.5 = 0.5, and only this modifier then appears
	// in the text.
	pUnit->Stats().AddMoveSpeedMod(-0.5f);
	text = Dump(DBRef(pUnit));
	EXPECT_NE(text.find("mod_move_speed"), std::string::npos);
	EXPECT_EQ(text.find("mod_health"), std::string::npos);

	// A binary copy keeps the changed modifier and the defaults of the rest.
	const DBRef copy = DBRef(pUnit).Clone();
	ASSERT_TRUE(copy.IsValid());
	CScenarioUnit* pCopy = static_cast<CScenarioUnit*>(copy.Get());
	EXPECT_FLOAT_EQ(pCopy->Stats().mod_move_speed, 0.5f);
	// An unchanged modifier must come back as 1, since 0 would wipe out the value it multiplies.
	EXPECT_FLOAT_EQ(pCopy->Stats().mod_health, 1.0f);
}

TEST_F(ScenarioUnitDefTest, OperativeDescriptionBindsTheBaseStats) {
	// Needs only the registered kinds, not the fixture text, so there is no load check.
	const DBRef desc = m_spDb->GetRoot().CreateChild("scenario_operative_desc", "op");
	ASSERT_TRUE(IsKindOf(desc.Get(), &CScenarioOperativeDesc::s_ClassDesc));
	CScenarioOperativeDesc* pDesc = static_cast<CScenarioOperativeDesc*>(desc.Get());
	// Parameters are reached by index, so inserting one before "portrait" shifts those after it
	// and breaks these checks.
	EXPECT_EQ(pDesc->GetParam(0)->m_Name, String("level"));
	EXPECT_EQ(pDesc->GetParam(12)->m_Name, String("relay_range"));
	EXPECT_EQ(pDesc->GetParam(13)->m_Name, String("portrait"));
	// Set by name through the node, read back through the typed getter: both must reach the same
	// stored value.
	desc.SetUI32("health", 70);
	EXPECT_EQ(pDesc->GetHealth(), 70u);
	const CDBNodePtr spNew = pDesc->CreateNew();
	ASSERT_TRUE(spNew && IsKindOf(spNew.Get(), &CScenarioOperativeDesc::s_ClassDesc));
}

} // namespace
