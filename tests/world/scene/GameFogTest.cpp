// Fog volumes in a headless game world: the values a placement gives them,
// what they copy into their environment, the world's list of them and its
// two passes as a recording device sees them.
#include "engine/db/DBResource.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorld.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/render/AppShaderFactory.h"
#include "game/world/scene/GameFog.h"
#include "tests/render/PassRecorder.h"
#include "tests/scene/cull/CullerTestUtil.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// Which volume's mesh was culled, and with which override shader.
struct SFogCullSeen {
	std::string node;
	CShader* pOverride = nullptr;
};
std::vector<SFogCullSeen> g_FogCulls;

class CRecordingFogNode : public CSGNode {
public:
	explicit CRecordingFogNode(const char* name = nullptr) : CSGNode(name) {}
	TSmartPtr<CSGObject> CreateNew() const override { return TSmartPtr<CSGObject>(new CRecordingFogNode()); }
	void Cull(CSGCamera*, const SSGRenderContext*) override {
		CRender* pRender = CRender::Get();
		g_FogCulls.push_back({GetName().GetText(), pRender ? pRender->GetOverrideShader() : nullptr});
	}
};

struct GameFogTest : ::testing::Test {
	GameFogTest() : spDb(MakeWorldDatabase()) {
		RegisterGameFogDefKind(*spDb);
		RegisterGameFogObject(spDb);
		spWorld = MakeInitialisedWorld<CGameWorld>(spDb);
		g_FogCulls.clear();
	}
	~GameFogTest() override { g_FogCulls.clear(); }

	// A fog definition whose mesh is a 2 x 1 x 2 box with a recording node.
	DBRef MakeDef(const char* name) {
		DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_objfog_def", name);
		TSmartPtr<CSGNode> spBox = MakeRef<CSGNode>(name);
		spBox->m_Box.m_vExtent = Vec3f(2.0f, 1.0f, 2.0f);
		spBox->AddChild(TSmartPtr<CSGObject>(new CRecordingFogNode(name)));
		TSmartPtr<CDBResource> mesh(new CDBResource());
		mesh->SetName("mesh");
		mesh->SetObject(spBox);
		def.AddChild(DBRef(mesh.Get()), false);
		return def;
	}
	CGameFog* Place(const DBRef& def, const char* name, const Vec3f& at, const std::function<void(const DBRef&)>& keys = {}) {
		DBRef instance = spDb->GetRoot().GetOrCreateChild("placed").CreateChild("node", name);
		if (keys)
			keys(instance);
		CWorldLocator locator;
		locator.m_strName = String(name);
		locator.m_transform = Matrix43::Identity();
		locator.m_transform.SetRow(3, at);
		locator.m_def = instance;
		CWorldObject* pObject = spWorld->CreateObject(def, &locator, CWorld::LOCAL_ID);
		EXPECT_TRUE(IsKindOf(pObject, &CGameFog::s_ClassDesc)) << name;
		return IsKindOf(pObject, &CGameFog::s_ClassDesc) ? static_cast<CGameFog*>(pObject) : nullptr;
	}
	std::vector<std::string> Listed() {
		std::vector<std::string> names;
		for (UI32 i = 0; i < spWorld->GetFogRenderer().GetCount(); ++i)
			names.push_back(spWorld->GetFogRenderer().GetFog(i)->GetName().GetText());
		return names;
	}
	std::vector<std::string> Culled() {
		std::vector<std::string> names;
		for (const SFogCullSeen& seen : g_FogCulls)
			names.push_back(seen.node);
		return names;
	}

	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
};

constexpr Real kFogNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kFogInf = std::numeric_limits<Real>::infinity();

} // namespace

