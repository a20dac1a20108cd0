// A level's scene in a world: the world's own copy with a group for its
// objects, placements spawned through the search path (hidden ones by the
// level's choice, each placement once), collision bodies from scene
// metadata, and what Init sets up besides.
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/cull/SGCuller.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/StaticCollision.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// Builds a small scene of reference nodes, hands it to CWorld::Init through a level node and
// checks which objects, groups and collision bodies come out. The fixture makes a new database and
// scene for each test, and Level() wraps them with the search path and the choice about hidden
// placements. Anything added to the scene has to be there before Init, which works on its own
// copy. Results are mostly read back by id, as the spawned objects are numbered from 1 in scene
// order.
Matrix43 PlacedAt(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

// The local reference ends with the call, so the returned raw pointer is good only as long as the
// group keeps its child.
template <class T> T* Add(CSGGroup* pGroup, const char* pszName, const Matrix43& local = Matrix43::Identity()) {
	TSmartPtr<T> sp = MakeRef<T>();
	sp->SetName(pszName);
	sp->SetTransform(local);
	pGroup->AddChild(sp);
	return sp;
}

CSGMetaRef* AddRef(CSGGroup* pGroup, const char* pszName, const char* pszReference, const Matrix43& local) {
	CSGMetaRef* pRef = Add<CSGMetaRef>(pGroup, pszName, local);
	pRef->m_strReference = pszReference;
	return pRef;
}

// Both ends of the range count, and ids without an object are skipped, so asking for 1 to 10 when
// only 1 and 2 exist gives two names. The last id must be below the largest UI32, or the loop
// would never end.
std::string Names(CWorld* pWorld, UI32 uiFirstId, UI32 uiLastId) {
	std::string out;
	for (UI32 id = uiFirstId; id <= uiLastId; ++id)
		if (CWorldObject* p = pWorld->FindObjectById(id))
			out += (out.empty() ? "" : " ") + std::string(p->GetName().GetText());
	return out;
}

} // namespace

class WorldScene : public ::testing::Test {
protected:
	void SetUp() override {
		ProbeLog().clear();
		m_spDb = MakeProbeDatabase();
		const DBRef root = m_spDb->GetRoot();
		MakeProbeDef(m_spDb, "crate");
		// "crate" is in both folders and "barrel" only in this one, so a barrel spawns only if the
		// search goes on after "/defs" has no match.
		root.GetOrCreateChild("second").GetOrCreateChild("crate").SetString("type", "probe");
		root.GetOrCreateChild("second").GetOrCreateChild("barrel").SetString("type", "probe");

		m_spScene = MakeRef<CSGGroup>("yard");
		AddRef(m_spScene, "crate_1", "crate", PlacedAt(1, 0, 0));
		AddRef(m_spScene, "barrel_1", "barrel", PlacedAt(2, 0, 0));
		CSGNode* pHidden = Add<CSGNode>(m_spScene, "stored");
		pHidden->SetHidden(true);
		CSGMetaRef* pStored = AddRef(pHidden, "crate_3", "crate", PlacedAt(3, 0, 0));
		// With a type of its own the placement can serve as its own definition, which is what the
		// generic rule needs.
		pStored->SetString("type", "probe");
		// Neither folder has a definition of this name, so this placement must yield no object in
		// any of the tests.
		AddRef(m_spScene, "nothing", "no_such_thing", PlacedAt(4, 0, 0));
	}
	void TearDown() override { ProbeLog().clear(); }

	// The two choices get level nodes of different names, so one does not overwrite the other's
	// settings in the same database.
	DBRef Level(bool bDontSpawnHidden) {
		DBRef level = MakeLevel(m_spDb, m_spScene, bDontSpawnHidden ? "level_skip" : "level_all");
		level.SetBool("dont_spawn_hidden", bDontSpawnHidden);
		const DBRef path = level.GetOrCreateChild("spawn_searchpath");
		path.GetOrCreateChild("missing").SetString("url", "/no.such.folder");
		path.GetOrCreateChild("first").SetString("url", "/defs");
		path.GetOrCreateChild("second").SetString("url", "/second");
		return level;
	}

	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CSGGroup> m_spScene;
};

