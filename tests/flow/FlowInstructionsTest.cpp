// What each instruction does: arithmetic of sets, waits, sync commands,
// the owner's name in command lines, data-only nodes and signals.
#include "tests/flow/FlowRig.h"

#include <gtest/gtest.h>

#include <climits>

using namespace vorn;
using vorn::test::SFlowRig;

TEST(FlowSetTest, ArithmeticWrapsAndDivisionByZeroGivesZero) {
	struct SCase {
		I32 b;
		const char* op;
		I32 c;
		I32 expected;
	};
	const SCase cases[] = {
		{7, "+", 5, 12},
		{INT_MAX, "+", 1, INT_MIN},
		{3, "-", 5, -2},
		{INT_MIN, "-", 1, INT_MAX},
		{65536, "*", 65536, 0},
		{-7, "/", 2, -3},
		{7, "/", 0, 0},
		{INT_MIN, "/", -1, INT_MIN},
		{-7, "%", 2, -1},
		{7, "%", 0, 0},
		{INT_MIN, "%", -1, 0},
		{12, "&", 10, 8},
		{12, "|", 10, 14},
		{12, "^", 10, 6},
		{7, "=", 5, 0},
		{7, "", 5, 0},
		{7, "+=", 5, 12},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(CDBFlowSet::Compute(c.b, String(c.op), c.c), c.expected) << c.b << c.op << c.c;
}

namespace {

struct FlowInstructionsTest : ::testing::Test {
	FlowInstructionsTest() : rig("branches.hxx") { rig.Setup("branches"); }
	SFlowRig rig;
};

// A command node with that text, run by a thread of the rig's machine.
String FlowSubstituted(SFlowRig& rig, const char* cmd) {
	TSmartPtr<CDBFlowCmd> spCmd = MakeRef<CDBFlowCmd>();
	spCmd->SetString("cmd", cmd);
	TSmartPtr<CFlowThread> spThread = MakeRef<CFlowThread>(rig.Script("branches"), rig.spMachine, &rig.world);
	String out;
	spCmd->Substitute(*spThread, out);
	return out;
}

} // namespace

// A set runs every frame on the same fields, so it remembers where its
// variables sit; a store that lost a parameter, a new store and a field set
// again must each still reach the named variable.
TEST_F(FlowInstructionsTest, ASetFollowsItsVariablesThroughStoreAndFieldChanges) {
	TSmartPtr<CDBFlowSet> spSet = MakeRef<CDBFlowSet>();
	spSet->SetString("a", "my_count");
	spSet->SetString("b", "my_count");
	spSet->SetString("c", "1");
	TSmartPtr<CFlowThread> spThread = MakeRef<CFlowThread>(rig.Script("branches"), rig.spMachine, &rig.world);
	const auto store = [&]() { return rig.spMachine->GetVariableNode(); };
	store()->SetInt("my_first", 100);
	spSet->Start(*spThread);
	spSet->Start(*spThread);
	EXPECT_EQ(store()->GetInt("my_count", 0), 2);
	// The variable moves down one place.
	store()->Remove("my_first");
	spSet->Start(*spThread);
	EXPECT_EQ(store()->GetInt("my_count", 0), 3);
	EXPECT_EQ(store()->GetParamCount(), 1u);
	// A new run of the machine has a new, empty store.
	rig.Setup("branches");
	spThread = MakeRef<CFlowThread>(rig.Script("branches"), rig.spMachine, &rig.world);
	store()->SetInt("my_other", 7);
	spSet->Start(*spThread);
	EXPECT_EQ(store()->GetInt("my_count", 0), 1);
	EXPECT_EQ(store()->GetInt("my_other", 0), 7);
	// Fields set again are read again: the same length, then a literal.
	spSet->SetString("a", "my_other");
	spSet->SetString("b", "my_other");
	spSet->Start(*spThread);
	EXPECT_EQ(store()->GetInt("my_other", 0), 8);
	spSet->SetString("b", "40");
	spSet->Start(*spThread);
	EXPECT_EQ(store()->GetInt("my_other", 0), 41);
	EXPECT_EQ(store()->GetInt("my_count", 0), 1);
}

TEST_F(FlowInstructionsTest, ASyncCommandRunsEveryFrameUntilItAnswersANumber) {
	rig.console.m_Results = {"0", "0", "0x1"};
	rig.spMachine->Trigger(String("sync"));
	rig.spMachine->Update(0.1f);
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.console.FirstWords(), (std::vector<std::string>{"poll", "poll"}));
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.console.FirstWords(), (std::vector<std::string>{"poll", "poll", "poll", "end"}));
	// Letters are no number: it keeps waiting.
	rig.console.m_Marks.clear();
	rig.console.m_DefaultResult = "yes";
	rig.spMachine->Trigger(String("sync"));
	for (int i = 0; i < 3; ++i)
		rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.console.m_Marks.size(), 3u);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 1u);
}

