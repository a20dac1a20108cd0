// Push buttons on the headless Mesa context: a screen of 50 buttons of the
// game's "button" style (shadow, frame, gloss and border boxes, an icon and
// a label each) updated and drawn through the item tree and submitted,
// beside the floor of the very quads that frame wrote, already in one
// vertex buffer drawn by one indexed draw; both wait for the frame
// (glFinish) and report quads and draw calls per frame. Also the style
// read: ApplyStyle of 1 000 buttons from the "button" style beside reading
// the same keys from a std::unordered_map<std::string, float>.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/GenboxResolver.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/shader/ShaderFactory.h"
#include "game/app/EngineKinds.h"
#include "game/app/RegisterTypes.h"
#include "game/draw/Draw2D.h"
#include "game/draw/FontSetup.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "bench/QuadFloor.h"
#include "bench/UIBenchScene.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace vorn;

namespace {

constexpr int W = 1024, H = 768;
constexpr int BUTTONS = 50;
constexpr int STYLED = 1000;
constexpr UI32 QUAD_ROOM = 8192;

// The device, the UI atlas and font pages, the batcher, the application
// with the interface's styles, and a screen of buttons.
struct SScene : bench::SUIBenchScene {
	TSmartPtr<IUIItem> m_spScreen;
	DBRef m_Style;
	bool Start() {
		if (!StartUI(W, H, QUAD_ROOM, false))
			return false;
		m_Style = FindStyle("/game.ui.styles.button");
		if (m_Style.IsNull())
			return false;

		// Ten columns of five rows, each with a label and an icon.
		m_spScreen = new IUIItem;
		m_spScreen->SetRect(Rect(0, 0, float(W), float(H)));
		const SUIIcon icon(m_spDraw->FindGenbox("ICON_CURRENCY"));
		for (int i = 0; i < BUTTONS; ++i) {
			UIButtonCtrl* pButton = new UIButtonCtrl(nullptr, m_Style);
			const std::u16string label = u"BUTTON " + std::u16string(1, char16_t(u'A' + i % 26));
			pButton->SetText(StringW(label.c_str()));
			m_spScreen->AddChild(pButton, "button", Rect(float(i % 5) * 200.0f + 12.0f, float(i / 5) * 75.0f + 10.0f, 180, 60));
			// After the style, whose own icon child would replace it.
			pButton->SetIcon(icon);
		}
		return true;
	}
	// One frame; the quads written, counted before the pass ends (which
	// resets the count). The pass begins with no vertex callback: one to
	// capture the corners is installed after it began.
	UI32 Frame(PFN_DrawVertexCallback pfnCapture = nullptr, void* pUser = nullptr) {
		SUIUpdateContext update;
		update.m_fDt = 1.0f / 60.0f;
		SUIRenderContext render;
		render.m_pDraw = m_spDraw;
		m_spDraw->DrawBeginUntracked();
		if (pfnCapture)
			m_spDraw->SetVertexCallback(pfnCapture, pUser);
		m_spScreen->Update(update);
		m_spScreen->Render(render, Rect(0, 0, float(W), float(H)));
		const UI32 quads = m_spDraw->GetQuadsWritten();
		m_spDraw->DrawEndUntracked(0);
		return quads;
	}
	// Everything goes while the GL context is still there.
	void Stop() {
		m_spScreen.Release();
		m_Style = DBRef();
		StopUI();
	}
};

SScene* s_pScene = nullptr;

SScene& Scene() {
	if (!s_pScene) {
		s_pScene = new SScene();
		if (!s_pScene->Start())
			s_pScene->m_spScreen.Release();
	}
	return *s_pScene;
}

void BM_ButtonScreenThroughTheTree(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spScreen) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	scene.Frame();
	UI32 quads = 0, calls = 0;
	for (auto _ : state) {
		scene.m_Stats.m_DrawCalls.m_uiValue = 0;
		quads = scene.Frame();
		glFinish();
		calls = scene.m_Stats.m_DrawCalls.m_uiValue;
	}
	state.counters["quads"] = double(quads);
	state.counters["calls"] = double(calls);
	state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_ButtonScreenThroughTheTree)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: the quads of one such frame in one buffer, one indexed draw.
