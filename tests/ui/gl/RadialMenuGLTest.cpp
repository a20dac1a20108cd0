// The radial action menu drawn by the OpenGL ES device on Mesa through the
// interface rig: a campaign ranger's ring open at full fade (sheet, recon
// and grenade), then the grenade dragged six units out with its range
// ring, aim disc and dashed path in the world. Both frames are held to
// their goldens; a button's centre and the aim disc's red are probed.
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/draw/Draw3D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIScenarioRadialMenu.h"
#include "game/ui/view/UIView.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kRadialW = 1024, kRadialH = 768;

struct SRadialGLHost : IRadialMenuHost {
	CGameWorldScenario* GetScenarioWorld() const override { return pWorld; }
	float GetPulseScale() const override { return 1.0f; }
	float GetSweep() const override { return 0.0f; }
	void FocusCameraOnArea(const Vec3f&, float) override {}
	void FocusCamera(CScenarioEntity*) override {}
	void PlayMenuSample(const DBRef&, float) override {}
	CGameWorldScenario* pWorld = nullptr;
};

struct SRadialCampaignHost : IScenarioHost {
	IScenarioCampaignOperative* FindCampaignOperative(const String&) override { return pRanger; }
	DBRef MakeTitleDescriptionRef(const String& name) override {
		return pApp ? pApp->MakeTitleDescriptionRef(name) : DBRef();
	}
	IScenarioHost* pApp = nullptr;
	CSimOperative* pRanger = nullptr;
};

// Draws the menu's world overlay and ring through its own camera.
class CRadialProbe : public IUIView {
public:
	void OnDraw(SUIRenderContext& ctx) override {
		if (!m_pMenu || !m_pCamera)
			return;
		if (CDraw3D* pDraw3D = GetUIAppHost() ? GetUIAppHost()->GetDraw3D(0) : nullptr) {
			pDraw3D->Begin3D(m_pCamera);
			m_pMenu->DrawWorld(pDraw3D, pDraw3D);
			pDraw3D->End3D();
		}
		m_pMenu->Draw(ctx.m_pDraw, m_pCamera);
	}
	UIScenarioRadialMenu* m_pMenu = nullptr;
	CSGCamera* m_pCamera = nullptr;
};

struct SRadialPixel {
	int r, g, b;
};

SRadialPixel RadialPixelAt(const std::vector<unsigned char>& frame, int x, int y) {
	const size_t i = (size_t(kRadialH - 1 - y) * kRadialW + size_t(x)) * 4;
	return {frame[i], frame[i + 1], frame[i + 2]};
}

std::vector<unsigned char> RadialOpaqueFrame(test::CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

} // namespace

