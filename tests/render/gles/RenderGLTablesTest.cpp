// The GL devices' state tables, buffers and multisample set-up on the
// recording table: which GL calls each request makes, with no context.
#include "engine/platform/Platform.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/BufferData_GLES20.h"
#include "engine/render/gles/GLES20_RenderTarget.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/gles/GLRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

using namespace vorn;
using vorn::test::CGLRecorder;

namespace {

// Runs an OpenGL ES 2 device against the recorder on a 1024 by 768 screen. Requests to the device
// are mostly deferred, so a test makes a request, calls Flush and counts what that draw sent.
class RenderGLTablesTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_pPlatform = std::make_unique<CPlatform>(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str());
		m_pPlatform->GetSettings().m_iScreenWidth = 1024;
		m_pPlatform->GetSettings().m_iScreenHeight = 768;
		m_pGL = std::make_unique<CGLRecorder>();
		// The limits have to be in place before the device is made, so that its set-up can query
		// them. The Clear at the end drops the calls of that set-up from the counts.
		m_pGL->m_Integers = {{GL_MAX_VERTEX_ATTRIBS, 16}, {GL_MAX_ELEMENTS_INDICES, 3000}};
		m_pDevice = std::make_unique<CRenderGL2>();
		CRenderGL2::Install(m_pDevice.get());
		m_pGL->Clear();
	}

	void TearDown() override {
		// Teardown runs against the order of set-up: the device goes while the recorder can still
		// take its GL calls, and the platform goes last.
		CRenderGL2::Install(nullptr);
		m_pDevice.reset();
		m_pGL.reset();
		m_pPlatform.reset();
	}

	// The deferred state reaches the table at a draw.
	void Flush() {
		// Clearing first limits the counts to what this draw sends; calls made at once by the
		// request before it are dropped too. A draw of no vertices is enough to push the state
		// out.
		m_pGL->Clear();
		GLES_DrawArrays(GL_POINTS, 0, 0);
	}

	CTempRoots m_Roots;
	std::unique_ptr<CPlatform> m_pPlatform;
	std::unique_ptr<CGLRecorder> m_pGL;
	std::unique_ptr<CRenderGL2> m_pDevice;
};

} // namespace

