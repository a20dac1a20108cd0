// Mission objects units sit in (places, the required tag, entry and exit,
// distances to the entry point) and the area query with its influence
// filter.
#include "game/scenario/InfluenceFilter.h"
#include "game/scenario/ScenarioItem.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "tests/scenario/MissionFixture.h"

#include <cmath>

using namespace vorn;

namespace {

class MissionObjects : public test::MissionFixture {
protected:
	MissionObjects() {
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_spWorld = MakeMission(0);
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
	}

	template <class T> T* Make(const char* kind, const char* def, const char* name, const Vec3f& position) {
		const DBRef node = Records().CreateChild(kind, name);
		T* pEntity = static_cast<T*>(node.Get());
		pEntity->SetPosition(position);
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get())) << def;
		return pEntity;
	}
	CScenarioUnit* Unit(const char* def, const char* name, const Vec3f& position) {
		return Make<CScenarioUnit>("scenario_unit", def, name, position);
	}
	CScenarioObject* Object(const char* def, const char* name, const Vec3f& position) {
		return Make<CScenarioObject>("scenario_object", def, name, position);
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
};

TEST_F(MissionObjects, PlacesFillInOrderAndFreeOnLeaving) {
	CScenarioObject* pTower = Object("/objects.tower", "tower", Vec3f(10, 0, 10));
	CScenarioUnit* pA = Unit("/seers.squad", "a", Vec3f(10, 0, 5));
	CScenarioUnit* pB = Unit("/seers.squad", "b", Vec3f(11, 0, 5));
	CScenarioUnit* pC = Unit("/seers.squad", "c", Vec3f(12, 0, 5));
	EXPECT_EQ(pTower->GetEntryPosition(), Vec3f(10, 0, 7));
	EXPECT_EQ(pTower->GetAimPoint(3), Vec3f(10, 0, 7));
	ASSERT_TRUE(pTower->AddOccupant(pA));
	ASSERT_TRUE(pTower->AddOccupant(pB));
	EXPECT_FALSE(pTower->AddOccupant(pC));
	EXPECT_EQ(pTower->GetOccupant(0), pA);
	EXPECT_EQ(pTower->GetOccupant(1), pB);
	EXPECT_EQ(pA->GetPosition(), Vec3f(9, 4, 10));
	EXPECT_EQ(pTower->GetOccupyPositionFor(pB), Vec3f(11, 4, 10));
	EXPECT_EQ(pTower->GetOccupyPositionFor(pC), Vec3f(10, 0, 10));
	const String none;
	EXPECT_STREQ(DBRef(pTower).GetString("occ1", none).GetText(), "b");
	// Inside: radius 0, the tower an ally, a sniper nest.
	EXPECT_EQ(pA->GetRadius(), 0.0f);
	EXPECT_TRUE(pA->IsAllyOf(pTower));
	EXPECT_TRUE(pA->IsOccupyingSniperNest());
	EXPECT_EQ(pA->DetectRange(), 0.0f);
	// Already inside: refused again.
	EXPECT_FALSE(pTower->AddOccupant(pA));

	// The first leaves through the entry point; the next takes place 0.
	EXPECT_TRUE(pTower->RemoveOccupant(pA));
	EXPECT_EQ(pA->GetPosition(), Vec3f(10, 0, 7));
	EXPECT_EQ(pA->GetOccupied(), nullptr);
	EXPECT_FALSE(pTower->RemoveOccupant(pA));
	ASSERT_TRUE(pTower->AddOccupant(pC));
	EXPECT_EQ(pTower->GetOccupant(0), pC);

	// A destroyed occupant frees its place.
	pB->Destroy();
	EXPECT_EQ(pTower->GetOccupant(1), nullptr);
	EXPECT_TRUE(pTower->AddOccupant(pA));
	EXPECT_EQ(pTower->GetOccupant(1), pA);
}

