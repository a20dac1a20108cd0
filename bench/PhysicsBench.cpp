// The physics step beside Debian's Bullet in the same run, on the same three
// scenes built both ways at a fixed 1/60 s (one CPhysics::Update of one step
// against one btDiscreteDynamicsWorld::stepSimulation of one substep), with
// sleeping off on both sides (our bodies keep FLAG_KEEP_AWAKE, Bullet's
// DISABLE_DEACTIVATION), so that every step both integrate, collide and solve
// the same bodies; left to their own policies the two would measure when
// each lets bodies sleep (ours sleep as soon as they rest, Bullet's after
// two seconds), not the step. Rows:
// - Chains: eight chains of 12 boxes (ragdoll-sized limbs) joined end to
//   end by point joints (btPoint2PointConstraint), dropped from 1 unit onto
//   the floor (ours two triangles, Bullet's a slab), 240 steps: joints,
//   falling and landing;
// - Stack: a stack of 10 unit boxes standing on the floor, 240 steps:
//   resting contact between bodies, which a stack holds up only with
//   enough contact points a pair;
// - Plane: 100 unit boxes resting apart on the floor, 120 steps: one
//   resting contact with the world a box, the broad phase sorting 100
//   bodies that never meet.
// Each iteration builds its scene (not timed) and times its steps; after the
// last step each side's scene is checked (the stack stands with its top box
// near 9.5 and above its base, the resting boxes stay where they were put, the
// chains lie on the floor), and a side whose scene ended otherwise reports an
// error instead of its figures: a fallen pile is cheaper to step than a stack.
// Counters,
// per step: ms_per_step; contacts_per_step, the contact points each side
// solves (ours: the points our contact clusters hold after the step;
// Bullet's: the points of its persistent manifolds), so that a side that
// solves fewer points shows it; awake_per_step, the bodies each side moved
// (the same on both by construction); pose_hash, a hash of the bits of every
// box's end position and up axis, so that a change meant to leave the step's
// results alone shows whether it did (Bullet's too, to see it is stable).
// With VORN_BENCH_POSES set to a folder, each row also writes its end poses
// there (<row>.txt: a box a line, position and up axis's y), so that two
// builds' files show how far a change that alters the last bits moved them.
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/StaticCollision.h"
#include "engine/world/physics/ConstraintSolver.h"
#include "engine/world/physics/ContactCluster.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PointConstraint.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// One box of a scene, the same for both sides.
struct SBox {
	Vec3f at;
	Vec3f half;
	float mass;
	int group; // boxes of one group (a ragdoll) never touch each other
};
// A point joint between boxes a and b at a world pivot.
struct SJoint {
	int a, b;
	Vec3f pivot;
};
// Where a box ended, for the end-state checks.
struct SPose {
	Vec3f at;
	float up; // the y component of the box's up axis
};
struct SSceneDef {
	std::vector<SBox> boxes;
	std::vector<SJoint> joints;
	int steps;
	// Null when the end state is sound, else what went wrong.
	const char* (*check)(const SSceneDef& def, const std::vector<SPose>& end);
};

const char* StackStands(const SSceneDef& def, const std::vector<SPose>& end) {
	const SPose& top = end.back();
	if (std::fabs(top.at.y - (float(def.boxes.size()) - 0.5f)) > 0.25f)
		return "the stack did not stand: its top box is not near its height";
	for (const SPose& p : end)
		if (std::hypot(p.at.x, p.at.z) > 0.25f || p.up < 0.98f)
			return "the stack did not stand: a box left the column or tipped";
	return nullptr;
}

const char* BoxesRest(const SSceneDef& def, const std::vector<SPose>& end) {
	for (size_t i = 0; i < end.size(); ++i)
		if ((end[i].at - def.boxes[i].at).Length() > 0.1f || end[i].up < 0.99f)
			return "a resting box moved";
	return nullptr;
}

const char* ChainsLie(const SSceneDef&, const std::vector<SPose>& end) {
	for (const SPose& p : end)
		if (!(p.at.y > 0.0f && p.at.y < 0.5f))
			return "a chain box did not come to lie on the floor";
	return nullptr;
}

