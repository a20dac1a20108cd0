// The collision's narrow phase and stored forms, each beside its yardstick in
// the same run:
// - GJK overlap and EPA penetration on box-box, sphere-box and
//   capsule-triangle pairs against libccd's GJK and GJK+EPA on the same
//   pairs (counters: pairs agreeing on overlap, the largest depth
//   difference, and the solver's list growth after the first pass, which
//   must be 0);
// - reading a generated static collision of 100 000 triangles and 200 000
//   cells from memory against memcpy of the same bytes;
// - a mesh body built from 5 000 vertices, half of them repeats, against
//   std::sort and std::unique of the same points.
#include "bench/AllocationCounter.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/ResourceManager.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/EPA.h"
#include "engine/world/collision/StaticCollision.h"

#include <benchmark/benchmark.h>
#include <ccd/ccd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace vorn;

namespace {

// ---- pairs -------------------------------------------------------------------------------

struct SRandom {
	// The state must not be zero, since the shifts and XORs in Next() would then yield zero
	// forever. Each SRandom starts from this same seed, so a run's inputs repeat.
	UI32 m_uiState = 0x2545F491u;
	UI32 Next() {
		m_uiState ^= m_uiState << 13;
		m_uiState ^= m_uiState >> 17;
		m_uiState ^= m_uiState << 5;
		return m_uiState;
	}
	// Dropping the low 8 bits leaves 24, which a float holds exactly; the factor is 2^-24. For
	// Uniform(-1, 1), a draw of 8388608 scales to 0.5 and returns 0.
	float Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) * (1.0f / 16777216.0f); }
	Vec3f InBox(float h) { return Vec3f(Uniform(-h, h), Uniform(-h, h), Uniform(-h, h)); }
	// Builds a random rotation from a normalised quaternion and puts p in row 3 as the
	// translation.
	Matrix43 Placement(const Vec3f& p) {
		float q[4], len;
		// Rejecting lengths above 1 keeps the samples inside the 4D ball, so rotations are not
		// biased towards the cube's corners; rejecting tiny ones keeps the division by the root
		// well conditioned.
		do {
			len = 0.0f;
			for (float& v : q) {
				v = Uniform(-1, 1);
				len += v * v;
			}
		} while (len < 0.01f || len > 1.0f);
		const float s = 1.0f / std::sqrt(len);
		const float x = q[0] * s, y = q[1] * s, z = q[2] * s, w = q[3] * s;
		Matrix43 m;
		// Row i is where axis i lands. A quarter turn about z has z = w = 0.7071, which makes row
		// 0 (0, 1, 0) and row 1 (-1, 0, 0).
		m.SetRow(0, Vec3f(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)));
		m.SetRow(1, Vec3f(2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)));
		m.SetRow(2, Vec3f(2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)));
		m.SetRow(3, p);
		return m;
	}
};

// The values double as benchmark arguments and as indices into s_apKindNames and the array in
// Pairs(), so all three must keep the same order.
enum EKind { BOX_BOX, SPHERE_BOX, CAPSULE_TRIANGLE };
const char* const s_apKindNames[] = {"box_box", "sphere_box", "capsule_triangle"};

// a[i] and b[i] form one pair, so both lists must grow together. The lists own the shapes.
struct SPairs {
	std::vector<std::unique_ptr<IConvex>> a, b;
};

