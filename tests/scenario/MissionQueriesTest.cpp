// Room at points and along lines in a mission world: the level's distance
// field, the mission's entities, the march's candidate cache, and the
// entity tests built on them; the mission units' path finder asking them.
#include "game/scenario/PathFinderScenario.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioUnit.h"
#include "tests/scenario/FixtureMaps.h"
#include "tests/scenario/MissionFixture.h"

#include <cmath>
#include <iterator>
#include <random>
#include <vector>

using namespace vorn;

namespace {

// Level and entities on layer 0, and entities' ground distances.
constexpr UI32 kAll = 0x18 | 0x100;

// A round obstacle that counts for every query, as a barrier does.
class CPostEntity : public CScenarioEntity {
public:
	Real DistanceTo(const Vec3f& point, UI32, I32*) const override {
		const Vec3f p = GetPosition();
		return std::sqrt((point.x - p.x) * (point.x - p.x) + (point.z - p.z) * (point.z - p.z)) - 1.0f;
	}
};

// The same post telling the circle its answers keep to, as units and
// mission objects do.
class CReachPost : public CPostEntity {
public:
	bool GetQueryReach(UI32, Vec3f& centre, Real& reach) const override {
		centre = GetPosition();
		reach = 1.0f;
		return true;
	}
};

class MissionQueries : public test::MissionFixture {
protected:
	MissionQueries() {
		m_spWorld = MakeMission(0);
		// "thin_wall": a one-cell wall at x = 20 from z = 0 to 29 in a 60 x 60
		// field.
		EXPECT_TRUE(test::LoadFixtureMap(m_spWorld->GetTileMap(), "thin_wall"));
		// The fixture's own records stay out of the way.
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
	}

	// A beacon record at the position; in the world when spawned.
	CScenarioEntity* Place(const char* name, const Vec3f& position, bool bSpawn = false) {
		const DBRef node = Records().CreateChild("scenario_entity", name);
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(node.Get());
		pEntity->SetPosition(position);
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath("/game.actor.beacon"));
		if (bSpawn) {
			EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get()));
		}
		return pEntity;
	}

	template <class TPost = CPostEntity> CScenarioEntity* PlacePost(const char* name, const Vec3f& position) {
		TSmartPtr<TPost> spPost(new TPost());
		spPost->SetName(name);
		spPost->SetPosition(position);
		Records().GetNode()->AddChild(CDBNodePtr(spPost.Get()));
		return spPost.Get();
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
};

TEST_F(MissionQueries, MarchesThroughFreeSpaceWallsAndNothing) {
	CGameWorldScenario& w = *m_spWorld;
	const Vec3f east(1, 0, 0);
	EXPECT_FLOAT_EQ(w.MarchClearance(nullptr, Vec3f(5.5f, 0, 35.5f), east, 0x08, true, 0.0f, 0.0f), -0.0001f);
	EXPECT_FLOAT_EQ(w.MarchClearance(nullptr, Vec3f(5.5f, 0, 35.5f), east, 0x08, true, -2.0f, 0.0f), -2.0f);
	// Free all the way: the last step overshoots and is held to the length.
	EXPECT_FLOAT_EQ(w.MarchClearance(nullptr, Vec3f(5.5f, 0, 35.5f), east, 0x08, false, 25.0f, 0.5f), 25.0f);
	// Towards the wall a body of radius 0.5 stops half a unit short of it.
	EXPECT_NEAR(w.MarchClearance(nullptr, Vec3f(10.5f, 0, 10.5f), east, 0x08, false, 20.0f, 0.5f), 9.0f, 0.15f);

	// From inside the wall: refine pushes through and on, without it the
	// march ends at once.
	const Vec3f inside(20.5f, 0, 10.5f);
	EXPECT_GT(w.MarchClearance(nullptr, inside, east, 0x08, true, 8.0f, 0.0f), 7.9f);
	EXPECT_LT(w.MarchClearance(nullptr, inside, east, 0x08, false, 8.0f, 0.0f), 0.0785f);

	EXPECT_EQ(w.ClearanceAt(nullptr, Vec3f(5, 0, 5), 0), 3.4028235e38f);
	const Vec3f flat = w.ClearanceGradient(nullptr, Vec3f(9.5f, 0, 45.5f), 0x08);
	EXPECT_EQ(flat.x, 0.0f);
	EXPECT_EQ(flat.z, 0.0f);
	const Vec3f away = w.ClearanceGradient(nullptr, Vec3f(18.5f, 0, 10.5f), 0x08);
	EXPECT_LT(away.x, -0.9f);
}

