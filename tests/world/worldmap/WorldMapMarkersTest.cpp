// The world map's destination overlay on a recording device: markers with
// their skulls and beams, the selection against a dragged destination, the
// base camp's markers-only view, the route's end, the running dots and the
// route strip's quads.
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/MathDevice.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/GameWorldMap.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameLights.h"
#include "tests/draw/DrawRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace vorn;

namespace {

// A straight route along map x, one waypoint every 10 map units; a route
// position is the waypoint index plus the fraction.
struct SLineRoute : IWorldMapRoute {
	Vec2f m_vFrom {300.0f, 300.0f};
	UI32 m_uiCount = 11;
	// A route position turns into map units at ten per waypoint: t of 2.5 gives x 325 with y
	// unchanged, and the default eleven waypoints end at t 10, which is x 400.
	Vec2f At(float t) const { return Vec2f(m_vFrom.x + 10.0f * t, m_vFrom.y); }
	Vec2f GetDestination() const override { return At(float(m_uiCount - 1)); }
	UI32 GetWaypointCount() const override { return m_uiCount; }
	// The route runs along one map axis, so the same side vector serves every waypoint. The 0.1 is
	// the height handed to MapToWorld, and the strip test below uses it again for its expected end
	// point.
	SWorldMapWaypoint GetWaypoint(UI32 index) const override {
		SWorldMapWaypoint w;
		w.m_vMap = At(float(index));
		w.m_vWorld = CGameWorldMap::MapToWorld(w.m_vMap, 0.1f);
		w.m_vSide = Vec3f(0.0f, 0.0f, 1.0f);
		return w;
	}
	// Advances t by a distance in map units, so a d of 15 adds 1.5. The result is true once t has
	// left the range 0 to m_uiCount - 1; t itself is not clamped, so the caller has to deal with
	// the overshoot. Written as a negated range check, a NaN counts as outside too.
	bool Advance(float& t, float d) const override {
		t += d / 10.0f;
		return !(t >= 0.0f && t <= float(m_uiCount - 1));
	}
	Vec2f GetPointAt(float t) const override { return At(t); }
};

struct SMarkerSource : IWorldMapSource {
	I32 m_iState = 2;
	UI32 m_uiStrength = 3;
	TArray<SWorldMapEvent> m_aPoints, m_aDrops;
	SWorldMapSquad m_Squad;
	SLineRoute m_Route;
	bool m_bRoute = false;
	// Looks a place up by the name of its node among m_aPoints and fills in the node alone,
	// leaving the other fields of out as they came. Points without a node are passed over, and the
	// first match wins.
	bool FindDestination(const String& name, SWorldMapPlace& out) override {
		for (const SWorldMapEvent& e : m_aPoints)
			if (e.m_Node.Get() && e.m_Node.Get()->GetName() == name) {
				out.m_Node = e.m_Node;
				return true;
			}
		return false;
	}
	I32 GetState() const override { return m_iState; }
	UI32 GetSquadStrength() const override { return m_uiStrength; }
	void GetPointsOfInterest(TArray<SWorldMapEvent>& out) override { out = m_aPoints; }
	void GetDropPoints(TArray<SWorldMapEvent>& out) override { out = m_aDrops; }
	SWorldMapSquad GetSquad() const override { return m_Squad; }
	// Null stands for no route, so a test switches the route on and off with m_bRoute while
	// m_Route keeps its data.
	const IWorldMapRoute* GetRoute() const override { return m_bRoute ? &m_Route : nullptr; }
	bool FindItemIcon(const String& item, String& outIcon) override {
		outIcon = "icon_rope";
		return item == String("rope");
	}
};

class CMarkerHost : public IGameWorldAppHost {
public:
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 1; }
	void SetGfxDetailLevel(I32) override {}
	// The index is ignored: whichever batcher is asked for, it is the one the fixture records.
	CDraw3D* GetDraw3D(UI32) const override { return m_pDraw; }
	// Keeps each duration asked for, so that a test can see which number reached the interface and
	// not just that an icon was drawn.
	SGenbox* GetTimeLimitIcon(I32 rounds) override {
		m_aRounds.push_back(rounds);
		return m_pClock;
	}
	CDraw3D* m_pDraw = nullptr;
	SGenbox* m_pClock = nullptr;
	std::vector<I32> m_aRounds;
};

