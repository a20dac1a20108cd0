// The sun's shadow in the content's lit programs on Mesa: the programs are
// built from data/bar/shaders/shaders/ and drawn bare over an 8 x 8 screen
// with an 8 x 8 shadow map whose quarters hold depth 0 in one half and
// depth 1 in the other: the left half is the dark one in the quarters of
// cascades 0 and 3, the right half in those of cascades 1 and 2 (cascade i
// draws into quarter (i mod 2, i / 2) counted from the top left, and the
// map's rows run from the bottom). Each cascade matrix sends every point into
// the light's clip space at x -0.5 or 0.5, so a program reading another
// cascade's quarter reads the other depth. The spheres carry the radius
// squared. The screen's colour is the shadow colour (0.2) plus the
// sun (0.6) times its share.
#include "tests/render/gles/GLTestContext.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

std::string ReadSource(const char* name) {
	std::ifstream in(std::string(SourcePath("/data/bar/shaders/shaders/")) + name);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

GLuint Compile(GLenum kind, const std::string& source, std::string& log) {
	const GLuint shader = glCreateShader(kind);
	const char* p = source.c_str();
	glShaderSource(shader, 1, &p, nullptr);
	glCompileShader(shader);
	GLint ok = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	if (!ok) {
		char text[2048] = {};
		glGetShaderInfoLog(shader, sizeof(text), nullptr, text);
		log += text;
	}
	return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string& log) {
	const GLuint program = glCreateProgram();
	glAttachShader(program, Compile(GL_VERTEX_SHADER, ReadSource(vertex), log));
	glAttachShader(program, Compile(GL_FRAGMENT_SHADER, ReadSource(fragment), log));
	glBindAttribLocation(program, 0, "position");
	glLinkProgram(program);
	GLint ok = 0;
	glGetProgramiv(program, GL_LINK_STATUS, &ok);
	if (!ok) {
		char text[2048] = {};
		glGetProgramInfoLog(program, sizeof(text), nullptr, text);
		log += text;
	}
	return program;
}

GLuint Texture(GLsizei w, GLsizei h, const unsigned char* rgba) {
	GLuint name = 0;
	glGenTextures(1, &name);
	glBindTexture(GL_TEXTURE_2D, name);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	return name;
}

// A matrix (column-major) sending every point to clip (x, 0, 0): depth 0.5.
void ToClip(float x, float* m) {
	for (int i = 0; i < 16; ++i)
		m[i] = 0.0f;
	m[12] = x;
	m[15] = 1.0f;
}

constexpr bool SHADOW_TEXEL = true, LIT_TEXEL = false;
constexpr float FAR_AWAY = 1000.0f, MAP_SIZE = 8.0f;

bool LeftIsDark(int cascade) { return cascade == 0 || cascade == 3; }

// The clip x at which a cascade's quarter holds the depth asked for.
float ClipX(int cascade, bool dark) { return LeftIsDark(cascade) == dark ? -0.5f : 0.5f; }

struct SShadowCase {
	const char* what;
	float mapSize;			   // 0: no shadow map
	float sphereX[4];		   // the cascades' sphere centres along x (radius 5)
	bool texel[4];			   // whether each cascade's matrix sends a point to its dark half
	unsigned char expected; // the screen's red, green and blue
};

TEST(LitShadowGL, TheFirstCascadeHoldingAPointDecidesItsSunShare) {
	VORN_REQUIRE_GL();
	SGLTestScreen screen(8, 8);
	const unsigned char white[4] = {255, 255, 255, 255}, noLights[4] = {0, 0, 0, 255};
	unsigned char depths[8 * 8 * 4];
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 8; ++x)
			for (int k = 0; k < 4; ++k)
				depths[(y * 8 + x) * 4 + k] = ((x & 3) < 2) == LeftIsDark((x >> 2) + (y < 4 ? 2 : 0)) ? 0 : 255;
	const GLuint albedo = Texture(1, 1, white), lightMap = Texture(1, 1, noLights), shadowMap = Texture(8, 8, depths);
	static const SShadowCase s_aCases[] = {
		{"no shadow map: all sun", 0.0f, {0, 0, 0, 0}, {SHADOW_TEXEL, SHADOW_TEXEL, SHADOW_TEXEL, SHADOW_TEXEL}, 204},
		{"first cascade in shadow", MAP_SIZE, {0, 0, 0, 0}, {SHADOW_TEXEL, LIT_TEXEL, LIT_TEXEL, LIT_TEXEL}, 51},
		{"first cascade in the sun", MAP_SIZE, {0, 0, 0, 0}, {LIT_TEXEL, SHADOW_TEXEL, SHADOW_TEXEL, SHADOW_TEXEL}, 204},
		{"third cascade the first to hold the point", MAP_SIZE, {FAR_AWAY, FAR_AWAY, 0, 0},
			{LIT_TEXEL, LIT_TEXEL, SHADOW_TEXEL, LIT_TEXEL}, 51},
		{"no cascade holds the point", MAP_SIZE, {FAR_AWAY, FAR_AWAY, FAR_AWAY, FAR_AWAY},
			{SHADOW_TEXEL, SHADOW_TEXEL, SHADOW_TEXEL, SHADOW_TEXEL}, 204},
	};
	// The ground's layers are laid by the vertex colour: black keeps its base.
	static const struct {
		const char* vertex;
		const char* fragment;
		float colour;
	} s_aPrograms[] = {{"Matte.vsh", "Matte.fsh", 1.0f}, {"Matte.vsh", "MatteHilight.fsh", 1.0f},
		{"Matte.vsh", "Water.fsh", 1.0f}, {"MatteSkinning.vsh", "Matte.fsh", 1.0f},
		{"Ground.vsh", "GroundLayers1.fsh", 0.0f}, {"Ground.vsh", "Ground.fsh", 0.0f}};
	const float quad[] = {-1, -1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1, -1, 1, 0, 1};
	const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	for (const auto& p : s_aPrograms) {
		std::string log;
		const GLuint program = Link(p.vertex, p.fragment, log);
		ASSERT_TRUE(log.empty()) << p.vertex << " + " << p.fragment << ": " << log;
		glUseProgram(program);
		const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
		glUniformMatrix4fv(at("u_ModelViewProjection"), 1, GL_FALSE, identity);
		glUniformMatrix4fv(at("u_ModelWorld"), 1, GL_FALSE, identity);
		glUniformMatrix4fv(at("u_mtxLightMap"), 1, GL_FALSE, identity);
		// Skinned: bone 0 the identity, all weight on it.
		const float bone[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
		glUniform4fv(at("u_mtx34Skin"), 3, bone);
		glUniform3f(at("u_vecLightNormal"), 0.0f, 0.0f, 1.0f);
		glUniform4f(at("u_colColor"), 1, 1, 1, 1);
		glUniform4f(at("u_colLight"), 0.6f, 0.6f, 0.6f, 1);
		glUniform4f(at("u_colShadowMap"), 0.2f, 0.2f, 0.2f, 1);
		glUniform4f(at("u_colYGradientMin"), 1, 1, 1, 1);
		glUniform4f(at("u_colYGradientMax"), 1, 1, 1, 1);
		glUniform4f(at("u_rough0"), 1, 1, 1, 1);
		glUniform1i(at("u_texture0"), 0);
		glUniform1i(at("u_texLightMap"), 1);
		glUniform1i(at("u_texShadowMapCSM"), 2);
		glActiveTexture(GL_TEXTURE0);
		glBindTexture(GL_TEXTURE_2D, albedo);
		glActiveTexture(GL_TEXTURE1);
		glBindTexture(GL_TEXTURE_2D, lightMap);
		glActiveTexture(GL_TEXTURE2);
		glBindTexture(GL_TEXTURE_2D, shadowMap);
		glBindBuffer(GL_ARRAY_BUFFER, 0);
		glEnableVertexAttribArray(0);
		glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, quad);
		for (const char* name : {"normal", "color", "uv0", "index", "weight"}) {
			const GLint a = glGetAttribLocation(program, name);
			if (a < 0)
				continue;
			glDisableVertexAttribArray(GLuint(a));
			if (std::string(name) == "normal")
				glVertexAttrib4f(GLuint(a), 0, 0, 1, 0);
			else if (std::string(name) == "color")
				glVertexAttrib4f(GLuint(a), p.colour, p.colour, p.colour, 1);
			else if (std::string(name) == "weight")
				glVertexAttrib4f(GLuint(a), 1, 0, 0, 0);
			else
				glVertexAttrib4f(GLuint(a), 0, 0, 0, 0);
		}
		glDisable(GL_BLEND);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_CULL_FACE);
		for (const SShadowCase& c : s_aCases) {
			glUniform4f(at("u_vecShadowMapSize"), c.mapSize, c.mapSize, c.mapSize > 0 ? 1 / c.mapSize : 0,
				c.mapSize > 0 ? 1 / c.mapSize : 0);
			float spheres[16], matrices[64];
			for (int i = 0; i < 4; ++i) {
				spheres[i * 4] = c.sphereX[i];
				spheres[i * 4 + 1] = spheres[i * 4 + 2] = 0.0f;
				spheres[i * 4 + 3] = 25.0f;
				ToClip(ClipX(i, c.texel[i]), matrices + i * 16);
			}
			glUniform4fv(at("u_csmBoundingSpheres"), 4, spheres);
			glUniformMatrix4fv(at("u_mtxShadowMapCsm"), 4, GL_FALSE, matrices);
			glClearColor(1, 0, 1, 1);
			glClear(GL_COLOR_BUFFER_BIT);
			glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
			const unsigned pixel = ReadPixel(4, 4);
			for (int channel = 0; channel < 3; ++channel)
				EXPECT_NEAR(int((pixel >> (24 - 8 * channel)) & 0xFF), c.expected, 2)
					<< p.fragment << ", " << c.what << ", channel " << channel;
		}
		glDisableVertexAttribArray(0);
		glUseProgram(0);
		glDeleteProgram(program);
	}
	const GLuint textures[3] = {albedo, lightMap, shadowMap};
	glDeleteTextures(3, textures);
}

} // namespace
