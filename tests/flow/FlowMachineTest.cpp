// The flow machine and its threads on a fake world: frame timing, the
// starting rules and their answers, stop tests, and scripts that start
// themselves or set the machine up again while it runs.
#include "tests/flow/FlowRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using vorn::test::SFlowRig;

namespace {

// An instruction that counts its calls and is done after a number of updates.
class CFlowCountingInstruction : public CDBFlowInstruction {
public:
	explicit CFlowCountingInstruction(int updatesToDone) : m_iUpdatesToDone(updatesToDone) {}
	void Start(CFlowThread& thread) override {
		(void)thread;
		++m_iStarts;
	}
	void Update(CFlowThread& thread, Real dt) override {
		(void)thread;
		(void)dt;
		++m_iUpdates;
	}
	bool IsDone(CFlowThread& thread) override {
		(void)thread;
		return m_iUpdates >= m_iUpdatesToDone;
	}
	int m_iUpdatesToDone;
	int m_iStarts = 0;
	int m_iUpdates = 0;
};

struct FlowMachineTest : ::testing::Test {
	FlowMachineTest() : rig("threads.hxx") { rig.Setup("rules"); }
	std::vector<std::string> Marks() const { return rig.console.FirstWords(); }
	SFlowRig rig;
};

} // namespace

TEST(FlowMachineTimingTest, SetWaitAndCommandRunAcrossThreeFrames) {
	SFlowRig rig("threads.hxx");
	rig.Setup("timed");
	ASSERT_EQ(rig.spMachine->GetThreadCount(), 1u);
	rig.spMachine->Update(0.2f);
	rig.spMachine->Update(0.2f);
	EXPECT_TRUE(rig.console.m_Marks.empty());
	EXPECT_EQ(rig.Var("my_x"), 5);
	rig.spMachine->Update(0.2f);
	// The world-like owner is no character: "@me@" puts nothing in.
	ASSERT_EQ(rig.console.m_Marks.size(), 1u);
	EXPECT_EQ(rig.console.m_Marks[0], std::vector<std::string>{"x"});
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
	EXPECT_EQ(rig.Var("my_x"), 5);
}

TEST_F(FlowMachineTest, AnInstantBlockRunsAndIsRemovedInItsFirstFrame) {
	EXPECT_EQ(rig.spMachine->Trigger(String("instant")), 0);
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(Marks(), std::vector<std::string>{"instant"});
	EXPECT_EQ(rig.Var("my_i"), 1);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
}

TEST_F(FlowMachineTest, AnUnfinishedInstructionIsUpdatedWithoutASecondStart) {
	const DBRef block = rig.Script("rules").FindChild("waiting");
	TSmartPtr<CFlowCountingInstruction> spSlow = MakeRef<CFlowCountingInstruction>(3);
	TSmartPtr<CFlowCountingInstruction> spNext = MakeRef<CFlowCountingInstruction>(1);
	block.GetNode()->InsertChild(0, spSlow);
	block.GetNode()->InsertChild(1, spNext);
	rig.spMachine->Trigger(String("waiting"));
	rig.spMachine->Update(0.1f);
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(spSlow->m_iStarts, 1);
	EXPECT_EQ(spNext->m_iStarts, 0);
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(spSlow->m_iStarts, 1);
	EXPECT_EQ(spSlow->m_iUpdates, 3);
	// Started in the frame the one before it ended.
	EXPECT_EQ(spNext->m_iStarts, 1);
	EXPECT_EQ(spNext->m_iUpdates, 1);
}

TEST_F(FlowMachineTest, TriggerAnswersByTheBlocksRules) {
	EXPECT_EQ(rig.spMachine->Trigger(String("waiting")), 0);
	EXPECT_EQ(rig.spMachine->Trigger(String("WAITING")), 1);
	EXPECT_EQ(rig.spMachine->Trigger(String("shared")), 0);
	EXPECT_EQ(rig.spMachine->Trigger(String("shared")), 0);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 3u);
	EXPECT_EQ(rig.spMachine->Trigger(String("single")), 0);
	EXPECT_EQ(rig.spMachine->Trigger(String("single")), 2);
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.spMachine->Trigger(String("single")), 2);
	EXPECT_EQ(rig.spMachine->Trigger(String("no_such_block")), -1);
	EXPECT_EQ(rig.spMachine->Trigger(String()), -1);
	EXPECT_TRUE(rig.spMachine->GetBlock(String("INSTANT")).IsValid());
	// A finished exclusive block starts again.
	rig.spMachine->Update(2.0f);
	EXPECT_EQ(rig.spMachine->Trigger(String("waiting")), 0);
	rig.Setup("rules");
	EXPECT_EQ(rig.spMachine->Trigger(String("single")), 0);
}

TEST(FlowMachineIdleTest, AMachineNeverSetUpAnswersMissingAndRunsNothing) {
	TSmartPtr<CFlowMachine> spMachine = MakeRef<CFlowMachine>();
	EXPECT_EQ(spMachine->Trigger(String("OnStart")), -1);
	spMachine->Update(0.1f);
	EXPECT_EQ(spMachine->GetThreadCount(), 0u);
	EXPECT_TRUE(spMachine->GetBlock(String("OnStart")).IsNull());
}

TEST(FlowMachineStartTest, OnStartFoundInAnyCaseAndTriggeredWhileRunningAnswersRunning) {
	SFlowRig rig("threads.hxx");
	rig.Setup("timed");
	EXPECT_EQ(rig.spMachine->GetBlock(String("onstart")).GetName(), String("OnStart"));
	EXPECT_EQ(rig.spMachine->Trigger(String("onstart")), 1);
}

