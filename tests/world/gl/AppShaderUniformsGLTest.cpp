// The game's uniforms as Mesa holds them after a call is applied: a fixture
// program (tests/fixtures/world/shaders/Uniforms.*) declares them, a
// definition of the ground's class makes it, and glGetUniformfv reads back
// the outline table, the stencil, exposure, gradient, fog and ground layer
// values.
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/render/RenderCall.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/render/AppShaderFactory.h"
#include "game/world/render/AppShaderPrograms.h"
#include "game/world/render/ShaderConstants.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// Uniforms are read from whichever program GL has current, so reading makes sense only after Apply
// has bound one. The test defines a program in a database, fills the outline table, the global
// constants, the environment records and a material, applies one render call and compares what
// arrived. A name the program lacks gives an empty vector, which fails a comparison where zeros
// might have passed. At most four floats can be asked for.
std::vector<float> Uniform(const char* name, int n = 4) {
	GLint program = 0;
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	const GLint location = glGetUniformLocation(GLuint(program), name);
	if (location < 0)
		return {};
	float v[4] = {};
	glGetUniformfv(GLuint(program), location, v);
	return std::vector<float>(v, v + n);
}

TEST(AppShaderUniformsGL, TheRecordsReachTheProgram) {
	VORN_REQUIRE_GL();
	SGLTestScreen screen(16, 16, SourcePath("/tests/fixtures/world"));
	TSmartPtr<CDatabase> spDb(new CDatabase());
	{
		CDBConsole console(spDb, 0);
		// Only outline 3 gets a colour here. The key is alpha first, so 1 1 0 0 is opaque red and
		// reads back as 1, 0, 0, 1.
		console.Execute("node game { node appshaders { node programs { node uniforms { string type = \"PE_Ground\"; "
						"string vertex = \"Uniforms.vsh\"; string fragment = \"Uniforms.fsh\"; } } } "
						"node outlines { argb RGB_STENCIL03 = 1 1 0 0; } }");
		CDBConsole::FreeLexicons();
	}
	CAppShaderFactory factory(spDb);
	CPEBase* pProgram = static_cast<CPEBase*>(FindAppShaderProgram("uniforms"));
	ASSERT_NE(pProgram, nullptr);
	// Without "/game.outlines" entry 25 is transparent; loaded, a missing key is white.
	EXPECT_EQ(GetOutlineColor(25), Color4(0.0f, 0.0f, 0.0f, 0.0f));
	LoadOutlineColors(spDb->GetRoot().ResolvePath("/game.outlines"));
	// These arguments are alpha first too, so entry 20 turns red. Constants 0 and 32 get yellow,
	// which must not show up in the table: entry 0 is expected to stay white.
	SetGlobalShaderConstant(20, 1.0f, 1.0f, 0.0f, 0.0f);
	SetGlobalShaderConstant(0, 1.0f, 1.0f, 1.0f, 0.0f);
	SetGlobalShaderConstant(32, 1.0f, 1.0f, 1.0f, 0.0f);

	TSmartPtr<CASWorldEnv> spWorld = MakeRef<CASWorldEnv>();
	TSmartPtr<CASInstanceEnv> spInstance = MakeRef<CASInstanceEnv>();
	// The call links only the instance record, and the world's exposure and gradient are reached
	// through this pointer.
	spInstance->m_WorldEnv = spWorld.Get();
	spInstance->m_uiShaderConstant = 35;
	spInstance->m_fShaderConstantWeight = 0.5f;
	// The two fog values are equal, as are the gradient's ends below, so their span is zero. The
	// finite 100 and 1 expected later show that no division by zero reaches the shader.
	spInstance->m_afFog[2] = spInstance->m_afFog[3] = 5.0f;
	spWorld->m_fExposure = 0.0f;
	spWorld->m_fGradientStartY = spWorld->m_fGradientEndY = 100.0f;
	CAppRenderMaterialArray materials;
	materials.Allocate(1);
	CAppRenderMaterial& m = *materials.GetAppMaterial(0);
	m.SetColor("pbr_layer1", Color4(0.1f, 0.2f, 0.3f, 0.4f));
	TSmartPtr<CTexture> spTexture = new CTexture();
	m.m_aspTextures[1] = spTexture;
	SRenderCall call;
	call.m_ContextLink = spInstance.Get();
	// The call keeps a plain pointer to the material, so the array must outlive Apply.
	call.m_pMaterial = &m;
	ASSERT_EQ(pProgram->Apply(call), 1);

	const std::vector<float> white {1.0f, 1.0f, 1.0f, 1.0f};
	EXPECT_EQ(Uniform("u_aOutlineColors[3]"), (std::vector<float> {1.0f, 0.0f, 0.0f, 1.0f}));
	EXPECT_EQ(Uniform("u_aOutlineColors[20]"), (std::vector<float> {1.0f, 0.0f, 0.0f, 1.0f}));
	for (const char* entry : {"u_aOutlineColors[0]", "u_aOutlineColors[25]", "u_aOutlineColors[31]"})
		EXPECT_EQ(Uniform(entry), white) << entry;
	const std::vector<float> stencil = Uniform("u_customStencil");
	// Checked before indexing, since a missing uniform gives an empty vector.
	ASSERT_EQ(stencil.size(), 4u);
	// Constant 35 arrives as 3, scaled as a byte, and its weight as the fourth component.
	EXPECT_FLOAT_EQ(stencil[0], 3.0f / 255.0f);
	EXPECT_EQ(stencil[3], 0.5f);
	// Exposure 0 is passed on with 1 beside it, where a reciprocal would be infinite.
	EXPECT_EQ(Uniform("u_exposure", 2), (std::vector<float> {0.0f, 1.0f}));
	EXPECT_EQ(Uniform("u_vYGradientMinMax", 3), (std::vector<float> {100.0f, 100.0f, 1.0f}));
	ASSERT_EQ(Uniform("u_fogParams2").size(), 4u);
	EXPECT_FLOAT_EQ(Uniform("u_fogParams2")[1], 100.0f);
	// The layer colour's four channels are spread over four uniforms, each in the third component:
	// 0.1 and 0.2 go to the roughness pair, 0.3 and 0.4 to the metal pair. The other components
	// hold the values of layers without a colour.
	EXPECT_EQ(Uniform("u_rough0"), (std::vector<float> {0.5f, 0.5f, 0.1f, 0.5f}));
	EXPECT_EQ(Uniform("u_rough1"), (std::vector<float> {1.0f, 1.0f, 0.2f, 1.0f}));
	EXPECT_EQ(Uniform("u_metal0"), (std::vector<float> {0.0f, 0.0f, 0.3f, 0.0f}));
	EXPECT_EQ(Uniform("u_metal1"), (std::vector<float> {0.0f, 0.0f, 0.4f, 0.0f}));

	// No records: nothing drawn with the program.
	SRenderCall bare;
	EXPECT_EQ(pProgram->Apply(bare), 0);
	// Both tables outlive the test, and it expects entry 25 to be transparent at its start, so
	// they are put back.
	ResetOutlineColors();
	ResetGlobalShaderConstants();
}

} // namespace