SSceneDef Chains() {
	SSceneDef def;
	def.steps = 240;
	def.check = ChainsLie;
	const Vec3f half(0.25f, 0.12f, 0.12f);
	for (int c = 0; c < 8; ++c) {
		const float z = -7.0f + 2.0f * float(c);
		for (int i = 0; i < 12; ++i) {
			def.boxes.push_back({Vec3f(-3.3f + 0.55f * float(i), 1.0f, z), half, 2.0f, c + 1});
			if (i > 0) {
				const int b = int(def.boxes.size()) - 1;
				def.joints.push_back({b, b - 1, Vec3f(-3.3f + 0.55f * float(i) - 0.275f, 1.0f, z)});
			}
		}
	}
	return def;
}

SSceneDef Stack() {
	SSceneDef def;
	def.steps = 240;
	def.check = StackStands;
	for (int i = 0; i < 10; ++i)
		def.boxes.push_back({Vec3f(0.0f, 0.5f + 1.01f * float(i), 0.0f), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, 0});
	return def;
}

SSceneDef Plane() {
	SSceneDef def;
	def.steps = 120;
	def.check = BoxesRest;
	for (int x = 0; x < 10; ++x)
		for (int z = 0; z < 10; ++z)
			def.boxes.push_back({Vec3f(-7.5f + 1.5f * float(x), 0.5f, -7.5f + 1.5f * float(z)), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, 0});
	return def;
}

const Vec3f FLOOR[6] = {Vec3f(-40, 0, -40), Vec3f(-40, 0, 40), Vec3f(40, 0, -40),
	Vec3f(40, 0, -40), Vec3f(-40, 0, 40), Vec3f(40, 0, 40)};

// Ours: a physics on a collision system over the floor.
struct SOurs {
	TSmartPtr<CStaticCollision> spStatic;
	TSmartPtr<CCollision> spCollision;
	TSmartPtr<CPhysics> spPhysics;
	std::vector<CRigidbody*> bodies;
	std::vector<CCollisionBody*> chains;
	char owners[64] = {};

	explicit SOurs(const SSceneDef& def) {
		TSmartPtr<CTriangleArray> spTriangles = new CTriangleArray();
		spTriangles->Resize(2);
		for (UI32 t = 0; t < 2; ++t) {
			CTriangle& tri = spTriangles->Get(t);
			for (int k = 0; k < 3; ++k)
				tri.m_avVertex[k] = FLOOR[t * 3 + UI32(k)];
			tri.ComputePlane();
			tri.ComputeEdgeNormals();
		}
		spStatic = new CStaticCollision();
		spStatic->SetupGrid(Vec3f(5, 5, 5), Vec3f(-40, -10, -40), Vec3f(40, 30, 40));
		spStatic->Build(spTriangles.Get(), TArray<CPolyPlaneConvex*>());
		spCollision = new CCollision();
		spCollision->SetStaticCollision(spStatic);
		spPhysics = new CPhysics();
		spPhysics->SetCollision(spCollision.Get());
		for (size_t i = 0; i < def.boxes.size(); ++i) {
			const SBox& b = def.boxes[i];
			CRigidbody* p = spPhysics->CreateBody(false);
			p->SetFlag(CRigidbody::FLAG_KEEP_AWAKE);
			// A group shares its owner; ungrouped boxes each have their own.
			p->SetShape(b.half, b.group ? &owners[b.group] : static_cast<void*>(&owners[0] + 16 + i % 48), b.mass);
			CCollisionBody* pBox = spCollision->CreateBody(COLLISION_BOX, p->m_vHalfExtents);
			pBox->SetFlag(CCollisionBody::FLAG_TEST_ROAD | CCollisionBody::FLAG_TEST_WALLS | CCollisionBody::FLAG_TEST_OBJECTS);
			p->SetCollision(pBox);
			p->SetTransform(b.at, Quatf());
			bodies.push_back(p);
			chains.push_back(pBox);
		}
		for (const SJoint& j : def.joints)
			spPhysics->GetSolver()->CreatePointConstraint(bodies[size_t(j.a)], bodies[size_t(j.b)], At(j.pivot), Vec3f(), Vec3f());
		for (CRigidbody* p : bodies)
			spPhysics->ActivateBody(p);
		// The first update runs one step ahead of the present; start even.
		spPhysics->Update(0.0f);
	}
	~SOurs() {
		for (size_t i = 0; i < bodies.size(); ++i) {
			spPhysics->DestroyBody(bodies[i]);
			spCollision->RemoveBody(chains[i]);
		}
		spPhysics = nullptr;
		spCollision = nullptr;
	}
	static Matrix43 At(const Vec3f& p) {
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, p);
		return m;
	}
	void Step() { spPhysics->Update(CPhysics::STEP); }
	int Awake() const {
		int n = 0;
		for (const CRigidbody* p : bodies)
			n += spPhysics->IsBodyActive(p);
		return n;
	}
	std::vector<SPose> End() const {
		std::vector<SPose> end;
		for (CRigidbody* p : bodies) {
			const Matrix43& m = p->GetStateMatrix(CRigidbody::CURRENT);
			end.push_back({m.Row(3), m.Row(1).y});
		}
		return end;
	}
	int Contacts() const {
		int n = 0;
		for (const TDoubleLinkList<CConstraint>* pList : {&spPhysics->GetSolver()->m_lWorld, &spPhysics->GetSolver()->m_lBody})
			for (const CConstraint* c = pList->GetFirst(); c; c = c->GetNext())
				if (IsKindOf(c, &CContactCluster::s_ClassDesc))
					n += int(static_cast<const CContactCluster*>(c)->m_uiCount);
		return n;
	}
};

