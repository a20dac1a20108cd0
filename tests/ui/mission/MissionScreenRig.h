// The fixture level of tests/fixtures/ui/ui_mission.hxx as a running
// mission under its screen, with helpers to add squad operatives and NPCs
// and to run the screen's frames and HUD passes.
#pragma once

#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/app/App.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

namespace vorn::mission_test {

// Builds a running mission over the interface rig and steps its screen by hand. The constructor
// loads the fixture, starts the campaign, makes the world and its run state, then places the
// camera and resumes. A test checks bReady, adds its operatives and after that uses Screen(),
// Frame() or HudPass(), which share one screen made on first use. The destructor takes the screen
// down before the world it was made from.
constexpr float kFrame = 1.0f / 60.0f;

struct SMissionRig {
	explicit SMissionRig(test::CUIRig& rig, const char* campaign = "mission_rig_campaign") : m_Rig(rig) {
		CDatabase* pDb = rig.App().GetMainDatabase();
		// A failure shows only in bReady; the && skips the later Init calls once a step has
		// failed.
		bReady = test::RunFixture(pDb, "ui_mission.hxx");
		pSim = rig.App().GetSimulation();
		bReady = bReady && pSim && pSim->Init(pDb->GetRoot().GetOrCreateChild(campaign));
		const DBRef scenario = rig.App().GetScenarioNode();
		scenario.SetUI32("state", 1);
		spWorld = MakeRef<CGameWorldScenario>(scenario);
		bReady = bReady && spWorld->Init(CEngineGameApp::GetDBRef("/ui_mission.level"));
		pRun = spWorld->GetRunState();
		// Add() and AddOperative() work on the run state, so a test has to check bReady before it
		// calls them.
		if (!pRun) {
			bReady = false;
			return;
		}
		const DBRef camera = pRun->GetEntityNode().CreateChild("scenario_camera", "camera");
		pCamera = static_cast<CScenarioCamera*>(camera.Get());
		pCamera->SetDef(CEngineGameApp::GetDBRef("/ui_mission.defs.view"));
		pRun->RestoreAfterLoad();
		pRun->Resume(0xFFFFFFFFu);
	}
	// The order matters: the screen was made from the world, and pRun came from it too, so the
	// entities are removed while spWorld still holds it.
	~SMissionRig() {
		spScreen = nullptr;
		if (pRun)
			pRun->RemoveEntitiesFromWorld();
		spWorld = nullptr;
	}
	// The screen, made once the squad stands.
	CUIGameplayScenario& Screen() {
		if (!spScreen)
			spScreen = CreateScenarioUI(spWorld);
		return *spScreen;
	}
	CScenarioEntity* Add(const char* def, float x, float z) {
		Matrix43 at = Matrix43::Identity();
		// Row 3 is the position, so the entity stands unrotated at height 0.
		at.SetRow(3, Vec3f(x, 0.0f, z));
		return pRun->CreateEntity(CEngineGameApp::GetDBRef(def), at, true);
	}
	CScenarioOperative* AddOperative(float x, float z, const char* portrait = "") {
		CScenarioEntity* pEntity = Add("/ui_mission.defs.op", x, z);
		// The class check has to precede the cast: null comes back when nothing was created or the
		// definition made another class.
		if (!pEntity || !IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc))
			return nullptr;
		DBRef(pEntity).SetString("portrait", portrait);
		return static_cast<CScenarioOperative*>(pEntity);
	}
	// The HUD's update and its 2D pass, as one frame of the running mission.
	void Frame(int count = 1) {
		for (int i = 0; i < count; ++i) {
			Screen().UpdateState(kFrame);
			HudPass();
		}
	}
	// Without a host or a draw object the pass does nothing, so Frame() then runs the screen's
	// update alone.
	void HudPass() {
		IUIAppHost* pHost = GetUIAppHost();
		CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
		if (!pDraw)
			return;
		pDraw->DrawBeginUntracked();
		Screen().DrawHUD(pDraw);
		pDraw->DrawEndUntracked(0);
	}
	// A finished touch at the point, started there.
	static CGameTouchInput Tap(const Vec2f& at, I32 state = GESTURE_TAP) {
		CGameTouchInput touch(1, nullptr);
		touch.m_iState = state;
		touch.m_bDown = false;
		touch.m_Start.m_fX = touch.m_Current.m_fX = at.x;
		touch.m_Start.m_fY = touch.m_Current.m_fY = at.y;
		return touch;
	}

	test::CUIRig& m_Rig;
	bool bReady = false;
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldScenario> spWorld;
	CScenarioRunState* pRun = nullptr;
	CScenarioCamera* pCamera = nullptr;
	TSmartPtr<CUIGameplayScenario> spScreen;
};

} // namespace vorn::mission_test
