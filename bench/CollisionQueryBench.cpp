// The collision system's queries beside Debian's Bullet in the same run, on
// one generated terrain of 100 000 triangles (a 250 x 200 height field of
// unit quads) in a static collision of 5-unit cells, and the same triangles
// in a btBvhTriangleMeshShape of a btCollisionWorld:
// - 10 000 random rays: CCollision::RayCast against btCollisionWorld::rayTest
//   with back faces filtered, as ours cross a triangle from its front only
//   (items per second, counter hits); where the two differ, a plain test of
//   every triangle below the ray says which is right (row Disagreements:
//   ours_only and bullet_only, and of those what the plain test finds: a
//   front crossing, a back one or none); a second set of rays cast steeply down, where the
//   first cell with a hit holds the nearest one, counts the rays on which
//   both agree within 1e-4 of fraction (counter agree, of rays);
// - one contact pass of 500 moved spheres resting in the terrain:
//   CCollision::Update against performDiscreteCollisionDetection of the same
//   spheres (counters: contacts found by each side).
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/StaticCollision.h"

#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace vorn;

namespace {

constexpr int QUADS_X = 250;
constexpr int QUADS_Z = 200;
constexpr int RAYS = 10000;
constexpr int SPHERES = 500;
constexpr float SPHERE_RADIUS = 0.5f;

float Height(float x, float z) {
	return 2.0f * std::sin(x * 0.1f) * std::cos(z * 0.13f) + 0.5f * std::sin(x * 0.7f + z * 0.3f);
}

struct SRandom {
	UI32 m_uiState = 0x2545F491u;
	UI32 Next() {
		m_uiState ^= m_uiState << 13;
		m_uiState ^= m_uiState >> 17;
		m_uiState ^= m_uiState << 5;
		return m_uiState;
	}
	float Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) * (1.0f / 16777216.0f); }
};

Matrix43 At(const Vec3f& p) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, p);
	return m;
}

struct SScene {
	std::vector<Vec3f> vertices; // three per triangle
	TSmartPtr<CStaticCollision> spStatic;
	TSmartPtr<CCollision> spCollision;
	std::vector<CCollisionBody*> spheres;
	std::vector<Vec3f> sphereAt;
	std::vector<std::pair<Vec3f, Vec3f>> rays, downRays;

	// Bullet's side.
	std::unique_ptr<btTriangleMesh> mesh;
	std::unique_ptr<btBvhTriangleMeshShape> shape;
	std::unique_ptr<btDefaultCollisionConfiguration> config;
	std::unique_ptr<btCollisionDispatcher> dispatcher;
	std::unique_ptr<btDbvtBroadphase> broadphase;
	std::unique_ptr<btCollisionWorld> world;
	btCollisionObject terrain;
	btSphereShape sphereShape{SPHERE_RADIUS};
	std::vector<std::unique_ptr<btCollisionObject>> bulletSpheres;

	SScene() {
		for (int z = 0; z < QUADS_Z; ++z)
			for (int x = 0; x < QUADS_X; ++x) {
				const float fx = float(x), fz = float(z);
				const Vec3f a(fx, Height(fx, fz), fz), b(fx, Height(fx, fz + 1), fz + 1), c(fx + 1, Height(fx + 1, fz + 1), fz + 1),
					d(fx + 1, Height(fx + 1, fz), fz);
				// Counter-clockwise seen from above: the normals point up.
				for (const Vec3f& v : {a, b, c, a, c, d})
					vertices.push_back(v);
			}
		const UI32 n = UI32(vertices.size() / 3);
		TSmartPtr<CTriangleArray> spTriangles = new CTriangleArray();
		spTriangles->Resize(n);
		for (UI32 i = 0; i < n; ++i) {
			CTriangle& t = spTriangles->Get(i);
			for (int k = 0; k < 3; ++k)
				t.m_avVertex[k] = vertices[i * 3 + UI32(k)];
			t.ComputePlane();
			t.ComputeEdgeNormals();
		}
		spStatic = new CStaticCollision();
		spStatic->SetupGrid(Vec3f(5, 5, 5), Vec3f(0, -10, 0), Vec3f(float(QUADS_X), 10, float(QUADS_Z)));
		spStatic->Build(spTriangles.Get(), TArray<CPolyPlaneConvex*>());
		spCollision = new CCollision();
		spCollision->SetStaticCollision(spStatic);

		mesh = std::make_unique<btTriangleMesh>();
		for (UI32 i = 0; i < n; ++i) {
			const Vec3f* v = &vertices[i * 3];
			mesh->addTriangle(btVector3(v[0].x, v[0].y, v[0].z), btVector3(v[1].x, v[1].y, v[1].z), btVector3(v[2].x, v[2].y, v[2].z));
		}
		shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
		config = std::make_unique<btDefaultCollisionConfiguration>();
		dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
		broadphase = std::make_unique<btDbvtBroadphase>();
		world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), config.get());
		terrain.setCollisionShape(shape.get());
		world->addCollisionObject(&terrain);

		SRandom rnd;
		for (int i = 0; i < RAYS; ++i) {
			const Vec3f a(rnd.Uniform(5, QUADS_X - 5), rnd.Uniform(0, 8), rnd.Uniform(5, QUADS_Z - 5));
			const Vec3f d(rnd.Uniform(-1, 1), rnd.Uniform(-1, 0.3f), rnd.Uniform(-1, 1));
			rays.emplace_back(a, a + d * (30.0f / d.Length()));
			const Vec3f s(rnd.Uniform(5, QUADS_X - 5), 9.0f, rnd.Uniform(5, QUADS_Z - 5));
			downRays.emplace_back(s, s + Vec3f(rnd.Uniform(-0.5f, 0.5f), -20.0f, rnd.Uniform(-0.5f, 0.5f)));
		}
		for (int i = 0; i < SPHERES; ++i) {
			const float x = rnd.Uniform(2, QUADS_X - 2), z = rnd.Uniform(2, QUADS_Z - 2);
			const Vec3f p(x, Height(x, z) + SPHERE_RADIUS * 0.6f, z);
			CCollisionBody* pBody = spCollision->CreateSphere(SPHERE_RADIUS);
			pBody->SetFlag(CCollisionBody::FLAG_TEST_ROAD);
			pBody->SetTransform(At(p));
			spheres.push_back(pBody);
			sphereAt.push_back(p);
			auto obj = std::make_unique<btCollisionObject>();
			obj->setCollisionShape(&sphereShape);
			obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
			world->addCollisionObject(obj.get());
			bulletSpheres.push_back(std::move(obj));
		}
	}
	~SScene() {
		for (auto& p : bulletSpheres)
			world->removeCollisionObject(p.get());
		world->removeCollisionObject(&terrain);
		for (CCollisionBody* p : spheres)
			spCollision->RemoveBody(p);
	}
};