// Bullet's side: the same boxes and joints in a discrete dynamics world.
struct SBullet {
	btDefaultCollisionConfiguration config;
	btCollisionDispatcher dispatcher{&config};
	btDbvtBroadphase broadphase;
	btSequentialImpulseConstraintSolver solver;
	btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
	std::unique_ptr<btBoxShape> floorShape;
	std::unique_ptr<btDefaultMotionState> floorMotion;
	std::unique_ptr<btRigidBody> floor;
	std::vector<std::unique_ptr<btBoxShape>> shapes;
	std::vector<std::unique_ptr<btDefaultMotionState>> motions;
	std::vector<std::unique_ptr<btRigidBody>> bodies;
	std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;

	explicit SBullet(const SSceneDef& def) {
		world.setGravity(btVector3(0, -9.8f, 0));
		// A slab, not the two triangles: falling limbs pass through Bullet's
		// triangle mesh without continuous collision.
		floorShape = std::make_unique<btBoxShape>(btVector3(40, 0.5f, 40));
		floorMotion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
		floor = std::make_unique<btRigidBody>(0.0f, floorMotion.get(), floorShape.get());
		world.addRigidBody(floor.get(), 1, 0xFFFF);
		for (const SBox& b : def.boxes) {
			shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
			btVector3 inertia;
			shapes.back()->calculateLocalInertia(b.mass, inertia);
			motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(b.at.x, b.at.y, b.at.z))));
			bodies.push_back(std::make_unique<btRigidBody>(b.mass, motions.back().get(), shapes.back().get(), inertia));
			// A group's boxes do not collide with each other, as ours of one owner.
			const int group = b.group ? (1 << (b.group % 14 + 1)) : 0x8000;
			world.addRigidBody(bodies.back().get(), short(group), short(b.group ? (0xFFFF & ~group) : 0xFFFF));
			bodies.back()->setActivationState(DISABLE_DEACTIVATION);
		}
		for (const SJoint& j : def.joints) {
			btRigidBody& a = *bodies[size_t(j.a)];
			btRigidBody& b = *bodies[size_t(j.b)];
			const btVector3 p(j.pivot.x, j.pivot.y, j.pivot.z);
			joints.push_back(std::make_unique<btPoint2PointConstraint>(a, b, a.getCenterOfMassTransform().inverse() * p,
				b.getCenterOfMassTransform().inverse() * p));
			world.addConstraint(joints.back().get(), true);
		}
	}
	~SBullet() {
		for (auto& j : joints)
			world.removeConstraint(j.get());
		for (auto& b : bodies)
			world.removeRigidBody(b.get());
		world.removeRigidBody(floor.get());
	}
	void Step() { world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f); }
	int Awake() const {
		int n = 0;
		for (const auto& b : bodies)
			n += b->isActive();
		return n;
	}
	std::vector<SPose> End() const {
		std::vector<SPose> end;
		for (const auto& b : bodies) {
			const btTransform& t = b->getCenterOfMassTransform();
			const btVector3& o = t.getOrigin();
			end.push_back({Vec3f(o.x(), o.y(), o.z()), t.getBasis().getColumn(1).y()});
		}
		return end;
	}
	int Contacts() {
		int n = 0;
		for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
			n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
		return n;
	}
};

