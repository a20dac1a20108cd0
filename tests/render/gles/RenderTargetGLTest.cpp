// Off-screen render targets on Mesa and the device operations over them:
// formats and sampling, cube maps, four colour attachments with their own
// clear colours, attachment selection, blits, invalidation, clears, target
// drawing, copies, fills, the device's bound-target record, which a
// bound target that dies hands back to the view, and the device's pool,
// which gives a target let go of to the next equal description.
#include "engine/render/gles/GLES30_RenderTarget.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/gles/TextureGLES.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/render/shader/ShaderProgram.h"
#include "tests/render/gles/GLRecorder.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES3/gl31.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace vorn;
using namespace vorn::test;

namespace {

SRenderTargetDesc Desc(I32 type, UI32 flags, I32 w, I32 h, I32 code = 0) {
	SRenderTargetDesc desc;
	desc.m_iType = type;
	desc.m_uiFlags = flags;
	desc.m_iWidth = w;
	desc.m_iHeight = h;
	desc.m_aAttachments[0].m_iFormat = code;
	return desc;
}

GLint Param(GLenum target, GLuint name, GLenum what, bool level = false) {
	GLint value = -1;
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(target, name);
	if (level)
		glGetTexLevelParameteriv(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target, 0, what, &value);
	else
		glGetTexParameteriv(target, what, &value);
	glBindTexture(target, 0);
	GLES_ResetCache();
	return value;
}

GLuint BoundFramebuffer() {
	GLint bound = -1;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
	return GLuint(bound);
}

unsigned ReadAttachment(GLuint framebuffer, UI32 attachment) {
	glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
	glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
	const unsigned pixel = ReadPixel(1, 1);
	glReadBuffer(GL_COLOR_ATTACHMENT0);
	return pixel;
}

// A 64 x 64 screen with the OpenGL ES 3 device installed and a frame begun.
class RenderTargetGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		m_pScreen = std::make_unique<SGLTestScreen>(64, 64);
		m_pPlatform = m_pScreen->m_pPlatform.get();
		m_pDevice = m_pScreen->m_pDevice.get();
	}

	TSmartPtr<GLES30_RenderTarget> Make(const SRenderTargetDesc& desc) {
		return TSmartPtr<GLES30_RenderTarget>(static_cast<GLES30_RenderTarget*>(m_pDevice->CreateRenderTarget(desc).Get()));
	}

	std::unique_ptr<SGLTestScreen> m_pScreen;
	CGLTestPlatform* m_pPlatform = nullptr;
	CRenderGL3* m_pDevice = nullptr;
};

} // namespace

