// One Render piece of 512 frames with all 32 voices playing into three
// buses, beside a plain copy of the bytes such a piece reads and writes (the
// voices' 16-bit frames in, the buses' 32-bit frames out). Two mixes: the
// straight path only (PCM, no resampling), and the mixed case (half of the
// voices resampling at a step of 0.91875, eight of them ADPCM).
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/core/object/Memory.h"

#include "bench/AudioPieceReport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace vorn;
using namespace vorn::audio_soft;

constexpr UI32 RATE = 44100;
constexpr UI32 PIECE = 512;
constexpr UI32 VOICES = 32;
constexpr UI32 BUSES = 3;

TSmartPtr<CSample> MakeSource(UI32 index, bool bAdpcm) {
	const UI32 frames = RATE; // one second, looping
	TSmartPtr<CAudioData> spData(CAudioDataSoft::Create());
	if (bAdpcm) {
		byte* pBlock = static_cast<byte*>(MemAlloc(frames / 2));
		for (UI32 i = 0; i < frames / 2; ++i)
			pBlock[i] = byte((i * 37 + index) & 0x77); // moderate codes, no clipping run
		spData->SetData(1, pBlock, frames / 2, RATE, AUDIO_DATA_ADPCM_MONO);
	} else {
		I16* pBlock = static_cast<I16*>(MemAlloc((frames + 1) * 2));
		for (UI32 n = 0; n < frames; ++n)
			pBlock[n] = I16(std::lround(6000 * std::sin(2 * M_PI * (200 + 30 * index) * n / RATE)));
		pBlock[frames] = 0;
		spData->SetData(1, reinterpret_cast<byte*>(pBlock), (frames + 1) * 2, RATE, AUDIO_DATA_PCM16_MONO);
	}
	TSmartPtr<CSample> spSample(new CSample());
	spSample->SetData(spData);
	SSampleParams params;
	params.m_bLoop = true;
	params.m_strOutput = String(index % 3 == 0 ? "master" : index % 3 == 1 ? "world" : "env");
	spSample->SetParams(params);
	return spSample;
}

struct SMixRig {
	explicit SMixRig(bool bMixed) {
		SetOutputSampleRate(RATE);
		SetOutputBufferFrames(PIECE);
		m_Device.Init(0);
		SMixBus* pEnv = m_Device.AddBus(String("env"));
		SMixBus* pWorld = m_Device.AddBus(String("world"));
		pEnv->SetSend(0, m_Device.GetBus(0), 1.0f);
		pWorld->SetSend(0, pEnv, 0.5f);
		for (UI32 v = 0; v < VOICES; ++v) {
			const bool bAdpcm = bMixed && v % 4 == 0; // eight of them
			m_aSamples.push_back(MakeSource(v, bAdpcm));
			CSoundRef* pRef = m_Device.CreateSoundRef(m_aSamples.back());
			m_Device.Play(pRef, false);
			m_Device.SetVolume(pRef, 0.05f);
			m_Device.SetPan(pRef, (I32(v) - 16) / 16.0f);
			if (bMixed && v % 2 == 1)
				m_Device.SetPitchScale(pRef, 0.91875f); // sixteen resampling
			m_aRefs.emplace_back(pRef);
		}
		m_Device.Update(0.0f);
		m_aOut.resize(PIECE * 2);
	}
	void Render() { m_Device.Render(m_aOut.data(), 2, m_aOut.data() + 1, 2, PIECE, CAudioDeviceSoft::FORMAT_S16); }

	CAudioDeviceSoft m_Device;
	std::vector<TSmartPtr<CSample>> m_aSamples;
	std::vector<std::unique_ptr<CSoundRef>> m_aRefs;
	std::vector<I16> m_aOut;
};

void Report(benchmark::State& state) { vorn::bench::ReportAudioPiece(state, PIECE, RATE); }

void BM_MemcpyAnchor(benchmark::State& state) {
	std::vector<I16> in(VOICES * PIECE), inCopy(VOICES * PIECE);
	std::vector<I32> out(BUSES * PIECE * 2), outCopy(BUSES * PIECE * 2);
	for (auto _ : state) {
		std::memcpy(inCopy.data(), in.data(), in.size() * sizeof(I16));
		std::memcpy(outCopy.data(), out.data(), out.size() * sizeof(I32));
		benchmark::DoNotOptimize(inCopy.data());
		benchmark::DoNotOptimize(outCopy.data());
		benchmark::ClobberMemory();
	}
	Report(state);
}
BENCHMARK(BM_MemcpyAnchor);

void BM_RenderStraight(benchmark::State& state) {
	SMixRig rig(false);
	for (auto _ : state) {
		rig.Render();
		benchmark::DoNotOptimize(rig.m_aOut.data());
	}
	Report(state);
}
BENCHMARK(BM_RenderStraight);

void BM_RenderMixed(benchmark::State& state) {
	SMixRig rig(true);
	for (auto _ : state) {
		rig.Render();
		benchmark::DoNotOptimize(rig.m_aOut.data());
	}
	Report(state);
}
BENCHMARK(BM_RenderMixed);

} // namespace

BENCHMARK_MAIN();
