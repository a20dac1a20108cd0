// Swing trails beside memcpy in the same run: 64 trails of history 20 and
// two anchors, their anchors moved, updated, sampled and built into one
// batch once a frame (BM_SwingTrails), against a memcpy of the same vertex
// bytes (BM_SwingMemcpy). Both report vertices per second
// ("vertices_per_s"); the trails' loop also reports its allocations per
// frame ("allocs_per_frame"), which must be 0.
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"

#include "engine/db/Database.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/render/SwingTrails.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace vorn;

namespace {

constexpr I32 kBenchTrails = 64;
// 19 spans x 3 quads x 4 vertices a full trail.
constexpr size_t kBenchVertices = size_t(kBenchTrails) * 19 * 3 * 4;

struct SSwingBench {
	SSwingBench() : spDb(new CDatabase()), vertices(CSwingDef::QUAD_CAPACITY * 4) {
		const DBRef root = spDb->GetRoot().GetOrCreateChild("swingtrails");
		root.GetOrCreateChild("swingmaterials").GetOrCreateChild("swingweapon");
		const DBRef blade = root.GetOrCreateChild("swingeffects").GetOrCreateChild("blade");
		blade.SetString("anchors", "hand,tip");
		blade.SetI32("history", 20);
		trails.Init(kBenchTrails, root);
		for (I32 i = 0; i < kBenchTrails; ++i) {
			TSmartPtr<CSGNode> spModel(new CSGNode());
			for (const char* name : {"hand", "tip"}) {
				TSmartPtr<CSGNode> spNode(new CSGNode());
				spNode->SetName(name);
				spModel->AddChild(spNode);
			}
			models.push_back(spModel);
			trails.SetTrailActive(trails.CreateTrail("blade", spModel), true);
		}
		batch.m_pVertices = vertices.data();
		batch.m_uiCapacity = CSwingDef::QUAD_CAPACITY;
	}

	// A swing: both anchors circle the model's origin.
	void Frame() {
		fTime += 1.0f / 60.0f;
		for (size_t i = 0; i < models.size(); ++i) {
			const Real a = fTime * 6.0f + Real(i);
			for (UI32 k = 0; k < 2; ++k) {
				const Real r = 0.5f + Real(k);
				static_cast<CSGNode*>(models[i]->GetChild(k))
					->m_World.m_mMatrix.SetRow(3, Vec3f(r * std::cos(a), 1.0f + r * std::sin(a), Real(i)));
			}
		}
		trails.Update(1.0f / 60.0f);
		trails.SampleAnchors();
		batch.m_uiQuads = 0;
		for (I32 h = 0; h < kBenchTrails; ++h)
			if (const SSwingTrail* pTrail = trails.FindTrail(h))
				pTrail->BuildQuads(batch);
	}

	TSmartPtr<CDatabase> spDb;
	CSwingTrailManager trails;
	std::vector<TSmartPtr<CSGNode>> models;
	std::vector<SSwingVertex> vertices;
	SSwingBatch batch;
	Real fTime = 0.0f;
};

void BM_SwingTrails(benchmark::State& state) {
	SSwingBench bench;
	for (int i = 0; i < 40; ++i)
		bench.Frame();
	const size_t before = g_nAllocations.load();
	size_t written = 0;
	for (auto _ : state) {
		bench.Frame();
		written += size_t(bench.batch.m_uiQuads) * 4;
	}
	state.counters["vertices_per_s"] = benchmark::Counter(double(written), benchmark::Counter::kIsRate);
	state.counters["allocs_per_frame"] = double(g_nAllocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_SwingTrails);

void BM_SwingMemcpy(benchmark::State& state) {
	std::vector<SSwingVertex> from(kBenchVertices), to(kBenchVertices);
	size_t written = 0;
	for (auto _ : state) {
		std::memcpy(to.data(), from.data(), kBenchVertices * sizeof(SSwingVertex));
		benchmark::DoNotOptimize(to.data());
		written += kBenchVertices;
	}
	state.counters["vertices_per_s"] = benchmark::Counter(double(written), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwingMemcpy);

} // namespace

BENCHMARK_MAIN();