SPairs MakePairs(EKind kind, int n) {
	SRandom rnd;
	SPairs pairs;
	for (int i = 0; i < n; ++i) {
		auto box = std::make_unique<CCollisionBodyBox>(Vec3f(rnd.Uniform(0.2f, 1), rnd.Uniform(0.2f, 1), rnd.Uniform(0.2f, 1)));
		box->SetTransform(rnd.Placement(Vec3f()));
		switch (kind) {
		case BOX_BOX: {
			auto other = std::make_unique<CCollisionBodyBox>(Vec3f(rnd.Uniform(0.2f, 1), rnd.Uniform(0.2f, 1), rnd.Uniform(0.2f, 1)));
			other->SetTransform(rnd.Placement(rnd.InBox(1.5f)));
			pairs.a.push_back(std::move(box));
			pairs.b.push_back(std::move(other));
			break;
		}
		case SPHERE_BOX: {
			auto sphere = std::make_unique<CCollisionBodySphere>(rnd.Uniform(0.2f, 1));
			sphere->SetTransform(rnd.Placement(rnd.InBox(1.5f)));
			pairs.a.push_back(std::move(sphere));
			pairs.b.push_back(std::move(box));
			break;
		}
		case CAPSULE_TRIANGLE: {
			auto capsule = std::make_unique<CCollisionBodyCapsule>(rnd.Uniform(0.2f, 0.7f), rnd.Uniform(0.1f, 1));
			capsule->SetTransform(rnd.Placement(rnd.InBox(1.0f)));
			auto tri = std::make_unique<CTriangle>();
			for (Vec3f& v : tri->m_avVertex)
				v = rnd.InBox(1.5f);
			// Both calls derive their data from the vertices, so they must follow the loop that
			// fills them.
			tri->ComputePlane();
			tri->ComputeEdgeNormals();
			pairs.a.push_back(std::move(capsule));
			pairs.b.push_back(std::move(tri));
			break;
		}
		}
	}
	return pairs;
}

// Builds all three sets on the first call. Callers fetch their set before the timed loop, so
// construction is not measured and both libraries get identical shapes.
const SPairs& Pairs(EKind kind) {
	static const SPairs s_aPairs[3] = {MakePairs(BOX_BOX, 512), MakePairs(SPHERE_BOX, 512), MakePairs(CAPSULE_TRIANGLE, 512)};
	return s_aPairs[kind];
}

// libccd passes directions of arbitrary length, so they are normalised in double before narrowing
// to float: (0, 3, 4) becomes (0, 0.6, 0.8). A zero direction stays zero instead of becoming NaN.
// pObject must have been an IConvex* when it was turned into void*, because the cast back adjusts
// nothing.
void CcdSupport(const void* pObject, const ccd_vec3_t* pDir, ccd_vec3_t* pOut) {
	const double len = std::sqrt(pDir->v[0] * pDir->v[0] + pDir->v[1] * pDir->v[1] + pDir->v[2] * pDir->v[2]);
	const double inv = len > 0.0 ? 1.0 / len : 0.0;
	const Vec3f p = static_cast<const IConvex*>(pObject)->Support(
		Vec3f(float(pDir->v[0] * inv), float(pDir->v[1] * inv), float(pDir->v[2] * inv)));
	pOut->v[0] = p.x;
	pOut->v[1] = p.y;
	pOut->v[2] = p.z;
}

void CcdCenter(const void* pObject, ccd_vec3_t* pOut) {
	const Vec3f c = static_cast<const IConvex*>(pObject)->GetCenter();
	pOut->v[0] = c.x;
	pOut->v[1] = c.y;
	pOut->v[2] = c.z;
}

ccd_t MakeCcd() {
	ccd_t ccd;
	// Must come first, as it resets every field, the callbacks included.
	CCD_INIT(&ccd);
	ccd.support1 = ccd.support2 = CcdSupport;
	ccd.center1 = ccd.center2 = CcdCenter;
	ccd.max_iterations = 1000;
	// Tighter than libccd's default, so that its own stopping error adds little to max_depth_diff.
	ccd.epa_tolerance = 1e-6;
	return ccd;
}

// Walks the pairs in a circle with one solver, so the reported time is an average over the mix of
// overlapping and separate pairs.
void BM_OursIntersect(benchmark::State& state) {
	const SPairs& pairs = Pairs(EKind(state.range(0)));
	CEPA epa;
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(epa.Intersect(*pairs.a[i], *pairs.b[i]));
		i = (i + 1) % pairs.a.size();
	}
	state.SetLabel(s_apKindNames[state.range(0)]);
}

