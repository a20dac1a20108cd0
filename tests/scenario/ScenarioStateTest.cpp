// The mission hand-over records: their registration, defaults and the
// results written from a run state.
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"

#include "engine/db/Database.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Checks how mission records are created by kind name and how a run state reads and fills them.
// The fixture owns one database and registers the scenario kinds in its constructor, because the
// tests then create their records by kind name. Fields are reached both by name through DBRef and
// through the C++ classes, so the two views have to share one storage. WriteOutState draws on
// three sources: resources from the run state, descriptions from the incoming state, and current
// stats from the operatives under the entity node.
class ScenarioStateTest : public ::testing::Test {
protected:
	ScenarioStateTest() { RegisterScenarioNodeKinds(m_Db); }
	DBRef Make(const char* type, const char* name) { return m_Db.GetRoot().CreateChild(type, name); }

	CDatabase m_Db;
};

TEST_F(ScenarioStateTest, RecordKindsAndDefaults) {
	const DBRef io = Make("scenario_io_state", "in_state");
	const DBRef run = Make("scenario_run_state", "run_state");
	const DBRef desc = Make("scenario_operative_desc", "op_1");
	ASSERT_TRUE(IsKindOf(io.Get(), &CScenarioIOState::s_ClassDesc));
	ASSERT_TRUE(IsKindOf(run.Get(), &CScenarioRunState::s_ClassDesc));
	ASSERT_TRUE(IsKindOf(desc.Get(), &CScenarioOperativeDesc::s_ClassDesc));
	// The ids are spelled out here, so changing one in the classes fails this test.
	EXPECT_EQ(CScenarioIOState::s_Creator.GetClassId(), FourCC("sIOS"));
	EXPECT_EQ(CScenarioRunState::s_Creator.GetClassId(), FourCC("sRUS"));
	EXPECT_EQ(CScenarioOperativeDesc::s_Creator.GetClassId(), FourCC("dSOD"));

	const String none;
	const String x("x");
	// The fallbacks passed below differ from the expected defaults, so a field that is not bound
	// fails its check: an unknown "morale_max" would answer 9, not 0.
	EXPECT_EQ(io.GetString("tags", x), String(""));
	EXPECT_EQ(desc.GetString("gender", none), String("male"));
	EXPECT_EQ(desc.GetString("sim_name", none), String("unknown"));
	EXPECT_EQ(desc.GetString("def", none), String("operative"));
	EXPECT_EQ(desc.GetUI32("level", 0), 1u);
	EXPECT_EQ(desc.GetUI32("health", 0), 100u);
	EXPECT_EQ(desc.GetUI32("health_max", 0), 100u);
	EXPECT_EQ(desc.GetUI32("morale_max", 9), 0u);
	EXPECT_EQ(desc.GetUI32("attack_damage", 0), 10u);
	EXPECT_FLOAT_EQ(desc.GetReal("move_speed", 0), 4.0f);
	EXPECT_FLOAT_EQ(desc.GetReal("attack_interval", 0), 1.0f);
	EXPECT_EQ(desc.GetVec2("attack_range", Vec2f()), Vec2f(0.0f, 4.0f));
	EXPECT_FLOAT_EQ(desc.GetReal("vision_range", 0), 5.0f);
	EXPECT_FLOAT_EQ(desc.GetReal("relay_range", 0), 1.0f);
	EXPECT_FALSE(desc.GetBool("AILMENT_deathdoor", true));

	// Written values reach the bound members.
	desc.SetString("abilities", "grenade");
	desc.SetUI32("health", 7);
	const CScenarioOperativeDesc* pDesc = static_cast<const CScenarioOperativeDesc*>(desc.Get());
	EXPECT_EQ(pDesc->GetAbilities(), String("grenade"));
	EXPECT_EQ(pDesc->GetHealth(), 7u);
	// The other direction: a value set through the class must be visible to a read by name.
	static_cast<CScenarioIOState*>(io.Get())->SetTags(String("kill,o_x"));
	EXPECT_EQ(io.GetString("tags", none), String("kill,o_x"));
}

