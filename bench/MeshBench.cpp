/*
 * MeshBench.cpp: the mesh pipeline beside its yardsticks.
 *   VertexCache/... OptimizeVertexCache (cache 16) beside meshoptimizer's
 *                  meshopt_optimizeVertexCache (the same kind of greedy walk)
 *                  and meshopt_optimizeVertexCacheFifo (a faster walk for a
 *                  FIFO cache of 16) on the same indices: a shuffled grid of
 *                  96 000 triangles, a shuffled UV sphere of 99 856, and 8 000
 *                  separate boxes (96 000 triangles, each box's twelve in a
 *                  row, as a builder emits the parts of a level), where every
 *                  box is a dead end of the walk. Counter "acmr" is
 *                  meshopt_analyzeVertexCache's (16 entries) of each output,
 *                  "ns_per_triangle" the time over the triangle count, so the
 *                  boxes compare with the grid of the same size.
 *   Weld/...        TVBuffer::AddUniqueVertex over 1M builder vertices with
 *                  30 % duplicates beside meshopt_generateVertexRemap.
 *   Cull/...        BeginCull, AddCell and DrawCulled over 64 000 cells (one in
 *                  eight visible, 8 materials) on the plain device with a hook
 *                  that takes the calls, beside sorting the visible ranges per
 *                  material and merging touching ones, and beside the chain
 *                  walk from the head that the mesh's hint spares.
 *   Load/...        a scene stream of a 20 MB mesh inflated and read through the
 *                  resource manager, beside zlib's inflate alone.
 * The figures are for reading; nothing checks them.
 */

#include "engine/core/io/MemoryStream.h"
#include "engine/render/Render.h"
#include "engine/render/RenderCall.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/mesh/VertexCache.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace vorn;