TEST_F(MissionQueries, EntitiesBlockEveryoneButThemselves) {
	CScenarioEntity* pPost = Place("post", Vec3f(10.5f, 0, 35.5f));
	CScenarioEntity* pWalker = Place("walker", Vec3f(5.5f, 0, 35.5f), true);
	CGameWorldScenario& w = *m_spWorld;
	CScenarioEntity* pNearest = nullptr;
	EXPECT_NEAR(w.ClearanceAt(pWalker, Vec3f(8.5f, 0, 35.5f), kAll, &pNearest), 2.0f, 0.01f);
	EXPECT_EQ(pNearest, pPost);
	// Without the entities' flag they are not asked.
	EXPECT_GT(w.ClearanceAt(pWalker, Vec3f(10.5f, 0, 35.5f), 0x08), 3.0f);
	EXPECT_NEAR(w.MarchClearance(pWalker, pWalker->GetPosition(), Vec3f(1, 0, 0), kAll, false, 20.0f, 0.5f), 4.5f,
	            0.1f);
	// The post's own march does not hit itself; it runs to the wall.
	EXPECT_GT(w.MarchClearance(pPost, pPost->GetPosition(), Vec3f(1, 0, 0), kAll, false, 8.0f, 0.0f), 7.9f);

	// An entity of radius 0 does not fit on an obstacle's surface, nor in
	// it; it fits in the open.
	EXPECT_FALSE(pWalker->FitsAt(Vec3f(20.0f, 0, 10.5f)));
	EXPECT_FALSE(pWalker->FitsAt(Vec3f(20.5f, 0, 10.5f)));
	EXPECT_TRUE(pWalker->FitsAt(Vec3f(5.5f, 0, 20.5f)));
}

// The mission path finder asks the world with its owner: its rays and its
// room leave out the searching entity's own body and take in every other
// one. A ray that passes through the walker runs on to the post; a finder
// without an owner is stopped by the walker's body.
TEST_F(MissionQueries, TheMissionPathFinderLooksPastItsOwnersBody) {
	Place("post", Vec3f(10.5f, 0, 35.5f));
	CScenarioEntity* pWalker = Place("walker", Vec3f(5.5f, 0, 35.5f), true);
	const Vec3f at = pWalker->GetPosition(), east(1, 0, 0), goal(15.5f, 0, 35.5f);
	TSmartPtr<IAIPathFinder> spOwned = CreatePathFinder(pathfinder::KIND_SCENARIO);
	TSmartPtr<IAIPathFinder> spBare = CreatePathFinder(pathfinder::KIND_SCENARIO);
	AIPF_Scenario& owned = *static_cast<AIPF_Scenario*>(spOwned.Get());
	AIPF_Scenario& bare = *static_cast<AIPF_Scenario*>(spBare.Get());
	owned.SetOwner(pWalker, kAll);
	bare.SetOwner(nullptr, kAll);
	for (AIPF_Scenario* pFinder : {&owned, &bare})
		pFinder->StartSearch(m_spWorld, at, goal, nullptr, 0.5f);
	const Vec3f behind = at - east * 2.0f;
	const float past = owned.RayDistance(behind, east, 20.0f, 0.5f);
	EXPECT_NEAR(past, 6.5f, 0.1f);
	EXPECT_LT(bare.RayDistance(behind, east, 20.0f, 0.5f), past - 2.0f);
	EXPECT_GT(owned.Clearance(at), 1.0f);
	EXPECT_LT(bare.Clearance(at), 0.0f);
}

