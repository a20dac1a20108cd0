// The eighteen instruction types: read from a text source by type name with
// their fields and defaults, their class ids, a written and read stream, and
// the empty node each makes.
#include "engine/core/io/MemoryStream.h"
#include "tests/flow/FlowRig.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using vorn::test::SFlowRig;

namespace {

// One row of the table: the name of a child in the fixture, the class and id its creator must
// report, and the parameter values it must hold. A row checks just the parameters it lists, so a
// new field goes untested until it is added here.
struct SFlowTypeCase {
	const char* node;
	const char* className;
	UI32 classId;
	// "name=value" pairs of string parameters, then real and bool ones.
	std::vector<std::pair<const char*, const char*>> strings;
	std::vector<std::pair<const char*, Real>> reals;
	std::vector<std::pair<const char*, bool>> bools;
};

// Built on the first call and then shared, so the text pass and the stream pass compare against
// the same rows. Rows are found by node name, so their order is free.
const std::vector<SFlowTypeCase>& FlowTypeCases() {
	static const std::vector<SFlowTypeCase> cases = {
		{"instr", "CDBFlowInstruction", 0x534e4966, {}, {}, {}},
		{"cmd", "CDBFlowCmd", 0x444d4366, {{"cmd", "echo a"}}, {}, {}},
		{"signal", "CDBFlowSignal", 0x4e475366, {{"cmd", "mission b"}}, {}, {}},
		{"sync", "CDBFlowSyncCmd", 0x4d435366, {{"cmd", "sim ready"}}, {}, {}},
		{"wait", "CDBFlowWait", 0x49415766, {}, {{"dur", 2.5f}}, {}},
		{"cycle", "CDBFlowCycle", 0x43594366, {}, {}, {{"rand", true}}},
		{"assign", "CDBFlowSet", 0x54455366, {{"a", "my_a"}, {"b", "1"}, {"op", "*"}, {"c", "2"}}, {}, {}},
		{"if", "CDBFlowIf", 0x46495f66, {{"a", "my_a"}, {"op", "!="}, {"b", "3"}}, {}, {}},
		{"else_if", "CDBFlowElseIf", 0x46494566, {{"a", ""}, {"op", "<"}, {"b", ""}}, {}, {}},
		{"else", "CDBFlowElse", 0x534c4566, {}, {}, {}},
		{"actor", "CDBFlowActor", 0x54434166, {{"who", "w"}, {"act", "a"}, {"gen", "g"}, {"loc", "l"}, {"txt", "t"}}, {},
			{}},
		{"dialog", "CDBFlowDialog", 0x41494466, {{"who", ""}, {"emo", "e"}, {"loc", ""}, {"txt", ""}}, {{"t", 4.0f}}, {}},
		{"dia", "CDBFlowDia", 0x32494466, {{"cmd", "d"}}, {{"t", -1.0f}}, {}},
		{"comment", "CDBFlowComment", 0x544d4366, {{"who", ""}, {"loc", ""}, {"txt", "c"}}, {}, {{"sync", true}}},
		{"obj_new", "CDBFlowObjectiveNew", 0x6e424f66, {{"obj", "o1"}}, {}, {}},
		{"obj_complete", "CDBFlowObjectiveComplete", 0x63424f66, {{"obj", ""}}, {}, {}},
		{"obj_fail", "CDBFlowObjectiveFail", 0x66424f66, {{"obj", "o3"}}, {}, {}},
		{"obj_remove", "CDBFlowObjectiveRemove", 0x72424f66, {{"obj", "o4"}}, {}, {}},
	};
	return cases;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves just this helper, not the
// test that called it; "where" tells in the message which pass failed.
void FlowExpectFields(const CDBNode* pNode, const SFlowTypeCase& c, const char* where) {
	ASSERT_NE(pNode, nullptr) << c.node << where;
	EXPECT_STREQ(pNode->GetClassDesc()->pszName, c.className) << c.node << where;
	EXPECT_EQ(pNode->GetCreator()->GetClassId(), c.classId) << c.node;
	for (const auto& s : c.strings) {
		// The null default tells a missing parameter from an empty one: "else_if" must really hold
		// "a" as an empty string.
		const String* pValue = pNode->GetString(s.first, nullptr);
		ASSERT_NE(pValue, nullptr) << c.node << "." << s.first << where;
		EXPECT_STREQ(pValue->GetText(), s.second) << c.node << "." << s.first << where;
	}
	// No row expects -99, so a missing real cannot pass as a match; the "t" of "dia" is itself
	// negative, -1.
	for (const auto& r : c.reals)
		EXPECT_EQ(pNode->GetReal(r.first, -99.0f), r.second) << c.node << "." << r.first << where;
	// The default is the opposite of the expected value: if "rand" were missing, the call would
	// give false where true is expected.
	for (const auto& b : c.bools)
		EXPECT_EQ(pNode->GetBool(b.first, !b.second), b.second) << c.node << "." << b.first << where;
}

} // namespace

TEST(FlowNodeTypesTest, EveryTypeLoadsWithItsFieldsAndComesBackFromAStream) {
	SFlowRig rig("types.hxx");
	const DBRef types = rig.Script("types");
	// Matches the rows of the table, so a node added to the fixture without a row fails here.
	ASSERT_EQ(types.GetChildCount(), 18);
	for (const SFlowTypeCase& c : FlowTypeCases()) {
		const DBRef node = types.FindChild(c.node);
		FlowExpectFields(node.GetNode(), c, " (text)");
		const CDBNodePtr spNew = node.GetNode()->CreateNew();
		ASSERT_TRUE(spNew);
		EXPECT_STREQ(spNew->GetClassDesc()->pszName, c.className);
		EXPECT_TRUE(IsKindOf(spNew.Get(), &CDBFlowInstruction::s_ClassDesc));
		// Compares pointers: the factory must give back the very creator the node holds, not
		// another with the same name.
		EXPECT_EQ(rig.console.m_Database.GetObjectFactory().FindCreatorByName(node.GetNode()->GetCreator()->GetTypeName()),
			node.GetNode()->GetCreator());
	}
	CMemoryStream stream;
	ASSERT_TRUE(rig.console.m_Database.WriteNode(&stream, types));
	// Writing leaves the position at the end, so reading has to begin from the start again.
	stream.Seek(0, SEEK_ORIGIN_START);
	const CDBNodePtr spRead = rig.console.m_Database.ReadNode(&stream);
	ASSERT_TRUE(spRead);
	ASSERT_EQ(spRead->GetChildCount(), 18u);
	for (const SFlowTypeCase& c : FlowTypeCases())
		FlowExpectFields(spRead->FindChildByName(c.node), c, " (stream)");
}
