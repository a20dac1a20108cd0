// The base camp's game-world frame on Mesa (llvmpipe, headless), beside a
// yardstick in the same run: the device clearing the screen of an empty
// frame and finishing it. Each detail level's frame is printed as a table
// before it is timed, a pass being the stretch between two target binds,
// named by the target bound (shadow, scene, fog, light map, outline,
// composite onto the main target and the screen, bloom). "submitted" is the
// device's own count (calls handed over with a vertex buffer of ours, the
// batchers' and full-screen passes'); "issued" counts every GL draw the
// device makes, the meshes' included, queued calls where the queue is
// drawn. The camp is drawn as it ships (baked, with its decor and the
// pond's fog bank) under four shadow cascades at every detail level, their
// draws in the shadow row. The figures are for reading; nothing checks
// them. The frame's anchor is its own GL stream replayed bare
// (GLFrameReplay.h).
#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorld.h"
#include "game/world/env/WorldEnv.h"
#include "bench/GLFrameTiming.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/gl/BasecampWorldRig.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr UI32 kFrameDrawsWidth = 480;
constexpr UI32 kFrameDrawsHeight = 320;

enum EFrameDrawsPass : UI32 {
	PASS_SHADOW,
	PASS_SCENE,
	PASS_FOG,
	PASS_LIGHTMAP,
	PASS_OUTLINE,
	PASS_COMPOSITE,
	PASS_BLOOM,
	PASS_OTHER,
	PASS_COUNT
};
const char* const kFrameDrawsPassNames[PASS_COUNT] = {"shadow", "scene", "fog", "lightmap", "outline", "composite", "bloom",
	"other"};

// Per pass: the calls submitted to the device (its own count), the calls it
// drew on GL (queued ones when the queue is flushed) and the binds that
// opened the pass.
struct SFrameDrawsTally {
	UI32 auDraws[PASS_COUNT] = {};
	UI32 auIssued[PASS_COUNT] = {};
	UI32 auBinds[PASS_COUNT] = {};
};

// The OpenGL ES 3 device, closing a pass's tally at each target bind.
class CFrameDrawsDevice : public CRenderGL3 {
public:
	IRenderTarget* SetRenderTarget(IRenderTarget* pTarget, UI32 uiKeepColor, UI32 uiKeepDepth) override {
		ClosePass();
		m_uPass = PassOf(pTarget);
		m_Tally.auBinds[m_uPass]++;
		return CRenderGL3::SetRenderTarget(pTarget, uiKeepColor, uiKeepDepth);
	}
	void DrawCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType) override {
		m_Tally.auIssued[m_uPass]++;
		CRenderGL3::DrawCall(call, uiFirst, uiCount, uiPrimitiveType);
	}
	void StartFrame(CASWorldEnv* pEnv) {
		m_pEnv = pEnv;
		m_Tally = SFrameDrawsTally();
		m_Stats = SRenderStats();
		SetStats(&m_Stats);
		m_uDrawsAtBind = 0;
		m_uPass = PASS_OTHER;
	}
	const SFrameDrawsTally& CloseFrame() {
		ClosePass();
		return m_Tally;
	}

private:
	UI32 PassOf(const IRenderTarget* pTarget) const {
		if (!m_pEnv || !pTarget)
			return PASS_COMPOSITE;
		if (pTarget == m_pEnv->m_spShadowTarget.Get())
			return PASS_SHADOW;
		if (pTarget == m_pEnv->m_spSceneTarget.Get())
			return PASS_SCENE;
		if (pTarget == m_pEnv->m_spFogTarget.Get())
			return PASS_FOG;
		if (pTarget == m_pEnv->m_spMainTarget.Get())
			return PASS_COMPOSITE;
		if (pTarget == m_pEnv->m_Outlines.GetResult())
			return PASS_OUTLINE;
		if (pTarget == m_pEnv->m_Blur.GetCopy())
			return PASS_BLOOM;
		for (UI32 i = 0; i < CRenderBlurFast::LEVELS * 2; ++i)
			if (pTarget == m_pEnv->m_Blur.GetTarget(i))
				return PASS_BLOOM;
		// The light map is out of the environment while its lights are drawn,
		// back in it when the fog is drawn over them.
		if (!m_pEnv->m_spLightMap || pTarget == m_pEnv->m_spLightMap.Get())
			return PASS_LIGHTMAP;
		return PASS_OTHER;
	}
	void ClosePass() {
		m_Tally.auDraws[m_uPass] += m_Stats.m_DrawCalls.m_uiValue - m_uDrawsAtBind;
		m_uDrawsAtBind = m_Stats.m_DrawCalls.m_uiValue;
	}

	CASWorldEnv* m_pEnv = nullptr;
	SRenderStats m_Stats;
	SFrameDrawsTally m_Tally;
	UI32 m_uDrawsAtBind = 0;
	UI32 m_uPass = PASS_OTHER;
};

