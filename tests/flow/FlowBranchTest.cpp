// Conditions and cycles: the comparison operators, which branch of a chain
// runs, where the thread goes after a body, and the visits of cycles.
#include "engine/platform/MathDevice.h"
#include "tests/flow/FlowRig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace vorn;
using vorn::test::SFlowRig;

namespace {

struct FlowBranchTest : ::testing::Test {
	FlowBranchTest() : rig("branches.hxx") { rig.Setup("branches"); }
	std::vector<std::string> Run(const char* block, Real dt = 0.1f) {
		rig.console.m_Marks.clear();
		rig.spMachine->Trigger(String(block));
		rig.spMachine->Update(dt);
		return rig.console.FirstWords();
	}
	SFlowRig rig;
};

} // namespace

TEST(FlowConditionTest, OperatorsReadAsTheirCharactersSay) {
	struct SCase {
		const char* op;
		bool less, same, greater; // over (3, 5), (5, 5), (5, 3)
	};
	const SCase cases[] = {
		{"!=", true, false, true},
		{"=", false, true, false},
		{"==", false, true, false},
		{"<", true, false, false},
		{"<=", true, true, false},
		{">", false, false, true},
		{">=", false, true, true},
		{"<>", true, false, true},
		{"!<", false, true, true},
		{"!", true, true, true},
		{"", false, false, false},
	};
	for (const SCase& c : cases) {
		EXPECT_EQ(CDBFlowIf::IsTaken(3, String(c.op), 5), c.less) << c.op;
		EXPECT_EQ(CDBFlowIf::IsTaken(5, String(c.op), 5), c.same) << c.op;
		EXPECT_EQ(CDBFlowIf::IsTaken(5, String(c.op), 3), c.greater) << c.op;
	}
	// Signed comparison.
	EXPECT_TRUE(CDBFlowIf::IsTaken(-1, String("<"), 0));
}

TEST_F(FlowBranchTest, AChainTakesOneBranch) {
	const std::pair<I32, std::vector<std::string>> cases[] = {
		{1, {"one", "after"}}, {2, {"two", "after"}}, {3, {"other", "after"}}};
	for (const auto& c : cases) {
		rig.spMachine->GetVariables().SetI32("my_v", c.first);
		EXPECT_EQ(Run("chain"), c.second) << c.first;
	}
}

TEST_F(FlowBranchTest, WhereTheThreadGoesAfterAConditionOrABody) {
	EXPECT_EQ(Run("falseThenPlain"), std::vector<std::string>{"next"});
	EXPECT_EQ(Run("trueWithoutBody"), std::vector<std::string>{"end"});
	EXPECT_EQ(Run("falseLastInBody"), (std::vector<std::string>{"body", "end"}));
}

TEST_F(FlowBranchTest, AThreadWhoseBlockWasDetachedEndsQuietly) {
	EXPECT_TRUE(Run("detach").empty());
	const DBRef block = rig.Script("branches").FindChild("detach");
	block.GetNode()->RemoveChildAt(0);
	rig.spMachine->Update(2.0f);
	// The body it was in still finishes; nothing after it runs.
	EXPECT_EQ(rig.console.FirstWords(), std::vector<std::string>{"inside"});
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
}

TEST_F(FlowBranchTest, CyclesVisitTheirBlocksInTurn) {
	std::vector<std::string> seen;
	for (int i = 0; i < 4; ++i) {
		const std::vector<std::string> marks = Run("turns");
		ASSERT_EQ(marks.size(), 2u);
		EXPECT_EQ(marks[1], "end");
		seen.push_back(marks[0]);
	}
	EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "a"}));
	// Unnamed cycles get names of their own, which are their variables.
	const String& name = rig.Script("branches").FindChild("turns").GetChild(0).GetName();
	EXPECT_EQ(std::strncmp(name.GetText(), "my_cyc", 6), 0);
	EXPECT_NE(name, rig.Script("branches").FindChild("two").GetChild(0).GetName());
	EXPECT_EQ(rig.Var(name.GetText()), 1);
	// A new set-up starts again at the first block.
	rig.Setup("branches");
	EXPECT_EQ(Run("turns")[0], "a");
	// A name without a variable prefix keeps no place.
	EXPECT_EQ(Run("named"), std::vector<std::string>{"a"});
	EXPECT_EQ(Run("named"), std::vector<std::string>{"a"});
	// An empty block is left in the next frame, the cycle in the one after.
	EXPECT_TRUE(Run("emptyChild").empty());
	rig.spMachine->Update(0.1f);
	EXPECT_TRUE(rig.console.FirstWords().empty());
	rig.spMachine->Update(0.1f);
	EXPECT_EQ(rig.console.FirstWords(), std::vector<std::string>{"end"});
	EXPECT_EQ(rig.spMachine->GetThreadCount(), 0u);
}

TEST_F(FlowBranchTest, RandomCyclesNeverRepeatTheLastBlock) {
	GetMathDevice()->Seed(1234);
	std::vector<std::string> two;
	for (int i = 0; i < 4; ++i)
		two.push_back(Run("two")[0]);
	EXPECT_EQ(two, (std::vector<std::string>{"a", "b", "a", "b"}));
	std::string last;
	int counts[4] = {};
	for (int i = 0; i < 1000; ++i) {
		const std::vector<std::string> marks = Run("four");
		ASSERT_EQ(marks.size(), 1u);
		ASSERT_NE(marks[0], last) << i;
		last = marks[0];
		++counts[marks[0][0] - 'a'];
	}
	for (int count : counts)
		EXPECT_GT(count, 100);
}
