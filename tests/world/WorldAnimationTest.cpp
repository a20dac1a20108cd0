// The animated world object: its own copy of the model, the bodies built
// from the scene's nodes (triggers dropped), how they follow the clip, and
// their release.
#include "engine/world/WorldAnimation.h"
#include "engine/world/collision/CollisionBody.h"
#include "tests/world/SceneGate.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// One update of this length moves the 30-a-second clip on by one frame, so the tests can count
// updates as frames.
constexpr float FRAME = 1.0f / 30.0f;

// Takes the first body whose user data is a scene object named pszNode, or null if there is none.
// The kind is tested before the cast because user data need not be a CSGObject.
CCollisionBody* BodyOf(const CWorldAnimation& object, const char* pszNode) {
	for (UI32 i = 0; i < object.GetBodyCount(); ++i) {
		CCollisionBody* pBody = object.GetBody(i);
		if (IsKindOf(pBody->m_pUserData, &CSGObject::s_ClassDesc) &&
			static_cast<CSGObject*>(pBody->m_pUserData)->GetName() == String(pszNode))
			return pBody;
	}
	return nullptr;
}

} // namespace

class WorldAnimation : public ::testing::Test {
protected:
	void SetUp() override {
		m_spGate = BuildTestGate();
		AddModelResource(m_spDb, "gate", m_spGate);
		m_Def = MakeProbeDef(m_spDb, "gate_def", "animation");
		m_Def.SetString("model", "/models.gate");
		// Updates reach an object's model only when its definition sets this. Without it the clip
		// would stand still and the bodies would have nothing to follow.
		m_Def.SetBool("update_scene", true);
	}
	// Null means either that the spawn failed or that the definition made some other kind of
	// object, so callers assert on the result before using it.
	CWorldAnimation* SpawnGate(const char* pszName, const DBRef& def) {
		CWorldLocator locator;
		locator.m_strName = pszName;
		CWorldObject* pObject = m_spWorld->SpawnLocal(def, &locator);
		return IsKindOf(pObject, &CWorldAnimation::s_ClassDesc) ? static_cast<CWorldAnimation*>(pObject) : nullptr;
	}

	TSmartPtr<CDatabase> m_spDb = MakeProbeDatabase();
	// Initialised from m_spDb, so it must stay declared after it. Members are destroyed in reverse
	// order, which also lets the world go before the database.
	TSmartPtr<CWorld> m_spWorld = MakeProbeWorld(m_spDb);
	TSmartPtr<CSGAnimation> m_spGate;
	DBRef m_Def;
};

TEST_F(WorldAnimation, RegisteringWithoutADatabaseDoesNothing) {
	CWorldAnimation::Register(nullptr);
	TSmartPtr<CSerializable> spMade = m_spDb->GetFactory("worldobject")->Create("animation");
	EXPECT_TRUE(IsKindOf(spMade, &CWorldAnimation::s_ClassDesc));
}

TEST_F(WorldAnimation, SetupNeedsAnAnimatedModel) {
	DBRef noModel = MakeProbeDef(m_spDb, "no_model", "animation");
	DBRef wrongModel = MakeProbeDef(m_spDb, "wrong_model", "animation");
	AddModelResource(m_spDb, "plain", MakeRef<CSGNode>("plain"));
	wrongModel.SetString("model", "/models.plain");
	EXPECT_EQ(SpawnGate("a", noModel), nullptr);
	EXPECT_EQ(SpawnGate("b", wrongModel), nullptr);
	EXPECT_EQ(m_spWorld->GetObjectCount(), 0u);

	// Set up alone, the object stays out of the per-frame list.
	TSmartPtr<CWorldAnimation> spObject = MakeRef<CWorldAnimation>();
	ASSERT_TRUE(spObject->AttachToWorld(m_Def, 99, m_spWorld));
	EXPECT_FALSE(spObject->IsActive());
	// The object plays a copy of the resource's scene, which is why two objects of one model can
	// animate apart.
	EXPECT_NE(spObject->GetAnimation(), m_spGate.Get());
	EXPECT_EQ(spObject->GetModel().Get(), spObject->GetAnimation());

	// A definition that is itself an animation plays in place.
	TSmartPtr<CSGAnimation> spSelf = BuildTestGate();
	TSmartPtr<CWorldAnimation> spInPlace = MakeRef<CWorldAnimation>();
	ASSERT_TRUE(spInPlace->AttachToWorld(DBRef(spSelf.Get()), 98, m_spWorld));
	EXPECT_EQ(spInPlace->GetAnimation(), spSelf.Get());
	// With the definition itself as the animation nothing is copied, so GetAnimation returns that
	// very scene and the model reference stays empty.
	EXPECT_EQ(spInPlace->GetModel().Get(), nullptr);
	spInPlace->ReleaseModel();
	spObject->ReleaseModel();
}

TEST_F(WorldAnimation, PlacingBuildsSolidBodiesAndDropsTriggers) {
	CWorldAnimation* pGate = SpawnGate("gate_1", m_Def);
	ASSERT_NE(pGate, nullptr);
	EXPECT_TRUE(pGate->IsActive());
	EXPECT_EQ(pGate->GetName(), String("gate_1"));
	// The gate has six nodes with a collision type. "zone" is a Trigger and gets no body here,
	// which leaves the two posts, the door, the slider and the jumper: 6 - 1 = 5.
	EXPECT_EQ(pGate->GetBodyCount(), 5u);
	EXPECT_EQ(BodyOf(*pGate, "zone"), nullptr);
	for (const char* pszNode : {"post_l", "post_r", "door", "slider", "jumper"}) {
		CCollisionBody* pBody = BodyOf(*pGate, pszNode);
		ASSERT_NE(pBody, nullptr) << pszNode;
		EXPECT_TRUE(pBody->HasFlag(CCollisionBody::FLAG_SOLID)) << pszNode;
		EXPECT_EQ(pBody->m_pCollision, m_spWorld->GetCollision()) << pszNode;
		EXPECT_EQ(pBody->m_pNext, nullptr) << pszNode;
	}
}