TEST_F(RenderTargetGLTest, ColourTargetsTakeTheirFormatFromTheCodeOrTheFlags) {
	const struct {
		UI32 flags;
		I32 code;
		GLint format;
	} cases[] = {
		{0x0, 0, GL_RGB565}, {0x40, 0, GL_RGB8}, {0x1, 0, GL_RGBA4}, {0x41, 0, GL_RGBA8},
		{0x0, 6, GL_RGBA16F}, {0x1, 8, GL_R8},
	};
	// Making a target leaves the screen bound.
	const GLuint screen = BoundFramebuffer();
	for (const auto& c : cases) {
		TSmartPtr<GLES30_RenderTarget> spTarget = Make(Desc(0, c.flags, 16, 8, c.code));
		ASSERT_NE(spTarget.Get(), nullptr) << c.flags << " " << c.code;
		EXPECT_EQ(Param(GL_TEXTURE_2D, spTarget->m_idTexture, GL_TEXTURE_INTERNAL_FORMAT, true), c.format) << c.flags;
		EXPECT_EQ(BoundFramebuffer(), screen);
	}
	// The OpenGL ES 2 target makes its image from the unsized format.
	GLES20_RenderTarget es2;
	ASSERT_TRUE(es2.Init(Desc(0, 0x0, 16, 8)));
	EXPECT_EQ(Param(GL_TEXTURE_2D, es2.m_idTexture, GL_TEXTURE_INTERNAL_FORMAT, true), GL_RGB);
	EXPECT_EQ(Param(GL_TEXTURE_2D, es2.m_idTexture, GL_TEXTURE_RED_SIZE, true), 5);

	const struct {
		UI32 flags;
		GLint min, mag, wrap;
	} sampling[] = {
		{0x2 | 0x100, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
		{0x100, GL_NEAREST, GL_NEAREST, GL_REPEAT},
		{0x4 | 0x8, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
	};
	for (const auto& s : sampling) {
		TSmartPtr<GLES30_RenderTarget> spTarget = Make(Desc(0, s.flags, 16, 16));
		ASSERT_NE(spTarget.Get(), nullptr);
		EXPECT_EQ(Param(GL_TEXTURE_2D, spTarget->m_idTexture, GL_TEXTURE_MIN_FILTER), s.min) << s.flags;
		EXPECT_EQ(Param(GL_TEXTURE_2D, spTarget->m_idTexture, GL_TEXTURE_MAG_FILTER), s.mag) << s.flags;
		EXPECT_EQ(Param(GL_TEXTURE_2D, spTarget->m_idTexture, GL_TEXTURE_WRAP_S), s.wrap) << s.flags;
	}
	// A depth texture target, and a description no target can build.
	TSmartPtr<GLES30_RenderTarget> spDepth = Make(Desc(3, 0, 16, 16));
	ASSERT_NE(spDepth.Get(), nullptr);
	EXPECT_FALSE(spDepth->HasDepth());
	EXPECT_EQ(m_pDevice->CreateRenderTarget(Desc(7, 0, 16, 16)), nullptr);
	EXPECT_EQ(m_pDevice->CreateRenderTarget(Desc(0, 0, 0, 16)), nullptr);
}

TEST_F(RenderTargetGLTest, CubeMapsAreSquareWithTheirWholeMipChain) {
	TSmartPtr<GLES30_RenderTarget> spCube = Make(Desc(2, 0x100 | 0x20, 256, 256));
	ASSERT_NE(spCube.Get(), nullptr);
	EXPECT_EQ(Param(GL_TEXTURE_CUBE_MAP, spCube->m_idTexture, GL_TEXTURE_IMMUTABLE_LEVELS), 9);
	EXPECT_TRUE(spCube->HasDepth());
	spCube->BindCubeFace(3);
	EXPECT_TRUE(spCube->IsValid());
	EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
	EXPECT_EQ(m_pDevice->CreateRenderTarget(Desc(2, 0x100, 256, 128)), nullptr);
	TSmartPtr<GLES30_RenderTarget> spSingle = Make(Desc(2, 0, 32, 32));
	ASSERT_NE(spSingle.Get(), nullptr);
	EXPECT_EQ(Param(GL_TEXTURE_CUBE_MAP, spSingle->m_idTexture, GL_TEXTURE_IMMUTABLE_LEVELS), 1);
}

TEST_F(RenderTargetGLTest, FourAttachmentsEachClearToTheirOwnColour) {
	SRenderTargetDesc desc = Desc(5, 0x80, 8, 8);
	desc.m_iColorAttachments = 4;
	const Color4 colours[4] = {Color4(1, 1, 0, 0), Color4(1, 0, 1, 0), Color4(1, 0, 0, 1), Color4(0.5f, 1, 1, 0)};
	for (int i = 0; i < 4; ++i) {
		desc.m_aAttachments[i].m_iFormat = 1;
		desc.m_aAttachments[i].m_colClear = colours[i];
	}
	const GLuint before = BoundFramebuffer();
	TSmartPtr<GLES30_RenderTarget> spTarget = Make(desc);
	ASSERT_NE(spTarget.Get(), nullptr);
	EXPECT_EQ(BoundFramebuffer(), before);
	EXPECT_EQ(spTarget->GetAttachmentCount(), 4u);
	EXPECT_EQ(spTarget->m_idStencilbuffer, 2u);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.5f, 0.0f)); // attachment 0 clears with the device's colour
	m_pDevice->SetRenderTarget(spTarget, 0, 0);
	const unsigned expected[4] = {0x008000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF0080u};
	for (UI32 i = 0; i < 4; ++i) {
		const unsigned pixel = ReadAttachment(spTarget->m_idFramebuffer, i);
		EXPECT_NEAR(int(pixel >> 24), int(expected[i] >> 24), 1) << i << std::hex << " " << pixel;
		EXPECT_NEAR(int((pixel >> 16) & 0xFF), int((expected[i] >> 16) & 0xFF), 1) << i << std::hex << " " << pixel;
		EXPECT_NEAR(int((pixel >> 8) & 0xFF), int((expected[i] >> 8) & 0xFF), 1) << i << std::hex << " " << pixel;
		EXPECT_NEAR(int(pixel & 0xFF), int(expected[i] & 0xFF), 1) << i << std::hex << " " << pixel;
	}
	GLES_ResetCache();
	m_pDevice->SetRenderTarget(nullptr, 1, 1);

	// More attachments than the target has records for: refused, nothing kept (ASan).
	desc.m_iColorAttachments = 5;
	EXPECT_EQ(m_pDevice->CreateRenderTarget(desc), nullptr);
}