class WorldMapMarkers : public test::TDrawFixture<CDraw3D> {
protected:
	WorldMapMarkers() : m_spCamera(new CSGCamera()) {
		m_spCamera->SetPerspective(320.0f / 240.0f, 53.13f, 1.0f, 3000.0f);
		m_spCamera->LookAtPoint(Vec3f(0, 30, -10), Vec3f(0, 0, 0));
		RegisterGameLocatorKinds(m_Db);
		m_Level = m_Db.GetRoot().CreateChild("node", "worldmap");
		m_Level.CreateChild("node", "environment");
		m_Places = m_Db.GetRoot().CreateChild("node", "places");
		// Each its own size, so the quads tell which box they are.
		m_spBoxes->Add("MAP_ICON_EVENTCIRCLE", Box("box40"));
		m_spBoxes->Add("MAP_ICON_EVENTPOINT", Box("box40"));
		m_spBoxes->Add("ICON_SKULL_LARGE", Box("box40"));
		m_spBoxes->Add("LIGHTBLOB_ADD", Box("box40"));
		m_spBoxes->Add("GEAR_REQ_TRIANGLE", Box("box40"));
		m_Host.m_pDraw = m_spDraw;
		m_Host.m_pClock = Box("box40");
		// The host is filled in and installed before the map is made, so it is in place for the
		// whole of the map's life.
		SetGameWorldAppHost(&m_Host);
		m_spMap = MakeRef<CGameWorldMap>();
	}
	// The map and the global host hold addresses of fixture members. Both are cleared here because
	// the members are destroyed only after this body has run.
	~WorldMapMarkers() override {
		if (m_spMap)
			m_spMap->SetSource(nullptr);
		SetGameWorldAppHost(nullptr);
	}
	// Adds a point with its own node under m_Places and returns the stored event, so a test can
	// set further fields on it. Use the reference at once: a later AddPoint or RemoveAll changes
	// the array it points into.
	SWorldMapEvent& AddPoint(const char* name, const Vec2f& map, UI32 severity) {
		DBRef node = m_Places.CreateChild("node", name);
		SWorldMapEvent e;
		e.m_Node = node.GetNode();
		e.m_vMap = map;
		e.m_uiSeverity = severity;
		e.m_strTitle = "%s%n";
		m_Source.m_aPoints.Add(e);
		return m_Source.m_aPoints[m_Source.m_aPoints.GetCount() - 1];
	}
	struct SOverlay {
		std::vector<test::SRecordedVertex> quads; // every batcher's, in order
		std::vector<CQuadMesh::SVertex> strip;	  // the route strip's vertices
		std::vector<SDynamicLight> beams;
	};
	// One overlay pass; all three batchers are the one recorded, so the
	// batcher's quads come in the order they were drawn.
	SOverlay Draw(bool bStrip = false) {
		// Buffers and lights from earlier passes stay in their lists, so the counts before the
		// pass mark where this pass's output starts.
		const size_t unlocks = m_Render.m_Unlocks.size();
		const UI32 lights = m_spMap->GetLights().GetDynamicLights().GetCount();
		m_spDraw->Begin3D(m_spCamera);
		m_spMap->DrawDestinations(m_spCamera);
		// The overlay pass may already have closed the batcher, so it is ended only if it is still
		// open.
		if (m_spDraw->IsOpen())
			m_spDraw->End3D();
		SOverlay out;
		size_t k = unlocks;
		// With bStrip set, the pass's first buffer is taken as the route strip and the rest as
		// batcher quads. The flag has to fit the scene: left false while a route is drawn, the
		// strip's vertices would be counted among the quads.
		if (bStrip && k < m_Render.m_Unlocks.size()) {
			const std::vector<test::SRecordedVertex>& raw = m_Render.m_Unlocks[k++];
			out.strip.resize(raw.size());
			// The recorder keeps buffers as its own vertex type, so the strip's bytes are copied
			// over unconverted. The read stays inside raw only while CQuadMesh::SVertex is no
			// larger than SRecordedVertex.
			std::memcpy(static_cast<void*>(out.strip.data()), raw.data(), raw.size() * sizeof(CQuadMesh::SVertex));
		}
		for (; k < m_Render.m_Unlocks.size(); ++k)
			out.quads.insert(out.quads.end(), m_Render.m_Unlocks[k].begin(), m_Render.m_Unlocks[k].end());
		const TArray<SDynamicLight>& all = m_spMap->GetLights().GetDynamicLights();
		for (UI32 i = lights; i < all.GetCount(); ++i)
			out.beams.push_back(all[i]);
		return out;
	}
	// Comes first in every test here. The source is attached after Init, so Init itself runs
	// without one.
	void Start() {
		ASSERT_TRUE(m_bLoaded);
		ASSERT_TRUE(m_spMap->Init(m_Level));
		m_spMap->SetSource(&m_Source);
	}

