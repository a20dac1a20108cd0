// Mail: claim lists parsed and scaled, plain messages, timeouts and fail
// requirements, claims with their costs and rewards, dismissal, delivery by
// thread and draw requirements, kinds, progress and the development fulfil.
#include "tests/sim/SimMailWorld.h"

#include "game/sim/content/SimFaction.h"
#include "game/scenario/TagList.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Drives the simulation's mail system from outside: a test builds a CSimMailWorld, issues console
// commands and compares mailbox, funds, player tags and the command transcript. The usual order is
// to give the player a trigger tag, run "sim doit" to deliver, and then fetch the mail with
// Mail(); File() supplies a mail without that draw. Much of the outcome is kept in the player
// tags, where digits at the end of a name are a count, so several checks ask for a name with its
// number. Worlds are local to their test, so no tag or payment carries over.
std::string Render(const MailClaimList& claims) {
	std::string text;
	// Joined as kind:name:amount; so that one string pins the order, the kind numbers and the
	// amounts together. An empty list gives an empty string.
	for (UI32 i = 0; i < claims.GetCount(); ++i)
		text += std::to_string(I32(claims[i].kind)) + ":" + claims[i].name.GetText() + ":" +
				std::to_string(claims[i].amount) + ";";
	return text;
}

// A number at the end of the tag is part of the question: with a count of 3, m_plain3 is held and
// m_plain4 is not.
bool HoldsTag(CSimMailWorld& w, const char* tag) { return HasTag(w.Sim().GetPlayerTags(), String(tag)); }

TEST(SimMail, ParseClaimsTable) {
	CSimMailWorld w;
	// The choice of mail affects the result: the word "timeout" carries no number, and its
	// expected amount of 3 matches the 3 rounds m_timer starts with.
	CSimMailRef* pMail = w.File("m_timer");
	ASSERT_NE(nullptr, pMail);
	const DBRef rows = w.m_Db.GetRoot().GetOrCreateChild("test_rows");
	const DBRef noCash = rows.GetOrCreateChild("no_cash");
	// Cash, data and tech stay unset here. 10 bio at 500 percent gives 50, while 10 data against
	// the missing entry gives 1, not 0.
	noCash.SetI32("bio", 500);
	const DBRef zeroCash = rows.GetOrCreateChild("zero_cash");
	// An explicit 0 scales the amount away, yet "cash -50" is expected as -1: the smallest step
	// keeps the sign of the amount.
	zeroCash.SetI32("cash", 0);
	const DBRef thirtyThree = rows.GetOrCreateChild("thirty_three");
	thirtyThree.SetI32("cash", 33);
	const DBConstRef demand3 = w.Sim().GetDemandBalance(3);
	const DBConstRef reward3 = w.Sim().GetRewardBalance(3);
	ASSERT_EQ(150, demand3.GetI32("cash", 0));

	// Resource amounts are scaled by the row as percentages: 100 at 150 gives 150, and 2000000000
	// would give 3000000000, so it is held at the 32-bit maximum. Item amounts such as "armory 2"
	// pass unscaled, and 0x1A is read as 26. Keywords are case-sensitive, which turns "Cash 5"
	// into an item named Cash, and "upgrade" needs both a name and a count, or it is taken for an
	// item itself.
	const struct {
		const char* pszText;
		DBConstRef row;
		const char* pszExpected;
	} cases[] = {
		{"cash 100", demand3, "0::150;"},
		{"cash 100", DBConstRef(noCash), "0::1;"},
		{"cash 0", demand3, "0::1;"},
		{"cash -50", DBConstRef(zeroCash), "0::-1;"},
		{"cash 3", DBConstRef(thirtyThree), "0::1;"},
		{"cash 2000000000", demand3, "0::2147483647;"},
		{"bio 10, data 10,tech 10", DBConstRef(noCash), "1::50;2::1;3::1;"},
		{"funding 20", reward3, "4:brakmoor:10;"},
		{"armory 0x1A", DBConstRef(), "6:armory:26;"},
		{"armory 2", DBConstRef(), "6:armory:2;"},
		{"upgrade armory", DBConstRef(), "6:upgrade:0;"},
		{"upgrade armory 2 more words", DBConstRef(), "5:armory:2;"},
		{" mission  m1 ,veteran2", DBConstRef(), "7:m1:0;13:veteran2:0;"},
		{"timeout, story_only, advance p2, endgame brak", DBConstRef(), "14::3;15::0;9:p2:0;10:endgame_brak:0;"},
		{"unlock dp_a, lock dp_b, Cash 5", DBConstRef(), "11:dp_a:0;12:dp_b:0;6:Cash:5;"},
		{" , ,,   ", demand3, ""},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.pszExpected, Render(pMail->ParseClaims(String(c.pszText), c.row))) << c.pszText;
}