TEST_F(RenderTargetGLTest, SelectionSkipsAttachmentsTheTargetDoesNotHave) {
	SRenderTargetDesc desc = Desc(5, 0, 8, 8);
	desc.m_iColorAttachments = 3;
	TSmartPtr<GLES30_RenderTarget> spTarget = Make(desc);
	ASSERT_NE(spTarget.Get(), nullptr);
	spTarget->SelectAttachment(7);
	ASSERT_EQ(spTarget->m_uiSelectedCount, 3u);
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_EQ(spTarget->m_aSelected[i], spTarget->m_aAttachments[i].idTexture);
	spTarget->SelectAttachment(1);
	EXPECT_EQ(spTarget->m_uiSelectedCount, 1u);
	EXPECT_EQ(spTarget->m_aSelected[0], spTarget->m_aAttachments[1].idTexture);
	const UI32 list[3] = {2, 5, 0};
	spTarget->SelectAttachments(3, list);
	ASSERT_EQ(spTarget->m_uiSelectedCount, 2u);
	EXPECT_EQ(spTarget->m_aSelected[0], spTarget->m_aAttachments[2].idTexture);
	EXPECT_EQ(spTarget->m_aSelected[1], spTarget->m_aAttachments[0].idTexture);
	spTarget->SelectAttachments(9, nullptr);
	EXPECT_EQ(spTarget->m_uiSelectedCount, 1u);
}

TEST_F(RenderTargetGLTest, ABlitLeavesTheBoundTargetBoundForTheNextDraw) {
	TSmartPtr<GLES30_RenderTarget> spA = Make(Desc(0, 0x41, 16, 16));
	TSmartPtr<GLES30_RenderTarget> spB = Make(Desc(0, 0x41, 16, 16));
	TSmartPtr<GLES30_RenderTarget> spC = Make(Desc(0, 0x41, 16, 16));
	ASSERT_TRUE(spA && spB && spC);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 1.0f, 0.0f));
	m_pDevice->SetRenderTarget(spC, 0, 1); // C: green
	m_pDevice->SetRenderTarget(spA, 1, 1);
	spB->BlitFrom(spC, 1);
	m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.0f, 0.0f));
	m_pDevice->Clear(true, false); // lands in A, the bound target
	GLES_ResetCache();
	glBindFramebuffer(GL_FRAMEBUFFER, spA->m_idFramebuffer);
	EXPECT_EQ(ReadPixel(3, 3), 0xFF0000FFu);
	glBindFramebuffer(GL_FRAMEBUFFER, spB->m_idFramebuffer);
	EXPECT_EQ(ReadPixel(3, 3), 0x00FF00FFu);
	GLES_ResetCache();
}