	CDatabase m_Db;
	DBRef m_Level, m_Places;
	CMarkerHost m_Host;
	SMarkerSource m_Source;
	TSmartPtr<CGameWorldMap> m_spMap;
	TSmartPtr<CSGCamera> m_spCamera;
	std::vector<test::SRecordedVertex> m_Quads;
};

// A packed colour has alpha in its top byte and red in its lowest, with green above red:
// 0xE50000FF reads as alpha 229, red 255, green 0.
UI8 MarkerAlpha(UI32 c) { return UI8(c >> 24); }
UI8 MarkerRed(UI32 c) { return UI8(c); }
UI8 MarkerGreen(UI32 c) { return UI8(c >> 8); }

TEST_F(WorldMapMarkers, SkullsPulseRedOnlyAboveTheSquadsStrengthAndEveryPlaceHasABeam) {
	Start();
	m_Source.m_Squad.m_bPresent = true;
	// The squad's strength is 3 by default, so the two cases sit on either side of the limit: an
	// equal severity is still plain, one more is dangerous.
	struct {
		UI32 severity;
		bool dangerous;
	} cases[] = {{3, false}, {4, true}};
	for (const auto& c : cases) {
		m_Source.m_aPoints.RemoveAll();
		AddPoint("poi", Vec2f(348.0f, 252.0f), c.severity);
		const SOverlay o = Draw();
		// The plate, then a skull each (behind a dangerous one a glow).
		const size_t skulls = c.dangerous ? 2 * c.severity : c.severity;
		// Severity 3 gives 1 + 3 quads, or 16 vertices. Severity 4 gives 1 + 8 quads, or 36
		// vertices, since each skull brings its glow.
		ASSERT_EQ(o.quads.size(), (1 + skulls) * 4) << "severity " << c.severity;
		// Quad 0 is the plate, so counting starts at 1. For a dangerous place the odd quads are
		// glows and the even ones skulls, each glow drawn before the skull it lies behind. The
		// alpha of 229 is 0.9 of 255, rounded down.
		for (size_t q = 1; q <= skulls; ++q) {
			const UI32 colour = o.quads[q * 4].color;
			if (!c.dangerous)
				EXPECT_EQ(colour, PackColor(Color4(1.0f, 0.75f, 0.75f, 0.75f))) << "plain skulls in the text's grey";
			else if (q % 2 == 1)
				EXPECT_EQ(MarkerGreen(colour), 0) << "a red glow";
			else
				EXPECT_TRUE(MarkerRed(colour) == 255 && MarkerGreen(colour) < 255 && MarkerAlpha(colour) == 229) << "a reddened skull";
		}
		// An unselected point of interest: a narrow beam from 0.1 + 0.125 up 6.
		ASSERT_EQ(o.beams.size(), 2u) << "the place's beam and the squad's";
		// Beams come in drawing order, the place's before the squad's. Map point (348, 252) lands
		// at world x -1 and z 1, so world x falls as map x grows; the strip test depends on that
		// sign.
		const SDynamicLight& beam = o.beams[0];
		EXPECT_NEAR(beam.m_vStart.x, -1.0f, 1e-5f);
		EXPECT_NEAR(beam.m_vStart.z, 1.0f, 1e-5f);
		EXPECT_NEAR(beam.m_vStart.y, 0.225f, 1e-5f);
		EXPECT_NEAR(beam.m_vEnd.y, 6.225f, 1e-5f);
		EXPECT_FLOAT_EQ(beam.m_fStartWidth, 0.125f);
		EXPECT_FLOAT_EQ(beam.m_colStart.r, 0.285f);
		EXPECT_FLOAT_EQ(o.beams[1].m_vEnd.y - o.beams[1].m_vStart.y, 12.0f);
	}
}

