// GLSL programs on Mesa: the source lookup, builds by id, reflection and
// the records the engine keeps of uniforms and attributes.
#include "engine/render/gles/GLReflection.h"
#include "engine/render/gles/GLFunctions.h"
#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/gles/GLState.h"
#include "engine/platform/device/SoftwareRenderer.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace vorn;
using namespace vorn::test;

namespace {

// The default vertex source of Build; it has no varyings, so a fragment source that reads one
// cannot link with it.
const char* const VS_PLAIN = "#version 100\nattribute vec4 position;\nvoid main() { gl_Position = position; }\n";
const char* const FS_WHITE = "#version 100\nprecision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";

// A bundle of its own in a temporary folder, with the device installed.
class GLSLProgramTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		// The process id keeps test programs running side by side out of each other's folder, and
		// remove_all clears what an earlier process with the same id may have left.
		m_Root = std::filesystem::temp_directory_path() / ("vorn_glsl_" + std::to_string(::getpid()));
		std::filesystem::remove_all(m_Root);
		std::filesystem::create_directories(m_Root / "shaders" / "vorn");
		Write("shaders/plain.vsh", VS_PLAIN);
		Write("shaders/white.fsh", FS_WHITE);
		// The platform comes before the device, which works on its GL context, and TearDown frees
		// them in the opposite order.
		m_pPlatform = std::make_unique<CGLTestPlatform>(16, 16, m_Root.c_str());
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pFactory = m_pDevice->GetGLSLFactory();
	}

	void TearDown() override {
		// GoogleTest calls TearDown even when SetUp ended early, and then there is no device to
		// uninstall.
		if (m_pDevice) {
			CRenderGL3::Install(nullptr);
			m_pDevice.reset();
		}
		m_pPlatform.reset();
		std::filesystem::remove_all(m_Root);
	}

	// The temporary stream closes at the end of the statement, so the file is complete before the
	// factory reads it. Binary mode keeps the byte count exact, which the length limit test needs.
	void Write(const std::string& path, const std::string& text) { std::ofstream(m_Root / path, std::ios::binary) << text; }

	// Id 0 builds anew on each call, so one test can overwrite t.vsh and t.fsh and build again.
	// The result is null when the build fails; the reason is then in GetLastInfoLog.
	CGLSLProgram* Build(const std::string& fragment, const std::string& vertex = VS_PLAIN) {
		Write("shaders/t.vsh", vertex);
		Write("shaders/t.fsh", fragment);
		return static_cast<CGLSLProgram*>(m_pFactory->GetProgram(0, "t.vsh", "t.fsh"));
	}

	std::filesystem::path m_Root;
	std::unique_ptr<CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	CGLSLFactory* m_pFactory = nullptr;
};

} // namespace

TEST_F(GLSLProgramTest, SourcesUpTo32765BytesAreReadAndEmptyOrLongerOnesRefused) {
	String text;
	// The two sizes sit on either side of the limit: 32765 bytes are the most that is accepted,
	// and one more is refused outright, not cut short.
	Write("shaders/max.vsh", std::string(32765, ' '));
	Write("shaders/over.vsh", std::string(32766, ' '));
	Write("shaders/empty.vsh", "");
	EXPECT_TRUE(m_pFactory->FindSource("max.vsh", text));
	EXPECT_EQ(text.GetLength(), 32765);
	EXPECT_FALSE(m_pFactory->FindSource("over.vsh", text));
	EXPECT_FALSE(m_pFactory->FindSource("empty.vsh", text));
	EXPECT_FALSE(m_pFactory->FindSource("missing.vsh", text));
}

TEST_F(GLSLProgramTest, ShadersFolderComesBeforeTheEnginesOwn) {
	Write("shaders/both.fsh", "mine");
	Write("shaders/vorn/both.fsh", "engine");
	Write("shaders/vorn/only.fsh", "engine");
	String text;
	// Both folders hold both.fsh, and the text tells which copy was found; only.fsh exists just in
	// shaders/vorn, so it shows the fallback.
	ASSERT_TRUE(m_pFactory->FindSource("both.fsh", text));
	EXPECT_STREQ(text.GetText(), "mine");
	ASSERT_TRUE(m_pFactory->FindSource("only.fsh", text));
	EXPECT_STREQ(text.GetText(), "engine");
}