TEST_F(RenderTargetGLTest, ATargetMadeWhileAnotherIsBoundLeavesThatOneBound) {
	TSmartPtr<GLES30_RenderTarget> spA = Make(Desc(0, 0x307F, 16, 16));
	ASSERT_TRUE(spA);
	m_pDevice->SetRenderTarget(spA, 1, 1);
	TSmartPtr<GLES30_RenderTarget> spB = Make(Desc(0, 0x247, 8, 8));
	ASSERT_TRUE(spB);
	EXPECT_EQ(BoundFramebuffer(), spA->m_idFramebuffer);
	// A's unbind invalidates A's depth, not the screen's.
	m_pDevice->SetRenderTarget(spB, 1, 1);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	m_pDevice->SetRenderTarget(nullptr, 1, 1);
}

TEST_F(RenderTargetGLTest, ATargetDestroyedWhileBoundHandsTheDeviceBackToTheView) {
	GLES20_RenderTarget* pView = m_pPlatform->GetView();
	ASSERT_NE(pView, nullptr);
	{
		// Made outside the device's pool, which would keep it.
		TSmartPtr<GLES30_RenderTarget> spDoomed(new GLES30_RenderTarget());
		ASSERT_TRUE(spDoomed->Init(Desc(0, 0x41, 16, 16)));
		m_pDevice->SetRenderTarget(spDoomed, 0, 0);
	}
	EXPECT_EQ(m_pDevice->GetCurrentTarget(), static_cast<IRenderTarget*>(pView));
	EXPECT_EQ(BoundFramebuffer(), pView->m_idFramebuffer);
	EXPECT_EQ(m_pDevice->GetViewport()[2], 64);

	// This frame's bind of the screen clears the view.
	m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.0f, 0.0f));
	m_pDevice->SetRenderTarget(nullptr, 0, 0);
	GLES_ResetCache();
	glBindFramebuffer(GL_FRAMEBUFFER, pView->m_idFramebuffer);
	EXPECT_EQ(ReadPixel(40, 40), 0xFF0000FFu);
	GLES_ResetCache();
	// The next frame starts on the view's framebuffer: its clears land there.
	m_pDevice->BeginFrame();
	EXPECT_EQ(BoundFramebuffer(), pView->m_idFramebuffer);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 1.0f));
	m_pDevice->Clear(true, true);
	EXPECT_EQ(ReadPixel(40, 40), 0x0000FFFFu);

	// A target that dies unbound changes nothing.
	IRenderTarget* pCurrent = m_pDevice->GetCurrentTarget();
	TSmartPtr<GLES30_RenderTarget> spOther = Make(Desc(0, 0x41, 16, 16));
	ASSERT_TRUE(spOther);
	spOther = nullptr;
	EXPECT_EQ(m_pDevice->GetCurrentTarget(), pCurrent);
	EXPECT_EQ(BoundFramebuffer(), pView->m_idFramebuffer);
}

