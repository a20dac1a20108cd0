// An operative and a mission (its description, the three outcomes) and the
// squad leaving the world map (evacuation, the squad's descriptions), over
// tests/fixtures/sim/missions.hxx: marines and tourists with health and
// morale maxima of 100, a flare item of price 40, reward rows of 100 cash.
#include "tests/sim/SimMissionWorld.h"

#include "game/scenario/ScenarioState.h"
#include "game/sim/expedition/SimExpeditionOutput.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Drives operatives and their squad through the hand-over from the campaign to a mission and back.
// Each test gets its own fixture, so its database and simulation start fresh; it writes raw values
// onto operative nodes, calls one step of the hand-over and reads the result from nodes and
// getters. FillScenarioDesc and FillScenarioInState cover the way out, the OnMission calls and
// Evacuate the way back. Evacuate depends on the state left before it: one member still active
// brings the squad home with its goods, while none leaves a rescue record behind.
class SimHandoverTest : public ::testing::Test {
protected:
	// Writes straight to the operative's node, past its own methods, so a test can set up states
	// such as health 0 or a status. It takes unsigned values; the signed "happy" is written with
	// SetI32 where needed.
	static void Set(CSimOperative* pOp, const char* key, UI32 value) { DBRef(pOp).SetUI32(key, value); }
	DBRef NewDesc(const char* name) { return w.m_Db.GetRoot().CreateChild("scenario_operative_desc", name); }

	CSimMissionWorld w;
};

TEST_F(SimHandoverTest, DescriptionOfAnOperative) {
	CSimOperative* pOp = w.AddOperative("op_a", "marine", "t_scout,t_hunter");
	Set(pOp, "health", 0);
	Set(pOp, "morale", 40);
	const DBRef desc = NewDesc("op_a");
	// Set before the fill to show that the list is extended: "grenade" must still stand in front
	// of the effects afterwards.
	desc.SetString("abilities", "grenade");
	pOp->FillScenarioDesc(desc);

	const String none;
	EXPECT_EQ(desc.GetString("sim_name", none), String("op_a"));
	EXPECT_EQ(desc.GetString("def", none), String("marine"));
	EXPECT_EQ(desc.GetString("display_name", none), String("Ada"));
	EXPECT_EQ(desc.GetString("portrait", none), String("portrait_f1"));
	EXPECT_EQ(desc.GetString("gender", none), String("female"));
	EXPECT_EQ(desc.GetUI32("health", 0), 1u); // a stored 0 is handed over as 1
	EXPECT_EQ(desc.GetUI32("health_max", 0), 100u);
	EXPECT_EQ(desc.GetUI32("morale", 0), 40u);
	EXPECT_EQ(desc.GetUI32("morale_max", 0), 100u);
	EXPECT_EQ(desc.GetUI32("level", 0), 1u);
	// The fallback 9 differs from the expected 0, so the check fails if the key was never written.
	// The true and 9 fallbacks of the ailment keys below work the same way.
	EXPECT_EQ(desc.GetUI32("exposure", 9), 0u);
	EXPECT_FLOAT_EQ(desc.GetReal("move_speed", 0), 4.5f);
	EXPECT_EQ(desc.GetUI32("attack_damage", 0), 12u);
	EXPECT_FLOAT_EQ(desc.GetReal("attack_interval", 0), 0.75f);
	EXPECT_EQ(desc.GetVec2("attack_range", Vec2f()), Vec2f(1.0f, 6.0f));
	EXPECT_FLOAT_EQ(desc.GetReal("vision_range", 0), 7.0f);
	EXPECT_FLOAT_EQ(desc.GetReal("detect_range", 0), 2.0f);
	EXPECT_FLOAT_EQ(desc.GetReal("relay_range", 0), 3.0f);
	EXPECT_FALSE(desc.GetBool("AILMENT_expsick", true));
	EXPECT_FALSE(desc.GetBool("AILMENT_deathdoor", true));
	EXPECT_EQ(desc.GetUI32("AILMENT_exhaust", 9), 0u);
	EXPECT_EQ(desc.GetUI32("AILMENT_demoral", 9), 0u);
	// Each effect once, after what the record held.
	EXPECT_EQ(desc.GetString("abilities", none), String("grenade,fx_eyes,fx_feet"));
	// The raise from 0 to 1 exists in the description only; the operative's own record must stay
	// at 0.
	EXPECT_EQ(pOp->GetStoredHealth(), 0u);

	CSimOperative* pTourist = w.AddOperative("op_t", "tourist");
	// Has to be in place before the fill, since the start happiness read back below is the value
	// the tourist sets out with.
	DBRef(pTourist).SetI32("happy", 3);
	pTourist->FillScenarioDesc(NewDesc("op_t"));
	EXPECT_EQ(pTourist->GetScenarioStartHappiness(), 3);
}

