// The characters' frame beside a yardstick in the same run: 60 characters (a
// mission's worth) of the content's guard on scripted units, their puppets
// recording each call as a count, each ticked and culled once in the tinted
// pass per frame (BM_CharacterFrame), against a plain loop that reads the same
// unit fields and makes the same puppet calls directly (BM_PlainCharacterLoop).
// BM_CharacterEffects runs the effects step alone on the same characters:
// its time over the frame's is the share of UpdateEffects. Every benchmark
// reports microseconds per character per frame ("us_per_character").
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/character/ScriptedCharacterUnit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 kBenchCharacters = 60;
constexpr Real kBenchFrameTime = 1.0f / 30.0f;
// The pass flag word of the tinted pass (the context's layer mask).
constexpr UI32 kBenchTintedPass = 0x2000000;

// Calls by kind, summed over every puppet.
struct SPuppetCalls {
	UI64 uiUpdates = 0;
	UI64 uiCulls = 0;
	UI64 Total() const { return uiUpdates + uiCulls; }
};
SPuppetCalls g_BenchCalls;

// The real puppet's motion on the walker's named nodes (no meshes, no
// tree), counting its updates and culls.
class CCountingPuppet : public test::CWalkerNodesPuppet {
public:
	void Update(Real dt) override {
		CFXPuppet::Update(dt);
		++g_BenchCalls.uiUpdates;
	}
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext, CGameCuller* pCuller) override {
		(void)pCamera;
		(void)pContext;
		(void)pCuller;
		++g_BenchCalls.uiCulls;
	}
};

TSmartPtr<CFXPuppet> MakeCountingPuppet(const String& type) {
	(void)type;
	return TSmartPtr<CFXPuppet>(new CCountingPuppet());
}

// The statuses the units cycle through (category * 65536 + index).
constexpr UI32 kBenchStatuses[] = {0x20002, 0x10008, 0x10001, 0x20010};

// One frame of a unit's script: a quarter of the squad walks a circle, a
// quarter aims and fires, a quarter stands under statuses with enemies
// coming and going, a quarter uses abilities and takes hits.
void ScriptUnit(test::CScriptedCharacterUnit& unit, UI32 index, UI32 frame) {
	const UI32 phase = (frame + index * 7) % 40;
	unit.uiActionType = 0;
	unit.vVelocity = Vec3f(0.0f, 0.0f, 0.0f);
	unit.fHitFlash = -1.0f;
	switch (index % 4) {
	case 0: {
		const Real angle = Real(frame % 360) * 0.0174533f;
		unit.vVelocity = Vec3f(1.5f * std::cos(angle), 0.0f, 1.5f * std::sin(angle));
		break;
	}
	case 1:
		unit.uiActionType = phase < 30 ? IGameCharacterUnit::ACTION_ATTACK_PENDING : IGameCharacterUnit::ACTION_ATTACK_FIRED;
		unit.fActionDuration = 1.0f;
		unit.fActionTime = Real(phase % 30) / 30.0f;
		unit.uiActionId = (frame + index * 7) / 40 * 2 + (phase < 30 ? 0 : 1);
		unit.vTargetPosition = Vec3f(Real(index % 10), 0.0f, 12.0f);
		unit.fAttackTimer = 1.0f - unit.fActionTime;
		break;
	case 2:
		unit.aBuffs.RemoveAll();
		unit.aDebuffs.RemoveAll();
		unit.aBuffs.Add(kBenchStatuses[(frame / 20) % 4]);
		unit.aDebuffs.Add(kBenchStatuses[(frame / 30 + 1) % 4]);
		unit.uiEntities = (frame / 25) % 2;
		break;
	default:
		unit.uiActionType = phase < 20 ? IGameCharacterUnit::ACTION_ABILITY : 0;
		unit.strActionAnim = phase < 20 ? String("special_attack2") : String();
		unit.uiActionId = (frame + index * 7) / 40;
		unit.fHitFlash = phase < 15 ? Real(phase) / 30.0f : -1.0f;
		break;
	}
}

struct SCharacterBench {
	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	std::vector<TSmartPtr<test::CScriptedCharacterUnit>> units;
	std::vector<CGameCharacter*> characters;
	UI32 uiFrame = 0;

	SCharacterBench()
		: platform(test::SourcePath("/data/db"), std::filesystem::temp_directory_path().c_str()),
		  spDb(new CDatabase()) {
		GetMathDevice()->Seed(7);
		CFXPuppet::SetCreateHook(&MakeCountingPuppet);
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterGameLocatorKinds(*spDb);
		CGameCharacter::Register(spDb);
		// The content's links are absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		if (spDb->LoadTextInto("actors.hxx", spDb->GetRoot()) != 1)
			std::fprintf(stderr, "CharacterBench: data/db/actors.hxx did not load\n");
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		const DBRef locators = level.GetOrCreateChild("locators");
		spWorld = MakeRef<CGameWorld>();
		if (!spWorld->Init(level))
			std::fprintf(stderr, "CharacterBench: the world did not set up\n");
		const DBRef guard = spDb->GetRoot().ResolvePath("/game.actor.guard");
		for (UI32 i = 0; i < kBenchCharacters; ++i) {
			TSmartPtr<test::CScriptedCharacterUnit> spUnit(new test::CScriptedCharacterUnit());
			const Vec3f at(Real(i % 10) * 2.0f, 0.0f, Real(i / 10) * 2.0f);
			test::PlaceCharacterUnit(locators, spUnit, ("unit_" + std::to_string(i)).c_str(), guard, at);
			CGameCharacter* pCharacter = test::SpawnCharacter(spWorld, spUnit);
			if (!pCharacter) {
				std::fprintf(stderr, "CharacterBench: unit %u has no character\n", i);
				continue;
			}
			units.push_back(spUnit);
			characters.push_back(pCharacter);
		}
	}
	~SCharacterBench() { CFXPuppet::SetCreateHook(nullptr); }

