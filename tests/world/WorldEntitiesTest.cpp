// The engine world's objects, ids, lists and removals: what world objects
// forward to their model, locators and their stream form, actors, ids from
// the two counters, creation that leaves nothing behind, and removal at any
// moment (from Tick, from a contact, delayed, at the world's end).
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/world/collision/CollisionBody.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// Counts what the object forwards to its model.
class CCountingNode : public CSGNode {
public:
	void Update(Real dt) override {
		++m_uiUpdates;
		CSGNode::Update(dt);
	}
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override {
		++m_uiCulls;
		CSGNode::Cull(pCamera, pContext);
	}
	void UpdateDirtyTransforms() override {
		++m_uiDirty;
		CSGNode::UpdateDirtyTransforms();
	}
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override {
		++m_uiTransforms;
		return CSGNode::UpdateTransform(pCamera, parentWorld, uiFlags);
	}
	UI32 m_uiUpdates = 0, m_uiCulls = 0, m_uiDirty = 0, m_uiTransforms = 0;
};

// Lets a test hand over a model directly, with no definition, database or world involved.
class CModelObject : public CWorldObject {
public:
	void SetModel(CSGObject* pModel) { m_spModel = pModel; }
};

// Writes to the same log as the probe objects, so one string comparison checks both which calls
// arrived and their order.
class CProbeController : public IWorldActorController {
public:
	void OnPlaced(const CWorldLocator*) override { ProbeLog().push_back("placed"); }
	void OnReleased() override { ProbeLog().push_back("released"); }
	void OnContact(const SContactInfo&) override { ProbeLog().push_back("controller contact"); }
};

// Builds a locator's stream form by hand: name length, name, twelve matrix floats, value count,
// values. For "door" with one value that is 2 + 5 + 48 + 4 + 4 = 63 bytes.
std::vector<byte> LocatorBytes(const char* pszName, const std::vector<UI32>& values) {
	std::vector<byte> out;
	// An engine string counts its terminating zero.
	const UI16 length = UI16(strlen(pszName) + 1);
	auto put = [&out](const void* p, size_t n) { out.insert(out.end(), (const byte*)p, (const byte*)p + n); };
	put(&length, 2);
	put(pszName, length);
	// Three rows of an identity rotation, then the translation, which the reading test expects
	// back as row 3.
	const float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
	put(matrix, sizeof(matrix));
	const UI32 count = UI32(values.size());
	put(&count, 4);
	for (UI32 v : values)
		put(&v, 4);
	return out;
}

} // namespace

class WorldEntities : public ::testing::Test {
protected:
	void SetUp() override {
		// The log is shared by all tests. The fixture's world is destroyed only after TearDown,
		// and objects still in it can log their release then, so clearing in TearDown alone would
		// not be enough.
		ProbeLog().clear();
		m_spDb = MakeProbeDatabase();
		m_spWorld = MakeProbeWorld(m_spDb);
		m_Def = MakeProbeDef(m_spDb, "probe");
	}
	void TearDown() override { ProbeLog().clear(); }

	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CWorld> m_spWorld;
	DBRef m_Def;
};

TEST(WorldObject, ForwardsScenePassesToItsModelUnlessHidden) {
	TSmartPtr<CModelObject> spObject = MakeRef<CModelObject>();
	TSmartPtr<CCountingNode> spModel = MakeRef<CCountingNode>();
	spObject->SetModel(spModel);
	// Without "update_scene" the update never reaches the model.
	spObject->Update(0.1f);
	spObject->Cull(nullptr, nullptr);
	spObject->UpdateDirtyTransforms();
	spObject->UpdateTransform(nullptr, g_IdentityTransform, 0);
	// The object was updated once, yet the count stays at zero. The other three passes need no
	// flag and arrive once each.
	EXPECT_EQ(spModel->m_uiUpdates, 0u);
	EXPECT_EQ(spModel->m_uiCulls, 1u);
	EXPECT_EQ(spModel->m_uiDirty, 1u);
	EXPECT_EQ(spModel->m_uiTransforms, 1u);
	EXPECT_EQ(spObject->GetSpatial(), spModel->GetSpatial());
	spObject->SetHidden(true);
	spObject->Cull(nullptr, nullptr);
	spObject->UpdateDirtyTransforms();
	EXPECT_EQ(spObject->UpdateTransform(nullptr, g_IdentityTransform, 0), 0u);
	// The sum is still 1 + 1 + 1 from before the object was hidden, so none of the three passes
	// got through. UpdateTransform answers 0 itself in that case.
	EXPECT_EQ(spModel->m_uiCulls + spModel->m_uiDirty + spModel->m_uiTransforms, 3u);
	spObject->ReleaseModel();
	EXPECT_EQ(spObject->GetSpatial(), nullptr);
	// With the model gone there is no spatial to ask, and the transform falls back to identity.
	EXPECT_EQ(spObject->GetWorldTransform(), Matrix43::Identity());
}

