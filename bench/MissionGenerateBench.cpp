/*
 * MissionGenerateBench.cpp: a new mission's layout (CScenarioRunState::
 * Generate) on a 128 x 128 map with 30 blocks, 8 hotspots and a palette of
 * 40 enemies, beside a plain breadth-first flood over the same grid's free
 * cells. The layout reports its floods, their steps and its clearance tests
 * per run; the flood its cells per second. The mission world stands on the
 * tests' fixture level, its tile map and hotspots replaced by the
 * benchmark's. The figures are for reading; nothing checks them.
 */

#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameObject.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace vorn;

namespace {

// Side of the square grid in cells. Blocked, the map fill and the flood share it, and cell (x, z)
// sits at index z * kSide + x in the flood's arrays.
constexpr int kSide = 128;

// Tells whether a cell is wall: the outermost ring, or one of the 4 x 4 blocks. The blocks are
// drawn once, on the first call for an inner cell, from a fixed seed, so every run gets the same
// map. They may overlap, so 30 blocks can cover fewer than 480 cells.
bool Blocked(int x, int z) {
	if (x == 0 || z == 0 || x == kSide - 1 || z == kSide - 1)
		return true;
	static std::vector<std::pair<int, int>> s_blocks;
	if (s_blocks.empty()) {
		std::mt19937 random(30);
		// Both ends are inclusive, so a block's corner lies in 12..112 and its far cells reach at
		// most 115. That leaves at least 11 cells between the blocks and the outer wall.
		std::uniform_int_distribution<int> at(12, kSide - 16);
		while (s_blocks.size() < 30)
			s_blocks.emplace_back(at(random), at(random));
	}
	for (const auto& b : s_blocks)
		if (x >= b.first && x < b.first + 4 && z >= b.second && z < b.second + 4)
			return true;
	return false;
}

class CBenchHost : public IScenarioHost {
public:
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef GetProfileNode() override { return m_Profile; }
	DBRef m_Scenario;
	DBRef m_Profile;
};

// Owns the whole mission setup. The host is registered by address, so the scene must stay where it
// was built, and the host is declared before the world so that it outlives it.
struct SLayoutScene {
	std::unique_ptr<CPlatform> pPlatform;
	TSmartPtr<CDatabase> spDb;
	CBenchHost host;
	TSmartPtr<CGameWorldScenario> spWorld;

