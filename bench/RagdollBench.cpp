// The ragdolls' own work beside the physics step it rides on, in the same
// run: eight ragdolls of 20 bodies (a spine of 8 bones with two arms and two
// legs of 3 each, ball joints throughout) on the two-triangle floor of a game
// world, switched on and settling. One iteration is one 1/60 s frame:
// "physics" times CPhysics::Update of the frame; "ragdolls" times the eight
// skeletons' updates (each ragdoll's Update and PostUpdate, the per-bone
// refresh of the parent's subtree included). The ragdolls should cost at
// most half the step. Counters give both in microseconds per frame.
#include "engine/db/Database.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/world/WorldMessage.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/StaticCollision.h"
#include "engine/world/collision/Triangle.h"
#include "engine/world/physics/Physics.h"
#include "game/world/character/AnimationInstanceRagdoll.h"
#include "game/world/GameWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

Matrix43 At(const Vec3f& p) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, p);
	return m;
}

TSmartPtr<CStaticCollision> Floor() {
	TSmartPtr<CStaticCollision> spFloor = MakeRef<CStaticCollision>();
	spFloor->SetupGrid(Vec3f(5, 5, 5), Vec3f(-20, -5, -20), Vec3f(20, 10, 20));
	TSmartPtr<CTriangleArray> spTriangles(new CTriangleArray());
	spTriangles->Resize(2);
	const Vec3f a(-20, 0, -20), b(-20, 0, 20), c(20, 0, 20), d(20, 0, -20);
	for (int half = 0; half < 2; ++half) {
		CTriangle& t = spTriangles->Get(UI32(half));
		t.m_avVertex[0] = a;
		t.m_avVertex[1] = half ? c : b;
		t.m_avVertex[2] = half ? d : c;
		t.m_uiSurface = 1;
		t.ComputePlane();
		t.ComputeEdgeNormals();
	}
	TArray<CPolyPlaneConvex*> apNone;
	spFloor->Build(spTriangles, apNone);
	return spFloor;
}

// A bone and its body definition under the parent's, 0.2 units along the
// direction.
void AddBone(CSGGroup* pParentBone, const DBRef& parentDef, const std::string& name, const Vec3f& step, bool bJoint,
	std::vector<std::pair<CSGNode*, DBRef>>& out) {
	CSGNode* pBone = new CSGNode(name.c_str());
	pBone->SetTransform(At(step));
	pParentBone->AddChild(pBone);
	DBRef def = parentDef.CreateChild("node", name.c_str());
	def.SetVec3("ext", Vec3f(0.06f, 0.09f, 0.06f));
	def.SetVec3("off", step * 0.5f);
	if (bJoint) {
		def.SetI32("joint_type", 0);
		def.SetVec3("joint_min", Vec3f(-30, -20, -30));
		def.SetVec3("joint_max", Vec3f(30, 20, 30));
	}
	out.push_back({pBone, def});
}

struct SScene {
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	std::vector<TSmartPtr<CSGAnimation>> skeletons;

	SScene() {
		spDb = new CDatabase();
		RegisterWorldClasses(spDb);
		spWorld = MakeRef<CGameWorld>();
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		spWorld->Init(level);
		spWorld->GetCollision()->SetStaticCollision(Floor());
		for (int r = 0; r < 8; ++r) {
			TSmartPtr<CSGAnimation> spSkeleton = MakeRef<CSGAnimation>("doll");
			spSkeleton->SetTransform(At(Vec3f(-8.0f + 2.2f * float(r), 1.2f, 0.3f * float(r))));
			DBRef def = spDb->GetRoot().CreateChild("node", ("ragdoll" + std::to_string(r)).c_str());
			std::vector<std::pair<CSGNode*, DBRef>> bones;
			// The spine along +y, the limbs hanging from its fourth and first bones.
			AddBone(spSkeleton, def, "s0", Vec3f(), false, bones);
			for (int i = 1; i < 8; ++i)
				AddBone(bones.back().first, bones.back().second, "s" + std::to_string(i), Vec3f(0, 0.2f, 0), true, bones);
			const std::pair<CSGNode*, DBRef> shoulder = bones[4], hip = bones[0];
			const struct {
				std::pair<CSGNode*, DBRef> root;
				const char* name;
				Vec3f step;
			} limbs[] = {{shoulder, "la", Vec3f(-0.2f, 0, 0)}, {shoulder, "ra", Vec3f(0.2f, 0, 0)},
				{hip, "ll", Vec3f(-0.1f, -0.2f, 0)}, {hip, "rl", Vec3f(0.1f, -0.2f, 0)}};
			for (const auto& limb : limbs) {
				std::pair<CSGNode*, DBRef> at = limb.root;
				for (int i = 0; i < 3; ++i) {
					std::vector<std::pair<CSGNode*, DBRef>> made;
					AddBone(at.first, at.second, std::string(limb.name) + std::to_string(i), limb.step, true, made);
					at = made.back();
				}
			}
			spSkeleton->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
			CAnimationInstance_Ragdoll* pRagdoll = CAnimationInstance_Ragdoll::Create("ragdoll", def, spWorld, nullptr, 1);
			if (!spSkeleton->AddAnimation(pRagdoll)) {
				delete pRagdoll;
				continue;
			}
			pRagdoll->SetBreakable(false);
			pRagdoll->m_fWeight = 1;
			pRagdoll->SetState(CAnimationInstance::STATE_PLAYING);
			skeletons.push_back(spSkeleton);
		}
		// The first frame snaps and wakes the bodies.
		Frame(nullptr, nullptr);
	}
	~SScene() {
		// The bodies live in the world's physics: the skeletons go first.
		skeletons.clear();
		spWorld = nullptr;
	}
	void Frame(double* pPhysics, double* pRagdolls) {
		const float dt = 1.0f / 60.0f;
		const auto t0 = std::chrono::steady_clock::now();
		spWorld->GetPhysics()->Update(dt);
		const auto t1 = std::chrono::steady_clock::now();
		for (TSmartPtr<CSGAnimation>& sp : skeletons)
			sp->Update(dt);
		const auto t2 = std::chrono::steady_clock::now();
		if (pPhysics)
			*pPhysics += std::chrono::duration<double, std::micro>(t1 - t0).count();
		if (pRagdolls)
			*pRagdolls += std::chrono::duration<double, std::micro>(t2 - t1).count();
	}
};

void BM_RagdollsBesideThePhysicsStep(benchmark::State& state) {
	double physics = 0, ragdolls = 0;
	std::int64_t frames = 0;
	// A scene is good for 240 frames (4 s of falling and settling).
	std::unique_ptr<SScene> scene;
	int left = 0;
	for (auto _ : state) {
		if (left == 0) {
			state.PauseTiming();
			scene.reset();
			scene = std::make_unique<SScene>();
			left = 240;
			state.ResumeTiming();
		}
		scene->Frame(&physics, &ragdolls);
		--left;
		++frames;
	}
	scene.reset();
	state.counters["physics_us"] = physics / double(frames);
	state.counters["ragdolls_us"] = ragdolls / double(frames);
	state.counters["ratio"] = physics > 0 ? ragdolls / physics : 0.0;
}
BENCHMARK(BM_RagdollsBesideThePhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(2400);

} // namespace

BENCHMARK_MAIN();
