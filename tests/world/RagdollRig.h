// The ragdoll tests' rig: a game world standing on the fixtures'
// two-triangle floor (y = 0 over -20..20), its tile map open for water
// cells, the ragdoll definitions of tests/fixtures/scene/ragdolls.hxx and a
// seven-bone skeleton shaped like the sample walker, its hips at a height.
#pragma once

#include "engine/db/console/DBConsole.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/anim/SGAnimation.h"
#include "game/world/character/AnimationInstanceRagdoll.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"
#include "tests/world/physics/PhysicsTestUtil.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace vorn::test {

inline TSmartPtr<CSGAnimation> BuildSkeleton(float fHipsHeight, const char* pszName = "doll") {
	struct SBone {
		const char* name;
		const char* parent;
		Vec3f rest;
	};
	const SBone bones[] = {
		{"hips", nullptr, Vec3f(0, fHipsHeight, 0)},
		{"spine", "hips", Vec3f(0, 0.3f, 0)},
		{"head", "spine", Vec3f(0, 0.45f, 0)},
		{"arm_l", "spine", Vec3f(-0.25f, 0.35f, 0)},
		{"arm_r", "spine", Vec3f(0.25f, 0.35f, 0)},
		{"leg_l", "hips", Vec3f(-0.12f, 0, 0)},
		{"leg_r", "hips", Vec3f(0.12f, 0, 0)},
	};
	TSmartPtr<CSGAnimation> spDoll = MakeRef<CSGAnimation>(pszName);
	std::map<std::string, CSGNode*> made;
	for (const SBone& bone : bones) {
		CSGNode* pBone = new CSGNode(bone.name);
		pBone->SetTransform(At(bone.rest.x, bone.rest.y, bone.rest.z));
		if (bone.parent)
			made[bone.parent]->AddChild(pBone);
		else
			spDoll->AddChild(pBone);
		made[bone.name] = pBone;
	}
	spDoll->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spDoll;
}

class RagdollRig : public PhysicsFixture {
protected:
	RagdollRig() {
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
		SetDBKindRegistrations(s_apfn, 1);
		m_spDb = MakeWorldDatabase();
		m_pConsole = new CDBConsole(m_spDb, 0);
		std::ifstream in(vorn::test::SourcePath("/tests/fixtures/scene/ragdolls.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		m_pConsole->Execute(text.str().c_str());
		m_spWorld = MakeInitialisedWorld<CGameWorld>(m_spDb);
		m_spWorld->GetCollision()->SetStaticCollision(m_spFloor);
	}
	~RagdollRig() override {
		m_spDoll = nullptr;
		m_spWorld = nullptr;
		delete m_pConsole;
		m_spDb = nullptr;
		CDBConsole::FreeLexicons();
	}

	DBRef Definition(const char* pszName) const {
		return m_spDb->GetRoot().ResolvePath((std::string("ragdolls.") + pszName).c_str());
	}
	// A ragdoll of the definition added to a new skeleton (which binds it).
	CAnimationInstance_Ragdoll* AddRagdoll(const char* pszDef, float fHipsHeight = 2.0f, float fMassScale = 1.0f) {
		m_spDoll = BuildSkeleton(fHipsHeight);
		CAnimationInstance_Ragdoll* pRagdoll =
			CAnimationInstance_Ragdoll::Create("ragdoll", Definition(pszDef), m_spWorld, nullptr, fMassScale);
		EXPECT_NE(pRagdoll, nullptr);
		if (pRagdoll && !m_spDoll->AddAnimation(pRagdoll)) {
			delete pRagdoll;
			return nullptr;
		}
		return pRagdoll;
	}
	// Switched on the way a user does: weight, then playing.
	static void SwitchOn(CAnimationInstance_Ragdoll* pRagdoll, float fWeight = 1.0f) {
		pRagdoll->SetBreakable(false);
		pRagdoll->m_fWeight = fWeight;
		pRagdoll->SetState(CAnimationInstance::STATE_PLAYING);
	}
	// One frame: the world (and its physics) first, then the skeleton.
	void Frame(float dt = 1.0f / 60.0f) {
		m_spWorld->Update(dt);
		m_spDoll->Update(dt);
	}
	// A water block one unit deep on the floor over the rectangle.
	void Flood(float x0, float x1, float z0, float z1) {
		for (float x = x0; x < x1; x += 0.5f)
			for (float z = z0; z < z1; z += 0.5f) {
				STileCell& cell = m_spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(x, z));
				cell.m_iFloorHeight = 0;
				cell.m_iBlockHeight = 256;
				cell.m_uiBlockSurface = 4;
			}
	}

	TSmartPtr<CDatabase> m_spDb;
	CDBConsole* m_pConsole = nullptr;
	TSmartPtr<CGameWorld> m_spWorld;
	TSmartPtr<CSGAnimation> m_spDoll;
};

} // namespace vorn::test
