// The sun's shadow through the whole game-world frame on Mesa: the base
// camp's stage with the content's programs, under its still day, seen from
// above one of the yard's crates (a 2-unit cube standing on the ground at
// (0, 18)) with four cascades. The shadow target holds depth alone (a depth
// texture, no colour attachment), so its quarters are read back as depth:
// each cascade drew the yard into its own quarter. On the picture, the
// ground where the crate's top throws its shadow is darker than the ground
// as far from the crate on the sun's side. The frame and the depth target
// go to the test folder for a person.
#include "engine/scene/SGCamera.h"
#include "tests/world/gl/BasecampWorldRig.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr UI32 kShadowFrameW = 320, kShadowFrameH = 240;

// The pixel of the read-back frame (rows from the bottom) a world point lands on.
int ShadowProbeLuma(CSGCamera& camera, const Vec3f& point, const std::vector<unsigned char>& frame, int* pX, int* pY) {
	float at[2] = {};
	if (!camera.ProjectToNormalized(at, point))
		return -1;
	const int x = int((at[0] + 1.0f) * 0.5f * float(kShadowFrameW));
	const int y = int((1.0f - at[1]) * 0.5f * float(kShadowFrameH));
	*pX = x;
	*pY = y;
	if (x < 0 || y < 0 || x >= int(kShadowFrameW) || y >= int(kShadowFrameH))
		return -1;
	const unsigned char* p = &frame[(size_t(y) * kShadowFrameW + size_t(x)) * 4];
	return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
}

// GLES reads no depth with glReadPixels: the depth texture is drawn into a
// colour target of its size, a texel to a pixel, as a high and a low byte,
// and read back from there. Last in a test: it leaves the GL state changed
// under the device.
bool ReadShadowDepth(GLuint texture, int side, std::vector<float>& depth) {
	static const char* const s_pVertex = "#version 300 es\n"
										 "void main() {\n"
										 "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
										 "  gl_Position = vec4(p, 0.0, 1.0);\n"
										 "}\n";
	static const char* const s_pFragment = "#version 300 es\n"
										   "precision highp float;\n"
										   "uniform highp sampler2D depth;\n"
										   "out vec4 colour;\n"
										   "void main() {\n"
										   "  float d = texelFetch(depth, ivec2(gl_FragCoord.xy), 0).r * 255.0;\n"
										   "  colour = vec4(floor(d) / 255.0, fract(d), 0.0, 1.0);\n"
										   "}\n";
	const GLuint program = glCreateProgram();
	const std::pair<GLenum, const char*> stages[] = {{GL_VERTEX_SHADER, s_pVertex}, {GL_FRAGMENT_SHADER, s_pFragment}};
	for (const auto& [kind, source] : stages) {
		const GLuint shader = glCreateShader(kind);
		glShaderSource(shader, 1, &source, nullptr);
		glCompileShader(shader);
		glAttachShader(program, shader);
		glDeleteShader(shader);
	}
	glLinkProgram(program);
	GLint linked = 0;
	glGetProgramiv(program, GL_LINK_STATUS, &linked);
	GLuint colour = 0, framebuffer = 0, vertices = 0;
	glGenTextures(1, &colour);
	glBindTexture(GL_TEXTURE_2D, colour);
	glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, side, side);
	glGenFramebuffers(1, &framebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
	const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	std::vector<unsigned char> bytes(size_t(side) * size_t(side) * 4, 0);
	if (linked && complete) {
		glGenVertexArrays(1, &vertices);
		glBindVertexArray(vertices);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_BLEND);
		glDisable(GL_CULL_FACE);
		glDisable(GL_SCISSOR_TEST);
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		glViewport(0, 0, side, side);
		glUseProgram(program);
		glActiveTexture(GL_TEXTURE0);
		glBindTexture(GL_TEXTURE_2D, texture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
		glUniform1i(glGetUniformLocation(program, "depth"), 0);
		glDrawArrays(GL_TRIANGLES, 0, 3);
		glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
		glDeleteVertexArrays(1, &vertices);
	}
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glDeleteFramebuffers(1, &framebuffer);
	glDeleteTextures(1, &colour);
	glDeleteProgram(program);
	depth.resize(size_t(side) * size_t(side));
	for (size_t i = 0; i < depth.size(); ++i)
		depth[i] = (float(bytes[i * 4]) + float(bytes[i * 4 + 1]) / 255.0f) / 255.0f;
	return linked && complete;
}

} // namespace