TEST_F(WorldEntities, UpdateSceneOfTheDefinitionLetsUpdatesThrough) {
	m_Def.SetBool("update_scene", true);
	CProbeObject* pObject = Spawn(m_spWorld, m_Def, "a");
	ASSERT_NE(pObject, nullptr);
	EXPECT_EQ(pObject->GetObjectFlags() & CWorldObject::FLAG_UPDATE_SCENE, CWorldObject::FLAG_UPDATE_SCENE);
}

TEST(WorldObject, LocatorsAndSpawnMessagesNameTheObject) {
	TSmartPtr<CWorldObject> spObject = MakeRef<CWorldObject>();
	spObject->SetName("kept");
	CWorldLocator unnamed;
	// A locator without a name must not wipe the name the object already has.
	spObject->SetFromLocator(&unnamed);
	EXPECT_STREQ(spObject->GetName().GetText(), "kept");
	CWorldMsg plain;
	spObject->OnWorldMessage(plain);
	EXPECT_STREQ(spObject->GetName().GetText(), "kept");
	WMsg_Spawn spawn;
	spawn.m_locator->m_strName = "crate_1";
	spObject->OnWorldMessage(spawn);
	EXPECT_STREQ(spObject->GetName().GetText(), "crate_1");
}

TEST(WorldObject, LocatorStreamKeepsTheFirstValueAndRefusesNone) {
	struct SCase {
		std::vector<UI32> values;
		bool bRead;
		UI32 uiValue;
	};
	// An empty list is refused, one value is taken as it is, and of several the first wins: {9, 8,
	// 7} gives 9.
	const SCase cases[] = {{{}, false, 0}, {{7}, true, 7}, {{9, 8, 7}, true, 9}};
	for (const SCase& c : cases) {
		std::vector<byte> bytes = LocatorBytes("door", c.values);
		bytes.push_back(0xAB); // what follows the locator stays unread
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		reader.Begin(&stream, true);
		CWorldLocator locator;
		EXPECT_EQ(locator.Read(reader), c.bRead) << c.values.size();
		if (!c.bRead)
			continue;
		EXPECT_EQ(locator.m_uiValue, c.uiValue);
		EXPECT_STREQ(locator.m_strName.GetText(), "door");
		EXPECT_EQ(locator.m_transform.Row(3), Vec3f(4, 5, 6));
		// Reading the marker next proves that the locator consumed its whole list, the ignored 8
		// and 7 included. Stopping after the first value would leave the stream in the wrong place
		// for whatever follows.
		byte next = 0;
		EXPECT_TRUE(reader.Read(&next, 1));
		EXPECT_EQ(next, 0xAB);
	}
	// A truncated value list fails too.
	std::vector<byte> bytes = LocatorBytes("door", {1, 2});
	// The first value is still complete and only the last byte of the second is cut off, so the
	// read has to fail on a value it would have thrown away.
	bytes.resize(bytes.size() - 1);
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&stream, true);
	CWorldLocator locator;
	EXPECT_FALSE(locator.Read(reader));
}

TEST(WorldObject, CreatorsCarryTheirIdsAndNames) {
	EXPECT_EQ(CWorldObject::s_Creator.GetClassId(), 0x424F4F57u);
	EXPECT_STREQ(CWorldObject::s_Creator.GetTypeName(), "_objectbase");
	EXPECT_EQ(CWorldActor::s_Creator.GetClassId(), 0x43414F57u);
	EXPECT_STREQ(CWorldActor::s_Creator.GetTypeName(), "_actorbase");
	EXPECT_EQ(CWorldLocator::s_Creator.GetClassId(), 0x4F4C4F57u);
	// This creator has no type name at all, hence a comparison with null instead of a string
	// comparison.
	EXPECT_EQ(CWorldLocator::s_Creator.GetTypeName(), nullptr);
}