TEST_F(MissionObjects, DefinitionsDecideWhoEntersAndWhere) {
	CScenarioUnit* pUnit = Unit("/seers.squad", "u", Vec3f(0, 0, 0));
	// Nobody enters an object without places, and every place is its position.
	CScenarioObject* pClosed = Object("/objects.closed", "closed", Vec3f(3, 0, 4));
	EXPECT_TRUE(pClosed->CanBeOccupiedBy(pUnit));
	EXPECT_FALSE(pClosed->AddOccupant(pUnit));
	for (I32 index : {-1, 0, 1, 3, 4})
		EXPECT_EQ(pClosed->GetOccupyPosition(index), Vec3f(3, 0, 4)) << index;
	EXPECT_FALSE(pClosed->CanBeOccupiedBy(nullptr));
	EXPECT_FALSE(pClosed->AddOccupant(nullptr));

	// The required tag.
	CScenarioObject* pClimb = Object("/objects.climb", "climb", Vec3f(0, 0, 0));
	EXPECT_FALSE(pClimb->CanBeOccupiedBy(pUnit));
	EXPECT_FALSE(pClimb->AddOccupant(pUnit));
	pUnit->AddAbilities("climber");
	EXPECT_TRUE(pClimb->CanBeOccupiedBy(pUnit));
	EXPECT_TRUE(pClimb->AddOccupant(pUnit));

	// More than four places asked for: four, the last at its point.
	CScenarioObject* pHuge = Object("/objects.huge", "huge", Vec3f(0, 0, 0));
	EXPECT_EQ(pHuge->GetObjectDef()->GetMaxOccupants(), 4);
	EXPECT_EQ(pHuge->GetOccupyPosition(3), Vec3f(0, 9, 0));
	EXPECT_EQ(pHuge->GetOccupyPosition(4), Vec3f(0, 0, 0));

	// Without an object definition the object does not spawn.
	CScenarioObject* pBare = static_cast<CScenarioObject*>(Records().CreateChild("scenario_object", "bare").Get());
	pBare->SetDef(m_spDb->GetRoot().ResolvePath("/seers.squad"));
	EXPECT_FALSE(pBare->SetupFromDef());
}

TEST_F(MissionObjects, DistanceWithTheGroundFlagMeasuresToTheEntryPoint) {
	CScenarioObject* pTower = Object("/objects.tower", "tower", Vec3f(10, 0, 10));
	I32 part = 7;
	// The entry point is (10, 0, 7); height counts for nothing.
	EXPECT_FLOAT_EQ(pTower->DistanceTo(Vec3f(14, 30, 10), 0x100, &part), 5.0f - 0.5f);
	EXPECT_EQ(part, 0);
	EXPECT_FLOAT_EQ(pTower->DistanceTo(Vec3f(10, 5, 7), 0x100, nullptr), -0.5f);
	EXPECT_EQ(pTower->DistanceTo(Vec3f(14, 0, 10), 0, nullptr),
		pTower->CScenarioEntity::DistanceTo(Vec3f(14, 0, 10), 0, nullptr));
}

