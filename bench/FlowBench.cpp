// One frame of a level's flow script: CFlowMachine::Update over 200 threads,
// 150 running a set, an if with its else and a zero wait, 50 waiting on a
// sync command whose console answer is "0" (each runs its command once a
// frame). Beside it the anchor: the same 50 CDBConsole::Execute calls plus a
// flat loop doing the 150 threads' arithmetic over a std::vector. The ratio
// of the two is the cost of the threads, the instruction nodes and the
// variable store. The threads are started outside the timing.
#include "tests/flow/FlowRig.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vorn;

namespace {

constexpr int kFlowCalcThreads = 150;
constexpr int kFlowSyncThreads = 50;

template <class T> TSmartPtr<T> FlowBenchNode(const DBRef& parent, const char* name) {
	TSmartPtr<T> spNode = MakeRef<T>();
	spNode->SetName(name);
	parent.GetNode()->AddChild(spNode);
	return spNode;
}

DBRef FlowBenchScript() {
	const DBRef script(MakeRef<CDBNode>());
	const DBRef calc(FlowBenchNode<CDBNode>(script, "calc"));
	calc.SetBool("exclusive", false);
	TSmartPtr<CDBFlowSet> spCount = FlowBenchNode<CDBFlowSet>(calc, "count");
	spCount->SetString("a", "my_a");
	spCount->SetString("b", "my_a");
	spCount->SetString("c", "1");
	TSmartPtr<CDBFlowIf> spIf = FlowBenchNode<CDBFlowIf>(calc, "positive");
	spIf->SetString("a", "my_a");
	spIf->SetString("op", ">");
	spIf->SetString("b", "0");
	TSmartPtr<CDBFlowSet> spTriple = FlowBenchNode<CDBFlowSet>(DBRef(spIf), "triple");
	spTriple->SetString("a", "tmp_b");
	spTriple->SetString("b", "my_a");
	spTriple->SetString("op", "*");
	spTriple->SetString("c", "3");
	TSmartPtr<CDBFlowElse> spElse = FlowBenchNode<CDBFlowElse>(calc, "otherwise");
	TSmartPtr<CDBFlowSet> spZero = FlowBenchNode<CDBFlowSet>(DBRef(spElse), "zero");
	spZero->SetString("a", "tmp_b");
	spZero->SetString("b", "0");
	FlowBenchNode<CDBFlowWait>(calc, "settle");
	const DBRef sync(FlowBenchNode<CDBNode>(script, "sync"));
	sync.SetBool("exclusive", false);
	FlowBenchNode<CDBFlowSyncCmd>(sync, "poll")->SetString("cmd", "rig_mark poll");
	return script;
}

void FlowFrame(benchmark::State& state) {
	test::CFlowTestConsole console;
	test::CFlowFakeWorld world;
	const DBRef script = FlowBenchScript();
	TSmartPtr<CFlowMachine> spMachine = MakeRef<CFlowMachine>();
	world.m_pMachine = spMachine;
	for (auto _ : state) {
		state.PauseTiming();
		spMachine->Setup(&world, script, nullptr);
		for (int i = 0; i < kFlowCalcThreads; ++i)
			spMachine->Trigger(String("calc"));
		for (int i = 0; i < kFlowSyncThreads; ++i)
			spMachine->Trigger(String("sync"));
		console.m_Marks.clear();
		state.ResumeTiming();
		spMachine->Update(1.0f / 60.0f);
		benchmark::DoNotOptimize(spMachine->GetThreadCount());
	}
	state.counters["threads_left"] = double(spMachine->GetThreadCount());
}
BENCHMARK(FlowFrame)->Unit(benchmark::kMicrosecond);

void FlowFrameAnchor(benchmark::State& state) {
	test::CFlowTestConsole console;
	std::vector<I32> counters(kFlowCalcThreads, 0), results(kFlowCalcThreads, 0);
	I32 shared = 0;
	for (auto _ : state) {
		state.PauseTiming();
		console.m_Marks.clear();
		state.ResumeTiming();
		for (int i = 0; i < kFlowSyncThreads; ++i) {
			console.m_Console.Execute("rig_mark poll");
			benchmark::DoNotOptimize(ParseInteger(console.m_Console.GetResult().GetText()));
		}
		for (int i = 0; i < kFlowCalcThreads; ++i) {
			shared = I32(UI32(shared) + 1u);
			counters[size_t(i)] = shared;
			results[size_t(i)] = shared > 0 ? I32(UI32(shared) * 3u) : 0;
		}
		benchmark::DoNotOptimize(results.data());
		benchmark::ClobberMemory();
	}
}
BENCHMARK(FlowFrameAnchor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