TEST(WorldObject, ActorsTellOnlyALivingController) {
	// This test runs without the fixture, so it has to empty the shared log itself.
	ProbeLog().clear();
	TSmartPtr<CWorldActor> spActor = MakeRef<CWorldActor>();
	TSmartPtr<CProbeController> spController = MakeRef<CProbeController>();
	spActor->SetController(spController);
	CWorldLocator locator;
	SContactInfo info;
	spActor->SetFromLocator(&locator);
	spActor->OnContact(info);
	spActor->ReleaseModel();
	EXPECT_EQ(Joined(ProbeLog()), "placed, controller contact, released");
	ProbeLog().clear();
	// The test holds the only strong reference, so this destroys the controller. The actor must
	// notice that and skip the same three calls instead of using a dead pointer.
	spController = nullptr;
	spActor->SetFromLocator(&locator);
	spActor->OnContact(info);
	spActor->ReleaseModel();
	EXPECT_EQ(Joined(ProbeLog()), "");
}

// ---- ids and creation ---------------------------------------------------------------

TEST_F(WorldEntities, LocalAndNetworkIdsComeFromTheirCounters) {
	// Outside a network game Spawn and SpawnLocal draw from one counter, so the ids run 1, 2, 3
	// whichever is called.
	EXPECT_EQ(m_spWorld->Spawn(m_Def, nullptr)->GetId(), 1u);
	EXPECT_EQ(m_spWorld->SpawnLocal(m_Def, nullptr)->GetId(), 2u);
	EXPECT_EQ(m_spWorld->Spawn(m_Def, nullptr)->GetId(), 3u);

	TSmartPtr<CWorld> spNet = MakeProbeWorld(m_spDb);
	spNet->SetNetworkGame(true, 3, false);
	// In a network game the second argument of SetNetworkGame fills the upper 16 bits and the
	// network counter the lower ones: (3 << 16) | 1 = 196609. SpawnLocal keeps its own counter,
	// which starts at 1 and does not disturb the network ids.
	EXPECT_EQ(spNet->Spawn(m_Def, nullptr)->GetId(), (3u << 16) | 1u);
	EXPECT_EQ(spNet->Spawn(m_Def, nullptr)->GetId(), (3u << 16) | 2u);
	EXPECT_EQ(spNet->SpawnLocal(m_Def, nullptr)->GetId(), 1u);
	EXPECT_EQ(spNet->Spawn(m_Def, nullptr)->GetId(), (3u << 16) | 3u);
	// A failed creation uses its id up all the same.
	EXPECT_EQ(spNet->Spawn(MakeProbeDef(m_spDb, "bad", "unknown"), nullptr), nullptr);
	// Three spawns took 1 to 3 and the failed one took 4, so 5 is next. The value is the bare
	// counter, without the upper bits.
	EXPECT_EQ(spNet->GetNextNetworkId(), 5u);
	EXPECT_EQ(spNet->SpawnLocal(m_Def, nullptr)->GetId(), 2u);
}

TEST_F(WorldEntities, FailedCreationLeavesNothingBehind) {
	DBRef failSetup = MakeProbeDef(m_spDb, "fail_setup");
	failSetup.SetBool("fail_setup", true);
	DBRef failSpawn = MakeProbeDef(m_spDb, "fail_spawn");
	failSpawn.SetBool("fail_spawn", true);
	// The cases fail in different ways: an empty reference, two types that yield no world object,
	// a setup that fails and a spawn that fails. The last two matter most, since an object already
	// exists by then and has to be taken back out.
	const DBRef defs[] = {DBRef(), MakeProbeDef(m_spDb, "unknown", "no_such_type"),
						  MakeProbeDef(m_spDb, "node", "not_an_object"), failSetup, failSpawn};
	for (const DBRef& def : defs)
		EXPECT_EQ(m_spWorld->CreateObject(def, nullptr, CWorld::LOCAL_ID), nullptr) << def.GetName().GetText();
	EXPECT_EQ(m_spWorld->GetObjectCount(), 0u);
	EXPECT_EQ(m_spWorld->GetObjectGroup()->GetChildCount(), 0u);
	EXPECT_EQ(m_spWorld->FindById(5), nullptr);

	// Neither during a render pass nor without a scene root.
	CProbeObject* pActive = Spawn(m_spWorld, m_Def, "renderer");
	m_spWorld->Activate(pActive);
	// Starts out non-null on purpose. Null afterwards shows both that the callback ran and that
	// creation was refused inside it.
	CWorldObject* pMadeWhileRendering = pActive;
	pActive->m_onPrepare = [&](CProbeObject* p) {
		pMadeWhileRendering = p->GetWorld()->CreateObject(m_Def, nullptr, CWorld::LOCAL_ID);
	};
	m_spWorld->BeginRender(nullptr, false);
	EXPECT_EQ(pMadeWhileRendering, nullptr);
	TSmartPtr<CWorld> spBare = MakeRef<CWorld>();
	EXPECT_EQ(spBare->CreateObject(m_Def, nullptr, CWorld::LOCAL_ID), nullptr);
	EXPECT_EQ(m_spWorld->GetObjectCount(), 1u);
}

