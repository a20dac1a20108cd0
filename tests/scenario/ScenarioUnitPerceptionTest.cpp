// What mission units perceive: sightings and their relay, who blocks whose
// queries, attacking from a point, and the choice of a target.
#include "game/scenario/ScenarioUnitDef.h"
#include "tests/scenario/MissionFixture.h"

#include <string>

using namespace vorn;

namespace {

class UnitPerception : public test::MissionFixture {
protected:
	UnitPerception() {
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_spWorld = MakeMission(0);
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
		CTileMap& map = m_spWorld->GetTileMap();
		for (int z = 0; z < 40; ++z)
			for (int x = 0; x < 40; ++x)
				map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = 0;
		map.SetBounds(0.0f, 0.0f, 40.0f, 40.0f);
		map.RebuildDistanceField();
	}

	CScenarioUnit* Spawn(const char* def, const char* name, const Vec3f& position) {
		const DBRef node = Records().CreateChild("scenario_unit", name);
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(node.Get());
		pUnit->SetPosition(position);
		pUnit->SetDef(m_spDb->GetRoot().ResolvePath(String("/seers.") + def));
		EXPECT_TRUE(pUnit->OnSpawn(m_spWorld.Get())) << def;
		return pUnit;
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
};

TEST_F(UnitPerception, SightingsFlowAlongRelayPartners) {
	CScenarioUnit* pA = Spawn("squad", "a", Vec3f(5, 0, 5));
	CScenarioUnit* pB = Spawn("squad", "b", Vec3f(5, 0, 15));
	CScenarioUnit* pC = Spawn("squad", "c", Vec3f(5, 0, 25));
	CScenarioUnit* pE = Spawn("mutant", "e", Vec3f(10, 0, 5));
	pE->ResetPerception();
	pA->AddSighting(pE, true);
	pA->AddSighting(pE, true);
	EXPECT_EQ(pA->GetSighted().GetCount(), 1u);
	// Allies are never sighted.
	pA->AddSighting(pB, true);
	EXPECT_EQ(pA->GetSighted().GetCount(), 1u);
	// The squad's sighting shows the mutant.
	EXPECT_TRUE(pE->GetFlags() & ENTITY_SEEN);
	pB->AddRelay(pA);
	pC->AddRelay(pB);
	pC->RelaySightings();
	EXPECT_TRUE(pC->HasSighted(pE));
	EXPECT_TRUE(pC->CanPerceive(pE));
	EXPECT_TRUE(pC->CanPerceive(pB));
	EXPECT_FALSE(pB->HasSighted(pE));

	// A dead enemy within vision counts, out of vision not.
	CScenarioUnit* pDead = Spawn("mutant", "dead", Vec3f(5, 0, 9));
	pDead->Kill();
	EXPECT_TRUE(pA->CanPerceive(pDead));
	EXPECT_FALSE(pC->CanPerceive(pDead));
	EXPECT_FALSE(pB->CanPerceive(pE));

	// One in a sniper nest is neither relayed nor attackable; its occupant
	// attacks without range and line tests.
	const DBRef nestDef = m_spDb->GetRoot().GetOrCreateChild("defs").GetOrCreateChild("nest");
	nestDef.SetBool("sniper_nest", true);
	CScenarioEntity* pNest = static_cast<CScenarioEntity*>(Records().CreateChild("scenario_entity", "nest").Get());
	pNest->SetDef(nestDef);
	CScenarioUnit* pSniper = Spawn("mutant", "sniper", Vec3f(30, 0, 30));
	pSniper->m_Occupy.Set(pNest);
	ASSERT_TRUE(pSniper->IsOccupyingSniperNest());
	pA->ResetPerception();
	pB->AddSighting(pSniper, true);
	pA->AddRelay(pB);
	pA->RelaySightings();
	EXPECT_FALSE(pA->HasSighted(pSniper));
	EXPECT_FALSE(pA->CanAttackFrom(pA->GetPosition(), pSniper));
	EXPECT_TRUE(pSniper->CanAttackFrom(pSniper->GetPosition(), pA));
	EXPECT_FALSE(pE->CanAttackFrom(pE->GetPosition(), pC));
	EXPECT_TRUE(pE->CanAttackFrom(Vec3f(7, 0, 5), pA));
}

// The tick's pass tests fewer things of a pair while every unit sees,
// detects and relays and sits in nothing. Squad units a and b stand 3
// apart, the mutant 4 from a and 5 from b; each case takes one of those
// away from one unit (or seats the mutant in a, which makes them allies),
// and the links are those the ranges and relations give.
TEST_F(UnitPerception, OneUnitWithoutARangeOrInAnObjectKeepsEveryPairsTests) {
	struct SCase {
		const char* what;
		bool bASeesM, bBSeesM, bATakesB, bBTakesA, bATakesM;
	};
	const SCase cases[] = {
		{"all ranges", true, true, true, true, false},
		{"a without vision", false, true, false, true, false},
		{"m without detection", false, false, true, true, false},
		{"b without relay", true, true, false, true, false},
		{"m sitting in a", true, true, true, true, true},
	};
	const auto holds = [](const CScenarioSightList& list, const CScenarioUnit* pUnit) {
		for (UI32 i = 0; i < list.GetCount(); ++i)
			if (list.Get(i) == pUnit)
				return true;
		return false;
	};
	for (const SCase& c : cases) {
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
		CScenarioUnit* pA = Spawn("squad", "a", Vec3f(5, 0, 5));
		CScenarioUnit* pB = Spawn("squad", "b", Vec3f(8, 0, 5));
		CScenarioUnit* pM = Spawn("mutant", "m", Vec3f(5, 0, 9));
		const std::string what = c.what;
		if (what == "a without vision")
			pA->Stats().vision_range = 0.0f;
		else if (what == "m without detection")
			pM->Stats().detect_range = 0.0f;
		else if (what == "b without relay")
			pB->Stats().relay_range = 0.0f;
		else if (what == "m sitting in a")
			pM->m_Occupy.Set(pA);
		CScenarioRunState* pRun = m_spWorld->GetRunState();
		pRun->Resume(PAUSE_ANY);
		pRun->Tick(1.0f / 60.0f);
		EXPECT_EQ(pA->HasSighted(pM), c.bASeesM) << c.what;
		EXPECT_EQ(pB->HasSighted(pM), c.bBSeesM) << c.what;
		EXPECT_EQ(holds(pA->GetRelays(), pB), c.bATakesB) << c.what;
		EXPECT_EQ(holds(pB->GetRelays(), pA), c.bBTakesA) << c.what;
		EXPECT_EQ(holds(pA->GetRelays(), pM), c.bATakesM) << c.what;
		pRun->RemoveEntitiesFromWorld();
	}
}

TEST_F(UnitPerception, DistanceQueriesDecideWhoBlocksWhom) {
	CScenarioUnit* pSquad = Spawn("squad", "squad", Vec3f(5, 0, 5));
	CScenarioUnit* pMutant = Spawn("mutant", "mutant", Vec3f(15, 0, 5));
	CScenarioUnit* pStatic = Spawn("static_mutant", "static", Vec3f(25, 0, 5));
	CScenarioUnit* pBig = Spawn("big", "big", Vec3f(35, 0, 5));
	CScenarioUnit* pGhost = Spawn("ghost", "ghost", Vec3f(5, 0, 25));
	const Vec3f at(5, 0, 15);
	const Real none = 3.4e38f;
	struct SCase {
		CScenarioUnit* pUnit;
		UI32 flags;
		bool bCounts;
	};
	const SCase cases[] = {
	    {pSquad, 0x100, true},       {pGhost, 0x100, false},     // plain distance, immortals none
	    {pSquad, 0x200 | 0x1b, false}, {pMutant, 0x200 | 0x1b, true}, // a squad mover passes squad units
	    {pMutant, 0x1f, false},      {pStatic, 0x1e, false},     // flying movers pass all units
	    {pStatic, 0x02, true},       {pMutant, 0x02, false},     // static units block static tests
	    {pStatic, 0x802, false},                                 // unless every unit counts as mobile
	    {pMutant, 0x400 | 0x1b, false}, {pBig, 0x400 | 0x1b, true}, // a large mover passes small mutants
	    {pMutant, 0x10, false},      {pMutant, 0x1b, true},      // only movers' queries count units
	};
	for (const SCase& c : cases) {
		const Real d = c.pUnit->DistanceTo(at, c.flags, nullptr);
		EXPECT_EQ(d != none, c.bCounts) << c.pUnit->GetName().GetText() << " " << c.flags;
	}
	pMutant->Kill();
	EXPECT_EQ(pMutant->DistanceTo(at, 0x1b, nullptr), none);
	EXPECT_NE(pMutant->DistanceTo(at, 0x100, nullptr), none);
	// Lines of sight pass through units.
	EXPECT_EQ(pStatic->DistanceTo(at, 31, nullptr), none);
}

TEST_F(UnitPerception, TargetChoiceByModeAndKeepingTheTarget) {
	CScenarioUnit* pSquad = Spawn("squad", "squad", Vec3f(5, 0, 5));
	CScenarioUnit* pNear = Spawn("mutant", "near", Vec3f(8, 0, 5));
	CScenarioUnit* pFar = Spawn("mutant", "far", Vec3f(5, 0, 10));
	CScenarioUnit* pGhost = Spawn("ghost", "ghost", Vec3f(6, 0, 5));
	pFar->Stats().health = 40;
	for (CScenarioUnit* p : {pGhost, pNear, pFar})
		pSquad->AddSighting(p, true);
	ASSERT_EQ(pSquad->GetSighted().GetCount(), 3u);
	struct SCase {
		I32 mode;
		CScenarioUnit* pWinner;
	};
	// Nearest by detection, farthest, weakest, strongest, else the first.
	const SCase cases[] = {{1, pNear}, {2, pFar}, {3, pFar}, {4, pNear}, {7, pNear}};
	for (const SCase& c : cases) {
		pSquad->m_Target.Set(nullptr);
		EXPECT_EQ(pSquad->SelectTarget(c.mode, 0.0f, 100.0f), c.pWinner) << c.mode;
		EXPECT_EQ(pSquad->m_Target.Get(), c.pWinner) << c.mode;
	}
	// The current target stays while in the band and targetable.
	pSquad->m_Target.Set(pFar);
	EXPECT_EQ(pSquad->SelectTarget(1, 0.0f, 100.0f), pFar);
	// Out of the band it gives way.
	EXPECT_EQ(pSquad->SelectTarget(1, 0.0f, 4.0f), pNear);
	// So does one the unit has not sighted, however near.
	CScenarioUnit* pUnseen = Spawn("mutant", "unseen", Vec3f(6, 0, 6));
	pSquad->m_Target.Set(pUnseen);
	EXPECT_EQ(pSquad->SelectTarget(1, 0.0f, 100.0f), pNear);
	pSquad->m_Target.Set(nullptr);
	EXPECT_EQ(pSquad->SelectTarget(1, 10.0f, 100.0f), nullptr);
}

TEST_F(UnitPerception, TheTickSpotsWhatTheSquadSeesAndWalksUnits) {
	CScenarioUnit* pSquad = Spawn("squad", "squad", Vec3f(5, 0, 5));
	CScenarioUnit* pNear = Spawn("mutant", "near", Vec3f(5, 0, 10));
	CScenarioUnit* pFar = Spawn("mutant", "far", Vec3f(35, 0, 35));
	pSquad->SetMoveTarget(Vec3f(5, 0, 7));
	CScenarioRunState* pRun = m_spWorld->GetRunState();
	pRun->Resume(PAUSE_ANY);
	pRun->Tick(1.0f / 60.0f);
	// Vision 6 reaches 5 away less the grunt's detect range; 42 does not.
	EXPECT_TRUE(pSquad->HasSighted(pNear));
	EXPECT_FALSE(pSquad->HasSighted(pFar));
	EXPECT_TRUE(pNear->GetFlags() & ENTITY_SEEN);
	EXPECT_FALSE(pFar->GetFlags() & ENTITY_SEEN);
	// The mutant sees the squad back, without showing it anything.
	EXPECT_TRUE(pNear->HasSighted(pSquad));
	// And the squad unit took its first step.
	EXPECT_GT(pSquad->GetPosition().z, 5.0f);
	for (int i = 0; i < 120 && pSquad->m_bGoto; ++i)
		pRun->Tick(1.0f / 60.0f);
	EXPECT_FALSE(pSquad->m_bGoto);
	EXPECT_NEAR(pSquad->GetPosition().z, 7.0f, 0.05f);
}

// Each squad unit sees one mutant the other cannot; the tick's relay walk
// brings each the other's, after its own, whether or not a third mutant
// stays out of everyone's sight.
TEST_F(UnitPerception, TheTicksRelayWalkBringsWhatOnlyPartnersSee) {
	for (bool bThird : {false, true}) {
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
		CScenarioUnit* pA = Spawn("squad", "a", Vec3f(5, 0, 5));
		CScenarioUnit* pB = Spawn("squad", "b", Vec3f(9, 0, 5));
		CScenarioUnit* pWest = Spawn("mutant", "west", Vec3f(1, 0, 9));
		CScenarioUnit* pEast = Spawn("mutant", "east", Vec3f(13, 0, 9));
		if (bThird)
			Spawn("mutant", "far", Vec3f(35, 0, 35));
		CScenarioRunState* pRun = m_spWorld->GetRunState();
		pRun->Resume(PAUSE_ANY);
		pRun->Tick(1.0f / 60.0f);
		ASSERT_EQ(pA->GetSighted().GetCount(), 2u) << bThird;
		EXPECT_EQ(pA->GetSighted().Get(0), pWest);
		EXPECT_EQ(pA->GetSighted().Get(1), pEast);
		ASSERT_EQ(pB->GetSighted().GetCount(), 2u) << bThird;
		EXPECT_EQ(pB->GetSighted().Get(0), pEast);
		EXPECT_EQ(pB->GetSighted().Get(1), pWest);
		pRun->RemoveEntitiesFromWorld();
	}
}

// The lists name their units through the tick's table: a unit destroyed or
// deleted reads as null, one sighted again after its destruction reads anew,
// and lists kept past a tick, by a copy or by a unit the next tick leaves
// out, keep naming the units they named.
TEST_F(UnitPerception, SightingsNameTheirUnitsUntilTheyGo) {
	CScenarioUnit* pA = Spawn("squad", "a", Vec3f(5, 0, 5));
	CScenarioUnit* pB = Spawn("squad", "b", Vec3f(7, 0, 5));
	CScenarioUnit* pNear = Spawn("mutant", "near", Vec3f(5, 0, 8));
	CScenarioUnit* pGone = Spawn("mutant", "gone", Vec3f(7, 0, 8));
	CScenarioRunState* pRun = m_spWorld->GetRunState();
	pRun->Resume(PAUSE_ANY);
	pRun->Tick(1.0f / 60.0f);
	ASSERT_EQ(pA->GetSighted().GetCount(), 2u);
	const CScenarioSightList kept = pA->GetSighted();
	pA->RemoveFromWorld();
	pRun->Tick(1.0f / 60.0f);
	ASSERT_EQ(pB->GetSighted().GetCount(), 2u);
	for (const CScenarioSightList* pList : {&pA->GetSighted(), &kept, &pB->GetSighted()}) {
		EXPECT_EQ(pList->Get(0), pNear);
		EXPECT_EQ(pList->Get(1), pGone);
	}
	EXPECT_TRUE(pA->HasSighted(pNear));
	EXPECT_TRUE(pA->CanPerceive(pB));

	pNear->Destroy();
	pGone->RemoveFromWorld();
	Records().RemoveChild("gone");
	for (const CScenarioSightList* pList : {&pA->GetSighted(), &kept, &pB->GetSighted()}) {
		EXPECT_EQ(pList->Get(0), nullptr);
		EXPECT_EQ(pList->Get(1), nullptr);
	}
	EXPECT_FALSE(pA->HasSighted(pNear));
	EXPECT_FALSE(pB->HasSighted(pNear));
	pB->AddSighting(pNear, true);
	ASSERT_EQ(pB->GetSighted().GetCount(), 3u);
	EXPECT_EQ(pB->GetSighted().Get(0), nullptr);
	EXPECT_EQ(pB->GetSighted().Get(2), pNear);
	EXPECT_TRUE(pB->HasSighted(pNear));
	EXPECT_FALSE(pA->HasSighted(pNear));
}

// Units that come and go between ticks: each tick's lists name that tick's
// units, whatever slots the last tick gave to others.
TEST_F(UnitPerception, EachTickNamesItsOwnUnits) {
	CScenarioUnit* pA = Spawn("squad", "a", Vec3f(5, 0, 5));
	CScenarioUnit* pFirst = Spawn("mutant", "first", Vec3f(5, 0, 8));
	CScenarioUnit* pSecond = Spawn("mutant", "second", Vec3f(7, 0, 8));
	CScenarioRunState* pRun = m_spWorld->GetRunState();
	pRun->Resume(PAUSE_ANY);
	pRun->Tick(1.0f / 60.0f);
	ASSERT_EQ(pA->GetSighted().GetCount(), 2u);

	pFirst->RemoveFromWorld();
	Records().RemoveChild("first");
	CScenarioUnit* pThird = Spawn("mutant", "third", Vec3f(6, 0, 8));
	pRun->Tick(1.0f / 60.0f);
	ASSERT_EQ(pA->GetSighted().GetCount(), 2u);
	EXPECT_EQ(pA->GetSighted().Get(0), pSecond);
	EXPECT_EQ(pA->GetSighted().Get(1), pThird);
	EXPECT_TRUE(pA->HasSighted(pThird));
	EXPECT_TRUE(pThird->HasSighted(pA));
	EXPECT_TRUE(pSecond->HasSighted(pA));

	// Fewer units than before.
	pSecond->RemoveFromWorld();
	Records().RemoveChild("second");
	pRun->Tick(1.0f / 60.0f);
	ASSERT_EQ(pA->GetSighted().GetCount(), 1u);
	EXPECT_EQ(pA->GetSighted().Get(0), pThird);
	EXPECT_TRUE(pThird->HasSighted(pA));
}

// A list keeps its slots in the order they came, once each, over several
// words of bits; slots taken from bits follow in slot order, before any
// added after them, in the list and in a copy made before anyone read them.
TEST_F(UnitPerception, SightListsKeepSlotsInOrderOnceEach) {
	TSmartPtr<CScenarioSightTable> spTable = MakeRef<CScenarioSightTable>();
	TArray<CScenarioUnit*> units;
	char name[16];
	for (UI32 i = 0; i < 130; ++i) {
		std::snprintf(name, sizeof(name), "u%u", i);
		units.Add(Spawn("squad", name, Vec3f(1, 0, 1)));
		ASSERT_EQ(spTable->Add(units[i]), i);
	}
	CScenarioSightList list;
	list.SetTable(spTable);
	for (UI32 slot : {70u, 3u, 70u, 129u, CScenarioSightTable::NO_SLOT, 3u})
		list.AddSlot(slot);
	const UI64 bits[3] = {(1ull << 3) | (1ull << 5), 0, 3};
	list.AddSlots(bits, 3);
	const CScenarioSightList copy = list;
	list.AddSlot(7);
	const UI64 more[1] = {(1ull << 6) | (1ull << 3)};
	list.AddSlots(more, 1);
	EXPECT_EQ(copy.GetCount(), 5u);
	const UI32 expected[] = {70, 3, 129, 5, 128, 7, 6};
	ASSERT_EQ(list.GetCount(), 7u);
	for (UI32 i = 0; i < 7; ++i) {
		EXPECT_EQ(list.Get(i), units[expected[i]]) << i;
		EXPECT_TRUE(list.HasSlot(expected[i])) << i;
		if (i < 5) {
			EXPECT_EQ(copy.Get(i), units[expected[i]]) << i;
		}
	}
	EXPECT_FALSE(copy.HasSlot(7));
	EXPECT_FALSE(list.HasSlot(4));
	EXPECT_FALSE(list.HasSlot(200));
	list.Clear();
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(list.GetTable(), nullptr);
	EXPECT_FALSE(list.HasSlot(70));
	EXPECT_FALSE(list.HasSlot(128));

	// An emptied list takes a row of bits as its members, listed in slot
	// order at the first walk, its own or a copy's, and more after them.
	list.SetTable(spTable);
	const UI64 fresh[2] = {(1ull << 9) | (1ull << 2), 1ull << 1};
	list.AddSlots(fresh, 2);
	const CScenarioSightList emptied = list;
	list.AddSlots(more, 1);
	const UI32 refilled[] = {2, 9, 65, 3, 6};
	ASSERT_EQ(list.GetCount(), 5u);
	ASSERT_EQ(emptied.GetCount(), 3u);
	for (UI32 i = 0; i < 5; ++i) {
		EXPECT_EQ(list.Get(i), units[refilled[i]]) << i;
		if (i < 3) {
			EXPECT_EQ(emptied.Get(i), units[refilled[i]]) << i;
		}
	}
	EXPECT_FALSE(emptied.HasSlot(3));
}

} // namespace
