/*
 * ScenarioTickBench.cpp: the mission tick over 150 entity records, each
 * with three timed statuses in its buff set, beside a plain loop doing the
 * same decrements over a std::vector of four-float records (remaining,
 * duration, count, id). The records keep their statuses as named colour
 * parameters of database nodes, found by name every tick (the names come
 * from a small id-to-name cache); the plain loop is the floor of any
 * layout. A fight follows: 100 units, 50 a side, all in sight of each
 * other on open ground, one tick per iteration (perception, relay, updates
 * and instant hits), beside a plain loop over packed positions doing the
 * same distance tests. The figures are for reading; nothing checks them.
 */

#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObject.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kRecords = 150;
constexpr int kStatuses = 3;
constexpr Real kStep = 1.0f / 60.0f;
// Long enough that no status runs out during a run.
constexpr Real kLongTime = 1.0e7f;

class CBenchEntity : public CScenarioEntity {
public:
	void Bind(CGameWorldScenario* pWorld) {
		m_pWorld = pWorld;
		BindStatusSets();
	}
};

void BM_ScenarioTick150(benchmark::State& state) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	RegisterScenarioNodeKinds(*spDb);
	const DBRef scenario = spDb->GetRoot().GetOrCreateChild("scenario");
	TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(scenario);
	TSmartPtr<CScenarioRunState> spRun =
		static_cast<CScenarioRunState*>(scenario.CreateChild("scenario_run_state", "run_state").Get());
	spRun->SetWorld(spWorld);
	spRun->Resume(PAUSE_ANY);
	const DBRef records = spRun->GetEntityNode();
	// One definition for all, revealing no fog (the world has none set up).
	spDb->GetRoot().Rename("SG");
	const DBRef def = spDb->GetRoot().GetOrCreateChild("game").CreateChild("scenario_entity_def", "bench");
	for (int i = 0; i < kRecords; ++i) {
		TSmartPtr<CBenchEntity> spEntity = MakeRef<CBenchEntity>();
		char name[16];
		std::snprintf(name, sizeof(name), "e_%03d", i);
		spEntity->SetName(name);
		spEntity->SetDef(def);
		records.AddChild(DBRef(spEntity.Get()), false);
		spEntity->Bind(spWorld);
		for (int k = 0; k < kStatuses; ++k)
			spEntity->Buffs().AddTimed(MakeStatusId(STATUS_CATEGORY_BUFF, UI32(k + 1)), kLongTime);
	}
	for (auto _ : state)
		spRun->Tick(kStep);
	state.SetItemsProcessed(state.iterations());
	spRun->RemoveEntitiesFromWorld();
}
BENCHMARK(BM_ScenarioTick150)->Unit(benchmark::kMicrosecond);

// The status sets alone: each record's buff set ticked as its update does.
void BM_StatusSetTick150(benchmark::State& state) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	RegisterScenarioNodeKinds(*spDb);
	std::vector<SEntityStatusSet> sets;
	for (int i = 0; i < kRecords; ++i) {
		char name[16];
		std::snprintf(name, sizeof(name), "e_%03d", i);
		const DBRef entity = spDb->GetRoot().CreateChild("node", name);
		const SEntityStatusSet own{entity.GetOrCreateChild("buff"), nullptr};
		for (int k = 0; k < kStatuses; ++k)
			own.AddTimed(MakeStatusId(STATUS_CATEGORY_BUFF, UI32(k + 1)), kLongTime);
		sets.push_back(own);
	}
	for (auto _ : state)
		for (const SEntityStatusSet& set : sets)
			set.Tick(kStep);
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusSetTick150)->Unit(benchmark::kMicrosecond);

