// The station and operative commands through the "sim" console command:
// a golden transcript of a base-camp session, the state checks, the
// resource bounds, retiring, the class-row lookups and leaving for the
// graveyard.
#include "tests/sim/SimCommandsWorld.h"

#include "game/sim/SimSettings.h"
#include "game/scenario/TagList.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Counts the recruits of exactly this level, so a recruit of a higher level is not included.
UI32 Recruits(CSimCommandsWorld& w, UI32 level) {
	CSimStation* pRecruitment = w.Sim().GetRecruitmentStation();
	UI32 n = 0;
	for (UI32 i = 0; i < pRecruitment->GetOperativeCount(); ++i)
		if (pRecruitment->GetOperative(i)->GetLevel() == level)
			++n;
	return n;
}

TEST(SimCommandsTest, GoldenBaseCampSession) {
	CSimCommandsWorld w;
	w.Hire("op_1");
	w.Hire("op_2");
	// The counts before the session are fixed first, so that the level-2 recruit found afterwards
	// can only come from the commands.
	ASSERT_EQ(Recruits(w, 1), 4u);
	ASSERT_EQ(Recruits(w, 2), 0u);
	// The lines run in one world and build on each other, so their order matters: a repeated
	// command meets the state its first run left. Moving or adding a line changes the replies
	// after it.
	const std::string transcript = w.Run({
		"sim assign op_1 squad 0",
		"sim assign op_1 Squad 0",
		"sim recall squad 0",
		"sim recall nowhere 0",
		"sim upgrade_capacity recruitment",
		"sim upgrade_efficiency headquarter 3",
		"sim upgrade_capacity recruitment",
		"sim upgrade_capacity recruitment",
		"sim upgrade_efficiency hospital 3",
		"sim upgrade_efficiency hospital",
		"sim downgrade_capacity deployment",
		"sim downgrade_efficiency hospital",
		"sim heal op_1 0",
		"sim heal ghost 2",
		"sim exposure ghost 0",
		"sim exposure ghost 5",
		"sim exposure op_1 10",
		"sim cleanse op_1",
		"sim evolve op_1",
		"sim evolve op_1",
		"sim force_evolve op_1",
		"sim funds 100",
		"sim upgrade_weapon op_1",
		"sim upgrade_weapon op_1",
		"sim upgrade_armor ghost",
		"sim squad_add_item rations",
		"sim squad_add_item rations 3",
		"sim squad_add_item x 0",
		"sim squad_add_item x 1 2",
		"sim refund_all",
		"sim assign op_2 hospital 1",
		"sim retire op_2",
		"sim retire op_2",
	});
	// The whole transcript is compared, so a change in any message, cost or reply also needs the
	// golden file changed.
	EXPECT_EQ(transcript, CSimCommandsWorld::ReadGolden("commands.txt"));
	// Capacity level 2 of the recruitment adds exactly one level-2 recruit.
	EXPECT_EQ(Recruits(w, 2), 1u);
	EXPECT_EQ(w.Sim().FindStation("hospital")->GetEfficiencyLevel(), 2u);
	// The content's rations have no units per purchase: refund_all drops them unpaid.
	EXPECT_EQ(w.Sim().GetSquad()->GetItemCount("rations", false), 0u);
	EXPECT_EQ(w.Funds(), 90);
}

TEST(SimCommandsTest, BaseCampCommandsRefuseOtherStatesButHealAndExposureDoNot) {
	CSimCommandsWorld w;
	w.Hire("op_1");
	// The state is switched only after hiring, so the operative exists and a refusal can only be
	// about the state.
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	// Each reply ends with the command's result after "=>": 0 for a refusal, 1 for success. Adding
	// a squad item also works outside the base camp, provided the item is known.
	const struct {
		const char* line;
		const char* reply;
	} kCases[] = {
		{"sim upgrade_weapon op_1", "[SIM] ERROR: upgrade_weapon: state is not BASECAMP\n=> 0\n"},
		{"sim upgrade_armor op_1", "[SIM] ERROR: upgrade_armor: state is not BASECAMP\n=> 0\n"},
		{"sim evolve op_1", "[SIM] ERROR: evolve: state is not BASECAMP\n=> 0\n"},
		{"sim force_evolve op_1", "[SIM] ERROR: force_evolve: state is not BASECAMP\n=> 0\n"},
		{"sim cleanse op_1", "[SIM] ERROR: cleanse: state is not BASECAMP\n=> 0\n"},
		{"sim retire op_1", "[SIM] ERROR: retire: state is not BASECAMP\n=> 0\n"},
		{"sim refund_all", "[SIM] ERROR: refund: state is not BASECAMP\n=> 0\n"},
		{"sim heal op_1 1", "[SIM] INFO: heal: op_1 healed by 1\n=> 1\n"},
		{"sim exposure op_1 2", "[SIM] INFO: exposure: op_1 exposed by 2\n=> 1\n"},
		{"sim squad_add_item machete 2", "[SIM] INFO: squad_add_item: squad_add_item (machete x2)\n=> 1\n"},
		{"sim squad_add_item nosuch_item 2", "[SIM] ERROR: squad_add_item: No such item. (nosuch_item)\n=> 0\n"},
	};
	for (const auto& c : kCases)
		EXPECT_EQ(w.RunLine(c.line), c.reply) << c.line;
	// The refused item must not leave an entry in the squad.
	EXPECT_EQ(w.Sim().GetSquad()->GetItemCount("nosuch_item", false), 0u);
}