TEST_F(MissionQueries, LinesToTargets) {
	CScenarioEntity* pShooter = Place("shooter", Vec3f(15.5f, 0, 10.5f), true);
	ASSERT_EQ(pShooter->GetWorld(), m_spWorld.Get());
	// Within the target's radius: true at once, also out of range.
	EXPECT_TRUE(pShooter->CheckLineTo(Vec3f(15.6f, 0, 10.5f), nullptr, 0.0f, 1.0f));
	Real free = -1.0f;
	EXPECT_TRUE(pShooter->CheckLineTo(Vec3f(15.5f, 0, 14.5f), &free, 10.0f, 0.5f));
	EXPECT_GT(free, 3.4f);
	// Behind the wall: blocked, the free length ends at the wall.
	free = -1.0f;
	EXPECT_FALSE(pShooter->CheckLineTo(Vec3f(25.5f, 0, 10.5f), &free, 20.0f, 0.5f));
	EXPECT_NEAR(free, 4.5f, 0.15f);
	// Out of range: false, the free length held to the range.
	free = -1.0f;
	EXPECT_FALSE(pShooter->CheckLineTo(Vec3f(15.5f, 0, 30.5f), &free, 5.0f, 0.5f));
	EXPECT_FLOAT_EQ(free, 5.0f);
}

TEST_F(MissionQueries, CachedMarchesAnswerAsUncachedOnes) {
	std::mt19937 random(115);
	std::uniform_real_distribution<float> coord(0.5f, 39.5f);
	for (int i = 0; i < 50; ++i)
		Place(("e" + std::to_string(i)).c_str(), Vec3f(coord(random), 0, coord(random)));
	struct SMarch {
		Vec3f origin;
		Vec3f direction;
		Real length;
		Real radius;
	};
	std::vector<SMarch> marches;
	std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
	std::uniform_real_distribution<float> length(0.0f, 30.0f);
	std::uniform_real_distribution<float> radius(0.0f, 0.8f);
	for (int i = 0; i < 200; ++i) {
		const float a = angle(random);
		marches.push_back({Vec3f(coord(random), 0, coord(random)), Vec3f(std::cos(a), 0, std::sin(a)), length(random),
		                   radius(random)});
	}
	std::vector<Real> cached;
	for (const SMarch& m : marches)
		cached.push_back(m_spWorld->MarchClearance(nullptr, m.origin, m.direction, kAll, true, m.length, m.radius));
	m_spWorld->SetQueryCacheEnabled(false);
	for (size_t i = 0; i < marches.size(); ++i) {
		const SMarch& m = marches[i];
		EXPECT_EQ(m_spWorld->MarchClearance(nullptr, m.origin, m.direction, kAll, true, m.length, m.radius), cached[i])
		    << i;
	}
}

// A path search's step sorts the entities into buckets: every answer is
// the one a scan over all of them gives, for entities with and without a
// known reach, points among them, far outside them and on them, with and
// without self, and marches with their candidate cache.
TEST_F(MissionQueries, SnapshotBucketsAnswerAsAFullScan) {
	std::mt19937 random(1150);
	std::uniform_real_distribution<float> coord(10.0f, 50.0f);
	std::vector<CScenarioEntity*> entities;
	for (int i = 0; i < 60; ++i) {
		const std::string name = "p" + std::to_string(i);
		const Vec3f at(coord(random), 0, coord(random));
		entities.push_back(i % 3 == 0 ? PlacePost<CPostEntity>(name.c_str(), at)
		                   : i % 3 == 1 ? PlacePost<CReachPost>(name.c_str(), at)
		                                : Place(name.c_str(), at));
	}
	std::uniform_real_distribution<float> anywhere(-30.0f, 90.0f), angle(0.0f, 6.2831853f), length(0.0f, 40.0f),
	    radius(0.0f, 0.8f);
	struct SQuery {
		const CScenarioEntity* pSelf;
		Vec3f point, direction;
		Real length, radius;
	};
	std::vector<SQuery> queries;
	for (int i = 0; i < 300; ++i) {
		const float a = angle(random);
		const CScenarioEntity* pSelf = i % 4 == 0 ? entities[size_t(i) % entities.size()] : nullptr;
		// Some start on an entity's very centre.
		const Vec3f point = i % 7 == 0 ? entities[size_t(i) % entities.size()]->GetPosition()
		                               : Vec3f(anywhere(random), 0, anywhere(random));
		queries.push_back({pSelf, point, Vec3f(std::cos(a), 0, std::sin(a)), length(random), radius(random)});
	}
	CGameWorldScenario& w = *m_spWorld;
	std::vector<Real> points, marches;
	for (const SQuery& q : queries) {
		points.push_back(w.ClearanceAt(q.pSelf, q.point, kAll));
		marches.push_back(w.MarchClearance(q.pSelf, q.point, q.direction, kAll, true, q.length, q.radius));
	}
	w.BeginEntitySnapshot();
	w.BeginEntitySnapshot();
	for (size_t i = 0; i < queries.size(); ++i) {
		const SQuery& q = queries[i];
		EXPECT_EQ(w.ClearanceAt(q.pSelf, q.point, kAll), points[i]) << i;
		EXPECT_EQ(w.MarchClearance(q.pSelf, q.point, q.direction, kAll, true, q.length, q.radius), marches[i]) << i;
	}
	w.EndEntitySnapshot();
	// Still inside the outer one: the same buckets answer.
	EXPECT_EQ(w.ClearanceAt(nullptr, queries[1].point, kAll), points[1]);
	w.EndEntitySnapshot();

	// Between snapshots entities move: the next one sees them where they are.
	const Vec3f probe(55.5f, 0, 55.5f);
	CScenarioEntity* pMoved = entities[1];
	pMoved->SetPosition(probe + Vec3f(3.0f, 0, 0));
	w.BeginEntitySnapshot();
	EXPECT_NEAR(w.ClearanceAt(nullptr, probe, kAll), w.NearestEntityDistance(nullptr, probe, kAll), 1e-6f);
	EXPECT_LE(w.ClearanceAt(nullptr, probe, kAll), 2.0f + 1e-5f);
	w.EndEntitySnapshot();
	EXPECT_LE(w.ClearanceAt(nullptr, probe, kAll), 2.0f + 1e-5f);
}

