// One frame of the mission screen on the plain render device: the HUD's
// update and its 2D pass with 6 operatives' portraits, 5 message cards and
// 100 floating texts, then the world marks of 200 allied units (their
// status bars on the 3D layer), the six operatives' overlays (label, bars,
// feet rings, destination line) and 200 immobile tagged hostile units under
// the paused mission (tag rings, red ring, health bar), each drawn as the
// mission's custom-draw pass draws them. The argument opens the radial
// menu on the squad's ranger: 1 with its scan armed over the hostile
// units (radar sweep and blips), 2 with its frag aimed among them (range
// rings, aim disc and the affected units' marks). Beside it the floor: the very
// quads that frame wrote (caught once at the batchers' vertex writer),
// written again from a prebuilt array through the same writer. Each reports the quads per frame
// and the heap allocations of a measured frame, the frame also its batches. The mission is the
// interface tests' fixture level (tests/fixtures/ui/ui_mission.hxx) in the
// sample campaign; needs the content build next to the benchmark build
// (VORN_CONTENT_DIR). The plain device loads no textures, so the bench
// hangs a stand-in on the anti-aliasing ramp's node as the game's start-up
// hangs the loaded one there: the batchers find it once and draw the
// anti-aliased bars and rings textured, as in the game. The figures are for
// reading; nothing checks them.
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/app/EngineModules.h"
#include "game/draw/Draw2D.h"
#include "game/draw/Draw3D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kOperatives = 6;
constexpr int kAllies = 200;
constexpr int kCards = 5;
constexpr int kTexts = 100;
constexpr int kMarked = 200;
enum EMenuMode { MENU_CLOSED = 0, MENU_RADAR = 1, MENU_AIM = 2 };

std::string DocumentsFolder() {
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench-documents";
	std::filesystem::create_directories(dir);
	return dir.string();
}

TSmartPtr<SGenbox> StandInBox(UI32 w, UI32 h) {
	TSmartPtr<SGenbox> spBox = new SGenbox();
	spBox->m_uiWidth = w;
	spBox->m_uiHeight = h;
	spBox->m_fDrawWidth = float(w);
	spBox->m_fDrawHeight = float(h);
	return spBox;
}

struct SCaught {
	std::vector<SDrawVertex> corners;
	static void Catch(SDrawVertex* pCorner, void* pUser) { static_cast<SCaught*>(pUser)->corners.push_back(*pCorner); }
};

struct SMissionFrame {
	std::string documents = DocumentsFolder();
	CPlatform platform{VORN_CONTENT_DIR, documents.c_str()};
	CGameEngineModules modules;
	CApp app;
	TSmartPtr<CGameWorldScenario> spWorld;
	TSmartPtr<CUIGameplayScenario> spScreen;
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	std::vector<CWorldObject*> allies;
	std::vector<CWorldObject*> marked;
	CDrawBase* pDraw = nullptr;
	CDraw3D* pDraw3D = nullptr;
	UI32 quads = 0;
	// The batches the two passes closed before their ends (each closes one
	// more there).
	UI32 batches = 0;

