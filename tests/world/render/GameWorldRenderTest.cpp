// The game world's frame through the pass recorder: the ordered calls of a
// first and a second frame (tests/golden/world/frame_calls.txt;
// VORN_UPDATE_GOLDEN=1 records it again), the bloom pass by detail level,
// the targets a new detail level drops, a world without a scene, the floor
// slices below the camera, the backdrop's place, the projection factors and
// the handler of one call, and the custom-draw list as the handler hears it.
#include "engine/platform/Platform.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/scene/SGCamera.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/PassRecorder.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// The game's five shaders, letters in memory order.
struct SWorldRenderShader {
	int id;
	const char* name;
};
constexpr SWorldRenderShader kWorldRenderShaders[] = {
	{0x574F4661, "aFOW"}, {0x4F504161, "aAPO"}, {0x4C424163, "cABL"}, {0x4D4F5463, "cTOM"}, {0x4F4C4263, "cBLO"}};
constexpr UI32 kWorldRenderShaderCount = sizeof(kWorldRenderShaders) / sizeof(kWorldRenderShaders[0]);

// Answers a copy shader of its own for each of the game's five.
class CWorldRenderShaderFactory : public CShaderFactory {
public:
	CShader* GetShader(int id) override {
		for (UI32 i = 0; i < kWorldRenderShaderCount; ++i)
			if (id == kWorldRenderShaders[i].id)
				return &m_aCopies[i];
		return CShaderFactory::GetShader(id);
	}
	CShaderCopyRect m_aCopies[kWorldRenderShaderCount];
};

// The application's side: half the screen's resolution, the presenter
// logged into the device's transcript, no batchers.
class CWorldRenderHost : public IGameWorldAppHost {
public:
	explicit CWorldRenderHost(CPassRecorder& device) : m_Device(device) { SetGameWorldAppHost(this); }
	~CWorldRenderHost() override { SetGameWorldAppHost(nullptr); }
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 1; }
	void SetGfxDetailLevel(I32) override {}
	Real Get3DRenderScale() override { return 0.5f; }
	void CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext*) override {
		m_Device.m_Log.push_back("present " + CPassRecorder::Name(pSource) + " " + m_Device.ShaderName(pShader));
	}
	CPassRecorder& m_Device;
};

// A scene node that logs the pass mask of every cull, and with
// m_bPositions the camera's position and the world's focus.
class CWorldRenderMaskProbe : public CSGObject {
public:
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override {
		char text[160];
		std::snprintf(text, sizeof(text), " mask 0x%08X", pContext ? pContext->m_uiLayerMask : 0u);
		std::string line = m_strName + text;
		if (m_bPositions && pCamera && m_pWorld) {
			const Vec3f p = pCamera->GetWorldPosition();
			const Vec3f& f = m_pWorld->GetViewFocus();
			const Vec3f& e = m_pWorld->GetEnv()->m_vViewFocus;
			std::snprintf(text, sizeof(text), " at %.2f %.2f %.2f focus %.2f %.2f %.2f env %.2f %.2f %.2f", p.x, p.y, p.z,
				f.x, f.y, f.z, e.x, e.y, e.z);
			line += text;
		}
		m_pLog->push_back(line);
	}
	std::vector<std::string>* m_pLog = nullptr;
	const CGameWorld* m_pWorld = nullptr;
	bool m_bPositions = false;
	std::string m_strName = "cull";
};

class CWorldRenderTestWorld : public CGameWorld {
public:
	using CGameWorld::m_bBackdropScrollZ;
	using CGameWorld::m_bFloorSlices;
	using CGameWorld::m_fBackdropScroll;
	using CGameWorld::m_fBackdropScrollHalfSize;
	using CGameWorld::m_iIndoor;
	using CGameWorld::m_spBackdrop;
	using CGameWorld::m_vBackdropOffset;
	// A plain group with the probe stands for the level's scene.
	void UseProbeScene(CWorldRenderMaskProbe* pProbe) {
		TSmartPtr<CSGGroup> spRoot = MakeRef<CSGGroup>();
		spRoot->AddChild(pProbe);
		m_spSceneRoot = spRoot;
	}
	void DropScene() { m_spSceneRoot.Release(); }
};

class CWorldRenderHandler : public ICustomDrawEventHandler {
public:
	explicit CWorldRenderHandler(std::vector<std::string>& log) : m_Log(log) {}
	void OnWorldDrawn() override { m_Log.push_back("handler world"); }
	void OnCustomObjectsDrawn() override { m_Log.push_back("handler objects"); }
	void OnWorldPassDrawn() override { m_Log.push_back("handler pass"); }
	void OnCustomDrawObject(CWorldObject* pObject) override {
		m_Log.push_back(std::string("handler object ") + (pObject ? "set" : "null"));
	}
	std::vector<std::string>& m_Log;
};

