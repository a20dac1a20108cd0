// Status sets: adding, stacking, removing and ticking entries of a plain
// set node, with an owner that logs its hooks.
#include "engine/core/reflection/MetaData.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioUnit.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// Exercises SEntityStatusSet, which keeps each status as one four-value parameter of a database
// node: remaining time, duration, stack count and id. The tests change a set through its add,
// remove and tick calls, then read the raw entry back from the node and compare the owner's log.
// The owner writes "+7x1 " when status 7 becomes active and "-7 " when it ends, so one string
// shows both the order and the number of hook calls.
class CLoggingEntity : public CScenarioEntity {
public:
	void OnStatusAdded(const SEntityStatusSet&, UI32 uiId, I32 count) override {
		m_Log += "+" + std::to_string(uiId) + "x" + std::to_string(count) + " ";
	}
	void OnStatusRemoved(const SEntityStatusSet&, UI32 uiId) override { m_Log += "-" + std::to_string(uiId) + " "; }
	std::string m_Log;
};

class ScenarioStatusTest : public ::testing::Test {
protected:
	ScenarioStatusTest() {
		RegisterScenarioNodeKinds(m_Db);
		m_Set = SEntityStatusSet{m_Db.GetRoot().GetOrCreateChild("buff"), m_spOwner.Get()};
	}
	// A missing entry reads as four times -1, and no stored status here has a stack count of -1.
	Color4 Entry(UI32 id) const { return m_Set.m_Set.Get()->GetColor(SEntityStatusSet::EntryName(id).GetText(), Color4(-1, -1, -1, -1)); }

	CDatabase m_Db;
	// Declared before the set, so the set is destroyed first and its owner outlives it.
	TSmartPtr<CLoggingEntity> m_spOwner = MakeRef<CLoggingEntity>();
	SEntityStatusSet m_Set;
};

TEST_F(ScenarioStatusTest, AddsStackAndHookOncePerActivation) {
	// The name holds the id in decimal: 0x20002 is 2 * 65536 + 2 = 131074.
	EXPECT_STREQ(SEntityStatusSet::EntryName(0x20002).GetText(), "s_131074");
	m_Set.AddTimed(7, 5.0f);
	m_Set.AddTimed(7, 3.0f);
	// Adding 3 seconds to a running 5 does not sum or shorten the time: the longer values stay and
	// only the count rises to 2. The hook is not called for the second stack.
	EXPECT_EQ(Entry(7), Color4(5, 5, 2, 7));
	EXPECT_EQ(m_spOwner->m_Log, "+7x1 ");
	EXPECT_TRUE(m_Set.Has(7));

	// 0 seconds: an entry, but not active and unheard.
	m_Set.AddTimed(8, 0.0f);
	EXPECT_EQ(Entry(8), Color4(0, 0, 1, 8));
	EXPECT_FALSE(m_Set.Has(8));
	EXPECT_EQ(m_spOwner->m_Log, "+7x1 ");

	m_Set.AddPermanent(9);
	EXPECT_EQ(Entry(9), Color4(kScenarioNone, kScenarioNone, 1, 9));
	EXPECT_FLOAT_EQ(m_Set.GetProgress(9), 1.0f);
	EXPECT_EQ(m_spOwner->m_Log, "+7x1 +9x1 ");
}

TEST_F(ScenarioStatusTest, RemoveOneKeepsTheStatusUntilItsLastStack) {
	m_Set.AddTimed(7, 5.0f);
	m_Set.AddTimed(7, 5.0f);
	m_spOwner->m_Log.clear();
	m_Set.RemoveOne(7);
	EXPECT_TRUE(m_Set.Has(7));
	// The g component is the third value, the stack count: 2 - 1 = 1.
	EXPECT_EQ(Entry(7).g, 1.0f);
	EXPECT_EQ(m_spOwner->m_Log, "");
	m_Set.RemoveOne(7);
	EXPECT_FALSE(m_Set.Has(7));
	// The last stack takes the whole parameter off the node; no entry with a count of 0 is left
	// behind.
	EXPECT_EQ(m_Set.m_Set.Get()->GetParamCount(), 0u);
	EXPECT_EQ(m_spOwner->m_Log, "-7 ");
	// Remove on an inactive entry drops it unheard.
	m_Set.AddTimed(8, 0.0f);
	m_Set.Remove(8);
	EXPECT_EQ(m_Set.m_Set.Get()->GetParamCount(), 0u);
	EXPECT_EQ(m_spOwner->m_Log, "-7 ");
}