	// Null when the frame stands; else what is missing.
	const char* Start(int menu) {
		// The engine's modules on a platform without a GL device: the plain
		// render device.
		app.SetEngineModules(&modules);
		app.Init();
		if (!app.HasCompiledDatabase())
			return "no content build";
		GetMathDevice()->Seed(1);
		app.StartCampaign("easy");
		CDatabase* pDb = app.GetMainDatabase();
		std::ifstream in(std::string(test::SourcePath("/tests/fixtures/ui/ui_mission.hxx")), std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CDBConsole console(pDb, 0);
		console.Execute(text.c_str());
		const DBRef scenario = app.GetScenarioNode();
		scenario.SetUI32("state", 1);
		spWorld = MakeRef<CGameWorldScenario>(scenario);
		if (!spWorld->Init(CEngineGameApp::GetDBRef("/ui_mission.level")))
			return "the fixture mission did not start";
		CScenarioRunState* pRun = spWorld->GetRunState();
		const DBRef op = CEngineGameApp::GetDBRef("/ui_mission.defs.op");
		const DBRef ranger = CEngineGameApp::GetDBRef("/ui_mission.defs.ranger");
		const DBRef ally = CEngineGameApp::GetDBRef("/ui_mission.defs.guard");
		CScenarioEntity* pRanger = nullptr;
		for (int i = 0; i < kOperatives; ++i) {
			Matrix43 at = Matrix43::Identity();
			at.SetRow(3, Vec3f(2.0f + float(i), 0.0f, 2.0f));
			pRanger = pRun->CreateEntity(i + 1 == kOperatives ? ranger : op, at, true);
		}
		for (int i = 0; i < kAllies; ++i) {
			Matrix43 at = Matrix43::Identity();
			at.SetRow(3, Vec3f(float(i % 20), 0.0f, 4.0f + float(i / 20)));
			CScenarioEntity* pEntity = pRun->CreateEntity(ally, at, true);
			if (pEntity && pEntity->GetWorldObject())
				allies.push_back(pEntity->GetWorldObject());
		}
		// Immobile hostile units carrying the tag buff: three tag rings each,
		// and, with the mission paused, a red ring and a health bar.
		const DBRef turret = CEngineGameApp::GetDBRef("/ui_mission.defs.turret");
		for (int i = 0; i < kMarked; ++i) {
			Matrix43 at = Matrix43::Identity();
			at.SetRow(3, Vec3f(float(i % 20), 0.0f, 20.0f + float(i / 20)));
			CScenarioEntity* pEntity = pRun->CreateEntity(turret, at, true);
			if (!pEntity || !pEntity->GetWorldObject())
				continue;
			pEntity->Buffs().AddPermanent(0x20017);
			marked.push_back(pEntity->GetWorldObject());
		}
		const DBRef ramp = CEngineGameApp::GetDBRef(CDraw2D::AA_NODE).Resolve(DBUrl(CDraw2D::AA_RESOURCE));
		CDBNode* pRamp = ramp.GetNode();
		if (!pRamp || !IsKindOf(pRamp, &CDBResource::s_ClassDesc))
			return "no anti-aliasing ramp in the content";
		if (!ramp.GetResource())
			static_cast<CDBResource*>(pRamp)->SetObject(new CTexture(String(CDraw2D::AA_RESOURCE), 0));
		IUIAppHost* pHost = GetUIAppHost();
		pDraw = pHost ? pHost->GetUIDraw() : nullptr;
		pDraw3D = pHost ? pHost->GetDraw3D(0) : nullptr;
		if (!pDraw || !pDraw3D)
			return "no batchers";
		// The plain device loads no atlas: stand-in boxes of the HUD's names.
		for (CDrawBase* pBatch : {pDraw, static_cast<CDrawBase*>(pDraw3D)})
			if (CGenboxCollection* pBoxes = pBatch->GetGenboxCollection())
				for (const char* name : {"ICON_SCENARIO_PAUSE", "ICON_SCENARIO_PAUSED", "ICON_SCENARIO_HALT",
						 "ICON_MOVE_OUT", "ICON_NOTIFICATION_WARNING", "FACTION_LOGO_UNKNOWN", "ARROW_SMALL_L",
						 "FACTION_RING", "ICON_READY_TO_MOVE", "feet_ring", "LIGHTBLOB", "LIGHTBLOB_ADD",
						 "ICON_AT_DEATHS_DOOR", "ICON_MAIL_CIRCLE"})
					if (!pBoxes->Find(name))
						pBoxes->Add(name, StandInBox(64, 64));
		pRun->Resume(0xFFFFFFFFu);
		pRun->Pause(1);
		spScreen = CreateScenarioUI(spWorld);
		for (int i = 0; i < kCards; ++i)
			app.ExecuteCommand("ui_message good ui_yes ui_no ICON_NOTIFICATION_WARNING 100000");
		for (int i = 0; i < kTexts; ++i) {
			SPrint3DText floating;
			floating.m_vPosition = Vec3f(float(i % 10), 1.0f, float(i / 10));
			floating.m_fRemaining = 1.0e9f;
			floating.m_strText = StringW(u"-12");
			spScreen->Print3D(floating);
		}
		if (menu != MENU_CLOSED) {
			UIScenarioRadialMenu& radial = spScreen->GetRadialMenu();
			radial.Open(pRanger);
			radial.m_Armed = SAbilityRef::Find(pRanger, String(menu == MENU_RADAR ? "S_t_recon" : "t_frag"));
			if (!radial.GetArmed().IsLive())
				return "the ranger lacks its abilities";
			if (menu == MENU_AIM) {
				// Among the marked units, out of the frag's range: the aim is
				// drawn where it stands.
				radial.m_bAiming = true;
				radial.m_vAimPoint = Vec3f(9.5f, 0.0f, 22.0f);
			}
		}
		// The cards enter and settle before the measured frames.
		for (int i = 0; i < 120; ++i)
			spScreen->UpdateHUD(1.0f / 60.0f);
		if (menu != MENU_CLOSED && !spScreen->GetRadialMenu().IsOpen())
			return "the menu closed";
		if (int(pRun->GetSquadUnits().GetCount()) != kOperatives)
			return "the operatives did not join the squad";
		if (int(allies.size()) != kAllies)
			return "the allies have no characters";
		if (int(marked.size()) != kMarked)
			return "the marked units have no characters";
		return nullptr;
	}

	// With catchers, every corner written is caught too (a pass's begin
	// clears the writer's callback, so it is set after it).
	void Frame(SCaught* pFlat = nullptr, SCaught* pWorld = nullptr) {
		spScreen->UpdateHUD(1.0f / 60.0f);
		pDraw->DrawBeginUntracked();
		if (pFlat)
			pDraw->SetVertexCallback(&SCaught::Catch, pFlat);
		spScreen->DrawHUD(pDraw);
		quads = pDraw->GetQuadsWritten();
		batches = pDraw->GetBatchCount();
		pDraw->DrawEndUntracked(0);
		pDraw3D->Begin3D(spCamera);
		if (pWorld)
			pDraw3D->SetVertexCallback(&SCaught::Catch, pWorld);
		for (CWorldObject* pObject : allies)
			spScreen->OnCustomDrawObject(pObject);
		// The world overlays: warnings and the six operatives' labels, bars,
		// rings and lines, then the marked units.
		spScreen->OnCustomObjectsDrawn();
		for (CWorldObject* pObject : marked)
			spScreen->OnCustomDrawObject(pObject);
		quads += pDraw3D->GetQuadsWritten();
		batches += pDraw3D->GetBatchCount();
		pDraw3D->ClearVertexCallback();
		pDraw3D->End3D();
	}
	// What the world's render does after the overlays: the frame's dynamic
	// lights (the aim's beams on the affected units) are drawn and let go.
	// Not the screen's work, so outside the timing; without it the list
	// would grow by every frame's lights.
	void EndWorldFrame() { spWorld->GetLights().Render3D(spCamera, pDraw); }
};

std::unique_ptr<SMissionFrame> StartFrame(benchmark::State& state) {
	std::unique_ptr<SMissionFrame> frame(new SMissionFrame());
	if (const char* pszMissing = frame->Start(int(state.range(0)))) {
		state.SkipWithError((std::string(pszMissing) + " (content build at " + VORN_CONTENT_DIR + ")").c_str());
		return nullptr;
	}
	return frame;
}

void MissionHudFrame(benchmark::State& state) {
	std::unique_ptr<SMissionFrame> frame = StartFrame(state);
	if (!frame)
		return;
	for (int warm = 0; warm < 10; ++warm) {
		frame->Frame();
		frame->EndWorldFrame();
	}
	size_t outside = 0;
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		frame->Frame();
		state.PauseTiming();
		const size_t atEnd = g_nAllocations;
		frame->EndWorldFrame();
		outside += g_nAllocations - atEnd;
		state.ResumeTiming();
	}
	state.counters["allocations"] = benchmark::Counter(double(g_nAllocations - before - outside), benchmark::Counter::kAvgIterations);
	state.counters["quads"] = double(frame->quads);
	state.counters["batches"] = double(frame->batches);
	state.counters["blips"] = double(frame->spScreen->GetRadialMenu().m_Radar.m_aBlips.GetCount());
	state.counters["affected"] = double(frame->spWorld->GetHighlightCount());
}