TEST_F(RenderTargetGLTest, ATargetLetGoComesBackAsNewForAnEqualDescription) {
	SRenderTargetDesc desc = Desc(5, 0x80, 8, 8);
	desc.m_iColorAttachments = 2;
	desc.m_aAttachments[0].m_iFormat = desc.m_aAttachments[1].m_iFormat = 1;
	desc.m_aAttachments[1].m_colClear = Color4(1, 0, 1, 0);
	const UI32 idleBefore = m_pDevice->GetTargetPool().GetIdleCount();
	TSmartPtr<GLES30_RenderTarget> spFirst = Make(desc);
	ASSERT_TRUE(spFirst);
	GLES30_RenderTarget* pFirst = spFirst.Get();
	// Its owner draws, changes its clear colours, selection and invalidation.
	m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.0f, 0.0f));
	m_pDevice->SetRenderTarget(spFirst, 0, 0);
	ASSERT_NE(ReadAttachment(spFirst->m_idFramebuffer, 1), 0u);
	spFirst->SetAttachmentClearColor(1, Color4(1, 0, 0, 1));
	spFirst->SelectAttachment(1);
	spFirst->SetDrawBuffers(0x2);
	spFirst->m_bEnableInvalidate = false;
	m_pDevice->SetRenderTarget(nullptr, 1, 1);
	// A scissor and masks the owner of the screen asked for stay asked for.
	GLES_Enable(GL_SCISSOR_TEST);
	GLES_ColorMask(0, 0, 0, 0);
	spFirst = nullptr;
	EXPECT_EQ(m_pDevice->GetTargetPool().GetIdleCount(), idleBefore + 1);

	const GLuint bound = BoundFramebuffer();
	TSmartPtr<GLES30_RenderTarget> spSecond = Make(desc);
	EXPECT_EQ(spSecond.Get(), pFirst);
	EXPECT_EQ(BoundFramebuffer(), bound);
	EXPECT_TRUE(GLES_IsEnabled(GL_SCISSOR_TEST));
	GLES_Disable(GL_SCISSOR_TEST);
	GLES_ColorMask(1, 1, 1, 1);
	// Storage zero in both attachments, as fresh storage is.
	EXPECT_EQ(ReadAttachment(spSecond->m_idFramebuffer, 0), 0u);
	EXPECT_EQ(ReadAttachment(spSecond->m_idFramebuffer, 1), 0u);
	GLES_ResetCache();
	// The description's green, not the owner's blue.
	EXPECT_EQ(spSecond->m_aAttachments[1].afClear[1], 1.0f);
	EXPECT_EQ(spSecond->m_aAttachments[1].afClear[2], 0.0f);
	EXPECT_EQ(spSecond->m_uiSelectedCount, 0u);
	EXPECT_TRUE(spSecond->m_bEnableInvalidate);
	EXPECT_FALSE(spSecond->m_bColorBlank);
	// Both attachments drawn again: the owner's draw buffers went with it.
	m_pDevice->SetRenderTarget(spSecond, 0, 0);
	EXPECT_NE(ReadAttachment(spSecond->m_idFramebuffer, 0), 0u);
	EXPECT_NE(ReadAttachment(spSecond->m_idFramebuffer, 1), 0u);
	GLES_ResetCache();
	m_pDevice->SetRenderTarget(nullptr, 1, 1);

	// One still held is never handed out twice; another size is another target.
	TSmartPtr<GLES30_RenderTarget> spThird = Make(desc);
	ASSERT_TRUE(spThird);
	EXPECT_NE(spThird.Get(), spSecond.Get());
	desc.m_iWidth = 16;
	TSmartPtr<GLES30_RenderTarget> spWider = Make(desc);
	ASSERT_TRUE(spWider);
	EXPECT_NE(spWider.Get(), pFirst);
	EXPECT_EQ(spWider->GetWidth(), 16u);

	// Let go of for longer than the pool waits, a target goes for good.
	TWeakRef<IRenderTarget> wider(spWider.Get());
	spWider = nullptr;
	for (UI32 i = 0; i < CGLRenderTargetPool::MAX_IDLE_FRAMES; ++i)
		m_pDevice->BeginFrame();
	EXPECT_TRUE(wider.Get());
	m_pDevice->BeginFrame();
	EXPECT_FALSE(wider.Get());
}