TEST(SimMail, PlainMessageIsClaimedByItsFirstReadingAndPaysOnce) {
	CSimMailWorld w;
	w.Run({"sim tag player t_plain", "sim doit"});
	ASSERT_EQ("m_plain", w.Mailbox());
	CSimMailRef* pMail = w.Mail("m_plain");
	EXPECT_EQ(1u, pMail->GetKind());
	EXPECT_FALSE(pMail->IsRead());
	EXPECT_EQ(1u, w.Sim().GetUnreadMailCount());
	const I32 funds = w.Funds();

	// The whole transcript is compared, so a second payment or an additional message would fail
	// here as well as a wrong sum.
	EXPECT_EQ("[SIM] INFO: funds: added 10, new total is " + std::to_string(funds + 10) + "\n=> 1\n",
		w.Run("sim read m_plain"));
	EXPECT_TRUE(HoldsTag(w, "m_plain3"));
	EXPECT_FALSE(HoldsTag(w, "m_plain4"));
	EXPECT_TRUE(HoldsTag(w, "m_plain_success"));
	EXPECT_TRUE(pMail->IsRead());
	EXPECT_TRUE(pMail->IsSucceeded());
	EXPECT_FALSE(pMail->CanClaim());
	EXPECT_EQ(0u, w.Sim().GetUnreadMailCount());

	// Reading again still returns 1 but prints no funds line; the unchanged total and tag count
	// confirm that nothing was paid or counted twice.
	EXPECT_EQ("=> 1\n", w.Run("sim read m_plain"));
	EXPECT_EQ(funds + 10, w.Funds());
	EXPECT_FALSE(HoldsTag(w, "m_plain4"));
	EXPECT_EQ("[SIM] ERROR: Command_Read: invalid mail id: nope\n=> 0\n", w.Run("sim read nope"));
}

TEST(SimMail, TimeoutFailsWithoutFailRewardsAndMetFailRequirementsPayThem) {
	CSimMailWorld w;
	w.Run({"sim tag player t_timer", "sim tag player t_doom", "sim doit"});
	ASSERT_EQ(2u, w.Sim().GetMailCount()) << w.Mailbox() << " " << w.Tags();
	CSimMailRef* pTimer = w.Mail("m_timer");
	ASSERT_NE(nullptr, pTimer);
	EXPECT_EQ(3, pTimer->GetRoundsLeft());
	// Three rounds take the counter through 2, 1 and 0. The mail must stay open at 2 and 1 and
	// fail exactly when 0 is reached.
	for (I32 left = 2; left >= 0; --left) {
		w.Run("sim round");
		EXPECT_EQ(left, pTimer->GetRoundsLeft());
		EXPECT_EQ(left == 0, pTimer->IsFailed());
	}
	EXPECT_TRUE(HoldsTag(w, "m_timer_failure"));
	EXPECT_FALSE(HoldsTag(w, "timer_paid"));
	// A closed mail no longer ages.
	w.Run("sim round");
	// Four rounds have run by now, but the counter stops at the 3 that closed the mail.
	EXPECT_EQ(3, pTimer->GetRoundCounter());

	CSimMailRef* pDoom = w.Mail("m_doom");
	w.Run("sim tag player doom");
	// The tag alone does not close the mail; the fail requirement is evaluated by the "sim doit"
	// that follows.
	EXPECT_FALSE(pDoom->IsClosed());
	w.Run("sim doit");
	EXPECT_TRUE(pDoom->IsFailed());
	EXPECT_TRUE(HoldsTag(w, "doom_paid"));
	// With a timeout of 0 the mail outlived the four rounds above, so its failure comes from the
	// met requirement and not from age.
	EXPECT_EQ(0, pDoom->GetTimeout());
}

