// The 2D batcher on the headless Mesa context: 2048 small boxes of one plate
// a pass (with a few blend changes) written through CDraw2D and submitted,
// beside the floor of the same 2048 quads already in one vertex buffer drawn
// by one indexed draw; both wait for the frame (glFinish). Also text: glyphs
// a second through DrawTextXYFlags and through GetTextHeight of wrapped
// text, over 5000 glyphs of the "medium" font on the content's font atlas.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/FontCollection.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/shader/ShaderFactory.h"
#include "game/draw/Draw2D.h"
#include "game/draw/FontSetup.h"
#include "bench/QuadFloor.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// One pass of both quad benchmarks. At four corners each this is 8192 vertices, well under the
// 65536 that CQuadFloor::Build accepts for one 16-bit draw.
constexpr UI32 QUADS = 2048;
constexpr int GLYPHS = 5000;

// The reported view size repeats the 512 by 512 given to the base class; the quad positions below
// are chosen to suit it.
class CViewPlatform : public test::CGLTestPlatform {
public:
	CViewPlatform() : test::CGLTestPlatform(512, 512) {}
	I32 GetViewWidth() const override { return 512; }
	I32 GetViewHeight() const override { return 512; }
};

// Makes a CTexture straight from the path and flags; the load flag and the resource list are
// ignored.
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
	// Static, so the source outlives the call and all the plates share it.
	static CPlainTextures s_Textures;
	std::ifstream in(path, std::ios::binary);
	// The extra parentheses around the first iterator matter: without them this would declare a
	// function instead of a vector.
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	// A file that cannot be opened gives no bytes, so a missing content build ends here as false
	// before any parsing.
	return !bytes.empty() && pPlate->ReadPlate(&stream, &s_Textures, String(texture), 0, pBoxes);
}

// The device, a batcher over the loading plate and the font pages.
struct SScene {
	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	TSmartPtr<CGenboxCollection> m_spBoxes, m_spGlyphs;
	std::vector<TSmartPtr<CDrawPlate>> m_Plates;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CDraw2D> m_spDraw;

	// Each early return leaves m_spDraw null. That null is what the benchmarks test, since Scene()
	// drops the returned bool.
	bool Start() {
		if (!test::MakeGLContext())
			return false;
		m_pPlatform = std::make_unique<CViewPlatform>();
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		m_spBoxes = new CGenboxCollection();
		m_spGlyphs = new CGenboxCollection();
		const std::string generated = VORN_GENERATED_DIR;
		m_Plates.emplace_back(new CDrawPlate());
		if (!ReadPlate(m_Plates.back(), generated + "/frontend/ui/loading.plate", "ui/loading.png", m_spBoxes))
			return false;
		for (int i = 0; i < 3; ++i) {
			m_Plates.emplace_back(new CDrawPlate());
			const std::string name = "fonts_" + std::to_string(i);
			if (!ReadPlate(m_Plates.back(), generated + "/frontend/fonts/" + name + ".plate", (name + ".png").c_str(), m_spGlyphs))
				return false;
		}
		m_spFonts = new CFontCollection();
		m_spFonts->Add(String("medium"), CreateFontDef("medium", m_spGlyphs, DBRef()), 0, true);
		m_spDraw = new CDraw2D(QUADS, true);
		m_spDraw->Init(m_spFonts, m_spBoxes, false);
		m_spDraw->SetFont(0);
		return true;
	}
	// Everything goes while the GL context is still there.
	void Stop() {
		// Users go before what they use: the batcher, the fonts, the plates, the box collections,
		// then the device and the platform.
		m_spDraw.Release();
		m_spFonts.Release();
		m_Plates.clear();
		m_spGlyphs.Release();
		m_spBoxes.Release();
		// After a failed Start there may be no device. If there is one, it is uninstalled before
		// it is destroyed, so the installed pointer never dangles.
		if (m_pDevice)
			CRenderGL3::Install(nullptr);
		m_pDevice.reset();
		m_pPlatform.reset();
	}
};

SScene* s_pScene = nullptr;

// Built on first use and shared by all the benchmarks. A failed Start is not tried again: the
// scene stays with a null m_spDraw and each benchmark skips itself.
SScene& Scene() {
	if (!s_pScene) {
		s_pScene = new SScene();
		s_pScene->Start();
	}
	return *s_pScene;
}