TEST_F(WorldEntities, SpatialObjectsJoinTheObjectGroupAndTheNewestIdIsFoundFirst) {
	DBRef noModel = MakeProbeDef(m_spDb, "bare");
	noModel.SetBool("no_model", true);
	CWorldObject* pWithModel = m_spWorld->CreateObject(m_Def, nullptr, 40);
	// Passing an explicit id skips the counters, and a duplicate is accepted. Lookup then returns
	// the newer object.
	CWorldObject* pBare = m_spWorld->CreateObject(noModel, nullptr, 40);
	ASSERT_TRUE(pWithModel && pBare);
	EXPECT_EQ(pWithModel->GetParentGroup(), m_spWorld->GetObjectGroup());
	// An object without a model has nothing to draw, so it gets no parent in the scene but is
	// still found by id.
	EXPECT_EQ(pBare->GetParentGroup(), nullptr);
	EXPECT_EQ(m_spWorld->FindById(40), pBare);
	// Removal by id takes only the newest holder of the id, which brings the older object back
	// into view.
	m_spWorld->RemoveObjectById(40);
	EXPECT_EQ(m_spWorld->FindById(40), pWithModel);
}

// Ids 40, 4200 and 8360 share one chain of the id table.
TEST_F(WorldEntities, IdsSharingAChainAreEachFoundMessagedAndRemovedAlone) {
	const UI32 ids[3] = {40, 4200, 8360};
	CProbeObject* objects[3];
	for (UI32 i = 0; i < 3; ++i) {
		objects[i] = static_cast<CProbeObject*>(m_spWorld->CreateObject(m_Def, nullptr, ids[i]));
		ASSERT_NE(objects[i], nullptr);
	}
	for (UI32 i = 0; i < 3; ++i) {
		EXPECT_EQ(m_spWorld->FindById(ids[i]), objects[i]) << ids[i];
		CWorldMsg msg;
		msg.m_uiTarget = ids[i];
		m_spWorld->DispatchMessage(msg);
	}
	// Checked only after all three messages are out, so a message delivered to a neighbour in the
	// chain would show up as a count of 0 or 2.
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_EQ(objects[i]->m_uiMessages, 1u) << ids[i];
	// The removed id lies between the other two in creation order. Both neighbours must still be
	// reachable afterwards, so the chain has to be closed up around the gap.
	m_spWorld->RemoveObjectById(4200);
	EXPECT_EQ(m_spWorld->FindById(4200), nullptr);
	EXPECT_EQ(m_spWorld->FindById(40), objects[0]);
	EXPECT_EQ(m_spWorld->FindById(8360), objects[2]);
	EXPECT_EQ(m_spWorld->FindById(4200 + 4096), nullptr);
}

// ---- removal ------------------------------------------------------------------------

TEST_F(WorldEntities, ObjectsRemovedDuringTickAreNotTouchedOrTickedAgain) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	CProbeObject* pB = Spawn(m_spWorld, m_Def, "b");
	CProbeObject* pC = Spawn(m_spWorld, m_Def, "c");
	for (CProbeObject* p : {pA, pB, pC})
		m_spWorld->Activate(p);
	const UI32 idC = pC->GetId();
	// a removes c, then itself; both end their calls in live memory.
	pA->m_onTick = [idC](CProbeObject* p, Real) {
		p->GetWorld()->RemoveObjectById(idC);
		p->GetWorld()->RemoveObject(p);
	};
	// Weak references, so they do not keep the objects alive. Both read null after the update only
	// if the world really let go of a and c.
	TWeakRef<CWorldObject> linkA(pA), linkC(pC);
	m_spWorld->Update(0.1f);
	EXPECT_EQ(Joined(ProbeLog()), "tick a, release c, release a, tick b");
	EXPECT_EQ(linkA.Get(), nullptr);
	EXPECT_EQ(linkC.Get(), nullptr);
	EXPECT_EQ(m_spWorld->GetActiveCount(), 1u);
}