// The floor: the frame's quads, caught once at the two batchers' vertex
// writer, written again through it from the array.
void SameQuadsThroughTheWriter(benchmark::State& state) {
	std::unique_ptr<SMissionFrame> frame = StartFrame(state);
	if (!frame)
		return;
	frame->Frame();
	SCaught flat, world;
	frame->Frame(&flat, &world);
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		frame->pDraw->DrawBeginUntracked();
		for (size_t i = 0; i + 3 < flat.corners.size(); i += 4)
			frame->pDraw->EmitVertex(&flat.corners[i]);
		frame->pDraw->DrawEndUntracked(0);
		frame->pDraw3D->Begin3D(frame->spCamera);
		for (size_t i = 0; i + 3 < world.corners.size(); i += 4)
			frame->pDraw3D->EmitVertex(&world.corners[i]);
		frame->pDraw3D->End3D();
	}
	state.counters["allocations"] = benchmark::Counter(double(g_nAllocations - before), benchmark::Counter::kAvgIterations);
	state.counters["quads"] = double((flat.corners.size() + world.corners.size()) / 4);
}

} // namespace

BENCHMARK(MissionHudFrame)->Arg(MENU_CLOSED)->Arg(MENU_RADAR)->Arg(MENU_AIM);
BENCHMARK(SameQuadsThroughTheWriter)->Arg(MENU_CLOSED)->Arg(MENU_RADAR)->Arg(MENU_AIM);
BENCHMARK_MAIN();
