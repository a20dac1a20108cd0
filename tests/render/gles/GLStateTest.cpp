// The GL state cache on a recording table: which calls reach GL, and when.
#include "engine/render/gles/GLState.h"
#include "tests/render/gles/GLRecorder.h"

#include <gtest/gtest.h>

using namespace vorn;
using vorn::test::CGLRecorder;

TEST(GLStateTest, ABlendTurnedOnAndOffBeforeADrawSendsNothingWhenAlreadyOff) {
	CGLRecorder gl;
	// The cache does not yet know that blending is off, so the draw sends this disable. It is the
	// baseline the enable and disable below return to.
	GLES_Disable(GL_BLEND);
	GLES_DrawArrays(GL_TRIANGLES, 0, 3);
	EXPECT_EQ(gl.Count("Disable", {GL_BLEND}), 1u);
	gl.Clear();
	// The disable replaces the enable while both are pending. At the draw the wanted value equals
	// the one last sent, so neither goes out.
	GLES_Enable(GL_BLEND);
	GLES_Disable(GL_BLEND);
	GLES_DrawArrays(GL_TRIANGLES, 0, 3);
	EXPECT_EQ(gl.Count("Enable", {GL_BLEND}), 0u);
	EXPECT_EQ(gl.Count("Disable", {GL_BLEND}), 0u);
	EXPECT_EQ(gl.Count("DrawArrays"), 1u);
}

TEST(GLStateTest, CapabilitiesOutsideTheTableNeverReachGL) {
	CGLRecorder gl;
	GLES_Enable(GL_RASTERIZER_DISCARD);
	// A draw and a clear both flush pending state, so a capability that was merely deferred would
	// show up in the count.
	GLES_DrawArrays(GL_TRIANGLES, 0, 3);
	GLES_Clear(GL_COLOR_BUFFER_BIT);
	EXPECT_EQ(gl.Count("Enable"), 0u);
}

TEST(GLStateTest, AnUntrackedUnitAppliesThePendingBindingsThenBindsAtOnce) {
	CGLRecorder gl;
	GLES_ActiveTexture(GL_TEXTURE0 + 3);
	GLES_BindTexture(GL_TEXTURE_2D, 7);
	GLES_ActiveTexture(GL_TEXTURE0 + 31);
	EXPECT_EQ(gl.Calls().size(), 0u);
	// Unit 31 is not tracked, so its bind cannot wait for a draw. The bind of 7 still pending for
	// unit 3 goes out first, then unit 31 is selected and 9 bound to it.
	GLES_BindTexture(GL_TEXTURE_2D, 9);
	const std::string expected = "ActiveTexture(" + std::to_string(GL_TEXTURE0 + 3) + ")\nBindTexture(" +
		std::to_string(GL_TEXTURE_2D) + ",7)\nActiveTexture(" + std::to_string(GL_TEXTURE0 + 31) + ")\nBindTexture(" +
		std::to_string(GL_TEXTURE_2D) + ",9)\n";
	EXPECT_EQ(gl.Text(), expected);
}

TEST(GLStateTest, AClearSendsTheMasksFirstAndNoBlendState) {
	CGLRecorder gl;
	GLES_ColorMask(0, 0, 0, 0);
	GLES_BlendFunc(GL_ONE, GL_ONE);
	// The colour mask affects a clear and must be in force before it. Blending does not, so its
	// factors stay pending.
	GLES_Clear(GL_COLOR_BUFFER_BIT);
	const int mask = gl.IndexOf("ColorMask", {0, 0, 0, 0});
	// A negative index would satisfy the less-than check below, so a mask that was never sent has
	// to stop the test here.
	ASSERT_GE(mask, 0);
	EXPECT_LT(mask, gl.IndexOf("Clear"));
	EXPECT_EQ(gl.Count("BlendFunc"), 0u);
}