TEST_F(GLSLProgramTest, ANamedProgramBuildsOnceAndUnnamedOnesEveryTime) {
	// Counts are compared with this starting value, so programs built before the test do not
	// matter.
	const UI32 built = m_pFactory->GetBuiltCount();
	CShaderProgram* a = m_pFactory->GetProgram(ProgramId("TEST"), "plain.vsh", "white.fsh");
	CShaderProgram* b = m_pFactory->GetProgram(ProgramId("TEST"), "plain.vsh", "white.fsh");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a, b);
	EXPECT_EQ(m_pFactory->GetBuiltCount(), built + 1);
	// Id 0 means no name to look up, so each request builds its own program. Together with the
	// single named build that makes three.
	CShaderProgram* c = m_pFactory->GetProgram(0, "plain.vsh", "white.fsh");
	CShaderProgram* d = m_pFactory->GetProgram(0, "plain.vsh", "white.fsh");
	ASSERT_NE(c, nullptr);
	EXPECT_NE(c, d);
	EXPECT_EQ(m_pFactory->GetBuiltCount(), built + 3);
}

TEST_F(GLSLProgramTest, ABrokenSourceLogsItsInfoLogOncePerReload) {
	Write("shaders/broken.fsh", "#version 100\nvoid main() { this is not glsl }\n");
	// The failure is remembered: three requests return null but add one log line.
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(m_pFactory->GetProgram(ProgramId("BRKN"), "plain.vsh", "broken.fsh"), nullptr);
	ASSERT_EQ(m_pPlatform->m_Log.size(), 1u);
	EXPECT_NE(m_pPlatform->m_Log[0].find("plain.vsh+broken.fsh"), std::string::npos) << m_pPlatform->m_Log[0];
	EXPECT_NE(m_pPlatform->m_Log[0].find("compile"), std::string::npos);
	// Reloading forgets the failure, so the next request compiles the source again and logs a
	// second line.
	m_pDevice->ReloadShaders(1);
	EXPECT_EQ(m_pFactory->GetProgram(ProgramId("BRKN"), "plain.vsh", "broken.fsh"), nullptr);
	EXPECT_EQ(m_pPlatform->m_Log.size(), 2u);
}

namespace {
// The counter is file-wide because the table holds plain function pointers, and a lambda that
// captures cannot become one.
int s_iLiveObjects = 0;
}

TEST_F(GLSLProgramTest, FailedBuildsLeaveNoShaderOrProgramObjects) {
	Write("shaders/broken.fsh", "#version 100\nvoid main() { broken }\n");
	// This source compiles on its own but fails at the link, since plain.vsh never writes
	// v_missing. The two sources thus cover both ways out of a failed build.
	Write("shaders/unlinkable.fsh", "#version 100\nprecision mediump float;\nvarying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n");
	// The system's calls, counting the objects made and deleted.
	SGLFunctions counting = GLES_SystemFunctions();
	counting.CreateShader = [](GLenum kind) { ++s_iLiveObjects; return glCreateShader(kind); };
	counting.DeleteShader = [](GLuint name) { --s_iLiveObjects; glDeleteShader(name); };
	counting.CreateProgram = []() { ++s_iLiveObjects; return glCreateProgram(); };
	counting.DeleteProgram = [](GLuint name) { --s_iLiveObjects; glDeleteProgram(name); };
	// The table is a local variable, so the system's functions must be put back before the test
	// returns.
	GLES_SetFunctions(&counting);
	s_iLiveObjects = 0;
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(m_pFactory->GetProgram(0, "plain.vsh", "broken.fsh"), nullptr);
		EXPECT_EQ(m_pFactory->GetProgram(0, "plain.vsh", "unlinkable.fsh"), nullptr);
	}
	GLES_SetFunctions(nullptr);
	// Each object made in the six failed builds must have been deleted again, shaders as well as
	// programs.
	EXPECT_EQ(s_iLiveObjects, 0);
	// Six failures give two lines, one per pair of sources, so the log is held back for unnamed
	// programs too.
	EXPECT_EQ(m_pPlatform->m_Log.size(), 2u);
}