	void Script() {
		for (UI32 i = 0; i < units.size(); ++i) {
			ScriptUnit(*units[i], i, uiFrame);
			characters[i]->GetPuppet()->m_uiFootsteps = (uiFrame + i) % 15 == 0 ? 1u + (uiFrame / 15) % 2 : 0u;
		}
		++uiFrame;
	}
};

SSGRenderContext TintedContext() {
	SSGRenderContext context;
	context.m_uiLayerMask = kBenchTintedPass;
	return context;
}

// The loop's processor time (the machine may be shared, so not the wall
// clock's) per character and frame, and the puppet calls a frame made.
void Report(benchmark::State& state, size_t characters, std::clock_t start) {
	const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
	const double frames = double(state.iterations() ? state.iterations() : 1);
	state.counters["us_per_character"] = seconds * 1e6 / (frames * double(characters ? characters : 1));
	state.counters["puppet_calls_per_frame"] = double(g_BenchCalls.Total()) / frames;
}

void BM_CharacterFrame(benchmark::State& state) {
	SCharacterBench bench;
	const SSGRenderContext context = TintedContext();
	g_BenchCalls = SPuppetCalls();
	const std::clock_t start = std::clock();
	for (auto _ : state) {
		bench.Script();
		for (CGameCharacter* pCharacter : bench.characters) {
			pCharacter->Tick(kBenchFrameTime);
			pCharacter->Cull(bench.spCamera, &context);
		}
	}
	Report(state, bench.characters.size(), start);
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond);

// The effects step alone; the script runs as in the full frame, so the
// statuses and actions the effects read change alike.
void BM_CharacterEffects(benchmark::State& state) {
	SCharacterBench bench;
	g_BenchCalls = SPuppetCalls();
	const std::clock_t start = std::clock();
	for (auto _ : state) {
		bench.Script();
		for (CGameCharacter* pCharacter : bench.characters)
			pCharacter->UpdateEffects(kBenchFrameTime);
	}
	Report(state, bench.characters.size(), start);
}
BENCHMARK(BM_CharacterEffects)->Unit(benchmark::kMicrosecond);

// The yardstick: the same unit reads and puppet calls written out flat, with
// no effect slots, lamps, fog or tint, as a bare mirror of the unit would.
void BM_PlainCharacterLoop(benchmark::State& state) {
	SCharacterBench bench;
	const SSGRenderContext context = TintedContext();
	std::vector<UI32> lastIds(bench.units.size(), ~0u);
	g_BenchCalls = SPuppetCalls();
	const std::clock_t start = std::clock();
	for (auto _ : state) {
		bench.Script();
		for (UI32 i = 0; i < bench.units.size(); ++i) {
			test::CScriptedCharacterUnit& unit = *bench.units[i];
			CFXPuppet* pPuppet = bench.characters[i]->GetPuppet();
			const IGameCharacterUnit& reader = unit;
			if (reader.IsDead()) {
				if (!pPuppet->IsDead())
					pPuppet->Die(Vec3f(0.0f, 0.0f, -1.0f), 0, false);
				pPuppet->Update(kBenchFrameTime);
				continue;
			}
			pPuppet->SetTransform(unit.Matrix());
			const Vec3f velocity = reader.GetVelocity();
			const UI32 type = reader.GetActionType();
			const UI32 id = reader.GetActionId();
			const bool bNew = id != lastIds[i];
			lastIds[i] = id;
			benchmark::DoNotOptimize(reader.GetActionTime() / (reader.GetActionDuration() > 0.0f ? reader.GetActionDuration() : 1.0f));
			benchmark::DoNotOptimize(reader.HasDebuff(0x10002) || reader.HasDebuff(0x10008));
			benchmark::DoNotOptimize(reader.HasBuff(0x20002));
			benchmark::DoNotOptimize(reader.GetEntityCount());
			benchmark::DoNotOptimize(reader.GetHitFlashTimer());
			benchmark::DoNotOptimize(reader.GetEntityFlags());
			if (type == IGameCharacterUnit::ACTION_ATTACK_PENDING || type == IGameCharacterUnit::ACTION_ATTACK_FIRED ||
				type == IGameCharacterUnit::ACTION_ABILITY) {
				const Vec3f target = reader.GetTargetPosition();
				pPuppet->Aim(target - unit.Matrix().Row(3), 1.0f);
				if (bNew) {
					pPuppet->Attack();
					if (type == IGameCharacterUnit::ACTION_ABILITY)
						pPuppet->PlayAction(reader.GetActionAnim());
				}
				pPuppet->StopMoving();
			} else if (velocity.x * velocity.x + velocity.z * velocity.z > 0.0001f * 0.0001f) {
				pPuppet->Move(velocity, std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z));
				pPuppet->StopAiming();
				pPuppet->CancelTurn();
			} else {
				pPuppet->StopMoving();
				pPuppet->StopAiming();
			}
			pPuppet->Update(kBenchFrameTime);
			pPuppet->Cull(bench.spCamera, &context, nullptr);
		}
	}
	Report(state, bench.units.size(), start);
}
BENCHMARK(BM_PlainCharacterLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
