// The start-up state: its list and per-frame budgets, the bindings once the
// plates (and the particle plates) are loaded, the cloud gate, the render
// gate, the hand-over, and where its loading screen's bar goes.
#include "engine/db/DBResourceLoaders.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/app/EngineModules.h"
#include "game/app/states/AppStateInit.h"
#include "tests/app/states/StateTestPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

class CInitTestApp : public CApp {
public:
	bool BindFrontEndBoxes() override {
		m_aSteps.push_back("frontend " + std::to_string(Init()->GetNextItem()));
		return m_bBindingWorks;
	}
	bool BindEffectBoxes() override {
		m_aSteps.push_back("particles " + std::to_string(Init()->GetNextItem()));
		return true;
	}
	void LoadFonts() override { m_aSteps.push_back("fonts"); }
	CAppStateInit* Init() { return static_cast<CAppStateInit*>(GetStateMachine().FindState("INIT")); }
	std::vector<std::string> m_aSteps;
	bool m_bBindingWorks = true;
};

// plates flagged nodes, each with one resource; one plate node is flagged
// twice, so it is listed twice and its second entry is already loaded.
void AddFixture(CApp& app, UI32 plates, UI32 particlePlates, UI32 objects) {
	const DBRef root = app.GetDatabase()->GetRoot();
	const DBRef holder = root.GetOrCreateChild("fixture");
	for (UI32 i = 0; i < plates + particlePlates; ++i) {
		const DBRef plate = holder.GetOrCreateChild(("plate" + std::to_string(i)).c_str());
		plate.SetBool(i < plates ? "load_plates" : "load_particle_plates", true);
		AddCountingResource(plate, "texture");
	}
	const DBRef object = root.GetOrCreateChild("game").GetOrCreateChild("object");
	for (UI32 i = 0; i < objects; ++i)
		AddCountingResource(object, ("obj" + std::to_string(i)).c_str());
}

TEST(InitState, TheListLoadsInBudgetsOfTwentyFiveAndFiftyBehindTheRenderGate) {
	CStateTestPlatform platform(false);
	CInitTestApp app;
	ASSERT_TRUE(app.CApp::Init());
	EXPECT_EQ(platform.GetLoadingContext(), String("INIT"));
	AddFixture(app, 5, 2, 90);
	// The first plate's resource is listed again with the objects, and
	// loaded by then.
	app.GetDatabase()->GetRoot().FindChild("fixture").FindChild("plate0").SetBool("load_at_init", true);
	CCountingResource::s_iLoads = 0;
	CAppStateInit* pInit = app.Init();
	Event_Update update{};
	update.m_fDt = 1.0f / 30.0f;
	Event_Render render{};

	RunFrame(app); // the list: 5 plates, 2 particle plates, 91 objects
	EXPECT_EQ(pInit->GetItemCount(), 98u);
	EXPECT_EQ(pInit->GetNextItem(), 0u);
	EXPECT_FLOAT_EQ(pInit->GetProgress(), 0.0f);
	RunFrame(app); // the cloud step: 25, the listed-again resource free
	EXPECT_EQ(pInit->GetNextItem(), 26u);
	EXPECT_EQ(app.m_aSteps, (std::vector<std::string>{"frontend 26", "fonts", "particles 26"}));
	app.OnUpdate(update); // settle: 25
	EXPECT_EQ(pInit->GetNextItem(), 51u);
	// Without a render in between nothing runs.
	app.OnUpdate(update);
	EXPECT_EQ(pInit->GetNextItem(), 51u);
	app.OnRender(render);
	app.OnUpdate(update); // load: 47 left of a budget of 50
	app.OnRender(render);
	EXPECT_EQ(pInit->GetNextItem(), 98u);
	EXPECT_EQ(CCountingResource::s_iLoads, 97);
	EXPECT_EQ(pInit->GetStep(), UI32(CAppStateInit::STEP_LOAD));
	RunFrame(app);
	EXPECT_EQ(pInit->GetStep(), UI32(CAppStateInit::STEP_HAND_OVER));
	EXPECT_EQ(platform.m_evTouch.GetListenerCount(), 0u);
	RunFrame(app); // hand-over: the title, and the game initialisation
	EXPECT_EQ(pInit->GetStep(), UI32(CAppStateInit::STEP_DONE));
	EXPECT_EQ(platform.m_evTouch.GetListenerCount(), 1u);
	EXPECT_EQ(app.GetStateMachine().GetPending(), app.GetStateMachine().FindState("LOAD"));
	EXPECT_EQ(app.GetCurrentGameNode().GetString("world", EmptyString()), String("cutscene_title"));
	EXPECT_TRUE(platform.m_aExits.empty());
	RunFrame(app);
	EXPECT_TRUE(app.GetStateMachine().IsCurrent("LOAD"));
}