TEST_F(GLSLProgramTest, SamplersKeepTheirNamedUnitsAndTheOthersFollow) {
	struct SCase {
		const char* uniforms;
		std::vector<std::pair<std::string, int>> units;
	};
	// In the first case u_texture1 takes unit 1 from its name and u_mask gets the next one, 2. In
	// the last, the 9 is not accepted as a unit, so u_texture9 lands on 0 and u_textur follows on
	// 1.
	const SCase cases[] = {
		{"uniform sampler2D u_texture1; uniform sampler2D u_mask;", {{"u_texture1", 1}, {"u_mask", 2}}},
		{"uniform sampler2D u_lightmap;", {{"u_lightmap", 1}}},
		{"uniform sampler2D u_texture9; uniform sampler2D u_textur;", {{"u_texture9", 0}, {"u_textur", 1}}},
	};
	for (const SCase& c : cases) {
		// Each sampler is read in the sum, because the GL compiler may drop an unused uniform and
		// FindUniform would then have nothing to find.
		std::string fs = std::string("#version 100\nprecision mediump float;\n") + c.uniforms + "\nvoid main() { gl_FragColor = vec4(0.0)";
		for (const auto& u : c.units)
			fs += " + texture2D(" + u.first + ", vec2(0.0))";
		fs += "; }\n";
		CGLSLProgram* p = Build(fs);
		ASSERT_NE(p, nullptr) << m_pFactory->GetLastInfoLog();
		for (const auto& u : c.units) {
			SShaderVar* var = p->FindUniform(u.first.c_str());
			ASSERT_NE(var, nullptr) << u.first;
			EXPECT_EQ(var->m_ucUnit, u.second) << c.uniforms << " " << u.first;
			// 46 is the engine's code for GL_SAMPLER_2D, as in the type table near the end.
			EXPECT_EQ(var->m_usType, 46);
		}
	}
}

TEST_F(GLSLProgramTest, AttributesGiveTheStreamMaskAndTheTableInLocationOrder) {
	// The attributes are declared out of location order on purpose, so the order checked below has
	// to come from sorting and not from the source text.
	const char* vs = "#version 300 es\nlayout(location = 2) in vec2 uv0;\nlayout(location = 0) in vec4 position;\n"
					 "layout(location = 1) in vec4 color;\nlayout(location = 3) in vec4 texcoord;\nout vec4 v;\n"
					 "void main() { v = color + vec4(uv0, 0.0, 0.0) + texcoord; gl_Position = position; }\n";
	const char* fs = "#version 300 es\nprecision mediump float;\nin vec4 v;\nout vec4 o;\nvoid main() { o = v; }\n";
	CGLSLProgram* p = Build(fs, vs);
	ASSERT_NE(p, nullptr) << m_pFactory->GetLastInfoLog();
	GLActiveVariables attributes;
	ASSERT_TRUE(GLReflectAttributes(p->GetGLName(), attributes));
	ASSERT_EQ(attributes.GetCount(), 4u);
	EXPECT_STREQ(attributes[0].m_szName, "position");
	EXPECT_STREQ(attributes[1].m_szName, "color");
	EXPECT_STREQ(attributes[2].m_szName, "uv0");
	// 13 is 1 + 4 + 8, one flag each for position, color and uv0. The name texcoord has no stream
	// and adds nothing, though it still counts among the four attributes.
	EXPECT_EQ(p->m_uiStreamMask, 13u);
	EXPECT_EQ(p->m_uiAttributeCount, 4u);
	EXPECT_EQ(p->m_ausAttributes[0], 0x0000);
	// The high byte is the location and the low byte the stream: 0x0102 is location 1 fed from
	// stream 2.
	EXPECT_EQ(p->m_ausAttributes[1], 0x0102);
	EXPECT_EQ(p->m_ausAttributes[2], 0x0203);
	// 0x64 in the low byte marks an attribute without a stream; its location, 3, is kept all the
	// same.
	EXPECT_EQ(p->m_ausAttributes[3], 0x0364);
	// The entry after the last attribute holds the end mark.
	EXPECT_EQ(p->m_ausAttributes[4], GLSL_NO_ATTRIBUTE);
}