TEST_F(FlowMachineTest, ABlockTheThreadsEndsAtOnceOrKeepsItsOwnThread) {
	EXPECT_EQ(rig.spMachine->Trigger(String("empty")), 0);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 1u);
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
	// Its own thread is still listed when it triggers itself.
	rig.spMachine->Trigger(String("self"));
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(Marks(), std::vector<std::string>{"self"});
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
	// A block started by a command runs in the same frame.
	rig.spMachine->Trigger(String("caller"));
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(Marks(), (std::vector<std::string>{"self", "callee"}));
}

TEST_F(FlowMachineTest, StopTestsEndOnlyThreadsWhoseLocatorsLackACharacter) {
	rig.world.Place("hero", "Ana");
	rig.world.Place("crate");
	for (const char* block : {"commas", "crate", "hero", "death"})
		rig.spMachine->Trigger(String(block));
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(Marks(), (std::vector<std::string>{"commas", "hero", "death"}));
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
}

TEST_F(FlowMachineTest, AStopRuleGivenToARunningBlockCountsFromTheNextFrame) {
	rig.world.Place("hero", "Ana");
	rig.world.Place("crate");
	const DBRef waiting = rig.spMachine->GetBlock(String("waiting"));
	// "exclusive" is read at the start; the block holds nothing else.
	EXPECT_EQ(rig.spMachine->Trigger(String("waiting")), 0);
	rig.spMachine->Update(0.1f);
	rig.spMachine->Update(0.1f);
	ASSERT_EQ(rig.spMachine->GetThreadCount(), 1u);
	// Appended, then changed in place, then removed and put back.
	waiting.SetString("stop_if_not_friendly", "nobody_here");
	waiting.SetString("stop_if_not_friendly", "hero");
	rig.spMachine->Update(0.1f);
	ASSERT_EQ(rig.spMachine->GetThreadCount(), 1u) << "the hero's locator holds a character";
	waiting.GetNode()->Remove("stop_if_not_friendly");
	rig.spMachine->Update(0.1f);
	ASSERT_EQ(rig.spMachine->GetThreadCount(), 1u);
	waiting.SetString("stop_if_not_friendly", "crate");
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
}

TEST_F(FlowMachineTest, SelfStartingScriptsStayWithinTheLimits) {
	// Each thread starts the next and ends: the frame ends at the update limit.
	rig.spMachine->Trigger(String("storm"));
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 1u);
	// A level's life of that keeps only the newest names of started blocks.
	for (int frame = 0; frame < 200; ++frame)
		rig.spMachine->Update(0.1f);
	const TArray<String>& started = rig.spMachine->GetStarted();
	EXPECT_LE(started.GetCount(), CFlowMachine::MAX_STARTED_NAMES);
	ASSERT_GT(started.GetCount(), CFlowMachine::MAX_STARTED_NAMES / 2);
	EXPECT_EQ(started[started.GetCount() - 1], String("storm"));
	// Each thread starts the next and waits: the list ends at the thread limit.
	rig.Setup("rules");
	rig.spMachine->Trigger(String("swarm"));
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), CFlowMachine::MAX_THREADS);
	EXPECT_EQ(rig.spMachine->Trigger(String("waiting")), 1);
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.spMachine->GetThreadCount(), CFlowMachine::MAX_THREADS);
}

namespace {

// Commands that set the rig's machine up again or let it go mid-update.
struct SFlowRigReset {
	explicit SFlowRigReset(SFlowRig& rig) : m_Rig(rig) {
		rig.console.m_Database.RegisterCommand(10, "rig_reset", "", m_ResetListener, this, &SFlowRigReset::OnReset);
		rig.console.m_Database.RegisterCommand(11, "rig_drop", "", m_DropListener, this, &SFlowRigReset::OnDrop);
	}
	void OnReset(Event_UserCommand& e) {
		(void)e;
		m_Rig.Setup("timed");
	}
	void OnDrop(Event_UserCommand& e) {
		(void)e;
		m_Rig.spMachine->Detach();
		m_Rig.spMachine = nullptr;
		m_Rig.console.m_pMachine = nullptr;
	}
	SFlowRig& m_Rig;
	TEventListener<Event_UserCommand> m_ResetListener;
	TEventListener<Event_UserCommand> m_DropListener;
};

} // namespace

TEST_F(FlowMachineTest, ACommandThatSetsTheMachineUpAgainOrDropsItEndsTheOldRun) {
	SFlowRigReset reset(rig);
	rig.spMachine->Trigger(String("instant"));
	rig.spMachine->Trigger(String("reset"));
	rig.spMachine->Trigger(String("callee"));
	rig.spMachine->Update(0.1f);
	// Nothing after the reset ran; the new script's OnStart waits for the next frame.
	EXPECT_EQ(Marks(), std::vector<std::string>{"instant"});
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 1u);
	EXPECT_EQ(rig.spMachine->GetScript(), rig.Script("timed"));

	rig.Setup("rules");
	CFlowMachine* pMachine = rig.spMachine;
	TSmartPtr<CFlowMachine> spHeld(pMachine);
	rig.spMachine->Trigger(String("drop"));
	rig.spMachine->Trigger(String("callee"));
	pMachine->Update(0.1f);
	EXPECT_EQ(Marks(), std::vector<std::string>{"instant"});
	EXPECT_EQ(pMachine->GetThreadCount(), 0u);
	// Detached, it runs nothing until set up again.
	pMachine->Update(0.1f);
	EXPECT_EQ(pMachine->Trigger(String("callee")), 0);
}