// Inside a snapshot a line called surely clear is one the march runs to its
// end: random lines over the thin wall's field on both layers, among posts
// of known reach, with and without self, some of them called clear and some
// blocked, for bodies of many radii and for sight lines alone. A post of
// unknown reach leaves only its own lines sure, and nothing is sure outside
// a snapshot.
TEST_F(MissionQueries, SurelyClearLinesAreOnesTheMarchRunsToTheirEnd) {
	std::mt19937 random(1170);
	std::uniform_real_distribution<float> coord(1.0f, 59.0f), angle(0.0f, 6.2831853f), length(0.5f, 40.0f),
	    radius(0.0f, 0.8f);
	std::vector<CScenarioEntity*> posts;
	for (int i = 0; i < 8; ++i)
		posts.push_back(PlacePost<CReachPost>(("p" + std::to_string(i)).c_str(), Vec3f(coord(random), 0, coord(random))));
	CGameWorldScenario& w = *m_spWorld;
	const Vec3f east(1, 0, 0);
	EXPECT_FALSE(w.IsSurelyClear(nullptr, Vec3f(5.5f, 0, 35.5f), east, 0x1F, 10.0f, 0.0f));
	const auto check = [&](int lines, int& sure, int& blocked, bool bThin) {
		for (int i = 0; i < lines; ++i) {
			const float a = angle(random);
			const UI32 flags = i % 2 || bThin ? 0x1Fu : UI32(kAll);
			const CScenarioEntity* pSelf = i % 3 == 0 ? posts[size_t(i) % posts.size()] : nullptr;
			const Vec3f origin = pSelf ? pSelf->GetPosition() : Vec3f(coord(random), 0, coord(random));
			const Vec3f direction(std::cos(a), 0, std::sin(a));
			const Real l = length(random), r = bThin ? 0.0f : radius(random);
			const bool bSure = w.IsSurelyClear(pSelf, origin, direction, flags, l, r);
			const Real march = w.MarchClearance(pSelf, origin, direction, flags, true, l, r);
			if (bSure) {
				++sure;
				EXPECT_GE(march, l - 0.0001f) << i;
			} else if (march < l - 0.0001f) {
				++blocked;
			}
		}
	};
	int sure = 0, blocked = 0;
	w.BeginEntitySnapshot();
	check(600, sure, blocked, false);
	w.EndEntitySnapshot();
	EXPECT_GT(sure, 60);
	EXPECT_GT(blocked, 60);
	// Sight lines all ask with one room, so what one line found clear
	// answers for the next ones.
	sure = blocked = 0;
	w.BeginEntitySnapshot();
	check(600, sure, blocked, true);
	w.EndEntitySnapshot();
	EXPECT_GT(sure, 60);
	EXPECT_GT(blocked, 60);

	CScenarioEntity* pRound = PlacePost<CPostEntity>("round", Vec3f(30.5f, 0, 45.5f));
	w.BeginEntitySnapshot();
	const Vec3f open(30.5f, 0, 50.5f);
	EXPECT_FALSE(w.IsSurelyClear(nullptr, open, east, kAll, 3.0f, 0.0f));
	EXPECT_TRUE(w.IsSurelyClear(pRound, open, east, kAll, 3.0f, 0.0f));
	EXPECT_TRUE(w.IsSurelyClear(nullptr, open, east, 0x08, 3.0f, 0.0f));
	w.EndEntitySnapshot();
}