TEST_F(GLSLProgramTest, UniformArraysLongNamesAndBlockMembers) {
	// The name is 60 characters long, while the reflected record keeps the first 46, so the loop
	// below has to look for the cut form.
	const std::string longName = "u_" + std::string(58, 'n');
	// Indexing u_arr with a uniform keeps all 40 elements active; with constant indices the
	// compiler could report a shorter array.
	const std::string fs = "#version 300 es\nprecision mediump float;\nuniform vec4 u_arr[40];\nuniform float " + longName +
		";\nuniform Block { vec4 b_member; };\nuniform int u_index;\nout vec4 o;\n"
		"void main() { o = u_arr[u_index] + vec4(" + longName + ") + b_member; }\n";
	const char* vs = "#version 300 es\nin vec4 position;\nvoid main() { gl_Position = position; }\n";
	CGLSLProgram* p = Build(fs, vs);
	ASSERT_NE(p, nullptr) << m_pFactory->GetLastInfoLog();

	GLActiveVariables uniforms;
	ASSERT_TRUE(GLReflectUniforms(p->GetGLName(), uniforms));
	const SGLActiveVariable* pArray = nullptr;
	const SGLActiveVariable* pLong = nullptr;
	const SGLActiveVariable* pMember = nullptr;
	for (UI32 i = 0; i < uniforms.GetCount(); ++i) {
		const std::string name = uniforms[i].m_szName;
		if (name == "u_arr")
			pArray = &uniforms[i];
		else if (name == longName.substr(0, 46))
			pLong = &uniforms[i];
		else if (name.find("b_member") != std::string::npos)
			pMember = &uniforms[i];
		// Records come sorted by m_iLocation, including those where the field does not hold a real
		// location.
		if (i > 0) {
			EXPECT_LE(uniforms[i - 1].m_iLocation, uniforms[i].m_iLocation);
		}
	}
	ASSERT_NE(pArray, nullptr);
	EXPECT_EQ(pArray->m_iSize, 40);
	ASSERT_NE(pLong, nullptr);
	// GL does not know the cut name, so no location can be found for it.
	EXPECT_FALSE(pLong->m_bHasLocation);
	ASSERT_NE(pMember, nullptr);
	EXPECT_FALSE(pMember->m_bHasLocation);
	GLuint index = GL_INVALID_INDEX;
	const char* memberName = pMember->m_szName;
	// A block member has no location of its own. Its m_iLocation carries the uniform's index
	// instead, which is why m_bHasLocation must be checked before the number is used for an
	// upload.
	glGetUniformIndices(p->GetGLName(), 1, &memberName, &index);
	EXPECT_EQ(pMember->m_iLocation, I32(index));

	// The program's records: neither upload anywhere, and the cut name was logged.
	EXPECT_EQ(p->FindUniform(longName.substr(0, 46).c_str())->m_iLocation, -1);
	// The program's record must not take over that index: with -1 GL ignores an upload, while the
	// index could hit some other uniform.
	EXPECT_EQ(p->FindUniform(pMember->m_szName)->m_iLocation, -1);
	EXPECT_EQ(p->FindUniform("u_arr")->m_iCount, 40);
	// The size is in bytes: 40 elements of four 4-byte floats make 640.
	EXPECT_EQ(p->FindUniform("u_arr")->m_iSize, 640);
	// The one line is for the cut name; the block member is an expected case and logs nothing.
	ASSERT_EQ(m_pPlatform->m_Log.size(), 1u);
	EXPECT_NE(m_pPlatform->m_Log[0].find(longName.substr(0, 46)), std::string::npos);
}

TEST(ShaderPrecisionTest, MediumAndLowPrecisionWordsBecomeHighOnly) {
	// The replacement works on whole words of the text and does not evaluate the preprocessor, so
	// both branches of the #ifdef case end up with highp.
	const struct {
		const char *source, *raised;
	} cases[] = {
		{"precision mediump float;\n", "precision highp float;\n"},
		{"uniform lowp vec4 c; varying mediump vec2 v_uv;", "uniform highp vec4 c; varying highp vec2 v_uv;"},
		{"#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif",
			"#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision highp float;\n#endif"},
		// Names that hold the words are names.
		{"uniform float u_lowpass; float mediump_x = lowp2;", "uniform float u_lowpass; float mediump_x = lowp2;"},
		{"", ""},
	};
	for (const auto& c : cases)
		EXPECT_STREQ(RaiseShaderPrecision(String(c.source)).GetText(), c.raised) << c.source;
}

