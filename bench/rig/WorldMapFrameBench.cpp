/*
 * WorldMapFrameBench.cpp: the world map's game-world frame on Mesa (llvmpipe,
 * headless) with a crowded campaign: 50 destinations (35 points of interest
 * of every kind and severity, some with a supply need or a time limit, and
 * 15 drop points), a squad with a spiral route of 1024 waypoints (the route
 * strip's 1024 quads and its running dots), 30 labels on the ground (the
 * stage's three and 27 copies of them) and the stage's zone borders. The
 * application comes from the interface rig (its batchers, fonts, atlas and
 * shaders on the OpenGL ES device, 480 x 320 as the base camp's frame of
 * WorldFrameDrawsBench); the campaign's side is a source made here, so the
 * figures do not depend on what the sample campaign holds. The world is a
 * world map of its own over the content's stage, drawn as the interface
 * draws the program's (planes set from the camera, the world's frame, the
 * queued and late calls). Beside it in the same run, its anchor: the same
 * frame's GL stream replayed bare (GLFrameReplay.h), alone and in turns with
 * the frame (each replay after a frame's uploads). The frame is printed as
 * a PNG for a person to look at; nothing checks the figures. Built only with
 * the tests (the rig is theirs).
 */
#include "bench/GLFrameTiming.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/app/GraphicsQuality.h"
#include "game/draw/Draw3D.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/GameWorldMap.h"
#include "game/world/worldmap/WorldMapCamera.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kMapFrameWidth = 480, kMapFrameHeight = 320;
constexpr UI32 kMapPoints = 35, kMapDrops = 15;
constexpr UI32 kMapWaypoints = 1024;
constexpr UI32 kMapLabels = 30;

// A spiral out from the middle of the map over four turns; a route position
// is the waypoint index plus the fraction towards the next.
class CBenchSpiralRoute : public IWorldMapRoute {
public:
	CBenchSpiralRoute() {
		m_aWorld.resize(kMapWaypoints);
		for (UI32 i = 0; i < kMapWaypoints; ++i) {
			const float s = float(i) / float(kMapWaypoints - 1);
			const float a = s * 8.0f * 3.14159265f, r = 3.0f + 22.0f * s;
			m_aWorld[i] = Vec3f(r * std::cos(a), 0.1f, r * std::sin(a));
		}
	}
	Vec2f GetDestination() const override { return CGameWorldMap::WorldToMap(m_aWorld.back()); }
	UI32 GetWaypointCount() const override { return kMapWaypoints; }
	SWorldMapWaypoint GetWaypoint(UI32 index) const override {
		SWorldMapWaypoint w;
		w.m_vWorld = m_aWorld[index];
		w.m_vMap = CGameWorldMap::WorldToMap(w.m_vWorld);
		const Vec3f& a = m_aWorld[index > 0 ? index - 1 : 0];
		const Vec3f& b = m_aWorld[index + 1 < kMapWaypoints ? index + 1 : index];
		const float dx = b.x - a.x, dz = b.z - a.z, l = std::sqrt(dx * dx + dz * dz);
		w.m_vSide = l > 0.0f ? Vec3f(-dz / l, 0.0f, dx / l) : Vec3f(1.0f, 0.0f, 0.0f);
		return w;
	}
	bool Advance(float& t, float fDistance) const override {
		t += fDistance / 10.0f;
		return !(t >= 0.0f && t <= float(kMapWaypoints - 1));
	}
	Vec2f GetPointAt(float t) const override {
		const float c = std::fmin(std::fmax(t, 0.0f), float(kMapWaypoints - 1));
		const UI32 i = UI32(c);
		const UI32 j = i + 1 < kMapWaypoints ? i + 1 : i;
		const float f = c - float(i);
		const Vec3f p = m_aWorld[i] + (m_aWorld[j] - m_aWorld[i]) * f;
		return CGameWorldMap::WorldToMap(p);
	}

private:
	std::vector<Vec3f> m_aWorld;
};