TEST_F(WorldScene, PlacementsSpawnThroughTheSearchPathUnderTheScenesOwnGroup) {
	TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
	ASSERT_TRUE(spWorld->Init(Level(true)));
	// No culler: a new empty root holds the world's copy of the scene.
	CSGGroup* pRoot = spWorld->GetSceneRoot();
	ASSERT_EQ(pRoot->GetChildCount(), 1u);
	EXPECT_EQ(pRoot->GetChild(0), spWorld->GetObjectGroup());
	EXPECT_NE(spWorld->GetObjectGroup(), m_spScene.Get());
	EXPECT_STREQ(spWorld->GetObjectGroup()->GetName().GetText(), "yard");
	// Three entries were written, but the one whose folder does not exist is left out.
	EXPECT_EQ(spWorld->GetSpawnSearchPath().GetCount(), 2u);

	// "crate_3" is missing because its parent is hidden, though the placement itself is not;
	// "nothing" is missing for want of a definition.
	EXPECT_EQ(Names(spWorld, 1, 10), "crate_1 barrel_1");
	CWorldObject* pBarrel = spWorld->FindObjectById(2);
	ASSERT_NE(pBarrel, nullptr);
	EXPECT_EQ(pBarrel->GetDef().GetParent().GetName(), String("second"));
	EXPECT_EQ(pBarrel->GetParentGroup(), spWorld->GetObjectGroup());
	const CWorldLocator& locator = *spWorld->GetSceneLocators()[0];
	EXPECT_EQ(locator.m_transform.Row(3), Vec3f(1, 0, 0));
	EXPECT_NE(locator.m_pSource.Get(), nullptr);
	EXPECT_EQ(m_spScene->GetChildCount(), 4u); // the resource is untouched

	// A second call spawns only what it collected itself.
	spWorld->SpawnFromScene(spWorld->GetObjectGroup(), true);
	// Two objects from Init and two from this call. Had the call also spawned the placements left
	// from Init, there would be six.
	EXPECT_EQ(spWorld->GetObjectCount(), 4u);
}

TEST_F(WorldScene, HiddenPlacementsFallBackToTheGenericRuleWhenTheLevelSpawnsThem) {
	TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
	ASSERT_TRUE(spWorld->Init(Level(false)));
	EXPECT_EQ(Names(spWorld, 1, 10), "crate_1 barrel_1 crate_3");
	// Made from the scene node itself, at the identity.
	const CWorldLocator& stored = *spWorld->GetSceneLocators()[2];
	// The node was placed at x = 3, yet the locator does not carry that over, unlike the
	// placements found through the search path.
	EXPECT_EQ(stored.m_transform, Matrix43::Identity());
	EXPECT_STREQ(stored.m_def.GetName().GetText(), "crate_3");
}

TEST_F(WorldScene, ACullerTakesTheObjectsAndTheSceneStaysTheRoot) {
	TSmartPtr<CSGCuller> spCuller = MakeRef<CSGCuller>();
	// The culler has to go in before Init, because the world copies the scene. For the same reason
	// the checks below go by name and class and not by this pointer.
	m_spScene->AddChild(spCuller);
	TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
	ASSERT_TRUE(spWorld->Init(Level(true)));
	EXPECT_STREQ(spWorld->GetSceneRoot()->GetName().GetText(), "yard");
	EXPECT_TRUE(IsKindOf(spWorld->GetObjectGroup(), &CSGCuller::s_ClassDesc));
	EXPECT_EQ(spWorld->FindObjectById(1)->GetParentGroup(), spWorld->GetObjectGroup());
}

TEST_F(WorldScene, InitSetsUpFactoriesCollisionAndTheRenderContext) {
	TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
	// Both failures happen on the world that is initialised right after, so a refused level must
	// leave it fit for another Init.
	EXPECT_FALSE(spWorld->Init(DBRef()));
	EXPECT_FALSE(spWorld->Init(m_spDb->GetRoot().GetOrCreateChild("no_scene")));
	ASSERT_TRUE(spWorld->Init(Level(true)));
	for (const char* pszName : {"worldobject", "worldplayer"}) {
		const CObjectFactory* pFactory = m_spDb->GetFactory(pszName);
		EXPECT_EQ(pFactory->GetMagic(), 0x444C5257u);
		EXPECT_EQ(pFactory->GetHighestVersion(), 0x10000u);
		EXPECT_EQ(pFactory->GetLowestVersion(), 0x10000u);
	}
	EXPECT_EQ(spWorld->GetMessageFactory(), m_spDb->GetFactory("worldmsg"));
	// Without a collision node the static collision is an empty grid.
	CStaticCollision* pStatic = spWorld->GetCollision()->GetStaticCollision();
	ASSERT_NE(pStatic, nullptr);
	// Half sizes: a cell is 5 units long on each axis.
	EXPECT_EQ(pStatic->GetHalfCellSize(), Vec3f(2.5f, 2.5f, 2.5f));
	const SSGRenderContext& context = spWorld->GetRenderContext();
	EXPECT_NE(context.m_PassState.m_pStaticCollision, nullptr);
	// (1.0, 1.0, 0.8, 0.3) in the colour's stored order: alpha first.
	EXPECT_EQ(context.m_colThird, Color4(1.0f, 1.0f, 0.8f, 0.3f));
	EXPECT_EQ(context.m_colThird.b, 0.3f);
	TSmartPtr<CSGCandidateList> spNone = context.m_PassState.m_pStaticCollision->QueryCandidates(Vec3f(), 3, 2.0f);
	// No list and an empty list both count as finding nothing.
	EXPECT_TRUE(!spNone || spNone->GetCount() == 0u);
}

