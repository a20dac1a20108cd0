// Resource records over nodes: scaled reads through a modifier, saturated
// writes, the magnitude forms and the cover test.
#include "game/sim/round/SimResources.h"

#include "engine/db/Database.h"

#include <gtest/gtest.h>

#include <climits>

namespace vorn {
namespace {

// Checks the views that read and change the four amounts stored on a database node. TSimResources
// reads them, scaled by a modifier node if it has one; CSimModResources also writes and keeps each
// amount between 0 and INT_MAX. The cover test compares a stock with a price held in plain memory,
// whose getter calls are counted. The last test follows named integers along node paths.
class SimResourcesTest : public ::testing::Test {
protected:
	// The same name returns the same node with all four amounts rewritten, so loops can reuse a
	// name without leftovers.
	DBRef Node(const char* name, I32 funds, I32 bio = 0, I32 data = 0, I32 tech = 0) {
		DBRef node = m_Db.GetRoot().GetOrCreateChild(name);
		node.SetI32("funds", funds);
		node.SetI32("biological_samples", bio);
		node.SetI32("research_documents", data);
		node.SetI32("experimental_technology", tech);
		return node;
	}
	CDatabase m_Db;
};

TEST_F(SimResourcesTest, ModifierScalesInSinglePrecisionAndNeverBelowOne) {
	struct SCase {
		I32 funds;
		const char* cash; // null: no "cash" parameter
		I32 read;
	};
	// "cash" is a percentage: 250 at 150 reads 375. 99 at 100 reads 98, because the
	// single-precision product lands just under 99 and the fraction is cut off. Anything below 1
	// reads as 1, including a missing or zero percentage, and a result too large stops at INT_MAX.
	const SCase cases[] = {{250, "150", 375}, {99, "100", 98}, {1, "100", 1}, {13, "100", 13}, {-50, "100", 1},
		{77, nullptr, 1}, {77, "0", 1}, {0, "150", 0}, {INT_MAX, "300", INT_MAX}, {INT_MIN, "300", 1}};
	for (const SCase& c : cases) {
		DBRef amounts = Node("amounts", c.funds);
		DBRef modifier = m_Db.GetRoot().GetOrCreateChild("modifier");
		// The modifier node is shared by all rows; without this the row that has no "cash" would
		// still see the 100 of the row before it.
		modifier.ClearParameters();
		if (c.cash)
			modifier.SetI32("cash", atoi(c.cash));
		EXPECT_EQ(TSimResources<DBConstRef>(amounts, modifier).GetFunds(), c.read) << c.funds << " at " << (c.cash ? c.cash : "-");
	}
}

TEST_F(SimResourcesTest, WritesStayWithinZeroAndInt32Max) {
	CSimModResources stock(Node("stock", 300));
	// 300 - 500 would be -200, which is stored as 0.
	stock.AddFunds(-500);
	EXPECT_EQ(stock.GetFunds(), 0);
	stock.SetFunds(-7);
	EXPECT_EQ(stock.GetFunds(), 0);
	stock.AddFunds(INT_MAX);
	stock.AddFunds(INT_MAX); // saturates instead of wrapping to a negative that clamps to 0
	EXPECT_EQ(stock.GetFunds(), INT_MAX);

	// INT_MIN has no positive counterpart in 32 bits, so its magnitude must not be taken by plain
	// negation, which would overflow.
	CSimModResources big(Node("big", INT_MIN, INT_MIN));
	stock.SubtractMagnitude(big);
	EXPECT_EQ(stock.GetFunds(), 0);
	stock.AddMagnitude(big);
	EXPECT_EQ(stock.GetFunds(), INT_MAX);
	EXPECT_EQ(stock.GetBiologicalSamples(), INT_MAX);
}

TEST_F(SimResourcesTest, MagnitudeFormsTakeEitherSign) {
	// Both signs must give the same sums: 100 - 40 = 60, then back to 100, with samples 3 + 2 = 5.
	for (I32 cost : {-40, 40}) {
		CSimModResources stock(Node("stock", 100, 3));
		stock.SubtractMagnitude(TSimResources<DBConstRef>(Node("cost", cost)));
		EXPECT_EQ(stock.GetFunds(), 60);
		stock.AddMagnitude(TSimResources<DBConstRef>(Node("gain", -cost, -2)));
		EXPECT_EQ(stock.GetFunds(), 100);
		EXPECT_EQ(stock.GetBiologicalSamples(), 5);
		// Add keeps the sign, unlike the magnitude forms: funds drop to 90, and samples 5 - 9 stop
		// at 0.
		stock.Add(TSimResources<DBConstRef>(Node("mixed", -10, -9)));
		EXPECT_EQ(stock.GetFunds(), 90);
		EXPECT_EQ(stock.GetBiologicalSamples(), 0);
	}
}

// Counts the getters asked, to show where the cover test stops.
class CCountingResources : public ISimResources {
public:
	CCountingResources(I32 f, I32 b, I32 d, I32 t) : m_a{f, b, d, t} {}
	I32 GetFunds() const override { return Ask(0); }
	I32 GetBiologicalSamples() const override { return Ask(1); }
	I32 GetResearchDocuments() const override { return Ask(2); }
	I32 GetExperimentalTechnology() const override { return Ask(3); }
	// Required by the interface; these objects serve only as the price passed to another record's
	// Covers.
	bool Covers(const ISimResources&) const override { return false; }
	// Mutable because the getters that count are const.
	mutable int m_nAsked = 0;

private:
	I32 Ask(int i) const {
		++m_nAsked;
		return m_a[i];
	}
	I32 m_a[4];
};

TEST_F(SimResourcesTest, CoversComparesMagnitudesAndStopsAtTheFirstShortfall) {
	const TSimResources<DBConstRef> stock(Node("stock", 100, 5));
	// Negative prices count by magnitude, and a stock that matches exactly is enough.
	EXPECT_TRUE(stock.Covers(CCountingResources(-100, -5, 0, 0)));
	CCountingResources tooMuch(101, 0, 0, 0);
	EXPECT_FALSE(stock.Covers(tooMuch));
	// Funds fall short at once, so no other getter is asked. Below, funds pass and the samples
	// fail as the second question.
	EXPECT_EQ(tooMuch.m_nAsked, 1);
	CCountingResources bioShort(0, 6, 0, 0);
	EXPECT_FALSE(stock.Covers(bioShort));
	EXPECT_EQ(bioShort.m_nAsked, 2);
	// If the magnitude of INT_MIN wrapped to a negative number, a stock of 0 would seem to cover
	// it.
	EXPECT_FALSE(stock.Covers(CCountingResources(0, 0, 0, INT_MIN)));

	// A record without a node reads 0 everywhere and so covers nothing but a price of zero.
	const TSimResources<DBConstRef> empty;
	EXPECT_EQ(empty.GetFunds(), 0);
	EXPECT_TRUE(empty.Covers(CCountingResources(0, 0, 0, 0)));
	EXPECT_FALSE(empty.Covers(CCountingResources(0, 0, -1, 0)));
}

TEST_F(SimResourcesTest, ClearWritesAllFourAndNullRecordsIgnoreWrites) {
	DBRef node = m_Db.GetRoot().GetOrCreateChild("bare");
	// The node starts without parameters, so a count of four shows that Clear writes the zeros out
	// instead of leaving the keys missing.
	CSimModResources(node).Clear();
	EXPECT_EQ(node.GetParameterCount(), 4u);
	for (const char* key : {"funds", "biological_samples", "research_documents", "experimental_technology"})
		EXPECT_TRUE(node.HasParameter(key)) << key;

	CSimModResources none;
	none.AddFunds(5);
	EXPECT_EQ(none.GetFunds(), 0);
}

TEST_F(SimResourcesTest, NamedIntegersFollowPathsAndLeaveTheCallersPathAlone) {
	DBRef child = m_Db.GetRoot().GetOrCreateChild("a").GetOrCreateChild("b");
	child.SetI32("n", 7);
	// One path object serves several calls, so following it must not use it up or shorten it.
	const DBUrl path("b.n");
	EXPECT_EQ(GetNodeI32(m_Db.GetRoot().FindChild("a"), path, -1), 7);
	// A leading slash starts at the root, whichever node is passed.
	EXPECT_EQ(GetNodeI32(child, DBUrl("/a.b.n"), -1), 7);
	EXPECT_EQ(GetNodeI32(child, DBUrl("missing.n"), -1), -1);
	SetNodeI32(m_Db.GetRoot().FindChild("a"), path, 9);
	EXPECT_EQ(child.GetI32("n", 0), 9);
	SetNodeI32(child, DBUrl("nowhere.n"), 1); // creates nothing
	EXPECT_EQ(child.GetChildCount(), 0);
	DBUrl again(path);
	EXPECT_EQ(GetNodeI32(m_Db.GetRoot().FindChild("a"), again, -1), 9);
}

} // namespace
} // namespace vorn