TEST(SimCommandsTest, ResourcesNeverGoBelowZeroNorWrapAtTheTop) {
	CSimCommandsWorld w;
	ASSERT_EQ(w.Funds(), 50);
	// 50 - 100 would be -50, so the whole change is refused and the funds stay at 50; they are not
	// cut down to 0.
	EXPECT_EQ(w.RunLine("sim funds -100"), "[SIM] ERROR: funds: can't have negative resources\n=> 0\n");
	EXPECT_EQ(w.Funds(), 50);
	// Landing exactly on zero is allowed: the limit is below zero, not at it.
	EXPECT_EQ(w.RunLine("sim funds -50"), "[SIM] INFO: funds: added -50, new total is 0\n=> 1\n");
	EXPECT_EQ(w.Funds(), 0);
	// Two additions past the 32-bit top stop there instead of wrapping negative.
	w.RunLine("sim funds 2147483647");
	// The reply names the amount asked for, though the total was already at the top and did not
	// move.
	EXPECT_EQ(w.RunLine("sim funds 2147483647"), "[SIM] INFO: funds: added 2147483647, new total is 2147483647\n=> 1\n");
	EXPECT_EQ(w.RunLine("sim bio -1"), "[SIM] ERROR: bio: can't have negative resources\n=> 0\n");
	// Amounts may be hexadecimal: 0x10 is 16.
	EXPECT_EQ(w.RunLine("sim tech 0x10"), "[SIM] INFO: tech: added 16, new total is 16\n=> 1\n");
	EXPECT_EQ(w.RunLine("sim doc 3"), "[SIM] INFO: doc: added 3, new total is 3\n=> 1\n");
}

TEST(SimCommandsTest, RetiringFreesTheStationSlotWithRefundThenBuries) {
	CSimCommandsWorld w;
	CSimOperative* pOperative = w.Hire("op_1");
	w.RunLine("sim assign op_1 hospital 0");
	// The hospital slot costs 50 - 35 = 15. Retiring pays the same 15 back, which is why the funds
	// return to 50 below.
	ASSERT_EQ(w.Funds(), 35);
	// The name is matched without regard to case and the reply shows the stored spelling. The
	// recall comes before the burial: it frees the slot and gives the refund while the operative
	// is still assigned.
	EXPECT_EQ(w.RunLine("sim retire OP_1"),
		"[SIM] INFO: recall: op_1 recalled from hospital, slot 0\n[SIM] INFO: retire: success\n=> 1\n");
	EXPECT_EQ(w.Funds(), 50);
	EXPECT_EQ(CSimCommandsWorld::Key(w.Sim().FindStation("hospital"), "slot0"), "");
	CSimStation* pGraveyard = w.Sim().GetGraveyardStation();
	// The same object moves to the graveyard, so pointers to the operative stay valid after
	// retiring.
	EXPECT_EQ(pGraveyard->FindOperative("op_1"), pOperative);
	EXPECT_EQ(pOperative->GetStation(), String("graveyard"));
	EXPECT_EQ(w.Sim().GetBarracksStation()->FindOperative("op_1"), nullptr);
}

TEST(SimCommandsTest, ASquadMemberIsRetiredWithoutASlotToFree) {
	CSimCommandsWorld w;
	w.Hire("op_1");
	w.RunLine("sim assign op_1 squad 1");
	// Unlike for a hospital slot, no recall line appears before the success message.
	EXPECT_EQ(w.RunLine("sim retire op_1"), "[SIM] INFO: retire: success\n=> 1\n");
	EXPECT_NE(w.Sim().GetGraveyardStation()->FindOperative("op_1"), nullptr);
	// The squad still names it: maintenance clears such slots.
	EXPECT_EQ(CSimCommandsWorld::Key(w.Sim().GetSquad(), "slot1"), "op_1");
}