TEST(RadialMenuGL, TheRangersRingAndTheGrenadesAimMatchTheirGoldens) {
	VORN_REQUIRE_GL();
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kRadialW;
	options.m_iHeight = kRadialH;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = rig.App().GetSimulation();
	ASSERT_NE(pSim, nullptr);
	ASSERT_TRUE(pSim->Init(rig.App().GetDatabase()->GetRoot().GetOrCreateChild("radial_campaign")));
	// The sheet's campaign operative: the fixture's ranger, whatever the
	// mission calls it; texts and icons from the campaign as ever.
	CDBNode* pNode = rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives").FindChild("op_vet").GetNode();
	ASSERT_TRUE(pNode && IsKindOf(pNode, &CSimOperative::s_ClassDesc));
	CSimOperative* pRanger = static_cast<CSimOperative*>(pNode);
	SRadialCampaignHost campaign;
	campaign.pApp = GetScenarioHost();
	campaign.pRanger = pRanger;
	SetScenarioHost(&campaign);

	const DBRef scenario = rig.App().GetScenarioNode();
	scenario.SetUI32("state", 0);
	TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(scenario);
	ASSERT_TRUE(spWorld->Init(CEngineGameApp::GetDBRef("/ui_mission.level")));
	CScenarioRunState* pRun = spWorld->GetRunState();
	ASSERT_NE(pRun, nullptr);
	CScenarioCamera* pCamera =
		static_cast<CScenarioCamera*>(pRun->GetEntityNode().CreateChild("scenario_camera", "camera").Get());
	pCamera->SetDef(CEngineGameApp::GetDBRef("/ui_mission.defs.view"));
	pRun->RestoreAfterLoad();
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(6, 0, 6));
	CScenarioEntity* pEntity = pRun->CreateEntity(CEngineGameApp::GetDBRef("/ui_mission.defs.op"), at, true);
	ASSERT_TRUE(pEntity && IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc));
	pEntity->SetName(pRanger->GetName().GetText());
	DBRef(pEntity).SetString("portrait", "FACTION_LOGO_UNKNOWN");
	DBRef(pEntity).SetString("display_name", "VEX");
	pEntity->AddAbilities(String("S_ranger_recon,grenade"));
	pEntity->RebuildAbilities();
	ASSERT_EQ(pEntity->GetAbilityList().GetCount(), 2u);

	SRadialGLHost host;
	host.pWorld = spWorld;
	UIScenarioRadialMenu menu(&host);
	TSmartPtr<CSGCamera> spView = MakeRef<CSGCamera>();
	pCamera->SetPan(pEntity->GetPosition());
	pCamera->ApplyToView(spView);
	TSmartPtr<CRadialProbe> spProbe = MakeRef<CRadialProbe>();
	spProbe->m_pMenu = &menu;
	spProbe->m_pCamera = spView;
	menu.Open(pEntity);
	menu.Update(1.0f);
	rig.Root().AddChild(spProbe, String("radial_probe"), rig.Root().GetFrame());
	rig.RunFrames(2);
	ASSERT_EQ(menu.GetButtons().GetCount(), 3u);
	std::vector<unsigned char> frame = RadialOpaqueFrame(rig);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("radial_menu.png", frame, kRadialW, kRadialH, 2, &why, "ui")) << why;
	// The recon button's middle: its icon over the dark disc, not the level.
	const SRadialMenuButton& recon = menu.GetButtons()[1];
	const SRadialPixel middle = RadialPixelAt(frame, int(recon.m_fX + 0.5f * recon.m_fW), int(recon.m_fY + 0.85f * recon.m_fH));
	EXPECT_LT(middle.r + middle.g + middle.b, 3 * 90) << middle.r << " " << middle.g << " " << middle.b;

	// The grenade dragged six units out and held there.
	const SRadialMenuButton grenade = menu.GetButtons()[2];
	CGameTouchInput touch(1, nullptr);
	touch.m_Start.m_fX = grenade.m_fX + 0.5f * grenade.m_fW;
	touch.m_Start.m_fY = grenade.m_fY + 0.5f * grenade.m_fH;
	touch.m_Current = touch.m_Start;
	touch.m_Current.m_fX += 150.0f;
	touch.m_iState = GESTURE_DRAG_X;
	touch.m_bDragging = true;
	const Vec3f aim = pEntity->GetPosition() + Vec3f(6, 0, 0);
	touch.m_Current.m_vOrigin = aim + Vec3f(0, 20, 0);
	touch.m_Current.m_vDirection = Vec3f(0, -1, 0);
	menu.OnTouch(touch);
	menu.OnTouch(touch);
	ASSERT_TRUE(menu.m_bAiming);
	// The ring fades out as the world shapes fade in, frame by frame.
	for (int i = 0; i < 30; ++i) {
		menu.Update(1.0f / 60.0f);
		rig.RunFrames(1);
	}
	frame = RadialOpaqueFrame(rig);
	EXPECT_TRUE(test::MatchesGolden("radial_aim.png", frame, kRadialW, kRadialH, 2, &why, "ui")) << why;
	// Two units beyond the aim, inside its 3-unit disc, clear of its button.
	float screen[2];
	ASSERT_TRUE(spView->ProjectToScreen(screen, aim + Vec3f(2, 0, 0)));
	const SRadialPixel disc = RadialPixelAt(frame, int(screen[0]), int(screen[1]));
	EXPECT_GT(disc.r, disc.g + 20) << disc.r << " " << disc.g << " " << disc.b << ": the aim's red";
	rig.Root().RemoveChild(spProbe);
	pRun->RemoveEntitiesFromWorld();
	SetScenarioHost(campaign.pApp);
}
