// The OpenGL ES devices on Mesa: start-up, drawing read back, clears,
// screenshots, multisampling and shader reloads.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/BufferData_GLES20.h"
#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace vorn;
using namespace vorn::test;

namespace {

// Exercises the GL device on a small screen that the fixture builds for each test, mostly by
// clearing or submitting a render call and then reading pixels back as 0xRRGGBBAA. Vertices are
// written as SColorVertex into locked buffers of format 0x101, so its 16 bytes have to match the
// buffer's own vertex size. Tests that count draws swap the GL function table through SDrawCounter
// and look in the shared s_aDraws. Several tests also call gl functions directly, behind the GLES_
// state cache, and so pair them with GLES_ApplyState before or GLES_ResetCache after.
struct SColorVertex {
	float x, y, z;
	UI8 r, g, b, a;
};

// A 64 x 64 screen with the OpenGL ES 3 device installed and a frame begun.
class RenderGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		Start(64, 64);
	}

	// The raw pointers are taken from the new screen, so they change with it. A test that wants
	// another size calls TearDown first; otherwise the new screen would be built while the old one
	// is still alive.
	void Start(UI32 w, UI32 h) {
		m_pScreen = std::make_unique<SGLTestScreen>(w, h);
		m_pPlatform = m_pScreen->m_pPlatform.get();
		m_pDevice = m_pScreen->m_pDevice.get();
	}

	// Also runs after a test that called it by hand, and when no screen was made: resetting an
	// empty pointer does nothing.
	void TearDown() override {
		m_pScreen.reset();
		m_pDevice = nullptr;
		m_pPlatform = nullptr;
	}

	// Color4 takes alpha first, then red, green and blue. The colour stays set on the device, so
	// later clears in the same test use it until it is changed.
	void ClearTo(float r, float g, float b) {
		m_pDevice->SetClearColor(Color4(1.0f, r, g, b));
		m_pDevice->Clear(true, true);
	}

	// Saves the screen for a person to look at.
	void Save(const char* name) {
		const UI32 w = m_pDevice->GetScreenWidth(), h = m_pDevice->GetScreenHeight();
		WritePNG(OutputPath(name), ReadPixels(0, 0, int(w), int(h)), int(w), int(h));
	}

	// Owns the platform and the device; the two pointers below only borrow from it.
	std::unique_ptr<SGLTestScreen> m_pScreen;
	CGLTestPlatform* m_pPlatform = nullptr;
	CRenderGL3* m_pDevice = nullptr;
};

// Compares the four bytes one by one, so rounding in one channel cannot spill into the next:
// 0x01FE00FF is near 0x00FF00FF, though as whole numbers they lie far apart.
bool Near(unsigned actual, unsigned expected, int tolerance = 1) {
	for (int shift = 0; shift < 32; shift += 8) {
		const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
		if (a - e > tolerance || e - a > tolerance)
			return false;
	}
	return true;
}

} // namespace

TEST_F(RenderGLTest, StartsOnMesaWithItsExtensionsLimitsAndQueries) {
	// Searching backwards from position 0 can match only at the start, which makes this a prefix
	// test.
	EXPECT_EQ(GLVersion().rfind("OpenGL ES 3.", 0), 0u) << GLVersion();
	std::string ids;
	for (UI32 id = 0; id < 12; ++id)
		if (m_pDevice->GetExtensions()->HasExtension(id))
			ids += std::to_string(id) + " ";
	// Ids 3, 4 and 7 are absent from the expected list. Each id is followed by a space, the last
	// one too.
	EXPECT_EQ(ids, "0 1 2 5 6 8 9 10 11 ");
	// One past the ids walked above, then the largest value: an unknown id has to answer false.
	EXPECT_FALSE(m_pDevice->GetExtensions()->HasExtension(12));
	EXPECT_FALSE(m_pDevice->GetExtensions()->HasExtension(0xFFFFFFFF));
	// The draw-splitting test below relies on this number.
	EXPECT_EQ(m_pDevice->GetLimits().m_uiMaxElementIndices, 3000u);
	EXPECT_EQ(m_pDevice->GetLimits().m_uiMaxVertexAttributes, 16u);
	EXPECT_EQ(m_pDevice->IsDepthRangeZeroToOne(), 0);
	EXPECT_EQ(m_pDevice->IsRenderTargetFlippedY(), 1);
	EXPECT_EQ(m_pDevice->GetShaderLanguage(), 0);
	m_pDevice->SetClearColor(Color4(0.25f, 0.5f, 0.75f, 1.0f));
	EXPECT_EQ(m_pDevice->GetClearColor(), Color4(0.25f, 0.5f, 0.75f, 1.0f));
	EXPECT_EQ(m_pDevice->CreateRenderTarget(SRenderTargetDesc()), nullptr);
	EXPECT_EQ(CRenderGL2::GetDevice(), m_pDevice);
	EXPECT_EQ(CRenderGL3::GetDevice(), m_pDevice);
}