void BM_CcdIntersect(benchmark::State& state) {
	const SPairs& pairs = Pairs(EKind(state.range(0)));
	const ccd_t ccd = MakeCcd();
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(ccdGJKIntersect(pairs.a[i].get(), pairs.b[i].get(), &ccd));
		i = (i + 1) % pairs.a.size();
	}
	state.SetLabel(s_apKindNames[state.range(0)]);
}

void BM_OursSolve(benchmark::State& state) {
	const EKind kind = EKind(state.range(0));
	const SPairs& pairs = Pairs(kind);
	CEPA epa;
	// One pass grows the solver's lists; after it a solve allocates nothing.
	for (size_t k = 0; k < pairs.a.size(); ++k)
		epa.Solve(*pairs.a[k], *pairs.b[k]);
	const UI32 faces = epa.GetFaces().GetCapacity();
	// Taken after the warm-up pass and just before the loop, so only allocations of the timed
	// solves are counted.
	const size_t news = g_nAllocations;
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(epa.Solve(*pairs.a[i], *pairs.b[i]));
		i = (i + 1) % pairs.a.size();
	}
	// Read before the counters map takes its own nodes.
	const size_t allocations = g_nAllocations - news;
	const UI32 growth = epa.GetFaces().GetCapacity() - faces;
	state.counters["list_growth"] = double(growth);
	state.counters["allocations"] = double(allocations);
	// Depth agreement with libccd on the same pairs.
	const ccd_t ccd = MakeCcd();
	// This comparison runs outside the timed loop and reuses the warmed solver.
	double worst = 0.0;
	int agree = 0, overlapping = 0;
	for (size_t k = 0; k < pairs.a.size(); ++k) {
		ccd_real_t depth = 0;
		ccd_vec3_t dir, pos;
		// libccd returns 0 only when the shapes overlap and a penetration was found; separation
		// and failure give negative values.
		const bool theirs = ccdGJKPenetration(pairs.a[k].get(), pairs.b[k].get(), &ccd, &depth, &dir, &pos) == 0;
		const bool ours = epa.Solve(*pairs.a[k], *pairs.b[k]);
		overlapping += theirs;
		// Depths are compared only where both sides solved the pair. If ccd_overlaps were 300 and
		// solved_both 298, two pairs overlap for libccd alone.
		if (theirs && ours) {
			++agree;
			worst = std::max(worst, std::fabs(double(epa.GetDepth()) - depth));
		}
	}
	state.counters["solved_both"] = agree;
	state.counters["ccd_overlaps"] = overlapping;
	state.counters["max_depth_diff"] = worst;
	state.SetLabel(s_apKindNames[kind]);
}

void BM_CcdPenetration(benchmark::State& state) {
	const SPairs& pairs = Pairs(EKind(state.range(0)));
	const ccd_t ccd = MakeCcd();
	size_t i = 0;
	for (auto _ : state) {
		ccd_real_t depth = 0;
		ccd_vec3_t dir, pos;
		benchmark::DoNotOptimize(ccdGJKPenetration(pairs.a[i].get(), pairs.b[i].get(), &ccd, &depth, &dir, &pos));
		i = (i + 1) % pairs.a.size();
	}
	state.SetLabel(s_apKindNames[state.range(0)]);
}

// DenseRange includes both ends, so arguments 0, 1 and 2 cover every EKind.
BENCHMARK(BM_OursIntersect)->DenseRange(0, 2);
BENCHMARK(BM_CcdIntersect)->DenseRange(0, 2);
BENCHMARK(BM_OursSolve)->DenseRange(0, 2);
BENCHMARK(BM_CcdPenetration)->DenseRange(0, 2);

// ---- loading a static collision ----------------------------------------------------------