// A box called clear holds only lines the march runs to their end: random
// boxes over the thin wall's field, with lines between random points and
// corners of each, measured as the perception pass measures them. A post in
// the box, a box too long for the sure test, a corner not finite or no
// snapshot: not clear.
TEST_F(MissionQueries, BoxesOfClearLinesHoldOnlyLinesTheMarchRunsToTheirEnd) {
	std::mt19937 random(1180);
	std::uniform_real_distribution<float> coord(1.0f, 59.0f), side(0.0f, 12.0f), share(0.0f, 1.0f);
	CGameWorldScenario& w = *m_spWorld;
	int clear = 0, notClear = 0;
	w.BeginEntitySnapshot();
	for (int i = 0; i < 300; ++i) {
		const Vec3f lo(coord(random), 0, coord(random));
		const Vec3f hi = lo + Vec3f(side(random), i % 5 == 0 ? 1.5f : 0.0f, side(random));
		const UI32 flags = i % 2 ? 0x1Fu : UI32(kAll);
		if (!w.IsBoxOfLinesSurelyClear(lo, hi, flags, 0.0f)) {
			++notClear;
			continue;
		}
		++clear;
		for (int k = 0; k < 12; ++k) {
			const auto inside = [&] {
				return Vec3f(lo.x + (hi.x - lo.x) * share(random), lo.y + (hi.y - lo.y) * share(random),
				             lo.z + (hi.z - lo.z) * share(random));
			};
			const Vec3f a = k == 0 ? lo : k == 1 ? Vec3f(lo.x, hi.y, hi.z) : inside();
			const Vec3f b = k == 0 ? hi : k == 1 ? Vec3f(hi.x, lo.y, lo.z) : inside();
			const Real l = CScenarioUnit::PerceiveDistance(a, b);
			if (!(l > 0.0f))
				continue;
			const Vec3f direction = (b - a) * (1.0f / l);
			EXPECT_GE(w.MarchClearance(nullptr, a, direction, flags, true, l, 0.0f), l - 0.0001f) << i << " " << k;
		}
	}
	EXPECT_GT(clear, 50);
	EXPECT_GT(notClear, 50);
	const Vec3f lo(40.5f, 0, 40.5f), hi(50.5f, 0, 50.5f);
	EXPECT_TRUE(w.IsBoxOfLinesSurelyClear(lo, hi, 0x1F, 0.0f));
	EXPECT_FALSE(w.IsBoxOfLinesSurelyClear(lo, Vec3f(50.5f, 600.0f, 50.5f), 0x1F, 0.0f));
	EXPECT_FALSE(w.IsBoxOfLinesSurelyClear(lo, Vec3f(50.5f, 0, std::nanf("")), 0x1F, 0.0f));
	w.EndEntitySnapshot();
	EXPECT_FALSE(w.IsBoxOfLinesSurelyClear(lo, hi, 0x1F, 0.0f));
	PlacePost<CReachPost>("post", Vec3f(45.5f, 0, 45.5f));
	w.BeginEntitySnapshot();
	EXPECT_FALSE(w.IsBoxOfLinesSurelyClear(lo, hi, 0x1F, 0.0f));
	EXPECT_TRUE(w.IsBoxOfLinesSurelyClear(lo, hi, 0x0F, 0.0f));
	w.EndEntitySnapshot();
}

