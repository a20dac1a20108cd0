// Entities registered with a world by id: one world at a time, the table's
// entries and the entity's link moving together, lifetimes across
// unregistering and a world's teardown.
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// Counts its destruction and the messages it received.
class CCountedEntity : public CWorldEntity {
public:
	// The death counter belongs to the test, since it has to be read after the entity is gone.
	// GetId reads m_uiId afresh on each call, so a test can change the id while the entity is
	// registered.
	CCountedEntity(UI32 uiId, int* pDeaths) : m_uiId(uiId), m_pDeaths(pDeaths) {}
	~CCountedEntity() override { ++*m_pDeaths; }
	UI32 GetId() const override { return m_uiId; }
	void OnWorldMessage(CWorldMsg&) override { ++m_uiMessages; }
	UI32 m_uiId;
	int* m_pDeaths;
	UI32 m_uiMessages = 0;
};

// A world whose id table a test can read.
class CTableWorld : public CWorld {
public:
	// Walks the whole table and compares pointers instead of looking up the id, so it also finds
	// an entry filed under an id the entity no longer has.
	UI32 EntriesOf(const CRefObject* pObject) const {
		UI32 n = 0;
		for (const auto& entry : m_objectsById)
			n += entry.m_Value.Get() == pObject ? 1 : 0;
		return n;
	}
	UI32 TableSize() const { return m_objectsById.GetCount(); }
};

} // namespace

class WorldEntity : public ::testing::Test {
protected:
	TSmartPtr<CTableWorld> MakeWorld(const char* pszLevel) {
		TSmartPtr<CTableWorld> spWorld = MakeRef<CTableWorld>();
		// A fatal assertion can't be used in a function that returns a value, so a failed Init is
		// reported and the test goes on.
		EXPECT_TRUE(spWorld->Init(MakeLevel(m_spDb, MakeRef<CSGGroup>("scene"), pszLevel)));
		return spWorld;
	}
	// The entity comes back with no reference held. Whoever takes the first one, a smart pointer
	// or a world's table, decides how long it lives.
	CCountedEntity* NewEntity(UI32 uiId) { return new CCountedEntity(uiId, &m_iDeaths); }
	static void Deliver(CWorld* pWorld, UI32 uiId) {
		CWorldMsg msg;
		msg.m_uiTarget = uiId;
		pWorld->DispatchMessage(msg);
	}

	TSmartPtr<CDatabase> m_spDb = MakeProbeDatabase();
	int m_iDeaths = 0;
};

TEST_F(WorldEntity, IdZeroTouchesNeitherTableNorLink) {
	TSmartPtr<CTableWorld> spA = MakeWorld("a"), spB = MakeWorld("b");
	TSmartPtr<CCountedEntity> spEntity(NewEntity(5));
	spA->AddEntity(spEntity);
	// With its id set to 0 the entity can neither move to B nor leave A: both calls return without
	// touching the link, which still names A.
	spEntity->m_uiId = 0;
	const UI32 before = spB->TableSize();
	spB->AddEntity(spEntity);
	EXPECT_EQ(spB->TableSize(), before);
	EXPECT_EQ(spEntity->GetWorld(), spA.Get());
	spA->RemoveEntity(spEntity);
	EXPECT_EQ(spEntity->GetWorld(), spA.Get());
	spA->AddEntity(nullptr);
	spA->RemoveEntity(nullptr);
}

TEST_F(WorldEntity, RegisteringTwiceWithOneWorldKeepsOneEntry) {
	TSmartPtr<CTableWorld> spA = MakeWorld("a");
	TSmartPtr<CCountedEntity> spEntity(NewEntity(7));
	spA->AddEntity(spEntity);
	spA->AddEntity(spEntity);
	EXPECT_EQ(spA->EntriesOf(spEntity), 1u);
	EXPECT_EQ(spEntity->GetWorld(), spA.Get());
	spA->RemoveEntity(spEntity);
	EXPECT_EQ(spA->EntriesOf(spEntity), 0u);
	EXPECT_EQ(spEntity->GetWorld(), nullptr);
	// The count is back to the test's own reference, so the second registration took none that was
	// never given back.
	EXPECT_EQ(spEntity->GetRefCount(), 1u);
}

TEST_F(WorldEntity, RegisteringElsewhereMovesTheEntityEvenWhenOnlyTheOldEntryHeldIt) {
	TSmartPtr<CTableWorld> spA = MakeWorld("a"), spB = MakeWorld("b");
	CCountedEntity* pEntity = NewEntity(9);
	spA->AddEntity(pEntity); // A's entry is its only reference
	EXPECT_EQ(pEntity->GetRefCount(), 1u);
	// B must take its reference before A drops the last one. The count goes 1, 2, 1; the other way
	// round it would reach 0 and the entity would die on the way.
	spB->AddEntity(pEntity);
	EXPECT_EQ(m_iDeaths, 0);
	EXPECT_EQ(spA->EntriesOf(pEntity), 0u);
	EXPECT_EQ(spB->EntriesOf(pEntity), 1u);
	EXPECT_EQ(pEntity->GetWorld(), spB.Get());
	Deliver(spB, 9);
	Deliver(spA, 9);
	EXPECT_EQ(pEntity->m_uiMessages, 1u);
	// B's entry held the last reference, so this destroys the entity and pEntity must not be used
	// afterwards.
	spB->RemoveEntity(pEntity);
	EXPECT_EQ(m_iDeaths, 1);
}