TEST(GLStateTest, DeletingTexturesForgetsEveryBinding) {
	CGLRecorder gl;
	GLES_ActiveTexture(GL_TEXTURE0);
	GLES_BindTexture(GL_TEXTURE_2D, 5);
	GLES_DrawArrays(GL_TRIANGLES, 0, 3);
	GLES_BindTexture(GL_TEXTURE_2D, 5);
	GLES_DrawArrays(GL_TRIANGLES, 0, 3);
	EXPECT_EQ(gl.Count("BindTexture", {GL_TEXTURE_2D, 5}), 1u);
	// The deleted name is 6, yet 5 has to be sent again: a delete drops the bindings of other
	// textures too. The recorder is not cleared, so the count goes from 1 to 2.
	const GLuint other = 6;
	GLES_DeleteTextures(1, &other);
	GLES_ActiveTexture(GL_TEXTURE0);
	GLES_BindTexture(GL_TEXTURE_2D, 5);
	GLES_DrawArrays(GL_TRIANGLES, 0, 3);
	EXPECT_EQ(gl.Count("BindTexture", {GL_TEXTURE_2D, 5}), 2u);
}

TEST(GLStateTest, DrawAndReadFramebufferBindsLeaveTheCachedFramebuffer) {
	CGLRecorder gl;
	GLES_BindFramebuffer(GL_FRAMEBUFFER, 4);
	GLES_BindFramebuffer(GL_DRAW_FRAMEBUFFER, 9);
	GLES_BindFramebuffer(GL_READ_FRAMEBUFFER, 9);
	// The cached framebuffer is still 4 after the two separate binds, so this one counts as
	// unchanged and is not sent.
	GLES_BindFramebuffer(GL_FRAMEBUFFER, 4);
	EXPECT_EQ(gl.Count("BindFramebuffer", {GL_FRAMEBUFFER, 4}), 1u);
	EXPECT_EQ(gl.Count("BindFramebuffer", {GL_DRAW_FRAMEBUFFER, 9}), 1u);
}

TEST(GLStateTest, AFirstFullyClippedScissorAndAllZeroStencilOpAreSent) {
	CGLRecorder gl;
	// Zeros are real values here, so a first call with them must not be taken for a repeat of an
	// empty cache. Only the second, identical calls are dropped.
	GLES_Scissor(0, 0, 0, 0);
	GLES_StencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
	GLES_StencilFunc(0, 0, 0);
	EXPECT_EQ(gl.Count("Scissor", {0, 0, 0, 0}), 1u);
	EXPECT_EQ(gl.Count("StencilOp", {GL_ZERO, GL_ZERO, GL_ZERO}), 1u);
	EXPECT_EQ(gl.Count("StencilFunc"), 1u);
	GLES_Scissor(0, 0, 0, 0);
	GLES_StencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
	EXPECT_EQ(gl.Count("Scissor"), 1u);
	EXPECT_EQ(gl.Count("StencilOp"), 1u);
}

TEST(GLStateTest, ImmediateCallsAreSentOnlyWhenTheyChange) {
	CGLRecorder gl;
	// No draw follows, so the counts also show that these calls go out when made instead of
	// waiting for a flush.
	GLES_BindBuffer(GL_ARRAY_BUFFER, 3);
	GLES_BindBuffer(GL_ARRAY_BUFFER, 3);
	GLES_UseProgram(2);
	GLES_UseProgram(2);
	GLES_EnableVertexAttribArray(1);
	GLES_EnableVertexAttribArray(1);
	GLES_ClearDepthf(1.0f);
	GLES_ClearDepthf(1.0f);
	EXPECT_EQ(gl.Count("BindBuffer"), 1u);
	EXPECT_EQ(gl.Count("UseProgram"), 1u);
	EXPECT_EQ(gl.Count("EnableVertexAttribArray"), 1u);
	EXPECT_EQ(gl.Count("ClearDepthf"), 1u);
}
