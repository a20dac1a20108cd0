// World objects: ids, placement at a locator, removal seen through weak
// links, game objects from game worlds, and scene transforms through parents.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorldMap.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(WorldObject, GameObjectsArePlacedAtTheirLocatorAndSeenThroughWeakLinks) {
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	const DBRef def = test::MakeDefinition(spDb, "marker", "game_obj_map");
	TSmartPtr<CGameWorldMap> spMap = test::MakeInitialisedWorld<CGameWorldMap>(spDb);
	CWorldLocator locator;
	locator.m_transform.SetRow(3, Vec3f(1.0f, 2.0f, 3.0f));

	CWorldObject* pFirst = spMap->CreateObject(def, &locator, CWorld::LOCAL_ID);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_TRUE(IsKindOf(pFirst, &CGameObject::s_ClassDesc));
	// The model, held by the object rather than as its child, is placed.
	EXPECT_EQ(pFirst->GetWorldTransform().Row(3), Vec3f(1.0f, 2.0f, 3.0f));
	CGameObject* pGame = static_cast<CGameObject*>(pFirst);
	ASSERT_NE(pGame->GetNode(), nullptr);
	EXPECT_EQ(pGame->GetNode()->GetTransform().Row(3), Vec3f(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(pGame->GetNode()->GetParent(), nullptr);
	// With a model the object itself joins the world's object group.
	EXPECT_EQ(pFirst->GetParentGroup(), spMap->GetObjectGroup());

	TWeakRef<CWorldObject> link(pFirst);
	spMap->RemoveObjectById(pFirst->GetId());
	EXPECT_EQ(link.Get(), nullptr);
	spMap->RemoveObjectById(12345);
	CWorldObject* pLast = spMap->CreateObject(def, &locator, CWorld::LOCAL_ID);
	ASSERT_NE(pLast, nullptr);
	TWeakRef<CWorldObject> last(pLast);
	spMap = nullptr;
	EXPECT_EQ(last.Get(), nullptr);
}

TEST(WorldObject, SceneTransformsCarryThroughParents) {
	TSmartPtr<CSGNode> spRoot(new CSGNode("root"));
	CSGNode* pChild = new CSGNode("child");
	spRoot->AddChild(pChild);
	Matrix43 turn = Matrix43::Identity();
	// A quarter turn about the vertical axis: x goes to -z, z to x.
	turn.SetRow(0, Vec3f(0, 0, -1));
	turn.SetRow(2, Vec3f(1, 0, 0));
	turn.SetRow(3, Vec3f(10, 0, 0));
	spRoot->SetTransform(turn);
	Matrix43 offset = Matrix43::Identity();
	offset.SetRow(3, Vec3f(1, 0, 0));
	pChild->SetTransform(offset);
	EXPECT_EQ(pChild->GetWorldTransform().Row(3), Vec3f(10, 0, -1));
	EXPECT_EQ(pChild->GetWorldTransform().Row(0), Vec3f(0, 0, -1));
	// The passes store the same world transform.
	spRoot->UpdateDirtyTransforms();
	EXPECT_EQ(pChild->GetWorldMatrix(), pChild->GetWorldTransform());
	// No cycles: an ancestor or the object itself is not taken as a child.
	pChild->AddChild(spRoot);
	pChild->AddChild(pChild);
	EXPECT_EQ(pChild->GetChildCount(), 0u);
	EXPECT_FALSE(spRoot->IsHidden());
	spRoot->SetHidden(true);
	EXPECT_TRUE(spRoot->IsHidden());
}
