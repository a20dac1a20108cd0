// The game world's frame on the OpenGL ES device on Mesa: the shadow,
// scene and main targets the frame asks for are made (depth texture, depth
// as colour beside colour, half floats), the main target is cleared to the
// level's clear colour and presented onto the screen, and the bloom of
// detail levels 1 and 2 brightens it where level 0 leaves it as it is. The
// frames go to the test folder for a person to look at.
#include "engine/render/Render.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

// Presents the frame straight onto the screen.
class CWorldFrameScreenHost : public IGameWorldAppHost {
public:
	CWorldFrameScreenHost() { SetGameWorldAppHost(this); }
	~CWorldFrameScreenHost() override { SetGameWorldAppHost(nullptr); }
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 0; }
	void SetGfxDetailLevel(I32) override {}
	void CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext* pInputs) override {
		CRender::Get()->ApplyShader(pSource, nullptr, pShader, 0, pInputs, nullptr);
	}
};

class CWorldFrameClearColorWorld : public CGameWorld {
public:
	using CGameWorld::m_vClearColor;
};

unsigned WorldFrameCentre(CGameWorld& world, const char* name) {
	world.RenderFromCamera(nullptr, nullptr, 0);
	CRender::Get()->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
	WritePNG(OutputPath(name), ReadPixels(0, 0, 128, 96), 128, 96);
	return ReadPixel(64, 48);
}

int WorldFrameChannel(unsigned pixel, int shift) { return int((pixel >> shift) & 0xFF); }

} // namespace

TEST(GameWorldFrameGLTest, TheFrameIsClearedToTheLevelsColourAndBloomBrightensIt) {
	VORN_REQUIRE_GL();
	SGLTestScreen screen(128, 96);
	CWorldFrameScreenHost host;
	TSmartPtr<CDatabase> spDb = MakeWorldDatabase();
	TSmartPtr<CWorldFrameClearColorWorld> spWorld = MakeInitialisedWorld<CWorldFrameClearColorWorld>(spDb);
	spWorld->m_vClearColor = Color4(1.0f, 0.2f, 0.4f, 0.6f);
	CASWorldEnv* pEnv = spWorld->GetEnv();

	// Level 0: no bloom. The first frame makes the main target, the second
	// the scene target too.
	spWorld->SetDetailLevel(0);
	unsigned plain = 0;
	for (int frame = 0; frame < 2; ++frame) {
		// The light pass's map, so that the frame is composed.
		if (!pEnv->m_spLightMap)
			pEnv->m_spLightMap = screen.m_pDevice->CreateRenderTarget(ColorTargetDesc(0, 64, 64, 1, false));
		plain = WorldFrameCentre(*spWorld, "world_frame_plain.png");
	}
	ASSERT_NE(pEnv->m_spShadowTarget.Get(), nullptr);
	ASSERT_NE(pEnv->m_spMainTarget.Get(), nullptr);
	ASSERT_NE(pEnv->m_spSceneTarget.Get(), nullptr);
	EXPECT_EQ(pEnv->m_spMainTarget->GetWidth(), 128u);
	EXPECT_EQ(pEnv->m_spSceneTarget->GetHeight(), 96u);
	const int want[3] = {51, 102, 153};
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(WorldFrameChannel(plain, 24 - 8 * i), want[i], 2) << std::hex << plain;

	spWorld->SetDetailLevel(1);
	pEnv->m_spLightMap = screen.m_pDevice->CreateRenderTarget(ColorTargetDesc(0, 128, 128, 1, false));
	const unsigned bloom = WorldFrameCentre(*spWorld, "world_frame_bloom.png");
	for (int i = 0; i < 3; ++i)
		EXPECT_GT(WorldFrameChannel(bloom, 24 - 8 * i), want[i] + 20) << std::hex << bloom;
	spWorld.Release();
}