// The records' node is asked for several times a tick: what answers must
// follow every change of the run state's children.
TEST_F(ScenarioStateTest, TheRecordsNodeFollowsItsParentsChildren) {
	const DBRef run = Make("scenario_run_state", "run_state");
	CScenarioRunState* pRun = static_cast<CScenarioRunState*>(run.Get());
	// The test adds no "entity" child itself, so the node has to come from the run state, and
	// later calls must return that same node.
	const DBRef first = pRun->GetEntityNode();
	ASSERT_TRUE(first.IsValid());
	EXPECT_EQ(pRun->GetEntityNode(), first);
	EXPECT_EQ(run.FindChild("entity"), first);

	// Renamed away: a fresh one is made.
	first.Rename("old_entity");
	// The renamed node is still a child of the run state, so a remembered node must be checked by
	// name as well as by parent.
	const DBRef second = pRun->GetEntityNode();
	ASSERT_TRUE(second.IsValid());
	EXPECT_NE(second, first);
	EXPECT_EQ(second.GetName(), String("entity"));

	// Removed, then another child takes the name back.
	run.RemoveChild("entity");
	first.Rename("entity");
	// The first node is the child called "entity" again, so it must be found, neither the removed
	// second one nor a new one.
	EXPECT_EQ(pRun->GetEntityNode(), first);
	run.RemoveChild("entity");
	const DBRef third = pRun->GetEntityNode();
	// The node answered last has just been removed, so it may not be handed out again although it
	// still bears the right name.
	EXPECT_NE(third, first);
	EXPECT_EQ(third.GetParent(), run);
	EXPECT_EQ(pRun->GetEntityNode(), third);
}

TEST_F(ScenarioStateTest, WriteOutStateCopiesResourcesAndKeepsDescriptions) {
	const DBRef run = Make("scenario_run_state", "run_state");
	const DBRef in = Make("scenario_io_state", "in_state");
	const DBRef out = Make("scenario_io_state", "out_state");
	run.SetI32("cash", 100);
	run.SetI32("tech", 2);
	out.SetI32("bio", 9); // stale: overwritten by the run state's 0
	CScenarioIOState* pIn = static_cast<CScenarioIOState*>(in.Get());
	CScenarioIOState* pOut = static_cast<CScenarioIOState*>(out.Get());
	pIn->GetSquadNode().CreateChild("scenario_operative_desc", "op_1").SetUI32("health", 40);
	pIn->GetSquadNode().CreateChild("scenario_operative_desc", "op_2");
	// A child of another kind is not copied: three children go in here, and the out state ends up
	// with two.
	pIn->GetSquadNode().CreateChild("node", "not_a_desc");
	// This name exists on both sides. The in_state's record has the default health of 100, so
	// reading 5 afterwards shows that the existing one was not overwritten.
	pOut->GetSquadNode().CreateChild("scenario_operative_desc", "op_2").SetUI32("health", 5);

	static_cast<CScenarioRunState*>(run.Get())->WriteOutState(pIn, pOut);
	EXPECT_EQ(out.GetI32("cash", -1), 100);
	EXPECT_EQ(out.GetI32("bio", -1), 0);
	EXPECT_EQ(out.GetI32("data", -1), 0);
	EXPECT_EQ(out.GetI32("tech", -1), 2);
	const DBRef squad = out.FindChild("squad");
	ASSERT_EQ(squad.GetChildCount(), 2);
	EXPECT_EQ(squad.FindChild("op_2").GetUI32("health", 0), 5u); // already there: kept
	const DBRef copy = squad.FindChild("op_1");
	ASSERT_TRUE(IsKindOf(copy.Get(), &CScenarioOperativeDesc::s_ClassDesc));
	// The 40 was set on the in_state's record alone, so the copy must carry field values, not just
	// kind and name.
	EXPECT_EQ(copy.GetUI32("health", 0), 40u);
	// A copy, not the in_state's record.
	EXPECT_NE(copy, pIn->GetSquadNode().FindChild("op_1"));
	// A null out state is accepted; the call only has to return, as nothing is checked after it.
	static_cast<CScenarioRunState*>(run.Get())->WriteOutState(pIn, nullptr);
}

