// The puppet's blend-tree inputs: the parameters a text file and a tree see,
// their defaults, a deep copy's own storage, and what binding a tree leaves
// in the death type's range.
#include "tests/world/puppet/PuppetRig.h"

#include "engine/scene/anim/DBBlendTree.h"

using namespace vorn;
using namespace vorn::test;

namespace {

using Inputs = CDBFXPuppet_BlendTreeInputs;

// Loads blend-tree definitions from the fixture's database and checks that the typed node and the
// parameters read by name are one and the same storage. AsInputs gives the typed node, or null for
// an empty reference or a node of another class, so the tests assert its result before use. The
// fixture, and its database with it, is built anew for each test, so a write in one does not reach
// the next.
Inputs* AsInputs(const DBRef& ref) {
	CDBNode* pNode = ref.GetNode();
	return pNode && IsKindOf(pNode, &Inputs::s_ClassDesc) ? static_cast<Inputs*>(pNode) : nullptr;
}

} // namespace

using PuppetInputs = PuppetFixture;

TEST_F(PuppetInputs, AFileWithOneKeyKeepsEveryOtherDefaultAndListsTheParametersInTableOrder) {
	Inputs* pInputs = AsInputs(Def("only_turn"));
	ASSERT_NE(pInputs, nullptr);
	EXPECT_EQ(Inputs::s_Creator.GetClassId(), 0x42506264u);
	EXPECT_STREQ(pInputs->GetClassDesc()->pszName, "CDBFXPuppet_BlendTreeInputs");
	const SPuppetRangedInput& turn = pInputs->Input(Inputs::TURN_SPEED);
	EXPECT_EQ(turn.m_fValue, 1.0f);
	EXPECT_EQ(turn.m_fMax, 8.0f);
	// Every other input at the table's default: value 0 (turn_speed 1),
	// minimum 0, maximum 1 (melee 3, death_type 2), no wrap.
	for (UI32 i = 0; i < Inputs::INPUT_COUNT; ++i) {
		const auto which = Inputs::EInput(i);
		const SPuppetRangedInput& input = pInputs->Input(which);
		SCOPED_TRACE(Inputs::GetInputName(which));
		EXPECT_EQ(input.m_fMin, 0.0f);
		EXPECT_FALSE(input.m_bWrap);
		if (which == Inputs::TURN_SPEED)
			continue;
		EXPECT_EQ(input.m_fValue, 0.0f);
		EXPECT_EQ(input.m_fMax, which == Inputs::MELEE ? 3.0f : (which == Inputs::DEATH_TYPE ? 2.0f : 1.0f));
	}
	for (UI32 i = 0; i < Inputs::DELAY_COUNT; ++i)
		EXPECT_EQ(pInputs->GetAttackDelay(Inputs::EAttackDelay(i)), 0.0f);

	const TArray<String> names = pInputs->GetParamNames();
	// Each input has four names in a row and the delays follow with one each, so input i starts at
	// i * 4. The count is asserted first because the lines below index by it.
	ASSERT_EQ(names.GetCount(), Inputs::INPUT_COUNT * 4 + Inputs::DELAY_COUNT);
	const char* const kSuffixes[] = {"", "_min", "_max", "_wrap"};
	for (UI32 i = 0; i < Inputs::INPUT_COUNT; ++i)
		for (UI32 k = 0; k < 4; ++k)
			EXPECT_EQ(names[i * 4 + k], String(Inputs::GetInputName(Inputs::EInput(i))) + String(kSuffixes[k]));
	EXPECT_EQ(names[Inputs::INPUT_COUNT * 4], String("attack_delay_gun"));
	EXPECT_EQ(names[Inputs::INPUT_COUNT * 4 + 2], String("attack_delay_beavy"));
	EXPECT_EQ(names[Inputs::INPUT_COUNT * 4 + 6], String("attack_delay_charge"));
	// A parameter set by name is the field.
	Def("only_turn").SetReal("aim_yaw", 33.0f);
	EXPECT_EQ(pInputs->Input(Inputs::AIM_YAW).m_fValue, 33.0f);
}

TEST_F(PuppetInputs, ADeepCopyHasTheSameValuesInItsOwnStorage) {
	const DBRef original = Def("tree");
	const DBRef copy = original.Clone();
	Inputs* pOriginal = AsInputs(original);
	Inputs* pCopy = AsInputs(copy);
	ASSERT_TRUE(pOriginal && pCopy);
	// 0.35 comes from the loaded definition. A delay defaults to 0, so a copy made of defaults
	// would fail here.
	EXPECT_FLOAT_EQ(pCopy->GetAttackDelay(Inputs::DELAY_GUN), 0.35f);
	EXPECT_TRUE(copy.FindChild("ROOT").IsValid());
	pCopy->Input(Inputs::MOVE).m_fValue = 0.75f;
	// The fallback of -1 is neither 0 nor 0.75, so a parameter that is not found cannot pass for a
	// value.
	EXPECT_EQ(copy.GetReal("move", -1.0f), 0.75f);
	EXPECT_EQ(pOriginal->Input(Inputs::MOVE).m_fValue, 0.0f);
	EXPECT_EQ(original.GetReal("move", -1.0f), 0.0f);
}

TEST_F(PuppetInputs, BindingATreeRewritesTheDeathTypesMaximumOnlyThroughFeedback) {
	struct SCase {
		const char* pszTree;
		float fMax;
	};
	for (const SCase& c : {SCase{"tree", 0.001f}, SCase{"tree_deaths", 2.0f}}) {
		SCOPED_TRACE(c.pszTree);
		const DBRef copy = Def(c.pszTree).Clone();
		Inputs* pInputs = AsInputs(copy);
		ASSERT_NE(pInputs, nullptr);
		// 2 is the default maximum as well as what "tree_deaths" should end with, so a small value
		// is planted first. After Init, 0.001 means nobody wrote the maximum and 2 means the tree
		// did.
		pInputs->Input(Inputs::DEATH_TYPE).m_fMax = 0.001f;
		CDBNode* pRoot = copy.FindChild("ROOT").GetNode();
		ASSERT_TRUE(pRoot && IsKindOf(pRoot, &CDBBlendTreeNode::s_ClassDesc));
		TSmartPtr<CSGAnimation> spModel = BuildPuppetBody();
		static_cast<CDBBlendTreeNode*>(pRoot)->Init(copy, spModel);
		EXPECT_FLOAT_EQ(pInputs->Input(Inputs::DEATH_TYPE).m_fMax, c.fMax);
	}
}