TEST_F(MissionObjects, TheAreaQueryTakesWhatTheFilterAndTheAreaTake) {
	CScenarioUnit* pSelf = Unit("/seers.squad", "self", Vec3f(10, 0, 10));
	CScenarioUnit* pFriend = Unit("/seers.squad", "friend", Vec3f(12, 0, 10));
	CScenarioUnit* pFoe = Unit("/seers.mutant", "foe", Vec3f(10, 0, 13));
	CScenarioUnit* pDead = Unit("/seers.mutant", "dead", Vec3f(8, 0, 10));
	pDead->Kill();
	CScenarioUnit* pGhost = Unit("/seers.ghost", "ghost", Vec3f(9, 0, 9));
	CScenarioObject* pTower = Object("/objects.tower", "tower", Vec3f(11, 0, 11));
	// Outside the circle even with its radius as margin.
	Unit("/seers.mutant", "far", Vec3f(10, 0, 20));
	// Just outside the circle's edge, inside by its radius.
	CScenarioUnit* pEdge = Unit("/seers.big", "edge", Vec3f(10, 0, 5.5f));
	const SScenarioArea circle = SScenarioArea::MakeCircle(Vec3f(10, 0, 10), 4.0f);

	struct SCase {
		UI32 bits;
		std::vector<CScenarioEntity*> want;
	};
	const SCase cases[] = {
		{7, {pSelf, pFriend, pFoe, pEdge}},
		{3, {pFriend, pFoe, pEdge}},
		// The source is friendly to itself: without bit 2 it fails too.
		{1 | 4, {pFoe, pEdge}},
		{2, {pFriend}},
		{7 | 8, {pDead}},
		{7 | 32, {pSelf, pFriend, pFoe, pDead, pEdge}},
		{7 | 16, {pSelf, pFriend, pFoe, pTower, pEdge}},
	};
	for (const SCase& c : cases) {
		TArray<CScenarioEntity*> found;
		CollectEntitiesInArea(m_spWorld->GetRunState(), circle, found, SInfluenceFilter {c.bits, pSelf});
		std::vector<CScenarioEntity*> got;
		for (UI32 i = 0; i < found.GetCount(); ++i)
			got.push_back(found[i]);
		EXPECT_EQ(got, c.want) << "bits " << c.bits;
	}
	// No source: every relation passes; the immortal never does.
	TArray<CScenarioEntity*> found;
	CollectEntitiesInArea(m_spWorld->GetRunState(), circle, found, SInfluenceFilter {1, nullptr});
	EXPECT_EQ(found.GetCount(), 4u);
	EXPECT_FALSE((SInfluenceFilter {63, nullptr}.Matches(pGhost)));
	EXPECT_FALSE((SInfluenceFilter {63, nullptr}.Matches(nullptr)));
	CollectEntitiesInArea(nullptr, circle, found, SInfluenceFilter {});
	EXPECT_EQ(found.GetCount(), 4u);
}

} // namespace

namespace {

TEST_F(MissionObjects, ItemsAreMissionEntitiesOfTheirOwnKind) {
	const DBRef placed = m_spDb->GetRoot().ResolvePath("/items.placed");
	ASSERT_TRUE(IsKindOf(placed.Get(), &CScenarioItem::s_ClassDesc));
	EXPECT_FALSE(IsKindOf(placed.Get(), &CScenarioUnit::s_ClassDesc));
	EXPECT_TRUE(IsKindOf(static_cast<CScenarioItem*>(placed.Get())->GetDef().Get(), &CScenarioItemDef::s_ClassDesc));
	// Into the records and the world as any entity.
	const DBRef record = placed.Clone();
	Records().AddChild(record, false);
	CScenarioItem* pItem = static_cast<CScenarioItem*>(record.Get());
	ASSERT_TRUE(IsKindOf(pItem, &CScenarioItem::s_ClassDesc));
	EXPECT_TRUE(pItem->OnSpawn(m_spWorld.Get()));
	EXPECT_EQ(pItem->GetPosition(), Vec3f(4, 0, 6));
	EXPECT_TRUE(pItem->GetFlags() & ENTITY_SET_UP);
}

} // namespace

namespace {

TEST_F(MissionObjects, EvacuationZonesAndTheEvacuationStatus) {
	CScenarioRunState* pRun = m_spWorld->GetRunState();
	EXPECT_EQ(pRun->GetEvacStatus(), -1);
	CScenarioUnit* pUnit = Unit("/seers.squad", "u", Vec3f(2.5f, 0, 2.5f));
	pRun->AddSquadUnit(pUnit);
	EXPECT_FALSE(pUnit->IsInEvacZone());
	// Inside a bunker that enables evacuation; no objective link is open.
	CScenarioObject* pBunker = Object("/objects.bunker", "bunker", Vec3f(20, 0, 20));
	ASSERT_TRUE(pBunker->AddOccupant(pUnit));
	EXPECT_TRUE(pUnit->IsInEvacZone());
	EXPECT_EQ(pRun->GetEvacStatus(), 3);
	// Out again, on a cell of the level's zone.
	EXPECT_TRUE(pBunker->RemoveOccupant(pUnit));
	EXPECT_FALSE(pUnit->IsInEvacZone());
	const Vec3f at = pUnit->GetPosition();
	m_spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(std::floor(at.x), std::floor(at.z))).m_uiFlags |= 0x40;
	EXPECT_TRUE(pUnit->IsInEvacZone());
	pUnit->Kill();
	EXPECT_EQ(pRun->GetEvacStatus(), -1);
}

} // namespace