TEST(SimMail, ClaimTakesScaledCostsAndPaysEveryRewardKind) {
	CSimMailWorld w;
	w.Run({"sim tag player t_reward", "sim doit"});
	ASSERT_NE(nullptr, w.Mail("m_reward"));
	// One below the cost of 150. The refused claim must leave the funds at 149, with no partial
	// payment.
	w.Sim().GetResources().SetFunds(149);
	EXPECT_EQ("[SIM] ERROR: Command_Claim: failed to claim mail id: m_reward\n=> 0\n", w.Run("sim claim m_reward"));
	EXPECT_EQ(149, w.Funds());

	w.Sim().GetResources().SetFunds(200);
	CSimFactionRef* pBrakmoor = w.Sim().GetFactionRef("brakmoor");
	ASSERT_NE(nullptr, pBrakmoor);
	// A starting value other than 0 shows that the reward is added: 5 + 10 gives the 15 checked
	// below.
	pBrakmoor->AddFunding(5);
	// Written as an entry without a count: a removal names an entry exactly.
	w.Node().SetString("player_tags", "veteran,t_reward1,m_reward1");
	const I32 recruits = w.Recruitment().GetChildCount();

	const std::string transcript = w.Run("sim claim m_reward");
	// The cost goes out before the reward comes in: 200 - 150 = 50, then 50 + 100 = 150. The
	// logged total would be 300 in the other order.
	EXPECT_NE(std::string::npos, transcript.find("[SIM] INFO: funds: added 100, new total is 150\n"));
	EXPECT_EQ(150, w.Funds());
	EXPECT_EQ(10u, pBrakmoor->GetProgress());
	EXPECT_EQ(15u, pBrakmoor->GetFunding());
	EXPECT_FALSE(HoldsTag(w, "veteran"));
	EXPECT_TRUE(HoldsTag(w, "tourists_enabled2"));
	EXPECT_EQ(recruits + 1, w.Recruitment().GetChildCount());
	EXPECT_TRUE(HoldsTag(w, "m_reward_success"));
	// The tag list was written with m_reward1, so the claim itself raised the count from 1 to 2.
	EXPECT_TRUE(HoldsTag(w, "m_reward2"));
}

TEST(SimMail, DismissOnlyOptionalOpenMailsAndPayOnce) {
	{
		CSimMailWorld w;
		w.Run({"sim tag player t_fixed", "sim tag player t_opt", "sim doit"});
		ASSERT_EQ(2u, w.Sim().GetMailCount());
		// Kept as a whole, so that a refused dismissal is shown to leave no tag behind, whatever
		// its name.
		const std::string tags = w.Tags();
		EXPECT_EQ("[SIM] ERROR: Command_Dismiss: failed to dismiss mail id: m_fixed\n=> 0\n",
			w.Run("sim dismiss m_fixed"));
		EXPECT_EQ(tags, w.Tags());
		EXPECT_EQ(2u, w.Sim().GetMailCount());

		EXPECT_EQ("=> 1\n", w.Run("sim dismiss m_opt"));
		EXPECT_TRUE(w.Mail("m_opt")->IsFailed());
		EXPECT_TRUE(HoldsTag(w, "opt_paid"));
		// The mail draw ran: the thread's next mail arrived.
		EXPECT_EQ(3u, w.Sim().GetMailCount());
		EXPECT_NE(nullptr, w.Mail("m_opt_next"));

		// A second dismissal of the failed mail pays nothing again.
		const std::string closed = w.Tags();
		EXPECT_EQ("=> 1\n", w.Run("sim dismiss m_opt"));
		EXPECT_EQ(closed, w.Tags());
		EXPECT_FALSE(HoldsTag(w, "opt_paid2"));
	}
	{
		CSimMailWorld w;
		w.Run({"sim tag player t_opt", "sim tag player never", "sim doit", "sim claim m_opt"});
		ASSERT_TRUE(w.Mail("m_opt")->IsSucceeded());
		// The command also returns 1 for a mail that was already claimed, so the result alone does
		// not prove a dismissal. The state and the missing opt_paid tag do.
		EXPECT_EQ("=> 1\n", w.Run("sim dismiss m_opt"));
		EXPECT_FALSE(w.Mail("m_opt")->IsFailed());
		EXPECT_FALSE(HoldsTag(w, "opt_paid"));
	}
}

