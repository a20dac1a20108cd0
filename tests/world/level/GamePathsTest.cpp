// Game paths: nodes snapping to cells and looking ahead, insertion by index
// and after an anchor, and renaming a path with the references to it.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GamePaths.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

void ExpectPathNear(const Vec3f& a, const Vec3f& b, float tolerance) {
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
	ExpectPathNear(spNode->GetPosition(), Vec3f(10.5f, 0, -3.5f), 0);
	ExpectPathNear(spNode->GetLookAtPoint(), Vec3f(10.5f, 0, 96.5f), 1e-3f);
	EXPECT_NEAR(spNode->GetRotation().y, 0.0f, 0.1f);
	const TSmartPtr<IDBGameInstance> spLeft = path.CreateItem(Desc("", Vec3f(0.2f, 0, 0.2f), 90));
	ExpectPathNear(spLeft->GetLookAtPoint(), Vec3f(-99.5f, 0, 0.5f), 1e-3f);
	EXPECT_EQ(spNode->GetName(), String("pnode_0"));
	EXPECT_NE(spLeft->GetName(), spNode->GetName());
	EXPECT_STREQ(spNode->GetKindName(), "pnode");
	// A node whose look-at cell was never set looks at the far corner.
	CDBGamePathNode unset;
	ExpectPathNear(unset.GetLookAtPoint(), Vec3f(32768.5f, 0, 32768.5f), 0);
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

TEST(LevelFixture, ALevelFileReadsItsLocatorsAndPaths) {
	CPlatform platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world"));
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	spDb->GetRoot().Rename("SG");
	RegisterGameLocatorKinds(*spDb);
	ASSERT_EQ(spDb->LoadTextInto("levels/patrol.hxx", spDb->GetRoot()), 1);
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	ASSERT_TRUE(spWorld->Init(spDb->GetRoot().FindChild("level")));
	CDBGameLocatorContainer& locators = spWorld->GetLocators();
	db::CDBGameLocator* pTurned = AsGameLocator(locators.FindItem(String("turned")));
	ASSERT_NE(pTurned, nullptr);
	// An exact quarter turn reads 90.0027: the degree factor is 180 / 3.1415.
	ExpectPathNear(pTurned->GetRotation(), Vec3f(0, 90.0027f, 0), 1e-3f);
	EXPECT_EQ(pTurned->GetScale(), Vec3f(1, 1, 1));
	EXPECT_TRUE(AsGameLocator(locators.FindItem(String("later")))->IsNoAuto());
	// Re-syncing with the definition replaces the locators by the template's
	// class, whose parameters win: the legacy cell keys are gone.
	locators.RefreshFromDefinitions();
	const DBRef items = locators.GetItemsNode();
	ASSERT_EQ(items.GetChildCount(), 3);
	for (I32 i = 0; i < 3; ++i) {
		EXPECT_TRUE(IsKindOf(items.GetChild(i).GetNode(), &db::CDBGamePersistentEntity::s_ClassDesc)) << i;
		EXPECT_EQ(items.GetChild(i).GetI32("hp", 0), 4) << i;
		EXPECT_FALSE(items.GetChild(i).HasParameter("a")) << i;
	}
	// The patrol: three nodes on their cells; renaming rewrites both references.
	CDBGamePath* pPath = static_cast<CDBGamePath*>(spWorld->GetPaths().FindItem(String("patrol_a")));
	ASSERT_NE(pPath, nullptr);
	EXPECT_EQ(pPath->GetSpeed(), 0.5f);
	ASSERT_EQ(pPath->GetChildCount(), 3u);
	const IDBGameInstance* pFirst = AsGameInstance(pPath->GetChild(0));
	ExpectPathNear(pFirst->GetPosition(), Vec3f(0.5f, 0, 0.5f), 0);
	ExpectPathNear(pFirst->GetLookAtPoint(), Vec3f(0.5f, 0, 1.5f), 0);
	EXPECT_NEAR(pFirst->GetRotation().y, 0.0f, 0.1f);
	EXPECT_EQ(static_cast<const CDBGamePathNode*>(pPath->GetChild(2))->GetWait(), 2.0f);
	ASSERT_TRUE(spWorld->GetPaths().RenameItem(pPath, String("patrol_b")));
	static const String s_None;
	const DBRef paths = spWorld->GetPaths().GetItemsNode();
	EXPECT_EQ(paths.FindChild("guard").GetString("patrol_path", s_None), String("patrol_b"));
	EXPECT_EQ(paths.FindChild("walker").GetString("path", s_None), String("patrol_b"));
}
