// Blend trees read from a database source and bound to an animated node:
// positions across children (clamped, snapped, wrapped, an empty range, a
// range from the children), the layer rule under one-shots, channels
// fading in, lasting and losing their target, signals, shared slots, the
// selection made at binding, and inputs that are not finite numbers.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "tests/TestPaths.h"
#include "tests/scene/anim/AnimRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using namespace vorn;
using namespace vorn::test;

namespace {

class BlendTreeTest : public ::testing::Test {
protected:
	void SetUp() override {
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
		SetDBKindRegistrations(s_apfn, 1);
		m_spDb = new CDatabase();
		m_pConsole = new CDBConsole(m_spDb, 0);
		std::ifstream in(vorn::test::SourcePath("/tests/fixtures/scene/blend_trees.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		m_pConsole->Execute(text.str().c_str());
		m_Inputs = m_spDb->GetRoot().ResolvePath("bt.inputs");
		ASSERT_TRUE(m_Inputs.IsValid());
		m_spNode->AddChild(MakeRef<CSGNode>("bone"));
		for (const char* name : {"a", "b", "c", "d", "e"})
			AddInstance(*m_spNode, name,
				MakeClip("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, "bone", 4, {}));
	}
	void TearDown() override {
		m_Tree = DBRef();
		delete m_pConsole;
		m_spDb = nullptr;
		CDBConsole::FreeLexicons();
	}
	// A bound clone of the named tree.
	CDBBlendTreeNode* Bind(const char* name) {
		m_Tree = m_spDb->GetRoot().ResolvePath((std::string("bt.") + name).c_str()).Clone();
		CDBBlendTreeNode* pRoot = IsKindOf(m_Tree.Get(), &CDBBlendTreeNode::s_ClassDesc)
			? static_cast<CDBBlendTreeNode*>(m_Tree.Get())
			: nullptr;
		EXPECT_NE(pRoot, nullptr) << name;
		if (pRoot) {
			pRoot->Init(m_Inputs, m_spNode);
			pRoot->Prune();
		}
		return pRoot;
	}
	void Set(const char* input, float value) { m_Inputs.Get()->SetReal(input, value); }
	// The weight each instance plays at; 0 for a stopped one.
	std::vector<float> Weights() const {
		std::vector<float> out;
		for (UI32 i = 0; i < m_spNode->GetInstanceCount(); ++i) {
			const CAnimationInstance* p = m_spNode->GetInstance(I32(i));
			out.push_back(p->m_uiState == CAnimationInstance::STATE_PLAYING ? p->m_fWeight : 0.0f);
		}
		return out;
	}
	static void ExpectWeights(const std::vector<float>& got, const std::vector<float>& expected, const char* what) {
		ASSERT_EQ(got.size(), expected.size());
		for (size_t i = 0; i < got.size(); ++i)
			EXPECT_NEAR(got[i], expected[i], 1e-5f) << what << " instance " << i;
	}

	TSmartPtr<CDatabase> m_spDb;
	CDBConsole* m_pConsole = nullptr;
	DBRef m_Inputs;
	DBRef m_Tree;
	TSmartPtr<CSGAnimation> m_spNode = MakeRef<CSGAnimation>("rig");
};

} // namespace

TEST_F(BlendTreeTest, APositionSharesTheWeightBetweenTheTwoNearestChildren) {
	struct SCase {
		const char* tree;
		const char* input;
		float value;
		std::vector<float> weights;
	};
	const SCase cases[] = {
		{"blend3", "pos", 0.5f, {0.5f, 0.5f, 0, 0, 0}},
		{"blend3", "pos", 2, {0, 0, 1, 0, 0}},
		{"blend3", "pos", 7, {0, 0, 1, 0, 0}},
		{"snap3", "pos", 0.7f, {0, 1, 0, 0, 0}},
		{"snap3", "pos", 0.5f, {1, 0, 0, 0, 0}},
		{"wrap4", "wrap", 0.9f, {0.6f, 0, 0, 0.4f, 0}},
		{"wrap4", "wrap", 1.2f, {0.2f, 0.8f, 0, 0, 0}},
		// Far outside and not finite: whole periods off, or the minimum.
		{"wrap4", "wrap", 1000.25f, {0, 1, 0, 0, 0}},
		{"wrap4", "wrap", std::numeric_limits<float>::quiet_NaN(), {1, 0, 0, 0, 0}},
		{"blend3", "pos", std::numeric_limits<float>::quiet_NaN(), {1, 0, 0, 0, 0}},
		{"blend3", "pos", -1e30f, {1, 0, 0, 0, 0}},
		{"flat", "flat", 5, {1, 0, 0, 0, 0}},
		{"shared", "pos", 0.5f, {1, 0, 0, 0, 0}},
	};
	for (const SCase& c : cases) {
		CDBBlendTreeNode* pRoot = Bind(c.tree);
		ASSERT_NE(pRoot, nullptr);
		Set(c.input, c.value);
		pRoot->Update(0.01f);
		ExpectWeights(Weights(), c.weights, c.tree);
		m_spNode->ResetAll();
	}
	// Huge inputs leave every weight finite.
	for (float value : {1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
		CDBBlendTreeNode* pRoot = Bind("wrap4");
		Set("wrap", value);
		pRoot->Update(0.01f);
		for (float w : Weights())
			EXPECT_TRUE(std::isfinite(w)) << value;
	}
	CDBBlendTreeNode* pShared = Bind("shared");
	EXPECT_EQ(pShared->GetSlotCount(), 1u);
}

TEST_F(BlendTreeTest, AFeedbackRangeFollowsTheChildrenAndASelectionKeepsOneChild) {
	CDBBlendTreeNode* pFeedback = Bind("feedback");
	ASSERT_NE(pFeedback, nullptr);
	EXPECT_FLOAT_EQ(m_Inputs.Get()->GetReal("fb_max", 0), 4);
	CDBBlendTreeNode* pSelect = Bind("select");
	ASSERT_EQ(pSelect->GetNumChildren(), 1u);
	EXPECT_EQ(pSelect->GetChildAt(0)->GetName(), String("second"));
	// The discarded child made no slot.
	pSelect->Update(0.01f);
	ExpectWeights(Weights(), {0, 1, 0, 0, 0}, "select");
	m_spNode->ResetAll();
	CDBBlendTreeNode* pPlain = Bind("plain");
	pPlain->Update(0.01f);
	ExpectWeights(Weights(), {0, 0, 0, 0, 0}, "plain");
}

TEST_F(BlendTreeTest, ChannelsFadeInUnderTheLayerRuleAndFadeOutWhenNoLongerRefreshed) {
	CDBBlendTreeNode* pRoot = Bind("layer");
	ASSERT_NE(pRoot, nullptr);
	const I32 fire = pRoot->FindAnim("FIRE");
	EXPECT_EQ(fire, 0);
	EXPECT_EQ(pRoot->FindAnim("fir"), -1);
	// Weight 2 clamps to 1; fading in at 10 a second.
	pRoot->PlayAnim(fire, 2, -1, 10, 10);
	pRoot->Update(0.05f);
	EXPECT_FLOAT_EQ(pRoot->GetAnimWeight(fire), 0.5f);
	ExpectWeights(Weights(), {0.5f, 0.5f, 0, 0, 0}, "half");
	pRoot->Update(0.05f);
	EXPECT_FLOAT_EQ(pRoot->GetAnimWeight(fire), 1);
	EXPECT_TRUE(pRoot->IsAnimPlaying(fire));
	// At channel weight 0.3 the base layer keeps 0.7.
	pRoot->PlayAnim(fire, 0.3f, -1, 1000, 1000);
	pRoot->Update(0.05f);
	ExpectWeights(Weights(), {0.7f, 0.3f, 0, 0, 0}, "layer");
	// A duration of 1: once passed, the target loses 10 % an update.
	pRoot->PlayAnim(fire, 1, 1, 1000, 1000);
	pRoot->Update(0.6f);
	pRoot->Update(0.6f);
	EXPECT_FLOAT_EQ(pRoot->GetChannel(fire)->m_fTarget, 1);
	pRoot->Update(0.6f);
	EXPECT_FLOAT_EQ(pRoot->GetChannel(fire)->m_fTarget, 0.9f);
	EXPECT_FALSE(pRoot->IsAnimPlaying(fire));
	pRoot->Update(0);
	EXPECT_NEAR(pRoot->GetChannel(fire)->m_fTarget, 0.81f, 1e-6f);
	pRoot->StopAnim(fire, true);
	EXPECT_FLOAT_EQ(pRoot->GetAnimWeight(fire), 0);

	// A one-shot that gets no weight is not refreshed: its target goes at the
	// next update with time passing, not before.
	CDBBlendTreeNode* pHidden = Bind("hidden");
	Set("pos", 0);
	const I32 poke = pHidden->FindAnim("poke");
	pHidden->PlayAnim(poke, 1, -1, 10, 10);
	pHidden->Update(0);
	EXPECT_FLOAT_EQ(pHidden->GetChannel(poke)->m_fTarget, 1);
	pHidden->Update(0.1f);
	EXPECT_FLOAT_EQ(pHidden->GetChannel(poke)->m_fTarget, 0);
}

TEST_F(BlendTreeTest, SignalsGatherTheWeightsOfTheNodesThatReport) {
	CDBBlendTreeNode* pRoot = Bind("signals");
	ASSERT_NE(pRoot, nullptr);
	const I32 sig = pRoot->FindSignal("SIG");
	ASSERT_EQ(sig, 0);
	pRoot->Update(0.01f);
	EXPECT_NEAR(pRoot->GetSignal(sig)->m_fMaximum, 0.5f, 1e-6f);
	EXPECT_NEAR(pRoot->GetSignal(sig)->m_fSum, 0.8f, 1e-6f);
	EXPECT_EQ(pRoot->GetSignal(5), nullptr);
	// A tree whose owner died does nothing.
	m_spNode = nullptr;
	pRoot->Update(0.01f);
}