TEST(InitState, ABindingRunsForEmptyGroupsAndAFailedOneIsShownAndPassed) {
	CStateTestPlatform platform(true);
	CInitTestApp app;
	app.m_bBindingWorks = false;
	ASSERT_TRUE(app.CApp::Init());
	RunFrame(app);
	// Nothing to load: both groups are done at once.
	EXPECT_EQ(app.m_aSteps, (std::vector<std::string>{"frontend 0", "fonts", "particles 0"}));
	EXPECT_EQ(platform.m_aMessages,
		(std::vector<std::string>{"Error: Failed to read frontend data, is your working directory correct?"}));
	for (int i = 0; i < 4; ++i)
		RunFrame(app);
	// Headless: one step an update, the hand-over ends the run.
	EXPECT_EQ(app.Init()->GetStep(), UI32(CAppStateInit::STEP_DONE));
	EXPECT_EQ(platform.m_aExits, std::vector<I32>{0});
	EXPECT_EQ(app.m_aSteps.size(), 3u);
}

TEST(InitState, TheParticleStepPreparesTheEngineApplicationsParticleManager) {
	CStateTestPlatform platform(true);
	CGameEngineModules modules;
	CInitTestApp app;
	app.SetEngineModules(&modules);
	ASSERT_TRUE(app.CApp::Init());
	ASSERT_NE(app.GetParticleManager(), nullptr);
	EXPECT_FALSE(app.GetParticleManager()->IsInitialised());
	RunFrame(app);
	EXPECT_EQ(app.m_aSteps.back(), "particles 0");
	EXPECT_TRUE(app.GetParticleManager()->IsInitialised());
}

// A loader with a texture source of its own, and resources that note the
// texture source their load was handed.
class CTextureSourceStub : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char*, UI32) override { return TSmartPtr<CRefObject>(); }
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
};
class CLoaderStub : public IDBObjectLoader {
public:
	TSmartPtr<CRefObject> LoadObject(const char*) override { return TSmartPtr<CRefObject>(); }
	IDBTextureSource* GetTextureSource() const override { return const_cast<CTextureSourceStub*>(&m_Textures); }
	CTextureSourceStub m_Textures;
};
class CLoaderTestApp : public CInitTestApp {
public:
	IDBObjectLoader* GetResourceLoader() const override { return const_cast<CLoaderStub*>(&m_Loader); }
	CLoaderStub m_Loader;
};
class CTextureNotingResource : public CDBResource {
public:
	bool Load(IDBObjectLoader* pLoader, UI32) override {
		m_bHadTextures = pLoader && pLoader->GetTextureSource();
		SetObject(new CRefObject());
		return true;
	}
	bool m_bHadTextures = false;
};

