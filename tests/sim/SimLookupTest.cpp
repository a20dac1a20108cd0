// The child-only id lookup: ids that could walk the tree are refused, names
// fold ASCII case, and the class is checked through the descriptors.
#include "game/sim/SimLookup.h"

#include "engine/db/DBNode.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(SimLookupTest, OnlyDirectChildrenOfTheAskedClassAreFound) {
	CDatabase db;
	DBRef root = db.GetRoot();
	DBRef parent = root.GetOrCreateChild("parent");
	DBRef plain = parent.GetOrCreateChild("Plain");
	DBRef leaf = parent.CreateChild("leaf", "leafy");
	DBRef grandchild = plain.GetOrCreateChild("deep");
	ASSERT_TRUE(plain && leaf && grandchild);

	EXPECT_EQ(FindSimChild(parent, "plain", &CDBNode::s_ClassDesc), plain.GetNode());
	EXPECT_EQ(FindSimChild(parent, "PLAIN", &CDBNode::s_ClassDesc), plain.GetNode());
	EXPECT_EQ(FindSimChild<CDBLeafNode>(parent, "LEAFY"), leaf.GetNode());
	EXPECT_EQ(FindSimChild<CDBLeafNode>(parent, "plain"), nullptr); // another class
	EXPECT_EQ(FindSimChild<CDBLeafNode>(DBConstRef(parent), String("leafy")), leaf.GetNode());

	// Ids from data or the console never leave the parent.
	const char* refused[] = {"", "..", ".", "plain.deep", "..parent", "plain.", nullptr};
	for (const char* id : refused) {
		EXPECT_EQ(FindSimChild(plain, id, &CDBNode::s_ClassDesc), nullptr) << (id ? id : "(null)");
		EXPECT_FALSE(IsValidSimId(id));
	}
	EXPECT_EQ(FindSimChild(plain, "deep", &CDBNode::s_ClassDesc), grandchild.GetNode());
	EXPECT_EQ(FindSimChild(parent, "deep", &CDBNode::s_ClassDesc), nullptr);
	EXPECT_EQ(FindSimChild(DBRef(), "plain", &CDBNode::s_ClassDesc), nullptr);
	EXPECT_EQ(FindSimChild(parent, "plain", nullptr), nullptr);

	EXPECT_EQ(GetSimChildAt(parent.Get(), 1, &CDBLeafNode::s_ClassDesc), leaf.GetNode());
	EXPECT_EQ(GetSimChildAt(parent.Get(), 0, &CDBLeafNode::s_ClassDesc), nullptr);
	EXPECT_EQ(GetSimChildAt(parent.Get(), 2, &CDBNode::s_ClassDesc), nullptr);
	EXPECT_EQ(GetSimChildAt(parent.Get(), -1, &CDBNode::s_ClassDesc), nullptr);
}
