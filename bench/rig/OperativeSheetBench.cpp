/*
 * OperativeSheetBench.cpp: one frame of an open operative sheet, as
 * "ui_show_op_sheet" opens it over the interface rig's camp (the stations'
 * test campaign with an operative of tests/fixtures/ui/ui_operatives.hxx),
 * its row given five covers of ten property cards each, every stack fanned
 * out so that every card's description is wrapped: the interface's draw of
 * the frame (the sheet's plane through its own batcher) on the OpenGL ES
 * device on headless Mesa, finished (glFinish); beside the floor in the
 * same run: the quads that frame wrote, already in one vertex buffer, drawn
 * by one indexed draw (bench/QuadFloor.h). The quads come from the same
 * sheet in the rig's quads mode first (the framed view's plane lies at
 * minus the screen's coordinates there, and is turned back). A third case
 * wraps the fifty descriptions alone, at the cards' width and font, for the
 * share of the frame spent wrapping text. The figures are for reading,
 * nothing checks them. Built only with the tests (the rig is theirs).
 */
#include "bench/QuadFloor.h"
#include "engine/db/DBRef.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIOperativeInfoPanel.h"
#include "game/ui/operative/UIOperativeSheet.h"
#include "game/ui/style/UILabel.h"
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
constexpr int kCovers = 5, kCards = 10;
// The wipe in and the stacks' opening are over by then.
constexpr int kSettleFrames = 90;
const char* const kDescKeys[] = {"trait_tough_desc", "trait_steady_desc", "trait_drilled_desc", "skill_fortify_desc",
	"mutation_gills_desc"};

UIOperativeSheet* FindSheet(test::CUIRig& rig) {
	IUIItem* pChild = rig.Root().FindChild(String("op_sheet"));
	return pChild && IsKindOf(pChild, &UIOperativeSheet::s_ClassDesc) ? static_cast<UIOperativeSheet*>(pChild) : nullptr;
}

// The sheet open with five fanned-out stacks of ten cards; empty when any
// step failed.
std::string OpenSheet(test::CUIRig& rig) {
	if (!rig.IsReady())
		return rig.GetError();
	CSimulation* pSim = test::StartStationsCampaign(rig);
	if (!pSim)
		return "the stations' campaign did not start";
	DBRef(pSim->GetBarracksStation())
		.AddChild(rig.App().GetDatabase()->GetRoot().ResolvePath("/ui_operatives.op_hurt").Clone(), true);
	rig.Console("ui_show_op_sheet op_hurt");
	rig.RunFrames(kSettleFrames);
	UIOperativeSheet* pSheet = FindSheet(rig);
	UIOpSheetCards* pRow = pSheet && pSheet->GetInfoPanel() ? pSheet->GetInfoPanel()->GetCards() : nullptr;
	if (!pRow || !pRow->GetChildCount())
		return "the sheet did not open";
	const float H = pRow->GetContentRect().h;
	const DBRef style = static_cast<UIOpSheetCover*>(pRow->GetChild(0))->GetStyleNode();
	pRow->RemoveAllChildren();
	for (int c = 0; c < kCovers; ++c) {
		TSmartPtr<IUIOpPropertyContainer> spCards = new IUIOpPropertyContainer(style);
		for (int k = 0; k < kCards; ++k) {
			SOpPropertySource s;
			char id[16];
			std::snprintf(id, sizeof(id), "p%d_%d", c, k);
			s.m_sId = String(id);
			s.m_sTypeKey = String("prop_type_affliction");
			s.m_sTitleKey = String("trait_tough");
			s.m_sDescKey = String(kDescKeys[k % 5]);
			s.m_sUsageKey = String("usage_passive");
			spCards->AddProperty(s, DBRef());
		}
		UIOpSheetCover* pCover = new UIOpSheetCover(spCards, pRow, style, String("sheet_group_traits"), H);
		pRow->AddGroup(pCover, "cover");
	}
	rig.RunFrames(2);
	for (UI32 i = 0; i < pRow->GetChildCount(); ++i)
		pRow->GetChild(i)->OnActivate(UI_ACTIVATED_BY_TAP);
	rig.RunFrames(kSettleFrames);
	return std::string();
}

std::string CaptureQuads(std::vector<bench::SQuadVertex>& corners) {
	test::SUIRigOptions options;
	options.m_iWidth = kWidth;
	options.m_iHeight = kHeight;
	test::CUIRig rig(options);
	const std::string why = OpenSheet(rig);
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

void BM_OpenSheetFrame(benchmark::State& state) {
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
BENCHMARK(BM_OpenSheetFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

// The fifty descriptions wrapped as the cards wrap them (font 1, the
// description column of a card the sheet's covers make), nothing drawn.
void BM_WrapTheDescriptions(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	UIOperativeSheet* pSheet = FindSheet(*s_pRig);
	const UIOpSheetCover* pCover =
		pSheet ? static_cast<const UIOpSheetCover*>(pSheet->GetInfoPanel()->GetCards()->GetChild(0)) : nullptr;
	const float width = pCover ? pCover->GetCardRect(Vec2f(0, 0), pCover->GetFrame().h, 0).w - 12.0f : 180.0f;
	std::vector<StringW> texts;
	for (int i = 0; i < kCovers * kCards; ++i)
		texts.push_back(SLocString(String(kDescKeys[i % 5])).GetString());
	pDraw->SelectFont(1);
	for (auto _ : state) {
		float h = 0.0f;
		for (const StringW& text : texts)
			h += MeasureUILabelHeight(pDraw, text, width);
		benchmark::DoNotOptimize(h);
	}
}
BENCHMARK(BM_WrapTheDescriptions)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
		s_Why = OpenSheet(*spRig);
		if (s_Why.empty())
			s_pRig = spRig.get();
	}
	if (!s_Why.empty())
		std::fprintf(stderr, "OperativeSheetBench: %s\n", s_Why.c_str());
	benchmark::RunSpecifiedBenchmarks();
	s_pRig = nullptr;
	spRig.reset();
	benchmark::Shutdown();
	return 0;
}
