// Shaders and the shader factory: default program choice, the ids and
// names of the built-in set, blend-mode names, blur weights, and program
// creation through the device's program factory.
#include "tests/render/TestRender.h"

#include "engine/render/VertexBuffer.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace vorn;
using vorn::test::CTestProgramFactory;
using vorn::test::CTestRender;
using vorn::test::SInstalled;

TEST(Shader, TheDefaultProgramFollowsColourModeLightAndAlphaTest) {
	SVertexBuffer positionsOnly;
	positionsOnly.m_uiFormat = 0x0F;
	SVertexBuffer withNormals;
	withNormals.m_uiFormat = 0x21;
	struct SCase {
		I32 colorMode;
		UI32 flags;
		bool lit;
		SVertexBuffer* pBuffer;
		UI32 index;
	};
	const SCase cases[] = {{2, 0x10, false, nullptr, 4}, {0, 0, false, nullptr, 2}, {1, 0x10, false, nullptr, 7},
		{2, 0x1, true, &positionsOnly, 0}, {0, 0x1, true, &withNormals, 1}, {0, 0x11, true, &withNormals, 5}};
	for (const SCase& c : cases) {
		SRenderCall call;
		call.m_iColorMode = c.colorMode;
		call.m_uiFlags = c.flags;
		call.m_bLit = c.lit;
		call.m_pVertexBuffer = c.pBuffer;
		EXPECT_EQ(CShader::GetDefaultProgramIndex(call), c.index) << c.colorMode << " " << c.flags;
	}
}

TEST(ShaderFactory, IdsNamesAndBlendModes) {
	CShaderFactory factory;
	EXPECT_EQ(factory.GetShader(24), factory.GetShader(0));
	EXPECT_EQ(factory.GetShader(-1), factory.GetShader(0));
	EXPECT_EQ(factory.GetShader(5), factory.GetShader(0));
	EXPECT_NE(factory.GetShader(1), factory.GetShader(0));
	EXPECT_STREQ(factory.GetShaderName(-1), "INVALID");
	EXPECT_STREQ(factory.GetShaderName(9), "Receive LightMap");
	EXPECT_EQ(factory.GetShader(1)->GetTextureInput(0), 21u);
	EXPECT_EQ(factory.GetShader(21)->GetTextureInput(1), 4u);
	EXPECT_EQ(CShaderFactory::ParseBlendMode("blend_modulatex2"), 7);
	EXPECT_EQ(CShaderFactory::ParseBlendMode(""), 1);
	EXPECT_EQ(CShaderFactory::ParseBlendMode("ADD"), 1);
	EXPECT_EQ(CShaderFactory::ParseBlendMode("BLEND_OPAQUE"), 0);

	// The list of the active factory's ids, as a person reads it.
	std::string list;
	CShaderFactory* pActive = CShaderFactory::Get();
	for (int i = 0; i < pActive->GetShaderCount(); ++i) {
		const int id = pActive->GetShaderIDByIndex(i);
		char line[160];
		std::snprintf(line, sizeof(line), "%2d %s (%s)\n", id, pActive->GetShaderName(id),
			pActive->GetShader(id)->GetClassDesc()->pszName);
		list += line;
	}
	std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tests/golden/render/shader_ids.txt", std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(list, golden);
}

TEST(ShaderFactory, BlurWeightsMatchTheGaussianKernel) {
	struct SCase {
		UI32 radius;
		bool linear;
		std::vector<std::pair<float, float>> entries;
	};
	const SCase cases[] = {{3, false, {{0, 0.3036f}, {1, 0.2365f}, {2, 0.1117f}}},
		{3, true, {{0, 0.2579f}, {1.3961f, 0.3710f}}},
		{5, true, {{0, 0.1584f}, {1.4533f, 0.2722f}, {3.3923f, 0.1486f}}},
		{1, false, {{0, 1.0f}}}, {0, true, {{0, 1.0f}}}, {250, false, {}}};
	for (const SCase& c : cases) {
		CShaderGaussianBlur blur;
		blur.SetRadius(c.radius, c.linear, 1.0f);
		if (c.radius == 250) {
			EXPECT_EQ(blur.GetEntryCount(), 100u);
			continue;
		}
		ASSERT_EQ(blur.GetEntryCount(), c.entries.size()) << c.radius;
		for (UI32 i = 0; i < c.entries.size(); ++i) {
			EXPECT_NEAR(blur.GetOffset(i), c.entries[i].first, 1e-4) << c.radius << " " << i;
			EXPECT_NEAR(blur.GetWeight(i), c.entries[i].second, 1e-4) << c.radius << " " << i;
		}
	}
	// 4 then 3 with linear sampling: both give two entries, computed once.
	CShaderGaussianBlur blur;
	blur.SetRadius(4, true, 1.0f);
	const float offset = blur.GetOffset(1);
	blur.SetRadius(3, true, 1.0f);
	EXPECT_EQ(blur.GetOffset(1), offset);
	blur.SetRadius(3, false, 1.0f);
	EXPECT_EQ(blur.GetEntryCount(), 3u);
}

