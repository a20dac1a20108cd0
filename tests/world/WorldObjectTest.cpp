// World objects: ids, placement at a locator, removal seen through weak
// links, game objects from game worlds, and scene transforms through parents.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/GameObject.h"
#include "game/world/GameWorldMap.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(WorldObject, IdsPlacementAndRemoval) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	const DBRef def = spDb->GetRoot().GetOrCreateChild("marker");
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	CWorldLocator locator;
	locator.m_vPosition = Vec3f(1.0f, 2.0f, 3.0f);

	CWorldObject* pFirst = spMap->CreateObject(def, locator, -1, 0);
	CWorldObject* pSecond = spMap->CreateObject(def, locator, -1, 0);
	ASSERT_TRUE(pFirst && pSecond);
	EXPECT_NE(pFirst->GetId(), pSecond->GetId());
	EXPECT_TRUE(IsKindOf(pFirst, &CGameObject::s_ClassDesc));
	// The model, held by the object rather than as its child, is placed.
	EXPECT_EQ(pFirst->GetWorldTransform().Row(3), locator.m_vPosition);
	EXPECT_EQ(pFirst->GetModel()->GetTransform().Row(3), locator.m_vPosition);
	EXPECT_EQ(pFirst->GetModel()->GetParent(), nullptr);
	// A taken id and a missing definition make nothing.
	EXPECT_EQ(spMap->CreateObject(def, locator, pFirst->GetId(), 0), nullptr);
	EXPECT_EQ(spMap->CreateObject(DBRef(), locator, -1, 0), nullptr);
	CWorldObject* pChosen = spMap->CreateObject(def, locator, 77, 0);
	ASSERT_NE(pChosen, nullptr);
	EXPECT_EQ(pChosen->GetId(), 77);

	TWeakRef<CWorldObject> link(pFirst);
	spMap->RemoveObjectById(pFirst->GetId(), 0);
	EXPECT_EQ(link.Get(), nullptr);
	spMap->RemoveObjectById(12345, 0);
	EXPECT_EQ(spMap->GetObjectCount(), 2u);
	TWeakRef<CWorldObject> last(pChosen);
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
