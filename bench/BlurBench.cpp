// The fast blur on the headless Mesa context: CRenderBlurFast::Apply over a
// 640 x 360 source (eleven passes over five levels) beside its unit of work,
// one full-screen copy pass of the same source into a 640 x 360 target. The
// copy-in and level-0 passes cost three copies and the four smaller levels
// about two thirds of one, so the blur's budget is a small multiple of the
// copy; the ratio of the two times is what to read.
#include "engine/render/RenderEffect.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES3/gl31.h>
#include <benchmark/benchmark.h>

#include <memory>

using namespace vorn;

namespace {

constexpr UI32 WIDTH = 640;
constexpr UI32 HEIGHT = 360;

// The device on a screen of the source's size, with the source cleared to
// a colour and a destination for the copy.
struct SScene {
	std::unique_ptr<test::CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	TSmartPtr<IRenderTarget> m_spSource;
	TSmartPtr<IRenderTarget> m_spCopy;
	bool m_bReady = false;

	bool Start() {
		if (!test::MakeGLContext())
			return false;
		m_pPlatform = std::make_unique<test::CGLTestPlatform>(WIDTH, HEIGHT);
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		m_spSource = Make();
		m_spCopy = Make();
		if (!m_spSource || !m_spCopy)
			return false;
		m_pDevice->SetClearColor(Color4(1.0f, 0.2f, 0.6f, 0.9f));
		m_pDevice->SetRenderTarget(m_spSource, 0, 0);
		m_bReady = true;
		return true;
	}

	TSmartPtr<IRenderTarget> Make() {
		SRenderTargetDesc desc;
		desc.m_uiFlags = 0x25F;
		desc.m_iWidth = I32(WIDTH);
		desc.m_iHeight = I32(HEIGHT);
		desc.m_aAttachments[0].m_iFormat = 1;
		desc.m_aAttachments[0].m_bFilter = true;
		return TSmartPtr<IRenderTarget>(m_pDevice->CreateRenderTarget(desc));
	}

	~SScene() {
		m_spSource.Release();
		m_spCopy.Release();
		if (m_pDevice)
			CRenderGL3::Install(nullptr);
	}
};

// Runs the work once (its programs are built then), then times it to the
// finish of every run; nothing without a context.
template <class F> void Time(benchmark::State& state, const SScene& scene, F work) {
	if (!scene.m_bReady) {
		state.SkipWithError("no OpenGL ES context or targets");
		return;
	}
	work();
	glFinish();
	for (auto _ : state) {
		work();
		glFinish();
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_FastBlur(benchmark::State& state) {
	SScene scene;
	scene.Start();
	CRenderBlurFast blur;
	blur.SetSize(WIDTH, HEIGHT);
	blur.SetSource(scene.m_spSource);
	blur.SetEnabled(1);
	Time(state, scene, [&] { blur.Apply(nullptr, nullptr); });
}
BENCHMARK(BM_FastBlur)->Unit(benchmark::kMillisecond);

void BM_CopyPass(benchmark::State& state) {
	SScene scene;
	scene.Start();
	Time(state, scene, [&] { scene.m_pDevice->ApplyShader(scene.m_spSource, scene.m_spCopy, nullptr, 0, nullptr, nullptr); });
}
BENCHMARK(BM_CopyPass)->Unit(benchmark::kMillisecond);

// The floor under the blur on this device: the same eleven passes between
// the same targets, each a plain copy. What the blur costs above this is
// its taps; what this costs above one copy is the chain itself (each pass
// waits for the one before it to finish before it can sample its image).
void BM_SameChainAsCopies(benchmark::State& state) {
	SScene scene;
	scene.Start();
	CRenderBlurFast blur;
	blur.SetSize(WIDTH, HEIGHT);
	IRenderTarget* pFrom[11];
	IRenderTarget* pTo[11];
	pFrom[0] = scene.m_spSource;
	pTo[0] = blur.GetTarget(1);
	for (UI32 level = 0, n = 1; level < CRenderBlurFast::LEVELS; ++level) {
		pFrom[n] = level == 0 ? blur.GetTarget(1) : blur.GetTarget(level * 2 - 1);
		pTo[n++] = blur.GetTarget(level * 2);
		pFrom[n] = blur.GetTarget(level * 2);
		pTo[n++] = blur.GetTarget(level * 2 + 1);
	}
	Time(state, scene, [&] {
		for (int i = 0; i < 11; ++i)
			scene.m_pDevice->ApplyShader(pFrom[i], pTo[i], nullptr, 0, nullptr, nullptr);
	});
}
BENCHMARK(BM_SameChainAsCopies)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
