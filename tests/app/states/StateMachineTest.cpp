// The application's state machine: switches by exact name, pending switches
// carried out at the owner's switch point, forced switches, teardown order.
#include "game/app/states/AppState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Shared by all recording states and appended in call order, so one comparison checks both which
// hooks ran and their sequence.
std::vector<std::string> g_log;

std::string NameOf(const CAppState* pState) { return pState ? pState->GetName().GetText() : "null"; }

class CRecordingState : public CAppState {
public:
	explicit CRecordingState(const char* name) : CAppState(name, nullptr) {}
	// The base part, which holds the name, is still alive while this body runs, so the name can be
	// logged.
	~CRecordingState() override { g_log.push_back("destroy " + NameOf(this)); }
	void OnEnter(CAppState* pPrevious) override { g_log.push_back("enter " + NameOf(this) + " from " + NameOf(pPrevious)); }
	void OnLeave(CAppState* pNext) override { g_log.push_back("leave " + NameOf(this) + " to " + NameOf(pNext)); }
};

struct StateMachineTest : ::testing::Test {
	void SetUp() override {
		// The log outlives each fixture, so lines from an earlier test would otherwise show up
		// here.
		g_log.clear();
		// The order matters: INIT becomes GetState(0), and teardown destroys the states in this
		// same order.
		for (const char* name : {"INIT", "LOAD", "BASECAMP", "WORLDMAP", "SCENARIO"})
			machine.AddState(new CRecordingState(name));
	}
	TStateMachine<CAppState> machine;
};

TEST_F(StateMachineTest, NamesMatchExactlyAndTheFirstSwitchEntersAtOnce) {
	EXPECT_EQ(machine.SetState("init", 0), 0);
	EXPECT_EQ(machine.GetCurrent(), nullptr);
	EXPECT_EQ(machine.SetState("INIT", 0), 1);
	EXPECT_EQ(g_log, std::vector<std::string>{"enter INIT from null"});
	// The second switch waits for the switch point.
	EXPECT_EQ(machine.SetState("LOAD", 0), 1);
	EXPECT_EQ(g_log.size(), 1u);
	EXPECT_EQ(NameOf(machine.GetPending()), "LOAD");
	machine.SwitchPending();
	EXPECT_EQ(g_log.back(), "enter LOAD from INIT");
	EXPECT_EQ(g_log[1], "leave INIT to LOAD");
	EXPECT_EQ(machine.GetPending(), nullptr);
}

TEST_F(StateMachineTest, TheCurrentStateIsRefusedWhileAnotherStaysPending) {
	machine.SetState("LOAD", 0);
	EXPECT_EQ(machine.SetState("BASECAMP", 0), 1);
	// A refusal returns 0 and leaves the earlier request for BASECAMP in place.
	EXPECT_EQ(machine.SetState("LOAD", 0), 0);
	EXPECT_EQ(NameOf(machine.GetPending()), "BASECAMP");
}

TEST_F(StateMachineTest, TheLastRequestOfAFrameWins) {
	machine.SetState("INIT", 0);
	g_log.clear();
	machine.SetState("WORLDMAP", 0);
	machine.SetState("SCENARIO", 0);
	machine.SwitchPending();
	// WORLDMAP appears nowhere: replacing a pending request runs no hook of the state that lost.
	EXPECT_EQ(g_log, (std::vector<std::string>{"leave INIT to SCENARIO", "enter SCENARIO from INIT"}));
}

TEST_F(StateMachineTest, AForcedRequestForTheCurrentStateNeitherLeavesNorEnters) {
	machine.SetState("INIT", 0);
	g_log.clear();
	// Without the flag this request would answer 0. With it the request is accepted, and the
	// switch point then only clears it.
	EXPECT_EQ(machine.SetState("INIT", TState<CAppState>::FLAG_FORCE), 1);
	machine.SwitchPending();
	EXPECT_TRUE(g_log.empty());
	EXPECT_EQ(machine.GetPending(), nullptr);
	EXPECT_TRUE(machine.IsCurrent("INIT"));
}

TEST_F(StateMachineTest, StatesSwitchTheirMachineAndAStateOutsideAnyAnswersZero) {
	// INIT has not been entered here, yet it reaches its machine. As nothing is current, LOAD is
	// entered without SwitchPending.
	EXPECT_EQ(machine.GetState(0)->SetState("LOAD", 0), 1);
	EXPECT_TRUE(machine.IsCurrent("LOAD"));
	// Never added to a machine, so it has nowhere to pass the request on to.
	CRecordingState loose("LOOSE");
	EXPECT_EQ(loose.SetState("LOAD", 0), 0);
}

TEST_F(StateMachineTest, AStateAddedTwiceIsListedOnceAndTeardownLeavesThenDestroysInOrder) {
	CAppState* pFirst = machine.GetState(0);
	machine.AddState(pFirst);
	EXPECT_EQ(machine.GetStateCount(), 5u);
	machine.SetState("LOAD", 0);
	// LOAD is current, so SCENARIO only becomes pending. Teardown then leaves LOAD to null, and
	// SCENARIO is destroyed without having been entered.
	machine.SetState("SCENARIO", 0);
	g_log.clear();
	machine.Teardown();
	EXPECT_EQ(g_log, (std::vector<std::string>{"leave LOAD to null", "destroy INIT", "destroy LOAD", "destroy BASECAMP",
						 "destroy WORLDMAP", "destroy SCENARIO"}));
	EXPECT_EQ(machine.GetStateCount(), 0u);
}

} // namespace
} // namespace vorn
