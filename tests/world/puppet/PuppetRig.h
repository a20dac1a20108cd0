// A small body for the puppet tests: an animated node "body" with the named
// nodes a puppet looks for and one clip per channel of the fixture trees
// (tests/fixtures/world/puppet/puppets.hxx), each a second at 10 frames a
// second that moves one node's position along y. "walk" lifts the feet in
// turn. The database knows the puppet's and the world's node classes.
#pragma once

#include "engine/db/DBResource.h"
#include "engine/db/DBKinds.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/puppet/PuppetInputs.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn::test {

inline TSmartPtr<CAnimationData> PuppetClip(const char* target, float (*height)(UI32 frame)) {
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 10;
	spClip->m_uiFrameCount = 10;
	CAnimationData::SChannel* pChannel =
		spClip->AddChannel("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, 1);
	pChannel->m_aTargets[0].m_strName = String(target);
	for (UI32 f = 0; f < 10; ++f) {
		pChannel->m_aData[f * 3 + 0] = 0.0f;
		pChannel->m_aData[f * 3 + 1] = height(f);
		pChannel->m_aData[f * 3 + 2] = 0.0f;
	}
	return spClip;
}

inline TSmartPtr<CSGAnimation> BuildPuppetBody() {
	TSmartPtr<CSGAnimation> spBody = MakeRef<CSGAnimation>("body");
	for (const char* name : {"head", "torso", "com", "L_foot", "R_foot", "mesh_alive", "mesh_corspe_1",
			 "mesh_corspe_2", "mesh_corspe_3"})
		spBody->AddChild(MakeRef<CSGNode>(name));
	auto add = [&](const char* name, CAnimationData* pClip) {
		CAnimationInstance* pInstance = new CAnimationInstance(name);
		pInstance->SetClip(pClip);
		if (!spBody->AddAnimation(pInstance))
			delete pInstance;
	};
	TSmartPtr<CAnimationData> spStill = PuppetClip("torso", [](UI32) { return 1.2f; });
	for (const char* name : {"idle", "fire", "fire_alt", "die", "DAMAGE_FRONT", "DAMAGE_BACK", "DAMAGE_LEFT",
			 "DAMAGE_RIGHT", "IDLE_A", "IDLE_B", "IDLE_C", "open_hatch", "salute"})
		add(name, spStill);
	add("walk", PuppetClip("L_foot", [](UI32 f) { return f < 5 ? 0.0f : 0.3f; }));
	return spBody;
}

// The fixture's definitions with the rig's body as every "scene".
struct PuppetFixture : ::testing::Test {
	PuppetFixture()
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		GetMathDevice()->Seed(5);
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
		SetDBKindRegistrations(s_apfn, 1);
		spDb = test::MakeWorldDatabase();
		spDb->GetRoot().Rename("SG");
		RegisterPuppetInputType(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("puppet/puppets.hxx", spDb->GetRoot()), 1);
		spBody = BuildPuppetBody();
		const DBRef puppets = spDb->GetRoot().FindChild("puppet");
		for (I32 i = 0; i < I32(puppets.GetChildCount()); ++i) {
			CDBNode* pScene = puppets.GetChild(i).FindChild("scene").GetNode();
			if (pScene && IsKindOf(pScene, &CDBResource::s_ClassDesc))
				static_cast<CDBResource*>(pScene)->SetObject(spBody);
		}
	}
	DBRef Def(const char* name) const { return spDb->GetRoot().FindChild("puppet").FindChild(name); }
	// A puppet of the definition read without a world, or null.
	TSmartPtr<CFXPuppet> Read(const char* name) {
		const DBRef def = Def(name);
		static const String s_strPlain;
		TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(def.GetString("puppet", s_strPlain));
		return spPuppet->ReadDefinition(def, nullptr) ? spPuppet : TSmartPtr<CFXPuppet>();
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CSGAnimation> spBody;
};

} // namespace vorn::test