struct SScene {
	// Declared before the manager so that it is destroyed after it.
	CRender device;
	std::unique_ptr<CResourceManager> manager;
	SScene() {
		CRender::Install(&device);
		RegisterCollisionSceneClasses();
		manager = std::make_unique<CResourceManager>(nullptr);
	}
};

SScene& Scene() {
	static SScene s_Scene;
	return s_Scene;
}

// The newest form of 200 000 cells (one triangle index each) over 100 000
// triangles, as a bare object stream.
const std::vector<byte>& GeneratedStream() {
	static std::vector<byte> s_Bytes = [] {
		// The bucket count must be a power of two (2^18), because buckets - 1 serves as a bit mask
		// below.
		const UI32 cells = 200000, triangles = 100000, buckets = 262144;
		CMemoryStream out;
		CStreamWriter w;
		w.SetStream(&out);
		const UI32 header[4] = {STREAM_SIGNATURE, STREAM_CONTAINER_VERSION, CResourceManager::SCENE_MAGIC, 0x10049};
		w.Write(header, 16);
		UI32 sizeAt = 0;
		w.Write("STCO", 4);
		// Leaves room for the chunk's size, which is known only at the end; sizeAt remembers where
		// to write it.
		w.Reserve(4, sizeAt);
		const byte wrap = 0;
		w.Write(&wrap, 1);
		const UI32 head[6] = {cells, cells, buckets, 12, 8, 12};
		w.Write(head, 24);
		const float grid[6] = {5, 5, 5, 10240, 640, 10240};
		w.Write(grid, 24);
		std::vector<UI32> chains(buckets, 0);
		std::vector<UI32> keys(cells);
		for (UI32 i = 0; i < cells; ++i) {
			// Packs three fields of 12, 8 and 12 bits, the widths that end head. The outer ones
			// reach 2099 and 1999, so neither overflows, and no two cells share a key.
			keys[i] = ((1600 + i % 500) << 20) | (128u << 12) | (1600 + i / 500);
			// The mask keeps 18 bits and drops 128 << 12 (bit 19), leaving 1600 + i / 500. So
			// buckets 1600 to 1999 get 500 cells each, and writing cells in order of i keeps each
			// bucket's cells adjacent.
			++chains[keys[i] & (buckets - 1)];
		}
		w.Write(chains.data(), buckets * 4);
		for (UI32 i = 0; i < cells; ++i) {
			const UI32 cell[5] = {keys[i], i, 1, 0, 0};
			w.Write(cell, 20);
		}
		UI32 trarAt = 0;
		w.Write("TRAR", 4);
		w.Reserve(4, trarAt);
		const UI32 trar[2] = {triangles, 136};
		w.Write(trar, 8);
		for (UI32 i = 0; i < triangles; ++i) {
			const float x = float(i % 500) * 5.0f, z = float(i / 500) * 5.0f;
			const UI32 flags = 1;
			// The winding agrees with the plane below: edges (0, 0, 5) and (5, 0, 0) have the
			// cross product (0, 25, 0), which points up.
			const float v[9] = {x, 0, z, x, 0, z + 5, x + 5, 0, z};
			const I32 nb[3] = {-1, -1, -1};
			const float plane[4] = {0, 1, 0, 0};
			const UI32 words[2] = {0, 0};
			w.Write(&flags, 4);
			w.Write(v, 36);
			w.Write(nb, 12);
			w.Write(plane, 16);
			w.Write(words, 8);
		}
		// The size leaves out its own 4 bytes: 8 for the two words plus 100 000 triangles of 76
		// bytes gives 7 600 008.
		const UI32 trarSize = w.Tell() - trarAt - 4;
		w.WriteAt(trarAt, &trarSize, 4);
		for (UI32 i = 0; i < cells; ++i) {
			// The remainder keeps indices within the array; each triangle is named by two cells, i
			// and i + 100 000.
			const UI32 index = i % triangles;
			w.Write(&index, 4);
		}
		const float bounds[6] = {0, -5, 0, 2500, 5, 2000};
		w.Write(bounds, 24);
		const UI32 none[2] = {0, 0};
		w.Write(none, 8);
		// Patched last, since this size also covers the nested TRAR chunk and everything after it.
		const UI32 size = w.Tell() - sizeAt - 4;
		w.WriteAt(sizeAt, &size, 4);
		return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
	}();
	return s_Bytes;
}

