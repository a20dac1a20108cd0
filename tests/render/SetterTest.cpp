// The built-in uniform setters, run the way a draw runs them: a program
// whose uniforms a test names is selected with the call applied, and the
// logging device records each upload.
#include "tests/render/TestRender.h"

#include "engine/render/TextureProjector.h"
#include "engine/render/shader/SetterHub.h"

#include <gtest/gtest.h>

using namespace vorn;
using vorn::test::CTestRender;
using vorn::test::SInstalled;

namespace {

// Each test gets a fresh device holding one program, keyed TEST. SetUp builds it, Draw runs one
// call through it, and the checks read the uploads the device recorded.
class SetterTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_Device.m_bWithPrograms = true;
		// The factory reads this list while it builds a program, so it has to be filled before
		// GetProgram. u_COLOR, in capitals, still has to find the setter other tests reach as
		// u_color.
		m_Device.m_Programs.m_aUniforms = {{"u_ModelViewProjection", SVT_MAT4, 0}, {"u_COLOR", SVT_VEC4, 0},
			{"u_v4Point", SVT_VEC4, 0}, {"u_mtxTex1", SVT_MAT4, 1}, {"u_ModelWorldInvTrans", SVT_MAT3, 0},
			{"u_texture3", SVT_SAMPLER_2D, 3}};
		m_pProgram = m_Device.m_Programs.GetProgram(ProgramId("TEST"), "t.vsh", "t.fsh");
	}

	// Clears the float uploads but not m_apTextures, which grows over several draws. The final
	// reset leaves no current program, so the next Draw selects from the same start.
	void Draw(const SRenderCall& call) {
		m_Device.m_Uploads.clear();
		m_Device.m_Programs.SetContext(&call);
		m_Device.m_Programs.SelectProgram(m_pProgram, true);
		m_Device.m_Programs.ResetCurrentProgram();
	}

	CTestRender m_Device;
	// Declared after m_Device so that it is destroyed first: the device is uninstalled while it
	// still exists.
	SInstalled m_Installed {&m_Device};
	CShaderProgram* m_pProgram = nullptr;
};

std::vector<float> Identity() {
	std::vector<float> v(16, 0.0f);
	v[0] = v[5] = v[10] = v[15] = 1.0f;
	return v;
}

class CSetterProjector : public ITextureProjector {
public:
	const SClassDesc* GetClassDesc() const override { return &ITextureProjector::s_ClassDesc; }
};

} // namespace

TEST_F(SetterTest, EachUniformGetsItsValueFromTheDeviceOrTheCall) {
	SRenderLight light;
	light.m_vVector = Vec3f(0.0f, 0.0f, 1.0f);
	m_Device.SetLight(0, &light);
	SRenderCall call;
	call.m_colColor = Color4(0.5f, 0.1f, 0.2f, 0.3f);
	call.m_mObject(0, 0) = 3.0f; // a scaled axis
	// Only a distinct non-null address. The device stores and compares it, and nothing may
	// dereference it as a texture.
	CTexture* pTexture = reinterpret_cast<CTexture*>(&call);
	call.m_apTextures[3] = pTexture;
	Draw(call);
	// The light's vector (0, 0, 1) arrives negated, with w 0.
	EXPECT_EQ(m_Device.Last("u_v4Point"), (std::vector<float> {0.0f, 0.0f, -1.0f, 0.0f}));
	EXPECT_EQ(m_Device.Last("u_mtxTex1"), Identity());
	// Color4 takes alpha first, while the upload is in r, g, b, a order, so 0.5 moves from first
	// to last.
	EXPECT_EQ(m_Device.Last("u_COLOR"), (std::vector<float> {0.1f, 0.2f, 0.3f, 0.5f}));
	// The scale of 3 must not show here: the x axis stays 1, neither 3 nor 1/3.
	EXPECT_EQ(m_Device.Last("u_ModelWorldInvTrans"), (std::vector<float> {1, 0, 0, 0, 1, 0, 0, 0, 1}));
	EXPECT_EQ(m_Device.Last("u_ModelViewProjection"), Identity());
	ASSERT_EQ(m_Device.m_apTextures.size(), 1u);
	EXPECT_EQ(m_Device.m_apTextures[0], pTexture);
}

TEST_F(SetterTest, TheTextureMatrixComesFromTheLiveProjectorAfterTheWorld) {
	TSmartPtr<CSetterProjector> spProjector(new CSetterProjector());
	spProjector->m_mTextureTransform(3, 0) = 0.5f;
	Matrix43 world = Matrix43::Identity();
	world(3, 1) = 2.0f;
	m_Device.SetWorldMatrix(world);
	SRenderCall call;
	// Slot 1 matches the unit that u_mtxTex1 was declared with.
	call.m_aTextureMatrixSource[1] = spProjector.Get();
	Draw(call);
	std::vector<float> expected = Identity();
	expected[12] = 0.5f;
	// Translation sits in the fourth row, elements 12 to 14: x 0.5 comes from the projector, y 2
	// from the device's world matrix.
	expected[13] = 2.0f;
	EXPECT_EQ(m_Device.Last("u_mtxTex1"), expected);
	// Relative to the object, the world matrix is left out, so y falls from 2 to 0 and the
	// projector's 0.5 stays.
	spProjector->m_uiRelativeToObject = 1;
	Draw(call);
	expected[13] = 0.0f;
	EXPECT_EQ(m_Device.Last("u_mtxTex1"), expected);
	// A projector that died gives the identity.
	spProjector.Release();
	// The call still names the projector but does not keep it alive; a strong link would give 0.5
	// again.
	Draw(call);
	EXPECT_EQ(m_Device.Last("u_mtxTex1"), Identity());
}

TEST_F(SetterTest, RegistrationKeepsTheFirstSetterAndAShaderBindsOnlyUniformsItHas) {
	// Holding a reference keeps the first setter's address from being reused, so equal pointers
	// below do mean the same object.
	const TSmartPtr<IShaderVarCallBackBase> spFirst = m_Device.FindShaderVarSetter("u_color");
	CRenderSetterHub other(&m_Device);
	CRenderSetterHub::RegisterSetters(&other, &m_Device);
	EXPECT_EQ(m_Device.FindShaderVarSetter("u_color").Get(), spFirst.Get());

	CShaderGaussianBlur blur;
	std::vector<const IShaderVarCallBackBase*> before;
	for (UI32 i = 0; i < m_pProgram->GetUniformCount(); ++i)
		before.push_back(m_pProgram->GetUniform(i).m_spSetter.Get());
	// The program has no u_radius, so the bind must leave every uniform's setter as the snapshot
	// recorded it.
	BindShaderVariable<CShaderGaussianBlur>(m_pProgram, "u_radius", 255, &blur, nullptr, nullptr);
	for (UI32 i = 0; i < m_pProgram->GetUniformCount(); ++i)
		EXPECT_EQ(m_pProgram->GetUniform(i).m_spSetter.Get(), before[i]);
}