TEST_F(WorldMapMarkers, ASelectionShowsItsRingUnlessADestinationIsDraggedAndTheBaseCampShowsMarkersOnly) {
	Start();
	m_Source.m_Squad.m_bPresent = true;
	m_Source.m_Squad.m_vMap = Vec2f(200.0f, 300.0f);
	m_Source.m_bRoute = true;
	// Severity 0 keeps skulls out of the quad count checked below.
	AddPoint("poi", Vec2f(300.0f, 300.0f), 0).m_iRoundDuration = 12;
	m_spMap->SelectDestination(String("poi"));
	ASSERT_NE(m_spMap->GetSelectedDestination(), nullptr);
	SOverlay o = Draw(true);
	// Ring, plate, time limit and the route's first two dots; a wide beam;
	// the route strip is drawn.
	EXPECT_EQ(o.quads.size(), 5u * 4u);
	EXPECT_FALSE(o.strip.empty());
	// The selected beam is ten times as wide as the 0.125 of an unselected one, so its width tells
	// which way the place was drawn.
	EXPECT_FLOAT_EQ(o.beams[0].m_fStartWidth, 1.25f);
	ASSERT_FALSE(m_Host.m_aRounds.empty());
	EXPECT_EQ(m_Host.m_aRounds.back(), 12) << "the interface maps the rounds to its icon";

	// Dragging: drawn unselected, and no route.
	m_spMap->SetPendingDestination(Vec2f(250.0f, 250.0f), true);
	o = Draw();
	EXPECT_FLOAT_EQ(o.beams[0].m_fStartWidth, 0.125f);
	EXPECT_EQ(o.beams.size(), 1u) << "no squad beam while dragging";

	// The base camp with a selection: markers only (no route or squad beam).
	m_Source.m_iState = 1;
	m_spMap->SelectDestination(String("poi"));
	// The route strip would fill a buffer of its own, so exactly one more unlock shows that it was
	// left out.
	const size_t unlocks = m_Render.m_Unlocks.size();
	o = Draw();
	EXPECT_EQ(m_Render.m_Unlocks.size(), unlocks + 1) << "the batcher's quads alone";
	EXPECT_EQ(o.beams.size(), 1u);
}

TEST_F(WorldMapMarkers, TheRoutesEndIsMarkedUntilTheSquadStandsOnItAndTheStripIsGaplessAndFadesAtTheSquad) {
	Start();
	m_Source.m_bRoute = true;
	m_Source.m_Squad.m_bPresent = true;
	m_Source.m_Squad.m_vMap = m_Source.m_Route.GetDestination();
	// Drawn with bStrip false, so a strip would end up in quads as well: the empty list rules out
	// both the strip and the dots.
	SOverlay o = Draw();
	EXPECT_TRUE(o.quads.empty()) << "no end marker";
	EXPECT_EQ(o.beams.size(), 1u) << "the squad's beam only";

	m_Source.m_Squad.m_vMap = m_Source.m_Route.At(0.0f);
	o = Draw(true);
	EXPECT_EQ(o.quads.size() % 4, 0u);
	EXPECT_GE(o.quads.size(), 4u) << "the end's dot";
	// A quad a waypoint; the last stops 0.15 short of the end.
	ASSERT_EQ(o.strip.size(), 11u * 4u);
	// Corners 1 and 2 are a quad's far edge, corners 0 and 3 its near edge. Each far edge has to
	// equal the next near edge bit for bit, since even a rounding difference could open a crack.
	// Ten joins are checked for eleven quads.
	for (size_t q = 0; q + 1 < 11; ++q) {
		const CQuadMesh::SVertex* a = &o.strip[q * 4];
		const CQuadMesh::SVertex* b = &o.strip[q * 4 + 4];
		EXPECT_EQ(std::memcmp(&a[1].m_vPosition, &b[0].m_vPosition, sizeof(Vec3f)), 0) << "quad " << q;
		EXPECT_EQ(std::memcmp(&a[2].m_vPosition, &b[3].m_vPosition, sizeof(Vec3f)), 0) << "quad " << q;
		EXPECT_FLOAT_EQ(a[0].m_fU, 0.0f) << "no swamp: the plain stretch of the texture";
		EXPECT_FLOAT_EQ(a[1].m_fU, 0.03125f);
	}
	const Vec3f end = CGameWorldMap::MapToWorld(m_Source.m_Route.GetDestination(), 0.1f);
	// Vertex 41 is on the far edge of the last quad, which starts at 40. World x falls along the
	// route, so stopping short leaves the strip at the larger x and the difference is negative.
	EXPECT_NEAR(end.x - o.strip[40 + 1].m_vPosition.x, -0.15f, 1e-4f);
	// Vertex 5 is on the far edge of the second quad, near the squad at the route's start. The
	// full alpha of 178 is 0.7 of 255, rounded down.
	EXPECT_EQ(MarkerAlpha(o.strip[4 + 1].m_uiColor), 0) << "faded beside the squad";
	EXPECT_EQ(MarkerAlpha(o.strip[40 + 1].m_uiColor), 178);
}

