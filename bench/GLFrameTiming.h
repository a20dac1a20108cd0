/*
 * GLFrameTiming.h: the benchmarks' timing of a frame against its GL stream
 * replayed bare (GLFrameReplay.h). Apart from the replay itself so that the
 * tests, which check the replay's picture, need no benchmark library.
 */
#pragma once

#include "bench/GLFrameReplay.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace vorn::bench {

// The replay alone, with its draws and uploads per frame as counters.
inline void TimeReplay(benchmark::State& state, const CGLFrameReplay& replay) {
	for (auto _ : state)
		replay.Replay();
	state.counters["draws"] = double(replay.GetDraws());
	state.counters["uploads"] = double(replay.GetUploads());
	state.counters["texture_uploads"] = double(replay.GetTextureUploads());
}

// The frame and its replay in turns, so that a machine whose load drifts
// during the run weighs on both alike: the mean wall time of each (ms,
// counters frame_ms and replay_ms) and their ratio.
template <class FFrame> void TimeFrameAgainstReplay(benchmark::State& state, const CGLFrameReplay& replay, FFrame&& frame) {
	using Clock = std::chrono::steady_clock;
	Clock::duration drawn {}, bare {};
	for (auto _ : state) {
		const Clock::time_point t0 = Clock::now();
		frame();
		const Clock::time_point t1 = Clock::now();
		replay.Replay();
		const Clock::time_point t2 = Clock::now();
		drawn += t1 - t0;
		bare += t2 - t1;
	}
	const double n = double(state.iterations());
	const double frameMs = std::chrono::duration<double, std::milli>(drawn).count() / n;
	const double bareMs = std::chrono::duration<double, std::milli>(bare).count() / n;
	state.counters["frame_ms"] = frameMs;
	state.counters["replay_ms"] = bareMs;
	state.counters["ratio"] = bareMs > 0.0 ? frameMs / bareMs : 0.0;
}

} // namespace vorn::bench
