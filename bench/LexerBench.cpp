/*
 * LexerBench.cpp: lexer-only throughput of the console language. Scans a
 * generated 50,000-line text source shaped like the database sources (node
 * blocks, typed parameters, strings, paths, comments) line by line with
 * lexicon 0, as a file run does, into a receiver that only counts tokens
 * (lines/s, MB/s); the same for the world-map stage of the content build
 * (rows of numbers). Each next to the flex scanner finding the same tokens
 * in the same text. The figures are for reading; nothing checks them.
 */
#include "engine/db/console/ConsoleLexicons.h"

#include <benchmark/benchmark.h>

#include "FlexTokens.h"
#include "tests/TestPaths.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorn;

namespace {

struct SCounter : ITokenReceiver {
	UI64 m_nTokens = 0;
	void OnToken(const SToken&, SLexScanner&) override { ++m_nTokens; }
};

// One entry per line, each with its LF, as the file reader hands them over.
std::vector<std::string> MakeSource(int lineCount) {
	std::vector<std::string> lines;
	char buf[256];
	auto add = [&](const char* line) {
		if (int(lines.size()) < lineCount)
			lines.push_back(std::string(line) + "\n");
	};
	for (int i = 0; int(lines.size()) < lineCount; ++i) {
		std::snprintf(buf, sizeof(buf), "node item_%d", i);
		add(buf);
		add("{");
		std::snprintf(buf, sizeof(buf), "\tint count = %d", i * 7);
		add(buf);
		std::snprintf(buf, sizeof(buf), "\treal weight = %d.%d // kilograms", i % 90, i % 10);
		add(buf);
		std::snprintf(buf, sizeof(buf), "\tstring label = \"Item \\\"%d\\\"\\n\"", i);
		add(buf);
		std::snprintf(buf, sizeof(buf), "\tlink = /game.items.item_%d; bonus += 5%%; flags = 0x%X", i / 2, i);
		add(buf);
		add("\tvec3 offset = 1.0, -2.5, 0.25 /* x, y, z */");
		add("}");
	}
	return lines;
}

// The world-map stage the content build generates, cut into lines with their LF.
std::vector<std::string> WorldmapSource() {
	std::ifstream file(std::string(VORN_GENERATED_DIR) + "/missions/data/exported/Worldmap/worldmap.hxx", std::ios::binary);
	std::vector<std::string> lines;
	std::string line;
	while (std::getline(file, line))
		lines.push_back(line + "\n");
	return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
	std::string text;
	for (const std::string& line : lines)
		text += line;
	return text;
}

void LexLines(benchmark::State& state, const std::vector<std::string>& lines) {
	if (lines.empty()) {
		state.SkipWithError("no source text (build the content target)");
		return;
	}
	int64_t bytes = 0;
	for (const std::string& line : lines)
		bytes += int64_t(line.size());
	CLexicon* pLexicon = GetLexicon(0);
	UI64 tokens = 0;
	for (auto _ : state) {
		SCounter counter;
		SLexScanner scanner;
		scanner.Start(pLexicon, &counter);
		for (const std::string& line : lines)
			if (!scanner.Scan(line.c_str())) {
				state.SkipWithError("a line failed to scan");
				return;
			}
		tokens = counter.m_nTokens;
	}
	state.counters["lines/s"] =
		benchmark::Counter(double(lines.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["tokens"] = double(tokens);
	state.SetBytesProcessed(bytes * int64_t(state.iterations()));
}

void FlexLines(benchmark::State& state, const std::vector<std::string>& lines) {
	if (lines.empty()) {
		state.SkipWithError("no source text (build the content target)");
		return;
	}
	const std::string text = Joined(lines);
	SFlexTokenCount count;
	for (auto _ : state) {
		count = FlexCountTokens(text.data(), text.size());
		benchmark::DoNotOptimize(count.m_uBytes);
	}
	state.counters["lines/s"] =
		benchmark::Counter(double(lines.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["tokens"] = double(count.m_uTokens);
	state.SetBytesProcessed(int64_t(text.size()) * int64_t(state.iterations()));
}

void BM_LexerOnly(benchmark::State& state) { LexLines(state, MakeSource(50000)); }
BENCHMARK(BM_LexerOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FlexOnly(benchmark::State& state) { FlexLines(state, MakeSource(50000)); }
BENCHMARK(BM_FlexOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LexerWorldmap(benchmark::State& state) { LexLines(state, WorldmapSource()); }
BENCHMARK(BM_LexerWorldmap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FlexWorldmap(benchmark::State& state) { FlexLines(state, WorldmapSource()); }
BENCHMARK(BM_FlexWorldmap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	FreeLexicons();
	return 0;
}