TEST_F(GameFogTest, PlacedKeysAreClampedAndReachTheEnvironmentOnlyInAColourPass) {
	struct SCase {
		const char* name;
		std::function<void(const DBRef&)> keys;
		Real values[5];
		Color4 tint;
	};
	const Color4 white(1.0f, 1.0f, 1.0f, 1.0f);
	const SCase cases[] = {
		{"none", {}, {0.0f, 1.0f, 0.0f, 5.0f, 2.0f}, white},
		{"clamped",
			[](const DBRef& k) {
				k.SetReal("minDensity", 1.5f);
				k.SetReal("maxDensity", -1.0f);
				k.SetReal("far", -3.0f);
				k.SetReal("near", 0.0f);
				k.SetReal("fogBoost", -2.0f);
			},
			{1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, white},
		{"pond",
			[](const DBRef& k) {
				k.SetReal("minDensity", 0.2f);
				k.SetReal("maxDensity", 0.8f);
				k.SetReal("near", 1.0f);
				k.SetReal("far", 6.0f);
				k.SetReal("fogBoost", 3.0f);
				k.SetColor4("fogTint", Color4(0.5f, 0.6f, 0.7f, 0.8f));
			},
			// Each channel of the tint in its own place.
			{0.2f, 0.8f, 1.0f, 6.0f, 3.0f}, Color4(0.5f, 0.6f, 0.7f, 0.8f)},
		// What is no finite number keeps the default, so no NaN reaches a shader.
		{"nonfinite",
			[](const DBRef& k) {
				k.SetReal("minDensity", kFogNaN);
				k.SetReal("maxDensity", kFogNaN);
				k.SetReal("near", kFogInf);
				k.SetReal("far", -kFogInf);
				k.SetReal("fogBoost", kFogNaN);
				k.SetColor4("fogTint", Color4(kFogNaN, 0.5f, kFogInf, 1.0f));
			},
			{0.0f, 1.0f, 0.0f, 5.0f, 2.0f}, Color4(1.0f, 0.5f, 1.0f, 1.0f)},
	};
	const DBRef def = MakeDef("bank");
	Real x = 0.0f;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		CGameFog* pFog = Place(def, c.name, Vec3f(x += 10.0f, 0.0f, 0.0f), c.keys);
		ASSERT_NE(pFog, nullptr);
		const Real got[5] = {pFog->GetMinDensity(), pFog->GetMaxDensity(), pFog->GetNear(), pFog->GetFar(), pFog->GetBoost()};
		for (int i = 0; i < 5; ++i)
			EXPECT_FLOAT_EQ(got[i], c.values[i]) << i;
		EXPECT_EQ(pFog->GetTint(), c.tint);
		EXPECT_FALSE(pFog->IsVisible());
		// The model skips its own frustum test: the fog renderer decides.
		EXPECT_TRUE(pFog->GetModel()->GetFlags() & SG_FLAG_ALWAYS_IN_VIEW);

		CASInstanceEnv* pEnv = pFog->GetInstanceEnv();
		ASSERT_NE(pEnv, nullptr);
		pEnv->m_afFog[0] = -7.0f;
		SSGRenderContext context;
		context.m_uiLayerMask = 0x6;
		pFog->Cull(nullptr, &context);
		EXPECT_EQ(pEnv->m_afFog[0], -7.0f);
		pFog->Cull(nullptr, nullptr);
		EXPECT_EQ(pEnv->m_afFog[0], -7.0f);
		context.m_uiLayerMask = 0x1;
		pFog->Cull(nullptr, &context);
		const Real copied[5] = {pEnv->m_afFog[0], pEnv->m_afFog[1], pEnv->m_afFog[2], pEnv->m_afFog[3], pEnv->m_fFogExponent};
		for (int i = 0; i < 5; ++i)
			EXPECT_FLOAT_EQ(copied[i], c.values[i]) << i;
		EXPECT_EQ(pEnv->m_colFogTint, c.tint);
		// The scene pass never draws the volume's mesh.
		EXPECT_TRUE(g_FogCulls.empty());
	}
	EXPECT_EQ(Listed(), (std::vector<std::string> {"none", "clamped", "pond", "nonfinite"}));
}

TEST_F(GameFogTest, AVolumeLeavesTheListWhateverEndsIt) {
	const DBRef def = MakeDef("bank");
	Place(def, "a", Vec3f(0.0f, 0.0f, 0.0f));
	CGameFog* pB = Place(def, "b", Vec3f(5.0f, 0.0f, 0.0f));
	CGameFog* pC = Place(def, "c", Vec3f(10.0f, 0.0f, 0.0f));
	EXPECT_EQ(Listed(), (std::vector<std::string> {"a", "b", "c"}));
	pB->ReleaseModel();
	EXPECT_EQ(Listed(), (std::vector<std::string> {"a", "c"}));

	// A volume destroyed without its model released leaves no dangling
	// entry for the next frame to read.
	{
		TSmartPtr<CGameFog> spLoose = MakeRef<CGameFog>();
		spWorld->GetFogRenderer().Add(spLoose);
		EXPECT_EQ(spWorld->GetFogRenderer().GetCount(), 3u);
	}
	EXPECT_EQ(Listed(), (std::vector<std::string> {"a", "c"}));

	// A list that goes first is forgotten by its volumes; joining another
	// list leaves the old one.
	{
		CGameFogRederer other;
		other.Add(pC);
		EXPECT_EQ(Listed(), (std::vector<std::string> {"a"}));
		EXPECT_EQ(other.GetCount(), 1u);
	}
	spWorld->RemoveObject(pC);
	spWorld->Update(0.01f);
	EXPECT_EQ(Listed(), (std::vector<std::string> {"a"}));
}

