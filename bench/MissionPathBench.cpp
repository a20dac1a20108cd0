/*
 * MissionPathBench.cpp: the mission units' path finder (AIPF_Scenario, 80
 * insertions) on three 128 x 128 maps of the fixture writer (open ground,
 * a serpentine maze, 30 blocks) among 0, 50 and 150 entities of the run state, beside the
 * plain grid A* capped at the same 80 insertions on the same maps, in time
 * per node inserted; MarchClearance rays among 0 and 150 entities beside
 * the tile map's RayMarch alone; and a frame of searches for six squad
 * units and 40 others, each Step held to the run state's budget for its
 * faction. The mission world stands on the tests' fixture level, its tile
 * map replaced by the benchmark's. The figures are for reading; nothing
 * checks them.
 */

#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/PathFinderScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObject.h"
#include "tests/TestPaths.h"
#include "tests/scenario/FixtureMaps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace vorn;

namespace {

constexpr int kSide = 128;
constexpr float kBodyRadius = 0.4f;

enum EMissionMap { MAP_OPEN, MAP_MAZE, MAP_OBSTACLES };

// The fixture writer's maps (tests/tools/make_fixtures.py), walled round
// their border: open ground, a serpentine maze, 30 blocks of 4 x 4.
const char* const kMissionMapNames[] = {"open_128", "maze_128", "obstacles30_128"};

// A round body of radius 0.5 that counts for every query, as a unit does
// for another side's searches.
class CBenchPost : public CScenarioEntity {
public:
	Real DistanceTo(const Vec3f& point, UI32, I32*) const override {
		const Vec3f p = GetPosition();
		return std::sqrt((point.x - p.x) * (point.x - p.x) + (point.z - p.z) * (point.z - p.z)) - 0.5f;
	}
	bool GetQueryReach(UI32, Vec3f& centre, Real& reach) const override {
		centre = GetPosition();
		reach = 0.5f;
		return true;
	}
};

class CBenchHost : public IScenarioHost {
public:
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef GetProfileNode() override { return m_Profile; }
	DBRef m_Scenario;
	DBRef m_Profile;
};

// A mission world on the fixture level with the map and the entities asked
// for; one per map and entity count, kept for the whole run.
struct SMissionScene {
	std::unique_ptr<CPlatform> pPlatform;
	TSmartPtr<CDatabase> spDb;
	CBenchHost host;
	TSmartPtr<CGameWorldScenario> spWorld;