TEST_F(RenderGLTest, TheES2PathParsesWithoutAMajorVersion) {
	// The old device is uninstalled while it still exists, because the assignment below destroys
	// it.
	CRenderGL3::Install(nullptr);
	m_pScreen->m_pDevice = std::make_unique<CRenderGL3>();
	m_pDevice = m_pScreen->m_pDevice.get();
	// Set before Install so that it is already in place when the new device parses its extensions.
	m_pDevice->m_bParseAsES2 = true;
	CRenderGL3::Install(m_pDevice);
	// The first test finds both 5 and 6 on the ordinary path; on this one only 5 remains.
	EXPECT_FALSE(m_pDevice->GetExtensions()->HasExtension(6));
	EXPECT_TRUE(m_pDevice->GetExtensions()->HasExtension(5));
	EXPECT_NE(m_pDevice->GetWhiteTexture(), 0u);
}

TEST_F(RenderGLTest, EveryEngineProgramBuildsFromTheContent) {
	static const char* const s_aPrograms[][2] = {
		{"default_ucolor.vsh", "default_ucolor.fsh"}, {"default_dynlight.vsh", "default_vcolor.fsh"},
		{"default_vcolor.vsh", "default_vcolor.fsh"}, {"default_vcolor.vsh", "default_vcolor_add.fsh"},
		{"default_ucolor.vsh", "default_alphatest_ucolor.fsh"}, {"default_vcolor.vsh", "default_alphatest_vcolor.fsh"},
		{"default_vcolor.vsh", "default_alphatest_vcolor_add.fsh"}, {"default_pos.vsh", "default_pos.fsh"},
		{"default_vcolor_sat.vsh", "default_vcolor_sat.fsh"}, {"default_vcolor_sat2layer.vsh", "default_vcolor_sat2layer.fsh"},
		{"lightmap_dynlight.vsh", "lightmap_vcolor.fsh"}, {"lightmap_vcolor.vsh", "lightmap_vcolor.fsh"},
		{"dropshadow.vsh", "dropshadow.fsh"}, {"lightmap_dropshadow.vsh", "lightmap_dropshadow.fsh"},
		{"copy.vsh", "copy.fsh"}, {"copyrect.vsh", "copy.fsh"}, {"copyrect.vsh", "gaussian_blur.fsh"},
		{"copyrect.vsh", "gaussian_blur55.fsh"}, {"clear.vsh", "clear.fsh"},
	};
	CGLSLFactory* pFactory = m_pDevice->GetGLSLFactory();
	const UI32 failedBefore = pFactory->GetFailedCount();
	// EXPECT rather than ASSERT, so one run names every pair that does not build, each with its
	// info log.
	for (const auto& p : s_aPrograms)
		EXPECT_NE(pFactory->GetProgram(0, p[0], p[1]), nullptr) << p[0] << " " << p[1] << ": " << pFactory->GetLastInfoLog();
	EXPECT_EQ(pFactory->GetFailedCount(), failedBefore);
	// The check above covers the programs built here; this one also covers any that failed during
	// start-up.
	EXPECT_EQ(pFactory->GetFailedCount(), 0u) << pFactory->GetLastInfoLog();
	EXPECT_TRUE(m_pPlatform->m_Log.empty());
}