// What one snapshot found of the field answers in the next only while the
// field stays as it was: a wall raised in the box between two snapshots,
// through a cell handed out for writing and the field rebuilt, or new
// bounds through the box, leave it not clear.
TEST_F(MissionQueries, ClearBoxesLastOnlyWhileTheFieldStays) {
	CGameWorldScenario& w = *m_spWorld;
	CTileMap& map = w.GetTileMap();
	const Vec3f lo(40.5f, 0, 40.5f), hi(50.5f, 0, 50.5f);
	const auto clearInSnapshot = [&] {
		w.BeginEntitySnapshot();
		const bool bClear = w.IsBoxOfLinesSurelyClear(lo, hi, 0x0F, 0.0f);
		w.EndEntitySnapshot();
		return bClear;
	};
	ASSERT_TRUE(clearInSnapshot());
	EXPECT_TRUE(clearInSnapshot());
	map.GetCell(tilemap::MakeCellKey(45.0f, 45.0f)).m_iBlockHeight = 512;
	map.RebuildDistanceField();
	EXPECT_FALSE(clearInSnapshot());
	map.GetCell(tilemap::MakeCellKey(45.0f, 45.0f)).m_iBlockHeight = 0;
	map.RebuildDistanceField();
	EXPECT_TRUE(clearInSnapshot());
	const STileBounds bounds = map.Bounds();
	map.SetBounds(bounds.x, bounds.z, 45.0f - bounds.x, bounds.depth);
	EXPECT_FALSE(clearInSnapshot());
}

// The perception pass asks through buckets too, and entities that ignore a
// query are left out of them: units of every sort (dead, immortal, static,
// large), mission objects, a capture point and posts answer, for each query
// flag set, as the scan over all of them does.
TEST_F(MissionQueries, BucketsLeaveOutOnlyThoseThatIgnoreTheQuery) {
	ASSERT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
	static const char* const kDefs[] = {"/seers.squad",  "/seers.mutant", "/seers.static_mutant",
	                                    "/seers.big",    "/seers.ghost",  "/objects.tower",
	                                    "/units.grunt", "/units.plain"};
	std::mt19937 random(1160);
	std::uniform_real_distribution<float> coord(10.0f, 50.0f);
	std::vector<CScenarioEntity*> entities;
	for (int i = 0; i < 48; ++i) {
		const std::string name = "u" + std::to_string(i);
		const char* def = kDefs[size_t(i) % std::size(kDefs)];
		CScenarioEntity* pEntity = nullptr;
		if (i == 47) {
			TSmartPtr<CScenarioCapturePoint> spPoint(new CScenarioCapturePoint());
			spPoint->SetName(name.c_str());
			Records().GetNode()->AddChild(CDBNodePtr(spPoint.Get()));
			pEntity = spPoint.Get();
		} else {
			const char* kind = def[1] == 'o' ? "scenario_object" : "scenario_unit";
			pEntity = static_cast<CScenarioEntity*>(Records().CreateChild(kind, name.c_str()).Get());
		}
		pEntity->SetPosition(Vec3f(coord(random), 0, coord(random)));
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get())) << def;
		if (i % 5 == 0 && IsKindOf(pEntity, &CScenarioUnit::s_ClassDesc))
			static_cast<CScenarioUnit*>(pEntity)->Kill();
		entities.push_back(pEntity);
	}
	PlacePost<CPostEntity>("post", Vec3f(30, 0, 30));
	std::uniform_real_distribution<float> anywhere(0.0f, 60.0f), angle(0.0f, 6.2831853f), length(0.0f, 40.0f);
	CGameWorldScenario& w = *m_spWorld;
	// Sight lines, walkers, flyers, a squad walker, a large one, statics
	// only, plain distances.
	for (UI32 flags : {0x1Fu, 0x19u, 0x1Du, 0x219u, 0x419u, 0x1Au, 0x81Bu, 0x118u, 0x11Cu}) {
		std::vector<Vec3f> points, directions;
		std::vector<Real> lengths;
		for (int i = 0; i < 60; ++i) {
			const float a = angle(random);
			points.push_back(Vec3f(anywhere(random), 0, anywhere(random)));
			directions.push_back(Vec3f(std::cos(a), 0, std::sin(a)));
			lengths.push_back(length(random));
		}
		std::vector<Real> near, marches;
		for (size_t i = 0; i < points.size(); ++i) {
			const CScenarioEntity* pSelf = entities[i % entities.size()];
			near.push_back(w.ClearanceAt(pSelf, points[i], flags));
			marches.push_back(w.MarchClearance(pSelf, points[i], directions[i], flags, true, lengths[i], 0.0f));
		}
		w.BeginEntitySnapshot();
		for (size_t i = 0; i < points.size(); ++i) {
			const CScenarioEntity* pSelf = entities[i % entities.size()];
			EXPECT_EQ(w.ClearanceAt(pSelf, points[i], flags), near[i]) << flags << " " << i;
			EXPECT_EQ(w.MarchClearance(pSelf, points[i], directions[i], flags, true, lengths[i], 0.0f), marches[i])
			    << flags << " " << i;
		}
		w.EndEntitySnapshot();
	}
}