	SLayoutScene() {
		const std::string fixtures = std::string(VORN_SOURCE_DIR) + "/tests/fixtures/scenario";
		pPlatform = std::make_unique<CPlatform>(fixtures.c_str(), fixtures.c_str());
		spDb = new CDatabase();
		spDb->GetRoot().Rename("SG");
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		RegisterGameObjectDef(*spDb);
		RegisterScenarioNodeKinds(*spDb);
		spDb->LoadTextInto("mission.hxx", spDb->GetRoot());
		// Forty grunts (two entries of twenty, the most one entry gives).
		const DBRef sev = spDb->GetRoot().ResolvePath("/game.scenario_palette").GetOrCreateChild("bench").GetOrCreateChild("sev_1");
		sev.SetReal("start_safe_radius", 10.0f);
		sev.SetReal("hot_spot_scatter_distance", 10.0f);
		for (const char* name : {"a", "b"}) {
			const DBRef entry = sev.GetOrCreateChild(name);
			entry.SetString("type", "grunt");
			// Equal min and max leave the count no range to vary in, whatever the seed.
			entry.SetUI32("min", 20);
			entry.SetUI32("max", 20);
		}
		host.m_Scenario = spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		host.m_Profile = spDb->GetRoot().GetOrCreateChild("profile");
		SetScenarioHost(&host);
		// The setting carries the name of the palette child made above.
		host.m_Scenario.CreateChild("scenario_io_state", "in_state").SetString("setting", "bench");
		host.m_Scenario.SetUI32("state", 0);
		spWorld = MakeRef<CGameWorldScenario>(host.m_Scenario);
		spWorld->Init(spDb->GetRoot().FindChild("level"));
		CTileMap& map = spWorld->GetTileMap();
		// Every cell of the square is written, the open ones with 0, so no height of the fixture's
		// own map remains inside it.
		for (int z = 0; z < kSide; ++z)
			for (int x = 0; x < kSide; ++x)
				map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = Blocked(x, z) ? 512 : 0;
		map.SetBounds(0.0f, 0.0f, float(kSide), float(kSide));
		// Has to follow the last height change: BM_PlainFlood takes its free cells from this
		// distance field.
		map.RebuildDistanceField();
		// The fixture's hotspot goes; eight spread over the map come.
		const DBRef locators = spWorld->GetLocators().GetItemsNode();
		// The matches are gathered first and removed afterwards, so the tree doesn't change while
		// it is being searched.
		TArray<DBRef> old;
		locators.CollectByString("nulltype", "hotspot", old);
		for (UI32 i = 0; i < old.GetCount(); ++i)
			old[i].RemoveFromParent();
		const float spots[8][2] = {{20.5f, 20.5f}, {100.5f, 20.5f}, {20.5f, 100.5f}, {100.5f, 100.5f},
								   {60.5f, 30.5f},	{30.5f, 60.5f},	 {90.5f, 60.5f},  {60.5f, 90.5f}};
		for (int i = 0; i < 8; ++i) {
			char name[16];
			std::snprintf(name, sizeof(name), "hot_%d", i);
			const DBRef spot = locators.CreateChild("gloc", name);
			spot.SetString("nulltype", "hotspot");
			// Row 3 of the matrix holds the position.
			if (db::CDBGameLocator* pLocator = AsGameLocator(spot))
				pLocator->Matrix().SetRow(3, Vec3f(spots[i][0], 0.0f, spots[i][1]));
		}
	}
	// The world goes first, while the host is still registered; then the global pointer is cleared
	// before the host member dies.
	~SLayoutScene() {
		spWorld.Release();
		SetScenarioHost(nullptr);
	}
};

// Builds the scene on first use and keeps it until the program ends. Both benchmarks share it, so
// whatever one leaves in the world is there for the other.
SLayoutScene& Scene() {
	static std::unique_ptr<SLayoutScene> s_pScene;
	if (!s_pScene)
		s_pScene = std::make_unique<SLayoutScene>();
	return *s_pScene;
}

// Empties the run's entity node so that each Generate starts without the last one's records. It
// walks backwards because removing a child shifts the later ones down. Entities are destroyed
// before they are unlinked; nodes of other kinds are only unlinked.
void ClearRecords(CScenarioRunState& run) {
	const DBRef records = run.GetEntityNode();
	for (I32 i = records.GetChildCount() - 1; i >= 0; --i) {
		CDBNode* pNode = records.GetChild(i).GetNode();
		if (pNode && IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
			static_cast<CScenarioEntity*>(pNode)->Destroy();
		records.GetChild(i).RemoveFromParent();
	}
}

void BM_MissionGenerate(benchmark::State& state) {
	SLayoutScene& scene = Scene();
	CScenarioRunState& run = *scene.spWorld->GetRunState();
	double floods = 0, steps = 0, tests = 0, placed = 0;
	// Restarts at 1 on each call, so a run of n iterations lays out seeds 1 to n, and longer runs
	// repeat the shorter ones' layouts first.
	UI32 seed = 1;
	for (auto _ : state) {
		state.PauseTiming();
		ClearRecords(run);
		GetMathDevice()->Seed(seed++);
		state.ResumeTiming();
		benchmark::DoNotOptimize(run.Generate());
		floods += run.GetFloodCount();
		steps += run.GetFloodStepCount();
		tests += run.GetPositionTestCount();
		placed += run.GetEntityNode().GetChildCount();
	}
	// The sums are divided by the iteration count: 6000 steps over 3 iterations show as 2000. Only
	// steps/s is divided by the measured time, which leaves out the paused clearing and seeding.
	state.counters["floods"] = benchmark::Counter(floods, benchmark::Counter::kAvgIterations);
	state.counters["flood_steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
	state.counters["free_tests"] = benchmark::Counter(tests, benchmark::Counter::kAvgIterations);
	state.counters["records"] = benchmark::Counter(placed, benchmark::Counter::kAvgIterations);
	state.counters["steps/s"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MissionGenerate)->Unit(benchmark::kMillisecond);

// The anchor: every free cell of the same grid reached breadth-first from
// the map's middle, four neighbours a cell.
void BM_PlainFlood(benchmark::State& state) {
	SLayoutScene& scene = Scene();
	CTileMap& map = scene.spWorld->GetTileMap();
	std::vector<unsigned char> free(kSide * kSide);
	for (int z = 0; z < kSide; ++z)
		for (int x = 0; x < kSide; ++x)
			free[z * kSide + x] = map.SampleDistance(Vec3f(x + 0.5f, 0.0f, z + 0.5f), 0) >= 0.5f ? 1 : 0;
	// One slot per cell is enough, since a cell is queued at most once.
	std::vector<int> queue(kSide * kSide);
	std::vector<int> cost(kSide * kSide);
	double cells = 0;
	for (auto _ : state) {
		// A cost of -1 marks a cell as not reached yet, so it must be reset for every flood.
		std::fill(cost.begin(), cost.end(), -1);
		int head = 0, tail = 0;
		// Index 64 * 128 + 64 = 8256. The start is queued without a look at the free array.
		const int start = (kSide / 2) * kSide + kSide / 2;
		cost[start] = 0;
		queue[tail++] = start;
		while (head < tail) {
			const int c = queue[head++];
			const int x = c % kSide, z = c / kSide;
			// A neighbour beyond the edge becomes -1. Without the x tests a step could wrap into
			// another row: from 256 (x 0, z 2), c - 1 is 255, which is x 127, z 1.
			const int next[4] = {x > 0 ? c - 1 : -1, x < kSide - 1 ? c + 1 : -1, z > 0 ? c - kSide : -1,
								 z < kSide - 1 ? c + kSide : -1};
			for (int n : next)
				if (n >= 0 && free[n] && cost[n] < 0) {
					// Setting the cost on queueing, not on taking out, keeps a second neighbour
					// from queueing the same cell again.
					cost[n] = cost[c] + 1;
					queue[tail++] = n;
				}
		}
		// Nothing leaves the array when head advances, so tail is the number of cells reached, the
		// start included.
		cells += tail;
		benchmark::DoNotOptimize(cost.data());
	}
	state.counters["cells"] = benchmark::Counter(cells, benchmark::Counter::kAvgIterations);
	state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainFlood)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