void CaptureVertex(SDrawVertex* pCorner, void* pUser) {
	static_cast<std::vector<bench::SQuadVertex>*>(pUser)->push_back(
		{pCorner->x, pCorner->y, 0, pCorner->uiColor, pCorner->u, pCorner->v, pCorner->s, pCorner->t, pCorner->w});
}

void BM_SameQuadsInOneDrawElements(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spScreen) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	std::vector<bench::SQuadVertex> captured;
	scene.Frame(CaptureVertex, &captured);
	bench::CQuadFloor floor;
	if (!floor.Build(captured, scene.m_spDraw->GetProjection())) {
		state.SkipWithError("the frame's quads do not fit one 16-bit indexed draw");
		return;
	}
	const UI32 quads = floor.GetQuads();
	for (auto _ : state) {
		floor.Draw();
		glFinish();
	}
	state.counters["quads"] = double(quads);
	state.counters["calls"] = 1;
	state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_SameQuadsInOneDrawElements)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The style read of 1 000 buttons.
void BM_ApplyButtonStyle(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spScreen) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	std::vector<TSmartPtr<UIButtonCtrl>> buttons;
	for (int i = 0; i < STYLED; ++i)
		buttons.push_back(new UIButtonCtrl(nullptr, scene.m_Style));
	for (auto _ : state) {
		for (const TSmartPtr<UIButtonCtrl>& spButton : buttons)
			spButton->ApplyStyle(scene.m_Style);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * STYLED);
}
BENCHMARK(BM_ApplyButtonStyle)->Unit(benchmark::kMicrosecond);

// The anchor: each button's keys (those the button and its base read, a
// box's slice keys counted) from a standard hash map into its fields.
void BM_SameKeysFromAnUnorderedMap(benchmark::State& state) {
	const char* const kKeys[] = {"color_focus_a", "color_focus_b", "margin_left", "spacing_l", "margin_right", "spacing_r",
		"margin_top", "spacing_t", "margin_bottom", "spacing_b", "snd_locked", "col_frame", "col_frame_hl",
		"col_frame_disabled", "col_border", "col_border_hl", "col_border_disabled", "col_gloss", "col_gloss_hl",
		"col_gloss_disabled", "col_icon", "col_icon_hl", "col_icon_disabled", "col_text", "col_text_hl",
		"col_text_disabled", "col_hint", "disabled_saturation", "border_left", "border_right", "border_top", "border_bottom",
		"input_ext_l", "input_ext_r", "input_ext_u", "input_ext_d", "font", "font_scale", "text_placement", "align_h",
		"align_v", "icon", "frame_style", "box_frame_tl", "box_frame_t", "box_frame_l", "fill_frame", "frame_inset",
		"frame_pattern", "border_style", "box_border_tl", "box_border_t", "box_border_l", "fill_border", "border_inset",
		"border_pattern", "gloss_style", "box_gloss_l", "box_gloss_c", "box_gloss_r", "gloss_inset", "gloss_pattern",
		"hint_style", "box_hint_tl", "box_hint_t", "box_hint_l", "fill_hint", "hint_inset", "hint_pattern", "icon_hint",
		"width", "height", "opacity_shadow", "wobble_effect", "enabled", "press_delay", "fade_out_speed", "snd_pressed"};
	constexpr size_t KEYS = std::size(kKeys);
	std::unordered_map<std::string, float> map;
	for (size_t i = 0; i < KEYS; ++i)
		map.emplace(kKeys[i], float(i));
	std::vector<std::string> names(kKeys, kKeys + KEYS);
	std::vector<float> fields(STYLED * KEYS);
	for (auto _ : state) {
		for (int b = 0; b < STYLED; ++b)
			for (size_t k = 0; k < KEYS; ++k) {
				const auto it = map.find(names[k]);
				fields[b * KEYS + k] = it == map.end() ? 0.0f : it->second;
			}
		benchmark::DoNotOptimize(fields.data());
		benchmark::ClobberMemory();
	}
	state.counters["keys"] = double(KEYS);
	state.SetItemsProcessed(state.iterations() * STYLED);
}
BENCHMARK(BM_SameKeysFromAnUnorderedMap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	if (s_pScene) {
		s_pScene->Stop();
		delete s_pScene;
	}
	benchmark::Shutdown();
	return 0;
}
