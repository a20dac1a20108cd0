// Value expressions: the integer reader, literals, the variable stores by
// prefix, and dotted names that reach the owner and level objects.
#include "tests/flow/FlowRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using vorn::test::SFlowRig;

TEST(FlowParseIntegerTest, ReadsAsTheFlowCodeExpects) {
	// Blanks and tabs before the sign are skipped, and an x after a leading digit switches to
	// hexadecimal whatever that digit is, so "5x10" reads 0x10, or 16. Blanks after the x are
	// skipped too. Reading stops at the first character that doesn't fit, and no digits give 0.
	// Values wrap at 32 bits: 4294967297 is 2^32 + 1 and reads 1.
	const std::pair<const char*, I32> cases[] = {{"42", 42}, {" 42", 42}, {"\t-7", -7}, {"+8", 8}, {"0X1f", 31},
		{"0x", 0}, {"5x10", 16}, {"0x 1A", 26}, {"abc", 0}, {"", 0}, {"  \t ", 0}, {"4294967297", 1}, {"12abc", 12},
		{"-", 0}, {"2147483648", I32(0x80000000u)}};
	for (const auto& c : cases)
		EXPECT_EQ(ParseInteger(c.first), c.second) << '"' << c.first << '"';
}

namespace {

struct FlowValuesTest : ::testing::Test {
	FlowValuesTest() : rig("threads.hxx") {
		rig.Setup("rules");
		spInstr = MakeRef<CDBFlowInstruction>();
		spThread = NewThread(rig.spMachine);
	}
	TSmartPtr<CFlowThread> NewThread(CFlowMachine* pMachine) {
		return MakeRef<CFlowThread>(rig.Script("rules"), pMachine, &rig.world);
	}
	// Without a thread argument the fixture's own thread evaluates, which runs on the rig's
	// machine.
	I32 Get(const char* expression, CFlowThread* pThread = nullptr) {
		return spInstr->GetValue(pThread ? *pThread : *spThread, String(expression));
	}
	void Set(const char* name, I32 value, CFlowThread* pThread = nullptr) {
		spInstr->SetValue(pThread ? *pThread : *spThread, String(name), value);
	}

	SFlowRig rig;
	TSmartPtr<CDBFlowInstruction> spInstr;
	TSmartPtr<CFlowThread> spThread;
};

} // namespace

TEST_F(FlowValuesTest, LiteralsStartWithADigit) {
	// "-1" and " 5" read 0 here although ParseInteger accepts both: without a digit in first place
	// the text is taken as a name, and that name holds nothing.
	const std::pair<const char*, I32> cases[] = {
		{"12", 12}, {"0x1F", 31}, {"7abc", 7}, {"-1", 0}, {" 5", 0}, {"", 0}, {"x", 0}};
	for (const auto& c : cases)
		EXPECT_EQ(Get(c.first), c.second) << '"' << c.first << '"';
	// A literal names nothing to write.
	Set("5", 9);
	EXPECT_EQ(Get("5"), 5);
}

TEST_F(FlowValuesTest, PrefixesChooseTheStore) {
	Set("my_x", 1);
	Set("me_x", 2);
	EXPECT_EQ(Get("my_x"), 1);
	EXPECT_EQ(Get("me_x"), 2);
	// Prefixes are case sensitive, unlike the "ME" of a dotted name further down.
	EXPECT_EQ(Get("Me_x"), 0);
	EXPECT_EQ(Get("never_written"), 0);
	// Temporary variables are shared by the machine's threads.
	TSmartPtr<CFlowThread> spOther = NewThread(rig.spMachine);
	Set("tmp_x", 3);
	EXPECT_EQ(Get("tmp_x", spOther), 3);
	// The world machine's store is every machine's "all_".
	Set("all_x", 4);
	EXPECT_EQ(Get("all_x"), 4);
	EXPECT_EQ(Get("my_x"), 1);
	TSmartPtr<CFlowMachine> spCharacterMachine = MakeRef<CFlowMachine>();
	spCharacterMachine->Setup(&rig.world, rig.Script("rules"), nullptr);
	TSmartPtr<CFlowThread> spCharacterThread = NewThread(spCharacterMachine);
	EXPECT_EQ(Get("all_x", spCharacterThread), 4);
	// The "my_" value written above belongs to the rig's machine, so a second machine sees its own
	// empty store.
	EXPECT_EQ(Get("my_x", spCharacterThread), 0);
	Set("all_y", 5, spCharacterThread);
	EXPECT_EQ(Get("all_y"), 5);
	// Setting up the rig's machine again empties the shared store, which the other machine's
	// thread sees at once.
	rig.Setup("rules");
	EXPECT_EQ(Get("all_x", spCharacterThread), 0);
}

TEST_F(FlowValuesTest, ADotAfterAPrefixNamesNothing) {
	Set("my_a.b", 5);
	EXPECT_EQ(Get("my_a.b"), 0);
	EXPECT_EQ(Get("my_a"), 0);
	// The count shows that the write created no parameter under a shortened or altered name
	// either.
	EXPECT_EQ(rig.spMachine->GetVariables().GetNode()->GetParamCount(), 0u);
}

TEST_F(FlowValuesTest, DottedNamesReachTheOwnerLocatorsAndSignals) {
	CRefObject* pOwner = rig.world.Place("owner_spot");
	rig.spMachine->Setup(&rig.world, rig.Script("rules"), pOwner);
	// The value is planted once under the owner. The reads through "ME", "me" and the locator's
	// name must all find it, so the first part selects an object and is not part of what tells
	// values apart.
	rig.world.m_Values[test::CFlowFakeWorld::Key(pOwner, String("me.IsBroken").SplitAtChar('.'))] = 1;
	EXPECT_EQ(Get("ME.IsBroken"), 1);
	EXPECT_EQ(Get("me.IsBroken"), 1);
	EXPECT_EQ(Get("owner_spot.IsBroken"), 1);
	EXPECT_EQ(Get("nowhere.IsBroken"), 0);
	EXPECT_EQ(Get("me"), 0);
	// "mission" reads the world's signals and writes to a locator of that name.
	EXPECT_EQ(Get("mission.signal.3.off"), 1);
	EXPECT_EQ(Get("mission.signal.3.on"), 0);
	rig.world.m_afSignals[3] = 1.0f;
	EXPECT_EQ(Get("mission.signal.3.on"), 1);
	// No locator called "mission" exists yet, so this write is dropped, and the signal keeps its
	// 1.0.
	Set("mission.signal.3.on", 0);
	EXPECT_EQ(rig.world.m_afSignals[3], 1.0f);
	CRefObject* pMission = rig.world.Place("mission");
	Set("mission.signal.3.on", 7);
	EXPECT_EQ(rig.world.m_Values[test::CFlowFakeWorld::Key(pMission, String("mission.signal.3.on").SplitAtChar('.'))], 7);
	// An owner that is gone reads 0.
	rig.world.m_Objects.erase("owner_spot");
	EXPECT_EQ(Get("me.IsBroken"), 0);
}