TEST_F(WorldEntities, AnObjectActivatedByTheLastTickedOneIsTickedInThePass) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	CProbeObject* pLate = Spawn(m_spWorld, m_Def, "late");
	m_spWorld->Activate(pA);
	// The pass is on its last object when "late" joins the list. It is ticked too, so the
	// successor must be looked up after the tick and not before it.
	pA->m_onTick = [pLate](CProbeObject* p, Real) { p->GetWorld()->Activate(pLate); };
	m_spWorld->Update(0.1f);
	EXPECT_EQ(Joined(ProbeLog()), "tick a, tick late");
	// Deactivating the object the pass stands on moves the pass on.
	ProbeLog().clear();
	// "late" now stands right behind a, so a successor remembered from before the tick would still
	// be ticked here.
	pA->m_onTick = [pLate](CProbeObject* p, Real) { p->GetWorld()->Deactivate(pLate); };
	m_spWorld->Update(0.1f);
	EXPECT_EQ(Joined(ProbeLog()), "tick a");
}

TEST_F(WorldEntities, RemovalDuringAContactWaitsForTheNextUpdate) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	// Keeps a readable through the whole test, because the world drops its own reference along the
	// way.
	TSmartPtr<CWorldObject> hold(pA);
	CCollisionBody* pBody = m_spWorld->GetCollision()->CreateSphere(1.0f);
	// The contact reaches the object through its body's user data. The other body may be null, as
	// it is here.
	pBody->m_pUserData = pA;
	SColHit hit;
	CColContact contact{pBody, nullptr, &hit};
	pA->m_onContact = [](CProbeObject* p, const SContactInfo&) {
		// Removing twice within one contact must log one kill and queue one release.
		p->GetWorld()->RemoveObject(p);
		p->GetWorld()->RemoveObject(p);
	};
	m_spWorld->OnContact(contact);
	EXPECT_EQ(Joined(ProbeLog()), "contact a, kill a");
	EXPECT_TRUE(pA->IsKilled());
	// During a contact the removal is split. The object leaves its list and the id table at once,
	// but keeps its model until the next update, since the collision code that reported the
	// contact is still running.
	EXPECT_TRUE(pA->GetModel());
	EXPECT_EQ(pA->GetList(), nullptr);
	EXPECT_EQ(m_spWorld->FindById(pA->GetId()), nullptr);
	EXPECT_EQ(m_spWorld->GetFlags(), 0u);
	ProbeLog().clear();
	m_spWorld->Update(0.1f);
	EXPECT_EQ(Joined(ProbeLog()), "release a");
	EXPECT_FALSE(pA->GetModel());
	EXPECT_EQ(m_spWorld->GetRemovalQueueCount(), 0u);
	// A second removal of the held object changes nothing.
	ProbeLog().clear();
	m_spWorld->RemoveObject(pA);
	m_spWorld->RemoveObjectById(pA->GetId());
	EXPECT_EQ(Joined(ProbeLog()), "");
	// The test created this body itself, so releasing the object does not remove it.
	m_spWorld->GetCollision()->RemoveBody(pBody);
}

