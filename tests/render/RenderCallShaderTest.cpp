// Putting a shader into a render call: which textures the call keeps or
// takes from the scene's render context, colour and opacity, projectors
// and the device's override shader.
#include "tests/render/TestRender.h"

#include "engine/render/RenderContext.h"
#include "engine/render/TextureProjector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using vorn::test::CTestRender;
using vorn::test::SInstalled;

namespace {

// These tests check what SRenderCall::SetShader does to a call's textures, colour, flags and
// projectors, given a shader and an optional render context. The fixture installs a device because
// SetShader also takes that device's override shader into account. Textures are made-up addresses
// that differ by index and are only compared, never dereferenced: 0 to 7 stand for the call's own,
// 20 for the context's and 30 for the context's override.
CTexture* Texture(int i) { return reinterpret_cast<CTexture*>(std::uintptr_t(0x1000 + 0x10 * i)); }

class CProjector : public ITextureProjector {
public:
	const SClassDesc* GetClassDesc() const override { return &ITextureProjector::s_ClassDesc; }
};

class RenderCallShaderTest : public ::testing::Test {
protected:
	// Every slot starts non-null, so a slot that SetShader clears can be told from one it keeps.
	SRenderCall Filled() {
		SRenderCall call;
		for (int i = 0; i < 8; ++i)
			call.m_apTextures[i] = Texture(i);
		return call;
	}
	CTestRender m_Device;
	SInstalled m_Installed {&m_Device};
};

} // namespace

TEST_F(RenderCallShaderTest, TextureInputsKeepTakeOrClearEachSlot) {
	SRenderCall plain = Filled();
	// A null shader falls back to the factory's shader 0, which keeps slot 0 and clears the other
	// seven.
	EXPECT_EQ(plain.SetShader(nullptr, nullptr), 1);
	EXPECT_EQ(plain.m_pShader, CShaderFactory::Get()->GetShader(0));
	EXPECT_EQ(plain.m_apTextures[0], Texture(0));
	for (int i = 1; i < 8; ++i)
		EXPECT_EQ(plain.m_apTextures[i], nullptr);

	SSGRenderContext context;
	context.m_PassState.m_apTextures[0] = Texture(20);
	CShader reskinnable(21);
	SRenderCall keep = Filled();
	// The context offers texture 20 for slot 0, yet the call keeps its own. Only an override
	// texture, set below, replaces it.
	keep.SetShader(&reskinnable, &context);
	EXPECT_EQ(keep.m_apTextures[0], Texture(0));
	context.m_PassState.m_apOverrideTextures[0] = Texture(30);
	keep.SetShader(&reskinnable, &context);
	EXPECT_EQ(keep.m_apTextures[0], Texture(30));

	CShader fromContext(11);
	SRenderCall without = Filled();
	// This shader takes slot 0 from the context, so without a context the call's own texture is
	// dropped rather than kept.
	without.SetShader(&fromContext, nullptr);
	EXPECT_EQ(without.m_apTextures[0], nullptr);
	SRenderCall with = Filled();
	with.SetShader(&fromContext, &context);
	EXPECT_EQ(with.m_apTextures[0], Texture(20));
}

TEST_F(RenderCallShaderTest, OpacityBlendsAndHalvesAlphaOrEveryChannel) {
	SSGRenderContext half;
	half.m_fOpacity = 0.5f;
	CShader shader;
	SRenderCall opaque;
	// The call was not blending, so opacity turns blending on with type 1 and scales only alpha.
	opaque.SetShader(&shader, &half);
	EXPECT_EQ(opaque.m_uiFlags & RCF_BLEND, UI32(RCF_BLEND));
	EXPECT_EQ(opaque.m_uiBlendType, 1u);
	EXPECT_FLOAT_EQ(opaque.m_colColor.a, 0.5f);
	EXPECT_FLOAT_EQ(opaque.m_colColor.r, 1.0f);

	SRenderCall additive;
	additive.m_uiFlags = RCF_BLEND;
	additive.m_uiBlendType = 2;
	// A call already blending with type 2 keeps its type, and red and blue are scaled along with
	// alpha.
	additive.SetShader(&shader, &half);
	EXPECT_FLOAT_EQ(additive.m_colColor.a, 0.5f);
	EXPECT_FLOAT_EQ(additive.m_colColor.r, 0.5f);
	EXPECT_FLOAT_EQ(additive.m_colColor.b, 0.5f);

	SSGRenderContext broken;
	broken.m_fOpacity = std::nanf("");
	SRenderCall call;
	call.SetShader(&shader, &broken);
	// NaN equals nothing, so this would fail if the opacity were passed through; it has to end as
	// exactly 0.
	EXPECT_EQ(call.m_colColor.a, 0.0f);
}

TEST_F(RenderCallShaderTest, ProjectorsFillTheFirstSourceThenTheSecond) {
	TSmartPtr<CProjector> spA(new CProjector()), spB(new CProjector());
	SSGRenderContext a, b;
	a.m_PassState.m_pTextureMatrixSource = spA.Get();
	b.m_PassState.m_pTextureMatrixSource = spB.Get();
	CShader shader;
	SRenderCall call;
	call.SetShader(&shader, &a);
	// The first source is already held from the call before, so this projector goes into the
	// second and the first stays.
	call.SetShader(&shader, &b);
	EXPECT_EQ(call.m_aTextureMatrixSource[0].Get(), spA.Get());
	EXPECT_EQ(call.m_aTextureMatrixSource[1].Get(), spB.Get());
}

TEST_F(RenderCallShaderTest, AnOverrideShaderTakesTheCallAndTheGivenShaderStillPrepares) {
	CShaderDepth depth;
	CShader given;
	given.SetCallFlags(0x1000);
	depth.SetCallFlags(0x40);
	m_Device.SetOverrideShader(&depth);
	SSGRenderContext context;
	SRenderCall call;
	call.SetShader(&given, &context);
	EXPECT_EQ(call.m_pShader, &depth);
	// Flags of both shaders are combined: 0x1000 | 0x40. The override alone does not bring in the
	// 0x300 bits.
	EXPECT_EQ(call.m_uiFlags, 0x1040u);
	// The depth shader as the given one adds no colour writes.
	SRenderCall second;
	// The override is unchanged; only the given shader differs from the first call. So the 0x300
	// bits come from preparing the given shader, not from the override.
	second.SetShader(&depth, &context);
	EXPECT_EQ(second.m_uiFlags & 0x300u, 0x300u);
	// Starting a frame drops the override, so it has to be set again in each frame that needs it.
	m_Device.BeginFrame();
	EXPECT_EQ(m_Device.GetOverrideShader(), nullptr);
}