TEST_F(RenderGLTest, AVertexColouredTriangleReadsBackItsColourAndTheClearColour) {
	ClearTo(0.0f, 0.0f, 1.0f);
	SVertexBuffer vb;
	vb.Create(0x101, 3, PRIM_TRIANGLES, 0);
	// The cast below lays SColorVertex over the locked memory, so a different stride would put
	// every vertex after the first in the wrong place.
	ASSERT_EQ(vb.m_uiVertexSize, sizeof(SColorVertex));
	auto* v = static_cast<SColorVertex*>(vb.Lock(0, 3));
	ASSERT_NE(v, nullptr);
	// Positions are in clip space: two corners at y = -1 and the tip at y = 1, wound
	// counter-clockwise.
	v[0] = {-1, -1, 0, 200, 50, 25, 255};
	v[1] = {1, -1, 0, 200, 50, 25, 255};
	v[2] = {0, 1, 0, 200, 50, 25, 255};
	vb.Unlock(3);
	SRenderCall call;
	call.m_pVertexBuffer = &vb;
	call.m_iColorMode = 0;
	call.m_pShader = CShaderFactory::GetShaderByID(SHADER_DEFAULT);
	m_pDevice->SubmitCall(call, 0, 3, PRIM_TRIANGLES, 1);
	Save("triangle.png");
	// The vertex colour 200, 50, 25, 255 is C8, 32, 19, FF in hexadecimal.
	EXPECT_TRUE(Near(ReadPixel(32, 21), 0xC83219FF)) << std::hex << ReadPixel(32, 21);
	// Row 62 lies near the tip. Its centre is at y = 0.953, where the triangle reaches only 0.023
	// to either side, while column 1 is at x = -0.953, so the clear colour shows.
	EXPECT_TRUE(Near(ReadPixel(1, 62), 0x0000FFFF)) << std::hex << ReadPixel(1, 62);
}

TEST_F(RenderGLTest, ClearRectChangesOnlyItsRectangle) {
	ClearTo(0.0f, 0.0f, 0.0f);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 1.0f, 0.0f));
	m_pDevice->ClearRect(Rect(16, 16, 32, 32), true, true, 1.0f);
	Save("clear_rect.png");
	// Top-left origin: the rectangle covers rows 16..47 from the bottom too.
	EXPECT_TRUE(Near(ReadPixel(16, 16), 0x00FF00FF));
	// The rectangle starts at 16 and is 32 wide and high, so 47 is the last pixel inside; 15 and
	// 48, checked below, are the first outside on each side.
	EXPECT_TRUE(Near(ReadPixel(47, 47), 0x00FF00FF));
	EXPECT_TRUE(Near(ReadPixel(15, 32), 0x000000FF));
	EXPECT_TRUE(Near(ReadPixel(48, 32), 0x000000FF));
	EXPECT_TRUE(Near(ReadPixel(32, 15), 0x000000FF));
	EXPECT_TRUE(Near(ReadPixel(32, 48), 0x000000FF));
}

TEST_F(RenderGLTest, AScreenshotIsA24BitTGAOfTheView) {
	// The fixture has already started a 64 x 64 screen, which has to go before the 2 x 2 one is
	// made.
	TearDown();
	Start(2, 2);
	ClearTo(1.0f, 0.5f, 0.0f);
	CMemoryStream stream;
	ASSERT_EQ(m_pDevice->WriteScreenshot(nullptr, &stream), 1);
	// 18 bytes of header and 2 x 2 pixels of 3 bytes.
	ASSERT_EQ(stream.GetSize(), 30u);
	const byte* p = stream.GetData();
	const byte header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0x18, 0};
	EXPECT_EQ(std::memcmp(p, header, 18), 0);
	// TGA stores blue, green, red. Green was cleared to 0.5, which is 127.5 of 255 and may round
	// either way, hence the tolerance.
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(p[18 + i * 3 + 0], 0x00);
		EXPECT_NEAR(p[18 + i * 3 + 1], 0x80, 1);
		EXPECT_EQ(p[18 + i * 3 + 2], 0xFF);
	}
	// Eight bytes cannot take the 30 of the picture, and the result has to report that as 0.
	CMemoryStream tooSmall(8, false, 0);
	EXPECT_EQ(m_pDevice->WriteScreenshot(nullptr, &tooSmall), 0);
}

