// The world's update and object churn, beside a yardstick in the same run:
// - 2 000 active objects, each ticking and sending one local message to
//   its neighbour by id per update, against the same ticks and deliveries
//   as a plain loop over a std::unordered_map<uint32_t, object*>;
// - creating 2 000 objects and removing them again, per frame.
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 OBJECTS = 2000;

UI64 g_uiReceived = 0;

class CTicker : public CWorldObject {
public:
	void Tick(Real) override {
		CWorldMsg msg;
		SendMessage(msg, m_uiId % OBJECTS + 1);
	}
	void OnWorldMessage(CWorldMsg&) override { ++g_uiReceived; }
};

constinit TObjectCreator<CTicker> s_TickerCreator(0, 0, 0, "ticker");

struct SBenchWorld {
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CWorld> spWorld;
	DBRef def;

	SBenchWorld() : spDb(new CDatabase()) {
		RegisterWorldClasses(spDb);
		spDb->GetFactory("worldobject")->Register(&s_TickerCreator);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		TSmartPtr<CDBResource> spScene(new CDBResource());
		spScene->SetName("scene");
		spScene->SetObject(MakeRef<CSGGroup>("scene"));
		level.AddChild(DBRef(spScene.Get()), false);
		spWorld = MakeRef<CWorld>();
		spWorld->Init(level);
		def = spDb->GetRoot().GetOrCreateChild("ticker");
		def.SetString("type", "ticker");
	}
};

// The same work without the world: objects in a hash map by id, each tick a
// message stamped and handed to its target through a lookup.
struct SPlainObject {
	uint32_t id;
	uint64_t received = 0;
};

void BM_WorldUpdate(benchmark::State& state) {
	SBenchWorld bench;
	for (UI32 i = 0; i < OBJECTS; ++i)
		bench.spWorld->Activate(bench.spWorld->SpawnLocal(bench.def, nullptr));
	g_uiReceived = 0;
	for (auto _ : state)
		bench.spWorld->Update(1.0f / 30.0f);
	state.counters["delivered_per_update"] = double(g_uiReceived) / double(state.iterations());
}
BENCHMARK(BM_WorldUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainMapDispatch(benchmark::State& state) {
	std::vector<SPlainObject> objects(OBJECTS);
	std::unordered_map<uint32_t, SPlainObject*> byId;
	for (uint32_t i = 0; i < OBJECTS; ++i) {
		objects[i].id = i + 1;
		byId[i + 1] = &objects[i];
	}
	for (auto _ : state) {
		for (SPlainObject& object : objects) {
			CWorldMsg msg;
			msg.m_uiSender = object.id;
			msg.m_uiTarget = object.id % OBJECTS + 1;
			auto it = byId.find(msg.m_uiTarget);
			if (it != byId.end())
				++it->second->received;
		}
		benchmark::DoNotOptimize(objects.data());
	}
}
BENCHMARK(BM_PlainMapDispatch)->Unit(benchmark::kMicrosecond);

void BM_CreateAndRemove(benchmark::State& state) {
	SBenchWorld bench;
	std::vector<UI32> ids(OBJECTS);
	for (auto _ : state) {
		for (UI32 i = 0; i < OBJECTS; ++i)
			ids[i] = bench.spWorld->SpawnLocal(bench.def, nullptr)->GetId();
		for (UI32 id : ids)
			bench.spWorld->RemoveObjectById(id);
	}
}
BENCHMARK(BM_CreateAndRemove)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