TEST_F(WorldEntities, DelayedRemovalsCountDownAndDropDeadObjects) {
	EXPECT_FALSE(m_spWorld->CancelRemoval(12345));
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	CProbeObject* pB = Spawn(m_spWorld, m_Def, "b");
	CProbeObject* pGone = Spawn(m_spWorld, m_Def, "gone");
	// Four entries are queued: a at 0.15 and 0.3, b at 0.3, gone at 0.05. One object may have
	// several, and an entry does not keep its object alive.
	m_spWorld->RemoveObjectByIdDelayed(pA->GetId(), 0.15f);
	m_spWorld->RemoveObjectDelayed(pA, 0.3f);
	m_spWorld->RemoveObjectDelayed(pB, 0.3f);
	m_spWorld->RemoveObjectDelayed(pGone, 0.05f);
	m_spWorld->RemoveObjectById(pGone->GetId());
	EXPECT_TRUE(m_spWorld->CancelRemoval(pB->GetId()));
	EXPECT_FALSE(m_spWorld->CancelRemoval(pB->GetId()));
	ProbeLog().clear();
	m_spWorld->Update(0.1f);
	EXPECT_EQ(Joined(ProbeLog()), ""); // the dead object's entry is dropped
	// b's entry was cancelled and that of "gone" ran out at 0.05. The two of a remain, with 0.05
	// and 0.2 seconds to go, so the next update releases a.
	EXPECT_EQ(m_spWorld->GetDelayedRemovalCount(), 2u);
	m_spWorld->Update(0.1f);
	EXPECT_EQ(Joined(ProbeLog()), "release a");
	m_spWorld->Update(0.2f); // the second entry of a finds nothing to do
	EXPECT_EQ(m_spWorld->GetDelayedRemovalCount(), 0u);
	EXPECT_EQ(m_spWorld->FindById(pB->GetId()), pB);
}

TEST_F(WorldEntities, AWorldDestroyedWithQueuedObjectsAndFiledBodiesEndsClean) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	CProbeObject* pB = Spawn(m_spWorld, m_Def, "b");
	m_spWorld->Activate(pB);
	// This flag sends the removal to the queue even though no contact is being handled, so the
	// world dies with a still waiting there.
	pA->SetObjectFlags(pA->GetObjectFlags() | CWorldObject::FLAG_DEFER_RELEASE);
	CCollision* pCollision = m_spWorld->GetCollision();
	CCollisionBody* pBody = pCollision->CreateSphere(1.0f);
	// Left registered on purpose, so the world's end has to deal with a body that is still filed.
	pCollision->Register(pBody, true);
	m_spWorld->RemoveObject(pA);
	EXPECT_EQ(m_spWorld->GetRemovalQueueCount(), 1u);
	TWeakRef<CWorldObject> linkA(pA), linkB(pB);
	ProbeLog().clear();
	m_spWorld = nullptr;
	EXPECT_EQ(linkA.Get(), nullptr);
	EXPECT_EQ(linkB.Get(), nullptr);
	// Objects still in the world are released first, then the ones waiting in the removal queue.
	EXPECT_EQ(Joined(ProbeLog()), "release b, release a");
}

TEST_F(WorldEntities, PlayersAndEntitiesAreFiledByIdAndLeaveCleanly) {
	CWorldPlayer* pPlayer = m_spWorld->CreatePlayer(MakeProbeDef(m_spDb, "player", "probe_player"), CWorld::LOCAL_ID);
	ASSERT_NE(pPlayer, nullptr);
	EXPECT_EQ(pPlayer->GetId(), 1u);
	// A null player asks for the first one in the list.
	EXPECT_EQ(m_spWorld->GetNextPlayer(static_cast<CWorldPlayer*>(nullptr)), pPlayer);
	EXPECT_EQ(m_spWorld->CreatePlayer(m_Def, CWorld::LOCAL_ID), nullptr); // an object type
	TSmartPtr<CProbeEntity> spEntity = MakeRef<CProbeEntity>(77);
	TSmartPtr<CProbeEntity> spNoId = MakeRef<CProbeEntity>(0);
	m_spWorld->AddEntity(spEntity);
	m_spWorld->AddEntity(spNoId);
	EXPECT_EQ(m_spWorld->FindById(77), spEntity.Get());
	EXPECT_EQ(spEntity->GetWorld(), m_spWorld.Get());
	// An entity with id 0 is not filed and gets no link to the world.
	EXPECT_EQ(spNoId->GetWorld(), nullptr);
	// Moving to another world leaves the first.
	TSmartPtr<CWorld> spOther = MakeProbeWorld(m_spDb);
	// AddEntity also takes the entity out of its former world, so no RemoveEntity call is needed
	// before it.
	spOther->AddEntity(spEntity);
	EXPECT_EQ(m_spWorld->FindById(77), nullptr);
	EXPECT_EQ(spEntity->GetWorld(), spOther.Get());
	spOther->RemoveEntity(spEntity);
	EXPECT_EQ(spEntity->GetWorld(), nullptr);
	m_spWorld->RemovePlayerById(pPlayer->GetId());
	EXPECT_EQ(Joined(ProbeLog()), "player released");
	EXPECT_EQ(m_spWorld->GetPlayerCount(), 0u);
}
