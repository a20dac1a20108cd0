// Recruitment: recruit levels by the recruitment station's capacity, tourists,
// ids, distinct faces and names, recruit and unrecruit with their bookings,
// the tutorial recruits and the top-up after a capacity upgrade.
#include "tests/sim/round/SimRoundWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vorn {
namespace {

// Checks how recruits are generated, hired and given back, mostly by running "sim" console
// commands and comparing their transcript, the funds and the stations' nodes. Recruits are child
// nodes of the recruitment station; hiring moves the node itself to the barracks and notes the
// price on it, and undoing the hire moves it back and refunds that price. This works only in the
// base camp and within the same round. Each test, and each row of a table that changes the
// capacity, builds its own CSimRoundWorld, since recruits, ids and funds add up within one.
const String kNone;

// Lists role and level per recruit, such as "marine1 ranger2 ", for failure messages, because the
// compared multiset has lost the roles and the order.
std::string Levels(const DBRef& station) {
	std::string text;
	for (I32 i = 0; i < station.GetChildCount(); ++i) {
		const String none;
		const DBRef op = station.GetChild(i);
		text += std::string(op.GetString("role", none).GetText()) + std::to_string(op.GetUI32("level", 0)) + " ";
	}
	return text;
}

TEST(SimRecruit, RecruitLevelsByCapacityLevel) {
	struct SCase {
		UI32 capacityLevel;
		// A multiset, because the order of the recruits is left open while the number at each
		// level is fixed.
		std::multiset<UI32> levels;
	} const cases[] = {
		{1, {1, 1, 1, 1}},
		{2, {1, 1, 1, 1, 2}},
		{3, {1, 1, 2, 2, 2, 3}},
		// The classes have three level rows: a level-4 recruit stops at 3.
		{4, {1, 2, 2, 2, 3, 3, 3}},
		{5, {1, 1, 1, 1}},
	};
	for (const SCase& c : cases) {
		CSimRoundWorld w;
		// Written straight to the node, so no upgrade runs and the result comes from generate
		// alone. Level 5 yields the same four recruits as level 1.
		w.Recruitment().SetUI32("capacity_level", c.capacityLevel);
		EXPECT_EQ("[SIM] INFO: generate: recruits generated\n=> 1\n", w.Run("sim generate")) << c.capacityLevel;
		std::multiset<UI32> levels;
		for (I32 i = 0; i < w.Recruitment().GetChildCount(); ++i) {
			levels.insert(w.Recruitment().GetChild(i).GetUI32("level", 0));
			EXPECT_EQ(String("recruitment"), w.Recruitment().GetChild(i).GetString("station", kNone));
		}
		EXPECT_EQ(c.levels, levels) << c.capacityLevel << ": " << Levels(w.Recruitment());
	}
}

TEST(SimRecruit, TouristsComeFirstOnceEnabledTwice) {
	CSimRoundWorld w;
	// The first tag is not enough: the station still gets its plain four recruits.
	w.Run("sim tag player tourists_enabled");
	w.Run("sim generate");
	EXPECT_EQ(4, w.Recruitment().GetChildCount());

	w.Run("sim tag player tourists_enabled");
	// Capacity level 2 gives five recruits, and the tourist comes on top of them, which makes six.
	w.Recruitment().SetUI32("capacity_level", 2);
	w.Run("sim generate");
	ASSERT_EQ(6, w.Recruitment().GetChildCount());
	const String none;
	EXPECT_EQ(String("tourist"), w.Recruitment().GetChild(0).GetString("role", none));
	EXPECT_EQ(1u, w.Recruitment().GetChild(0).GetUI32("level", 0));
	// The dotted key reaches into the operative's appearance child. Tourists draw from faces of
	// their own.
	const String face = w.Recruitment().GetChild(0).GetString("appearance.appearanceId", none);
	EXPECT_TRUE(face == String("face_t1") || face == String("face_t2"));
	for (I32 i = 1; i < 6; ++i)
		EXPECT_NE(String("tourist"), w.Recruitment().GetChild(i).GetString("role", none));
	// A tourist costs nothing.
	EXPECT_EQ(0, w.Sim().GetRecruitCost(static_cast<CSimOperative*>(w.Recruitment().GetChild(0).GetNode())));
}

TEST(SimRecruit, IdsKeepRisingAndFacesAndNamesStayDistinct) {
	CSimRoundWorld w;
	// Collects ids over all passes, so an id must not come back even after its recruit was thrown
	// out by a later generate.
	std::set<std::string> seen;
	for (I32 i = 0; i < 20; ++i) {
		// After the loop only the text of the last pass is left. Pass 19 hires nobody (19 % 3 is
		// 1), so that text comes from generate alone.
		w.m_Text.clear();
		w.Run("sim generate");
		if (i % 3 == 0) {
			// Keep some recruits so that the barracks also holds faces.
			const String id = w.Recruitment().GetChild(0).GetName();
			w.Run((std::string("sim recruit ") + id.GetText()).c_str());
		}
		// Counted over both stations together: a new recruit must not share a face or name with an
		// operative in the barracks either.
		std::map<std::string, int> faces, names;
		for (const DBRef& station : {w.Recruitment(), w.Barracks()}) {
			for (I32 j = 0; j < station.GetChildCount(); ++j) {
				const CSimOperative* pOp = static_cast<const CSimOperative*>(station.GetChild(j).GetNode());
				++faces[pOp->GetAppearance()->GetImage().GetText()];
				++names[pOp->GetAppearance()->GetNameKey().GetText()];
			}
		}
		for (const auto& entry : faces)
			EXPECT_EQ(1, entry.second) << entry.first;
		for (const auto& entry : names)
			EXPECT_EQ(1, entry.second) << entry.first;
		// Only the recruitment station is walked. Operatives in the barracks stay from pass to
		// pass and would be met again, failing the insert.
		for (I32 j = 0; j < w.Recruitment().GetChildCount(); ++j)
			EXPECT_TRUE(seen.insert(w.Recruitment().GetChild(j).GetName().GetText()).second);
	}
	// Eight faces: once the barracks holds some, a generate runs short and says so.
	EXPECT_NE(std::string::npos, w.m_Text.find("Couldn't find a valid"));
	// Running short of faces is not a failure; the command still ends with its usual message. The
	// "=> 1" line belongs to what Run returns and is not in m_Text.
	EXPECT_EQ("[SIM] INFO: generate: recruits generated\n", w.m_Text.substr(w.m_Text.rfind("[SIM] INFO")));
}

TEST(SimRecruit, RecruitAndUnrecruitRestoreFundsExactly) {
	CSimRoundWorld w;
	w.Recruitment().SetUI32("capacity_level", 3);
	w.Run("sim generate");
	// At capacity level 3 the last recruit is the level 3 one, whose price differs from that of a
	// beginner; the assertion below guards the 30 used later.
	const String id = w.Recruitment().GetChild(w.Recruitment().GetChildCount() - 1).GetName();
	const UI32 level = w.Recruitment().GetChild(w.Recruitment().GetChildCount() - 1).GetUI32("level", 0);
	ASSERT_EQ(3u, level);
	const I32 funds = w.Funds();
	const std::string recruit = std::string("sim recruit ") + id.GetText();
	const std::string unrecruit = std::string("sim unrecruit ") + id.GetText();
	EXPECT_EQ("[SIM] INFO: recruit: " + std::string(id.GetText()) + " recruited\n=> 1\n", w.Run(recruit.c_str()));
	EXPECT_EQ(funds - 30, w.Funds());
	const DBRef op = w.Barracks().FindChild(id);
	EXPECT_EQ(String("barracks"), op.GetString("station", kNone));
	// The price is kept on the operative with its sign, as -30, which lets the undo return exactly
	// what was paid.
	EXPECT_EQ(-30, op.GetI32("recruit_funds", 0));
	EXPECT_EQ("[SIM] INFO: unrecruit: " + std::string(id.GetText()) + " unrecruited\n=> 1\n", w.Run(unrecruit.c_str()));
	EXPECT_EQ(funds, w.Funds());
	EXPECT_TRUE(w.Recruitment().FindChild(id).IsValid());
	// The reference taken in the barracks is still good here, since the same node was moved back
	// rather than created anew.
	EXPECT_EQ(String("recruitment"), op.GetString("station", kNone));

	// Hired again and carried over a round: from then on the hire can no longer be undone.
	w.Run(recruit.c_str());
	w.Run("sim round");
	EXPECT_EQ("[SIM] ERROR: unrecruit: Can't unrecruit\n=> 0\n", w.Run(unrecruit.c_str()));
}

TEST(SimRecruit, RefusalsAndStateChecks) {
	CSimRoundWorld w;
	w.Run("sim generate");
	EXPECT_EQ("[SIM] ERROR: recruit: Can't recruit\n=> 0\n", w.Run("sim recruit nobody"));
	EXPECT_EQ("[SIM] ERROR: unrecruit: Can't unrecruit\n=> 0\n", w.Run("sim unrecruit nobody"));
	// Funds that do not cover the price.
	w.Sim().GetResources().SetFunds(5);
	const String id = w.Recruitment().GetChild(0).GetName();
	EXPECT_EQ("[SIM] ERROR: recruit: Can't recruit\n=> 0\n", w.Run((std::string("sim recruit ") + id.GetText()).c_str()));
	EXPECT_EQ(5, w.Funds());
	// Enough money again, so the state is the only reason left for a refusal.
	w.Sim().GetResources().SetFunds(100);
	w.Node().SetI32("state", SIMSTATE_WORLD_MAP);
	EXPECT_EQ("[SIM] ERROR: recruit: state is not BASECAMP\n=> 0\n", w.Run((std::string("sim recruit ") + id.GetText()).c_str()));
	// No operative is called "x", yet the message names the state: the state is checked before the
	// id is looked up.
	EXPECT_EQ("[SIM] ERROR: unrecruit: state is not BASECAMP\n=> 0\n", w.Run("sim unrecruit x"));
	// "generate" runs in any state.
	EXPECT_EQ("[SIM] INFO: generate: recruits generated\n=> 1\n", w.Run("sim generate"));
}

TEST(SimRecruit, FullBarracksRefuses) {
	CSimRoundWorld w;
	// Eight operatives fill the barracks. The starting funds of 100 would cover a level 1 recruit,
	// so the refusal comes from the missing room.
	for (int i = 0; i < 8; ++i)
		w.AddOperative((std::string("vet_") + std::to_string(i)).c_str());
	w.Run("sim generate");
	const String id = w.Recruitment().GetChild(0).GetName();
	EXPECT_FALSE(w.Sim().CanRecruit(static_cast<CSimOperative*>(w.Recruitment().GetChild(0).GetNode())));
	EXPECT_EQ("[SIM] ERROR: recruit: Can't recruit\n=> 0\n", w.Run((std::string("sim recruit ") + id.GetText()).c_str()));
}

TEST(SimRecruit, RecruitCostRowByLevel) {
	CSimRoundWorld w;
	// Levels outside the three price rows use the nearest one: 0 reads the first row and 9 the
	// last.
	const UI32 levels[] = {0, 1, 2, 3, 9};
	// Costs are negative because they are added to the funds as they are.
	const I32 costs[] = {-10, -10, -20, -30, -30};
	for (int i = 0; i < 5; ++i) {
		CSimOperative* pOp = w.AddOperative((std::string("lvl_") + std::to_string(i)).c_str(), "marine", levels[i]);
		EXPECT_EQ(costs[i], w.Sim().GetRecruitCost(pOp)) << levels[i];
	}
	EXPECT_EQ(0, w.Sim().GetRecruitCost(nullptr));
}

TEST(SimRecruit, UnrecruitRecallsFromASlotOfThisRound) {
	CSimRoundWorld w;
	w.Run("sim generate");
	const String id = w.Recruitment().GetChild(0).GetName();
	w.Run((std::string("sim recruit ") + id.GetText()).c_str());
	CSimOperative* pOp = static_cast<CSimOperative*>(w.Barracks().FindChild(id).GetNode());
	CSimStation* pHospital = w.Sim().GetHospitalStation();
	// Still in the round of the hire; an operative in a station slot must be taken out of it
	// before returning to the recruits.
	ASSERT_TRUE(pHospital->Assign(pOp, 0));
	// The hiring price of 10 is already gone here, so this is 90 of the starting 100.
	const I32 funds = w.Funds();
	// Placement cost booked by the station: paid back by the recall.
	DBRef(pOp).SetI32("slot_funds", -15);
	w.Sim().GetResources().AddFunds(-15);

	w.Run((std::string("sim unrecruit ") + id.GetText()).c_str());
	EXPECT_EQ(String(), pHospital->GetSlotValue(0));
	EXPECT_EQ(String("recruitment"), pOp->GetStation());
	// From 90 the placement took 15, leaving 75; the recall gives back 15 and the undone hire 10,
	// which makes 100, or funds + 10.
	EXPECT_EQ(funds + 10, w.Funds());
}

TEST(SimRecruit, TutorialPhaseHandsOverTheFirstRecruit) {
	CSimRoundWorld w;
	// In this phase generate produces a fixed set of three recruits and hires the first one
	// itself.
	w.Node().SetString("story_phase", "tutorial");
	const I32 funds = w.Funds();
	const std::string transcript = w.Run("sim generate");
	// The campaign's start already made four recruits, so the next id is op_4. The usual "recruits
	// generated" line does not appear.
	EXPECT_EQ("[SIM] INFO: recruit: op_4 recruited (free force transfer)\n=> 1\n", transcript);
	ASSERT_EQ(3, w.Recruitment().GetChildCount());
	const DBRef op = w.Barracks().FindChild("op_4");
	ASSERT_TRUE(op.IsValid());
	const String none;
	EXPECT_EQ(String("marine"), op.GetString("role", none));
	EXPECT_EQ(2u, op.GetUI32("level", 0));
	EXPECT_EQ(String("T_Insomniac"), op.GetString("traits", none));
	// Status 1 marks the operative as missing in action, although it is kept in the barracks.
	EXPECT_EQ(1u, op.GetUI32("status", 0));
	// Lost on the tutorial's expedition: the toll of a defeat.
	EXPECT_EQ(0u, op.GetUI32("health", 1));
	EXPECT_EQ(0u, op.GetUI32("morale", 1));
	EXPECT_EQ(CSimOperative::MAX_TRAUMA, op.GetUI32("trauma", 0));
	// Free gear: one level up each, nothing paid.
	EXPECT_EQ(2u, op.GetUI32("weapon_level", 0));
	EXPECT_EQ(2u, op.GetUI32("armor_level", 0));
	// The fallback -1 shows that a price of 0 was really written, so undoing this hire would
	// refund nothing.
	EXPECT_EQ(0, op.GetI32("recruit_funds", -1));
	EXPECT_EQ(funds, w.Funds());
	// The rescue goes directly to the world map's queue, without a round having to move it there.
	const DBRef world = w.Node().FindChild("wait_for_wm");
	const DBRef mia = world.GetChild(world.GetChildCount() - 1);
	EXPECT_EQ(String("create_mia"), mia.GetName());
	EXPECT_TRUE(mia.FindChild("op_4").IsValid());
	EXPECT_EQ(String("ranger"), w.Recruitment().GetChild(1).GetString("role", none));
	EXPECT_EQ(String("T_First_Aid_Training"), w.Recruitment().GetChild(2).GetString("traits", none));
}

TEST(SimRecruit, TopUpAddsWhatTheNewLevelAdds) {
	// Each row is what the new level's set has beyond the previous one, counted per recruit level.
	// From 2 to 3, {1,1,1,1,2} becomes {1,1,2,2,2,3}: two 2s and a 3 are added, and the surplus 1s
	// are ignored. From 4 to 5 three 1s are missing.
	struct SCase {
		UI32 level;
		std::multiset<UI32> added;
	} const cases[] = {
		{2, {2}},
		{3, {2, 2, 3}},
		{4, {3, 3}},
		{5, {1, 1, 1}},
	};
	for (const SCase& c : cases) {
		CSimRoundWorld w;
		// Emptied first, so that the count below sees only what the top-up adds.
		DBRef(w.Sim().GetRecruitmentStation()).RemoveChildren(nullptr);
		// The new level must be stored before the call, since TopUpRecruits takes no argument and
		// compares with the level below.
		w.Recruitment().SetUI32("capacity_level", c.level);
		w.Sim().TopUpRecruits();
		std::multiset<UI32> added;
		for (I32 i = 0; i < w.Recruitment().GetChildCount(); ++i)
			added.insert(w.Recruitment().GetChild(i).GetUI32("level", 0));
		EXPECT_EQ(c.added, added) << c.level;
	}
}

} // namespace
} // namespace vorn