TEST(SimCommandsTest, KillingDropsTheOperativeFromEveryPendingWorldMapAction) {
	CSimCommandsWorld w;
	// The class matters here: the death of a tourist is what sets the tag checked below.
	w.Hire("op_1", 1, "tourist");
	// Three pending actions: one names the victim and another operative, one names nobody, and one
	// names only the victim, in capitals.
	const DBRef mia = w.Sim().QueueForWorldMap("create_mia");
	mia.GetOrCreateChild("op_1");
	mia.GetOrCreateChild("op_9");
	w.Sim().QueueForWorldMap("unlock");
	w.Sim().QueueForWorldMap("event_squad").GetOrCreateChild("OP_1");
	EXPECT_EQ(w.Sim().KillOperative(String("op_1")), 1);
	const DBRef pending = w.Node().FindChild("wait_for_wm");
	// Only the first action is left, now holding op_9 alone. An action without names is removed,
	// which takes the nameless "unlock" along with the one that was emptied.
	ASSERT_EQ(pending.GetChildCount(), 1);
	EXPECT_EQ(pending.GetChild(0).GetChildCount(), 1);
	EXPECT_TRUE(pending.GetChild(0).FindChild("op_9").IsValid());
	EXPECT_TRUE(HasTag(w.Sim().GetPlayerTags(), String("tourists_deaths")));

	// Cleared so that the comparison below sees only what the second call prints.
	w.m_Output.clear();
	// A second kill finds no living operative of that name: it returns 0 and reports the name as
	// invalid.
	EXPECT_EQ(w.Sim().KillOperative(String("op_1")), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: KillOperative: invalid operative: op_1\n");
}

TEST(SimCommandsTest, ClassRowsClampTheLevelIntoTheTable) {
	CSimCommandsWorld w;
	// Level 0 gets the first row and levels past the table get the last, so 12 gives the same 140
	// as 5. The largest value here, 0x7FFFFFFF, is the highest that is still positive when read as
	// signed.
	const struct {
		UI32 level;
		UI32 health;
	} kLevels[] = {{0, 100}, {1, 100}, {2, 110}, {5, 140}, {12, 140}, {0x7FFFFFFFu, 140}};
	for (const auto& c : kLevels)
		EXPECT_EQ(w.Sim().OperativeLevelData(String("marine"), c.level).health_max, c.health) << c.level;
	EXPECT_EQ(w.Sim().OperativeWeaponData(String("marine"), 9).attack_damage, 8);
	EXPECT_EQ(w.Sim().OperativeArmorData(String("marine"), 0).health_max, 1u);
	// Clamping is silent: none of the lookups above may log an error.
	EXPECT_EQ(w.m_Output, "");

	// Read as signed, a level of 2^31 or more is negative: no level row, and
	// the first gear row.
	for (UI32 level : {0x80000000u, 0xFFFFFFFFu}) {
		w.m_Output.clear();
		EXPECT_EQ(w.Sim().OperativeLevelData(String("marine"), level).health_max, 0u) << level;
		EXPECT_EQ(w.m_Output, "[SIM] ERROR: OperativeLevelData: no valid level data found\n");
		// Compared with level 1 rather than with a number, so the check holds if the content's
		// damage values change.
		EXPECT_EQ(w.Sim().OperativeWeaponData(String("marine"), level).attack_damage,
			w.Sim().OperativeWeaponData(String("marine"), 1).attack_damage);
	}
	w.m_Output.clear();

	// An unknown class gives a record of zeros and an error line, so a caller always gets a value
	// and has to notice the zeros itself.
	const SSimOperativeStats missing = w.Sim().OperativeLevelData(String("pilot"), 3);
	EXPECT_EQ(missing.health_max, 0u);
	EXPECT_EQ(missing.exposure_max, 0u);
	// These results are dropped on purpose; only the error lines count, and they pile up in call
	// order for the comparison below.
	w.Sim().OperativeWeaponData(String("pilot"), 1);
	w.Sim().OperativeArmorData(String("nobody"), 1);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: OperativeLevelData: no valid level data found\n"
						  "[SIM] ERROR: OperativeWeaponData: no weapon found\n"
						  "[SIM] ERROR: OperativeArmorData: no Armor found\n");
	// Station names are also matched without regard to case. The graveyard has no definition, and
	// ".." must count as an unknown name, not as a step up to the parent node.
	EXPECT_EQ(w.Sim().GetStationDef("Hospital").FindChild("capacity").GetChildCount(), 1);
	EXPECT_TRUE(w.Sim().GetStationDef("graveyard").IsNull());
	EXPECT_TRUE(w.Sim().GetStationDef("..").IsNull());
	EXPECT_EQ(w.Sim().GetSquadSpeed(), Real(60));
	EXPECT_EQ(w.Sim().GetSquadEventDistance(), CSimSettings::GetDefault().m_fSquadEventDistance);
}

} // namespace
} // namespace vorn
