// The device platform's frame, headless with no application and one empty
// listener per event it raises, beside a naive loop that calls as many empty
// std::function listeners and clamps the same step, and without listeners
// (what the frame's own steps cost); then a frame with ten
// moving fingers through the touch container and a gesture manager and four
// controllers.
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/input/JoystickDevice.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/time/TimeDeviceIOS.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vorn;

class CBenchClock : public IMonotonicClock {
public:
	double GetSeconds() const override { return m_dSeconds; }
	double m_dSeconds = 1.0;
};

struct SEmptyListeners {
	explicit SEmptyListeners(CPlatform& p) {
		m_Pre.Subscribe(p.m_evPreUpdate, this, &SEmptyListeners::OnPre);
		m_Update.Subscribe(p.m_evUpdate, this, &SEmptyListeners::OnUpdate);
		m_Post.Subscribe(p.m_evPostUpdate, this, &SEmptyListeners::OnPost);
		m_Render.Subscribe(p.m_evRender, this, &SEmptyListeners::OnRender);
	}
	void OnPre(Event_PreUpdate&) {}
	void OnUpdate(Event_Update&) {}
	void OnPost(Event_PostUpdate&) {}
	void OnRender(Event_Render&) {}
	TEventListener<Event_PreUpdate> m_Pre;
	TEventListener<Event_Update> m_Update;
	TEventListener<Event_PostUpdate> m_Post;
	TEventListener<Event_Render> m_Render;
};

constexpr int kFrames = 100000;

void RunPlatformFrames(benchmark::State& state, bool bListeners) {
	CBenchClock clock;
	SShellOptions options;
	options.m_pClock = &clock;
	CPlatformIOS platform("/nonexistent-bench-bundle", "/nonexistent-bench-documents", options);
	std::unique_ptr<SEmptyListeners> pListeners(bListeners ? new SEmptyListeners(platform) : nullptr);
	double t = 1.0;
	for (auto _ : state)
		for (int i = 0; i < kFrames; ++i) {
			t += 1.0 / 60;
			platform.SetFrameTimestamp(t);
			platform.RunFrame();
		}
	state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_PlatformFrame(benchmark::State& state) { RunPlatformFrames(state, true); }
BENCHMARK(BM_PlatformFrame)->Unit(benchmark::kMillisecond);

// The same frame with nobody listening: the fixed work of the frame's steps
// (time readings, queue checks, controllers, touches, busy indicator), which
// the naive loop does not do at all.
void BM_PlatformFrameNoListeners(benchmark::State& state) { RunPlatformFrames(state, false); }
BENCHMARK(BM_PlatformFrameNoListeners)->Unit(benchmark::kMillisecond);

void BM_NaiveFrame(benchmark::State& state) {
	std::vector<std::function<void(float)>> listeners(4, [](float dt) { benchmark::DoNotOptimize(dt); });
	double previous = 0, t = 1.0;
	const double period = 1.0 / 30;
	for (auto _ : state)
		for (int i = 0; i < kFrames; ++i) {
			t += 1.0 / 60;
			float dt = float(t - previous);
			dt = dt > 0 ? dt : 0;
			dt = dt < float(5 * period) ? dt : float(5 * period);
			previous = t;
			for (auto& listener : listeners)
				listener(dt);
		}
	state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_NaiveFrame)->Unit(benchmark::kMillisecond);

class CBenchPad : public IGameControllerSource {
public:
	I32 GetProfile() const override { return 2; }
	bool ReadSnapshot(SGamepadSnapshot& out) override {
		out.m_fLeftX = 0.7f;
		out.m_fA = 1;
		return true;
	}
};

void BM_FrameWithTenFingersAndFourControllers(benchmark::State& state) {
	CBenchClock clock;
	SShellOptions options;
	options.m_pClock = &clock;
	CPlatformIOS platform("/nonexistent-bench-bundle", "/nonexistent-bench-documents", options);
	CGameTouchManager gestures(nullptr);
	struct SFeed {
		void OnTouch(Event_Touch& e) { m_pManager->OnTouch(e); }
		CGameTouchManager* m_pManager;
		TEventListener<Event_Touch> m_Listener;
	} feed {&gestures, {}};
	feed.m_Listener.Subscribe(platform.m_evTouch, &feed, &SFeed::OnTouch);
	CBenchPad pads[4];
	for (CBenchPad& pad : pads)
		JoystickDeviceIOS::sharedInstance().addController(&pad);
	for (I32 f = 0; f < 10; ++f)
		platform.InjectTouch(1 | (f << 16), Real(100 * f), 100);
	double t = 1.0;
	I32 step = 0;
	for (auto _ : state) {
		t += 1.0 / 60;
		++step;
		for (I32 f = 0; f < 10; ++f)
			platform.InjectTouch(2 | (f << 16), Real(100 * f + (step & 63)), Real(100 + (step & 31)));
		platform.SetFrameTimestamp(t);
		platform.RunFrame();
		gestures.Update(1.0f / 60);
	}
	for (CBenchPad& pad : pads)
		JoystickDeviceIOS::sharedInstance().removeController(&pad);
}
BENCHMARK(BM_FrameWithTenFingersAndFourControllers)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