// A post pass whose image is a target of the test.
class CWorldRenderPost : public IWorldPostPass {
public:
	IRenderTarget* Prepare(const SSGRenderContext&) override {
		m_pLog->push_back("post prepare");
		return m_pImage;
	}
	std::vector<std::string>* m_pLog = nullptr;
	IRenderTarget* m_pImage = nullptr;
};

struct GameWorldRender : ::testing::Test {
	GameWorldRender() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Host(m_Device) {
		m_Platform.SetScreenWidth(512);
		m_Platform.SetScreenHeight(384);
		CRender::Install(&m_Device);
		CShaderFactory::SetActive(&m_Factory);
		for (UI32 i = 0; i < kWorldRenderShaderCount; ++i)
			m_Device.NameShader(&m_Factory.m_aCopies[i], kWorldRenderShaders[i].name);
		m_spDb = MakeWorldDatabase();
		m_spWorld = MakeInitialisedWorld<CWorldRenderTestWorld>(m_spDb);
		m_spProbe = MakeRef<CWorldRenderMaskProbe>();
		m_spProbe->m_pLog = &m_Device.m_Log;
		m_spProbe->m_pWorld = m_spWorld;
		m_spWorld->UseProbeScene(m_spProbe);
		m_spPostImage = new CRecordedTarget("post", 256, 192);
		m_Device.Know(m_spPostImage);
		m_spPost = MakeRef<CWorldRenderPost>();
		m_spPost->m_pLog = &m_Device.m_Log;
		m_spPost->m_pImage = m_spPostImage;
		m_spWorld->GetEnv()->m_spPost = m_spPost;
		GiveLightMap();
		m_Device.m_puiPassMask = &m_spWorld->GetRenderContext().m_uiLayerMask;
		m_Device.m_Log.clear();
	}
	~GameWorldRender() override {
		m_spWorld.Release();
		CShaderFactory::ResetActive();
		CRender::Install(nullptr);
	}
	// The light map the light pass leaves in the environment, at the detail
	// level's size.
	void GiveLightMap() {
		CASWorldEnv* pEnv = m_spWorld->GetEnv();
		// The transcript names every one given, so all stay alive.
		m_aspLightMaps.push_back(new CRecordedTarget("light", UI32(pEnv->m_iLightMapSize), UI32(pEnv->m_iLightMapSize)));
		m_Device.Know(m_aspLightMaps.back());
		pEnv->m_spLightMap = m_aspLightMaps.back().Get();
	}
	void Frame() { m_spWorld->RenderFromCamera(nullptr, &m_Handler, 0); }
	std::vector<std::string> Lines(const std::string& prefix) const { return m_Device.Lines(prefix); }

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CPassRecorder m_Device;
	CWorldRenderShaderFactory m_Factory;
	CWorldRenderHost m_Host;
	CWorldRenderHandler m_Handler {m_Device.m_Log};
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CWorldRenderTestWorld> m_spWorld;
	TSmartPtr<CWorldRenderMaskProbe> m_spProbe;
	TSmartPtr<CRecordedTarget> m_spPostImage;
	std::vector<TSmartPtr<CRecordedTarget>> m_aspLightMaps;
	TSmartPtr<CWorldRenderPost> m_spPost;
};

void ExpectWorldRenderGolden(const std::string& name, const std::string& actual) {
	const std::string path = SourcePath("/tests/golden/world/") + name;
	if (std::getenv("VORN_UPDATE_GOLDEN")) {
		std::ofstream(path, std::ios::binary) << actual;
		return;
	}
	std::ifstream in(path, std::ios::binary);
	ASSERT_TRUE(in) << "no " << path << " (VORN_UPDATE_GOLDEN=1 records it)";
	std::stringstream golden;
	golden << in.rdbuf();
	EXPECT_EQ(actual, golden.str());
}

} // namespace