TEST_F(SimHandoverTest, OutcomesOfAMission) {
	// Pushed before the table runs, because victory and retreat leave morale alone when there is
	// no current event.
	w.PushEvent("/game.sim.world_map.events.ev_jungle", Vec2f(0, 0)); // severity 3
	// The fields up to happy are written to the operative before the outcome; the want fields are
	// what must be stored after it.
	struct SCase {
		const char* role;
		const char* outcome;
		UI32 health, morale, trauma, status;
		I32 happy;
		UI32 wantHealth, wantMorale, wantTrauma;
		I32 wantHappy;
	};
	// A retreat costs 10 morale (30 to 20, 90 to 80) and adds trauma in the row that starts at 30
	// but not in the one at 90. A defeat empties health and morale and takes trauma from 1 to 4. A
	// victory raises morale up to the maximum of 100. Tourists lose one happiness on defeat or
	// retreat, while a victory gives 1 + 3 / 1 = 4.
	const SCase cases[] = {
		{"marine", "victory", 100, 95, 0, 0, 0, 100, 100, 0, 0},
		{"marine", "retreat", 100, 30, 2, 0, 0, 100, 20, 3, 0},
		{"marine", "defeat", 100, 60, 1, 0, 0, 0, 0, 4, 0},
		{"tourist", "defeat", 100, 60, 1, 0, 2, 0, 0, 4, 1},
		{"tourist", "retreat", 100, 90, 0, 0, 2, 100, 80, 0, 1},
		{"tourist", "victory", 100, 90, 0, 0, 1, 100, 100, 0, 4}, // + severity 3 / level 1
		// Missing in action: untouched.
		{"marine", "defeat", 100, 60, 1, 1, 0, 100, 60, 1, 0},
		// Incapacitated before the end: only the effect hooks run.
		{"marine", "victory", 0, 60, 0, 0, 0, 0, 60, 0, 0},
	};
	int n = 0;
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << c.role << " " << c.outcome << " morale " << c.morale);
		// Operatives of earlier rows stay in the same world, so each row needs an id of its own.
		const std::string id = "op_" + std::to_string(n++);
		CSimOperative* pOp = w.AddOperative(id.c_str(), c.role);
		Set(pOp, "health", c.health);
		Set(pOp, "morale", c.morale);
		Set(pOp, "trauma", c.trauma);
		// Status 1 is the missing-in-action state of the seventh row, which makes the defeat leave
		// that operative as it was.
		Set(pOp, "status", c.status);
		DBRef(pOp).SetI32("happy", c.happy);
		// Turned into a std::string because == on two const char pointers would compare addresses,
		// not text.
		if (std::string(c.outcome) == "victory")
			pOp->OnMissionVictory();
		else if (std::string(c.outcome) == "retreat")
			pOp->OnMissionRetreat();
		else
			pOp->OnMissionDefeat();
		EXPECT_EQ(pOp->GetStoredHealth(), c.wantHealth);
		EXPECT_EQ(pOp->GetMorale(), c.wantMorale);
		EXPECT_EQ(pOp->GetTrauma(), c.wantTrauma);
		EXPECT_EQ(pOp->GetHappy(), c.wantHappy);
	}
	// Without a current event a victory or retreat changes no morale.
	w.Node().FindChild("event").RemoveChildren(nullptr);
	CSimOperative* pOp = w.AddOperative("op_calm");
	// 50 leaves room in both directions, so neither the floor nor the maximum can hide a change.
	Set(pOp, "morale", 50);
	pOp->OnMissionRetreat();
	pOp->OnMissionVictory();
	EXPECT_EQ(pOp->GetMorale(), 50u);
}