TEST_F(WorldMapMarkers, TheDotsRunWithTheLightAndPauseHalfASecondOnReachingTheEnd) {
	Start();
	m_Source.m_bRoute = true;
	m_Source.m_Squad.m_bPresent = true;
	m_Source.m_Squad.m_vMap = m_Source.m_Route.At(0.0f);
	Draw(true);
	EXPECT_TRUE(m_spMap->GetRouteLight()->IsOn());
	EXPECT_FLOAT_EQ(m_spMap->GetRouteLight()->GetRadius(), 3.0f);
	// Only drawing happens in this loop, so the animation moves on with each drawn frame. The
	// limit of 40 frames lets a stalled animation fail the checks below instead of hanging the
	// test.
	for (int frame = 0; frame < 40 && m_spMap->GetRouteAnimationPause() <= 0.0f; ++frame)
		Draw(true);
	EXPECT_FLOAT_EQ(m_spMap->GetRouteAnimationPause(), 0.5f) << "the end reached, not passed";
	EXPECT_FLOAT_EQ(m_spMap->GetRouteAnimationPhase(), 0.0f);
	EXPECT_FLOAT_EQ(m_spMap->GetRouteAnimationStart(), 0.0f);
	// The pulse at the end fades in over 0.4 s, then the pause runs out.
	m_spMap->Update(0.2f);
	// At 0.2 of the 0.4 seconds the pulse is half faded in, and the radius has gone from the 3 of
	// the running light to 4.
	Draw(true);
	EXPECT_FLOAT_EQ(m_spMap->GetRouteLight()->GetRadius(), 4.0f);
	// This step completes the 0.4 second fade and the next uses up the 0.5 second pause. The check
	// allows values below zero, as a countdown by time steps need not stop exactly there.
	m_spMap->Update(0.2f);
	m_spMap->Update(0.5f);
	EXPECT_LE(m_spMap->GetRouteAnimationPause(), 0.0f);
}

TEST_F(WorldMapMarkers, TheRouteLightGoesOutWhereverNoRouteIsDrawn) {
	Start();
	m_Source.m_bRoute = true;
	m_Source.m_Squad.m_bPresent = true;
	m_Source.m_Squad.m_vMap = m_Source.m_Route.At(0.0f);
	// Each way the route stops being drawn, after a frame that lit it.
	struct SNoRoute {
		const char* what;
		void (*apply)(SMarkerSource&, CGameWorldMap&);
	};
	// The lambdas capture nothing, which is what lets them convert to plain function pointers; the
	// source and the map come in as arguments.
	const SNoRoute cases[] = {
		{"the base camp", [](SMarkerSource& s, CGameWorldMap&) { s.m_iState = 1; }},
		{"a dragged destination", [](SMarkerSource&, CGameWorldMap& m) { m.SetPendingDestination(Vec2f(250.0f, 250.0f), true); }},
		{"the route gone", [](SMarkerSource& s, CGameWorldMap&) { s.m_bRoute = false; }},
		{"the squad at its end", [](SMarkerSource& s, CGameWorldMap&) { s.m_Squad.m_vMap = s.m_Route.GetDestination(); }},
		{"no source", [](SMarkerSource&, CGameWorldMap& m) { m.SetSource(nullptr); }},
	};
	for (const SNoRoute& c : cases) {
		// Each case changes the source or the map, and the changes would carry over. State, route,
		// squad, source and selection are therefore all set again, so the light can come on before
		// the next case puts it out.
		m_Source.m_iState = 2;
		m_Source.m_bRoute = true;
		m_Source.m_Squad.m_vMap = m_Source.m_Route.At(0.0f);
		m_spMap->SetSource(&m_Source);
		m_spMap->SelectDestination(String());
		Draw(true);
		// Without this check a light that never came on would pass the test below.
		ASSERT_TRUE(m_spMap->GetRouteLight()->IsOn()) << c.what;
		c.apply(m_Source, *m_spMap);
		Draw();
		EXPECT_FALSE(m_spMap->GetRouteLight()->IsOn()) << c.what;
	}
}

} // namespace