TEST(SimMail, DeliveryFollowsThreadsDrawRequirementsAndTheLimit) {
	CSimMailWorld w;
	w.Run({"sim tag player t_abc", "sim tag player t_round", "sim doit", "sim doit"});
	// Two draws have run, yet the thread yields just its first mail: m_b waits until m_a is
	// claimed.
	EXPECT_EQ("m_a", w.Mailbox());
	EXPECT_EQ(-1.0f, w.Sim().GetMailDefs().GetReal("shuffle_threshold", 0.0f));

	EXPECT_EQ("[SIM] ERROR: Command_Claim: invalid mail id: m_b\n=> 0\n", w.Run("sim claim m_b"));
	EXPECT_EQ("m_a", w.Mailbox());
	// The id is matched ignoring case, and the claim runs a draw of its own, so m_b arrives
	// without another "sim doit".
	EXPECT_EQ("=> 1\n", w.Run("sim claim M_A"));
	EXPECT_EQ("m_a,m_b", w.Mailbox());
	w.Run("sim doit");
	EXPECT_EQ("m_a,m_b", w.Mailbox());

	// "new_round" mails arrive only with the round, counted in its output.
	const UI32 before = DBRef(w.Output(0)).GetUI32("new_mails", 0);
	w.Run("sim round");
	EXPECT_EQ("m_a,m_b,m_round", w.Mailbox());
	EXPECT_EQ(before + 1, DBRef(w.Output(0)).GetUI32("new_mails", 0));

	// One successful claim brings at most 10: m_c and nine of the eleven.
	w.Run("sim tag player t_many");
	w.Run("sim claim m_b");
	EXPECT_EQ(13u, w.Sim().GetMailCount());
	EXPECT_NE(nullptr, w.Mail("m_c"));
	// The two mails held back by the limit come with the next draw: 13 + 2 = 15. Valid indexes
	// then end at 14, and asking for 15 gives null.
	w.Run("sim doit");
	EXPECT_EQ(15u, w.Sim().GetMailCount());
	EXPECT_EQ(nullptr, w.Sim().GetMail(15));
}

TEST(SimMail, KindsOfMailAndTheBuiltInEmptyMail) {
	CSimMailWorld w;
	const struct {
		const char* pszId;
		UI32 kind;
	} kinds[] = {
		{"k_endgame", 3}, {"k_high", 2}, {"k_fail", 0}, {"k_reward", 0}, {"k_mission", 0}, {"k_draw", 1}, {"m_gone", 1},
	};
	for (const auto& k : kinds)
		EXPECT_EQ(k.kind, w.File(k.pszId)->GetKind()) << k.pszId;

	CSimMailRef* pGone = w.Mail("m_gone");
	EXPECT_EQ(String(), pGone->GetSubject());
	EXPECT_EQ(0u, pGone->GetSeverity());
	EXPECT_FALSE(pGone->IsOptional());
	for (int i = 0; i < 5; ++i)
		pGone->AdvanceRound();
	EXPECT_EQ(5, pGone->GetRoundCounter());
	EXPECT_FALSE(pGone->IsClosed());
	EXPECT_TRUE(pGone->CanClaim());

	// An unbound record reads as the empty mail and changes nothing.
	const DBRef loose = w.m_Db.GetRoot().CreateChild("sim_MailRef", "k_high");
	CSimMailRef* pLoose = static_cast<CSimMailRef*>(loose.GetNode());
	EXPECT_EQ(1u, pLoose->GetKind());
	EXPECT_FALSE(pLoose->Claim());
}