TEST_F(FlowInstructionsTest, ADottedSyncCommandReadsAValueAndRunsNothing) {
	rig.spMachine->Trigger(String("dotted"));
	rig.spMachine->Update(0.1f);
	EXPECT_TRUE(rig.console.m_Marks.empty());
	rig.world.m_afSignals[9] = 1.0f;
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.console.FirstWords(), std::vector<std::string>{"end"});
}

TEST_F(FlowInstructionsTest, WithoutAnApplicationCommandsRunNothingAndSyncCommandsWait) {
	SetFlowAppHost(nullptr);
	rig.spMachine->Trigger(String("sync"));
	rig.spMachine->Update(0.1f);
	rig.spMachine->Update(0.1f);
	EXPECT_TRUE(rig.console.m_Marks.empty());
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 1u);
}

TEST_F(FlowInstructionsTest, DataNodesCompleteAtOnce) {
	rig.spMachine->Trigger(String("data"));
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.console.FirstWords(), std::vector<std::string>{"end"});
}

TEST(FlowWaitTest, AZeroWaitEndsInTheFrameItIsReached) {
	TSmartPtr<CDBFlowWait> spWait = MakeRef<CDBFlowWait>();
	TSmartPtr<CFlowThread> spThread = MakeRef<CFlowThread>(DBRef(spWait), nullptr, nullptr);
	spWait->Start(*spThread);
	spWait->Update(*spThread, 0.0f);
	EXPECT_TRUE(spWait->IsDone(*spThread));
	spWait->SetReal("dur", 0.5f);
	spWait->Start(*spThread);
	for (int frame = 1; frame <= 3; ++frame) {
		spWait->Update(*spThread, 0.2f);
		EXPECT_EQ(spWait->IsDone(*spThread), frame == 3) << frame;
	}
}

TEST_F(FlowInstructionsTest, TheOwnersNamePutsOnlySafeCharacterNamesIn) {
	// A world-like owner has no name to give.
	EXPECT_EQ(FlowSubstituted(rig, "rig_mark @me@ x"), String("rig_mark  x"));
	EXPECT_EQ(FlowSubstituted(rig, "echo @@ tail"), String("echo "));
	EXPECT_EQ(FlowSubstituted(rig, "echo @me"), String("echo "));
	EXPECT_EQ(FlowSubstituted(rig, "echo @you@!"), String("echo !"));
	EXPECT_EQ(FlowSubstituted(rig, "echo x@"), String("echo x"));
	CRefObject* pHero = rig.world.Place("hero", "Ana_2.b-c");
	rig.spMachine->Setup(&rig.world, rig.Script("branches"), pHero);
	EXPECT_EQ(FlowSubstituted(rig, "say @me@ hi @ME@"), String("say Ana_2.b-c hi "));
	CRefObject* pBad = rig.world.Place("bad", "x; quit \"");
	rig.spMachine->Setup(&rig.world, rig.Script("branches"), pBad);
	EXPECT_EQ(FlowSubstituted(rig, "say @me@ hi"), String("say  hi"));
}