// A screen that has settled lets the targets it did not take back go at
// once; one still held stays its owner's and comes back when let go.
TEST_F(RenderTargetGLTest, IdleTargetsGoAtOnceWhenDroppedAndHeldOnesComeBackLater) {
	const SRenderTargetDesc desc = Desc(5, 0x80, 8, 8);
	TSmartPtr<GLES30_RenderTarget> spIdle = Make(desc);
	TSmartPtr<GLES30_RenderTarget> spHeld = Make(desc);
	ASSERT_TRUE(spIdle && spHeld);
	const TWeakRef<IRenderTarget> idle(spIdle.Get());
	GLES30_RenderTarget* pHeld = spHeld.Get();
	spIdle = nullptr;
	ASSERT_TRUE(idle.Get());
	m_pDevice->DropIdleTargets();
	EXPECT_FALSE(idle.Get());
	EXPECT_EQ(m_pDevice->GetTargetPool().GetIdleCount(), 0u);
	spHeld = nullptr;
	EXPECT_EQ(m_pDevice->GetTargetPool().GetIdleCount(), 1u);
	TSmartPtr<GLES30_RenderTarget> spAgain = Make(desc);
	EXPECT_EQ(spAgain.Get(), pHeld);
}

TEST_F(RenderTargetGLTest, AFramesFirstBindOfTheScreenBindsTheViewAndClearsWhatItAsks) {
	GLES20_RenderTarget* pView = m_pPlatform->GetView();
	ASSERT_NE(pView, nullptr);
	TSmartPtr<GLES30_RenderTarget> spTarget = Make(Desc(0, 0x41, 16, 16));
	ASSERT_TRUE(spTarget);
	// Last frame ended on a target of its own (cleared blue); the new frame
	// records none.
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 1.0f));
	m_pDevice->SetRenderTarget(spTarget, 0, 0);
	m_pDevice->BeginFrame();
	ASSERT_EQ(m_pDevice->GetCurrentTarget(), nullptr);
	SRenderStats stats;
	m_pDevice->SetStats(&stats);
	m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.0f, 0.0f));
	m_pDevice->SetRenderTarget(nullptr, 0, 0);
	EXPECT_EQ(m_pDevice->GetCurrentTarget(), static_cast<IRenderTarget*>(pView));
	EXPECT_EQ(BoundFramebuffer(), pView->m_idFramebuffer);
	EXPECT_EQ(ReadPixel(40, 40), 0xFF0000FFu);
	EXPECT_EQ(stats.m_TargetBinds.m_uiValue, 1u);

	// The screen again while it is bound: no bind, but a clear where asked.
	const GLuint targetFramebuffer = spTarget->m_idFramebuffer;
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 1.0f, 0.0f));
	m_pDevice->SetRenderTarget(nullptr, 1, 1);
	EXPECT_EQ(ReadPixel(40, 40), 0xFF0000FFu);
	m_pDevice->SetRenderTarget(nullptr, 0, 1);
	EXPECT_EQ(ReadPixel(40, 40), 0x00FF00FFu);
	EXPECT_EQ(stats.m_TargetBinds.m_uiValue, 1u);
	m_pDevice->SetStats(nullptr);
	// The target kept its own picture.
	EXPECT_EQ(ReadAttachment(targetFramebuffer, 0), 0x0000FFFFu);
	GLES_ResetCache();
}