TEST_F(WorldScene, CollisionNodesBecomeBodiesWithTheirFlags) {
	TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
	ASSERT_TRUE(spWorld->Init(Level(true)));
	TSmartPtr<CSGNode> spCrate = MakeRef<CSGNode>("crate");
	spCrate->SetTransform(PlacedAt(5, 0, 0));
	CSGSpatial* pBox = Add<CSGSpatial>(spCrate, "BoxCollision", PlacedAt(0, 1, 0));
	pBox->m_Box.m_vExtent = Vec3f(1, 1, 1);
	pBox->SetUInt("vorn_eCollisionType", COLLISION_BOX);
	pBox->SetBool("vorn_bSolid", true);
	// Written as false on purpose: the flag must follow the value, not the mere presence of the
	// key.
	pBox->SetBool("vorn_bTestWalls", false);
	pBox->SetUInt("vorn_uiMaterial", 3);
	CSGSpatial* pCollider = Add<CSGSpatial>(spCrate, "collider", PlacedAt(0, 0, 2));
	pCollider->m_Box.m_vExtent = Vec3f(0.5f, 0.5f, 0.5f);
	pCollider->SetUInt("vorn_eCollisionType", COLLISION_SPHERE);
	pCollider->SetBool("vorn_bTestObjects", true);
	pCollider->SetBool("vorn_bIntersectionOnly", true);
	CSGSpatial* pPlain = Add<CSGSpatial>(spCrate, "plain_collision");
	pPlain->SetBool("vorn_bSolid", true);

	CCollisionBody* pChain = nullptr;
	spWorld->BuildCollisionFromScene(spCrate, pChain, nullptr, false);
	ASSERT_NE(pChain, nullptr);
	// New bodies go to the head of the chain, so it runs against the order of the nodes: the
	// sphere, added second, comes first.
	CCollisionBody* pSphere = pChain;
	CCollisionBody* pBoxBody = pChain->m_pNext;
	ASSERT_NE(pBoxBody, nullptr);
	EXPECT_EQ(pBoxBody->m_pNext, nullptr); // the node without a type made none

	// "BoxCollision" is hidden and sits at the parent's transform times its own.
	EXPECT_TRUE(pBox->IsHidden());
	// Both transforms are plain moves, so the positions add up: (5, 0, 0) and (0, 1, 0) give (5,
	// 1, 0).
	EXPECT_EQ(pBoxBody->m_mTransform.Row(3), Vec3f(5, 1, 0));
	EXPECT_EQ(pBoxBody->m_pUserData, static_cast<IObject*>(spCrate.Get()));
	// The mask limits the check to a few flag bits. Among those the solid flag must be the only
	// one set; bits outside the mask may have any value.
	EXPECT_EQ(pBoxBody->m_bfFlags & 0xD3u, CCollisionBody::FLAG_SOLID);
	EXPECT_EQ(pBoxBody->m_uiMaterial, 3u);
	// "collider" keeps its own transform and stays visible.
	EXPECT_FALSE(pCollider->IsHidden());
	EXPECT_EQ(pSphere->m_mTransform.Row(3), Vec3f(5, 0, 2));
	EXPECT_EQ(pSphere->m_pUserData, static_cast<IObject*>(pCollider));
	EXPECT_EQ(pSphere->m_bfFlags & 0xD3u, CCollisionBody::FLAG_TEST_OBJECTS | CCollisionBody::FLAG_INTERSECTION_ONLY);

	// Bound to the node, every body names its own node.
	CCollisionBody* pBound = nullptr;
	// The same box node named the crate as its user data above; with the last argument true it
	// names itself. A chain pointer of its own keeps this body apart from the first two.
	spWorld->BuildCollisionFromScene(pBox, pBound, spCrate, true);
	ASSERT_NE(pBound, nullptr);
	EXPECT_EQ(pBound->m_pUserData, static_cast<IObject*>(pBox));
	for (CCollisionBody* p : {pChain, pBound})
		spWorld->GetCollision()->RemoveBody(p);
}