// The campaign's side: on an expedition (state 2) with a squad of strength
// 3 at the route's start.
class CBenchMapSource : public IWorldMapSource {
public:
	explicit CBenchMapSource(const DBRef& holder) {
		static const char* const s_apCategories[] = {"mission", "mia", "discovery", "horror", "nature"};
		static const char* const s_apTitles[] = {"zone_outskirts", "zone_ashlands", "zone_crater", "map_label_lake"};
		for (UI32 i = 0; i < kMapPoints + kMapDrops; ++i) {
			char name[24];
			std::snprintf(name, sizeof(name), "bench_place_%02u", i);
			SWorldMapEvent e;
			e.m_Node = holder.CreateChild("node", name).GetNode();
			// A 10 x 5 grid over the map, each a little off its cell's middle.
			const float x = -22.5f + 5.0f * float(i % 10) + float(i % 3) - 1.0f;
			const float z = -20.0f + 10.0f * float(i / 10) + float(i % 4) - 1.5f;
			e.m_vMap = CGameWorldMap::WorldToMap(Vec3f(x, 0.0f, z));
			e.m_strTitle = s_apTitles[i % 4];
			if (i < kMapPoints) {
				e.m_strCategory = s_apCategories[i % 5];
				e.m_uiSeverity = i % 6;
				e.m_iRoundDuration = i % 4 == 1 ? I32(i % 11) : 0;
				if (i % 5 == 2)
					e.m_strEngageSupply = "flare";
				m_aPoints.Add(e);
			} else {
				m_aDrops.Add(e);
			}
		}
	}
	bool FindDestination(const String& name, SWorldMapPlace& out) override {
		for (const TArray<SWorldMapEvent>* pList : {&m_aPoints, &m_aDrops})
			for (const SWorldMapEvent& e : *pList)
				if (e.m_Node.Get() && e.m_Node.Get()->GetName() == name) {
					out.m_Node = e.m_Node;
					out.m_vMap = e.m_vMap;
					return true;
				}
		return false;
	}
	I32 GetState() const override { return 2; }
	bool FindZone(const String& name, SWorldMapZone& out) override {
		out.m_strTitle = String("zone_") + name;
		out.m_uiSeverity = name == String("outskirts") ? 2u : 4u;
		return true;
	}
	UI32 GetSquadStrength() const override { return 3; }
	void GetPointsOfInterest(TArray<SWorldMapEvent>& out) override { out = m_aPoints; }
	void GetDropPoints(TArray<SWorldMapEvent>& out) override { out = m_aDrops; }
	SWorldMapSquad GetSquad() const override {
		SWorldMapSquad squad;
		squad.m_bPresent = true;
		squad.m_vMap = m_Route.GetPointAt(0.0f);
		return squad;
	}
	const IWorldMapRoute* GetRoute() const override { return &m_Route; }
	UI32 GetSquadItemCount(const String& item) const override {
		(void)item;
		return 0;
	}
	bool FindItemIcon(const String& item, String& outIcon) override {
		if (!(item == String("flare")))
			return false;
		outIcon = "GEAR_REQ_EVAC";
		return true;
	}

private:
	TArray<SWorldMapEvent> m_aPoints, m_aDrops;
	CBenchSpiralRoute m_Route;
};

struct SMapFrameRig {
	std::unique_ptr<test::CUIRig> m_pRig;
	std::unique_ptr<CBenchMapSource> m_pSource;
	TSmartPtr<CGameWorldMap> m_spMap;
	TSmartPtr<CSGCamera> m_spCamera;
	std::string m_strWhy;

	~SMapFrameRig() {
		if (m_spMap)
			m_spMap->SetSource(nullptr);
		m_spMap.Release();
		m_pSource.reset();
		m_pRig.reset();
	}

	bool Make() {
		test::SUIRigOptions options;
		options.m_eMode = test::EUIRigMode::Pixels;
		options.m_iWidth = kMapFrameWidth;
		options.m_iHeight = kMapFrameHeight;
		m_pRig = std::make_unique<test::CUIRig>(options);
		if (!m_pRig->IsReady())
			return Fail(m_pRig->GetError());
		// A new campaign loads the world map's stage as "/game.mission".
		CApp& app = m_pRig->App();
		if (!app.StartCampaign("easy"))
			return Fail("no campaign started");
		const DBRef root = app.GetDatabase()->GetRoot();
		const DBRef level = root.ResolvePath("/game.mission");
		const DBRef locators = level.FindChild("locators");
		const DBRef zoneLabel = locators.FindChild("label_ashlands"), freeLabel = locators.FindChild("label_lake");
		if (!zoneLabel.IsValid() || !freeLabel.IsValid())
			return Fail("the world map's stage has no labels");
		// The stage's three labels and copies of them in a ring, zone labels
		// and free ones by turns.
		for (UI32 i = 3; i < kMapLabels; ++i) {
			const DBRef copy = (i % 3 == 0 ? freeLabel : zoneLabel).Clone();
			char name[24];
			std::snprintf(name, sizeof(name), "label_bench_%02u", i);
			copy.SetName(name, true);
			const float a = float(i) * 0.2327f, r = 6.0f + 0.7f * float(i);
			copy.SetVec3("pos", Vec3f(r * std::cos(a), 0.0f, r * std::sin(a)));
			if (!locators.AddChild(copy, false))
				return Fail("a label could not be added");
		}
		m_pSource = std::make_unique<CBenchMapSource>(root.GetOrCreateChild("bench_map_places"));
		m_spMap = MakeRef<CGameWorldMap>();
		if (!m_spMap->Init(level))
			return Fail("the world map did not initialise");
		m_spMap->SetSource(m_pSource.get());
		if (TSmartPtr<CWorldMapCamera> spMapCamera = m_spMap->GetCamera())
			spMapCamera->SetFocus(Vec3f(0.0f, 0.0f, 0.0f));
		m_spCamera = MakeRef<CSGCamera>();
		m_spCamera->SetPerspective(Real(kMapFrameWidth) / Real(kMapFrameHeight), 60.0f, 0.5f, 200.0f);
		m_spCamera->UpdateProjection();
		// The first frames place the camera and make the targets.
		for (int i = 0; i < 3; ++i)
			Frame();
		if (m_spMap->GetMapLabels().GetCount() != kMapLabels)
			return Fail("the map shows " + std::to_string(m_spMap->GetMapLabels().GetCount()) + " labels");
		return true;
	}

