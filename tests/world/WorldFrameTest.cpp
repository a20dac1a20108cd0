// The engine world's frame: the time values, the order of an update, the
// render pass flag and what a render hands the device, and the contact
// dispatch to the objects' ICollider side.
#include "engine/scene/SGCamera.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/Rigidbody.h"
#include "tests/render/TestRender.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// Records the world's flags and the device's statistics target whenever the
// scene pass reaches it, and the device's queued draws.
class CPassProbe : public CSGNode {
public:
	CPassProbe() : CSGNode("pass") {}
	// The world copies its scene, so this has to return a CPassProbe: the SetUp below finds the
	// copied node by name and casts it to this class without a check.
	TSmartPtr<CSGObject> CreateNew() const override { return MakeRef<CPassProbe>(); }
	void Update(Real dt) override {
		ProbeLog().push_back("scene update");
		CSGNode::Update(dt);
	}
	// Logs before handing on to the base, so the entry comes ahead of whatever the base cull
	// causes. With no device installed pRender is null and the entry reads "other".
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override {
		CRender* pRender = CRender::Get();
		if (!m_pWorld)
			return CSGNode::Cull(pCamera, pContext);
		ProbeLog().push_back(std::string("cull flags ") + std::to_string(m_pWorld->GetFlags()) + " stats " +
							 (pRender && pRender->GetStats() == &m_pWorld->GetRenderStats() ? "world" : "other"));
		CSGNode::Cull(pCamera, pContext);
	}
	// Null until a test sets it on the world's copy of the node; while it is null, a cull leaves
	// no entry and only the base runs.
	CWorld* m_pWorld = nullptr;
};

class CQueueRender : public CTestRender {
public:
	// The entry is written before the base call, so in the shared log it stands after the cull
	// entries of the same pass.
	void DrawQueuedCalls(UI32 uiDiscard, UI32 uiMask) override {
		ProbeLog().push_back("draw queued " + std::to_string(uiDiscard) + " " + std::to_string(uiMask));
		CTestRender::DrawQueuedCalls(uiDiscard, uiMask);
	}
};

} // namespace

class WorldFrame : public ::testing::Test {
protected:
	void SetUp() override {
		// The log is shared by the probes of all tests, so it is emptied here and again in
		// TearDown.
		ProbeLog().clear();
		m_spDb = MakeProbeDatabase();
		// This node only serves as the model for the copy. Tests must go through m_pPass, as a
		// world pointer set here would not be seen by the scene that is rendered.
		m_spPass = MakeRef<CPassProbe>();
		TSmartPtr<CSGGroup> spScene = MakeRef<CSGGroup>("scene");
		spScene->AddChild(m_spPass);
		m_spWorld = MakeRef<CWorld>();
		ASSERT_TRUE(m_spWorld->Init(MakeLevel(m_spDb, spScene)));
		// The world works on its own copy of the scene.
		m_pPass = static_cast<CPassProbe*>(SG::Find(m_spWorld->GetSceneRoot(), "pass"));
		m_Def = MakeProbeDef(m_spDb, "probe");
	}
	void TearDown() override { ProbeLog().clear(); }

	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CPassProbe> m_spPass;
	CPassProbe* m_pPass = nullptr;
	TSmartPtr<CWorld> m_spWorld;
	DBRef m_Def;
};

TEST(WorldFrameTimes, DeltaTimesAndAWorldWithoutScene) {
	TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
	struct SCase {
		Real dt, inv, scale;
	};
	// The frame scale is the step times 30, so 0.5 gives 15 and 0.0001 gives 0.003. The inverse of
	// 0.5 is 2, but a step as small as 0.0001 yields 0 instead of 10000, just as a zero step does.
	for (const SCase& c : {SCase{0.0001f, 0.0f, 0.003f}, SCase{0.5f, 2.0f, 15.0f}, SCase{0.0f, 0.0f, 0.0f}}) {
		spWorld->Update(c.dt);
		EXPECT_EQ(spWorld->GetDeltaTime(), c.dt);
		EXPECT_FLOAT_EQ(spWorld->GetInvDeltaTime(), c.inv);
		EXPECT_FLOAT_EQ(spWorld->GetFrameScale(), c.scale);
	}
	// Without a scene root nothing else runs, and nothing renders.
	spWorld->RemoveObjectDelayed(nullptr, 0.1f);
	// A full second is far past the 0.1 s delay, yet the removal is still counted afterwards:
	// without a scene root the update sets the time values and stops before the removals.
	spWorld->Update(1.0f);
	EXPECT_EQ(spWorld->GetDelayedRemovalCount(), 1u);
	spWorld->Render(nullptr, true);
	EXPECT_EQ(spWorld->GetFlags(), 0u);
}

