/*
 * SceneCullBench.cpp: the scene graph's per-frame passes over 10,000 nodes
 * (100 nodes of 100 leaves) seen by a moving camera, with 5 % or all of the
 * leaves moved each frame, beside a brute-force loop over the same nodes
 * stored flat (every world matrix recomposed from its parent's, every sphere
 * tested against six planes); and the camera's sphere test over a million
 * spheres beside a plain six-plane loop. Times per node or sphere are the
 * rates' inverses. The figures are for reading; nothing checks them.
 */

#include "engine/scene/SGCamera.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vorn;

namespace {

constexpr int NODES = 100;
constexpr int LEAVES = 100;
constexpr int TOTAL = NODES * LEAVES;

Matrix43 At(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

Vec3f LeafOffset(int leaf, int frame) {
	return Vec3f(float(leaf % 10) * 2.0f, float(frame % 7) * 0.1f, float(leaf / 10) * 2.0f);
}

struct SScene {
	TSmartPtr<CSGGroup> m_spRoot = MakeRef<CSGGroup>("root");
	std::vector<CSGSpatial*> m_aLeaves;
	TSmartPtr<CSGCamera> m_spCamera = MakeRef<CSGCamera>();

	SScene() {
		for (int n = 0; n < NODES; ++n) {
			CSGNode* pNode = new CSGNode();
			pNode->SetTransform(At(float(n % 10) * 25.0f, 0.0f, float(n / 10) * 25.0f));
			for (int l = 0; l < LEAVES; ++l) {
				CSGSpatial* pLeaf = new CSGSpatial();
				pLeaf->SetTransform(At(LeafOffset(l, 0).x, 0.0f, LeafOffset(l, 0).z));
				pLeaf->m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 0.5f);
				pNode->AddChild(pLeaf);
				m_aLeaves.push_back(pLeaf);
			}
			m_spRoot->AddChild(pNode);
		}
		m_spRoot->SetFlags(SG_FLAG_ALWAYS_IN_VIEW);
		m_spCamera->SetPerspective(1.5f, 60.0f, 1.0f, 400.0f);
	}
	void MoveCamera(int frame) {
		m_spCamera->LookAtPoint(Vec3f(float(frame % 50) * 2.0f, 60.0f, -80.0f), Vec3f(125.0f, 0.0f, 125.0f));
		m_spCamera->UpdateTransformRoot(nullptr, 0);
	}
	// Moves every stride-th leaf, starting at a frame's own offset.
	void MoveLeaves(int frame, int stride) {
		for (size_t i = size_t(frame % stride); i < m_aLeaves.size(); i += size_t(stride)) {
			const Vec3f p = LeafOffset(int(i % LEAVES), frame);
			m_aLeaves[i]->SetTransform(At(p.x, p.y, p.z));
		}
	}
};

int Stride(const benchmark::State& state) { return state.range(0) == 100 ? 1 : 20; }

void BM_SceneUpdateAndCull(benchmark::State& state) {
	SScene scene;
	const int stride = Stride(state);
	int frame = 0;
	int inView = 0;
	for (auto _ : state) {
		++frame;
		scene.MoveCamera(frame);
		scene.MoveLeaves(frame, stride);
		scene.m_spRoot->Update(0.033f);
		scene.m_spRoot->UpdateAndCull(scene.m_spCamera, nullptr);
		inView += scene.m_aLeaves[size_t(frame) % scene.m_aLeaves.size()]->IsInView();
	}
	benchmark::DoNotOptimize(inView);
	state.counters["ns_per_node"] = benchmark::Counter(double(state.iterations()) * TOTAL,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneUpdateAndCull)->Arg(5)->Arg(100)->Unit(benchmark::kMicrosecond);

// The anchor: the same nodes in flat arrays, every world matrix recomposed
// from its parent's and every sphere tested against the six planes.
struct SFlat {
	std::vector<Matrix43> m_aNodeLocal, m_aNodeWorld, m_aLeafLocal, m_aLeafWorld;
	std::vector<float> m_aRadius;
	std::vector<unsigned char> m_aVisible;
	SFlat() : m_aNodeWorld(NODES), m_aLeafWorld(TOTAL), m_aRadius(TOTAL, 0.5f), m_aVisible(TOTAL) {
		for (int n = 0; n < NODES; ++n)
			m_aNodeLocal.push_back(At(float(n % 10) * 25.0f, 0.0f, float(n / 10) * 25.0f));
		for (int i = 0; i < TOTAL; ++i)
			m_aLeafLocal.push_back(At(LeafOffset(i % LEAVES, 0).x, 0.0f, LeafOffset(i % LEAVES, 0).z));
	}
};

void BM_FlatBruteForce(benchmark::State& state) {
	SFlat flat;
	SScene cameraOnly;
	cameraOnly.m_spRoot = nullptr;
	const int stride = Stride(state);
	int frame = 0;
	for (auto _ : state) {
		++frame;
		cameraOnly.MoveCamera(frame);
		for (size_t i = size_t(frame % stride); i < size_t(TOTAL); i += size_t(stride)) {
			const Vec3f p = LeafOffset(int(i % LEAVES), frame);
			flat.m_aLeafLocal[i] = At(p.x, p.y, p.z);
		}
		const SFrustum& frustum = cameraOnly.m_spCamera->GetFrustum();
		for (int n = 0; n < NODES; ++n) {
			flat.m_aNodeWorld[size_t(n)] = flat.m_aNodeLocal[size_t(n)] * Matrix43::Identity();
			for (int l = 0; l < LEAVES; ++l) {
				const size_t i = size_t(n * LEAVES + l);
				flat.m_aLeafWorld[i] = flat.m_aLeafLocal[i] * flat.m_aNodeWorld[size_t(n)];
				const Vec3f c = flat.m_aLeafWorld[i].Row(3);
				bool bIn = true;
				for (int p = 0; p < 6; ++p)
					if (frustum.m_aPlanes[p].Distance(c) < -flat.m_aRadius[i])
						bIn = false;
				flat.m_aVisible[i] = bIn;
			}
		}
		benchmark::DoNotOptimize(flat.m_aVisible.data());
	}
	state.counters["ns_per_node"] = benchmark::Counter(double(state.iterations()) * TOTAL,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlatBruteForce)->Arg(5)->Arg(100)->Unit(benchmark::kMicrosecond);

constexpr int SPHERES = 1'000'000;

std::vector<SSphere> Spheres() {
	std::vector<SSphere> spheres;
	spheres.reserve(SPHERES);
	for (int i = 0; i < SPHERES; ++i)
		spheres.push_back(SSphere(Vec3f(float(i % 200) - 100.0f, float(i % 37), float(i % 400) - 50.0f), 1.0f));
	return spheres;
}

TSmartPtr<CSGCamera> TestCamera() {
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->SetPerspective(1.5f, 60.0f, 1.0f, 400.0f);
	spCamera->LookAtPoint(Vec3f(0, 20, -60), Vec3f(0, 0, 50));
	spCamera->UpdateTransformRoot(nullptr, 0);
	return spCamera;
}

void BM_IsSphereVisible(benchmark::State& state) {
	const std::vector<SSphere> spheres = Spheres();
	TSmartPtr<CSGCamera> spCamera = TestCamera();
	for (auto _ : state) {
		int count = 0;
		for (const SSphere& s : spheres)
			count += spCamera->IsSphereVisible(s);
		benchmark::DoNotOptimize(count);
	}
	state.counters["ns_per_sphere"] = benchmark::Counter(double(state.iterations()) * SPHERES,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsSphereVisible)->Unit(benchmark::kMillisecond);

// The anchor: a plain loop over six planes copied out of the camera.
void BM_SixPlaneLoop(benchmark::State& state) {
	const std::vector<SSphere> spheres = Spheres();
	TSmartPtr<CSGCamera> spCamera = TestCamera();
	float planes[6][4];
	for (int p = 0; p < 6; ++p) {
		const SFrustum::SPlane& plane = spCamera->GetFrustum().m_aPlanes[p];
		planes[p][0] = plane.m_vNormal.x;
		planes[p][1] = plane.m_vNormal.y;
		planes[p][2] = plane.m_vNormal.z;
		planes[p][3] = plane.m_fDistance;
	}
	for (auto _ : state) {
		int count = 0;
		for (const SSphere& s : spheres) {
			bool bIn = true;
			for (int p = 0; p < 6 && bIn; ++p)
				bIn = planes[p][0] * s.m_vCentre.x + planes[p][1] * s.m_vCentre.y + planes[p][2] * s.m_vCentre.z +
						planes[p][3] >= -s.m_fRadius;
			count += bIn;
		}
		benchmark::DoNotOptimize(count);
	}
	state.counters["ns_per_sphere"] = benchmark::Counter(double(state.iterations()) * SPHERES,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SixPlaneLoop)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