	// The program's frame without its interface: the 3D scene into the
	// scaled target, the batchers' planes from the camera (ground and
	// screen), the world's frame, the calls it left queued; the target onto
	// the screen and a finish.
	UI32 Frame() {
		SRenderStats stats;
		CRender* pRender = CRender::Get();
		SRenderStats* pPrevious = pRender->SetStats(&stats);
		BeginScaledFrame(false);
		pRender->BeginFrame();
		if (IGameWorldAppHost* pHost = GetGameWorldAppHost()) {
			const Matrix43 world = m_spCamera->GetWorldTransform();
			const Vec3f f = world.Row(2);
			const float l = std::sqrt(f.x * f.x + f.z * f.z);
			const Vec3f ground = l > 1e-6f ? Vec3f(f.x / l, 0.0f, f.z / l) : Vec3f(0.0f, 0.0f, 1.0f);
			for (UI32 i = 0; i < 3; ++i)
				if (CDraw3D* pDraw = pHost->GetDraw3D(i)) {
					pDraw->SetPresetPlane(0, Vec3f(ground.z, 0.0f, -ground.x), ground, Vec2f(0.01f, 0.01f));
					pDraw->SetPresetPlane(1, world.Row(0), world.Row(1), Vec2f(0.01f, 0.01f));
				}
		}
		m_spMap->RenderFromCamera(m_spCamera, nullptr, 0);
		pRender->DrawQueuedCalls(0, 11);
		pRender->DrawLateCalls(0);
		pRender->EndFrame();
		EndScaledFrame();
		glFinish();
		pRender->SetStats(pPrevious);
		return stats.m_DrawCalls.m_uiValue;
	}

	bool Fail(const std::string& why) {
		m_strWhy = why;
		return false;
	}
};

SMapFrameRig* s_pMapRig = nullptr;
std::string s_strMapWhy;

void BM_WorldMapFrame(benchmark::State& state) {
	if (!s_pMapRig) {
		state.SkipWithError(s_strMapWhy.c_str());
		return;
	}
	UI32 submitted = 0;
	for (auto _ : state)
		submitted = s_pMapRig->Frame();
	state.counters["submitted"] = double(submitted);
}
BENCHMARK(BM_WorldMapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the rig drawn while the replay takes its GL stream down.
void RecordMapFrame(bench::CGLFrameReplay& replay) {
	replay.BeginRecording();
	s_pMapRig->Frame();
	replay.EndRecording();
}

// The anchor: the same frame's GL stream, taken down once and played back
// bare (glUseProgram, glUniform*, the state calls that change something,
// glDrawElements and glFinish). The frame is to stay within 1.25x of it.
void BM_WorldMapFrameReplay(benchmark::State& state) {
	if (!s_pMapRig) {
		state.SkipWithError(s_strMapWhy.c_str());
		return;
	}
	bench::CGLFrameReplay replay;
	RecordMapFrame(replay);
	// The replay draws the frame's own picture (the screen is the last
	// target).
	std::vector<unsigned char> frame;
	const size_t differing = bench::CompareReplayOnScreen(replay, kMapFrameWidth, kMapFrameHeight, &frame);
	// Once: the benchmark runs the function again to size its loop.
	static bool s_bPrinted = false;
	if (!s_bPrinted) {
		s_bPrinted = true;
		test::WritePNG(test::OutputPath("worldmap_frame_draws.png"), frame, kMapFrameWidth, kMapFrameHeight);
		bench::PrintReplay("world map frame", replay, differing);
	}
	bench::TimeReplay(state, replay);
}
BENCHMARK(BM_WorldMapFrameReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two in turns, each iteration a frame then its replay.
void BM_WorldMapFrameAgainstReplay(benchmark::State& state) {
	if (!s_pMapRig) {
		state.SkipWithError(s_strMapWhy.c_str());
		return;
	}
	bench::CGLFrameReplay replay;
	RecordMapFrame(replay);
	bench::TimeFrameAgainstReplay(state, replay, [] { s_pMapRig->Frame(); });
}
BENCHMARK(BM_WorldMapFrameAgainstReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	auto pRig = std::make_unique<SMapFrameRig>();
	if (pRig->Make())
		s_pMapRig = pRig.get();
	else
		s_strMapWhy = pRig->m_strWhy;
	if (!s_strMapWhy.empty())
		std::fprintf(stderr, "WorldMapFrameBench: %s\n", s_strMapWhy.c_str());
	benchmark::RunSpecifiedBenchmarks();
	s_pMapRig = nullptr;
	pRig.reset();
	benchmark::Shutdown();
	return 0;
}