TEST(SimMail, ClaimProgressAndFulfil) {
	CSimMailWorld w;
	CSimMailRef* pTask = w.File("m_task");
	// Sets up partial progress: one veteran of two and 4 of 10 for the faction.
	w.Run({"sim tag player veteran", "sim progress brakmoor 4"});
	UI32 met = 0, needed = 0;
	EXPECT_TRUE(pTask->GetClaimProgress(met, needed));
	// veteran2 (1 of 2), brakmoor 10 (4 of 10), never_counted1 (0 of 1), m1 (0 of 1).
	EXPECT_EQ(14u, needed);
	EXPECT_EQ(5u, met);
	EXPECT_FALSE(pTask->CanClaim());
	// The variables still hold 5 and 14 from the call above, so the 0 shows that needed is reset
	// even when the call returns false.
	EXPECT_FALSE(w.File("k_high")->GetClaimProgress(met, needed));
	EXPECT_EQ(0u, needed);

	// The mission m1 is placed and won: its unlock tag opens its drop point,
	// the point of interest goes and the mission counts as completed.
	w.Sim().GetResources().SetFunds(20);
	EXPECT_EQ("=> 1\n", w.Run("sim fulfill m_task"));
	EXPECT_EQ(150, w.Funds());
	EXPECT_TRUE(HoldsTag(w, "veteran2"));
	EXPECT_TRUE(HoldsTag(w, "never_counted"));
	EXPECT_TRUE(w.Node().FindChild("completed_missions").FindChild("m1").IsValid());
	EXPECT_FALSE(w.Node().FindChild("points_of_interest").FindChild("m1").IsValid());
	EXPECT_NE(w.Sim().FindDropPoint("dp_m1"), nullptr);
	EXPECT_TRUE(pTask->GetClaimProgress(met, needed));
	// The 6 still missing are the faction's, 10 - 4. Fulfilling met the tags and the mission and
	// raised the funds from 20 to the 150 the claim then takes, but left the faction's progress
	// alone.
	EXPECT_EQ(6u, needed - met);
	EXPECT_EQ("=> 1\n", w.Run("sim claim m_task"));
	EXPECT_EQ(0, w.Funds());
	EXPECT_EQ("[SIM] ERROR: Command_Fulfill: Invalid mail id\n=> 0\n", w.Run("sim fulfill nope"));

	// A timeout requirement raises the counter, which then times the mail out.
	CSimMailRef* pTimeout = w.File("k_timeout");
	EXPECT_EQ("=> 1\n", w.Run("sim fulfill k_timeout"));
	EXPECT_EQ(2, pTimeout->GetRoundCounter());
	EXPECT_TRUE(pTimeout->IsFailed());
	// As with a mail that ages out round by round, failing by timeout pays no fail reward.
	EXPECT_FALSE(HoldsTag(w, "k_timeout_paid"));
}

TEST(SimMail, AnIdEndingInDigitsIsNeverReadAndPaysOnEveryReading) {
	CSimMailWorld w;
	w.Run({"sim tag player t_digits", "sim doit"});
	CSimMailRef* pMail = w.Mail("m_story_02");
	ASSERT_NE(nullptr, pMail);
	const I32 funds = w.Funds();
	w.Run({"sim read m_story_02", "sim read m_story_02"});
	EXPECT_FALSE(pMail->IsRead());
	// Two readings pay 10 each. The mail m_plain, whose id has no trailing digits, pays once for
	// the same commands.
	EXPECT_EQ(funds + 20, w.Funds());
	// Stored as the name "m_story_" with the summed count.
	EXPECT_TRUE(HoldsTag(w, "m_story_6"));
}

} // namespace
} // namespace vorn