TEST_F(WorldFrame, AnUpdateRunsRemovalsPlayersTicksThenTheScene) {
	ASSERT_NE(m_pPass, nullptr);
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	CProbeObject* pQueued = Spawn(m_spWorld, m_Def, "queued");
	CProbeObject* pLater = Spawn(m_spWorld, m_Def, "later");
	m_spWorld->Activate(pA);
	m_spWorld->CreatePlayer(MakeProbeDef(m_spDb, "player", "probe_player"), CWorld::LOCAL_ID);
	// With this flag RemoveObject leaves the release to the next update. Were the object released
	// at once, its entry would be wiped by the clear below and be missing from the expected log.
	pQueued->SetObjectFlags(pQueued->GetObjectFlags() | CWorldObject::FLAG_DEFER_RELEASE);
	m_spWorld->RemoveObject(pQueued);
	// The 0.05 s delay runs out within the 0.1 s update. Delayed removals come before the queued
	// ones, so "later" is released first although "queued" was removed before it.
	m_spWorld->RemoveObjectDelayed(pLater, 0.05f);
	ProbeLog().clear();
	m_spWorld->Update(0.1f);
	EXPECT_EQ(Joined(ProbeLog()), "release later, release queued, player, tick a, scene update");
}

// The physics steps first, so objects tick on this frame's poses; a world
// that wants its objects to move bodies before the step asks for it after.
TEST_F(WorldFrame, ThePhysicsStepsBeforeTheObjectsUnlessAskedToStepAfter) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	m_spWorld->Activate(pA);
	m_spWorld->CreatePlayer(MakeProbeDef(m_spDb, "player", "probe_player"), CWorld::LOCAL_ID);
	CPhysics* pPhysics = m_spWorld->GetPhysics();
	pPhysics->m_uiFlags |= CPhysics::FLAG_RUNNING;
	struct SStepProbe {
		void OnStep(SUpdateIterationEvent&) { ProbeLog().push_back("physics"); }
	} probe;
	// Declared after the probe, so it is destroyed first and does not outlive the object it calls.
	TEventListener<SUpdateIterationEvent> listener;
	listener.Subscribe(pPhysics->m_evBeforeStep, &probe, &SStepProbe::OnStep);
	ProbeLog().clear();
	m_spWorld->Update(0.01f); // one physics step
	EXPECT_EQ(Joined(ProbeLog()), "physics, player, tick a, scene update");
	// The setting moves the step from the front of the update to its very end, behind the scene
	// update as well as the objects.
	m_spWorld->SetPhysicsAfterObjects(true);
	ProbeLog().clear();
	m_spWorld->Update(0.01f); // one physics step
	EXPECT_EQ(Joined(ProbeLog()), "player, tick a, scene update, physics");
}

TEST_F(WorldFrame, RenderingSetsThePassFlagAndHandsTheDeviceTheWorldsStatistics) {
	CQueueRender device;
	SInstalled installed(&device);
	SRenderStats outer;
	// A target of the test's own stands in the device beforehand, to show that Render puts the
	// previous one back and does not just clear it.
	device.SetStats(&outer);
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	m_spWorld->Activate(pA);
	m_spWorld->CreatePlayer(MakeProbeDef(m_spDb, "player", "probe_player"), CWorld::LOCAL_ID);
	UI32 uiFlagsInPrepare = 0;
	// Reads the flags from inside the prepare call, which shows that the pass flag is already up
	// before the scene is culled.
	pA->m_onPrepare = [&](CProbeObject* p) { uiFlagsInPrepare = p->GetWorld()->GetFlags(); };
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	m_pPass->m_pWorld = m_spWorld;
	ProbeLog().clear();
	m_spWorld->Render(spCamera, false);
	EXPECT_EQ(uiFlagsInPrepare, CWorld::FLAG_RENDERING);
	EXPECT_EQ(Joined(ProbeLog()), "player prepare, prepare a, cull flags 1 stats world");
	EXPECT_EQ(m_spWorld->GetFlags(), 0u);
	EXPECT_EQ(device.GetStats(), &outer);
	EXPECT_NE(device.Joined().find("view"), std::string::npos);
	ProbeLog().clear();
	// RenderScene covers the scene part alone: the log has no prepare entries, while the flag and
	// the world's statistics are set for the cull as in Render.
	m_spWorld->RenderScene(spCamera, true);
	EXPECT_EQ(Joined(ProbeLog()), "cull flags 1 stats world, draw queued 0 11");
	EXPECT_TRUE(m_spWorld->GetSceneRoot()->GetFlags() & SG_FLAG_ALWAYS_IN_VIEW);
	// The local statistics are destroyed before the device, so the device must let go of the
	// pointer first.
	device.SetStats(nullptr);
}

// ---- contacts -----------------------------------------------------------------------

class WorldContacts : public WorldFrame {
protected:
	// Makes a unit sphere whose owner is how the dispatch finds whom to tell. The offset goes
	// straight into the transform, and the contact tests read it back as the distance the body
	// moved.
	CCollisionBody* Body(IObject* pOwner, const Vec3f& vMoved) {
		CCollisionBody* pBody = m_spWorld->GetCollision()->CreateSphere(1.0f);
		pBody->m_pUserData = pOwner;
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, vMoved);
		pBody->m_mTransform = m;
		m_apBodies.push_back(pBody);
		return pBody;
	}
	// The bodies have to leave while the collision world still exists; the world itself is only
	// released with the fixture's members, after TearDown.
	void TearDown() override {
		for (CCollisionBody* p : m_apBodies)
			m_spWorld->GetCollision()->RemoveBody(p);
		WorldFrame::TearDown();
	}
	std::vector<CCollisionBody*> m_apBodies;
};