TEST(ShadowCascadesGL, TheCrateShadowsTheGroundAndEachCascadeDrawsItsQuarter) {
	VORN_REQUIRE_GL();
	SBasecampWorldRig rig;
	ASSERT_TRUE(rig.Make(kShadowFrameW, kShadowFrameH, std::make_unique<CRenderGL3>())) << rig.m_strWhy;
	CGameWorld& world = *rig.m_spWorld;
	// The day without its clouds and lightning: the sun stands still.
	const DBRef day = rig.m_pApp->At("/game.mission.environment.timeofday_day");
	ASSERT_TRUE(day.IsValid());
	world.ApplyEnvironment(day, true);
	world.SetDetailLevel(0);
	CASWorldEnv* pEnv = world.GetEnv();
	pEnv->m_iQualityClass = 4;
	pEnv->m_iSizeValue = 1024;

	// Close enough that the nearest slice of the view, a few units deep,
	// reaches the ground: from higher up it holds only air and its quarter
	// stays cleared, as it should.
	const Vec3f crate(0.0f, 1.0f, 18.0f);
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->SetPerspective(Real(kShadowFrameW) / Real(kShadowFrameH), 60.0f, 0.5f, 200.0f);
	spCamera->LookAt(crate + Vec3f(0.0f, 5.0f, 5.0f), crate - Vec3f(0.0f, 1.0f, 0.0f), Vec3f(0, 1, 0));
	spCamera->UpdateProjection();
	CRender* pRender = CRender::Get();
	// The first frames make the targets.
	for (int frame = 0; frame < 3; ++frame) {
		world.ClearRevealNow();
		world.AddRevealCircle(crate.x, 0.0f, crate.z, 12.0f);
		world.RenderFromCamera(spCamera, nullptr, 0);
		pRender->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
	}
	const std::vector<unsigned char> frame = ReadPixels(0, 0, kShadowFrameW, kShadowFrameH);
	WritePNG(OutputPath("shadow_cascades_frame.png"), frame, kShadowFrameW, kShadowFrameH);
	// The crate's top throws its shadow onto the ground 2 / y of the way
	// along the light's direction away from the sun; the ground as far on
	// the sun's side is lit.
	const Vec3f light = pEnv->m_vLightDirection;
	ASSERT_GT(light.y, 0.2f) << "no sun above the yard";
	const Vec3f along = Vec3f(light.x, 0.0f, light.z) * (2.0f / light.y);
	const Vec3f ground(crate.x, 0.0f, crate.z);
	int sx = 0, sy = 0, lx = 0, ly = 0;
	const int shadowed = ShadowProbeLuma(*spCamera, ground - along, frame, &sx, &sy);
	const int lit = ShadowProbeLuma(*spCamera, ground + along, frame, &lx, &ly);
	ASSERT_GE(shadowed, 0) << "the shadow probe is off the frame at " << sx << ", " << sy;
	ASSERT_GT(lit, 0) << "the lit probe is off the frame at " << lx << ", " << ly;
	EXPECT_LE(shadowed * 10, lit * 7) << "shadowed " << shadowed << " at (" << sx << ", " << sy << "), lit " << lit
									  << " at (" << lx << ", " << ly << ")";
	ASSERT_NE(pEnv->m_spShadowTarget.Get(), nullptr);
	const int side = int(pEnv->m_spShadowTarget->GetWidth());
	ASSERT_EQ(side, 1024);
	pRender->SetRenderTarget(pEnv->m_spShadowTarget.Get(), RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
	GLint texture = 0;
	glGetFramebufferAttachmentParameteriv(
		GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture);
	ASSERT_NE(texture, 0) << "the shadow target has no depth texture";
	std::vector<float> depth;
	ASSERT_TRUE(ReadShadowDepth(GLuint(texture), side, depth));
	std::vector<unsigned char> picture(depth.size() * 4, 255);
	for (size_t i = 0; i < depth.size(); ++i)
		picture[i * 4] = picture[i * 4 + 1] = picture[i * 4 + 2] =
			(unsigned char)(std::clamp(depth[i], 0.0f, 1.0f) * 255.0f);
	WritePNG(OutputPath("shadow_cascades_depth.png"), picture, side, side);

	// Cascade j draws into quarter (j mod 2, j / 2) counted from the top
	// left; the rows read back run from the bottom.
	const int half = side / 2;
	for (int cascade = 0; cascade < 4; ++cascade) {
		const int x0 = (cascade & 1) ? half : 0, y0 = (cascade & 2) ? 0 : half;
		float lo = 2.0f, hi = -1.0f;
		for (int y = y0; y < y0 + half; ++y)
			for (int x = x0; x < x0 + half; ++x) {
				lo = std::min(lo, depth[size_t(y) * size_t(side) + size_t(x)]);
				hi = std::max(hi, depth[size_t(y) * size_t(side) + size_t(x)]);
			}
		EXPECT_GT(hi - lo, 0.01f) << "cascade " << cascade << " drew nothing: depth " << lo << " to " << hi;
		EXPECT_LT(lo, 0.999f) << "cascade " << cascade;
	}
}
