// Draws per frame through the Metal device over the recording layer (in its
// counting mode, which keeps no text) beside the same call list through the
// OpenGL ES 3 device over a GL table that only counts and answers like a
// context that accepts everything: the CPU side of both back ends. 10 000
// draws a frame, 90 % of them with the state of the one before (same
// program, layout, blend and depth key): 9 000 of one vertex layout, then
// 1 000 of another. The Metal run checks once that a frame sets one
// pipeline state per distinct key.
#include "engine/platform/Platform.h"
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/platform/mtl/MTLRecorder.h"
#include "engine/platform/view/MetalView.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/GLFunctions.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/metal/MetalShaderLibrary.h"
#include "engine/render/metal/RenderMETAL.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

using namespace vorn;

namespace {

constexpr int DRAWS = 10000;
constexpr int SAME = 9000;
// Float x y z and float u v; the second layout adds a colour.
constexpr UI32 FORMAT_A = 1 | (2 << 12);
constexpr UI32 FORMAT_B = FORMAT_A | 0x100;

UI64 s_uiGLCalls = 0;
GLuint s_uiNextName = 1;

template <typename R> R Nothing() {
	if constexpr (!std::is_void_v<R>)
		return R {};
}

// Every GL call counted and answered with nothing...
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define VORN_GL_NULL_STUB(ret, name, params, args) \
	ret Null_##name params {                       \
		++s_uiGLCalls;                             \
		return Nothing<ret>();                     \
	}
VORN_GL_FUNCTIONS(VORN_GL_NULL_STUB)
#undef VORN_GL_NULL_STUB
#pragma GCC diagnostic pop

// ...except what makes programs build: every shader compiles and links,
// and every program has the default shader's attributes and uniforms.
const char* const s_apAttributes[] = {"position", "uv0"};
const struct {
	const char* name;
	GLenum type;
} s_aUniforms[] = {{"u_ModelViewProjection", GL_FLOAT_MAT4}, {"u_color", GL_FLOAT_VEC4}, {"u_texture0", GL_SAMPLER_2D}};

SGLFunctions MakeNullTable() {
	SGLFunctions table = {
#define VORN_GL_NULL_ENTRY(ret, name, params, args) &Null_##name,
		VORN_GL_FUNCTIONS(VORN_GL_NULL_ENTRY)
#undef VORN_GL_NULL_ENTRY
	};
	auto names = [](GLsizei n, GLuint* p) {
		++s_uiGLCalls;
		for (GLsizei i = 0; i < n; ++i)
			p[i] = s_uiNextName++;
	};
	table.GenBuffers = names;
	table.GenTextures = names;
	table.GenFramebuffers = names;
	table.GenRenderbuffers = names;
	table.CreateShader = [](GLenum) { return s_uiNextName++; };
	table.CreateProgram = []() { return s_uiNextName++; };
	table.IsBuffer = [](GLuint) { return GLboolean(GL_TRUE); };
	table.IsTexture = [](GLuint) { return GLboolean(GL_TRUE); };
	table.CheckFramebufferStatus = [](GLenum) { return GLenum(GL_FRAMEBUFFER_COMPLETE); };
	table.GetString = [](GLenum) { return reinterpret_cast<const GLubyte*>(""); };
	table.GetShaderiv = [](GLuint, GLenum, GLint* p) { *p = 1; };
	table.GetProgramiv = [](GLuint, GLenum what, GLint* p) {
		*p = what == GL_ACTIVE_ATTRIBUTES ? 2 : what == GL_ACTIVE_UNIFORMS ? 3 : what == GL_LINK_STATUS ? 1 : 32;
	};
	table.GetActiveAttrib = [](GLuint, GLuint i, GLsizei size, GLsizei* length, GLint* count, GLenum* type, GLchar* name) {
		std::snprintf(name, size_t(size), "%s", s_apAttributes[i % 2]);
		*length = GLsizei(std::strlen(name));
		*count = 1;
		*type = i ? GL_FLOAT_VEC2 : GL_FLOAT_VEC4;
	};
	table.GetActiveUniform = [](GLuint, GLuint i, GLsizei size, GLsizei* length, GLint* count, GLenum* type, GLchar* name) {
		std::snprintf(name, size_t(size), "%s", s_aUniforms[i % 3].name);
		*length = GLsizei(std::strlen(name));
		*count = 1;
		*type = s_aUniforms[i % 3].type;
	};
	table.GetAttribLocation = [](GLuint, const GLchar* name) { return GLint(std::strcmp(name, "position") == 0 ? 0 : 1); };
	table.GetUniformLocation = [](GLuint, const GLchar* name) {
		for (GLint i = 0; i < 3; ++i)
			if (std::strcmp(name, s_aUniforms[i].name) == 0)
				return i;
		return GLint(-1);
	};
	table.GetIntegerv = [](GLenum what, GLint* p) {
		if (what == GL_MAX_VERTEX_ATTRIBS)
			*p = 16;
		else if (what == GL_MAX_ELEMENTS_INDICES || what == GL_MAX_ELEMENTS_VERTICES)
			*p = 1 << 20;
	};
	return table;
}