SScene& Scene() {
	static SScene s_Scene;
	return s_Scene;
}

float OursFraction(const std::pair<Vec3f, Vec3f>& r, bool& bHit) {
	SColRay ray;
	ray.m_vStart = r.first;
	ray.m_vEnd = r.second;
	ray.m_bTestRoad = 1;
	ray.m_bTestWalls = 1;
	bHit = Scene().spCollision->RayCast(ray);
	return ray.m_fFraction;
}

float BulletFraction(const std::pair<Vec3f, Vec3f>& r, bool& bHit) {
	const btVector3 a(r.first.x, r.first.y, r.first.z), b(r.second.x, r.second.y, r.second.z);
	btCollisionWorld::ClosestRayResultCallback cb(a, b);
	// Our rays cross triangles from their fronts only; Bullet's would also
	// meet the terrain from below on the rays that start under it.
	cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
	Scene().world->rayTest(a, b, cb);
	bHit = cb.hasHit();
	return float(cb.m_closestHitFraction);
}

void BM_RayCast_Ours(benchmark::State& state) {
	SScene& s = Scene();
	int hits = 0;
	for (auto _ : state) {
		hits = 0;
		for (const auto& r : s.rays) {
			bool bHit;
			benchmark::DoNotOptimize(OursFraction(r, bHit));
			hits += bHit;
		}
	}
	state.SetItemsProcessed(state.iterations() * RAYS);
	state.counters["hits"] = hits;
}
BENCHMARK(BM_RayCast_Ours)->Unit(benchmark::kMillisecond);

void BM_RayCast_Bullet(benchmark::State& state) {
	SScene& s = Scene();
	int hits = 0;
	for (auto _ : state) {
		hits = 0;
		for (const auto& r : s.rays) {
			bool bHit;
			benchmark::DoNotOptimize(BulletFraction(r, bHit));
			hits += bHit;
		}
	}
	state.SetItemsProcessed(state.iterations() * RAYS);
	state.counters["hits"] = hits;
}
BENCHMARK(BM_RayCast_Bullet)->Unit(benchmark::kMillisecond);