TEST_F(WorldContacts, TouchesGoToWorldObjectsAndRigidBodyOwners) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	CProbeObject* pB = Spawn(m_spWorld, m_Def, "b");
	CProbeObject* pRagdoll = Spawn(m_spWorld, m_Def, "ragdoll");
	CRigidbody rigid;
	// The rigid body is no world object itself, so what touches it is reported to this owner.
	rigid.m_pOwner = static_cast<IObject*>(pRagdoll);
	TSmartPtr<CSGNode> spStranger = MakeRef<CSGNode>("stranger");
	struct SCase {
		IObject* pOwnerA;
		IObject* pOwnerB;
		const char* pszLog;
	};
	// For a plain touch each object is told with itself named first. A stranger on one side
	// silences both, so "a" hears nothing either. The two rigid body cases expect one and the same
	// log, whichever side the rigid body is on.
	const SCase cases[] = {
		{pA, pB, "touch a b, touch b a"},
		// The world object always comes first.
		{spStranger, pA, ""},
		{&rigid, pA, "rigid touch a, rigid touch null ragdoll"},
		{pA, &rigid, "rigid touch a, rigid touch null ragdoll"},
	};
	for (const SCase& c : cases) {
		ProbeLog().clear();
		// The null hit record makes this a touch; with a record, as in the tests below, the
		// objects get a contact with normal and movement.
		CColContact contact{Body(c.pOwnerA, Vec3f()), Body(c.pOwnerB, Vec3f()), nullptr};
		m_spWorld->OnContact(contact);
		EXPECT_EQ(Joined(ProbeLog()), c.pszLog);
	}
	EXPECT_EQ(m_spWorld->GetFlags(), 0u);
}

TEST_F(WorldContacts, StaticContactsMeasureVelocityOverThePhysicsStep) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	SColHit hit;
	hit.m_vNormal = Vec3f(0, 1, 0);
	// A null second body stands for static geometry, so the displacement is the first body's own.
	// Over a step of 1/60 s, 0.5 units make a velocity of 0.5 * 60 = 30.
	CColContact contact{Body(pA, Vec3f(0.5f, 0, 0)), nullptr, &hit};
	m_spWorld->OnContact(contact);
	EXPECT_EQ(pA->m_LastContact.m_vDisplacement, Vec3f(0.5f, 0, 0));
	EXPECT_FLOAT_EQ(pA->m_LastContact.m_vVelocity.x, 30.0f);
	EXPECT_EQ(pA->m_LastContact.m_pObjectA, pA);
	EXPECT_EQ(pA->m_LastContact.m_pObjectB, nullptr);
	// A body owned by nothing the world knows reaches nobody.
	ProbeLog().clear();
	TSmartPtr<CSGNode> spStranger = MakeRef<CSGNode>("stranger");
	CColContact stray{Body(spStranger, Vec3f()), nullptr, &hit};
	m_spWorld->OnContact(stray);
	EXPECT_EQ(Joined(ProbeLog()), "");
}

TEST_F(WorldContacts, TheSecondSideSeesNegatedNormalAndMovementInTheSameOrder) {
	CProbeObject* pA = Spawn(m_spWorld, m_Def, "a");
	CProbeObject* pB = Spawn(m_spWorld, m_Def, "b");
	SColHit hit;
	hit.m_vNormal = Vec3f(0, 0, 1);
	// The displacement is the first body's movement relative to the second: (1, 0, 0) - (0, 0.5,
	// 0) = (1, -0.5, 0). The second side gets its negation, (-1, 0.5, 0), and so a velocity of -1
	// * 60 = -60 along x.
	CColContact contact{Body(pA, Vec3f(1, 0, 0)), Body(pB, Vec3f(0, 0.5f, 0)), &hit};
	m_spWorld->OnContact(contact);
	EXPECT_EQ(Joined(ProbeLog()), "contact a, contact b");
	EXPECT_EQ(pA->m_LastContact.m_vDisplacement, Vec3f(1, -0.5f, 0));
	EXPECT_EQ(pA->m_Hit.m_vNormal, Vec3f(0, 0, 1));
	EXPECT_EQ(pB->m_LastContact.m_vDisplacement, Vec3f(-1, 0.5f, 0));
	EXPECT_FLOAT_EQ(pB->m_LastContact.m_vVelocity.x, -60.0f);
	EXPECT_EQ(pB->m_Hit.m_vNormal, Vec3f(0, 0, -1));
	// Unlike a touch, a contact keeps the objects in the same order for both sides, so a receiver
	// has to compare the pointers to know which side it is.
	EXPECT_EQ(pB->m_LastContact.m_pObjectA, pA);
	EXPECT_EQ(pB->m_LastContact.m_pObjectB, pB);
	EXPECT_EQ(hit.m_vNormal, Vec3f(0, 0, 1)); // the record itself is untouched
}