// A platform whose bundle holds the engine's GLSL sources and which keeps
// the screen's target.
class CBenchPlatform : public CPlatform {
public:
	CBenchPlatform() : CPlatform(vorn::test::SourcePath("/data/bar/shaders"), vorn::test::SourcePath("/data/bar/shaders")) {
		GetSettings().m_iScreenWidth = 1024;
		GetSettings().m_iScreenHeight = 768;
	}
	void* GetDefaultRenderTarget() const override { return m_pTarget; }
	void SetDefaultRenderTarget(void* p) override { m_pTarget = p; }
	void* m_pTarget = nullptr;
};

struct SCalls {
	SVertexBuffer m_A, m_B;
	SRenderCall m_CallA, m_CallB;

	void Make() {
		for (SVertexBuffer* p : {&m_A, &m_B}) {
			p->Create(p == &m_A ? FORMAT_A : FORMAT_B, 4, PRIM_TRIANGLE_STRIP, 0);
			std::memset(p->Lock(0, 4), 0, 4 * p->m_uiVertexSize);
			p->Unlock(4);
		}
		m_CallA.m_pVertexBuffer = &m_A;
		m_CallB.m_pVertexBuffer = &m_B;
		m_CallA.m_pShader = m_CallB.m_pShader = CShaderFactory::GetShaderByID(SHADER_DEFAULT);
	}
	void Frame(CRender* pDevice) {
		for (int i = 0; i < DRAWS; ++i)
			pDevice->DrawCall(i < SAME ? m_CallA : m_CallB, 0, 4, 0);
	}
	~SCalls() {
		m_A.Release();
		m_B.Release();
	}
};

void BM_MetalDraws(benchmark::State& state) {
	CBenchPlatform platform;
	mtl::MTLSetSystemDefaultDevice(nullptr);
	mtl::Recorder().Reset();
	mtl::Recorder().SetMode(mtl::MTLRecorder::RECORD_COUNT);
	mtl::MTLDevice* pMetal = mtl::MTLCreateSystemDefaultDevice();
	RegisterEngineMetalFunctions(pMetal);
	VORNMetalView view(1024, 768, 1024, 768);
	std::unique_ptr<CRenderMETAL> pDevice(CRenderMETAL::Create());
	SRenderTargetDesc desc;
	desc.m_iWidth = 1024;
	desc.m_iHeight = 768;
	desc.m_uiFlags = 0x20;
	TSmartPtr<IRenderTarget> target(pDevice->CreateRenderTarget(desc));
	{
		SCalls calls;
		calls.Make();
		bool bChecked = false;
		for (auto _ : state) {
			pDevice->BeginFrame();
			pDevice->SetRenderTarget(target.Get(), 0, 0);
			const UI64 before = mtl::Recorder().GetPipelineStateSets();
			calls.Frame(pDevice.get());
			const UI64 sets = mtl::Recorder().GetPipelineStateSets() - before;
			if (!bChecked && sets != 2) {
				state.SkipWithError("a frame set more pipeline states than it has keys");
				break;
			}
			bChecked = true;
			pDevice->EndFrame();
			view.drawView(0);
		}
		state.counters["ns_per_draw"] =
			benchmark::Counter(double(state.iterations()) * DRAWS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
		state.counters["encoder_calls_per_frame"] = double(mtl::Recorder().GetLineCount()) / double(state.iterations() ? state.iterations() : 1);
	}
	target = nullptr;
	pDevice.reset();
	mtl::Recorder().SetMode(mtl::MTLRecorder::RECORD_TEXT);
	mtl::MTLSetSystemDefaultDevice(nullptr);
}
BENCHMARK(BM_MetalDraws)->Unit(benchmark::kMicrosecond);

void BM_GLDraws(benchmark::State& state) {
	CBenchPlatform platform;
	const SGLFunctions table = MakeNullTable();
	GLES_SetFunctions(&table);
	GLES_ResetCache();
	std::unique_ptr<CRenderGL3> pDevice = std::make_unique<CRenderGL3>();
	CRenderGL3::Install(pDevice.get());
	{
		SCalls calls;
		calls.Make();
		pDevice->BeginFrame();
		s_uiGLCalls = 0;
		for (auto _ : state) {
			calls.Frame(pDevice.get());
			benchmark::ClobberMemory();
		}
		state.counters["ns_per_draw"] =
			benchmark::Counter(double(state.iterations()) * DRAWS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
		state.counters["gl_calls_per_frame"] = double(s_uiGLCalls) / double(state.iterations() ? state.iterations() : 1);
		pDevice->EndFrame();
	}
	CRenderGL3::Install(nullptr);
	pDevice.reset();
	GLES_SetFunctions(nullptr);
	GLES_ResetCache();
}
BENCHMARK(BM_GLDraws)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
