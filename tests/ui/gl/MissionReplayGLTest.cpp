// The mission's frame on the program's road into the sample mission, its GL
// stream taken down and played back bare (bench/GLFrameReplay.h): the frame
// is to load nothing (the squad's portraits stay loaded from frame to frame)
// and its replay is to draw the very same picture, which is what makes the
// mission benchmark's anchor an honest one.
#include "bench/GLFrameReplay.h"
#include "game/scenario/ScenarioState.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include "engine/render/gles/GLFunctions.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <utility>

using namespace vorn;
using namespace vorn::test;

namespace {

// A program that samples unit 0 over the whole view from a buffer of four
// corners at attribute 0.
GLuint MakeTextureProgram() {
	const char* vs = "#version 300 es\nlayout(location = 0) in vec2 p; out vec2 uv;\n"
					 "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
	const char* fs = "#version 300 es\nprecision mediump float; uniform sampler2D t; in vec2 uv; out vec4 c;\n"
					 "void main() { c = vec4(texture(t, uv).rgb, 1.0); }\n";
	const GLuint program = glCreateProgram();
	for (const auto& [kind, source] : {std::pair {GL_VERTEX_SHADER, vs}, std::pair {GL_FRAGMENT_SHADER, fs}}) {
		const GLuint shader = glCreateShader(kind);
		glShaderSource(shader, 1, &source, nullptr);
		glCompileShader(shader);
		glAttachShader(program, shader);
		glDeleteShader(shader);
	}
	glLinkProgram(program);
	GLint linked = GL_FALSE;
	glGetProgramiv(program, GL_LINK_STATUS, &linked);
	return linked ? program : 0;
}

} // namespace

TEST(MissionReplayGL, TheMissionFrameLoadsNothingAndItsReplayMatchesToThePixel) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 512;
	options.m_iHeight = 384;
	options.m_pszMission = "Scenario_Jungle_A";
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_TRUE(IsKindOf(rig.CurrentGameplay(), &CUIGameplayScenario::s_ClassDesc));
	const CUIGameplayScenario& screen = *static_cast<CUIGameplayScenario*>(rig.CurrentGameplay());
	// The camera settles on the squad first.
	rig.RunFrames(300);
	ASSERT_TRUE(screen.GetRunState());
	const UI32 squad = screen.GetRunState()->GetSquadUnits().GetCount();
	ASSERT_GT(squad, 0u);
	// One picture a portrait: the HUD's and the one standing where each
	// operative goes are the same.
	EXPECT_EQ(screen.GetPortraits().GetCount(), squad);

	bench::CGLFrameReplay replay;
	replay.BeginRecording();
	rig.RunFrame();
	glFinish();
	replay.EndRecording();
	EXPECT_GT(replay.GetDraws(), 0u);
	EXPECT_EQ(replay.GetTexturesMade(), 0u) << "the frame made textures";
	EXPECT_EQ(replay.GetTextureLoads(), 0u) << "the frame uploaded textures";
	std::vector<unsigned char> frame, replayed;
	const size_t differing = bench::CompareReplayOnScreen(replay, rig.GetWidth(), rig.GetHeight(), &frame, &replayed);
	if (differing) {
		WritePNG(OutputPath("mission_replay_frame.png"), frame, rig.GetWidth(), rig.GetHeight());
		WritePNG(OutputPath("mission_replay_replayed.png"), replayed, rig.GetWidth(), rig.GetHeight());
	}
	EXPECT_EQ(differing, 0u) << "pixels of the replay differ from the frame (both written beside the tests' output)";
}

// A frame that does load a picture replays that work: the stream keeps the
// texture's making and its pixels, and the replay draws it from a texture of
// its own after the frame's is gone.
TEST(MissionReplayGL, ATextureTheFrameMakesIsReplayedFromItsPixels) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 64;
	options.m_iHeight = 64;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	rig.RunFrame();

	// A 2 x 2 picture of four colours (rows of 6 bytes, padded to 8 by the
	// unpack alignment) drawn over the whole view by a plain program.
	const unsigned char pixels[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0};
	bench::CGLFrameReplay replay;
	replay.BeginRecording();
	GLuint texture = 0;
	GL().GenTextures(1, &texture);
	glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, texture);
	GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
	GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	const GLuint program = MakeTextureProgram();
	ASSERT_NE(program, 0u);
	glUseProgram(program);
	const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
	GLuint buffer = 0;
	glGenBuffers(1, &buffer);
	glBindBuffer(GL_ARRAY_BUFFER, buffer);
	glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
	for (GLuint i = 1; i < bench::CGLFrameReplay::ATTRIBUTES; ++i)
		glDisableVertexAttribArray(i);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glViewport(0, 0, 64, 64);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDisable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_SCISSOR_TEST);
	GL().DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	glFinish();
	GL().DeleteTextures(1, &texture);
	// Another texture takes the name over before the replay runs.
	GLuint other = 0;
	glGenTextures(1, &other);
	replay.EndRecording();
	glBindTexture(GL_TEXTURE_2D, other);
	const unsigned char black[4] = {0, 0, 0, 255};
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);

	EXPECT_EQ(replay.GetTexturesMade(), 1u);
	EXPECT_EQ(replay.GetTextureUploads(), 3u);
	std::vector<unsigned char> frame, replayed;
	EXPECT_EQ(bench::CompareReplayOnScreen(replay, 64, 64, &frame, &replayed), 0u);
	// The picture's colours do show (the first row read is the texture's
	// first, red then green): the replay did not draw an empty texture.
	ASSERT_EQ(replayed.size(), size_t(64 * 64 * 4));
	EXPECT_EQ(replayed[0], 255);
	EXPECT_EQ(replayed[1], 0);
	EXPECT_EQ(replayed[(63 * 1) * 4 + 1], 255);
	glDeleteTextures(1, &other);
	glDeleteBuffers(1, &buffer);
	glDeleteProgram(program);
}