TEST_F(WorldAnimation, BodiesFollowTheirNodesInPlaceOrByARefileWhenTheyJump) {
	CWorldAnimation* pGate = SpawnGate("gate_1", m_Def);
	ASSERT_NE(pGate, nullptr);
	CCollisionBody* pSlider = BodyOf(*pGate, "slider");
	CCollisionBody* pJumper = BodyOf(*pGate, "jumper");
	CCollisionBody* pDoor = BodyOf(*pGate, "door");
	ASSERT_TRUE(pSlider && pJumper && pDoor);
	for (int i = 0; i < 4; ++i)
		m_spWorld->Update(FRAME);
	// Unlinking the first body takes it off the list, so the loop ends with the list empty.
	// Whatever is on it after the next update was put there by that update alone.
	while (CCollisionBody* p = m_spWorld->GetCollision()->GetMovedBodies().GetFirst())
		p->Unlink();
	const Vec3f sliderBefore = pSlider->GetPosition(), jumperBefore = pJumper->GetPosition();
	m_spWorld->Update(FRAME);
	// A small step is swept from where the body was; a jump is a teleport.
	EXPECT_NEAR(pSlider->GetPosition().x - sliderBefore.x, 0.1f, 1e-4f);
	// The slider's step of 0.1 keeps the old position as the start of the sweep and puts the body
	// on the moved list. The jumper's step of 6 sets both positions to the new place and leaves it
	// off that list.
	EXPECT_EQ(pSlider->m_vLastPos, sliderBefore);
	EXPECT_TRUE(pSlider->GetList() == &m_spWorld->GetCollision()->GetMovedBodies());
	EXPECT_NEAR(pJumper->GetPosition().x - jumperBefore.x, 6.0f, 1e-3f);
	EXPECT_EQ(pJumper->m_vLastPos, pJumper->GetPosition());
	EXPECT_FALSE(pJumper->GetList() == &m_spWorld->GetCollision()->GetMovedBodies());

	// Paused, the nodes hold their pose and the bodies stay where they are.
	pGate->GetAnimation()->Pause(0);
	// The root is lifted by 5 after the pause. If bodies were still placed from their nodes, the
	// slider's y would change within the three updates, so exact equality shows that a paused gate
	// leaves them alone.
	const Vec3f sliderPaused = pSlider->GetPosition();
	Matrix43 lifted = Matrix43::Identity();
	lifted.SetRow(3, Vec3f(0, 5, 0));
	pGate->GetAnimation()->GetSpatial()->SetTransform(lifted);
	for (int i = 0; i < 3; ++i)
		m_spWorld->Update(FRAME);
	EXPECT_EQ(pSlider->GetPosition(), sliderPaused);
}

TEST_F(WorldAnimation, TwoObjectsOfOneModelAnimateApart) {
	CWorldAnimation* pA = SpawnGate("a", m_Def);
	CWorldAnimation* pB = SpawnGate("b", m_Def);
	ASSERT_TRUE(pA && pB);
	EXPECT_NE(pA->GetAnimation(), pB->GetAnimation());
	pA->GetAnimation()->Pause(0);
	for (int i = 0; i < 10; ++i)
		m_spWorld->Update(FRAME);
	EXPECT_LT(pA->GetAnimation()->GetPosition(0), 1.0f);
	// Positions count frames: ten updates bring b to about frame 10, where the slider stands near
	// x = 10 * 0.1 = 1. The bounds of 8 and 0.7 leave room for a start a frame or two late, while
	// a may have moved by one frame at most.
	EXPECT_GT(pB->GetAnimation()->GetPosition(0), 8.0f);
	EXPECT_LT(BodyOf(*pA, "slider")->GetPosition().x, 0.11f);
	EXPECT_GT(BodyOf(*pB, "slider")->GetPosition().x, 0.7f);
	// The loaded model itself never moves.
	EXPECT_EQ(m_spGate->GetPosition(0), 0.0f);
}

TEST_F(WorldAnimation, ReleasingRemovesEveryBody) {
	CWorldAnimation* pGate = SpawnGate("gate_1", m_Def);
	ASSERT_NE(pGate, nullptr);
	// The world gives up its reference in RemoveObject. This one keeps the object alive so that
	// its emptied state can still be read below.
	TSmartPtr<CWorldAnimation> spHold(pGate);
	m_spWorld->RemoveObject(pGate);
	EXPECT_EQ(spHold->GetBodyCount(), 0u);
	EXPECT_EQ(spHold->GetAnimation(), nullptr);
	EXPECT_EQ(spHold->GetModel().Get(), nullptr);
	// Destroying the object afterwards touches no body (ASan would tell).
	spHold.Release();
	// A world torn down with a gate still in it releases it first.
	EXPECT_NE(SpawnGate("gate_2", m_Def), nullptr);
	m_spWorld.Release();
}