TEST_F(RenderTargetGLTest, DrawingCopyingAndFillingGoThroughTheTargets) {
	// A constant-colour program for the copy shader.
	// The copy shader owns the program it is given.
	CShaderProgramExtension* pConstant = new CShaderProgramExtension(0x54434F4C, "copy.vsh", "clear.fsh");
	pConstant->Create(-1, nullptr, nullptr);
	pConstant->Bind(false);
	CShaderProgram* pProgram = m_pDevice->GetShaderFactory()->GetCurrentProgram();
	ASSERT_NE(pProgram, nullptr);
	glUniform4f(pProgram->GetUniformLocation("u_clearColor"), 0.0f, 0.0f, 1.0f, 1.0f);
	CShaderCopy constant;
	constant.SetProgram(pConstant);
	TSmartPtr<GLES30_RenderTarget> spTarget = Make(Desc(0, 0x41, 64, 64));
	ASSERT_NE(spTarget.Get(), nullptr);
	IRenderTarget* pRecorded = m_pDevice->GetCurrentTarget();
	m_pDevice->DrawTarget(spTarget, &constant);
	// DrawTarget binds the target's framebuffer but leaves the device's record alone.
	EXPECT_EQ(m_pDevice->GetCurrentTarget(), pRecorded);
	std::string why;
	EXPECT_TRUE(MatchesGolden("target_constant.png", ReadPixels(0, 0, 64, 64), 64, 64, 1, &why)) << why;
	SRenderStats stats;
	m_pDevice->SetStats(&stats);
	m_pDevice->SetRenderTarget(nullptr, 1, 1); // the screen while the screen is bound: nothing
	EXPECT_EQ(stats.m_TargetBinds.m_uiValue, 0u);
	m_pDevice->SetRenderTarget(spTarget, 1, 1);
	m_pDevice->SetRenderTarget(nullptr, 1, 1); // unbinds the target: the view's framebuffer again
	EXPECT_EQ(stats.m_TargetBinds.m_uiValue, 2u);

	// Copies: to itself or from nothing, nothing; to the screen, the target's pixels.
	m_pDevice->CopyTarget(spTarget, spTarget, nullptr, 0);
	m_pDevice->CopyTarget(nullptr, nullptr, nullptr, 0);
	EXPECT_EQ(stats.m_FullScreenCopies.m_uiValue, 0u);
	m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_pDevice->Clear(true, true);
	m_pDevice->BlitToScreen(spTarget, nullptr);
	EXPECT_TRUE(MatchesGolden("target_constant.png", ReadPixels(0, 0, 64, 64), 64, 64, 1, &why)) << why;
	EXPECT_EQ(spTarget->GetTexture(), spTarget->GetTexture());
	EXPECT_EQ(spTarget->GetTexture()->GetSize().iWidth, 64);

	// A fill clears the target to opaque black, which stays the clear colour.
	m_pDevice->FillTarget(spTarget, &constant);
	const Color4& clear = m_pDevice->GetClearColor();
	EXPECT_EQ(clear.a, 1.0f);
	EXPECT_EQ(clear.r + clear.g + clear.b, 0.0f);
	EXPECT_EQ(m_pDevice->GetCurrentTarget(), m_pPlatform->GetView()); // the screen again

	// One bind counted per SetRenderTarget; the same target again does nothing.
	const UI32 binds = stats.m_TargetBinds.m_uiValue;
	m_pDevice->SetRenderTarget(spTarget, 1, 1);
	m_pDevice->SetRenderTarget(spTarget, 1, 1);
	EXPECT_EQ(m_pDevice->GetCurrentTarget(), spTarget.Get());
	m_pDevice->SetRenderTarget(nullptr, 1, 1);
	EXPECT_EQ(stats.m_TargetBinds.m_uiValue, binds + 2);
	m_pDevice->SetStats(nullptr);
}