TEST_F(GameWorldRender, TheFirstFrameMakesTheMainTargetTheSecondDrawsEveryPassInOrder) {
	m_Device.LogFrameCalls(true);
	m_Device.m_Log.push_back("# first frame");
	Frame();
	// Without a main target there is no scene pass yet.
	EXPECT_EQ(m_spWorld->GetEnv()->m_spSceneTarget.Get(), nullptr);
	ASSERT_NE(m_spWorld->GetEnv()->m_spMainTarget.Get(), nullptr);
	EXPECT_EQ(m_spWorld->GetEnv()->m_spMainTarget->GetWidth(), 256u);
	EXPECT_EQ(m_spWorld->GetEnv()->m_spMainTarget->GetHeight(), 192u);
	m_Device.m_Log.push_back("# second frame");
	Frame();
	ASSERT_NE(m_spWorld->GetEnv()->m_spSceneTarget.Get(), nullptr);
	m_Device.LogFrameCalls(false);
	ExpectWorldRenderGolden("frame_calls.txt", m_Device.Joined());

	// The handler holds only for the call.
	EXPECT_EQ(m_spWorld->GetCustomDrawHandler(), nullptr);
	EXPECT_EQ(CShaderFactory::Get()->m_uiMode, 0u);
}

TEST_F(GameWorldRender, TheScenePassKeepsATargetNothingWasDrawnIntoSinceItsClearToTheSameColour) {
	Frame();
	Frame();
	IRenderTarget* pScene = m_spWorld->GetEnv()->m_spSceneTarget;
	ASSERT_NE(pScene, nullptr);
	const std::string name = static_cast<CRecordedTarget*>(pScene)->m_Name;
	struct SCase {
		const char* what;
		bool bBlank;
		const char* bind;
	};
	const SCase cases[] = {
		{"drawn into since its clear", false, " 0 0"},
		{"holding its clear", true, " 2 2"},
	};
	for (const SCase& c : cases) {
		pScene->m_bColorBlank = c.bBlank;
		m_Device.LogFrameCalls(true);
		m_Device.m_Log.clear();
		Frame();
		m_Device.LogFrameCalls(false);
		const std::vector<std::string> binds = Lines("bind " + name + " ");
		ASSERT_EQ(binds.size(), 1u) << c.what;
		EXPECT_EQ(binds[0], "bind " + name + c.bind) << c.what;
	}
}

TEST_F(GameWorldRender, BloomIsDrawnOnlyAboveDetailLevelZero) {
	Frame();
	for (I32 level : {2, 0, 1}) {
		m_spWorld->SetDetailLevel(level);
		GiveLightMap();
		m_Device.LogFrameCalls(true);
		m_Device.m_Log.clear();
		Frame();
		m_Device.LogFrameCalls(false);
		// The blur of the main target and its result added over it.
		bool bBlurred = false, bAdded = false;
		for (const std::string& line : Lines("apply ")) {
			bBlurred = bBlurred || line.find(" cBLO blend 0") != std::string::npos;
			bAdded = bAdded || line.find(" cABL blend 2") != std::string::npos;
		}
		EXPECT_EQ(bBlurred, level > 0) << level;
		EXPECT_EQ(bAdded, level > 0) << level;
	}
}

TEST_F(GameWorldRender, ANewDetailLevelDropsTheLightMapAndShadowTargetAndTheNextFrameMakesTheShadowTarget) {
	Frame();
	CASWorldEnv* pEnv = m_spWorld->GetEnv();
	ASSERT_NE(pEnv->m_spShadowTarget.Get(), nullptr);
	struct {
		I32 level;
		I32 lightMap;
	} cases[] = {{0, 64}, {2, 256}, {1, 128}};
	for (const auto& c : cases) {
		m_spWorld->SetDetailLevel(c.level);
		EXPECT_EQ(pEnv->m_spShadowTarget.Get(), nullptr) << c.level;
		EXPECT_EQ(pEnv->m_spLightMap.Get(), nullptr) << c.level;
		EXPECT_EQ(pEnv->m_iLightMapSize, c.lightMap) << c.level;
		Frame();
		ASSERT_NE(pEnv->m_spShadowTarget.Get(), nullptr) << c.level;
		EXPECT_EQ(pEnv->m_spShadowTarget->GetWidth(), 1024u) << c.level;
	}
	// The same level again keeps them.
	IRenderTarget* pShadow = pEnv->m_spShadowTarget;
	m_spWorld->SetDetailLevel(1);
	Frame();
	EXPECT_EQ(pEnv->m_spShadowTarget.Get(), pShadow);
}

