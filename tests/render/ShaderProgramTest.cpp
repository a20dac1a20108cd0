// The device's program factory and programs: value caches, selection by key
// and by program, the context's one application, and the release of keyed
// programs.
#include "tests/render/TestRender.h"

#include <gtest/gtest.h>

using namespace vorn;
using vorn::test::CTestProgram;
using vorn::test::CTestProgramFactory;
using vorn::test::CTestRender;
using vorn::test::SInstalled;

TEST(ShaderProgram, UniformSizesAndTheValueCacheFollowTheTypeTable) {
	CTestRender device;
	SInstalled installed(&device);
	TSmartPtr<CTestProgram> spProgram(new CTestProgram(1));
	spProgram->AddUniform("u_ModelViewProjection", SVT_MAT4, 0, 0, 1);
	spProgram->AddUniform("u_v3Attenuation", SVT_VEC3, 0, 1, 1);
	spProgram->AddUniform("u_volume", SVT_SAMPLER_3D, 2, 2, 1);
	spProgram->AddUniform("u_mats", SVT_MAT3, 0, 3, 2);
	EXPECT_EQ(spProgram->GetUniform(2).m_iElementSize, 0);
	EXPECT_EQ(spProgram->GetUniform(2).m_iSize, 4);
	EXPECT_EQ(spProgram->GetUniform(2).m_ucInitialUnit, 2);
	EXPECT_EQ(spProgram->GetUniform(3).m_iSize, 72);
	// The device's setter comes with the name; unknown names have none.
	EXPECT_TRUE(spProgram->GetUniform(0).m_spSetter);
	EXPECT_FALSE(spProgram->GetUniform(2).m_spSetter);

	TSmartPtr<CTestProgram> spTwo(new CTestProgram(2));
	spTwo->AddUniform("a", SVT_MAT4, 0, 0, 1);
	spTwo->AddUniform("b", SVT_VEC3, 0, 1, 1);
	spTwo->CreateContextCache(76);
	const CShaderContextCache* pCache = spTwo->GetContextCache();
	ASSERT_TRUE(pCache);
	EXPECT_EQ(pCache->GetSize(), 76u);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(pCache->GetData()) % 16, 0u);
	EXPECT_EQ(spTwo->GetUniform(0).m_pValue, pCache->GetData());
	EXPECT_EQ(spTwo->GetUniform(1).m_pValue, pCache->GetData() + 64);
	for (UI32 i = 0; i < 76; ++i)
		ASSERT_EQ(pCache->GetData()[i], 0xCA);
}

TEST(ShaderProgram, SelectionBindsAppliesTheContextOnceAndReleaseKeepsUnnamedPrograms) {
	CTestRender device;
	SInstalled installed(&device);
	CTestProgramFactory& factory = device.m_Programs;
	factory.m_aUniforms = {{"u_color", SVT_VEC4, 0}};
	factory.GetProgram(ProgramId("UCM0"), "a.vsh", "a.fsh");
	factory.GetProgram(ProgramId("VCM0"), "b.vsh", "b.fsh");
	CShaderProgram* pUnnamed = factory.CreateProgram("c.vsh", "c.fsh");
	ASSERT_EQ(factory.GetProgramCount(), 3u);

	SRenderCall call;
	call.m_colColor = Color4(1.0f, 0.25f, 0.5f, 0.75f);
	factory.SetContext(&call);
	EXPECT_EQ(factory.SelectProgramByKey(ProgramId("UCM0"), true), 1);
	EXPECT_EQ(device.Last("u_color"), (std::vector<float> {0.25f, 0.5f, 0.75f, 1.0f}));
	EXPECT_EQ(factory.GetContext(), nullptr);
	// The current key again: change 0, and with a context it is applied.
	device.m_Uploads.clear();
	factory.SetContext(&call);
	EXPECT_EQ(factory.SelectProgramByKey(ProgramId("UCM0"), true), 0);
	EXPECT_EQ(device.m_Uploads.size(), 1u);
	// An unknown key binds nothing and keeps the context.
	factory.SetContext(&call);
	EXPECT_EQ(factory.SelectProgramByKey(ProgramId("NONE"), true), -1);
	EXPECT_EQ(factory.GetCurrentProgram(), nullptr);
	EXPECT_EQ(factory.GetContext(), &call);
	EXPECT_EQ(factory.m_Log.back(), "BindProgram null -1");
	// Null unbinds and leaves the context alone.
	EXPECT_EQ(factory.SelectProgram(nullptr, true), -1);
	EXPECT_EQ(factory.GetContext(), &call);

	factory.SelectProgramByKey(ProgramId("VCM0"), false);
	factory.ReleaseAllPrograms();
	EXPECT_EQ(factory.GetCurrentProgram(), nullptr);
	EXPECT_EQ(factory.FindProgram(ProgramId("UCM0")), nullptr);
	EXPECT_EQ(factory.FindProgram(ProgramId("VCM0")), nullptr);
	ASSERT_EQ(factory.GetProgramCount(), 1u);
	EXPECT_EQ(factory.GetProgramAt(0), pUnnamed);
	factory.SetContext(nullptr);
}
