// A puppet's death on a world with the walker's ragdoll: the push takes six
// numbers of the shared sequence and queues its impulses; a ragdoll that
// already lies takes neither.
#include "engine/db/DBResource.h"
#include "game/world/character/AnimationInstanceRagdoll.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/puppet/PuppetInputs.h"
#include "tests/world/RagdollRig.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class PuppetRagdoll : public RagdollRig {
protected:
	// A definition over a skeleton of the walker's bones with the walker's
	// ragdoll and a tree of one idle.
	TSmartPtr<CFXPuppet> ReadPuppet() {
		RegisterPuppetInputType(*m_spDb);
		DBRef def = m_spDb->GetRoot().GetOrCreateChild("doll_def");
		DBRef scene = def.CreateChild("res", "scene");
		CDBNode* pScene = scene.GetNode();
		EXPECT_TRUE(pScene && IsKindOf(pScene, &CDBResource::s_ClassDesc));
		if (!pScene || !IsKindOf(pScene, &CDBResource::s_ClassDesc))
			return nullptr;
		static_cast<CDBResource*>(pScene)->SetObject(BuildSkeleton(1.0f));
		DBRef tree = def.CreateChild("puppet_input", "blend_tree");
		tree.CreateChild("bt_blend", "ROOT");
		def.SetString("ragdoll", "/ragdolls.walker");
		TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(String());
		EXPECT_TRUE(spPuppet->ReadDefinition(def, m_spWorld));
		return spPuppet;
	}
};

} // namespace

TEST_F(PuppetRagdoll, DeathPushesWithSixDrawsAndALyingRagdollTakesNone) {
	TSmartPtr<CFXPuppet> spPuppet = ReadPuppet();
	ASSERT_TRUE(spPuppet);
	auto* pRagdoll = dynamic_cast<CAnimationInstance_Ragdoll*>(spPuppet->GetRagdoll());
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_FALSE(spPuppet->IsRagdollActive());
	for (UI32 seed : {3u, 11u, 29u}) {
		SCOPED_TRACE(seed);
		pRagdoll->ClearImpulses();
		GetMathDevice()->Seed(seed);
		for (int i = 0; i < 6; ++i)
			GetMathDevice()->RandomUnit();
		const Real seventh = GetMathDevice()->RandomUnit();
		GetMathDevice()->Seed(seed);
		spPuppet->Die(Vec3f(0.0f, 0.0f, -1.0f), 0, false);
		EXPECT_EQ(GetMathDevice()->RandomUnit(), seventh);
		// The push always; a topple or a spin besides, at most one of them.
		EXPECT_GE(pRagdoll->GetImpulseCount(), 1u);
		EXPECT_LE(pRagdoll->GetImpulseCount(), 2u);
		spPuppet->Revive();
	}

	// Lying already: no push, no draw.
	pRagdoll->ClearImpulses();
	pRagdoll->m_uiState = CAnimationInstance::STATE_PLAYING;
	pRagdoll->m_fWeight = 1.0f;
	EXPECT_TRUE(spPuppet->IsRagdollActive());
	EXPECT_TRUE(spPuppet->ShouldHideWeapon());
	GetMathDevice()->Seed(5);
	const Real first = GetMathDevice()->RandomUnit();
	GetMathDevice()->Seed(5);
	spPuppet->Die(Vec3f(1.0f, 0.0f, 0.0f), 0, false);
	EXPECT_EQ(GetMathDevice()->RandomUnit(), first);
	EXPECT_EQ(pRagdoll->GetImpulseCount(), 0u);
}