TEST(InitState, AConsoleSessionLoadsItsPlatesWithoutTheirTexturesAndTheRestAsEver) {
	for (bool bConsole : {false, true}) {
		CStateTestPlatform platform(true);
		CLoaderTestApp app;
		ASSERT_TRUE(app.CApp::Init());
		app.SetConsoleSession(bConsole);
		const DBRef root = app.GetDatabase()->GetRoot();
		std::vector<std::pair<TSmartPtr<CTextureNotingResource>, bool>> resources; // with whether it is a plate's
		int n = 0;
		for (const char* flag : {"load_plates", "load_particle_plates", "load_plates"}) {
			const DBRef plate = root.GetOrCreateChild("fixture").GetOrCreateChild(("plate" + std::to_string(n++)).c_str());
			plate.SetBool(flag, true);
			resources.emplace_back(new CTextureNotingResource(), true);
			plate.AddChild(DBRef(resources.back().first.Get()), false);
		}
		resources.emplace_back(new CTextureNotingResource(), false);
		root.GetOrCreateChild("game").GetOrCreateChild("object").AddChild(DBRef(resources.back().first.Get()), false);
		for (int i = 0; i < 3; ++i)
			RunFrame(app);
		ASSERT_EQ(app.Init()->GetNextItem(), 4u);
		for (const auto& [spResource, bPlate] : resources) {
			EXPECT_NE(spResource->GetObject(), nullptr);
			EXPECT_EQ(spResource->m_bHadTextures, !(bConsole && bPlate)) << bConsole << " " << bPlate;
		}
		// The boxes and fonts are bound all the same.
		EXPECT_EQ(app.m_aSteps, (std::vector<std::string>{"frontend 4", "fonts", "particles 4"})) << bConsole;
	}
}

class CBusyCloud : public CCloudDevice {
public:
	CBusyCloud() {
		for (int i = 0; i < 3; ++i)
			BeginOperation("test");
	}
	bool IsReady() const override { return m_bReady; }
	bool IsDisabled() const override { return m_bDisabled; }
	bool m_bReady = true;
	bool m_bDisabled = false;
};

TEST(InitState, ABusyCloudHoldsTheStartWhileLoadingGoesOnAndADisabledOnePasses) {
	CStateTestPlatform platform(true);
	CBusyCloud cloud;
	platform.m_pCloud = &cloud;
	CInitTestApp app;
	ASSERT_TRUE(app.CApp::Init());
	AddFixture(app, 0, 0, 0);
	for (int i = 0; i < 5; ++i)
		RunFrame(app);
	EXPECT_EQ(app.Init()->GetStep(), UI32(CAppStateInit::STEP_WAIT_CLOUD));
	cloud.m_bDisabled = true;
	EXPECT_FALSE(cloud.HasPendingOperations());
	RunFrame(app);
	EXPECT_EQ(app.Init()->GetStep(), UI32(CAppStateInit::STEP_SETTLE));
}

TEST(InitState, TheProgressBarSitsBelowTheCentreWithItsFillAndGlow) {
	const Rect bar = InitProgressBarRect(Rect(0.0f, 0.0f, 1280.0f, 720.0f));
	EXPECT_EQ(bar.x, 340.0f);
	EXPECT_EQ(bar.y, 550.0f);
	EXPECT_EQ(bar.w, 600.0f);
	EXPECT_EQ(bar.h, 15.0f);
	SProgressBarLayout half = LayoutProgressBar(bar, 0.5f, 1.0f);
	EXPECT_EQ(half.m_Fill.x, 341.0f);
	EXPECT_EQ(half.m_Fill.y, 551.0f);
	EXPECT_EQ(half.m_Fill.w, 299.0f);
	EXPECT_EQ(half.m_Fill.h, 13.0f);
	EXPECT_EQ(half.m_Glow.x, 22.0f);
	EXPECT_EQ(half.m_Glow.y, 531.0f);
	EXPECT_EQ(half.m_Glow.w, 937.0f);
	EXPECT_EQ(half.m_Glow.h, 53.0f);
	EXPECT_EQ(half.m_uiFrameColor, 0xFF302131u);
	EXPECT_EQ(half.m_uiFillColor, 0xFF69F08Eu);
	// Empty: a glow 40 wide centred on the fill's left edge.
	const SProgressBarLayout empty = LayoutProgressBar(bar, 0.0f, 0.5f);
	EXPECT_EQ(empty.m_Glow.w, 40.0f);
	EXPECT_EQ(empty.m_Glow.x + empty.m_Glow.w * 0.5f, empty.m_Fill.x);
	EXPECT_EQ(empty.m_uiFillColor >> 24, 127u);
}

} // namespace
} // namespace vorn
