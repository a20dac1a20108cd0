// The light map and the fog-of-war target as the render device sees them:
// which targets are made with which descriptions, how they are bound and
// cleared, when nothing is drawn at all, and the texture matrix on a device
// whose targets are not flipped. What the maps hold is read back on Mesa
// (gl/GameWorldLightMapGLTest.cpp).
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/GameWorldMap.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/PassRecorder.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

class CLightMapRecordWorld : public CGameWorld {
public:
	void SetLightMapScale(Real c) { m_fLightMapScale = c; }
};

// A host without batchers whose effect switch is on.
class CEffectSwitchHost : public IGameWorldAppHost {
public:
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 1; }
	void SetGfxDetailLevel(I32) override {}
	bool IsGfxEffectSwitchEnabled() override { return true; }
};

struct GameWorldLightMap : ::testing::Test {
	GameWorldLightMap() : platform(roots.Bundle().c_str(), roots.Documents().c_str()), installed(&device) {
		spDb = MakeWorldDatabase();
		spWorld = MakeInitialisedWorld<CLightMapRecordWorld>(spDb);
		spCamera = new CSGCamera();
		spCamera->SetPerspective(1.0f, 60.0f, 1.0f, 200.0f);
		spCamera->LookAt(Vec3f(0.0f, 30.0f, -20.0f), Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 1.0f, 0.0f));
		spCamera->UpdateProjection();
		device.m_Log.clear();
	}
	~GameWorldLightMap() override { SetGameWorldAppHost(nullptr); }
	// The bind and clear-colour lines of the transcript, in order.
	std::vector<std::string> Targets() const {
		std::vector<std::string> out;
		for (const std::string& line : device.m_Log)
			if (line.rfind("bind ", 0) == 0 || line.rfind("clearcolor ", 0) == 0)
				out.push_back(line);
		return out;
	}
	static void ExpectDesc(const SRenderTargetDesc& desc, UI32 flags, I32 side, I32 format) {
		EXPECT_EQ(desc.m_iType, 0);
		EXPECT_EQ(desc.m_uiFlags, flags);
		EXPECT_EQ(desc.m_iWidth, side);
		EXPECT_EQ(desc.m_iHeight, side);
		EXPECT_EQ(desc.m_iSampleCount, 1);
		EXPECT_EQ(desc.m_iColorAttachments, 1);
		EXPECT_EQ(desc.m_aAttachments[0].m_iFormat, format);
	}

	CTempRoots roots;
	CPlatform platform;
	CPassRecorder device;
	SInstalled installed;
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CLightMapRecordWorld> spWorld;
	TSmartPtr<CSGCamera> spCamera;
};

TEST_F(GameWorldLightMap, TheFogTargetIsMadeClearedOnceThenBoundKeepingItsContents) {
	spWorld->SetupFogOfWar(0, 0, 64, 64);
	spWorld->RenderFogOfWar(spCamera);
	spWorld->RenderFogOfWar(spCamera);
	ASSERT_EQ(device.m_apMade.size(), 1u);
	ExpectDesc(device.m_apMade[0]->m_Desc, 1118, 1024, 0);
	EXPECT_EQ(spWorld->GetEnv()->m_spFogTarget.Get(), device.m_apMade[0].Get());
	// (a, r, g, b) = (0, 0, 0, 0) for the new target, (1, 1, 1, 0) after.
	const std::vector<std::string> expected = {"clearcolor 0 0 0 0", "bind T0 0 0", "clearcolor 1 1 0 1", "bind T0 2 2"};
	EXPECT_EQ(Targets(), expected);
}

TEST_F(GameWorldLightMap, WithoutABatcherTheExploredAreaWaitsToBeRedrawn) {
	// No host at the set-up: no fog batcher, so a save's circles stay asked
	// for until something can draw them.
	spWorld->SetupFogOfWar(0, 0, 64, 64);
	spWorld->AddRevealCircle(10.0f, 0.0f, 0.0f, 4.0f);
	const DBRef save = spDb->GetRoot().GetOrCreateChild("save");
	spWorld->WriteFogOfWar(save);
	ASSERT_TRUE(spWorld->ReadFogOfWar(save));
	spWorld->RenderFogOfWar(spCamera);
	EXPECT_TRUE(spWorld->IsFogRedrawAll());
	EXPECT_TRUE(device.Lines("draw").empty());
}

