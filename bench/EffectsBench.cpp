// The world's effect set on the plain device beside a yardstick in the same
// run: 300 running effects (150 simple, 150 looping sequences of two
// keyframes, each with two emitter attachments, half of them bound to a
// moving scene node) through CGameEffects::Update once a frame
// (BM_EffectsUpdate), against a plain loop that writes the same 600 emitter
// transforms into an array (BM_PlainEffectTransforms). Both report
// microseconds per frame ("us_per_frame").
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/world/GameWorld.h"
#include "game/world/effects/GameFXKeyframe.h"
#include "game/world/effects/GameFXSequence.h"
#include "game/world/objects/GameEffects.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 kBenchEffects = 300;

struct SEffectsBenchWorld {
	SEffectsBenchWorld()
		: platform(std::filesystem::temp_directory_path().c_str(), std::filesystem::temp_directory_path().c_str()),
		  spDb(new CDatabase()) {
		CRender::Install(&render);
		GetMathDevice()->Seed(129);
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterGameEffectKinds(*spDb);
		spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
		spDb->GetRoot().Rename("SG");
		const DBRef root = spDb->GetRoot();
		const DBRef fx = root.GetOrCreateChild("fx");
		// Long emissions, few particles: the bench measures the effects.
		for (const char* name : {"a", "b"}) {
			const DBRef emitter = fx.CreateChild("emitter", name);
			emitter.SetReal("duration", 100.0f);
			emitter.SetReal("emit_rate", 1.0f);
		}
		const DBRef simple = fx.GetOrCreateChild("simple");
		TSmartPtr<CDBGameFX_Simple> spSimple(new CDBGameFX_Simple());
		spSimple->SetName("instance");
		spSimple->m_strEmit = "/fx.a";
		spSimple->m_strEmit2 = "/fx.b";
		simple.GetNode()->AddChild(CDBNodePtr(spSimple.Get()));
		const DBRef sequence = fx.GetOrCreateChild("sequence");
		sequence.SetBool("loop", true);
		for (const char* key : {"k0", "k1"}) {
			TSmartPtr<CDBGameFX_Keyframe> spKey(new CDBGameFX_Keyframe());
			spKey->SetName(key);
			spKey->m_strEmit = "/fx.a";
			spKey->m_strEmit2 = "/fx.b";
			spKey->m_vDuration = Vec2f(0.5f, 1.0f);
			sequence.GetNode()->AddChild(CDBNodePtr(spKey.Get()));
		}
		TSmartPtr<CDBGameFX_Sequence> spSequence(new CDBGameFX_Sequence());
		spSequence->SetName("instance");
		sequence.GetNode()->AddChild(CDBNodePtr(spSequence.Get()));

		const DBRef level = root.GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		spWorld = MakeRef<CGameWorld>();
		spWorld->SetEventManagers(nullptr, &particles);
		spWorld->Init(level);
		spNode = new CSGSpatial();
		spNode->SetFlags(SG_FLAG_IN_VIEW);
		CGameEffects& effects = spWorld->GetEffects();
		for (UI32 i = 0; i < kBenchEffects; ++i) {
			TSmartPtr<CDBGameFX> spEffect = effects.CreateFX(i % 2 ? sequence : simple);
			spEffect->SetPosition(Vec3f(Real(i % 20), 0, Real(i / 20)));
			if (i % 4 < 2)
				spEffect->BindTo(spNode);
			held.push_back(spEffect);
		}
	}
	~SEffectsBenchWorld() { CRender::Install(nullptr); }

	CPlatform platform;
	CRender render;
	TSmartPtr<CDatabase> spDb;
	CParticleManager particles;
	TSmartPtr<CGameWorld> spWorld;
	TSmartPtr<CSGSpatial> spNode;
	std::vector<TSmartPtr<CDBGameFX>> held;
	Real fTime = 0.0f;
};

SEffectsBenchWorld& BenchWorld() {
	static SEffectsBenchWorld s_World;
	return s_World;
}

template <typename F> void TimeFrames(benchmark::State& state, F frame) {
	double total = 0.0;
	for (auto _ : state) {
		const auto start = std::chrono::steady_clock::now();
		frame();
		total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
	}
	state.counters["us_per_frame"] = total / double(state.iterations());
}

void BM_EffectsUpdate(benchmark::State& state) {
	SEffectsBenchWorld& w = BenchWorld();
	CGameEffects& effects = w.spWorld->GetEffects();
	TimeFrames(state, [&] {
		w.fTime += 1.0f / 60.0f;
		w.spNode->m_World.m_mMatrix.SetRow(3, Vec3f(w.fTime, 0, 0));
		effects.Update(1.0f / 60.0f);
	});
	benchmark::DoNotOptimize(effects.GetRunning().GetCount());
}
BENCHMARK(BM_EffectsUpdate);

// The same 600 transforms: the frame basis of each effect's direction at its
// place (the bound half at the node's), written into an array.
void BM_PlainEffectTransforms(benchmark::State& state) {
	SEffectsBenchWorld& w = BenchWorld();
	std::vector<Vec3f> positions(kBenchEffects);
	for (UI32 i = 0; i < kBenchEffects; ++i)
		positions[i] = Vec3f(Real(i % 20), 0, Real(i / 20));
	std::vector<Matrix43> out(kBenchEffects * 2);
	TimeFrames(state, [&] {
		w.fTime += 1.0f / 60.0f;
		const Vec3f node(w.fTime, 0, 0);
		for (UI32 i = 0; i < kBenchEffects; ++i) {
			const Vec3f& at = i % 4 < 2 ? node : positions[i];
			out[2 * i] = db::EffectFrameBasis(Vec3f(0, 0, 1), at);
			out[2 * i + 1] = db::EffectFrameBasis(Vec3f(0, 0, 1), at);
		}
		benchmark::DoNotOptimize(out.data());
	});
}
BENCHMARK(BM_PlainEffectTransforms);

} // namespace

BENCHMARK_MAIN();