// FNV-1a over the floats' bits, folded to 32 bits so a double counter holds it exactly.
double PoseHash(const std::vector<SPose>& end) {
	uint64_t h = 1469598103934665603ull;
	auto mix = [&h](float f) {
		uint32_t bits;
		std::memcpy(&bits, &f, sizeof bits);
		for (int i = 0; i < 4; ++i) {
			h ^= (bits >> (8 * i)) & 0xFFu;
			h *= 1099511628211ull;
		}
	};
	for (const SPose& p : end) {
		mix(p.at.x);
		mix(p.at.y);
		mix(p.at.z);
		mix(p.up);
	}
	return double(uint32_t(h ^ (h >> 32)));
}

void WritePoses(const char* pRow, const std::vector<SPose>& end) {
	const char* pFolder = std::getenv("VORN_BENCH_POSES");
	if (!pFolder || !*pFolder)
		return;
	const std::string path = std::string(pFolder) + "/" + pRow + ".txt";
	FILE* f = std::fopen(path.c_str(), "w");
	if (!f)
		return;
	for (const SPose& p : end)
		std::fprintf(f, "%.9g %.9g %.9g %.9g\n", double(p.at.x), double(p.at.y), double(p.at.z), double(p.up));
	std::fclose(f);
}

template <class TWorld> void Run(benchmark::State& state, SSceneDef (*make)(), const char* pRow) {
	const SSceneDef def = make();
	double seconds = 0.0, contacts = 0.0, awake = 0.0, steps = 0.0, top = 0.0, hash = 0.0;
	for (auto _ : state) {
		state.PauseTiming();
		auto spWorld = std::make_unique<TWorld>(def);
		state.ResumeTiming();
		const auto t0 = std::chrono::steady_clock::now();
		for (int i = 0; i < def.steps; ++i) {
			spWorld->Step();
			state.PauseTiming();
			contacts += spWorld->Contacts();
			awake += spWorld->Awake();
			state.ResumeTiming();
		}
		seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
		steps += def.steps;
		state.PauseTiming();
		const std::vector<SPose> end = spWorld->End();
		top = end.back().at.y;
		hash = PoseHash(end);
		WritePoses(pRow, end);
		if (const char* pFault = def.check(def, end)) {
			state.counters["top_y"] = top;
			state.SkipWithError(pFault);
			break;
		}
		spWorld.reset();
		state.ResumeTiming();
	}
	state.counters["ms_per_step"] = steps > 0 ? 1000.0 * seconds / steps : 0.0;
	state.counters["contacts_per_step"] = steps > 0 ? contacts / steps : 0.0;
	state.counters["awake_per_step"] = steps > 0 ? awake / steps : 0.0;
	state.counters["top_y"] = top;
	state.counters["pose_hash"] = hash;
	state.SetItemsProcessed(int64_t(steps));
}

void BM_Chains_Ours(benchmark::State& s) { Run<SOurs>(s, Chains, "Chains_Ours"); }
void BM_Chains_Bullet(benchmark::State& s) { Run<SBullet>(s, Chains, "Chains_Bullet"); }
void BM_Stack_Ours(benchmark::State& s) { Run<SOurs>(s, Stack, "Stack_Ours"); }
void BM_Stack_Bullet(benchmark::State& s) { Run<SBullet>(s, Stack, "Stack_Bullet"); }
void BM_Plane_Ours(benchmark::State& s) { Run<SOurs>(s, Plane, "Plane_Ours"); }
void BM_Plane_Bullet(benchmark::State& s) { Run<SBullet>(s, Plane, "Plane_Bullet"); }

} // namespace

BENCHMARK(BM_Chains_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chains_Bullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stack_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stack_Bullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plane_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plane_Bullet)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
