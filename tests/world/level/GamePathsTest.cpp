// Game paths: nodes snapping to cells and looking ahead, insertion by index
// and after an anchor, and renaming a path with the references to it.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GamePaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

void ExpectNear(const Vec3f& a, const Vec3f& b, float tolerance) {
	EXPECT_NEAR(a.x, b.x, tolerance);
	EXPECT_NEAR(a.y, b.y, tolerance);
	EXPECT_NEAR(a.z, b.z, tolerance);
}

SInstanceDesc Desc(const char* def, const Vec3f& pos, float yaw = 0) {
	SInstanceDesc desc;
	desc.def = def;
	desc.pos = pos;
	desc.rot = Vec3f(0, yaw, 0);
	return desc;
}

struct PathWorld : ::testing::Test {
	PathWorld() : spDb(test::MakeWorldDatabase()) {
		RegisterGameLocatorKinds(*spDb);
		paths = spDb->GetRoot().GetOrCreateChild("level").GetOrCreateChild("paths");
		spWorld = test::MakeInitialisedWorld<CGameWorld>(spDb);
	}
	CDBGamePath* NewPath(const char* name) {
		SInstanceDesc desc;
		desc.name = name;
		TSmartPtr<IDBGameInstance> spPath = spWorld->GetPaths().CreateItem(desc);
		return static_cast<CDBGamePath*>(spPath.Get());
	}

	TSmartPtr<CDatabase> spDb;
	DBRef paths;
	TSmartPtr<CGameWorld> spWorld;
};

} // namespace

TEST(GamePathNodes, SnapToCellsAndLookAhead) {
	const TSmartPtr<CDBGamePath> spPath = MakeRef<CDBGamePath>();
	CDBGamePath& path = *spPath;
	const TSmartPtr<IDBGameInstance> spNode = path.CreateItem(Desc("", Vec3f(10.7f, 0, -3.2f)));
	ASSERT_NE(spNode, nullptr);
	ExpectNear(spNode->GetPosition(), Vec3f(10.5f, 0, -3.5f), 0);
	ExpectNear(spNode->GetLookAtPoint(), Vec3f(10.5f, 0, 96.5f), 1e-3f);
	EXPECT_NEAR(spNode->GetRotation().y, 0.0f, 0.1f);
	const TSmartPtr<IDBGameInstance> spLeft = path.CreateItem(Desc("", Vec3f(0.2f, 0, 0.2f), 90));
	ExpectNear(spLeft->GetLookAtPoint(), Vec3f(-99.5f, 0, 0.5f), 1e-3f);
	EXPECT_EQ(spNode->GetName(), String("pnode_0"));
	EXPECT_NE(spLeft->GetName(), spNode->GetName());
	EXPECT_STREQ(spNode->GetKindName(), "pnode");
	// A node whose look-at cell was never set looks at the far corner.
	CDBGamePathNode unset;
	ExpectNear(unset.GetLookAtPoint(), Vec3f(32768.5f, 0, 32768.5f), 0);
	EXPECT_EQ(unset.GetSpeedMod(), 1.0f);
	EXPECT_EQ(path.GetSpeed(), 0.3f);
}

TEST(GamePathNodes, InsertByIndexOrAfterAnAnchor) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	spDb->GetRoot().Rename("SG");
	DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	TSmartPtr<CDBGamePath> spPath = MakeRef<CDBGamePath>();
	spPath->SetName("p");
	ASSERT_TRUE(level.AddChild(DBRef(spPath.Get()), false));
	const TSmartPtr<IDBGameInstance> spA = spPath->CreateItem(Desc("", Vec3f(1, 0, 1)));
	const TSmartPtr<IDBGameInstance> spB = spPath->CreateItem(Desc("", Vec3f(2, 0, 1)));
	const TSmartPtr<IDBGameInstance> spFirst = spPath->CreateItem(Desc("0", Vec3f(3, 0, 1)));
	EXPECT_EQ(spPath->GetChild(0), spFirst.Get());
	const TSmartPtr<IDBGameInstance> spEnd = spPath->CreateItem(Desc("5", Vec3f(4, 0, 1)));
	EXPECT_EQ(spPath->GetChild(3), spEnd.Get());
	// After an anchor given by its path.
	const TSmartPtr<IDBGameInstance> spAfter = spPath->CreateItem(Desc("/level.p.pnode_0", Vec3f(5, 0, 1)));
	ASSERT_EQ(spPath->GetChild(1), spA.Get());
	EXPECT_EQ(spPath->GetChild(2), spAfter.Get());
	// An anchor on another path: made, not added.
	TSmartPtr<CDBGamePath> spOther = MakeRef<CDBGamePath>();
	spOther->SetName("q");
	level.AddChild(DBRef(spOther.Get()), false);
	const TSmartPtr<IDBGameInstance> spLoose = spOther->CreateItem(Desc("/level.p.pnode_0", Vec3f(6, 0, 1)));
	ASSERT_NE(spLoose, nullptr);
	EXPECT_EQ(spLoose->GetParentNode(), nullptr);
	EXPECT_EQ(spOther->GetChildCount(), 0u);
}

TEST_F(PathWorld, RenamingRewritesReferences) {
	CDBGamePath* pPath = NewPath("p1");
	ASSERT_NE(pPath, nullptr);
	ASSERT_EQ(paths.GetChildCount(), 1);
	DBRef guard = paths.GetOrCreateChild("guard");
	guard.SetString("patrol_path", "P1");
	DBRef walker = paths.GetOrCreateChild("walker");
	walker.SetString("path", "p1");
	DBRef other = paths.GetOrCreateChild("other");
	other.SetString("patrol_path", "p1x");
	ASSERT_TRUE(spWorld->GetPaths().RenameItem(pPath, String("p2")));
	EXPECT_EQ(pPath->GetName(), String("p2"));
	static const String s_None;
	EXPECT_EQ(guard.GetString("patrol_path", s_None), String("p2"));
	EXPECT_EQ(walker.GetString("path", s_None), String("p2"));
	EXPECT_EQ(other.GetString("patrol_path", s_None), String("p1x"));
	EXPECT_FALSE(spWorld->GetPaths().RenameItem(nullptr, String("x")));
	// Without its owner the container renames, and rewrites nothing.
	TSmartPtr<CGamePaths> spOrphan = MakeRef<CGamePaths>(spWorld.Get());
	spOrphan->SetItemsNode(paths);
	spWorld = nullptr;
	ASSERT_TRUE(spOrphan->RenameItem(pPath, String("p3")));
	EXPECT_EQ(pPath->GetName(), String("p3"));
	EXPECT_EQ(guard.GetString("patrol_path", s_None), String("p2"));
	// An empty name falls back to the kind.
	ASSERT_TRUE(spOrphan->RenameItem(pPath, String("")));
	EXPECT_EQ(pPath->GetName(), String("path_0"));
}