// Steeply down the first cell with a hit holds the nearest hit: both sides
// must meet the terrain at the same fraction.
void BM_RayCastDown_Agreement(benchmark::State& state) {
	SScene& s = Scene();
	int agree = 0;
	for (auto _ : state) {
		agree = 0;
		for (const auto& r : s.downRays) {
			bool bOurs, bBullet;
			const float f = OursFraction(r, bOurs), g = BulletFraction(r, bBullet);
			agree += bOurs && bBullet && std::fabs(f - g) <= 1e-4f;
		}
	}
	state.counters["agree"] = agree;
	state.counters["rays"] = RAYS;
}
BENCHMARK(BM_RayCastDown_Agreement)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first crossing of a segment with the terrain's triangles, tried one by
// one over the quads below the segment's box: the truth both sides are held
// to. bFrontOnly keeps to triangles met from above (their fronts).
bool PlainHit(const std::pair<Vec3f, Vec3f>& r, bool bFrontOnly, float& fFraction) {
	const std::vector<Vec3f>& v = Scene().vertices;
	const Vec3f o = r.first, d = r.second - r.first;
	const int x0 = std::max(0, int(std::floor(std::min(o.x, r.second.x)))), x1 = std::min(QUADS_X - 1, int(std::floor(std::max(o.x, r.second.x))));
	const int z0 = std::max(0, int(std::floor(std::min(o.z, r.second.z)))), z1 = std::min(QUADS_Z - 1, int(std::floor(std::max(o.z, r.second.z))));
	bool bHit = false;
	fFraction = 1.0f;
	for (int z = z0; z <= z1; ++z)
		for (int x = x0; x <= x1; ++x)
			for (int t = 0; t < 2; ++t) {
				const Vec3f* p = &v[(size_t(z) * QUADS_X + size_t(x)) * 6 + size_t(t) * 3];
				const Vec3f e1 = p[1] - p[0], e2 = p[2] - p[0];
				const Vec3f n = e1.Cross(e2);
				if (bFrontOnly && d.Dot(n) >= 0.0f)
					continue;
				const Vec3f q = d.Cross(e2);
				const float det = e1.Dot(q);
				if (std::fabs(det) < 1e-12f)
					continue;
				const Vec3f s = o - p[0];
				const float u = s.Dot(q) / det;
				const Vec3f w = s.Cross(e1);
				const float vv = d.Dot(w) / det, f = e2.Dot(w) / det;
				if (u < 0.0f || vv < 0.0f || u + vv > 1.0f || f < 0.0f || f > 1.0f)
					continue;
				if (f < fFraction) {
					fFraction = f;
					bHit = true;
				}
			}
	return bHit;
}

// Where the two sides' hits differ, which is right: rays one side hits and
// the other does not, sorted by what the plain test finds on them (a hit on
// a triangle's front, one only on a back, none).
void BM_RayCast_Disagreements(benchmark::State& state) {
	SScene& s = Scene();
	int oursOnly = 0, bulletOnly = 0, bulletOnlyBack = 0, bulletOnlyFront = 0, bulletOnlyNone = 0, oursOnlyNone = 0, start = 0;
	for (auto _ : state) {
		for (const auto& r : s.rays) {
			bool bOurs, bBullet;
			OursFraction(r, bOurs);
			BulletFraction(r, bBullet);
			if (bOurs == bBullet)
				continue;
			float f;
			const bool bFront = PlainHit(r, true, f), bAny = PlainHit(r, false, f);
			if (bOurs) {
				++oursOnly;
				oursOnlyNone += !bAny;
			} else {
				++bulletOnly;
				bulletOnlyFront += bFront;
				bulletOnlyBack += bAny && !bFront;
				bulletOnlyNone += !bAny;
				start += r.first.y < Height(r.first.x, r.first.z);
			}
		}
	}
	state.counters["ours_only"] = oursOnly;
	state.counters["ours_only_no_crossing"] = oursOnlyNone;
	state.counters["bullet_only"] = bulletOnly;
	state.counters["bullet_only_front"] = bulletOnlyFront;
	state.counters["bullet_only_back"] = bulletOnlyBack;
	state.counters["bullet_only_no_crossing"] = bulletOnlyNone;
	state.counters["bullet_only_from_below"] = start;
}
BENCHMARK(BM_RayCast_Disagreements)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ContactPass_Ours(benchmark::State& state) {
	SScene& s = Scene();
	struct SCount {
		int n = 0;
		void On(CColContact&) { ++n; }
	} count;
	TEventListener<CColContact> listener;
	listener.Subscribe(s.spCollision->m_evContact, &count, &SCount::On);
	int flip = 0;
	for (auto _ : state) {
		state.PauseTiming();
		flip ^= 1;
		count.n = 0;
		for (int i = 0; i < SPHERES; ++i)
			s.spheres[size_t(i)]->UpdateTransform(At(s.sphereAt[size_t(i)] + Vec3f(0.01f * float(flip), 0, 0)));
		state.ResumeTiming();
		s.spCollision->Update();
	}
	state.counters["contacts"] = count.n;
}
BENCHMARK(BM_ContactPass_Ours)->Unit(benchmark::kMillisecond);

void BM_ContactPass_Bullet(benchmark::State& state) {
	SScene& s = Scene();
	int flip = 0;
	int contacts = 0;
	for (auto _ : state) {
		state.PauseTiming();
		flip ^= 1;
		for (int i = 0; i < SPHERES; ++i) {
			const Vec3f p = s.sphereAt[size_t(i)] + Vec3f(0.01f * float(flip), 0, 0);
			s.bulletSpheres[size_t(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
		}
		state.ResumeTiming();
		s.world->performDiscreteCollisionDetection();
	}
	for (int i = 0; i < s.dispatcher->getNumManifolds(); ++i)
		contacts += s.dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
	state.counters["contacts"] = contacts;
}
BENCHMARK(BM_ContactPass_Bullet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