TEST_F(GameWorldLightMap, NoFogTargetWithoutFogACameraOrTheSetUp) {
	struct SCase {
		const char* pszName;
		bool bOn, bSetUp, bCamera;
	};
	for (const SCase& c : {SCase {"fog off", false, true, true}, SCase {"not set up", true, false, true},
			 SCase {"no camera", true, true, false}}) {
		TSmartPtr<CLightMapRecordWorld> spOther = MakeInitialisedWorld<CLightMapRecordWorld>(spDb, c.pszName);
		spOther->SetFogOfWar(c.bOn);
		if (c.bSetUp)
			spOther->SetupFogOfWar(0, 0, 64, 64);
		spOther->RenderFogOfWar(c.bCamera ? spCamera.Get() : nullptr);
		EXPECT_TRUE(device.m_apMade.empty()) << c.pszName;
	}
	// A target the device cannot make leaves nothing bound.
	device.m_bMakeTargets = false;
	spWorld->SetupFogOfWar(0, 0, 64, 64);
	spWorld->RenderFogOfWar(spCamera);
	EXPECT_TRUE(Targets().empty());
	EXPECT_EQ(spWorld->GetEnv()->m_spFogTarget.Get(), nullptr);
}

TEST_F(GameWorldLightMap, TheLightMapFollowsTheDetailSizeAndIsClearedToTheBaseAlpha) {
	spWorld->SetLightMapScale(0.022f);
	spWorld->RenderLights(spCamera, Vec3f(0.0f, 0.0f, 0.0f));
	ASSERT_EQ(device.m_apMade.size(), 1u);
	ExpectDesc(device.m_apMade[0]->m_Desc, 95, 128, 1);
	EXPECT_EQ(spWorld->GetEnv()->m_spLightMap.Get(), device.m_apMade[0].Get());
	// Fog on but not set up: everything in sight, alpha 1.
	std::vector<std::string> expected = {"clearcolor 0 0 0 1", "bind T0 0 0"};
	EXPECT_EQ(Targets(), expected);

	// The same size keeps the map; fog set up clears to alpha 0.
	device.m_Log.clear();
	spWorld->SetupFogOfWar(0, 0, 64, 64);
	spWorld->RenderLights(spCamera, Vec3f(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(device.m_apMade.size(), 1u);
	expected = {"clearcolor 0 0 0 0", "bind T0 0 0"};
	EXPECT_EQ(Targets(), expected);

	// A new detail size makes it again; the effect switch asks for format 3.
	CEffectSwitchHost host;
	SetGameWorldAppHost(&host);
	spWorld->GetEnv()->m_iLightMapSize = 64;
	spWorld->RenderLights(spCamera, Vec3f(0.0f, 0.0f, 0.0f));
	ASSERT_EQ(device.m_apMade.size(), 2u);
	ExpectDesc(device.m_apMade[1]->m_Desc, 95, 64, 3);
	EXPECT_EQ(spWorld->GetEnv()->m_spLightMap.Get(), device.m_apMade[1].Get());
	// Without batchers nothing is drawn into either map.
	EXPECT_TRUE(device.Lines("draw").empty());
}

TEST_F(GameWorldLightMap, OnTargetsThatAreNotFlippedTheMatrixTurnsZAround) {
	device.m_iFlipped = 0;
	spWorld->SetLightMapScale(0.022f);
	spWorld->RenderLights(spCamera, Vec3f(1.0f, 2.0f, 1.0f));
	const TMatrix44<float>& m = spWorld->GetEnv()->m_mLightMap;
	const Real fx = 2.0f / 2.816f, fz = 2.0f / 2.816f;
	EXPECT_FLOAT_EQ(m(0, 0), 0.022f);
	EXPECT_FLOAT_EQ(m(2, 1), -0.022f);
	EXPECT_NEAR(m(3, 0), 0.5f - 0.022f * fx, 1e-6f);
	EXPECT_NEAR(m(3, 1), 0.5f + 0.022f * fz, 1e-6f);
	EXPECT_FLOAT_EQ(m(1, 2), 1.0f);
	EXPECT_FLOAT_EQ(m(3, 2), -2.0f);
}

TEST_F(GameWorldLightMap, TheWorldMapsLightMapKeepsItsFixedScale) {
	TSmartPtr<CGameWorldMap> spMap = MakeInitialisedWorld<CGameWorldMap>(spDb, "worldmap");
	spMap->RenderLights(spCamera, Vec3f(0.0f, 0.0f, 0.0f));
	EXPECT_FLOAT_EQ(spMap->GetEnv()->m_mLightMap(0, 0), 0.006f);
}

TEST_F(GameWorldLightMap, NothingHappensWithoutACameraAndAMapThatCannotBeMadeStaysMissing) {
	spWorld->RenderLights(nullptr, Vec3f(0.0f, 0.0f, 0.0f));
	EXPECT_TRUE(device.m_Log.empty());
	device.m_bMakeTargets = false;
	spWorld->RenderLights(spCamera, Vec3f(0.0f, 0.0f, 0.0f));
	EXPECT_TRUE(Targets().empty());
	EXPECT_EQ(spWorld->GetEnv()->m_spLightMap.Get(), nullptr);
}

} // namespace
