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

class CViewPlatform : public test::CGLTestPlatform {
public:
	CViewPlatform() : test::CGLTestPlatform(W, H) {}
	I32 GetViewWidth() const override { return W; }
	I32 GetViewHeight() const override { return H; }
};

class CPlainTextures : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 flags) override {
		return TSmartPtr<CRefObject>(new CTexture(String(path), flags));
	}
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
};

bool ReadPlate(CDrawPlate* pPlate, const std::string& path, const char* texture, CGenboxCollection* pBoxes) {
	static CPlainTextures s_Textures;
	std::ifstream in(path, std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	return !bytes.empty() && pPlate->ReadPlate(&stream, &s_Textures, String(texture), 0, pBoxes);
}

// The engine application the styles are read through: its database holds
// the interface's source, and it hosts the interface's fonts and atlas.
class CBenchApp : public CEngineGameApp, public IUIAppHost {
public:
	explicit CBenchApp(CPlatform* pPlatform) : CEngineGameApp(pPlatform) {
		InstallEngineNodeKinds();
		m_spDatabase = new CDatabase();
		RegisterAppNodeTypes(*m_spDatabase);
	}
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	CDrawBase* GetUIDraw() override { return m_pDraw; }
	CFontCollection* GetUIFonts() override { return m_pFonts; }
	CGenboxCollection* GetUIGenboxes() override { return m_pBoxes; }
	CDraw3D* GetDraw3D(UI32) const override { return nullptr; }
	SInputDeviceTracker& GetInputDeviceTracker() override { return m_Tracker; }
	double GetClock() const override { return 0.0; }
	void SetClock(double) override {}
	CSimulation* GetSimulation() override { return nullptr; }
	void GoToStage(const String&) override {}
	I32 SaveGame() override { return 0; }
	void ExitToTitle() override {}
	void DrawBlurPanel(CDrawBase&, const Rect&, I32, const Color4&, const Color4&) override {}

	SInputDeviceTracker m_Tracker;
	TSmartPtr<CDatabase> m_spDatabase;
	CDrawBase* m_pDraw = nullptr;
	CFontCollection* m_pFonts = nullptr;
	CGenboxCollection* m_pBoxes = nullptr;
};

// The device, the UI atlas and font pages, the batcher, the application
// with the interface's styles, and a screen of buttons.
struct SScene {
	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CBenchApp> m_pApp;
	std::unique_ptr<CGenboxResolver> m_pResolver;
	TSmartPtr<CGenboxCollection> m_spBoxes, m_spGlyphs;
	std::vector<TSmartPtr<CDrawPlate>> m_Plates;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CDraw2D> m_spDraw;
	TSmartPtr<IUIItem> m_spScreen;
	DBRef m_Style;
	SRenderStats m_Stats;

	bool Start() {
		if (!test::MakeGLContext())
			return false;
		m_pPlatform = std::make_unique<CViewPlatform>();
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		m_pDevice->SetStats(&m_Stats);
		m_spBoxes = new CGenboxCollection();
		m_spGlyphs = new CGenboxCollection();
		const std::string generated = VORN_GENERATED_DIR;
		for (int i = 0;; ++i) {
			const std::string name = "ui_" + std::to_string(i);
			const std::string plate = generated + "/frontend/ui/atlas/" + name + ".plate";
			if (!std::filesystem::exists(plate))
				break;
			m_Plates.emplace_back(new CDrawPlate());
			if (!ReadPlate(m_Plates.back(), plate, ("ui/atlas/" + name + ".png").c_str(), m_spBoxes))
				return false;
		}
		for (int i = 0; i < 3; ++i) {
			m_Plates.emplace_back(new CDrawPlate());
			const std::string name = "fonts_" + std::to_string(i);
			if (!ReadPlate(m_Plates.back(), generated + "/frontend/fonts/" + name + ".plate", (name + ".png").c_str(), m_spGlyphs))
				return false;
		}
		m_spFonts = new CFontCollection();
		m_spFonts->Add(String("medium_bold_upper"), CreateFontDef("medium_bold", m_spGlyphs, DBRef()), 0, true);
		m_spDraw = new CDraw2D(QUAD_ROOM, true);
		m_spDraw->Init(m_spFonts, m_spBoxes, false);
		m_spDraw->SetFont(0);
		BindUIAtlasHandles(m_spDraw);

		m_pApp = std::make_unique<CBenchApp>(m_pPlatform.get());
		m_pApp->m_pDraw = m_spDraw;
		m_pApp->m_pFonts = m_spFonts;
		m_pApp->m_pBoxes = m_spBoxes;
		SetUIAppHost(m_pApp.get());
		m_pResolver = std::make_unique<CGenboxResolver>(m_spBoxes.Get());
		SetDBBoxResolver(m_pResolver.get());
		std::ifstream in(vorn::test::SourcePath("/data/bar/data/data/db/uigame.hxx"), std::ios::binary);
		const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CDBConsole console(m_pApp->m_spDatabase, 0);
		console.Execute(source.c_str());
		m_Style = m_pApp->m_spDatabase->GetRoot().ResolvePath("/game.ui.styles.button");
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
		SetDBBoxResolver(nullptr);
		SetUIAppHost(nullptr);
		m_pApp.reset();
		m_pResolver.reset();
		BindUIAtlasHandles(nullptr);
		m_spDraw.Release();
		m_spFonts.Release();
		m_Plates.clear();
		m_spGlyphs.Release();
		m_spBoxes.Release();
		if (m_pDevice) {
			m_pDevice->SetStats(nullptr);
			CRenderGL3::Install(nullptr);
		}
		m_pDevice.reset();
		m_pPlatform.reset();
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