void BM_BatcherPass(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spDraw) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	CDraw2D& d = *scene.m_spDraw;
	const TSmartPtr<SGenbox> spBlob = d.FindGenbox("LIGHTBLOB");
	for (auto _ : state) {
		d.DrawBeginUntracked();
		d.m_fDrawScale = 0.125f;
		for (UI32 i = 0; i < QUADS; ++i) {
			// True at i = 0, 512, 1024 and 1536, giving modes 0, 1, 0, 1: four settings a pass.
			if (i % 512 == 0)
				d.SetBlendMode((i / 512) % 2);
			// The steps 7 and 13 scatter the boxes: i = 100 lands at 196, 292. Positions repeat
			// after 504 boxes, so later ones cover earlier ones.
			d.DrawGenboxAt(spBlob, DRAW_SCALE, 0, float((i * 7) % 504), float((i * 13) % 504));
		}
		d.DrawEndUntracked(0);
		// Blocks until the GL commands are done, so their execution falls inside the timed
		// iteration.
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * QUADS);
}
// Wall time, because waiting in glFinish need not use this thread's processor time.
BENCHMARK(BM_BatcherPass)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: the same quads in one buffer, one indexed draw.
void BM_OneDrawElements(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spDraw) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	std::vector<bench::SQuadVertex> corners;
	for (UI32 i = 0; i < QUADS; ++i) {
		const float x = float((i * 7) % 504), y = float((i * 13) % 504);
		// Corners run around the quad, as the floor's index pattern 0, 1, 2 and 0, 2, 3 expects.
		// The largest x is 503 + 8 = 511, still inside the view.
		const float xs[4] = {x, x + 8, x + 8, x}, ys[4] = {y, y, y + 8, y + 8};
		for (int c = 0; c < 4; ++c)
			corners.push_back({xs[c], ys[c], 0, 0xFFFFFFFF, 0, 0, 0, 0, 1});
	}
	bench::CQuadFloor floor;
	// Build also sets the projection, once before the loop; taking the batcher's own keeps both
	// benchmarks in the same coordinates.
	if (!floor.Build(corners, scene.m_spDraw->GetProjection())) {
		state.SkipWithError("the quads do not fit one 16-bit indexed draw");
		return;
	}
	for (auto _ : state) {
		floor.Draw();
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * QUADS);
}
BENCHMARK(BM_OneDrawElements)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::u16string Glyphs() {
	const std::u16string line = u"The quick brown fox jumps over the lazy dog, 0123456789 times! ";
	std::u16string text;
	// The line has 63 characters, so 80 copies make 5040 and the resize cuts them to exactly 5000.
	while (text.size() < GLYPHS)
		text += line;
	text.resize(GLYPHS);
	return text;
}

void BM_DrawText(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spDraw) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	CDraw2D& d = *scene.m_spDraw;
	const std::u16string text = Glyphs();
	// Lines of 100 glyphs, as screens draw them.
	std::vector<std::u16string> lines;
	for (size_t i = 0; i < text.size(); i += 100)
		lines.push_back(text.substr(i, 100));
	for (auto _ : state) {
		d.DrawBeginUntracked();
		float y = 0;
		for (const std::u16string& line : lines) {
			// The text goes in as an argument, so it is never read as a format string.
			d.DrawTextXYFlags(0, y, 0, u"%s", line.c_str());
			// y runs 0, 10, up to 490 and then returns to 0, so the 50 lines fill the view exactly
			// once.
			y = y > 480 ? 0 : y + 10;
		}
		d.DrawEndUntracked(0);
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * GLYPHS);
}
BENCHMARK(BM_DrawText)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WrappedTextHeight(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spDraw) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	const std::u16string text = Glyphs();
	// Only measures, wrapping at 300, and submits nothing, so there is no glFinish here and
	// processor time is enough.
	for (auto _ : state)
		benchmark::DoNotOptimize(scene.m_spDraw->GetTextHeight(text.c_str(), 300));
	state.SetItemsProcessed(state.iterations() * GLYPHS);
}
BENCHMARK(BM_WrappedTextHeight)->Unit(benchmark::kMicrosecond);

} // namespace

// Written out in place of BENCHMARK_MAIN so that the shared scene can be torn down after the last
// run.
int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	// Null when no benchmark that asks for the scene was run, for instance under a filter.
	if (s_pScene) {
		s_pScene->Stop();
		delete s_pScene;
	}
	benchmark::Shutdown();
	return 0;
}