TEST(ShaderFactory, ProgramsAreBuiltOncePerDefaultProgramAndNotWithoutALanguage) {
	CTestRender device;
	device.m_bWithPrograms = true;
	SInstalled installed(&device);
	// No shader language: nothing is asked for.
	CShaderFactory::Get()->InitShaders();
	EXPECT_TRUE(device.m_Programs.m_Log.empty());
	CShaderFactory::Get()->ReleaseShaders();

	device.m_iLanguage = 0;
	CShaderFactory::Get()->InitShaders();
	CShaderFactory::Get()->InitShaders();
	int ucm0 = 0, copy = 0;
	for (const std::string& line : device.m_Programs.m_Log) {
		ucm0 += line == "GetProgram UCM0 default_ucolor.vsh default_ucolor.fsh";
		copy += line.rfind("GetProgram COPY", 0) == 0;
	}
	EXPECT_EQ(ucm0, 1);
	EXPECT_EQ(copy, 0); // built at its first bind

	// The copy program is built and selected at its first use.
	CShader* pCopy = CShaderFactory::Get()->GetShader(SHADER_COPY);
	EXPECT_EQ(pCopy->BeginCopy(nullptr), 1);
	EXPECT_EQ(device.m_Programs.m_Log.back(), "BindProgram COPY 1");

	// SetActive with null: the engine's factory, which starts its shaders.
	CShaderFactory::SetActive(nullptr);
	EXPECT_EQ(CShaderFactory::Get()->GetShader(0), CShaderFactory::GetShaderByID(0));
	CShaderFactory::ResetActive();
}

TEST(ShaderFactory, DepthLightMapAndClearShadersSetTheirStates) {
	CTestRender device;
	device.m_bWithPrograms = true;
	device.m_iLanguage = 0;
	SInstalled installed(&device);
	CShaderFactory::Get()->InitShaders();
	CShader* pDepth = CShaderFactory::Get()->GetShader(SHADER_DEPTH);

	// A blended call that its context keeps out of depth is not drawn there.
	SRenderCall blended;
	blended.m_uiFlags = RCF_BLEND;
	blended.m_uiBlendType = 1;
	blended.m_uiContextValue = 0x7FFFFFFF;
	EXPECT_EQ(pDepth->Apply(blended), 0);
	blended.m_uiBlendType = 0;
	EXPECT_EQ(pDepth->Apply(blended), 1);
	EXPECT_EQ(device.m_Programs.m_Log.back(), "BindProgram dep0 1");

	// Alpha writes off alone leaves the mask as Apply set it.
	device.m_Log.clear();
	SRenderCall alphaOff;
	alphaOff.m_uiFlags = RCF_NO_ALPHA_WRITE;
	pDepth->RestoreStates(alphaOff);
	EXPECT_EQ(device.Joined(), "");

	// The clear shader is the factory's one, which every device's clear sets
	// as it needs: both switches are set here too.
	CShaderClear* pClear = static_cast<CShaderClear*>(CShaderFactory::Get()->GetShader(SHADER_CLEAR));
	pClear->m_bClearColor = false;
	pClear->m_bClearDepth = true;
	device.m_Log.clear();
	pClear->BeginClear();
	pClear->EndClear();
	EXPECT_EQ(device.Joined(), "mask 0001\ndepthtest 1\ndepthwrite 1\ncull 0\nblend 0 0\ndepthfunc 7\ndepthfunc 3\n");
	EXPECT_EQ(pClear->GetClearCall().m_uiFlags, UI32(RCF_NO_CULLING | RCF_NO_COLOR_WRITE));
	pClear->m_bClearColor = true;

	// A light-map call without a drop shadow for program 0 binds default
	// program 0 and no projector texture.
	CShader* pLightMap = CShaderFactory::Get()->GetShader(SHADER_LIGHTMAP);
	device.m_Log.clear();
	SRenderCall lit;
	EXPECT_EQ(pLightMap->BindProgram(0, lit), 1);
	EXPECT_EQ(device.m_Programs.m_Log.back(), "BindProgram UCM0 1");
	EXPECT_EQ(device.Joined().find("texture"), std::string::npos);
}