TEST_F(GameWorldRender, AWorldWithoutASceneDrawsNothingAndKeepsTheEnvironmentsFocus) {
	m_spWorld->DropScene();
	m_spWorld->GetEnv()->m_vViewFocus = Vec3f(1, 2, 3);
	m_Device.LogFrameCalls(true);
	Frame();
	m_Device.LogFrameCalls(false);
	// The camera is handed to the device; nothing is made, bound or drawn.
	EXPECT_EQ(m_Device.Joined(), "view\n");
	const Vec3f& focus = m_spWorld->GetEnv()->m_vViewFocus;
	EXPECT_EQ(focus.x, 1.0f);
	EXPECT_EQ(focus.y, 2.0f);
	EXPECT_EQ(focus.z, 3.0f);
}

TEST_F(GameWorldRender, ACameraOnFloorTwoDrawsTheSlicesBelowAndAboveLowerOnesDeeper) {
	m_spWorld->m_bFloorSlices = 1;
	m_spProbe->m_bPositions = true;
	CSGCamera* pCamera = m_spWorld->GetCurrentCamera();
	// Floor 2 is the band around z = 2048; the camera looks down 45 degrees along +x.
	pCamera->LookAtPoint(Vec3f(0, 10, 2048.5f), Vec3f(10, 0, 2048.5f));
	m_spWorld->UpdateViewFocus(pCamera);
	struct {
		I32 indoor;
		std::vector<std::string> culls;
	} cases[] = {
		{0,
			{"cull mask 0x7CFFFFE9 at 0.00 16.02 0.50 focus 16.02 0.00 0.50 env 16.02 0.00 0.50",
				"cull mask 0x7CFFFFE9 at 0.00 13.01 1024.50 focus 13.01 0.00 1024.50 env 13.01 0.00 1024.50",
				"cull mask 0x7CFFFFE9 at 0.00 10.00 2048.50 focus 10.00 0.00 2048.50 env 10.00 0.00 2048.50",
				"cull mask 0x7CFFFFE9 at 0.00 6.99 3072.50 focus 6.99 0.00 3072.50 env 6.99 0.00 3072.50",
				"cull mask 0x7CFFFFE9 at 0.00 10.00 2048.50 focus 10.00 0.00 2048.50 env 0.00 0.00 0.00"}},
		// Indoors only the two floors below.
		{1,
			{"cull mask 0x7CFFFFE9 at 0.00 16.02 0.50 focus 16.02 0.00 0.50 env 16.02 0.00 0.50",
				"cull mask 0x7CFFFFE9 at 0.00 13.01 1024.50 focus 13.01 0.00 1024.50 env 13.01 0.00 1024.50",
				"cull mask 0x7CFFFFE9 at 0.00 10.00 2048.50 focus 10.00 0.00 2048.50 env 0.00 0.00 0.00"}},
	};
	for (const auto& c : cases) {
		m_spWorld->m_iIndoor = c.indoor;
		m_spWorld->GetEnv()->m_vViewFocus = Vec3f(0, 0, 0);
		m_Device.m_Log.clear();
		m_spWorld->RenderPasses(pCamera);
		const std::vector<std::string> culls = Lines("cull");
		ASSERT_GE(culls.size(), c.culls.size()) << c.indoor;
		EXPECT_EQ(std::vector<std::string>(culls.begin(), culls.begin() + I32(c.culls.size())), c.culls) << c.indoor;
		// The focus is the camera's again.
		EXPECT_NEAR(m_spWorld->GetViewFocus().z, 2048.5f, 1e-3f);
	}
	// Floor 0 indoors and floors below 0 draw no slice.
	for (const Vec3f& eye : {Vec3f(0, 10, 0.5f), Vec3f(0, 10, -1024.0f)}) {
		m_spWorld->m_iIndoor = 1;
		pCamera->LookAtPoint(eye, eye + Vec3f(10, -10, 0));
		m_Device.m_Log.clear();
		m_spWorld->RenderPasses(pCamera);
		EXPECT_EQ(Lines("cull mask 0x7CFFFFE9").size(), 1u) << eye.z;
	}
}

