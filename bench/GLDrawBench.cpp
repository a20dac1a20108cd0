// Small indexed draws on the headless Mesa context: 1000 a frame through
// CRender::DrawCall with the default shader and unchanged state, beside the
// same draws as bare GL calls that cache nothing (program, buffers,
// attribute pointers, uniform uploads and the draw, every time). Counters
// give the GL calls per device draw, counted through the function table,
// and the uniform uploads the value cache avoided over 10 000 draws.
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/BufferData_GLES20.h"
#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/render/gles/GLTestContext.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

using namespace vorn;

namespace {

constexpr int DRAWS = 1000;

// The counting stubs bump this one for each call; stubs whose name starts with Uniform bump
// s_uiUniformCalls as well, so a uniform upload is part of both totals.
UI64 s_uiCalls = 0;
UI64 s_uiUniformCalls = 0;

// The system's calls, each counted on the way.
#define VORN_GL_COUNT_STUB(ret, name, params, args)                      \
	ret Count_##name params {                                            \
		++s_uiCalls;                                                     \
		if (std::strncmp(#name, "Uniform", 7) == 0)                      \
			++s_uiUniformCalls;                                          \
		return GLES_SystemFunctions().name args;                         \
	}
// Each stub forwards through GLES_SystemFunctions rather than the installed table, so it does not
// call itself while s_countingTable is installed.
VORN_GL_FUNCTIONS(VORN_GL_COUNT_STUB)
#undef VORN_GL_COUNT_STUB

const SGLFunctions s_countingTable = {
#define VORN_GL_COUNT_ENTRY(ret, name, params, args) &Count_##name,
	VORN_GL_FUNCTIONS(VORN_GL_COUNT_ENTRY)
#undef VORN_GL_COUNT_ENTRY
};

// Three floats and four bytes make 16 bytes; sizeof is also the stride BM_BareDraws passes, with
// the position at offset 0.
struct SVertex {
	float x, y, z;
	UI8 r, g, b, a;
};

// The device on a small screen with one quad to draw.
struct SScene {
	// Members are destroyed in reverse order, so the device goes before the platform it was made
	// on.
	std::unique_ptr<test::CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	SVertexBuffer m_Vertices;
	SIndexBuffer m_Indices;
	SRenderCall m_Call;

	// On false no device was made, which is what the destructor tests; callers must then leave the
	// scene alone.
	bool Start() {
		if (!test::MakeGLContext())
			return false;
		m_pPlatform = std::make_unique<test::CGLTestPlatform>(64, 64);
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_Vertices.Create(0x101, 4, PRIM_TRIANGLES, 1);
		auto* v = static_cast<SVertex*>(m_Vertices.Lock(0, 4));
		v[0] = {-0.1f, -0.1f, 0, 255, 0, 0, 255};
		v[1] = {0.1f, -0.1f, 0, 255, 0, 0, 255};
		v[2] = {-0.1f, 0.1f, 0, 255, 0, 0, 255};
		v[3] = {0.1f, 0.1f, 0, 255, 0, 0, 255};
		m_Vertices.Unlock(4);
		m_Indices.Create(SIndexBuffer::INDEX_16, 6, PRIM_TRIANGLES, 1);
		auto* i = static_cast<UI16*>(m_Indices.Lock(0, 6));
		// Two triangles sharing the edge from 1 to 2, both wound counter-clockwise, so face
		// culling would treat them alike.
		const UI16 quad[6] = {0, 1, 2, 2, 1, 3};
		std::memcpy(i, quad, sizeof(quad));
		m_Indices.Unlock();
		m_Call.m_pVertexBuffer = &m_Vertices;
		m_Call.m_pIndexBuffer = &m_Indices;
		m_Call.m_iColorMode = 0;
		m_Call.m_pShader = CShaderFactory::GetShaderByID(SHADER_DEFAULT);
		m_pDevice->BeginFrame();
		return true;
	}

	// The body runs before the members' own destructors, so the buffers are released while the
	// device is still installed, and the device is uninstalled before its pointer deletes it.
	~SScene() {
		if (m_pDevice) {
			m_Vertices.Release();
			m_Indices.m_spData.Release();
			CRenderGL3::Install(nullptr);
		}
	}
};

void BM_DeviceDraws(benchmark::State& state) {
	SScene scene;
	if (!scene.Start()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	for (auto _ : state) {
		for (int i = 0; i < DRAWS; ++i)
			scene.m_pDevice->DrawCall(scene.m_Call, 0, 6, PRIM_BUFFER);
		// Waiting here puts the execution of the draws into the measured time, not just their
		// submission.
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * DRAWS);

	// The calls of one frame with nothing changed since the last.
	GLES_SetFunctions(&s_countingTable);
	// Reset after the timed loop, which ran without the counting table: the counting costs the
	// timing nothing, and the totals cover just the 10 000 draws below.
	s_uiCalls = s_uiUniformCalls = 0;
	for (int i = 0; i < 10 * DRAWS; ++i)
		scene.m_pDevice->DrawCall(scene.m_Call, 0, 6, PRIM_BUFFER);
	GLES_SetFunctions(nullptr);
	const CShaderProgram* pProgram = scene.m_pDevice->GetShaderFactory()->GetCurrentProgram();
	const UI64 uniforms = pProgram ? pProgram->GetUniformCount() : 0;
	state.counters["gl_calls_per_draw"] = double(s_uiCalls) / (10 * DRAWS);
	// Measured against uploading every uniform once per draw: with 3 uniforms and 5 uploads made,
	// 3 * 10 000 - 5 = 29 995 were avoided.
	state.counters["uniform_calls_avoided"] = double(uniforms * 10 * DRAWS - s_uiUniformCalls);
}
BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMicrosecond);

void BM_BareDraws(benchmark::State& state) {
	SScene scene;
	if (!scene.Start()) {
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	// One draw through the device first: the lines below ask for the current program, and the loop
	// sets only the state it names, leaving the rest as it is here.
	scene.m_pDevice->DrawCall(scene.m_Call, 0, 6, PRIM_BUFFER);
	const auto* pProgram = static_cast<const CGLSLProgram*>(scene.m_pDevice->GetShaderFactory()->GetCurrentProgram());
	const GLuint program = pProgram->GetGLName();
	const GLuint vertices = CBufferData_GLES20::Of(scene.m_Vertices.m_spData)->GetGLName();
	const GLuint indices = CBufferData_GLES20::Of(scene.m_Indices.m_spData)->GetGLName();
	const GLint mvp = glGetUniformLocation(program, "u_ModelViewProjection");
	const GLint color = glGetUniformLocation(program, "u_color");
	const GLint texture = glGetUniformLocation(program, "u_texture0");
	const GLint position = glGetAttribLocation(program, "position");
	const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	const float white[4] = {1, 1, 1, 1};
	for (auto _ : state) {
		for (int i = 0; i < DRAWS; ++i) {
			glUseProgram(program);
			glBindBuffer(GL_ARRAY_BUFFER, vertices);
			glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
			glEnableVertexAttribArray(GLuint(position));
			// The null pointer is offset 0 into the bound GL_ARRAY_BUFFER, so the vertex buffer
			// has to be bound before this call.
			glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
			glUniformMatrix4fv(mvp, 1, GL_FALSE, identity);
			glUniform4fv(color, 1, white);
			glUniform1i(texture, 0);
			glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
		}
		glFinish();
	}
	state.SetItemsProcessed(state.iterations() * DRAWS);
	// The bare calls changed GL state without the cache seeing it; it must forget what it holds
	// before the scene's teardown or a later benchmark relies on it.
	GLES_ResetCache();
}
BENCHMARK(BM_BareDraws)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