TEST_F(RenderTargetGLTest, APlainCopyOntoItsOwnSizeKeepsEveryTexelAndTheSourcesFilter) {
	// The scaled frame's description (linear, clamped) holding a picture
	// whose every texel differs from its neighbours.
	TSmartPtr<GLES30_RenderTarget> spSource = Make(Desc(0, 0x307F, 16, 16));
	TSmartPtr<GLES30_RenderTarget> spSame = Make(Desc(0, 0x41, 16, 16));
	TSmartPtr<GLES30_RenderTarget> spWide = Make(Desc(0, 0x41, 32, 16));
	ASSERT_TRUE(spSource && spSame && spWide);
	UI8 picture[16 * 16 * 4];
	for (int y = 0; y < 16; ++y)
		for (int x = 0; x < 16; ++x) {
			UI8* p = picture + (y * 16 + x) * 4;
			p[0] = UI8(x * 16);
			p[1] = UI8(y * 16);
			p[2] = UI8(((x + y) & 1) * 255);
			p[3] = 255;
		}
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, spSource->m_idTexture);
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, picture);
	glBindTexture(GL_TEXTURE_2D, 0);
	GLES_ResetCache();

	m_pDevice->CopyTarget(spSource, spSame, nullptr, 0);
	m_pDevice->CopyTarget(spSource, spWide, nullptr, 0);
	GLES_ResetCache();
	UI8 copied[16 * 16 * 4] = {};
	glBindFramebuffer(GL_FRAMEBUFFER, spSame->m_idFramebuffer);
	glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, copied);
	EXPECT_EQ(std::memcmp(copied, picture, sizeof(picture)), 0);
	// Stretched, the copy still blends: the second pixel of a row lies a
	// quarter of the way from the first texel to the second.
	glBindFramebuffer(GL_FRAMEBUFFER, spWide->m_idFramebuffer);
	UI8 stretched[4] = {};
	glReadPixels(1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, stretched);
	EXPECT_GT(stretched[0], 0);
	EXPECT_LT(stretched[0], 16);
	GLES_ResetCache();
	EXPECT_EQ(Param(GL_TEXTURE_2D, spSource->m_idTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
	EXPECT_EQ(Param(GL_TEXTURE_2D, spSource->m_idTexture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(RenderTargetGLTest, ColourClearsTakeTheStencilAndUnbindInvalidatesTheDepth) {
	TSmartPtr<GLES30_RenderTarget> spPacked = Make(Desc(0, 0x80, 8, 8));
	TSmartPtr<GLES30_RenderTarget> spDepth = Make(Desc(0, 0x20, 8, 8));
	SRenderTargetDesc desc = Desc(5, 0x80, 8, 8);
	desc.m_iColorAttachments = 2;
	TSmartPtr<GLES30_RenderTarget> spFour = Make(desc);
	ASSERT_TRUE(spPacked && spDepth && spFour);
	EXPECT_EQ(spPacked->m_idStencilbuffer, 1u);
	EXPECT_EQ(spDepth->m_idStencilbuffer, 0u);
	CGLRecorder recorder;
	spPacked->Clear(true, false);
	spDepth->Clear(true, false);
	const std::vector<SGLCall> clears = recorder.Find("Clear");
	ASSERT_EQ(clears.size(), 2u);
	EXPECT_EQ(GLbitfield(clears[0].args[0]), GLbitfield(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
	EXPECT_EQ(GLbitfield(clears[1].args[0]), GLbitfield(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));

	recorder.Clear();
	spPacked->Unbind();
	spFour->Unbind();
	spFour->m_bEnableInvalidate = false;
	spFour->Unbind();
	const std::vector<SGLCall> invalidated = recorder.Find("InvalidateFramebuffer");
	ASSERT_EQ(invalidated.size(), 2u) << recorder.Text();
	EXPECT_EQ(invalidated[0].args[1], 2.0); // depth and stencil
	EXPECT_EQ(invalidated[1].args[1], 1.0); // the packed depth-stencil texture
}

TEST_F(RenderTargetGLTest, AProgramMadeWhileBuildsWaitForFirstUseIsBuiltAtItsFirstBind) {
	CShaderProgramExtension::SetBuildOnFirstUse(true);
	CShaderProgramExtension waiting(0x54434F4D, "copy.vsh", "clear.fsh");
	waiting.Create(-1, nullptr, nullptr);
	CShaderProgramExtension::SetBuildOnFirstUse(false);
	EXPECT_FALSE(waiting.IsCreated());
	EXPECT_EQ(m_pDevice->GetShaderFactory()->FindProgram(0x54434F4D), nullptr);
	waiting.Bind(false);
	EXPECT_TRUE(waiting.IsCreated());
	CShaderProgram* pProgram = m_pDevice->GetShaderFactory()->GetCurrentProgram();
	ASSERT_NE(pProgram, nullptr);
	EXPECT_EQ(m_pDevice->GetShaderFactory()->FindProgram(0x54434F4D), pProgram);
}
