/*
 * StationFrameBench.cpp: one frame of the recruitment screen with 40
 * candidate cards, as "ui_show_station recruitment" opens it over the
 * interface rig's camp (the stations' test campaign of
 * tests/fixtures/ui/ui_stations.hxx with 37 more candidates): the
 * interface's draw of the frame (its views through the 2D batcher and the
 * framed view's plane through its own) on the OpenGL ES device on headless
 * Mesa, finished (glFinish); beside the floor in the same run: the quads
 * that frame wrote, already in one vertex buffer, drawn by one indexed draw
 * (bench/QuadFloor.h). The quads come from the same screen in the rig's
 * quads mode first (the framed view's plane lies at minus the screen's
 * coordinates there, and is turned back). Reports quads and draw calls per
 * frame; the figures are for reading, nothing checks them. Built only with
 * the tests (the rig is theirs).
 */
#include "bench/QuadFloor.h"
#include "engine/db/DBRef.h"
#include "engine/draw/DrawBase.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCandidates = 40;
// The wipe in and the cards' flash are over by then.
constexpr int kSettleFrames = 40;

// The stations' campaign with its three candidates and 37 more, the
// recruitment screen opened and settled; empty when any step failed.
std::string OpenRecruitment(test::CUIRig& rig) {
	if (!rig.IsReady())
		return rig.GetError();
	CSimulation* pSim = test::StartStationsCampaign(rig);
	if (!pSim)
		return "the stations' campaign did not start";
	DBRef recruitment(pSim->FindStation("recruitment"));
	for (int i = int(recruitment.GetChildCount()); i < kCandidates; ++i) {
		char id[24];
		std::snprintf(id, sizeof(id), "rc_bench%02d", i);
		const DBRef op = recruitment.CreateChild("sim_Operative", id);
		op.SetString("role", "marine");
		op.SetString("station", "recruitment");
		op.SetUI32("level", 1 + UI32(i % 3));
		op.SetUI32("health", 100);
		op.SetUI32("morale", 50);
	}
	if (recruitment.GetChildCount() != kCandidates)
		return "the candidates were not made";
	rig.Console("ui_show_station recruitment");
	rig.RunFrames(kSettleFrames);
	if (!rig.Gameplay().GetStationView())
		return "the recruitment screen did not open";
	return std::string();
}

// The interface quads of the screen's frame in quads mode, as corners in
// the batcher's vertex format on the screen.
std::string CaptureQuads(std::vector<bench::SQuadVertex>& corners) {
	test::SUIRigOptions options;
	options.m_iWidth = kWidth;
	options.m_iHeight = kHeight;
	test::CUIRig rig(options);
	const std::string why = OpenRecruitment(rig);
	if (!why.empty())
		return why;
	rig.RunFrame();
	for (const test::SRigQuad& q : rig.Quads()) {
		float x0 = q.x0, y0 = q.y0, x1 = q.x1, y1 = q.y1;
		if (x1 <= 0.0f && y1 <= 0.0f) {
			x0 = -q.x1, x1 = -q.x0;
			y0 = -q.y1, y1 = -q.y0;
		}
		corners.push_back({x0, y0, 0, q.color, 0, 0, 1, 0, 0});
		corners.push_back({x1, y0, 0, q.color, 1, 0, 1, 0, 0});
		corners.push_back({x1, y1, 0, q.color, 1, 1, 1, 0, 0});
		corners.push_back({x0, y1, 0, q.color, 0, 1, 1, 0, 0});
	}
	return corners.empty() ? "the frame wrote no quads" : std::string();
}

test::CUIRig* s_pRig = nullptr;
std::vector<bench::SQuadVertex> s_Corners;
std::string s_Why;

void BM_RecruitmentScreenFrame(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	test::UITestGameplay& gameplay = s_pRig->Gameplay();
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	SRenderStats stats;
	SRenderStats* pPrevious = CRender::Get()->SetStats(&stats);
	UI32 calls = 0, quads = 0;
	for (auto _ : state) {
		stats = SRenderStats();
		gameplay.m_DrawLog.clear();
		// The interface's part of the program's frame (CUIGameplay's render):
		// the views into the 2D batcher, the framed view's plane through its
		// own, the deferred draws.
		pDraw->DrawBeginUntracked();
		SUIRenderContext ctx;
		ctx.m_pCamera = gameplay.GetCamera();
		ctx.m_pDraw = pDraw;
		TArray<SUIDeferredDraw> deferred;
		ctx.m_pDeferred = &deferred;
		gameplay.DrawViews(ctx, pDraw->GetScreenRect());
		pDraw->DrawEndUntracked(0);
		glFinish();
		calls = stats.m_DrawCalls.m_uiValue;
		quads = stats.m_Primitives.m_uiValue / 2;
	}
	CRender::Get()->SetStats(pPrevious);
	state.counters["quads"] = double(quads);
	state.counters["calls"] = double(calls);
	state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_RecruitmentScreenFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameQuadsInOneDrawElements(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	bench::CQuadFloor floor;
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	if (!pDraw || !floor.Build(s_Corners, pDraw->GetProjection())) {
		state.SkipWithError("the frame's quads do not fit one 16-bit indexed draw");
		return;
	}
	for (auto _ : state) {
		floor.Draw();
		glFinish();
	}
	state.counters["quads"] = double(floor.GetQuads());
	state.counters["calls"] = 1;
	state.SetItemsProcessed(state.iterations() * floor.GetQuads());
}
BENCHMARK(BM_SameQuadsInOneDrawElements)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	s_Why = CaptureQuads(s_Corners);
	std::unique_ptr<test::CUIRig> spRig;
	if (s_Why.empty()) {
		test::SUIRigOptions options;
		options.m_eMode = test::EUIRigMode::Pixels;
		options.m_iWidth = kWidth;
		options.m_iHeight = kHeight;
		spRig = std::make_unique<test::CUIRig>(options);
		s_Why = OpenRecruitment(*spRig);
		if (s_Why.empty())
			s_pRig = spRig.get();
	}
	if (!s_Why.empty())
		std::fprintf(stderr, "StationFrameBench: %s\n", s_Why.c_str());
	benchmark::RunSpecifiedBenchmarks();
	s_pRig = nullptr;
	spRig.reset();
	benchmark::Shutdown();
	return 0;
}
