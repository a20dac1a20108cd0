/*
 * ConsoleBench.cpp: the console at full load and at the command line. Loads
 * a generated 50,000-line text source into a fresh database through
 * CDBConsole::RunStream (lines/s, MB/s), and runs a short command line a
 * million times through Execute on a command-mode console (µs/line). The
 * full load runs at 5,000, 50,000 and 500,000 lines (ns/line tells whether
 * it stays linear: every node is a sibling at the root), next to the flex
 * scanner's tokenising of the same text. The figures are for reading;
 * nothing checks them.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"

#include <benchmark/benchmark.h>

#include "FlexTokens.h"

#include <cstdio>
#include <string>

using namespace vorn;

namespace {

// Shaped like the database sources: node blocks with typed parameters,
// strings with escapes, paths, percentages and both kinds of comment. Every
// line is valid, so the figures hold no diagnostics.
std::string MakeSource(int lineCount) {
	std::string text;
	int lines = 0;
	char buf[256];
	auto add = [&](const char* line) {
		if (lines >= lineCount)
			return;
		text += line;
		text += '\n';
		++lines;
	};
	for (int i = 0; lines < lineCount; ++i) {
		std::snprintf(buf, sizeof(buf), "node item_%d", i);
		add(buf);
		add("{");
		std::snprintf(buf, sizeof(buf), "\tint count = %d", i * 7);
		add(buf);
		std::snprintf(buf, sizeof(buf), "\treal weight = %d.%d // kilograms", i % 90, i % 10);
		add(buf);
		std::snprintf(buf, sizeof(buf), "\tstring label = \"Item \\\"%d\\\"\\n\"", i);
		add(buf);
		std::snprintf(buf, sizeof(buf), "\tlink = /game.items.item_%d; real bonus = 5%%; flags = 0x%X", i / 2, i);
		add(buf);
		add("\tvec3 offset = 1.0, -2.5, 0.25 /* x, y, z */");
		add("}");
	}
	return text;
}

void BM_FullLoad(benchmark::State& state) {
	const int kLines = int(state.range(0));
	const std::string source = MakeSource(kLines);
	int errors = 0;
	for (auto _ : state) {
		state.PauseTiming();
		CDatabase* pDatabase = new CDatabase();
		TSmartPtr<CDatabase> spHold(pDatabase);
		CConstBufferStream stream(source.data(), UI32(source.size()));
		{
			CDBConsole console(pDatabase, 0);
			console.m_watchText = ": error";
			state.ResumeTiming();
			console.RunStream(&stream, false, "bench/items.hxx", 0);
			state.PauseTiming();
			errors = console.m_iWatchHits;
		}
		spHold = nullptr;
		state.ResumeTiming();
	}
	state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
	state.SetBytesProcessed(int64_t(source.size()) * int64_t(state.iterations()));
	state.counters["ns/line"] =
		benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	// Diagnostics of the last load: 0 unless a statement kind is missing.
	state.counters["errors"] = errors;
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Arg(5000)->Arg(50000)->Arg(500000);

// The yardstick: the flex scanner finding the same tokens in the same text.
void BM_FlexTokenise(benchmark::State& state) {
	const int kLines = int(state.range(0));
	const std::string source = MakeSource(kLines);
	SFlexTokenCount count;
	for (auto _ : state) {
		count = FlexCountTokens(source.data(), source.size());
		benchmark::DoNotOptimize(count.m_uBytes);
	}
	state.counters["tokens"] = double(count.m_uTokens);
	state.counters["ns/line"] =
		benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.SetBytesProcessed(int64_t(source.size()) * int64_t(state.iterations()));
}
BENCHMARK(BM_FlexTokenise)->Unit(benchmark::kMillisecond)->Arg(5000)->Arg(50000)->Arg(500000);

class CEchoUser {
public:
	void OnCommand(Event_UserCommand& e) { m_uWords += e.args->GetCount(); }
	UI64 m_uWords = 0;
	TEventListener<Event_UserCommand> m_Listener;
};

void BM_CommandLine(benchmark::State& state) {
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	CEchoUser user;
	spDatabase->RegisterCommand(1, "echo", "", user.m_Listener, &user, &CEchoUser::OnCommand);
	CDBConsole console(spDatabase.Get(), 1);
	for (auto _ : state)
		console.Execute("echo hi 5 2.5");
	benchmark::DoNotOptimize(user.m_uWords);
	// The time column is the time of one line, in microseconds.
}
BENCHMARK(BM_CommandLine)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	CDBConsole::FreeLexicons();
	return 0;
}
