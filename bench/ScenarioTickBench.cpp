/*
 * ScenarioTickBench.cpp: the mission tick over 150 entity records, each
 * with three timed statuses in its buff set, beside a plain loop doing the
 * same decrements over a std::vector of four-float records (remaining,
 * duration, count, id). The records keep their statuses as named colour
 * parameters of database nodes, found by name every tick (the names come
 * from a small id-to-name cache); the plain loop is the floor of any
 * layout. A fight follows: 24, 100 and 400 units, half a side, all in
 * sight of each other on open ground, one tick per iteration (perception,
 * relay, updates and instant hits), beside a plain loop over packed records
 * doing the same pair tests and the same target choice and shots. The
 * figures are for reading; nothing checks them.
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
#include <bit>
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

constexpr int kFightMap = 64;
constexpr int kFightColumn = 25;
// Both sides see and detect across the whole field; the farthest pairs of
// the largest fight stand beyond the attack's reach.
constexpr Real kFightRange = 40.0f;
constexpr Real kFightRelay = 5.0f;
constexpr Real kFightInterval = 0.5f;
// Enough that nobody falls during a run.
constexpr UI32 kFightHealth = 2000000000u;

class CFightHost : public IScenarioHost {
public:
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef GetProfileNode() override { return m_Profile; }
	DBRef m_Scenario;
	DBRef m_Profile;
};

// Where the i-th unit of a side stands: columns of 25, 1.5 apart along z,
// the sides' front columns ten apart and each further column two behind.
Vec3f FightPosition(UI32 faction, int i) {
	const Vec3f at(faction ? 37.5f : 27.5f, 0.0f, 10.5f + float(i % kFightColumn) * 1.5f);
	return at + Vec3f(float(i / kFightColumn) * (faction ? 2.0f : -2.0f), 0.0f, 0.0f);
}

// Two sides facing each other on the fixture level's open ground, each unit
// standing still and shooting.
struct SFightScene {
	std::unique_ptr<CPlatform> pPlatform;
	TSmartPtr<CDatabase> spDb;
	CFightHost host;
	TSmartPtr<CGameWorldScenario> spWorld;

	explicit SFightScene(int side) {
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
			def.SetReal("relay_range", kFightRelay);
			def.SetVec2("attack_range", Vec2f(0.0f, kFightRange));
			def.SetReal("attack_interval", kFightInterval);
			for (int i = 0; i < side; ++i) {
				char name[16];
				std::snprintf(name, sizeof(name), "%c_%03d", faction ? 'm' : 's', i);
				CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(records.CreateChild("scenario_unit", name).Get());
				pUnit->SetPosition(FightPosition(faction, i));
				pUnit->SetDef(def);
				pUnit->OnSpawn(spWorld);
				pUnit->Stats().health_max = kFightHealth;
				pUnit->Stats().health = kFightHealth;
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

// The argument is the units a side.
void BM_ScenarioFight(benchmark::State& state) {
	SFightScene scene(int(state.range(0)));
	CScenarioRunState* pRun = scene.spWorld->GetRunState();
	for (auto _ : state)
		pRun->Tick(kStep);
	state.SetItemsProcessed(state.iterations());
	state.counters["units"] = double(2 * state.range(0));
}
BENCHMARK(BM_ScenarioFight)->Arg(12)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The floor: the tick's own work over packed records. Every pair once, its
// distance with the square root, both ways a sighting when hostile and a
// relay link when allied, kept as bits; then each unit's update as the
// tick's for a unit standing and shooting: its relays asked only while it
// has not sighted every hostile, its target kept while sighted and in
// reach or else the nearest sighted chosen, its shots on the interval
// taken off the target's health.
struct SPlainFightUnit {
	float x, y, z;
	float vision, detect, relay, radius;
	float reachMin, reachMax, interval, timer;
	UI32 faction, hostiles, health, damage;
	int target;
};

void BM_PlainFightBaseline(benchmark::State& state) {
	const int side = int(state.range(0));
	std::vector<SPlainFightUnit> units;
	for (UI32 faction : {0u, 1u})
		for (int i = 0; i < side; ++i) {
			const Vec3f at = FightPosition(faction, i);
			units.push_back({at.x, at.y, at.z, kFightRange, kFightRange, kFightRelay, 0.4f, 0.0f, kFightRange,
			                 kFightInterval, 0.0f, faction, 0, kFightHealth, 10, -1});
		}
	const size_t count = units.size();
	const size_t words = (count + 63) / 64;
	std::vector<UI64> sighted(count * words), relays(count * words);
	std::vector<float> xs, ys, zs, row(count);
	for (const SPlainFightUnit& u : units) {
		xs.push_back(u.x);
		ys.push_back(u.y);
		zs.push_back(u.z);
	}
	bool hostile[2][2], allied[2][2];
	for (UI32 a = 0; a < 2; ++a)
		for (UI32 b = 0; b < 2; ++b) {
			hostile[a][b] = CScenarioRunState::IsHostile(a, b);
			allied[a][b] = CScenarioRunState::IsAllied(a, b);
		}
	const auto distance = [&](const SPlainFightUnit& a, const SPlainFightUnit& b) {
		const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
		const float d2 = dx * dx + dy * dy + dz * dz;
		return d2 < kScenarioEpsilon ? 0.0f : std::sqrt(d2);
	};
	const auto test = [&](const std::vector<UI64>& bits, size_t i, size_t j) {
		return (bits[i * words + j / 64] >> (j % 64)) & 1u;
	};
	for (auto _ : state) {
		std::fill(sighted.begin(), sighted.end(), 0);
		std::fill(relays.begin(), relays.end(), 0);
		for (SPlainFightUnit& u : units)
			u.hostiles = 0;
		for (size_t i = 0; i < count; ++i) {
			SPlainFightUnit& a = units[i];
			// The row's distances first: a loop with nothing else to do
			// measures several at once.
			for (size_t j = i + 1; j < count; ++j) {
				const float dx = a.x - xs[j], dy = a.y - ys[j], dz = a.z - zs[j];
				const float d2 = dx * dx + dy * dy + dz * dz;
				row[j] = d2 < kScenarioEpsilon ? 0.0f : std::sqrt(d2);
			}
			// Then the tests without a branch: a's own bits gather in a word,
			// the other way's land at a's place in each partner's row.
			UI32 hostiles = 0;
			UI64 seenWord = 0, relayWord = 0;
			const UI64 mine = UI64(1) << (i % 64);
			for (size_t j = i + 1; j < count; ++j) {
				SPlainFightUnit& b = units[j];
				const float d = row[j];
				const bool bHostile = hostile[a.faction][b.faction], bBack = hostile[b.faction][a.faction];
				hostiles += bHostile;
				b.hostiles += bBack;
				const UI64 bit = UI64(1) << (j % 64);
				seenWord |= bit & (0 - UI64(bHostile && a.vision > 0.0f && b.detect > 0.0f && a.vision >= d - b.detect));
				relayWord |= bit & (0 - UI64(allied[b.faction][a.faction] && a.vision > 0.0f && b.relay > 0.0f &&
				                             a.vision >= d - b.relay));
				sighted[j * words + i / 64] |=
					mine & (0 - UI64(bBack && b.vision > 0.0f && a.detect > 0.0f && b.vision >= d - a.detect));
				relays[j * words + i / 64] |= mine & (0 - UI64(allied[a.faction][b.faction] && b.vision > 0.0f &&
				                                               a.relay > 0.0f && b.vision >= d - a.relay));
				if (j % 64 == 63 || j + 1 == count) {
					sighted[i * words + j / 64] |= seenWord;
					relays[i * words + j / 64] |= relayWord;
					seenWord = relayWord = 0;
				}
			}
			a.hostiles += hostiles;
		}
		for (size_t i = 0; i < count; ++i) {
			SPlainFightUnit& u = units[i];
			UI32 seen = 0;
			for (size_t w = 0; w < words; ++w)
				seen += UI32(std::popcount(sighted[i * words + w]));
			// The relay walk: whatever partners sighted joins this unit's own.
			if (seen < u.hostiles)
				for (size_t w = 0; w < words; ++w)
					for (UI64 bits = relays[i * words + w]; bits; bits &= bits - 1) {
						const size_t partner = w * 64 + size_t(std::countr_zero(bits));
						for (size_t k = 0; k < words; ++k)
							sighted[i * words + k] |= sighted[partner * words + k];
					}
			const auto inReach = [&](size_t j, float& d) {
				d = distance(u, units[j]);
				const float e = d - units[j].radius;
				return e >= u.reachMin && e <= u.reachMax;
			};
			float d = 0.0f;
			if (u.target < 0 || !test(sighted, i, size_t(u.target)) || !inReach(size_t(u.target), d)) {
				float best = 3.4e38f;
				for (size_t w = 0; w < words; ++w)
					for (UI64 bits = sighted[i * words + w]; bits; bits &= bits - 1) {
						const size_t j = w * 64 + size_t(std::countr_zero(bits));
						if (inReach(j, d) && d - units[j].detect < best) {
							best = d - units[j].detect;
							u.target = int(j);
						}
					}
			}
			if (u.target < 0) {
				u.timer = 0.0f;
				continue;
			}
			for (int shot = 0; shot < 3 && u.interval <= u.timer; ++shot) {
				u.timer -= u.interval;
				SPlainFightUnit& t = units[size_t(u.target)];
				t.health -= std::min(t.health, u.damage);
			}
			u.timer += kStep;
		}
		benchmark::DoNotOptimize(units.data());
		benchmark::DoNotOptimize(sighted.data());
	}
	state.SetItemsProcessed(state.iterations());
	state.counters["units"] = double(count);
}
BENCHMARK(BM_PlainFightBaseline)->Arg(12)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);


} // namespace

BENCHMARK_MAIN();