namespace {

struct SIndexedMesh {
	std::vector<UI32> indices;
	UI32 vertices = 0;
};

void Shuffle(SIndexedMesh& mesh) {
	std::mt19937 random(11);
	const size_t triangles = mesh.indices.size() / 3;
	std::vector<UI32> order(triangles);
	for (size_t i = 0; i < triangles; ++i)
		order[i] = UI32(i);
	std::shuffle(order.begin(), order.end(), random);
	std::vector<UI32> out;
	out.reserve(mesh.indices.size());
	for (UI32 t : order)
		out.insert(out.end(), mesh.indices.begin() + t * 3, mesh.indices.begin() + t * 3 + 3);
	mesh.indices.swap(out);
}

// 240 x 200 quads: 96 000 triangles, as many as the boxes.
const SIndexedMesh& Grid() {
	static SIndexedMesh s_Mesh = [] {
		SIndexedMesh m;
		const UI32 nx = 240, ny = 200;
		m.vertices = (nx + 1) * (ny + 1);
		for (UI32 y = 0; y < ny; ++y)
			for (UI32 x = 0; x < nx; ++x) {
				const UI32 a = y * (nx + 1) + x;
				for (UI32 i : {a, a + 1, a + nx + 2, a, a + nx + 2, a + nx + 1})
					m.indices.push_back(i);
			}
		Shuffle(m);
		return m;
	}();
	return s_Mesh;
}

// 8 000 boxes of eight corners and twelve triangles, none sharing a corner
// with another: 96 000 triangles in 8 000 parts.
const SIndexedMesh& Boxes() {
	static SIndexedMesh s_Mesh = [] {
		static const UI32 faces[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2,
			7, 3, 3, 7, 4, 3, 4, 0};
		SIndexedMesh m;
		const UI32 boxes = 8000;
		m.vertices = boxes * 8;
		for (UI32 b = 0; b < boxes; ++b)
			for (UI32 i : faces)
				m.indices.push_back(b * 8 + i);
		return m;
	}();
	return s_Mesh;
}

// 316 x 158 quads around a sphere: 99 856 triangles.
const SIndexedMesh& Sphere() {
	static SIndexedMesh s_Mesh = [] {
		SIndexedMesh m;
		const UI32 nu = 316, nv = 158;
		m.vertices = (nu + 1) * (nv + 1);
		for (UI32 j = 0; j < nv; ++j)
			for (UI32 i = 0; i < nu; ++i) {
				const UI32 a = j * (nu + 1) + i;
				for (UI32 k : {a, a + 1, a + nu + 2, a, a + nu + 2, a + nu + 1})
					m.indices.push_back(k);
			}
		Shuffle(m);
		return m;
	}();
	return s_Mesh;
}

void ReportAcmr(benchmark::State& state, const std::vector<UI32>& out, const SIndexedMesh& mesh) {
	state.counters["acmr"] = meshopt_analyzeVertexCache(out.data(), out.size(), mesh.vertices, 16, 0, 0).acmr;
	state.counters["triangles"] = double(out.size() / 3);
	state.counters["ns_per_triangle"] = benchmark::Counter(double(state.iterations()) * double(out.size() / 3),
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Ours(benchmark::State& state, const SIndexedMesh& mesh) {
	std::vector<UI32> out(mesh.indices.size());
	for (auto _ : state) {
		OptimizeVertexCache(mesh.indices.data(), UI32(mesh.indices.size()), mesh.vertices, 0, out.data(), 16);
		benchmark::DoNotOptimize(out.data());
	}
	ReportAcmr(state, out, mesh);
}

void Theirs(benchmark::State& state, const SIndexedMesh& mesh) {
	std::vector<UI32> out(mesh.indices.size());
	for (auto _ : state) {
		meshopt_optimizeVertexCache(out.data(), mesh.indices.data(), mesh.indices.size(), mesh.vertices);
		benchmark::DoNotOptimize(out.data());
	}
	ReportAcmr(state, out, mesh);
}

void TheirsFifo(benchmark::State& state, const SIndexedMesh& mesh) {
	std::vector<UI32> out(mesh.indices.size());
	for (auto _ : state) {
		meshopt_optimizeVertexCacheFifo(out.data(), mesh.indices.data(), mesh.indices.size(), mesh.vertices, 16);
		benchmark::DoNotOptimize(out.data());
	}
	ReportAcmr(state, out, mesh);
}

void VertexCache_Grid_Ours(benchmark::State& state) { Ours(state, Grid()); }
void VertexCache_Grid_Meshoptimizer(benchmark::State& state) { Theirs(state, Grid()); }
void VertexCache_Grid_MeshoptimizerFifo(benchmark::State& state) { TheirsFifo(state, Grid()); }
void VertexCache_Sphere_Ours(benchmark::State& state) { Ours(state, Sphere()); }
void VertexCache_Sphere_Meshoptimizer(benchmark::State& state) { Theirs(state, Sphere()); }
void VertexCache_Sphere_MeshoptimizerFifo(benchmark::State& state) { TheirsFifo(state, Sphere()); }
void VertexCache_Boxes_Ours(benchmark::State& state) { Ours(state, Boxes()); }
void VertexCache_Boxes_Meshoptimizer(benchmark::State& state) { Theirs(state, Boxes()); }
void VertexCache_Boxes_MeshoptimizerFifo(benchmark::State& state) { TheirsFifo(state, Boxes()); }
BENCHMARK(VertexCache_Grid_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Grid_Meshoptimizer)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Grid_MeshoptimizerFifo)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Sphere_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Sphere_Meshoptimizer)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Sphere_MeshoptimizerFifo)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Boxes_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Boxes_Meshoptimizer)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexCache_Boxes_MeshoptimizerFifo)->Unit(benchmark::kMillisecond);

// ---- weld ---------------------------------------------------------------------------------

// 1M vertices: 700 000 distinct on a jittered lattice, then 300 000 copies.
const std::vector<sFATVertex>& WeldInput() {
	static std::vector<sFATVertex> s_Vertices = [] {
		std::mt19937 random(5);
		std::vector<sFATVertex> v;
		v.reserve(1000000);
		for (UI32 i = 0; i < 700000; ++i) {
			sFATVertex f;
			f.m_vPosition = Vec3f(float(i % 100) * 0.37f, float((i / 100) % 100) * 0.37f, float(i / 10000) * 0.37f);
			f.m_vNormal = Vec3f(0, 1, 0);
			f.m_afUV[0][0] = float(i % 100) / 100.0f;
			f.m_afUV[0][1] = float(i / 100 % 100) / 100.0f;
			f.m_uiColor = 0xFFFFFFFFu;
			v.push_back(f);
		}
		for (UI32 i = 0; i < 300000; ++i)
			v.push_back(v[random() % 700000]);
		std::shuffle(v.begin() + 1, v.end(), random);
		return v;
	}();
	return s_Vertices;
}

void Weld_AddUniqueVertex(benchmark::State& state) {
	const std::vector<sFATVertex>& input = WeldInput();
	UI32 unique = 0;
	for (auto _ : state) {
		TVBuffer<sFATVertex> buffer;
		for (const sFATVertex& v : input)
			buffer.AddUniqueVertex(v, 0.0001f, 5.9604645e-08f);
		unique = buffer.GetCount();
		benchmark::DoNotOptimize(unique);
	}
	state.counters["unique"] = unique;
}

