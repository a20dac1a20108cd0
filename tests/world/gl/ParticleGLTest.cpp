// Particles drawn by the OpenGL ES device on Mesa: one white additive
// particle in front of the camera lights the middle of a dark 64 x 64 frame
// and leaves the corners at the clear colour. The frame goes to the test
// folder for a person to look at.
#include "engine/render/RenderContext.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/particles/ParticleRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

TEST(ParticleGLTest, AWhiteAdditiveParticleLightsTheMiddleOfTheFrame) {
	VORN_REQUIRE_GL();
	SGLTestScreen screen(64, 64);
	{
		particle_test::CParticleRig rig(
			"node particles { node materials { node mat0 { bool additive = true; } }\n"
			"  node emitters { emitter glow { real life_time = 5; real width = 1; real height = 1;\n"
			"    string material = \"mat0\"; string box0 = \"left\"; } } }\n",
			screen.m_pDevice.get());
		TSmartPtr<CParticleEmitter> spEmitter = rig.Make("glow", false);
		SParticle* p = spEmitter->EmitAt(Vec3f(0.0f, 0.0f, 5.0f), Vec3f(), 0.0f);
		ASSERT_NE(p, nullptr);
		p->m_fAngle = 0.0f;
		const Color4 clear(1.0f, 0.1f, 0.1f, 0.2f);
		screen.m_pDevice->SetClearColor(clear);
		screen.m_pDevice->SetRenderTarget(nullptr, 0, 0);
		rig.m_spCamera->SetPerspective(1.0f, 90.0f, 1.0f, 100.0f);
		rig.m_spCamera->Apply();
		EXPECT_EQ(rig.m_Manager.Render(nullptr), 1u);
		const std::vector<unsigned char> frame = ReadPixels(0, 0, 64, 64);
		WritePNG(OutputPath("particle_glow.png"), frame, 64, 64);
		const unsigned centre = ReadPixel(32, 32), corner = ReadPixel(2, 2);
		const unsigned background = (26u << 24) | (26u << 16) | (51u << 8) | 255u;
		for (int shift : {24, 16, 8}) {
			EXPECT_GT(int((centre >> shift) & 0xFF), int((background >> shift) & 0xFF) + 100) << std::hex << centre;
			EXPECT_NEAR(int((corner >> shift) & 0xFF), int((background >> shift) & 0xFF), 2) << std::hex << corner;
		}
	}
}