TEST_F(ScenarioStateTest, WriteOutStateWritesTheOperativesStatsBack) {
	const DBRef run = Make("scenario_run_state", "run_state");
	const DBRef in = Make("scenario_io_state", "in_state");
	const DBRef out = Make("scenario_io_state", "out_state");
	CScenarioIOState* pIn = static_cast<CScenarioIOState*>(in.Get());
	CScenarioIOState* pOut = static_cast<CScenarioIOState*>(out.Get());
	CScenarioRunState* pRun = static_cast<CScenarioRunState*>(run.Get());
	for (const char* name : {"op_1", "op_2", "op_3"}) {
		pIn->GetSquadNode().CreateChild("scenario_operative_desc", name).SetUI32("health", 90);
		CScenarioOperative* pOp = static_cast<CScenarioOperative*>(pRun->GetEntityNode().CreateChild("scenario_operative", name).Get());
		// The operative's own stats start at 100, and creating it does not hand it the
		// description's 90. The damage leaves 75, not 65, and 75 is what must be written back.
		pOp->Stats().Damage(25);
		pOp->Stats().level = 3;
	}
	// The second one's record is gone.
	pRun->GetEntityNode().RemoveChild("op_2");
	pRun->WriteOutState(pIn, pOut);
	const DBRef squad = out.FindChild("squad");
	ASSERT_EQ(squad.GetChildCount(), 3);
	// With no operative left to read from, the copied description stands as it came in: health 90
	// and the default level 1.
	EXPECT_EQ(squad.FindChild("op_2").GetUI32("health", 0), 90u);
	EXPECT_EQ(squad.FindChild("op_2").GetUI32("level", 0), 1u);
	for (const char* name : {"op_1", "op_3"}) {
		EXPECT_EQ(squad.FindChild(name).GetUI32("health", 0), 75u) << name;
		EXPECT_EQ(squad.FindChild(name).GetUI32("level", 0), 3u) << name;
	}
}

TEST_F(ScenarioStateTest, AbilityChargesFromTheDefinitions) {
	// Definitions are looked up by bare ability name below game/ability, in the database that the
	// run state belongs to.
	const DBRef abilities = m_Db.GetRoot().GetOrCreateChild("game").GetOrCreateChild("ability");
	abilities.CreateChild("scenario_ability", "grenade").SetUI32("usage", 3);
	const DBRef flare = abilities.CreateChild("scenario_ability", "flare");
	flare.SetUI32("usage", 4);
	flare.SetUI32("charges", 2);
	const DBRef aura = abilities.CreateChild("scenario_ability", "aura");
	aura.SetUI32("usage", 2);
	aura.SetUI32("charges", 5);
	const DBRef huge = abilities.CreateChild("scenario_ability", "huge");
	huge.SetUI32("usage", 3);
	// The largest UI32 does not fit the signed result and is limited to INT32_MAX. A plain cast
	// would give -1, which is what "grenade" reports with no charges set.
	huge.SetUI32("charges", 0xFFFFFFFFu);
	// The name exists but the kind is wrong, so this counts as not found.
	abilities.CreateChild("node", "shield");
	const CScenarioRunState* pRun = static_cast<const CScenarioRunState*>(Make("scenario_run_state", "run_state").Get());
	struct SCase {
		const char* ability;
		bool found;
		I32 charges;
	};
	// The usage decides whether charges count: "flare" with usage 4 reports its 2, while "aura"
	// with usage 2 reports 0 despite its 5. The ".." must be taken as a name, not as a step up to
	// the parent node.
	const SCase cases[] = {{"grenade", true, -1}, {"flare", true, 2},	 {"aura", true, 0}, {"huge", true, INT32_MAX},
						   {"shield", false, 0},  {"missing", false, 0}, {"..", false, 0},	{"", false, 0}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.ability);
		// No case expects 7, so a lookup that fails must still write 0 to both outputs.
		I32 total = 7, remaining = 7;
		EXPECT_EQ(pRun->GetAbilityCharges(String("op_1"), c.ability, &total, &remaining), c.found);
		EXPECT_EQ(total, c.charges);
		// The run state holds no operative called op_1, so nothing has been used up and the
		// remainder equals the total.
		EXPECT_EQ(remaining, c.charges);
	}
	EXPECT_FALSE(pRun->GetAbilityCharges(String("op_1"), nullptr, nullptr, nullptr));
}

} // namespace
