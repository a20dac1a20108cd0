/*
 * MissionFrameBench.cpp: the mission screen's frame on Mesa (llvmpipe,
 * headless), as the program's road into the sample mission leaves it: the
 * interface rig's application entered "Scenario_Jungle_A" by "go", the
 * camera settled on the squad, and each frame the whole of one program
 * frame (the mission's tick, the world's frame under the mission camera,
 * its queued and late calls, the HUD with the squad's cards) on the OpenGL
 * ES device at 480 x 320, as the base camp's and the world map's frames are
 * measured, and finished. Beside it in the same run, its anchor: the same
 * frame's GL stream replayed bare (GLFrameReplay.h), alone and in turns
 * with the frame. The frame is written as a PNG for a person to look at;
 * nothing checks the figures. Built only with the tests (the rig is
 * theirs).
 */
#include "bench/GLFrameTiming.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kMissionFrameWidth = 1024, kMissionFrameHeight = 768;
// The mission camera's glide onto the squad is over by then.
constexpr int kMissionSettleFrames = 300;

std::unique_ptr<test::CUIRig> s_pMissionRig;
std::string s_strMissionWhy;

// One program frame of the mission screen, finished as a present would.
void MissionFrame() {
	s_pMissionRig->RunFrame();
	glFinish();
}

void BM_MissionFrame(benchmark::State& state) {
	if (!s_pMissionRig) {
		state.SkipWithError(s_strMissionWhy.c_str());
		return;
	}
	for (auto _ : state)
		MissionFrame();
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void RecordMissionFrame(bench::CGLFrameReplay& replay) {
	replay.BeginRecording();
	MissionFrame();
	replay.EndRecording();
}

// The anchor: the frame's GL stream taken down once and played back bare.
// The frame is to stay within 1.25x of it.
void BM_MissionFrameReplay(benchmark::State& state) {
	if (!s_pMissionRig) {
		state.SkipWithError(s_strMissionWhy.c_str());
		return;
	}
	bench::CGLFrameReplay replay;
	RecordMissionFrame(replay);
	std::vector<unsigned char> frame, replayed;
	const size_t differing =
		bench::CompareReplayOnScreen(replay, kMissionFrameWidth, kMissionFrameHeight, &frame, &replayed);
	// Once: the benchmark runs the function again to size its loop.
	static bool s_bPrinted = false;
	if (!s_bPrinted) {
		s_bPrinted = true;
		test::WritePNG(test::OutputPath("mission_frame_draws.png"), frame, kMissionFrameWidth, kMissionFrameHeight);
		test::WritePNG(test::OutputPath("mission_frame_replayed.png"), replayed, kMissionFrameWidth, kMissionFrameHeight);
		bench::PrintReplay("mission frame", replay, differing);
	}
	bench::TimeReplay(state, replay);
}
BENCHMARK(BM_MissionFrameReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two in turns. The mission goes on meanwhile; the stream replayed
// stays the first frame's, which differs from the later ones only by where
// things stand.
void BM_MissionFrameAgainstReplay(benchmark::State& state) {
	if (!s_pMissionRig) {
		state.SkipWithError(s_strMissionWhy.c_str());
		return;
	}
	bench::CGLFrameReplay replay;
	RecordMissionFrame(replay);
	bench::TimeFrameAgainstReplay(state, replay, MissionFrame);
}
BENCHMARK(BM_MissionFrameAgainstReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kMissionFrameWidth;
	options.m_iHeight = kMissionFrameHeight;
	options.m_pszMission = "Scenario_Jungle_A";
	s_pMissionRig = std::make_unique<test::CUIRig>(options);
	if (s_pMissionRig->IsReady()) {
		s_pMissionRig->RunFrames(kMissionSettleFrames);
	} else {
		s_strMissionWhy = s_pMissionRig->GetError();
		s_pMissionRig.reset();
		std::fprintf(stderr, "MissionFrameBench: %s\n", s_strMissionWhy.c_str());
	}
	benchmark::RunSpecifiedBenchmarks();
	s_pMissionRig.reset();
	benchmark::Shutdown();
	return 0;
}
