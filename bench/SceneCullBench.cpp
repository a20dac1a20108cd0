/*
 * SceneCullBench.cpp: the scene graph's per-frame passes (Update, then
 * UpdateAndCull: transforms, group spheres, the cull) over groups of 100
 * leaves, 25 to 1 600 groups (2 500 to 160 000 leaves) laid out on a square
 * and all in view of a camera that drifts each frame, with 5 % of the leaves
 * (or all of them, at 10 000) moved a frame; beside the flat anchor of the
 * same size, what a user would write without a graph: the same leaves in
 * plain arrays, the moved ones' world matrices recomposed from their group's
 * and every sphere tested against the six planes. Counter ns_per_leaf is the
 * frame's time over the leaf count, in_view the share of leaves the frame
 * left in view (1: the cull passes every sphere, as the flat loop does).
 * A third row walks flat records the size of a leaf object three times a
 * frame, to tell the memory the graph's walks stream from its work a leaf.
 * The camera's sphere test over a million spheres is set beside a plain
 * six-plane loop. The figures are for reading; nothing checks them.
 */

#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGSpatial.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace vorn;

namespace {

constexpr int LEAVES = 100;
constexpr float GROUP_SPACING = 25.0f;

Matrix43 At(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

Vec3f LeafOffset(int leaf, int frame) {
	return Vec3f(float(leaf % 10) * 2.0f, float(frame % 7) * 0.1f, float(leaf / 10) * 2.0f);
}

// Groups on a square of side Side(groups), GROUP_SPACING apart.
int Side(int groups) { return int(std::ceil(std::sqrt(double(groups)))); }
Vec3f GroupAt(int group, int groups) {
	const int side = Side(groups);
	return Vec3f(float(group % side) * GROUP_SPACING, 0.0f, float(group / side) * GROUP_SPACING);
}

// Far enough above the square to hold all of it in view, drifting a little.
struct SViewer {
	TSmartPtr<CSGCamera> m_spCamera = MakeRef<CSGCamera>();
	float m_fExtent;
	explicit SViewer(int groups) : m_fExtent(float(Side(groups)) * GROUP_SPACING) {
		m_spCamera->SetPerspective(1.5f, 60.0f, 1.0f, 4.0f * m_fExtent + 100.0f);
	}
	void Move(int frame) {
		const float c = m_fExtent * 0.5f, h = 2.5f * m_fExtent;
		m_spCamera->LookAtPoint(Vec3f(c + float(frame % 50) * 0.2f, h, c - 0.5f * h), Vec3f(c, 0.0f, c));
		m_spCamera->UpdateTransformRoot(nullptr, 0);
	}
};

struct SScene {
	TSmartPtr<CSGGroup> m_spRoot = MakeRef<CSGGroup>("root");
	std::vector<CSGSpatial*> m_aLeaves;

	SScene(int groups, bool bShuffled) {
		// Shuffled: every leaf made first, then handed out in a fixed random
		// order, so neighbours in a group lie anywhere in the heap.
		std::vector<CSGSpatial*> pool;
		if (bShuffled) {
			for (int i = 0; i < groups * LEAVES; ++i)
				pool.push_back(new CSGSpatial());
			std::shuffle(pool.begin(), pool.end(), std::mt19937(154));
		}
		for (int n = 0; n < groups; ++n) {
			CSGNode* pNode = new CSGNode();
			const Vec3f g = GroupAt(n, groups);
			pNode->SetTransform(At(g.x, g.y, g.z));
			for (int l = 0; l < LEAVES; ++l) {
				CSGSpatial* pLeaf = bShuffled ? pool[size_t(n) * LEAVES + size_t(l)] : new CSGSpatial();
				pLeaf->SetTransform(At(LeafOffset(l, 0).x, 0.0f, LeafOffset(l, 0).z));
				pLeaf->m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 0.5f);
				pNode->AddChild(pLeaf);
				m_aLeaves.push_back(pLeaf);
			}
			m_spRoot->AddChild(pNode);
		}
		m_spRoot->SetFlags(SG_FLAG_ALWAYS_IN_VIEW);
	}
	// Moves every stride-th leaf, starting at a frame's own offset.
	void MoveLeaves(int frame, int stride) {
		for (size_t i = size_t(frame % stride); i < m_aLeaves.size(); i += size_t(stride)) {
			const Vec3f p = LeafOffset(int(i % LEAVES), frame);
			m_aLeaves[i]->SetTransform(At(p.x, p.y, p.z));
		}
	}
};

int Groups(const benchmark::State& state) { return int(state.range(0)); }
int Stride(const benchmark::State& state) { return state.range(1) == 100 ? 1 : 20; }
bool Shuffled(const benchmark::State& state) { return state.range(2) != 0; }

void SetLeafCounters(benchmark::State& state, int leaves, int inView) {
	state.counters["ns_per_leaf"] = benchmark::Counter(double(state.iterations()) * leaves,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["in_view"] = double(inView) / double(leaves);
}

void BM_SceneUpdateAndCull(benchmark::State& state) {
	const int groups = Groups(state);
	SScene scene(groups, Shuffled(state));
	SViewer viewer(groups);
	const int stride = Stride(state);
	int frame = 0;
	for (auto _ : state) {
		++frame;
		viewer.Move(frame);
		scene.MoveLeaves(frame, stride);
		scene.m_spRoot->Update(0.033f);
		scene.m_spRoot->UpdateAndCull(viewer.m_spCamera, nullptr);
	}
	int inView = 0;
	for (const CSGSpatial* pLeaf : scene.m_aLeaves)
		inView += pLeaf->IsInView();
	SetLeafCounters(state, groups * LEAVES, inView);
}

// The anchor: the same leaves in flat arrays. A moved leaf's world matrix is
// recomposed from its group's and its sphere moved with it; every sphere is
// tested against the six planes.
struct SFlat {
	std::vector<Matrix43> m_aGroupWorld, m_aLeafLocal, m_aLeafWorld;
	std::vector<SSphere> m_aSphere;
	std::vector<unsigned char> m_aVisible;
	explicit SFlat(int groups)
		: m_aLeafWorld(size_t(groups) * LEAVES), m_aSphere(size_t(groups) * LEAVES), m_aVisible(size_t(groups) * LEAVES) {
		for (int n = 0; n < groups; ++n) {
			const Vec3f g = GroupAt(n, groups);
			m_aGroupWorld.push_back(At(g.x, g.y, g.z));
		}
		for (size_t i = 0; i < m_aLeafWorld.size(); ++i) {
			m_aLeafLocal.push_back(At(LeafOffset(int(i % LEAVES), 0).x, 0.0f, LeafOffset(int(i % LEAVES), 0).z));
			m_aLeafWorld[i] = m_aLeafLocal[i] * m_aGroupWorld[i / LEAVES];
			m_aSphere[i] = SSphere(m_aLeafWorld[i].Row(3), 0.5f);
		}
	}
};

void BM_FlatAnchor(benchmark::State& state) {
	const int groups = Groups(state);
	SFlat flat(groups);
	SViewer viewer(groups);
	const int stride = Stride(state);
	const size_t total = flat.m_aLeafWorld.size();
	int frame = 0;
	for (auto _ : state) {
		++frame;
		viewer.Move(frame);
		for (size_t i = size_t(frame % stride); i < total; i += size_t(stride)) {
			const Vec3f p = LeafOffset(int(i % LEAVES), frame);
			flat.m_aLeafLocal[i] = At(p.x, p.y, p.z);
			flat.m_aLeafWorld[i] = flat.m_aLeafLocal[i] * flat.m_aGroupWorld[i / LEAVES];
			flat.m_aSphere[i].m_vCentre = flat.m_aLeafWorld[i].Row(3);
		}
		const SFrustum& frustum = viewer.m_spCamera->GetFrustum();
		for (size_t i = 0; i < total; ++i) {
			const SSphere& s = flat.m_aSphere[i];
			bool bIn = true;
			for (int p = 0; p < 6; ++p)
				if (frustum.m_aPlanes[p].Distance(s.m_vCentre) < -s.m_fRadius)
					bIn = false;
			flat.m_aVisible[i] = bIn;
		}
		benchmark::DoNotOptimize(flat.m_aVisible.data());
	}
	int inView = 0;
	for (unsigned char v : flat.m_aVisible)
		inView += v;
	SetLeafCounters(state, int(total), inView);
}

// The diagnosis beside the anchor: the same flat loop over records the size
// of a scene leaf as it lies on the heap (the object and the allocator's
// header), walked three times a frame as the graph walks its leaves (the
// update's dirty test, the transforms, the cull). Its cost a leaf grows with
// the scene as the graph's does once the records outgrow the caches: what
// grows is the memory the walks stream, not the work a leaf.
struct alignas(16) SLeafSized {
	Matrix43 local, world;
	SSphere sphere;
	bool dirty = false;
	unsigned char visible = 0;
	unsigned char pad[sizeof(CSGSpatial) + 16 - 2 * sizeof(Matrix43) - sizeof(SSphere) - 2];
};

void BM_FlatLeafSized(benchmark::State& state) {
	const int groups = Groups(state);
	const size_t total = size_t(groups) * LEAVES;
	std::vector<SLeafSized> leaves(total);
	std::vector<Matrix43> groupWorld;
	for (int n = 0; n < groups; ++n) {
		const Vec3f g = GroupAt(n, groups);
		groupWorld.push_back(At(g.x, g.y, g.z));
	}
	for (size_t i = 0; i < total; ++i) {
		leaves[i].local = At(LeafOffset(int(i % LEAVES), 0).x, 0.0f, LeafOffset(int(i % LEAVES), 0).z);
		leaves[i].world = leaves[i].local * groupWorld[i / LEAVES];
		leaves[i].sphere = SSphere(leaves[i].world.Row(3), 0.5f);
	}
	SViewer viewer(groups);
	const int stride = Stride(state);
	int frame = 0;
	for (auto _ : state) {
		++frame;
		viewer.Move(frame);
		for (size_t i = size_t(frame % stride); i < total; i += size_t(stride)) {
			const Vec3f p = LeafOffset(int(i % LEAVES), frame);
			leaves[i].local = At(p.x, p.y, p.z);
			leaves[i].dirty = true;
		}
		int dirty = 0;
		for (const SLeafSized& leaf : leaves)
			dirty += leaf.dirty;
		benchmark::DoNotOptimize(dirty);
		for (size_t i = 0; i < total; ++i)
			if (leaves[i].dirty) {
				leaves[i].world = leaves[i].local * groupWorld[i / LEAVES];
				leaves[i].sphere.m_vCentre = leaves[i].world.Row(3);
				leaves[i].dirty = false;
			}
		const SFrustum& frustum = viewer.m_spCamera->GetFrustum();
		for (SLeafSized& leaf : leaves) {
			bool bIn = true;
			for (int p = 0; p < 6; ++p)
				if (frustum.m_aPlanes[p].Distance(leaf.sphere.m_vCentre) < -leaf.sphere.m_fRadius)
					bIn = false;
			leaf.visible = bIn;
		}
		benchmark::ClobberMemory();
	}
	int inView = 0;
	for (const SLeafSized& leaf : leaves)
		inView += leaf.visible;
	SetLeafCounters(state, int(total), inView);
}

void Sizes(benchmark::internal::Benchmark* b, int orders) {
	for (int shuffled = 0; shuffled < orders; ++shuffled) {
		for (int groups : {25, 100, 400, 1600})
			b->Args({groups, 5, shuffled});
		b->Args({100, 100, shuffled});
	}
	b->Unit(benchmark::kMicrosecond);
}
// The flat rows have one layout only.
void SceneSizes(benchmark::internal::Benchmark* b) { Sizes(b, 2); }
void FlatSizes(benchmark::internal::Benchmark* b) { Sizes(b, 1); }
BENCHMARK(BM_SceneUpdateAndCull)->Apply(SceneSizes);
BENCHMARK(BM_FlatAnchor)->Apply(FlatSizes);
BENCHMARK(BM_FlatLeafSized)->Apply(FlatSizes);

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