TEST_F(SimHandoverTest, EvacuationWithOneActiveMember) {
	w.AddMember("op_a", 0);
	CSimOperative* pB = w.AddMember("op_b", 1);
	CSimOperative* pC = w.AddMember("op_c", 2);
	// The two are put out of action in different ways, B by health and C by morale; both must end
	// up incapacitated, which leaves op_a as the one active member.
	Set(pB, "health", 0);
	Set(pC, "morale", 0);
	CSimSquad* pSquad = w.Squad();
	pSquad->GetResources().SetFunds(50);
	pSquad->GetResources().SetBiologicalSamples(3);
	pSquad->AddItems("flare", 2);
	// Read before the evacuation, so that the payout is checked as a difference. The cast makes
	// the call go through a const simulation.
	const I32 funds = static_cast<const CSimulation&>(w.Sim()).GetResources().GetFunds();

	pSquad->Evacuate();
	// Carried funds, and two flares sold at half of 40.
	EXPECT_EQ(static_cast<const CSimulation&>(w.Sim()).GetResources().GetFunds(), funds + 50 + 40) << w.m_Text;
	EXPECT_EQ(static_cast<const CSimulation&>(w.Sim()).GetResources().GetBiologicalSamples(), 3);
	// The squad's stock has to be emptied once it is paid out, or a later evacuation would book
	// the same funds again.
	EXPECT_EQ(pSquad->GetResources().GetFunds(), 0);
	EXPECT_FALSE(DBRef(pSquad).FindChild("items").IsValid());
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_EQ(pSquad->GetOperative(i), nullptr);
	// Incapacitated members come home too; one active member is enough to bring back the whole
	// squad.
	for (const char* id : {"op_a", "op_b", "op_c"})
		EXPECT_EQ(w.Sim().GetBarracksStation()->FindOperative(id)->GetStation(), String("barracks"));
	EXPECT_EQ(pB->GetStatus(), OPSTATUS_INCAPACITATED);
	EXPECT_EQ(pC->GetStatus(), OPSTATUS_INCAPACITATED);
	// A rescue is queued only when nobody was active.
	EXPECT_FALSE(w.Node().FindChild("wait_for_round").FindChild("create_mia").IsValid());
	// The record belongs to the current round. It counts all three members and the 50 carried
	// funds, but not the 40 from the sold flares.
	const CSimExpeditionOutput* pOutput = w.Sim().ModExpeditionOutput(w.Sim().RoundProgress());
	EXPECT_EQ(pOutput->GetOperativeCount(), 3u);
	EXPECT_EQ(pOutput->GetResources().GetFunds(), 50);
}