TEST_F(GameFogTest, ThePassesDrawTheVolumesInViewIntoAHalfSizeTargetThenOverTheScene) {
	CPassRecorder device;
	SInstalled installed(&device);
	CAppShaderFactory factory(spDb);
	struct SFogFactoryActive {
		explicit SFogFactoryActive(CShaderFactory* p) { CShaderFactory::SetActive(p); }
		~SFogFactoryActive() { CShaderFactory::ResetActive(); }
	} active(&factory);
	CGameFog* pNear = Place(MakeDef("near"), "near", Vec3f(0.0f, 0.0f, 0.0f));
	CGameFog* pFar = Place(MakeDef("far"), "far", Vec3f(0.0f, 0.0f, 500.0f)); // behind the far plane
	spWorld->GetSceneRoot()->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0.0f, 5.0f, -20.0f), Vec3f(0.0f, 0.0f, 0.0f), 100.0f);
	SSGRenderContext context;
	context.m_uiLayerMask = 0x1;
	CGameFogRederer& fogs = spWorld->GetFogRenderer();

	// Without a scene target there is nothing to size the fog target by.
	fogs.RenderDepth(spCamera, context);
	EXPECT_TRUE(device.m_apMade.empty());
	EXPECT_FALSE(pNear->IsVisible());
	fogs.RenderComposite(spCamera, context);
	EXPECT_TRUE(g_FogCulls.empty());

	TSmartPtr<CRecordedTarget> spScene = MakeRef<CRecordedTarget>("scene", 1000, 750);
	spWorld->GetEnv()->m_spSceneTarget = spScene.Get();
	fogs.RenderDepth(spCamera, context);
	ASSERT_EQ(device.m_apMade.size(), 1u);
	const SRenderTargetDesc& desc = device.m_apMade[0]->m_Desc;
	EXPECT_EQ(std::vector<I32>({desc.m_iType, I32(desc.m_uiFlags), desc.m_iWidth, desc.m_iHeight, desc.m_iSampleCount,
				  desc.m_iColorAttachments}),
		std::vector<I32>({5, 0x59, 500, 375, 1, 2}));
	for (int i = 0; i < 2; ++i) {
		EXPECT_EQ(desc.m_aAttachments[i].m_iFormat, 1);
		EXPECT_TRUE(desc.m_aAttachments[i].m_bFilter);
		EXPECT_EQ(desc.m_aAttachments[i].m_colClear, Color4(0.0f, 0.0f, 0.0f, 0.0f));
	}
	EXPECT_EQ(device.Lines("bind"), std::vector<std::string>({"bind T0 0 0"}));
	EXPECT_TRUE(pNear->IsVisible());
	EXPECT_FALSE(pFar->IsVisible());
	ASSERT_EQ(Culled(), std::vector<std::string>({"near"}));
	EXPECT_EQ(g_FogCulls[0].pOverride, &factory.m_CustomDepth);
	EXPECT_EQ(device.GetOverrideShader(), nullptr);
	EXPECT_EQ(device.m_uiForcedPass, 0u);

	g_FogCulls.clear();
	fogs.RenderComposite(spCamera, context);
	ASSERT_EQ(Culled(), std::vector<std::string>({"near"}));
	EXPECT_EQ(g_FogCulls[0].pOverride, nullptr);
	EXPECT_FALSE(pNear->IsVisible());

	// The same size keeps the target.
	g_FogCulls.clear();
	fogs.RenderDepth(spCamera, context);
	EXPECT_EQ(device.m_apMade.size(), 1u);

	// A failed target: nothing is bound (no target would be the screen),
	// nothing accumulates and the fog pass has nothing to draw.
	fogs.ClearVisible();
	spWorld->GetEnv()->m_spFogTarget = nullptr;
	device.m_bMakeTargets = false;
	device.m_Log.clear();
	g_FogCulls.clear();
	fogs.RenderDepth(spCamera, context);
	fogs.RenderComposite(spCamera, context);
	EXPECT_TRUE(device.Lines("bind").empty());
	EXPECT_TRUE(g_FogCulls.empty());
	EXPECT_FALSE(pNear->IsVisible());

	// Without the game's shaders neither pass draws.
	device.m_bMakeTargets = true;
	CShaderFactory::ResetActive();
	fogs.RenderDepth(spCamera, context);
	fogs.RenderComposite(spCamera, context);
	EXPECT_TRUE(g_FogCulls.empty());
	spWorld->GetEnv()->m_spSceneTarget = nullptr;
	spWorld->GetEnv()->m_spFogTarget = nullptr;
}