TEST_F(RenderGLTablesTest, BlendTypesGiveTheirEquationAndFactors) {
	// Each row holds equation, source factor and destination factor. Row 0 is a filler so that the
	// blend type is the index.
	const GLenum table[11][3] = {{0, 0, 0}, {GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_FUNC_ADD, GL_ONE, GL_ONE},
		{GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE}, {GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {GL_FUNC_ADD, GL_ZERO, GL_SRC_COLOR},
		{GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_COLOR}, {GL_FUNC_ADD, GL_DST_COLOR, GL_SRC_COLOR}, {GL_FUNC_ADD, GL_ONE, GL_ZERO},
		{GL_FUNC_ADD, GL_DST_COLOR, GL_SRC_ALPHA}, {GL_MAX, GL_ONE, GL_ONE}};
	for (UI32 type = 1; type <= 10; ++type) {
		// Starting from off makes the enable a real change for each type, so it is sent exactly
		// once.
		m_pDevice->SetBlendMode(false, 0);
		Flush();
		m_pDevice->SetBlendMode(true, type);
		Flush();
		EXPECT_EQ(m_pGL->Count("Enable", {GL_BLEND}), 1u) << type;
		// Types 1 to 9 share GL_FUNC_ADD, which the cache would not send again. Forgetting
		// everything makes the equation and both factors appear for each type.
		GLES_ResetCache();
		m_pDevice->SetBlendMode(true, type);
		Flush();
		EXPECT_EQ(m_pGL->Count("BlendEquation", {double(table[type][0])}), 1u) << type;
		EXPECT_EQ(m_pGL->Count("BlendFunc", {double(table[type][1]), double(table[type][2])}), 1u) << type;
	}
	// Blending is off for type 0, for a type past 10, and for a false flag even with a valid type.
	// Each case first turns type 1 on, so the disable is a change that has to be sent.
	for (const std::pair<bool, UI32>& off : {std::pair<bool, UI32>(true, 0), {true, 11}, {false, 1}, {false, 10}}) {
		m_pDevice->SetBlendMode(true, 1);
		Flush();
		m_pDevice->SetBlendMode(off.first, off.second);
		Flush();
		EXPECT_EQ(m_pGL->Count("Disable", {GL_BLEND}), 1u) << off.first << " " << off.second;
	}
}

TEST_F(RenderGLTablesTest, CullModesAndTheClampedViewport) {
	// Modes 1 and 3 both cull back faces; the reset in the loop makes each case send its state in
	// full.
	const std::pair<UI32, GLenum> cases[] = {{1, GL_BACK}, {2, GL_FRONT}, {3, GL_BACK}};
	for (const auto& c : cases) {
		GLES_ResetCache();
		m_pDevice->SetCullMode(c.first);
		Flush();
		EXPECT_EQ(m_pGL->Count("Enable", {GL_CULL_FACE}), 1u);
		EXPECT_EQ(m_pGL->Count("CullFace", {double(c.second)}), 1u) << c.first;
	}
	m_pDevice->SetCullMode(0);
	Flush();
	EXPECT_EQ(m_pGL->Count("Disable", {GL_CULL_FACE}), 1u);

	// The request is clipped to the screen and turned over, as GL counts y from the bottom. Here x
	// runs from -10 to 90, leaving 0 with width 90, and y becomes 768 - 0 - 50 = 718.
	m_pDevice->SetViewport(-10, 0, 100, 50);
	Flush();
	EXPECT_EQ(m_pGL->Count("Viewport", {0, 718, 90, 50}), 1u) << m_pGL->Text();
	// At the far corner the width is cut to 1024 - 1000 = 24 and the height to 768 - 760 = 8, so y
	// becomes 768 - 760 - 8 = 0.
	m_pDevice->SetViewport(1000, 760, 100, 50);
	Flush();
	EXPECT_EQ(m_pGL->Count("Viewport", {1000, 0, 24, 8}), 1u) << m_pGL->Text();
}

TEST_F(RenderGLTablesTest, MultisampleCountsAndTheirBuffers) {
	// A request for 1 sample is raised to 2, and both renderbuffers get that count.
	m_pDevice->EnableMultisample(true, 1);
	EXPECT_EQ(m_pDevice->GetMultisampleCount(), 2u);
	EXPECT_TRUE(m_pDevice->HasMultisampleBuffers());
	EXPECT_EQ(m_pGL->Count("RenderbufferStorageMultisample", {GL_RENDERBUFFER, 2}), 2u);
	m_pGL->Clear();
	// The count is capped at 16. The buffers already exist, so the new count makes no GL call.
	m_pDevice->EnableMultisample(true, 40);
	EXPECT_EQ(m_pDevice->GetMultisampleCount(), 16u);
	EXPECT_EQ(m_pGL->Calls().size(), 0u);
	m_pDevice->EnableMultisample(false, 4);
	EXPECT_FALSE(m_pDevice->HasMultisampleBuffers());
	EXPECT_EQ(m_pGL->Count("DeleteFramebuffers"), 1u);
	EXPECT_EQ(m_pGL->Count("DeleteRenderbuffers"), 2u);
	// An incomplete framebuffer turns multisampling off again.
	m_pGL->m_uiFramebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
	m_pDevice->EnableMultisample(true, 8);
	EXPECT_FALSE(m_pDevice->HasMultisampleBuffers());
	// The failed set-up also puts the count back to 2 instead of keeping the 8 asked for.
	EXPECT_EQ(m_pDevice->GetMultisampleCount(), 2u);
}

TEST_F(RenderGLTablesTest, NestedIndexLocksUploadTheirUnionAtTheLastUnlock) {
	SIndexBuffer ib;
	ib.Create(SIndexBuffer::INDEX_16, 30, PRIM_TRIANGLES, 0);
	// The second lock is taken while the first is held, and both pointers stay usable. The ranges
	// 0 to 9 and 20 to 29 leave a gap that neither lock covers.
	auto* a = static_cast<UI16*>(ib.Lock(0, 10));
	auto* b = static_cast<UI16*>(ib.Lock(20, 10));
	ASSERT_TRUE(a && b);
	for (UI16 i = 0; i < 10; ++i) {
		a[i] = i;
		b[i] = UI16(20 + i);
	}
	m_pGL->Clear();
	// One lock is still open, so nothing may be uploaded yet.
	ib.Unlock();
	EXPECT_EQ(m_pGL->Count("BufferData") + m_pGL->Count("BufferSubData"), 0u);
	ib.Unlock();
	// The union runs from index 0 to 29: 30 indices of 2 bytes make 60 bytes. Entries 9 and 29 are
	// the last of each range and show that both writes arrived.
	const auto uploads = m_pGL->Find("BufferData", {GL_ELEMENT_ARRAY_BUFFER, 60});
	ASSERT_EQ(uploads.size(), 1u);
	const UI16* sent = reinterpret_cast<const UI16*>(uploads[0].data.data());
	EXPECT_EQ(sent[9], 9);
	EXPECT_EQ(sent[29], 29);
}

TEST_F(RenderGLTablesTest, VertexUpdatesUploadTheirRangeAsTheUsageSays) {
	SVertexBuffer dynamic;
	dynamic.Create(0x101, 20, PRIM_TRIANGLES, 0);
	dynamic.Lock(0, 20);
	dynamic.Unlock(20); // the first upload: the whole store
	m_pGL->Clear();
	dynamic.Lock(10, 5);
	dynamic.Unlock(5);
	// A vertex of this format takes 16 bytes, so 5 vertices from vertex 10 are 80 bytes at offset
	// 160.
	EXPECT_EQ(m_pGL->Count("BufferSubData", {GL_ARRAY_BUFFER, 10 * 16, 5 * 16}), 1u) << m_pGL->Text();

	SVertexBuffer respecified;
	// With this usage an update replaces the store instead of patching it: locking 4 vertices
	// leads to a BufferData of 64 bytes, not the 320 of the full buffer.
	respecified.Create(0x101, 20, PRIM_TRIANGLES, 2 | 4);
	respecified.Lock(0, 20);
	respecified.Unlock(20);
	m_pGL->Clear();
	respecified.Lock(0, 4);
	respecified.Unlock(4);
	EXPECT_EQ(m_pGL->Count("BufferData", {GL_ARRAY_BUFFER, 4 * 16, 1, GL_DYNAMIC_DRAW}), 1u) << m_pGL->Text();
}

TEST_F(RenderGLTablesTest, AStaticBufferCannotBeLockedAfterItsUploadAndKeepsItsStore) {
	SVertexBuffer vb;
	vb.Create(0x101, 4, PRIM_TRIANGLES, 1);
	ASSERT_NE(vb.Lock(0, 4), nullptr);
	vb.Unlock(4);
	EXPECT_EQ(m_pGL->Count("BufferData", {GL_ARRAY_BUFFER, 64, 1, GL_STATIC_DRAW}), 1u);
	m_pGL->Clear();
	// The first upload ends the writable life of a static buffer, so callers have to expect null
	// from a later lock.
	EXPECT_EQ(vb.Lock(0, 4), nullptr);
	// An unlock without a successful lock must neither upload nor take the unsigned lock count
	// below zero.
	vb.Unlock(4);
	EXPECT_EQ(m_pGL->Count("BufferData") + m_pGL->Count("BufferSubData"), 0u) << m_pGL->Text();
	EXPECT_EQ(CBufferData_GLES20::Of(vb.m_spData)->GetLockCount(), 0u);
}

TEST(GLES20ExtensionsTest, ParseDecidesTheTwelveIds) {
	struct SCase {
		const char* text;
		UI32 major;
		UI32 flags;
	};
	// These three bits are set whatever the text and version say, even for null text.
	const UI32 always = (1u << 5) | (1u << 9) | (1u << 10);
	// Bit 6 follows the major version: naming GL_EXT_texture_storage at version 2 does not set it,
	// while the last case has it without that name.
	const SCase cases[] = {
		{"", 0, always},
		{nullptr, 0, always},
		{"GL_EXT_texture_storage", 2, always},
		{"GL_EXT_texture_storage", 3, always | (1u << 6)},
		{"GL_OES_depth24", 0, always | (1u << 2)},
		{"GL_NV_depth_buffer_float", 0, always},
		{"GL_OES_depth_texture_cube_map", 0, always | (1u << 1)},
		{"GL_EXT_blend_minmax GL_OES_texture_float", 0xFFFFFFFF, always | (1u << 6) | (1u << 8) | (1u << 11)},
	};
	for (const SCase& c : cases) {
		GLES20_Extensions extensions;
		extensions.Parse(c.text, c.major);
		EXPECT_EQ(extensions.GetFlags(), c.flags) << (c.text ? c.text : "null") << " " << c.major;
		// Valid ids are 0 to 11. Anything larger has to answer false, including values too big to
		// be a shift count.
		EXPECT_FALSE(extensions.HasExtension(12));
		EXPECT_FALSE(extensions.HasExtension(0xFFFFFFFF));
	}
}

TEST(GLES20RenderTargetTest, TheViewsFramebufferIsWrappedAndItsObjectsFreedOnTheNextWrap) {
	CGLRecorder gl;
	TSmartPtr<GLES20_RenderTarget> spView = new GLES20_RenderTarget();
	EXPECT_FALSE(spView->IsValid());
	EXPECT_EQ(spView->GetInternalFormat(), UI32(GL_RGBA));
	// The last argument picks the format: 16 gives GL_RGB565, 24 gives GL_RGB and 32 gives
	// GL_RGBA.
	ASSERT_TRUE(spView->InitFromView(320, 240, 40, 41, 42, 1, 16));
	EXPECT_TRUE(spView->IsValid());
	EXPECT_EQ(spView->GetType(), 4);
	EXPECT_EQ(spView->GetInternalFormat(), UI32(GL_RGB565));
	EXPECT_TRUE(spView->HasDepth());
	EXPECT_TRUE(spView->HasStencil());
	EXPECT_EQ(gl.Count("TexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 320, 240, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}), 1u) << gl.Text();
	const UI32 screenCopy = spView->GetScreenCopyTexture();
	gl.Clear();
	// Wrapping again frees what the first wrap held: its framebuffer, two renderbuffers and the
	// screen copy texture. A caller must not reuse those names afterwards.
	ASSERT_TRUE(spView->InitFromView(640, 480, 50, 51, 52, GLES20_RenderTarget::NONE, 32));
	EXPECT_EQ(gl.Count("DeleteFramebuffers"), 1u);
	EXPECT_EQ(gl.Count("DeleteRenderbuffers"), 2u);
	EXPECT_EQ(gl.Count("DeleteTextures"), 1u);
	EXPECT_NE(spView->GetScreenCopyTexture(), screenCopy);
	EXPECT_EQ(spView->GetInternalFormat(), UI32(GL_RGBA));
	EXPECT_FALSE(spView->HasStencil());
	// A stencil argument of 0 still counts as having a stencil, as the clear below shows; NONE is
	// the value that means there is none.
	spView->InitFromView(8, 8, 60, 61, 62, 0, 24);
	EXPECT_EQ(spView->GetInternalFormat(), UI32(GL_RGB));

	gl.Clear();
	spView->Bind();
	// The viewport waits for a draw, so one is needed before the counts.
	GLES_DrawArrays(GL_POINTS, 0, 0);
	EXPECT_EQ(gl.Count("BindFramebuffer", {GL_FRAMEBUFFER, 60}), 1u);
	EXPECT_EQ(gl.Count("Viewport", {0, 0, 8, 8}), 1u);
	// Colour alone still clears the stencil of a target that has one.
	gl.Clear();
	spView->Clear(true, false);
	EXPECT_EQ(gl.Count("Clear", {GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}), 1u) << gl.Text();
	spView->ReleaseGL();
	EXPECT_FALSE(spView->IsValid());
	EXPECT_FALSE(spView->HasDepth());

	// The platform's untyped pointer is read as a target only when it is one.
	int notATarget = 0;
	// The untyped pointer must be made from an IRenderTarget pointer, as GetDefaultRenderTarget
	// does, because a base class may sit at another address than the full object.
	EXPECT_EQ(GLES20_RenderTarget::FromPlatformPointer(static_cast<IRenderTarget*>(spView.Get())), spView.Get());
	EXPECT_EQ(GLES20_RenderTarget::FromPlatformPointer(&notATarget), nullptr);
	EXPECT_EQ(GLES20_RenderTarget::FromPlatformPointer(nullptr), nullptr);
}

TEST_F(RenderGLTablesTest, DrawTargetNeedsATargetAndAShaderThatBegins) {
	CRenderGL3 device3;
	CRenderGL3::Install(&device3);
	TSmartPtr<GLES20_RenderTarget> spTarget = new GLES20_RenderTarget();
	spTarget->InitFromView(32, 16, 70, 71, 72, GLES20_RenderTarget::NONE, 32);
	CShader refusing; // the plain shader's copy begins nothing
	// InitFromView makes GL calls of its own, so they are dropped before the refused draws are
	// counted.
	m_pGL->Clear();
	device3.DrawTarget(nullptr, CShaderFactory::GetShaderByID(SHADER_COPY));
	device3.DrawTarget(spTarget, nullptr);
	device3.DrawTarget(spTarget, &refusing);
	EXPECT_EQ(m_pGL->Calls().size(), 0u) << m_pGL->Text();
	// device3 is a local, so it has to be uninstalled before it goes out of scope.
	CRenderGL3::Install(nullptr);
}
