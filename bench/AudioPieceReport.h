/*
 * AudioPieceReport.h: the counters of the audio benchmarks that time one
 * piece of mixing: microseconds a piece and how many times faster than the
 * piece plays (the real-time factor).
 */
#pragma once

#include <benchmark/benchmark.h>

namespace vorn::bench {

inline void ReportAudioPiece(benchmark::State& state, unsigned frames, unsigned rate) {
	const double seconds = double(frames) / rate;
	state.counters["us_per_piece"] =
		benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()) * seconds, benchmark::Counter::kIsRate);
}

} // namespace vorn::bench