// The floor: the same decrements over plain records.
void BM_PlainTickBaseline150(benchmark::State& state) {
	struct SRecord {
		float remaining, duration, count, id;
	};
	std::vector<SRecord> records;
	for (int i = 0; i < kRecords * kStatuses; ++i)
		records.push_back({kLongTime, kLongTime, 1.0f, float(i % kStatuses + 1)});
	for (auto _ : state) {
		for (size_t i = 0; i < records.size();) {
			SRecord& r = records[i];
			r.remaining = std::max(r.remaining - kStep, 0.0f);
			if (r.remaining == 0.0f) {
				records.erase(records.begin() + std::ptrdiff_t(i));
				continue;
			}
			++i;
		}
		benchmark::DoNotOptimize(records.data());
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainTickBaseline150)->Unit(benchmark::kMicrosecond);

// ---- the fight ------------------------------------------------------------------------

constexpr int kFightSide = 50;
constexpr int kFightMap = 64;
// Both sides see, detect and reach across the whole field.
constexpr Real kFightRange = 40.0f;
// Enough that nobody falls during a run.
constexpr UI32 kFightHealth = 2000000000u;

class CFightHost : public IScenarioHost {
public:
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef GetProfileNode() override { return m_Profile; }
	DBRef m_Scenario;
	DBRef m_Profile;
};

// Two sides of fifty facing each other ten units apart on the fixture
// level's open ground, each unit standing still and shooting.
struct SFightScene {
	std::unique_ptr<CPlatform> pPlatform;
	TSmartPtr<CDatabase> spDb;
	CFightHost host;
	TSmartPtr<CGameWorldScenario> spWorld;
	std::vector<Vec3f> positions;

	SFightScene() {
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
		for (int z = 0; z < kFightMap; ++z)
			for (int x = 0; x < kFightMap; ++x)
				map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = 0;
		map.SetBounds(0.0f, 0.0f, float(kFightMap), float(kFightMap));
		map.RebuildDistanceField();
		const DBRef records = host.m_Scenario.FindChild("run_state").FindChild("entity");
		for (I32 i = records.GetChildCount() - 1; i >= 0; --i)
			records.RemoveChild(records.GetChild(i).GetName().GetText());
		DBRef defs = spDb->GetRoot().GetOrCreateChild("fight");
		for (UI32 faction : {0u, 1u}) {
			DBRef def = defs.CreateChild("scenario_unit_def", faction ? "mutant" : "squad");
			def.SetUI32("faction", faction);
			def.SetBool("mobile", false);
			def.SetReal("vision_range", kFightRange);
			def.SetReal("detect_range", kFightRange);
			def.SetReal("relay_range", 5.0f);
			def.SetVec2("attack_range", Vec2f(0.0f, kFightRange));
			def.SetReal("attack_interval", 0.5f);
			for (int i = 0; i < kFightSide; ++i) {
				char name[16];
				std::snprintf(name, sizeof(name), "%c_%02d", faction ? 'm' : 's', i);
				CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(records.CreateChild("scenario_unit", name).Get());
				const Vec3f at(faction ? 37.5f : 27.5f, 0.0f, 10.5f + float(i % 25) * 1.5f);
				pUnit->SetPosition(at + Vec3f(float(i / 25) * (faction ? 2.0f : -2.0f), 0.0f, 0.0f));
				pUnit->SetDef(def);
				pUnit->OnSpawn(spWorld);
				pUnit->Stats().health_max = kFightHealth;
				pUnit->Stats().health = kFightHealth;
				positions.push_back(pUnit->GetPosition());
			}
		}
		spWorld->GetRunState()->Resume(PAUSE_ANY);
	}
	~SFightScene() {
		if (CScenarioRunState* pRun = spWorld ? spWorld->GetRunState() : nullptr)
			pRun->RemoveEntitiesFromWorld();
		spWorld.Release();
		SetScenarioHost(nullptr);
	}
};

void BM_ScenarioFight100(benchmark::State& state) {
	SFightScene scene;
	CScenarioRunState* pRun = scene.spWorld->GetRunState();
	for (auto _ : state)
		pRun->Tick(kStep);
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScenarioFight100)->Unit(benchmark::kMicrosecond);

// The floor: every unit's distance to every unit of the other side, the
// nearest in range kept, over packed positions.
void BM_PlainFightBaseline100(benchmark::State& state) {
	std::vector<Vec3f> positions;
	for (UI32 faction : {0u, 1u})
		for (int i = 0; i < kFightSide; ++i)
			positions.push_back(Vec3f(faction ? 37.5f : 27.5f, 0.0f, 10.5f + float(i % 25) * 1.5f) +
				Vec3f(float(i / 25) * (faction ? 2.0f : -2.0f), 0.0f, 0.0f));
	std::vector<int> nearest(positions.size(), -1);
	const float range2 = kFightRange * kFightRange;
	for (auto _ : state) {
		for (int i = 0; i < int(positions.size()); ++i) {
			const bool bSquad = i < kFightSide;
			float best = range2;
			nearest[size_t(i)] = -1;
			for (int j = bSquad ? kFightSide : 0; j < (bSquad ? 2 * kFightSide : kFightSide); ++j) {
				const float dx = positions[size_t(j)].x - positions[size_t(i)].x;
				const float dz = positions[size_t(j)].z - positions[size_t(i)].z;
				const float d2 = dx * dx + dz * dz;
				if (d2 < best) {
					best = d2;
					nearest[size_t(i)] = j;
				}
			}
		}
		benchmark::DoNotOptimize(nearest.data());
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainFightBaseline100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