namespace {

// At file scope because the lambdas below become plain function pointers and so cannot capture
// anything.
std::vector<std::pair<GLenum, GLsizei>> s_aDraws;

// The system's calls, with the draws noted.
struct SDrawCounter {
	SDrawCounter() {
		// Starting from the system's table leaves every entry but the two draw calls as it was.
		m_Table = GLES_SystemFunctions();
		m_Table.DrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* p) {
			s_aDraws.push_back({mode, count});
			glDrawElements(mode, count, type, p);
		};
		m_Table.DrawArrays = [](GLenum mode, GLint first, GLsizei count) {
			s_aDraws.push_back({mode, count});
			glDrawArrays(mode, first, count);
		};
		s_aDraws.clear();
		// The table is handed over by address, so this object has to stay alive while it is
		// installed.
		GLES_SetFunctions(&m_Table);
	}
	// Takes the table out of use before m_Table goes away.
	~SDrawCounter() { GLES_SetFunctions(nullptr); }
	SGLFunctions m_Table;
};

// A strip of quads across the screen: 2 x (columns + 1) vertices, white.
void MakeStrip(SVertexBuffer& vb, UI32 columns) {
	vb.Create(0x101, 2 * (columns + 1), PRIM_TRIANGLE_STRIP, 0);
	auto* v = static_cast<SColorVertex*>(vb.Lock(0, vb.m_uiCount));
	for (UI32 i = 0; i <= columns; ++i) {
		// Runs from -1 at column 0 to exactly 1 at the last. Each column writes its bottom vertex
		// first, then its top one.
		const float x = -1.0f + 2.0f * float(i) / float(columns);
		v[2 * i] = {x, -1, 0, 255, 255, 255, 255};
		v[2 * i + 1] = {x, 1, 0, 255, 255, 255, 255};
	}
	vb.Unlock(vb.m_uiCount);
}

} // namespace

TEST_F(RenderGLTest, LongStripsAreDrawnWholeAndListsSplitAtWholePrimitives) {
	ClearTo(0.0f, 0.0f, 0.0f);
	SVertexBuffer vb;
	MakeStrip(vb, 4999); // 10 000 vertices
	SIndexBuffer strip;
	// More than three times the element limit of 3000, yet a strip has to go out as one draw:
	// triangles that span a cut would be lost.
	strip.Create(SIndexBuffer::INDEX_16, 10000, PRIM_TRIANGLE_STRIP, 0);
	auto* indices = static_cast<UI16*>(strip.Lock(0, 10000));
	for (UI16 i = 0; i < 10000; ++i)
		indices[i] = i;
	strip.Unlock();
	SRenderCall call;
	call.m_pVertexBuffer = &vb;
	call.m_pIndexBuffer = &strip;
	call.m_iColorMode = 0;
	// The strip winds clockwise, opposite to the triangle drawn in the earlier test, so culling
	// must not decide whether it shows.
	call.m_uiFlags = RCF_NO_CULLING;
	{
		// The scope ends this counter before the second one is made, since each destructor resets
		// the table and each constructor empties the list.
		SDrawCounter counter;
		m_pDevice->SubmitCall(call, 0, 10000, PRIM_BUFFER, 1);
		ASSERT_EQ(s_aDraws.size(), 1u);
		EXPECT_EQ(s_aDraws[0].first, GLenum(GL_TRIANGLE_STRIP));
		EXPECT_EQ(s_aDraws[0].second, 10000);
	}
	Save("strip.png");
	EXPECT_EQ(ReadPixel(1, 32), 0xFFFFFFFFu);
	EXPECT_EQ(ReadPixel(62, 32), 0xFFFFFFFFu);

	SIndexBuffer list;
	list.Create(SIndexBuffer::INDEX_16, 9001, PRIM_TRIANGLES, 0);
	// No indices are written, as only the sizes of the draws are checked.
	list.Lock(0, 9001);
	list.Unlock();
	call.m_pIndexBuffer = &list;
	SDrawCounter counter;
	m_pDevice->SubmitCall(call, 0, 9001, PRIM_BUFFER, 1);
	// 9001 indices split as 3000, 3000, 3000 and 1. 3000 is a multiple of 3, so no triangle is
	// cut, and the single index left over makes none.
	ASSERT_EQ(s_aDraws.size(), 4u);
	EXPECT_EQ(s_aDraws[0].second, 3000);
	EXPECT_EQ(s_aDraws[3].second, 1);
}