TEST_F(SimHandoverTest, EvacuationWithNobodyActiveLeavesARescue) {
	CSimOperative* pB = w.AddMember("op_b", 0);
	// Slot 1 stays empty, so the rescue must list its members without a gap: op_c is child 1
	// there, although it stood in slot 2.
	CSimOperative* pC = w.AddMember("op_c", 2);
	Set(pB, "health", 0);
	Set(pC, "health", 0);
	CSimSquad* pSquad = w.Squad();
	DBRef(pSquad).SetVec2("location", Vec2f(120.0f, 80.0f));
	pSquad->GetResources().SetFunds(50);
	pSquad->GetResources().SetResearchDocuments(2);
	pSquad->AddItems("flare", 2);
	const I32 funds = static_cast<const CSimulation&>(w.Sim()).GetResources().GetFunds();

	pSquad->Evacuate();
	const DBRef rescue = w.Node().FindChild("wait_for_round").FindChild("create_mia");
	ASSERT_TRUE(rescue.IsValid());
	EXPECT_EQ(rescue.GetVec2("mia_location", Vec2f()), Vec2f(120.0f, 80.0f));
	// An assertion, because the next two lines index into the children.
	ASSERT_EQ(rescue.GetChildCount(), 2);
	EXPECT_EQ(rescue.GetChild(0).GetName(), String("op_b"));
	EXPECT_EQ(rescue.GetChild(1).GetName(), String("op_c"));
	// What the squad carried moves onto the rescue record instead of into the campaign's stock.
	EXPECT_EQ(rescue.GetI32("funds", 0), 50);
	EXPECT_EQ(rescue.GetI32("research_documents", 0), 2);
	// Items are lost, nothing is paid out.
	EXPECT_FALSE(DBRef(pSquad).FindChild("items").IsValid());
	EXPECT_EQ(static_cast<const CSimulation&>(w.Sim()).GetResources().GetFunds(), funds);
	EXPECT_EQ(pSquad->GetResources().GetFunds(), 0);
	for (CSimOperative* pOp : {pB, pC}) {
		EXPECT_EQ(pOp->GetStoredStatus(), UI32(OPSTATUS_MIA));
		// Missing operatives are still kept in the barracks; only their status tells them apart.
		EXPECT_EQ(pOp->GetStation(), String("barracks"));
	}

	// An empty squad queues an empty rescue at its place.
	w.Node().FindChild("wait_for_round").RemoveChildren(nullptr);
	// Members and funds left with the first call, so this one finds a bare squad that still has
	// its location.
	pSquad->Evacuate();
	const DBRef empty = w.Node().FindChild("wait_for_round").FindChild("create_mia");
	ASSERT_TRUE(empty.IsValid());
	EXPECT_EQ(empty.GetChildCount(), 0);
	EXPECT_EQ(empty.GetVec2("mia_location", Vec2f()), Vec2f(120.0f, 80.0f));
}

TEST_F(SimHandoverTest, GuidingTwoTouristsHomeIsReportedOnce) {
	for (UI32 tourists : {1u, 2u}) {
		SCOPED_TRACE(tourists);
		// A world of its own for each pass: the profile's count would otherwise carry over, and
		// the second pass would read 3 instead of 2.
		CSimMissionWorld world;
		world.AddMember("op_m", 0);
		for (UI32 i = 0; i < tourists; ++i) {
			const std::string id = "op_t" + std::to_string(i);
			// Slot 0 belongs to the marine, so tourists start at slot 1.
			DBRef(world.AddMember(id.c_str(), i + 1, "tourist")).SetI32("happy", 2);
		}
		world.Squad()->Evacuate();
		EXPECT_EQ(world.m_Profile.GetUI32("tourists_guided", 0), tourists);
		// Comparing the whole text proves that the second tourist triggers exactly one report and
		// a single one triggers none.
		EXPECT_EQ(world.m_Achievements, tourists == 2 ? "tqv_guide_tourists_day;" : "");
	}
}

TEST_F(SimHandoverTest, SquadDescribedToTheMission) {
	w.AddMember("op_a", 0);
	CSimOperative* pGone = w.AddMember("op_gone", 1);
	w.AddMember("op_c", 2);
	// Still in its squad slot, but a missing member must not be described to the mission.
	Set(pGone, "status", OPSTATUS_MIA);
	const DBRef in = w.m_Db.GetRoot().CreateChild("scenario_io_state", "in_state");
	const DBRef squad = in.GetOrCreateChild("squad");
	const DBRef kept = squad.CreateChild("scenario_operative_desc", "op_a");
	// A stale value in a record of the right type: the fill must overwrite it with the operative's
	// level 1.
	kept.SetUI32("level", 7);
	// Right name, wrong type: it cannot hold a description and has to be replaced, with a warning.
	squad.CreateChild("node", "op_c");

	w.Squad()->FillScenarioInState(in);
	ASSERT_EQ(squad.GetChildCount(), 2);
	EXPECT_EQ(squad.FindChild("op_a"), kept); // filled again, not a second one
	EXPECT_EQ(kept.GetUI32("level", 0), 1u);
	EXPECT_TRUE(IsKindOf(squad.FindChild("op_c").Get(), &CScenarioOperativeDesc::s_ClassDesc));
	EXPECT_FALSE(squad.FindChild("op_gone").IsValid());
	// Compared as a whole, so reusing op_a and leaving out op_gone must pass without a message.
	EXPECT_EQ(w.m_Text, "[SIM] WARNING: FillScenarioInState: replacing the foreign record of op_c\n");
}

} // namespace
} // namespace vorn