// A renderer without half-float units draws medium precision at high: 1000.4
// keeps its fraction, which half floats (a step of 0.5 at 1000) lose.
TEST_F(GLSLProgramTest, ASoftwareRendererRunsMediumPrecisionAtHigh) {
	// A GPU may really use half floats for mediump, and the value checked below would then be off,
	// so the test runs on software renderers alone.
	if (!IsSoftwareRendererName(reinterpret_cast<const char*>(GLES_GetString2(GL_RENDERER))))
		GTEST_SKIP() << "a GPU keeps medium precision";
	// The varying has the same value at all corners, so interpolation does not change it and the
	// fraction depends on precision alone.
	CGLSLProgram* pProgram = Build("#version 100\nprecision mediump float;\nvarying float v_value;\n"
								   "void main() { gl_FragColor = vec4(fract(v_value * 1.0001), 0.0, 0.0, 1.0); }\n",
		"#version 100\nattribute vec4 position;\nuniform float u_value;\nvarying float v_value;\n"
		"void main() { v_value = u_value; gl_Position = position; }\n");
	ASSERT_NE(pProgram, nullptr) << m_pFactory->GetLastInfoLog();
	m_pPlatform->GetView()->Bind();
	// The program must be current before the upload, because Uniform1fv writes to the program in
	// use.
	GLES_UseProgram(pProgram->GetGLName());
	// 1000.3 x 1.0001 = 1000.4000, fraction 0.4.
	const float value = 1000.3f;
	GL().Uniform1fv(GL().GetUniformLocation(pProgram->GetGLName(), "u_value"), 1, &value);
	// One triangle reaching out to 3 covers the whole clip square from -1 to 1, so each pixel of
	// the view is drawn.
	const float corners[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
	// With no buffer bound, VertexAttribPointer takes corners as an address in memory; otherwise
	// it would be read as an offset into the buffer. The array has to live until the draw call.
	GL().BindBuffer(GL_ARRAY_BUFFER, 0);
	const GLint position = GL().GetAttribLocation(pProgram->GetGLName(), "position");
	// A missing attribute gives -1, which the casts below would turn into a huge index.
	ASSERT_GE(position, 0);
	GL().EnableVertexAttribArray(GLuint(position));
	GL().VertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, 0, corners);
	GLES_DrawArrays(GL_TRIANGLES, 0, 3);
	// ReadPixel puts red in the top byte, and (8, 8) lies in the middle of the 16 by 16 view.
	const unsigned red = ReadPixel(8, 8) >> 24;
	// The expected red is 0.4 x 255 = 102. Half floats could give a fraction of 0 or 0.5 only, so
	// red would be 0 or about 128, far outside the tolerance of 2.
	EXPECT_NEAR(double(red), 0.4 * 255.0, 2.0);
}

TEST(GLReflectionTest, GLTypesMapToTheEnginesCodes) {
	// Code 0 means the engine has no code for the type. That holds for the unknown 0x1234 and also
	// for GL_SAMPLER_2D_ARRAY, although its shadow form has one.
	const std::pair<UI32, UI32> cases[] = {
		{GL_FLOAT, 18}, {GL_FLOAT_VEC4, 21}, {GL_INT, 22}, {GL_UNSIGNED_INT_VEC4, 29}, {GL_BOOL, 30},
		{GL_FLOAT_MAT4, 36}, {GL_FLOAT_MAT4x3, 42}, {GL_SAMPLER_2D, 46}, {GL_SAMPLER_CUBE, 48},
		{GL_SAMPLER_2D_SHADOW, 49}, {GL_SAMPLER_2D_ARRAY, 0}, {GL_SAMPLER_2D_ARRAY_SHADOW, 50},
		{GL_SAMPLER_CUBE_SHADOW, 51}, {GL_UNSIGNED_INT_SAMPLER_2D_ARRAY, 59}, {0x1234, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(GLTypeToShaderVarType(c.first), c.second) << std::hex << c.first;
}

TEST(GLReflectionTest, AttributeNamesGiveTheirStreams) {
	EXPECT_EQ(ShaderAttributeStreamFlag("attribPos"), 1u);
	EXPECT_EQ(ShaderAttributeStreamFlag("tangent"), 128u);
	// A flag's bit number is not the stream index: 128 is bit 7 but belongs to stream 10, so
	// convert with this function and not with a shift.
	EXPECT_EQ(ShaderStreamIndexOfFlag(128), 10u);
	EXPECT_EQ(ShaderAttributeStreamFlag("texcoord"), 0u);
	// A name without a stream gives flag 0, and flag 0 gives GLSL_NO_STREAM, so the two calls can
	// be chained without a check between them.
	EXPECT_EQ(ShaderStreamIndexOfFlag(0), GLSL_NO_STREAM);
	EXPECT_EQ(ShaderUniformTextureUnit("u_texture7"), 7u);
	EXPECT_EQ(ShaderUniformTextureUnit("u_mtxTex1"), 1u);
	// The answer 0 also stands for a digit that is not accepted, so it cannot be told apart from a
	// real unit 0.
	EXPECT_EQ(ShaderUniformTextureUnit("u_texture9"), 0u);
}
