/*
 * ScenarioTickBench.cpp: the mission tick over 150 entity records, each
 * with three timed statuses in its buff set, beside a plain loop doing the
 * same decrements over a std::vector of four-float records (remaining,
 * duration, count, id). The records keep their statuses as named colour
 * parameters of database nodes, found by name every tick (the names come
 * from a small id-to-name cache); the plain loop is the floor of any
 * layout. The figures are for reading; nothing checks them.
 */

#include "engine/db/Database.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioUnit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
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

} // namespace

BENCHMARK_MAIN();