// The screen, the content and the base camp's world, made once for both
// benchmarks; nullptr (with the reason printed) when any is missing.
struct SFrameDrawsRig {
	SBasecampWorldRig m_World;
	CFrameDrawsDevice* m_pDevice = nullptr;
	CGameWorld* m_pWorld = nullptr;
	TSmartPtr<CSGCamera> m_spCamera;
	std::string m_strWhy;
	I32 m_iPrinted = 0;

	bool Make() {
		auto pDevice = std::make_unique<CFrameDrawsDevice>();
		m_pDevice = pDevice.get();
		if (!m_World.Make(kFrameDrawsWidth, kFrameDrawsHeight, std::move(pDevice))) {
			m_strWhy = m_World.m_strWhy;
			return false;
		}
		m_pWorld = m_World.m_spWorld;
		m_spCamera = MakeRef<CSGCamera>();
		m_spCamera->SetPerspective(Real(kFrameDrawsWidth) / Real(kFrameDrawsHeight), 60.0f, 0.5f, 200.0f);
		m_spCamera->LookAt(Vec3f(-3.0f, 18.0f, 38.0f), Vec3f(-3.0f, 0.0f, 20.0f), Vec3f(0, 1, 0));
		m_spCamera->UpdateProjection();
		return true;
	}
	// The first frames of a detail level make its targets; the table is of a
	// settled frame, printed once a level.
	void SetDetailLevel(I32 level) {
		m_pWorld->SetDetailLevel(level);
		// Every level's frame casts the four cascades the world starts with
		// (a detail level keeps one cascade per step of quality).
		m_pWorld->GetEnv()->m_iQualityClass = 4;
		for (int i = 0; i < 3; ++i)
			Frame();
		if (m_iPrinted & (1 << level))
			return;
		m_iPrinted |= 1 << level;
		PrintTable(Frame(), level);
		WritePNG(OutputPath("basecamp_frame_draws_" + std::to_string(level) + ".png"),
			ReadPixels(0, 0, kFrameDrawsWidth, kFrameDrawsHeight), kFrameDrawsWidth, kFrameDrawsHeight);
	}
	SFrameDrawsTally Frame() {
		// A squad of four in sight of the camera reveals its circles, as the
		// world's update does every frame.
		m_pWorld->ClearRevealNow();
		for (int unit = 0; unit < 4; ++unit)
			m_pWorld->AddRevealCircle(-6.0f + 2.0f * Real(unit), 0.0f, 20.0f, 8.0f);
		m_pDevice->StartFrame(m_pWorld->GetEnv());
		m_pWorld->RenderFromCamera(m_spCamera, nullptr, 0);
		m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		const SFrameDrawsTally tally = m_pDevice->CloseFrame();
		m_pDevice->SetStats(nullptr);
		glFinish();
		return tally;
	}
	static void PrintTable(const SFrameDrawsTally& tally, I32 level) {
		std::printf("base camp frame on %s, %ux%u, detail level %d\n", GLVersion().c_str(), kFrameDrawsWidth,
			kFrameDrawsHeight, level);
		std::printf("%-10s %6s %9s %7s\n", "pass", "binds", "submitted", "issued");
		SFrameDrawsTally total;
		for (UI32 p = 0; p < PASS_COUNT; ++p) {
			std::printf("%-10s %6u %9u %7u\n", kFrameDrawsPassNames[p], tally.auBinds[p], tally.auDraws[p],
				tally.auIssued[p]);
			total.auBinds[0] += tally.auBinds[p];
			total.auDraws[0] += tally.auDraws[p];
			total.auIssued[0] += tally.auIssued[p];
		}
		std::printf("%-10s %6u %9u %7u\n", "frame", total.auBinds[0], total.auDraws[0], total.auIssued[0]);
		std::fflush(stdout);
	}
};

