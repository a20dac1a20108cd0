/*
 * SlotRowFrameBench.cpp: one frame of a row of five occupied station slots
 * (each face draws its body three times, each clipped to one band, the top
 * band under the "spatter" pattern, and its portrait under a clip of the
 * whole viewport), drawn through the interface's 2D batcher on the OpenGL
 * ES device on headless Mesa and finished (glFinish); beside the floor in
 * the same run: the quads that row wrote, already in one vertex buffer,
 * drawn by one indexed draw (bench/QuadFloor.h). The slots belong to the
 * deployment station of the slot screens' test campaign
 * (tests/fixtures/ui/ui_slots.hxx), its capacity raised to five and every
 * slot filled. Reports quads, draw calls and clip pushes per frame (four a
 * slot, as the face is written); the figures are for reading, nothing
 * checks them. Built only with the tests (the rig is theirs).
 */
#include "bench/QuadFloor.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/basecamp/UISlotsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr UI32 kSlots = 5;
// The slots' white flash after placing is over by then.
constexpr int kSettleFrames = 120;
// Three bands and the portrait's viewport clip a face.
constexpr UI32 kClipPushesPerSlot = 4;

// The row of five filled slots in the rig's root; null with why.
UISlotGroup* MakeRow(test::CUIRig& rig, std::string& why) {
	if (!rig.IsReady()) {
		why = rig.GetError();
		return nullptr;
	}
	CSimulation* pSim = test::StartSlotsCampaign(rig, 100000);
	if (!pSim) {
		why = "the slots' campaign did not start";
		return nullptr;
	}
	const DBRef defs = rig.App().GetDatabase()->GetRoot().ResolvePath("/game.sim.basecamp.stations.deployment.capacity");
	defs.GetChild(0).SetI32("capacity", I32(kSlots));
	CSimStation* pDeployment = pSim->GetDeploymentStation();
	DBRef barracks(pSim->GetBarracksStation());
	UI32 placed = 0;
	for (I32 i = 0; i < barracks.GetChildCount() && placed < kSlots; ++i) {
		CSimOperative* pOp = static_cast<CSimOperative*>(barracks.GetChild(i).Get());
		if (pOp && pOp->CheckDeploy() == OPCHECK_OK && pDeployment->Assign(pOp, placed))
			--i, ++placed;
	}
	if (placed != kSlots) {
		why = "the slots were not filled";
		return nullptr;
	}
	UISlotGroup* pRow = static_cast<UISlotGroup*>(
		rig.Root().AddChild(new UISlotGroup(GetUIStyle("view_deploy.slots")), String("deploy_slots"), Rect(40, 120, 1200, 350)));
	pRow->CreateOperativeSlots(nullptr, pDeployment, kSlots, 0x280, nullptr);
	rig.RunFrames(kSettleFrames);
	return pRow;
}

void Capture(const std::vector<test::SRigQuad>& quads, std::vector<bench::SQuadVertex>& corners) {
	for (const test::SRigQuad& q : quads) {
		corners.push_back({q.x0, q.y0, 0, q.color, 0, 0, 1, 0, 0});
		corners.push_back({q.x1, q.y0, 0, q.color, 1, 0, 1, 0, 0});
		corners.push_back({q.x1, q.y1, 0, q.color, 1, 1, 1, 0, 0});
		corners.push_back({q.x0, q.y1, 0, q.color, 0, 1, 1, 0, 0});
	}
}

test::CUIRig* s_pRig = nullptr;
UISlotGroup* s_pRow = nullptr;
std::vector<bench::SQuadVertex> s_Corners;
std::string s_Why;

void BM_SlotRowFrame(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	SRenderStats stats;
	SRenderStats* pPrevious = CRender::Get()->SetStats(&stats);
	UI32 calls = 0, quads = 0;
	for (auto _ : state) {
		stats = SRenderStats();
		pDraw->DrawBeginUntracked();
		SUIRenderContext ctx;
		ctx.m_pDraw = pDraw;
		s_pRow->Render(ctx, pDraw->GetScreenRect());
		pDraw->DrawEndUntracked(0);
		glFinish();
		calls = stats.m_DrawCalls.m_uiValue;
		quads = stats.m_Primitives.m_uiValue / 2;
	}
	CRender::Get()->SetStats(pPrevious);
	state.counters["quads"] = double(quads);
	state.counters["calls"] = double(calls);
	state.counters["clip_pushes"] = double(kSlots * kClipPushesPerSlot);
	state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_SlotRowFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SlotRowQuadsInOneDrawElements(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	bench::CQuadFloor floor;
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	if (!pDraw || !floor.Build(s_Corners, pDraw->GetProjection())) {
		state.SkipWithError("the row's quads do not fit one 16-bit indexed draw");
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
BENCHMARK(BM_SlotRowQuadsInOneDrawElements)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	{
		// The row's quads in the rig's quads mode, the camp left out.
		test::SUIRigOptions options;
		options.m_iWidth = kWidth;
		options.m_iHeight = kHeight;
		test::CUIRig rig(options);
		if (UISlotGroup* pRow = MakeRow(rig, s_Why)) {
			const Rect r = pRow->LocalToScreen(pRow->GetFrame(), false);
			std::vector<test::SRigQuad> inside;
			for (const test::SRigQuad& q : rig.Quads())
				if (q.x0 >= r.x - 4 && q.y0 >= r.y - 4 && q.x1 <= r.x + r.w + 4 && q.y1 <= r.y + r.h + 4)
					inside.push_back(q);
			Capture(inside, s_Corners);
			if (s_Corners.empty())
				s_Why = "the row wrote no quads";
		}
	}
	std::unique_ptr<test::CUIRig> spRig;
	if (s_Why.empty()) {
		test::SUIRigOptions options;
		options.m_eMode = test::EUIRigMode::Pixels;
		options.m_iWidth = kWidth;
		options.m_iHeight = kHeight;
		spRig = std::make_unique<test::CUIRig>(options);
		s_pRow = MakeRow(*spRig, s_Why);
		if (s_pRow)
			s_pRig = spRig.get();
	}
	if (!s_Why.empty())
		std::fprintf(stderr, "SlotRowFrameBench: %s\n", s_Why.c_str());
	benchmark::RunSpecifiedBenchmarks();
	s_pRig = nullptr;
	s_pRow = nullptr;
	spRig.reset();
	benchmark::Shutdown();
	return 0;
}