void Weld_Meshoptimizer(benchmark::State& state) {
	const std::vector<sFATVertex>& input = WeldInput();
	std::vector<UI32> remap(input.size());
	size_t unique = 0;
	for (auto _ : state) {
		unique = meshopt_generateVertexRemap(remap.data(), nullptr, input.size(), input.data(), input.size(), sizeof(sFATVertex));
		benchmark::DoNotOptimize(remap.data());
	}
	state.counters["unique"] = double(unique);
}
BENCHMARK(Weld_AddUniqueVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(Weld_Meshoptimizer)->Unit(benchmark::kMillisecond);

// ---- linear cull mesh ------------------------------------------------------------------------

constexpr UI32 CELLS = 64000;
constexpr UI32 MATERIALS = 8;

class CTakeCalls : public IRenderCallHook {
public:
	const SClassDesc* GetClassDesc() const override { return &IRenderCallHook::s_ClassDesc; }
	UI32 OnRenderCall(const SRenderCall&, UI32, UI32 uiCount, UI32, UI32) override {
		m_uiIndices += uiCount;
		++m_uiCalls;
		return 0;
	}
	UI64 m_uiIndices = 0;
	UI64 m_uiCalls = 0;
};

// One quad (six indices) per cell in one buffer; a cell's material is
// (cell / 64) % 8, so runs of cells share a material and merge.
struct SCullScene {
	CRender device;
	TSmartPtr<CTakeCalls> spHook = MakeRef<CTakeCalls>();
	TSmartPtr<CLinearCullMesh> spMesh = MakeRef<CLinearCullMesh>();
	std::vector<UI32> visible;

	SCullScene() {
		CRender::Install(&device);
		device.SetCallHook(spHook);
		spMesh->AllocateBuffers(1, 1);
		spMesh->GetVertexBuffer(0)->Create(0x1, 4, 5, 0);
		spMesh->GetIndexBuffer(0)->Create(SIndexBuffer::INDEX_32, CELLS * 6, 5, 0);
		TSmartPtr<CRenderMaterialArray> spMaterials = MakeRef<CRenderMaterialArray>();
		spMaterials->Allocate(MATERIALS);
		spMesh->SetMaterials(spMaterials);
		TArray<SCullCell> cells;
		TArray<SCullRange> ranges;
		for (UI32 c = 0; c < CELLS; ++c) {
			cells.Add(SCullCell {1, c});
			SCullRange r;
			r.m_uiMaterial = (c / 64) % MATERIALS;
			r.m_uiFirstIndex = c * 6;
			r.m_uiIndexCount = 6;
			r.m_uiHighestVertex = 3;
			ranges.Add(r);
		}
		spMesh->SetCells(cells, ranges);
		// One in eight, in runs of eight, as a culler's grid walk finds them.
		for (UI32 c = 0; c < CELLS; ++c)
			if ((c / 8) % 8 == 3)
				visible.push_back(c);
	}
	~SCullScene() {
		device.SetCallHook(nullptr);
		CRender::Install(nullptr);
	}
};

void Cull_LinearCullMesh(benchmark::State& state) {
	SCullScene scene;
	for (auto _ : state) {
		scene.spMesh->BeginCull();
		for (UI32 c : scene.visible)
			scene.spMesh->AddCell(c);
		scene.spMesh->DrawCulled(nullptr, Matrix43::Identity(), nullptr);
	}
	state.counters["calls"] = double(scene.spHook->m_uiCalls) / double(state.iterations());
}

struct SPlainRange {
	UI32 material, first, count;
};

void Cull_SortAndMerge(benchmark::State& state) {
	SCullScene scene;
	std::vector<SPlainRange> ranges;
	UI64 calls = 0;
	for (auto _ : state) {
		ranges.clear();
		for (UI32 c : scene.visible) {
			const SCullRange& r = scene.spMesh->GetCullRange(c);
			ranges.push_back({r.m_uiMaterial, r.m_uiFirstIndex, r.m_uiIndexCount});
		}
		std::sort(ranges.begin(), ranges.end(), [](const SPlainRange& a, const SPlainRange& b) {
			return a.material != b.material ? a.material < b.material : a.first < b.first;
		});
		size_t out = 0;
		for (size_t i = 0; i < ranges.size(); ++i) {
			if (out && ranges[out - 1].material == ranges[i].material &&
				ranges[out - 1].first + ranges[out - 1].count == ranges[i].first)
				ranges[out - 1].count += ranges[i].count;
			else
				ranges[out++] = ranges[i];
		}
		calls += out;
		benchmark::DoNotOptimize(ranges.data());
	}
	state.counters["calls"] = double(calls) / double(state.iterations());
}

// The chains as a walk from the head would build them: each range passes
// every node before it.
void Cull_WalkFromHead(benchmark::State& state) {
	SCullScene scene;
	struct SNode {
		UI32 first, count;
		SNode* next;
	};
	std::vector<SNode> nodes(scene.visible.size());
	for (auto _ : state) {
		SNode* heads[MATERIALS] = {};
		size_t used = 0;
		for (UI32 c : scene.visible) {
			const SCullRange& r = scene.spMesh->GetCullRange(c);
			SNode** link = &heads[r.m_uiMaterial];
			while (*link && (*link)->first + (*link)->count + 1 < r.m_uiFirstIndex + 1)
				link = &(*link)->next;
			if (*link && (*link)->first + (*link)->count == r.m_uiFirstIndex) {
				(*link)->count += r.m_uiIndexCount;
				continue;
			}
			nodes[used] = {r.m_uiFirstIndex, r.m_uiIndexCount, *link};
			*link = &nodes[used++];
		}
		benchmark::DoNotOptimize(heads);
	}
}
BENCHMARK(Cull_LinearCullMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cull_SortAndMerge)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cull_WalkFromHead)->Unit(benchmark::kMicrosecond);