TEST_F(ScenarioStatusTest, TickEndsRunOutEntriesWithoutSkippingTheNext) {
	m_Set.AddTimed(1, 1.5f);
	m_Set.AddTimed(2, 8.0f);
	m_Set.AddPermanent(3);
	// Never active: removed without the hook.
	m_Set.AddTimed(4, 0.0f);
	// Drops the hooks of the adds above, so the log shows the tick alone.
	m_spOwner->m_Log.clear();
	m_Set.Tick(2.0f);
	EXPECT_EQ(m_spOwner->m_Log, "-1 ");
	EXPECT_FALSE(m_Set.Lookup(1, false).m_pValue);
	EXPECT_FALSE(m_Set.Lookup(4, false).m_pValue);
	// 8 - 2 = 6: the entry after the removed one was ticked exactly once.
	EXPECT_EQ(Entry(2), Color4(6, 8, 1, 2));
	EXPECT_EQ(Entry(3).a, kScenarioNone);
	m_Set.Tick(4.0f);
	// 8 - 2 - 4 leaves 2 of 8 seconds, so 0.25. A status that is not in the set reports 0.
	EXPECT_FLOAT_EQ(m_Set.GetProgress(2), 0.25f);
	EXPECT_FLOAT_EQ(m_Set.GetProgress(99), 0.0f);
}

TEST_F(ScenarioStatusTest, ThreeComponentEntriesAreRewrittenInFourComponentOrder) {
	// (duration, count, id) with the remaining time missing: 0.
	m_Set.m_Set.Get()->SetVector3("s_5", Vec3f(4.0f, 2.0f, 5.0f));
	const SEntityStatus status = m_Set.Lookup(5, false);
	EXPECT_EQ(status.m_fRemaining, 0.0f);
	EXPECT_EQ(status.m_fDuration, 4.0f);
	EXPECT_EQ(status.m_fCount, 2.0f);
	m_Set.AddTimed(5, 3.0f);
	// Remaining is the larger of 0 and 3, duration the larger of 4 and 3, and the count goes from
	// 2 to 3.
	EXPECT_EQ(Entry(5), Color4(3, 4, 3, 5));
}

TEST_F(ScenarioStatusTest, ANullSetStoresNothing) {
	// The owner is real, so the empty log at the end shows that without a node no hook is called
	// either.
	const SEntityStatusSet none{DBRef(), m_spOwner.Get()};
	none.AddTimed(1, 5.0f);
	none.AddPermanent(2);
	none.Tick(1.0f);
	EXPECT_FALSE(none.Has(1));
	EXPECT_EQ(none.GetProgress(2), 0.0f);
	EXPECT_EQ(m_spOwner->m_Log, "");
}

TEST_F(ScenarioStatusTest, SetsSurviveASaveRoundTrip) {
	const DBRef entity = m_Db.GetRoot().CreateChild("scenario_entity", "unit");
	// With a null owner the entries are still stored; only the hooks have nobody to go to.
	const SEntityStatusSet buffs{entity.GetOrCreateChild("buff"), nullptr};
	const SEntityStatusSet debuffs{entity.GetOrCreateChild("debuff"), nullptr};
	buffs.AddTimed(0x2000C, 4.5f);
	buffs.AddPermanent(0x20009);
	debuffs.AddTimed(0x10003, 2.0f);
	debuffs.AddTimed(0x10003, 1.0f);
	CMemoryStream stream;
	ASSERT_TRUE(m_Db.WriteNode(&stream, entity));
	CConstBufferStream in(stream.GetData(), stream.GetSize());
	const CDBNodePtr spBack = m_Db.ReadNode(&in);
	ASSERT_TRUE(spBack);
	const DBRef copy(spBack.Get());
	// Looked up below the node that was read back, not below the original, so the values come from
	// the stream.
	const SEntityStatusSet buffs2{copy.FindChild("buff"), nullptr};
	const SEntityStatusSet debuffs2{copy.FindChild("debuff"), nullptr};
	EXPECT_FLOAT_EQ(buffs2.Lookup(0x2000C, false).m_fRemaining, 4.5f);
	EXPECT_EQ(buffs2.Lookup(0x20009, false).m_fRemaining, kScenarioNone);
	EXPECT_EQ(debuffs2.Lookup(0x10003, false).m_fCount, 2.0f);
	EXPECT_TRUE(buffs2.Has(0x20009));
}

} // namespace
