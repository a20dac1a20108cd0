// A puppet's death on a world with the walker's ragdoll: the push takes six
// numbers of the shared sequence and queues the impulses of
// tests/golden/world/puppet_die_impulses.txt (VORN_UPDATE_GOLDEN=1 records
// it again); a ragdoll that already lies takes neither; a second after
// death the bodies are let go on every frame.
#include "engine/db/DBResource.h"
#include "engine/platform/MathDevice.h"
#include "engine/world/physics/Physics.h"
#include "game/world/character/AnimationInstanceRagdoll.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/puppet/PuppetInputs.h"
#include "tests/TestPaths.h"
#include "tests/world/RagdollRig.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

// Frozen bodies of the ragdoll, of how many with a rigid body.
UI32 FrozenBodies(const CAnimationInstance_Ragdoll& ragdoll, UI32& uiBodies) {
	UI32 frozen = 0;
	uiBodies = 0;
	for (UI32 i = 0; i < ragdoll.GetBodyCount(); ++i) {
		const CRigidbody* pBody = ragdoll.GetBody(i).m_pRigidbody;
		if (!pBody || !pBody->GetPhysics())
			continue;
		++uiBodies;
		frozen += pBody->GetPhysics()->IsBodyFrozen(pBody) ? 1u : 0u;
	}
	return frozen;
}

void ExpectImpulsesGolden(const std::string& actual) {
	const std::string path = SourcePath("/tests/golden/world/puppet_die_impulses.txt");
	if (std::getenv("VORN_UPDATE_GOLDEN")) {
		std::ofstream(path, std::ios::binary) << actual;
		return;
	}
	std::ifstream in(path, std::ios::binary);
	ASSERT_TRUE(in) << "no " << path << " (VORN_UPDATE_GOLDEN=1 records it)";
	std::stringstream golden;
	golden << in.rdbuf();
	EXPECT_EQ(actual, golden.str());
}

} // namespace

TEST_F(PuppetRagdoll, DeathImpulsesFollowTheSeededDraws) {
	TSmartPtr<CFXPuppet> spPuppet = ReadPuppet();
	ASSERT_TRUE(spPuppet);
	auto* pRagdoll = dynamic_cast<CAnimationInstance_Ragdoll*>(spPuppet->GetRagdoll());
	ASSERT_NE(pRagdoll, nullptr);
	static const char* const s_apszKinds[] = {"push", "topple", "spin_neg", "spin_pos"};
	const Vec3f directions[] = {Vec3f(0.0f, 0.0f, -1.0f), Vec3f(3.0f, 5.0f, 4.0f), Vec3f(0.0f, 1.0f, 0.0f)};
	std::string text = "# seed, direction: kind x y z duration\n";
	bool abKinds[4] = {};
	for (UI32 seed = 1; seed <= 12; ++seed) {
		const Vec3f& d = directions[seed % 3];
		pRagdoll->ClearImpulses();
		GetMathDevice()->Seed(seed);
		spPuppet->Die(d, 0, false);
		char line[160];
		std::snprintf(line, sizeof line, "%u, %g %g %g:\n", seed, double(d.x), double(d.y), double(d.z));
		text += line;
		for (UI32 i = 0; i < pRagdoll->GetImpulseCount(); ++i) {
			const SRagdollImpulse& impulse = pRagdoll->GetImpulse(i);
			ASSERT_GE(impulse.m_iKind, 0);
			ASSERT_LE(impulse.m_iKind, 3);
			abKinds[impulse.m_iKind] = true;
			const Vec3f& v = impulse.m_vVector;
			std::snprintf(line, sizeof line, "  %s %.6f %.6f %.6f %.3f\n", s_apszKinds[impulse.m_iKind], double(v.x),
				double(v.y), double(v.z), double(impulse.m_fDuration));
			text += line;
		}
		// The push comes last, its lift between 0.225 and 0.275.
		ASSERT_GE(pRagdoll->GetImpulseCount(), 1u);
		const SRagdollImpulse& push = pRagdoll->GetImpulse(pRagdoll->GetImpulseCount() - 1);
		EXPECT_EQ(push.m_iKind, SRagdollImpulse::PUSH);
		EXPECT_GE(push.m_vVector.y, 0.225f - 1e-6f);
		EXPECT_LE(push.m_vVector.y, 0.275f + 1e-6f);
		spPuppet->Revive();
	}
	// The seeds reach every kind, so the file holds each formula.
	for (bool bKind : abKinds)
		EXPECT_TRUE(bKind);
	ExpectImpulsesGolden(text);
}

TEST_F(PuppetRagdoll, ASecondAfterDeathTheBodiesAreLetGoEveryFrame) {
	TSmartPtr<CFXPuppet> spPuppet = ReadPuppet();
	ASSERT_TRUE(spPuppet);
	auto* pRagdoll = dynamic_cast<CAnimationInstance_Ragdoll*>(spPuppet->GetRagdoll());
	ASSERT_NE(pRagdoll, nullptr);
	spPuppet->Die(Vec3f(0.0f, 0.0f, 1.0f), 0, false);
	UI32 bodies = 0;
	EXPECT_EQ(FrozenBodies(*pRagdoll, bodies), bodies);
	ASSERT_GT(bodies, 0u);
	// Death times 0.5 and 1.0: still held.
	for (int i = 0; i < 2; ++i) {
		spPuppet->Update(0.5f);
		EXPECT_EQ(FrozenBodies(*pRagdoll, bodies), bodies) << i;
	}
	// 1.5 and on: let go, again on each frame after anything froze them.
	for (int i = 0; i < 3; ++i) {
		spPuppet->Update(0.5f);
		EXPECT_FLOAT_EQ(spPuppet->m_fDeathTime, 1.5f + 0.5f * Real(i));
		EXPECT_EQ(FrozenBodies(*pRagdoll, bodies), 0u) << i;
		pRagdoll->SetDynamic(false);
	}
}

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