TEST_F(GameWorldRender, RenderFromCameraWritesTheProjectionFactorsAndHoldsHandlerAndValueForTheCall) {
	class CHoldingHandler : public ICustomDrawEventHandler {
	public:
		void OnWorldDrawn() override {
			m_pSeenHandler = m_pWorld->GetCustomDrawHandler();
			m_uiSeenValue = m_pWorld->GetExtraRenderFlag();
		}
		const CGameWorld* m_pWorld = nullptr;
		const ICustomDrawEventHandler* m_pSeenHandler = nullptr;
		UI8 m_uiSeenValue = 0;
	} handler;
	handler.m_pWorld = m_spWorld;
	CSGCamera* pCamera = m_spWorld->GetCurrentCamera();
	pCamera->SetPerspective(2.0f, 90.0f, 1.0f, 200.0f);
	for (I32 flipped : {1, 0}) {
		m_Device.m_iFlipped = flipped;
		m_spWorld->RenderFromCamera(pCamera, &handler, 7);
		const Real* f = m_spWorld->GetEnv()->m_afProjection;
		// tan 45 = 1: the view is 2 wide and 1 high at depth 1.
		EXPECT_NEAR(f[0], 1.0f, 1e-3f) << flipped;
		EXPECT_NEAR(f[1], flipped ? 2.0f : -2.0f, 2e-3f) << flipped;
		EXPECT_FLOAT_EQ(f[2], 200.0f) << flipped;
		EXPECT_FLOAT_EQ(f[3], 1.0f / 200.0f) << flipped;
		EXPECT_EQ(handler.m_pSeenHandler, &handler) << flipped;
		EXPECT_EQ(handler.m_uiSeenValue, 7) << flipped;
		EXPECT_EQ(m_spWorld->GetCustomDrawHandler(), nullptr) << flipped;
		EXPECT_EQ(m_spWorld->GetExtraRenderFlag(), 0) << flipped;
	}
}

TEST_F(GameWorldRender, TheHandlerHearsTheCustomDrawListWithoutCharactersThenTheEndsOfThePasses) {
	TArray<TSmartPtr<CRefObject>>& list = m_spWorld->GetCustomDrawList();
	list.Add(TSmartPtr<CRefObject>(MakeRef<CGameObject>().Get()));
	list.Add(TSmartPtr<CRefObject>());
	list.Add(TSmartPtr<CRefObject>(MakeRef<CGameCharacter>().Get()));
	list.Add(TSmartPtr<CRefObject>(MakeRef<CGameObject>().Get()));
	Frame();
	const std::vector<std::string> want = {"handler object set", "handler object null", "handler object set",
		"handler objects", "handler pass", "handler world"};
	EXPECT_EQ(Lines("handler"), want);
}

TEST_F(GameWorldRender, TheBackdropFollowsTheCameraOrScrollsWithTheFocusInStepsOfItsHalfSize) {
	TSmartPtr<CSGNode> spBackdrop = MakeRef<CSGNode>();
	TSmartPtr<CWorldRenderMaskProbe> spInside = MakeRef<CWorldRenderMaskProbe>();
	spInside->m_pLog = &m_Device.m_Log;
	spInside->m_strName = "backdrop";
	spBackdrop->AddChild(spInside);
	m_spWorld->m_spBackdrop = spBackdrop;
	m_spWorld->m_vBackdropOffset = Vec3f(1, -2, 3);
	CSGCamera* pCamera = m_spWorld->GetCurrentCamera();
	pCamera->LookAtPoint(Vec3f(4, 10, 25), Vec3f(4, 0, 35));
	struct {
		UI8 scrollZ;
		Vec3f want;
	} cases[] = {
		// The camera's position plus the offset.
		{0, Vec3f(5, 8, 28)},
		// Focus z 35: 35 + fmod(3 + 100000 - 35, 10) - 15 = 28, plus the offset's 3.
		{1, Vec3f(1, -2, 31)},
	};
	m_spWorld->m_fBackdropScroll = 3.0f;
	m_spWorld->m_fBackdropScrollHalfSize = 10.0f;
	for (const auto& c : cases) {
		m_spWorld->m_bBackdropScrollZ = c.scrollZ;
		m_spWorld->GetEnv()->m_vViewFocus = Vec3f(0, 0, 0);
		m_spWorld->RenderFromCamera(pCamera, nullptr, 0);
		const Matrix43& m = spBackdrop->GetTransform();
		EXPECT_NEAR(m.Row(3).x, c.want.x, 1e-3f) << int(c.scrollZ);
		EXPECT_NEAR(m.Row(3).y, c.want.y, 1e-3f) << int(c.scrollZ);
		EXPECT_NEAR(m.Row(3).z, c.want.z, 1e-3f) << int(c.scrollZ);
		// Upright, and drawn in the frame's scene pass.
		EXPECT_EQ(m.Row(0).x, 1.0f);
		EXPECT_EQ(m.Row(1).y, 1.0f);
		EXPECT_EQ(m.Row(2).z, 1.0f);
	}
	// A scrolling backdrop is also culled for the light map's camera, before
	// the frame's scene pass.
	EXPECT_EQ(Lines("backdrop"), (std::vector<std::string> {"backdrop mask 0x7CFFFFE9", "backdrop mask 0x80000004",
									 "backdrop mask 0x7CFFFFE9"}));
}