TEST_F(RenderGLTest, EmptyDrawsAnd32BitIndicesIssueNoDraw) {
	ClearTo(0.0f, 0.0f, 0.0f);
	SVertexBuffer vb;
	MakeStrip(vb, 1);
	SRenderCall call;
	call.m_pVertexBuffer = &vb;
	call.m_iColorMode = 0;
	// Depth writes are turned off by the call so that putting them back can be seen.
	call.m_uiFlags = RCF_NO_CULLING | RCF_NO_DEPTH_WRITE;
	SDrawCounter counter;
	m_pDevice->SubmitCall(call, 0, 0, PRIM_BUFFER, 1);
	EXPECT_TRUE(s_aDraws.empty());
	// Apply ran (the program is current) and RestoreStates put depth writes back.
	EXPECT_NE(m_pDevice->GetShaderFactory()->GetCurrentProgram(), nullptr);
	// Sends the cached state to GL; without it the query below could see an older mask.
	GLES_ApplyState();
	GLboolean depthWrites = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
	EXPECT_EQ(depthWrites, GL_TRUE);

	SIndexBuffer wide;
	wide.Create(5, 4, PRIM_TRIANGLE_STRIP, 0);
	wide.Lock(0, 4);
	wide.Unlock();
	call.m_pIndexBuffer = &wide;
	m_pDevice->SubmitCall(call, 0, 4, PRIM_BUFFER, 1);
	EXPECT_TRUE(s_aDraws.empty());
	// Still the black of the clear, though the strip would have covered the whole screen in white.
	EXPECT_EQ(ReadPixel(32, 32), 0x000000FFu);
}

TEST_F(RenderGLTest, BuffersReadBackWhatWasWrittenAndKeepTheStoreTheUsageSays) {
	SIndexBuffer ib;
	ib.Create(SIndexBuffer::INDEX_16, 30, PRIM_TRIANGLES, 0);
	auto* a = static_cast<UI16*>(ib.Lock(0, 10));
	// Both ranges are locked at the same time, and each lock has its own Unlock below. Indices 10
	// to 19 are never written, so they are not checked.
	auto* b = static_cast<UI16*>(ib.Lock(20, 10));
	for (UI16 i = 0; i < 10; ++i) {
		a[i] = UI16(i * 3);
		b[i] = UI16(1000 + i);
	}
	ib.Unlock();
	ib.Unlock();
	const auto* read = static_cast<const UI16*>(m_pDevice->MapIndexBufferRead(&ib, 0, 30));
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(read[3], 9);
	// Index 29 is the last of the second range: 1000 + 9.
	EXPECT_EQ(read[29], 1009);
	m_pDevice->UnmapIndexBuffer(&ib);

	SVertexBuffer vb;
	vb.Create(0x101, 20, PRIM_TRIANGLES, 2 | 4);
	vb.Lock(0, 20);
	vb.Unlock(20);
	// The second lock asks for only 4 of the 20 vertices.
	vb.Lock(0, 4);
	vb.Unlock(4);
	GLint size = 0;
	// Bound behind the cache's back, hence the reset after the query.
	glBindBuffer(GL_ARRAY_BUFFER, CBufferData_GLES20::Of(vb.m_spData)->GetGLName());
	glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
	GLES_ResetCache();
	// The store has the size of the last lock, 64 bytes, not the 320 of the whole buffer.
	EXPECT_EQ(size, 4 * 16);
}