TEST_F(WorldEntity, TwoEntitiesOfOneIdAndTheNewestEntryGetsTheMessage) {
	TSmartPtr<CTableWorld> spA = MakeWorld("a");
	TSmartPtr<CCountedEntity> spFirst(NewEntity(3)), spSecond(NewEntity(3));
	spA->AddEntity(spFirst);
	spA->AddEntity(spSecond);
	EXPECT_EQ(spA->EntriesOf(spFirst), 1u);
	EXPECT_EQ(spA->EntriesOf(spSecond), 1u);
	Deliver(spA, 3);
	EXPECT_EQ(spSecond->m_uiMessages, 1u);
	// Registering the held one again leaves its entry behind the newer one.
	spA->AddEntity(spFirst);
	Deliver(spA, 3);
	EXPECT_EQ(spFirst->m_uiMessages, 0u);
	EXPECT_EQ(spSecond->m_uiMessages, 2u);
	spA->RemoveEntity(spSecond);
	EXPECT_EQ(spA->EntriesOf(spFirst), 1u);
	Deliver(spA, 3);
	EXPECT_EQ(spFirst->m_uiMessages, 1u);
}

TEST_F(WorldEntity, UnregisteringFromAWorldThatDoesNotHoldItOnlyClearsTheLink) {
	TSmartPtr<CTableWorld> spA = MakeWorld("a"), spB = MakeWorld("b");
	TSmartPtr<CCountedEntity> spEntity(NewEntity(4));
	spA->AddEntity(spEntity);
	spB->RemoveEntity(spEntity);
	// The link is cleared although A still holds its entry, so a null world does not prove that no
	// table refers to the entity.
	EXPECT_EQ(spEntity->GetWorld(), nullptr);
	EXPECT_EQ(spA->EntriesOf(spEntity), 1u);
	// A changed id cannot find its entry, which keeps its count until the end.
	TSmartPtr<CCountedEntity> spRenamed(NewEntity(41));
	spA->AddEntity(spRenamed);
	// The entry stays filed under 41 while the removal looks for 40. The link is cleared, but the
	// table keeps its reference.
	spRenamed->m_uiId = 40;
	spA->RemoveEntity(spRenamed);
	EXPECT_EQ(spRenamed->GetWorld(), nullptr);
	EXPECT_EQ(spA->EntriesOf(spRenamed), 1u);
}

TEST_F(WorldEntity, TheOnlyReferenceDiesAfterItsEntryIsGone) {
	TSmartPtr<CTableWorld> spA = MakeWorld("a");
	// Reads the table from its own destructor.
	struct CReport : CCountedEntity {
		CReport(int* pDeaths, CTableWorld* pWorld, UI32* pOut) : CCountedEntity(11, pDeaths), m_pWatched(pWorld), m_pOut(pOut) {}
		// The entry has to leave the table before its reference is dropped, or the destructor
		// would still find itself listed.
		~CReport() override { *m_pOut = m_pWatched->EntriesOf(this); }
		CTableWorld* m_pWatched;
		UI32* m_pOut;
	};
	// Preset to a value the table can't give here, so the 0 checked below must have been written
	// by the destructor.
	UI32 entriesAtDeath = 99;
	CReport* pEntity = new CReport(&m_iDeaths, spA, &entriesAtDeath);
	spA->AddEntity(pEntity);
	spA->RemoveEntity(pEntity);
	EXPECT_EQ(m_iDeaths, 1);
	EXPECT_EQ(entriesAtDeath, 0u);
}

TEST_F(WorldEntity, AWorldsTeardownClearsTheLinksOfEntitiesThatOutliveIt) {
	TSmartPtr<CTableWorld> spA = MakeWorld("a"), spB = MakeWorld("b");
	TSmartPtr<CCountedEntity> spEntity(NewEntity(6)), spElsewhere(NewEntity(6));
	spA->AddEntity(spEntity);
	spB->AddEntity(spElsewhere);
	// Destroys world A while the test still holds the entity. The teardown has to clear the
	// entity's link as well as give back its reference.
	spA.Release();
	EXPECT_EQ(spEntity->GetWorld(), nullptr);
	EXPECT_EQ(spEntity->GetRefCount(), 1u);
	// Under ASan a call into the dead world would be reported here.
	spB->AddEntity(spEntity);
	EXPECT_EQ(spEntity->GetWorld(), spB.Get());
	EXPECT_EQ(spElsewhere->GetWorld(), spB.Get());
}