// Never destroyed: the context and the device outlive every benchmark.
SFrameDrawsRig* FrameDrawsRig() {
	static SFrameDrawsRig* s_pRig = [] {
		auto* pRig = new SFrameDrawsRig();
		if (!pRig->Make())
			std::fprintf(stderr, "base camp frame: %s\n", pRig->m_strWhy.c_str());
		return pRig;
	}();
	return s_pRig->m_strWhy.empty() ? s_pRig : nullptr;
}

void BM_BaseCampFrame(benchmark::State& state) {
	SFrameDrawsRig* pRig = FrameDrawsRig();
	if (!pRig) {
		state.SkipWithError("no base camp frame (see above)");
		return;
	}
	pRig->SetDetailLevel(I32(state.range(0)));
	SFrameDrawsTally tally;
	for (auto _ : state)
		tally = pRig->Frame();
	// The passes' figures are the table printed before the run.
	UI32 submitted = 0, issued = 0, binds = 0;
	for (UI32 p = 0; p < PASS_COUNT; ++p) {
		submitted += tally.auDraws[p];
		issued += tally.auIssued[p];
		binds += tally.auBinds[p];
	}
	state.counters["submitted"] = submitted;
	state.counters["issued"] = issued;
	state.counters["binds"] = binds;
	// The four shadow cascades' draws, all into the one shadow target.
	state.counters["shadow_issued"] = tally.auIssued[PASS_SHADOW];
}
// The argument is the detail level: 1 and 2 add the bloom's passes.
BENCHMARK(BM_BaseCampFrame)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2);

// The anchor: the same frame's GL stream, taken down once at the detail
// level and played back bare (glUseProgram, glUniform*, the state calls
// that change something, glDrawElements and glFinish). The frame is to stay
// within 1.25x of it; draws and uniform uploads are per frame.
void BM_BaseCampFrameReplay(benchmark::State& state) {
	SFrameDrawsRig* pRig = FrameDrawsRig();
	if (!pRig) {
		state.SkipWithError("no base camp frame (see above)");
		return;
	}
	pRig->SetDetailLevel(I32(state.range(0)));
	bench::CGLFrameReplay replay;
	replay.BeginRecording();
	pRig->Frame();
	replay.EndRecording();
	// The replay draws the frame's own picture (the screen is the last
	// target).
	const size_t differing = bench::CompareReplayOnScreen(replay, kFrameDrawsWidth, kFrameDrawsHeight);
	// Once a level: the benchmark runs the function again to size its loop.
	static UI32 s_uPrinted = 0;
	if (!(s_uPrinted & (1u << state.range(0)))) {
		s_uPrinted |= 1u << state.range(0);
		char what[64];
		std::snprintf(what, sizeof(what), "base camp frame at detail level %d", I32(state.range(0)));
		bench::PrintReplay(what, replay, differing);
	}
	bench::TimeReplay(state, replay);
}
BENCHMARK(BM_BaseCampFrameReplay)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2);

// The yardstick: the screen cleared and the frame finished, nothing drawn.
void BM_EmptyFrameClearPresent(benchmark::State& state) {
	SFrameDrawsRig* pRig = FrameDrawsRig();
	if (!pRig) {
		state.SkipWithError("no base camp frame (see above)");
		return;
	}
	for (auto _ : state) {
		pRig->m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
		glFinish();
	}
}
BENCHMARK(BM_EmptyFrameClearPresent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
