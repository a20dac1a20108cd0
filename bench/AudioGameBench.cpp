// The game's side of sound. First the sample content's effect buses
// (reverb, echo, low-pass, built from "/game.audio.outputs") processing one
// 512-frame piece each, beside a plain copy of the same bus frames (4 KB a
// bus). Then one frame of the audio manager and the mix zones with 200
// positional sounds over 16 zones (24 heard, the others silent loops that
// hold no voice), beside a bare loop that only updates the same 200 sounds.
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioOutputs.h"
#include "engine/audio/AudioZones.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/core/object/Memory.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"
#include "tests/audio/AudioTestRig.h"

#include "bench/AudioPieceReport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace vorn;
using namespace vorn::audio_soft;

constexpr UI32 RATE = 44100;
constexpr UI32 PIECE = 512;
constexpr UI32 SOUNDS = 200;
constexpr UI32 HEARD = 24;
constexpr Real DT = 1.0f / 60.0f;
const char* const EFFECT_BUSES[] = {"reverb", "echo", "muffle"};

class CBenchWorld : public IAudioZoneWorld {
public:
	UI32 GetAudioPresetId(Real x, Real) const override { return x < 0.0f ? 2 : 1; }
};

// The content's database, a mixer with its buses and the platform holding it.
struct SContentRig {
	SContentRig() : m_Platform(VORN_CONTENT_DIR, "/tmp") {
		SetOutputSampleRate(RATE);
		SetOutputBufferFrames(PIECE);
		m_Mixer.Init(0);
		m_Platform.SetAudioDevice(&m_Mixer);
		SetupAudioOutputs(CEngineGameApp::GetDBRef("/game.audio.outputs"), 12);
	}
	~SContentRig() { m_Platform.SetAudioDevice(nullptr); }

	CPlatform m_Platform;
	audio_test::CAudioContentDb m_Content;
	CAudioDeviceSoft m_Mixer;
};

void ReportPiece(benchmark::State& state) { vorn::bench::ReportAudioPiece(state, PIECE, RATE); }

void ReportFrame(benchmark::State& state) {
	state.counters["us_per_frame"] =
		benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- effects ----------------------------------------------------------------------------

void BM_EffectsCopyAnchor(benchmark::State& state) {
	const UI32 buses = sizeof(EFFECT_BUSES) / sizeof(EFFECT_BUSES[0]);
	std::vector<I32> in(buses * PIECE * 2), out(buses * PIECE * 2);
	for (auto _ : state) {
		for (UI32 b = 0; b < buses; ++b)
			std::memcpy(out.data() + b * PIECE * 2, in.data() + b * PIECE * 2, PIECE * 2 * sizeof(I32));
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	ReportPiece(state);
}
BENCHMARK(BM_EffectsCopyAnchor);

void BM_ContentEffects(benchmark::State& state) {
	SContentRig rig;
	std::vector<SMixBus*> buses;
	for (const char* name : EFFECT_BUSES)
		buses.push_back(rig.m_Mixer.FindBus(String(name)));
	// A piece of noise at a sound's level in the bus scale (x 256).
	std::vector<I32> noise(PIECE * 2);
	UI32 seed = 1;
	for (I32& v : noise) {
		seed = seed * 214013u + 2531011u;
		v = (I32((seed >> 16) & 0x7FFF) - 16384) * 128;
	}
	std::vector<I32> piece(PIECE * 2);
	for (auto _ : state) {
		for (SMixBus* pBus : buses) {
			std::memcpy(piece.data(), noise.data(), noise.size() * sizeof(I32));
			for (UI32 e = 0; e < pBus->m_aEffects.GetCount(); ++e)
				pBus->m_aEffects[e]->Process(piece.data(), piece.data(), PIECE);
		}
		benchmark::DoNotOptimize(piece.data());
	}
	ReportPiece(state);
}
BENCHMARK(BM_ContentEffects);

// ---- the manager and the zones ------------------------------------------------------------

struct SSoundRig : SContentRig {
	SSoundRig() {
		m_Manager.Init();
		m_Zones.Init(&m_World, 16, 1, 4.0f);
		std::vector<I16> tone(RATE);
		for (UI32 n = 0; n < RATE; ++n)
			tone[n] = I16(std::lround(4000 * std::sin(2 * M_PI * 300 * n / RATE)));
		byte* pBlock = static_cast<byte*>(MemAlloc((RATE + 1) * 2));
		std::memcpy(pBlock, tone.data(), RATE * 2);
		std::memset(pBlock + RATE * 2, 0, 2);
		TSmartPtr<CAudioData> spData(CAudioDataSoft::Create());
		spData->SetData(1, pBlock, (RATE + 1) * 2, RATE, AUDIO_DATA_PCM16_MONO);
		SSampleParams params;
		params.m_bLoop = true;
		params.m_fVolume = 0.5f;
		params.m_strOutput = String("world");
		m_spSample = new CSample();
		m_spSample->SetData(spData);
		m_spSample->SetParams(params);
		// 16 cells of 4 units, 12 or 13 sounds each.
		for (UI32 i = 0; i < SOUNDS; ++i) {
			const Vec3f at(Real(I32(i % 4) - 2) * 4.0f + 0.3f, 0.0f, Real(I32((i / 4) % 4) - 2) * 4.0f + 0.2f);
			TSmartPtr<CSound> spSound = m_Manager.CreateSound3D(m_spSample, at);
			spSound->SetVolume(i < HEARD ? 1.0f : 0.0f);
			spSound->Play(true);
			m_aSounds.push_back(spSound);
		}
		for (int i = 0; i < 4; ++i)
			Frame();
	}
	void Frame() {
		m_Zones.Update(Vec3f(0.0f, 0.0f, 0.0f), DT);
		m_Manager.Update(DT);
		m_Mixer.Update(DT);
	}

	CAudioManager m_Manager;
	CBenchWorld m_World;
	CAudioZones m_Zones;
	TSmartPtr<CSample> m_spSample;
	std::vector<TSmartPtr<CSound>> m_aSounds;
};

void BM_SoundUpdateAnchor(benchmark::State& state) {
	SSoundRig rig;
	for (auto _ : state) {
		for (const TSmartPtr<CSound>& spSound : rig.m_aSounds)
			spSound->Update(DT);
		benchmark::ClobberMemory();
	}
	ReportFrame(state);
}
BENCHMARK(BM_SoundUpdateAnchor);

void BM_ManagerAndZones(benchmark::State& state) {
	SSoundRig rig;
	if (rig.m_Manager.GetPlaying().GetCount() != SOUNDS) {
		state.SkipWithError("sounds were dropped");
		return;
	}
	for (auto _ : state) {
		rig.m_Zones.Update(Vec3f(0.0f, 0.0f, 0.0f), DT);
		rig.m_Manager.Update(DT);
		benchmark::ClobberMemory();
	}
	state.counters["playing"] = double(rig.m_Manager.GetPlaying().GetCount());
	ReportFrame(state);
}
BENCHMARK(BM_ManagerAndZones);

} // namespace

BENCHMARK_MAIN();