TEST_F(RenderGLTest, AMissingTextureSamplesOpaqueWhite) {
	ClearTo(0.0f, 0.0f, 0.0f);
	m_pDevice->BindTexture(0, nullptr);
	CShadersFactory* pFactory = m_pDevice->GetShaderFactory();
	CShaderProgram* pCopy = pFactory->GetProgram(0, "copy.vsh", "copy.fsh");
	ASSERT_NE(pCopy, nullptr);
	pFactory->SelectProgram(pCopy, false);
	glUniform1i(pCopy->GetUniformLocation("u_texture0"), 0);
	// Depth test, blending and culling could each hide or tint the quad; these settings reach GL
	// at GLES_ApplyState.
	m_pDevice->EnableDepthTest(false);
	m_pDevice->SetBlendMode(false, 0);
	m_pDevice->EnableCulling(false);
	GLES_ApplyState();
	const GLfloat quad[8] = {-1, 1, -1, -1, 1, 1, 1, -1};
	// With no buffer bound, the pointer given below is an address in client memory.
	GLES_BindBuffer(GL_ARRAY_BUFFER, 0);
	// An attribute left enabled by an earlier draw would still be fetched by this one. 16 is the
	// device's attribute limit.
	for (UI32 i = 1; i < 16; ++i)
		GLES_DisableVertexAttribArray(i);
	GLES_EnableVertexAttribArray(0);
	GLES_VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, quad);
	GLES_DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	EXPECT_EQ(ReadPixel(10, 10), 0xFFFFFFFFu);
}

TEST_F(RenderGLTest, AMultisampledFrameResolvesToTheClearColour) {
	m_pDevice->EnableMultisample(true, 4);
	ASSERT_TRUE(m_pDevice->HasMultisampleBuffers());
	m_pDevice->SetRenderToMultisample();
	// Set ahead of BeginFrame, which does the clearing here: the test never calls Clear.
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 1.0f, 0.0f));
	m_pDevice->BeginFrame();
	EXPECT_NE(m_pDevice->GetMultisampleFramebuffer(), CRenderGL2::NONE);
	m_pDevice->EndFrame();
	// EndFrame has resolved the samples into this framebuffer, so it is the one to read.
	glBindFramebuffer(GL_FRAMEBUFFER, m_pDevice->GetDefaultFramebuffer());
	EXPECT_EQ(ReadPixel(5, 5), 0x00FF00FFu);
	// The screenshot reads the resolved screen at its own size.
	m_pDevice->BeginFrame();
	CMemoryStream stream;
	EXPECT_EQ(m_pDevice->WriteScreenshot(nullptr, &stream), 1);
	EXPECT_EQ(stream.GetSize(), 18u + 64 * 64 * 3);
	// The second byte after the header is the green of the first pixel.
	EXPECT_EQ(stream.GetData()[18 + 1], 0xFF);
	GLES_ResetCache();
}

TEST_F(RenderGLTest, ReloadedProgramsKeepTheShadersOwnSetters) {
	static const char* const s_aOwn[][2] = {{"CORC", "u_rectcopy"}, {"GAUS", "u_radius"}, {"GAUS", "u_aWeights"},
		{"GS55", "u_vecDirection"}, {"QCLR", "u_zValue"}, {"QCLR", "u_clearColor"}, {"QCLR", "u_pos"}, {"QCLR", "u_scale"}};
	const int shaders[] = {SHADER_COPY_RECT, SHADER_GAUSSIAN_BLUR, SHADER_GAUSSIAN_BLUR_5X5};
	for (UI32 flags : {0u, 1u}) {
		m_pDevice->ReloadShaders(flags);
		// A reload leaves this program unbuilt; the ClearRect below brings it back, so the lookups
		// further down find it.
		EXPECT_EQ(m_pDevice->GetShaderFactory()->FindProgram(ProgramId("QCLR")), nullptr);
		SRenderCall call;
		// Binding builds these three programs again, which the lookups below need.
		for (int id : shaders)
			CShaderFactory::GetShaderByID(id)->BindProgram(0, call);
		ClearTo(0.0f, 0.0f, 0.0f);
		m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.0f, 0.0f));
		m_pDevice->ClearRect(Rect(0, 0, 64, 64), true, true, 1.0f);
		EXPECT_EQ(ReadPixel(32, 32), 0xFF0000FFu) << "flags " << flags;
		for (const auto& own : s_aOwn) {
			CShaderProgram* p = m_pDevice->GetShaderFactory()->FindProgram(ProgramId(own[0]));
			ASSERT_NE(p, nullptr) << own[0];
			SShaderVar* var = p->FindUniform(own[1]);
			ASSERT_NE(var, nullptr) << own[1];
			// The uniform alone is not enough: a rebuilt program has to get the shader's setter
			// attached again.
			EXPECT_NE(var->m_spSetter.Get(), nullptr) << own[0] << " " << own[1] << " flags " << flags;
		}
	}
}