	SMissionScene(EMissionMap kind, int entities) {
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
		host.m_Scenario = spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		host.m_Profile = spDb->GetRoot().GetOrCreateChild("profile");
		SetScenarioHost(&host);
		host.m_Scenario.SetUI32("state", 0);
		spWorld = MakeRef<CGameWorldScenario>(host.m_Scenario);
		spWorld->Init(spDb->GetRoot().FindChild("level"));
		CTileMap& map = spWorld->GetTileMap();
		if (!test::LoadFixtureMap(map, kMissionMapNames[kind])) {
			std::fprintf(stderr, "MissionPathBench: no fixture map %s under %s/tiles\n", kMissionMapNames[kind],
				test::paths::Fixtures());
			std::exit(1);
		}
		DBRef records = host.m_Scenario.FindChild("run_state").FindChild("entity");
		for (I32 i = records.GetChildCount() - 1; i >= 0; --i)
			records.RemoveChild(records.GetChild(i).GetName().GetText());
		std::mt19937 random(150);
		std::uniform_real_distribution<float> coord(2.0f, float(kSide) - 2.0f);
		for (int placed = 0; placed < entities;) {
			const Vec3f p(coord(random), 0.0f, coord(random));
			if (map.SampleDistance(p, 0) < 1.0f)
				continue;
			TSmartPtr<CBenchPost> spPost(new CBenchPost());
			char name[32];
			std::snprintf(name, sizeof(name), "post_%03d", placed++);
			spPost->SetName(name);
			spPost->SetPosition(p);
			records.GetNode()->AddChild(CDBNodePtr(spPost.Get()));
		}
	}
	~SMissionScene() {
		spWorld.Release();
		SetScenarioHost(nullptr);
	}
};

SMissionScene& Scene(EMissionMap kind, int entities) {
	static std::unique_ptr<SMissionScene> s_apScenes[3][3];
	const int slot = entities == 0 ? 0 : (entities <= 50 ? 1 : 2);
	std::unique_ptr<SMissionScene>& p = s_apScenes[kind][slot];
	if (!p) {
		// One host at a time: the newest scene answers the named entities.
		p = std::make_unique<SMissionScene>(kind, entities);
	}
	SetScenarioHost(&p->host);
	return *p;
}

// The landed grid A* held to the mission finder's 80 insertions.
class CCappedGridAStar : public AIPF_AStar_GridSDF {
public:
	CCappedGridAStar() { m_uiNodeLimit = AIPF_Scenario::SCENARIO_NODE_LIMIT; }
};

const Vec3f kFrom(4.5f, 0.0f, 4.5f);
const Vec3f kTo(120.5f, 0.0f, 120.5f);

template <class TSearch> void RunSearches(benchmark::State& state, IAIPathFinder& finder, CGameWorld* pWorld,
	TSearch&& nodesOf) {
	double nodes = 0;
	int i = 0;
	for (auto _ : state) {
		// Starts a little apart so that no search reuses the last.
		const Vec3f from = kFrom + Vec3f(float(i++ & 7) * 0.25f, 0.0f, 0.0f);
		finder.StartSearch(pWorld, from, kTo, nullptr, kBodyRadius);
		while (!finder.IsDone())
			finder.Step(100);
		nodes += double(nodesOf());
		benchmark::DoNotOptimize(finder.GetEndPoint());
	}
	state.counters["nodes"] = benchmark::Counter(nodes, benchmark::Counter::kAvgIterations);
	state.counters["us/node"] =
		benchmark::Counter(nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Args: map, entities.
void BM_MissionFinder(benchmark::State& state) {
	SMissionScene& scene = Scene(EMissionMap(state.range(0)), int(state.range(1)));
	TSmartPtr<IAIPathFinder> spFinder = CreatePathFinder(pathfinder::KIND_SCENARIO);
	AIPF_Scenario* pFinder = static_cast<AIPF_Scenario*>(spFinder.Get());
	RunSearches(state, *pFinder, scene.spWorld, [&] { return pFinder->GetNodeCount(); });
}
BENCHMARK(BM_MissionFinder)
	->ArgsProduct({{MAP_OPEN, MAP_MAZE, MAP_OBSTACLES}, {0, 50, 150}})
	->Unit(benchmark::kMicrosecond);

// The anchor: the plain grid A* on the same maps, capped at 80.
void BM_GridAStarCapped(benchmark::State& state) {
	SMissionScene& scene = Scene(EMissionMap(state.range(0)), 0);
	CCappedGridAStar finder;
	RunSearches(state, finder, scene.spWorld, [&] { return finder.GetNodeCount(); });
}
BENCHMARK(BM_GridAStarCapped)->Arg(MAP_OPEN)->Arg(MAP_MAZE)->Arg(MAP_OBSTACLES)->Unit(benchmark::kMicrosecond);

struct SBenchRay {
	Vec3f start, dir;
	float length;
};

std::vector<SBenchRay> MissionRays(CTileMap& map) {
	std::mt19937 random(7);
	std::uniform_real_distribution<float> coord(2.0f, float(kSide) - 2.0f), angle(0.0f, 6.2831853f),
		length(1.0f, 30.0f);
	std::vector<SBenchRay> rays;
	while (rays.size() < 1024) {
		const Vec3f p(coord(random), 0.0f, coord(random));
		if (map.SampleDistance(p, 0) < 0.5f)
			continue;
		const float a = angle(random);
		rays.push_back({p, Vec3f(std::cos(a), 0.0f, std::sin(a)), length(random)});
	}
	return rays;
}

// Args: entities. Level and entities (26 with the entities' own flags).
void BM_MarchClearance(benchmark::State& state) {
	SMissionScene& scene = Scene(MAP_OBSTACLES, int(state.range(0)));
	const std::vector<SBenchRay> rays = MissionRays(scene.spWorld->GetTileMap());
	size_t i = 0;
	for (auto _ : state) {
		const SBenchRay& r = rays[i++ & 1023];
		benchmark::DoNotOptimize(
			scene.spWorld->MarchClearance(nullptr, r.start, r.dir, AIPF_Scenario::DEFAULT_QUERY, false, r.length, kBodyRadius));
	}
	state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MarchClearance)->Arg(0)->Arg(150);

// The anchor: the tile map's own march, no entities.
void BM_TileRayMarch(benchmark::State& state) {
	CTileMap& map = Scene(MAP_OBSTACLES, 0).spWorld->GetTileMap();
	const std::vector<SBenchRay> rays = MissionRays(map);
	size_t i = 0;
	for (auto _ : state) {
		const SBenchRay& r = rays[i++ & 1023];
		benchmark::DoNotOptimize(map.RayMarch(r.start, r.dir, 0, 1, r.length, kBodyRadius));
	}
	state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TileRayMarch);

// A frame's searches: six squad units and 40 others each search afresh
// from its own place on the obstacle map among 150 entities; each Step
// gets the budget the run state hands out for its faction.
void BM_SquadFrameSearches(benchmark::State& state) {
	SMissionScene& scene = Scene(MAP_OBSTACLES, 150);
	CScenarioRunState* pRun = scene.spWorld->GetRunState();
	struct SSearcher {
		TSmartPtr<IAIPathFinder> spFinder;
		Vec3f from, to;
		I32 faction;
	};
	std::vector<SSearcher> searchers;
	std::mt19937 random(46);
	std::uniform_real_distribution<float> coord(4.0f, float(kSide) - 4.0f);
	for (int i = 0; i < 46; ++i)
		searchers.push_back({CreatePathFinder(pathfinder::KIND_SCENARIO), Vec3f(coord(random), 0.0f, coord(random)),
			Vec3f(coord(random), 0.0f, coord(random)), i < 6 ? 0 : 1});
	double iterations = 0;
	for (auto _ : state) {
		// The tick hands out each frame's budget afresh.
		state.PauseTiming();
		pRun->Tick(0.0f);
		state.ResumeTiming();
		for (SSearcher& s : searchers) {
			s.spFinder->StartSearch(scene.spWorld, s.from, s.to, nullptr, kBodyRadius);
			const I32 budget = pRun->GetPathBudget(s.faction, 0, 0.0f);
			const I32 used = s.spFinder->Step(budget);
			pRun->UsePathBudget(used, s.faction, 0);
			iterations += used;
			// The next frame starts the search again from a slightly moved place.
			s.from.x += 0.01f;
		}
	}
	state.counters["iterations/frame"] = benchmark::Counter(iterations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SquadFrameSearches)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