TEST_F(MissionQueries, MissionFinderSteersRoundEntitiesButNotItsOwner) {
	CScenarioEntity* pOwner = Place("owner", Vec3f(5.5f, 0, 35.5f));
	Place("block", Vec3f(10.5f, 0, 35.5f));
	TSmartPtr<IAIPathFinder> spFinder = CreatePathFinder(pathfinder::KIND_SCENARIO);
	AIPF_Scenario* pFinder = static_cast<AIPF_Scenario*>(spFinder.Get());
	pFinder->SetOwner(pOwner, 0x11A);
	pFinder->StartSearch(m_spWorld.Get(), pOwner->GetPosition(), Vec3f(15.5f, 0, 35.5f), nullptr, 0.5f);
	ASSERT_EQ(pFinder->GetScenarioWorld(), m_spWorld.Get());
	EXPECT_NEAR(pFinder->RayDistance(pOwner->GetPosition(), Vec3f(1, 0, 0), 20.0f, 0.5f), 4.5f, 0.1f);
	// The owner's start is no obstacle.
	EXPECT_GT(pFinder->Clearance(pOwner->GetPosition()), 1.0f);
	while (!pFinder->IsDone())
		pFinder->Step(10);
	// The path passes the blocking entity with room for the body.
	for (CPathNode* p = pFinder->GetFirstNode(); p; p = p->m_spNext) {
		const Real dx = p->m_vPosition.x - 10.5f;
		const Real dz = p->m_vPosition.z - 35.5f;
		EXPECT_GT(std::sqrt(dx * dx + dz * dz), 0.45f);
	}

	// The same search in a plain world only sees the level.
	TSmartPtr<CGameWorld> spPlain = MakeRef<CGameWorld>();
	pFinder->StartSearch(spPlain.Get(), Vec3f(1, 0, 1), Vec3f(2, 0, 1), nullptr, 0.5f);
	EXPECT_EQ(pFinder->GetScenarioWorld(), nullptr);
}

TEST_F(MissionQueries, FloodsInAMissionStopAtEntities) {
	// A row of posts closes the gap north of the wall.
	for (int i = 0; i < 6; ++i)
		PlacePost(("post" + std::to_string(i)).c_str(), Vec3f(20.5f, 0, 30.5f + 2.0f * float(i)));
	const Vec3f start(12.5f, 0, 26.5f), beyond(23.5f, 0, 32.5f);
	TSmartPtr<IAIPathFinder> spMission = CreatePathFinder(pathfinder::KIND_FLOOD);
	spMission->StartFlood(m_spWorld.Get(), start, nullptr, 0.4f);
	while (!spMission->IsDone())
		spMission->Step(500);
	EXPECT_EQ(spMission->GetFloodDistance(beyond), FLT_MAX);
	EXPECT_LT(spMission->GetFloodDistance(Vec3f(12.5f, 0, 20.5f)), FLT_MAX);

	// The same level in a plain world: round the wall's end it goes.
	TSmartPtr<CGameWorld> spPlain = MakeRef<CGameWorld>();
	CTileMap& map = spPlain->GetTileMap();
	for (int z = 0; z < 40; ++z)
		for (int x = 0; x < 40; ++x)
			map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = (x == 20 && z < 30) ? 512 : 0;
	map.SetBounds(0.0f, 0.0f, 40.0f, 40.0f);
	map.RebuildDistanceField();
	TSmartPtr<IAIPathFinder> spPlainFlood = CreatePathFinder(pathfinder::KIND_FLOOD);
	spPlainFlood->StartFlood(spPlain.Get(), start, nullptr, 0.4f);
	while (!spPlainFlood->IsDone())
		spPlainFlood->Step(500);
	EXPECT_LT(spPlainFlood->GetFloodDistance(beyond), FLT_MAX);
}

} // namespace
