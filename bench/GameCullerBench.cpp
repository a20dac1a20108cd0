// The game's culler on a level of 64 x 64 cells of 16 units: 50 000 static
// boxes and 2 000 live objects that move every frame. A frame moves the
// live objects, tells the culler of each (OnEntryMoved) and collects what a
// camera over the level sees (CullEntries; BM_GameCullerFrame), against the
// same moves and a brute-force loop that tests every object's sphere
// against the frustum (BM_BruteForceSphereFrame). Both report microseconds
// per frame ("us_per_frame") and the share of objects in view ("visible").
#include "engine/scene/SGCamera.h"
#include "engine/world/WorldObject.h"
#include "game/world/scene/GameCuller.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 kCullerBenchCells = 64;
constexpr UI32 kCullerBenchCellSize = 16;
constexpr UI32 kCullerBenchStatics = 50000;
constexpr UI32 kCullerBenchMovers = 2000;
constexpr float kCullerBenchSide = float(kCullerBenchCells * kCullerBenchCellSize);

// A live object: a world object whose model is a box.
class CCullerBenchMover : public CWorldObject {
public:
	explicit CCullerBenchMover(CSGObject* pModel) { m_spModel = pModel; }
};

TSmartPtr<CSGSpatial> CullerBenchBox(const Vec3f& at, float half) {
	TSmartPtr<CSGSpatial> sp = MakeRef<CSGSpatial>();
	sp->m_Box.m_vExtent = Vec3f(half, half, half);
	sp->m_Local.m_Sphere.m_fRadius = half * 1.7320508f;
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, at);
	sp->SetTransform(m);
	sp->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	return sp;
}

struct SCullerBenchLevel {
	SCullerBenchLevel() {
		spCuller = MakeRef<CGameCuller>();
		spCuller->SetGrid(Vec3f(0, 0, 0), kCullerBenchCellSize, kCullerBenchCells, kCullerBenchCells);
		UI32 seed = 2024;
		const auto next = [&seed]() {
			seed = seed * 1664525u + 1013904223u;
			return float((seed >> 8) & 0xFFFF) / 65535.0f;
		};
		for (UI32 i = 0; i < kCullerBenchStatics; ++i) {
			TSmartPtr<CSGSpatial> spBox =
				CullerBenchBox(Vec3f(kCullerBenchSide * next(), 1.0f, kCullerBenchSide * next()), 0.4f + next());
			spCuller->AddChild(spBox);
			aObjects.push_back(spBox.Get());
		}
		for (UI32 i = 0; i < kCullerBenchMovers; ++i) {
			TSmartPtr<CSGSpatial> spBox =
				CullerBenchBox(Vec3f(kCullerBenchSide * next(), 1.0f, kCullerBenchSide * next()), 0.5f);
			TSmartPtr<CCullerBenchMover> spMover = MakeRef<CCullerBenchMover>(spBox);
			spCuller->AddChild(spMover);
			aMovers.push_back(spMover);
			aModels.push_back(spBox.Get());
			aObjects.push_back(spBox.Get());
			aHeadings.push_back(6.2831853f * next());
		}
		// Over the level's middle, looking across a part of it.
		spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(4.0f / 3.0f, 60.0f, 1.0f, 200.0f);
		spCamera->LookAtPoint(Vec3f(512, 40, 512), Vec3f(640, 0, 620));
		spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
		spCamera->UpdateFrustum();
	}

	// Each live object takes a step along its heading, kept on the level.
	void Move() {
		for (size_t i = 0; i < aModels.size(); ++i) {
			CSGSpatial* pModel = static_cast<CSGSpatial*>(aModels[i]);
			Matrix43 m = pModel->m_World.m_mMatrix;
			Vec3f at = m.Row(3) + Vec3f(std::cos(aHeadings[i]), 0.0f, std::sin(aHeadings[i])) * 0.25f;
			at.x = std::fmod(at.x + kCullerBenchSide, kCullerBenchSide);
			at.z = std::fmod(at.z + kCullerBenchSide, kCullerBenchSide);
			m.SetRow(3, at);
			pModel->SetTransform(m);
			pModel->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
		}
	}

	TSmartPtr<CGameCuller> spCuller;
	TSmartPtr<CSGCamera> spCamera;
	std::vector<TSmartPtr<CCullerBenchMover>> aMovers;
	std::vector<CSGObject*> aModels;
	std::vector<CSGObject*> aObjects;
	std::vector<float> aHeadings;
};

SCullerBenchLevel& CullerBenchLevel() {
	static SCullerBenchLevel s_Level;
	return s_Level;
}

void BM_GameCullerFrame(benchmark::State& state) {
	SCullerBenchLevel& level = CullerBenchLevel();
	// The game's objects hold on to their entries; the culler's own lookup
	// walks the whole list, so it is asked once, before the frames.
	std::vector<CSGCuller::Dynamic*> entries;
	for (const TSmartPtr<CCullerBenchMover>& spMover : level.aMovers)
		if (CSGCuller::Dynamic* pEntry = level.spCuller->FindDynamic(spMover))
			entries.push_back(pEntry);
	size_t visible = 0;
	for (auto _ : state) {
		level.Move();
		for (CSGCuller::Dynamic* pEntry : entries)
			level.spCuller->OnEntryMoved(pEntry);
		level.spCuller->CullEntries(level.spCamera, nullptr);
		// An entry is collected once a pass: the next pass starts with the
		// marks cleared, as the culler's Cull clears them (only the collected
		// ones carry a mark).
		const TArray<CSGCuller::Dynamic*>& seen = level.spCuller->GetVisibleEntries();
		visible = seen.GetCount();
		for (UI32 i = 0; i < seen.GetCount(); ++i)
			seen[i]->m_uiFlags &= ~CSGCuller::ENTRY_COLLECTED;
		benchmark::ClobberMemory();
	}
	state.counters["movers_found"] = double(entries.size());
	state.counters["us_per_frame"] =
		benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["visible"] = double(visible) / double(level.aObjects.size());
}

// The yardstick: the same moves, then every object's world sphere against
// the frustum.
void BM_BruteForceSphereFrame(benchmark::State& state) {
	SCullerBenchLevel& level = CullerBenchLevel();
	size_t visible = 0;
	std::vector<CSGObject*> seen;
	seen.reserve(level.aObjects.size());
	for (auto _ : state) {
		level.Move();
		seen.clear();
		const SFrustum& frustum = level.spCamera->GetFrustum();
		for (CSGObject* pObject : level.aObjects) {
			const SSphere& s = pObject->GetSpatial()->m_World.m_Sphere;
			if (!frustum.IsSphereOutside(s.m_vCentre, s.m_fRadius))
				seen.push_back(pObject);
		}
		visible = seen.size();
		benchmark::DoNotOptimize(seen.data());
		benchmark::ClobberMemory();
	}
	state.counters["us_per_frame"] =
		benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["visible"] = double(visible) / double(level.aObjects.size());
}

} // namespace

BENCHMARK(BM_GameCullerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceSphereFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
