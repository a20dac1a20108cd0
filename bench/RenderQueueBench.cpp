// The render device's sorted pass: submitting blended calls with random
// priorities and ending the frame on the plain device, beside the textbook
// insertion of (key, index) pairs before the first strictly greater key
// over the same keys, and one submission beside a copy of one call record
// (the floor of queueing a call). The first run checks the two orders agree.
#include "engine/render/Render.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace vorn;

namespace {

std::vector<UI32> Priorities(size_t n) {
	std::mt19937 random(7);
	std::vector<UI32> keys(n);
	for (UI32& key : keys)
		key = random() % 64;
	return keys;
}

class CCountingRender : public CRender {
public:
	void DrawCall(const SRenderCall& call, UI32 uiFirst, UI32, UI32) override {
		m_Order.push_back(uiFirst);
		m_uiLastKey = call.m_uiRenderPriority;
	}
	std::vector<UI32> m_Order;
	UI32 m_uiLastKey = 0;
};

std::vector<UI32> InsertionOrder(const std::vector<UI32>& keys) {
	std::vector<std::pair<float, UI32>> list;
	list.reserve(keys.size());
	for (UI32 i = 0; i < keys.size(); ++i) {
		const float key = float(keys[i]);
		size_t at = 0;
		while (at < list.size() && !(list[at].first > key))
			++at;
		list.insert(list.begin() + at, {key, i});
	}
	std::vector<UI32> order;
	for (const auto& pair : list)
		order.push_back(pair.second);
	return order;
}

void BM_DeviceSortedPass(benchmark::State& state) {
	const std::vector<UI32> keys = Priorities(size_t(state.range(0)));
	CCountingRender device;
	SRenderCall call;
	call.m_uiFlags = RCF_BLEND;
	bool checked = false;
	for (auto _ : state) {
		device.m_Order.clear();
		for (UI32 i = 0; i < keys.size(); ++i) {
			call.m_uiRenderPriority = keys[i];
			device.SubmitCall(call, i, 3, PRIM_TRIANGLES, 0);
		}
		device.EndFrame();
		if (!checked) {
			if (device.m_Order != InsertionOrder(keys))
				std::abort();
			checked = true;
		}
		benchmark::DoNotOptimize(device.m_Order.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InsertionLoop(benchmark::State& state) {
	const std::vector<UI32> keys = Priorities(size_t(state.range(0)));
	for (auto _ : state)
		benchmark::DoNotOptimize(InsertionOrder(keys));
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SubmitCall(benchmark::State& state) {
	CCountingRender device;
	SRenderCall call;
	call.m_uiFlags = RCF_BLEND;
	UI32 n = 0;
	for (auto _ : state) {
		device.SubmitCall(call, n, 3, PRIM_TRIANGLES, 0);
		if (++n == 4096) {
			state.PauseTiming();
			device.DrawQueuedCalls(1, 0);
			n = 0;
			state.ResumeTiming();
		}
	}
}

void BM_CopyCallRecord(benchmark::State& state) {
	SRenderCall call;
	std::vector<unsigned char> queue(sizeof(SRenderCall) * 4096);
	UI32 n = 0;
	for (auto _ : state) {
		std::memcpy(queue.data() + size_t(n) * sizeof(SRenderCall), &call, sizeof(SRenderCall));
		benchmark::ClobberMemory();
		n = (n + 1) & 4095;
	}
}

} // namespace

BENCHMARK(BM_DeviceSortedPass)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_InsertionLoop)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(BM_SubmitCall);
BENCHMARK(BM_CopyCallRecord);
BENCHMARK_MAIN();