void BM_StaticCollisionLoad(benchmark::State& state) {
	SScene& scene = Scene();
	const std::vector<byte>& bytes = GeneratedStream();
	for (auto _ : state) {
		// A new stream each time starts reading at the first byte. Releasing the loaded object at
		// the end of the iteration is timed too.
		CConstBufferStream in(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CSerializable> sp = scene.manager->ReadStream(&in);
		if (!sp)
			state.SkipWithError("the generated collision did not read");
		benchmark::DoNotOptimize(sp.Get());
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(bytes.size()));
}

void BM_StaticCollisionMemcpy(benchmark::State& state) {
	const std::vector<byte>& bytes = GeneratedStream();
	// Sized before the loop, which also touches its memory, so the timing holds the copy alone.
	std::vector<byte> copy(bytes.size());
	for (auto _ : state) {
		std::memcpy(copy.data(), bytes.data(), bytes.size());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(I64(state.iterations()) * I64(bytes.size()));
}

BENCHMARK(BM_StaticCollisionLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticCollisionMemcpy)->Unit(benchmark::kMillisecond);

// ---- mesh bodies -------------------------------------------------------------------------

std::vector<Vec3f> MeshPoints() {
	SRandom rnd;
	std::vector<Vec3f> points;
	for (int i = 0; i < 2500; ++i)
		points.push_back(rnd.InBox(10.0f));
	// Repeats are drawn from the first 2500 points only, so at most 2500 distinct points remain.
	for (int i = 0; i < 2500; ++i)
		points.push_back(points[rnd.Next() % 2500]);
	return points;
}

void BM_MeshBodyBuild(benchmark::State& state) {
	// Called for its effect: it installs the render device before the vertex buffer is created.
	SScene& scene = Scene();
	(void)scene;
	const std::vector<Vec3f> points = MeshPoints();
	SVertexBuffer buffer;
	buffer.Create(1, UI32(points.size()), PRIM_TRIANGLES, 0);
	// Copies 12 bytes a point, which relies on Vec3f being three packed floats and on the buffer
	// having the same stride.
	std::memcpy(buffer.Lock(0, UI32(points.size())), points.data(), points.size() * 12);
	buffer.Unlock(UI32(points.size()));
	SVertexBuffer* apBuffers[1] = {&buffer};
	CCollisionBodyMesh::SMeshSource source;
	source.m_ppBuffers = apBuffers;
	source.m_nBuffers = 1;
	for (auto _ : state) {
		// A fresh body each time, so growing its lists from empty and freeing them are part of the
		// figure.
		CCollisionBodyMesh mesh;
		mesh.BuildFromBuffers(source);
		benchmark::DoNotOptimize(mesh.m_aPoints.GetData());
		state.counters["points"] = mesh.m_aPoints.GetCount();
	}
}

void BM_MeshSortUnique(benchmark::State& state) {
	const std::vector<Vec3f> points = MeshPoints();
	for (auto _ : state) {
		// Sorting works in place, so each iteration needs the unsorted points again; this copy is
		// timed.
		std::vector<Vec3f> copy = points;
		// Ordering by x, then y, then z brings equal points together, which std::unique needs
		// because it drops only adjacent repeats.
		std::sort(copy.begin(), copy.end(), [](const Vec3f& a, const Vec3f& b) {
			return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
		});
		copy.erase(std::unique(copy.begin(), copy.end()), copy.end());
		benchmark::DoNotOptimize(copy.data());
		state.counters["points"] = double(copy.size());
	}
}

BENCHMARK(BM_MeshBodyBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshSortUnique)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