// ---- loading ---------------------------------------------------------------------------------

struct SLoadScene {
	CRender device;
	std::vector<byte> compressed;
	UI32 size = 0;

	SLoadScene() {
		CRender::Install(&device);
		// Three buffers of 250 000 vertices of 28 bytes and 750 000 16-bit
		// indices each: a little over 20 MB.
		TSmartPtr<CPolyMesh> spMesh = MakeRef<CPolyMesh>();
		spMesh->AllocateBuffers(3, 3);
		std::mt19937 random(3);
		for (UI32 b = 0; b < 3; ++b) {
			SVertexBuffer& vb = *spMesh->GetVertexBuffer(b);
			vb.Create(0x1 | 0x40 | 0x100 | 0x2000, 250000, 5, 0);
			float* p = static_cast<float*>(vb.Lock(0, vb.m_uiCount));
			for (UI32 i = 0; i < vb.m_uiCount * vb.m_uiVertexSize / 4; ++i)
				p[i] = float(random() % 1000) * 0.01f;
			vb.Unlock(0);
			SIndexBuffer& ib = *spMesh->GetIndexBuffer(b);
			ib.Create(SIndexBuffer::INDEX_16, 750000, 5, 0);
			UI16* q = static_cast<UI16*>(ib.Lock(0, ib.m_uiCount));
			for (UI32 i = 0; i < ib.m_uiCount; ++i)
				q[i] = UI16(random() % 65536);
			ib.Unlock();
			SMeshRange r;
			r.m_uiIndexCount = 750000;
			r.m_uiVertexBuffer = r.m_uiIndexBuffer = b;
			spMesh->m_aRanges.Add(r);
		}
		TSmartPtr<CRenderMaterialArray> spMaterials = MakeRef<CRenderMaterialArray>();
		spMaterials->Allocate(1);
		spMesh->SetMaterials(spMaterials);
		CResourceManager manager(nullptr);
		CMemoryStream stream;
		manager.GetObjectFactory().WriteToStream(spMesh, &stream);
		size = stream.GetSize();
		uLongf bound = compressBound(size);
		compressed.resize(bound);
		compress2(compressed.data(), &bound, stream.GetData(), size, 6);
		compressed.resize(bound);
	}
	~SLoadScene() { CRender::Install(nullptr); }
};

void Load_InflateAndRead(benchmark::State& state) {
	SLoadScene scene;
	CResourceManager manager(nullptr);
	std::vector<byte> raw(scene.size);
	for (auto _ : state) {
		uLongf n = scene.size;
		uncompress(raw.data(), &n, scene.compressed.data(), uLong(scene.compressed.size()));
		CConstBufferStream stream(raw.data(), UI32(n));
		TSmartPtr<CSerializable> sp = manager.ReadStream(&stream);
		benchmark::DoNotOptimize(sp.Get());
	}
	state.counters["MB"] = double(scene.size) / 1e6;
}

void Load_InflateOnly(benchmark::State& state) {
	SLoadScene scene;
	std::vector<byte> raw(scene.size);
	for (auto _ : state) {
		uLongf n = scene.size;
		uncompress(raw.data(), &n, scene.compressed.data(), uLong(scene.compressed.size()));
		benchmark::DoNotOptimize(raw.data());
	}
}
BENCHMARK(Load_InflateAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Load_InflateOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
