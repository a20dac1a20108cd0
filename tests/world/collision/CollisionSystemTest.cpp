// The collision system on the fixture grid: set-up and materials, making
// and removing bodies, enabling, the contact pass with a recording listener
// (body pairs, owners, triangles across the wrap region, polygons), and a
// system without a static collision.
#include "tests/world/collision/CollisionTestUtil.h"

#include "engine/world/collision/Collision.h"
#include "engine/world/physics/Rigidbody.h"

#include <cmath>

using namespace vorn;
using vorn::test::At;

namespace {

// The contact and hit lists run in parallel: index i in both belongs to the same contact. A
// contact only points to its hit, so the hit is copied by value, and a contact without one gets a
// default SColHit to keep the indices aligned. The listeners are given this object's address, so a
// recorder must stay where it was built.
struct SRecorder {
	explicit SRecorder(CCollision& c) {
		m_Contacts.Subscribe(c.m_evContact, this, &SRecorder::OnContact);
		m_Bodies.Subscribe(c.m_evBody, this, &SRecorder::OnBody);
	}
	void OnContact(CColContact& c) {
		contacts.push_back(c);
		hits.push_back(c.m_pHit ? *c.m_pHit : SColHit());
	}
	void OnBody(CCollisionBody& b) { bodies.push_back(&b); }

	std::vector<CColContact> contacts;
	std::vector<SColHit> hits;
	std::vector<CCollisionBody*> bodies;
	TEventListener<CColContact> m_Contacts;
	TEventListener<CCollisionBody> m_Bodies;
};

// A sphere that says when it dies.
struct SDyingSphere : CCollisionBodySphere {
	SDyingSphere(float r, std::vector<SDyingSphere*>* pDied) : CCollisionBodySphere(r), m_pDied(pDied) {}
	// The pointers pushed here record identity and order only. The sphere is already being
	// destroyed, so tests may compare them but must not follow them. The list has to outlive the
	// sphere.
	~SDyingSphere() override { m_pDied->push_back(this); }
	std::vector<SDyingSphere*>* m_pDied;
};

class CollisionSystemTest : public test::CollisionFixture {
protected:
	void SetUp() override {
		m_spStatic = Load("stco_queries.stco");
		ASSERT_TRUE(m_spStatic);
		m_spCollision = new CCollision();
		m_spCollision->SetStaticCollision(m_spStatic);
	}
	// Makes a body through the collision and places it with SetTransform. The tests then call
	// Move, which goes through UpdateTransform, before the Update that should find contacts.
	CCollisionBody* Sphere(float r, const Vec3f& at, UI32 flags = 0) {
		CCollisionBody* p = m_spCollision->CreateSphere(r);
		p->SetFlag(flags);
		p->SetTransform(At(at.x, at.y, at.z));
		return p;
	}
	static void Move(CCollisionBody* p, const Vec3f& at) { p->UpdateTransform(At(at.x, at.y, at.z)); }

	// Declared before the collision, so this reference is released after it. Tests can also still
	// count links and cells here once Clear has detached the static collision.
	TSmartPtr<CStaticCollision> m_spStatic;
	TSmartPtr<CCollision> m_spCollision;
};

} // namespace

TEST_F(CollisionSystemTest, TwoMovedBodiesMeetOncePerPassFromTheFirstMoved) {
	CCollision& c = *m_spCollision;
	SRecorder rec(c);
	CCollisionBody* pA = Sphere(1.0f, Vec3f(30, 2, 2.5f));
	CCollisionBody* pB = Sphere(1.0f, Vec3f(33, 2, 2.5f));
	// The order of these two moves decides the roles: the first body moved becomes body A of the
	// contact. The centres end 1.5 apart with radii summing to 2, which gives the depth of 0.5
	// expected below.
	Move(pA, Vec3f(31, 2, 2.5f));
	Move(pB, Vec3f(32.5f, 2, 2.5f));
	c.Update();
	ASSERT_EQ(rec.contacts.size(), 1u);
	EXPECT_EQ(rec.contacts[0].m_pBodyA, pA);
	EXPECT_EQ(rec.contacts[0].m_pBodyB, pB);
	ASSERT_NE(rec.contacts[0].m_pHit, nullptr);
	// The expansion stops within its iterations: a curved pair is near, not exact.
	EXPECT_NEAR(rec.hits[0].m_fDepth, 0.5f, 0.02f);
	// The normal points from body B towards body A, here towards negative x.
	EXPECT_NEAR(rec.hits[0].m_vNormal.x, -1.0f, 0.01f);
	EXPECT_EQ(rec.hits[0].m_pBody, pB);
	EXPECT_EQ(c.GetMovedBodies().GetCount(), 0);
	// Nobody moved: nothing.
	c.Update();
	EXPECT_EQ(rec.contacts.size(), 1u);

	// An intersection-only body reports the overlap without hit data.
	pB->SetFlag(CCollisionBody::FLAG_INTERSECTION_ONLY);
	Move(pA, Vec3f(31.1f, 2, 2.5f));
	c.Update();
	ASSERT_EQ(rec.contacts.size(), 2u);
	EXPECT_EQ(rec.contacts[1].m_pHit, nullptr);

	// A disabled body is only filed again where it now is.
	pA->SetEnabled(false);
	// The centres are now 1.3 apart, still well within the radii's sum of 2, so only the disabled
	// state can keep the contact away.
	Move(pA, Vec3f(31.2f, 2, 2.5f));
	c.Update();
	EXPECT_EQ(rec.contacts.size(), 2u);
	EXPECT_EQ(pA->m_vFiledPos, Vec3f(31.2f, 2, 2.5f));
	EXPECT_EQ(c.GetMovedBodies().GetCount(), 0);
}

// Two bodies are kept apart when their owners are equal. For a rigid body as user data the owner
// is its m_pOwner, so r1 and r2 count as one; other user data is its own owner. A null on just one
// side does not block the contact.
TEST_F(CollisionSystemTest, BodiesOfOneOwnerNeverTouch) {
	CCollision& c = *m_spCollision;
	SRecorder rec(c);
	CRigidbody r1, r2, r3;
	int owner = 0, other = 0;
	r1.m_pOwner = r2.m_pOwner = &owner;
	r3.m_pOwner = &other;
	IObject plain;
	const struct {
		IObject* a;
		IObject* b;
		bool touch;
	} cases[] = {
		{&plain, &plain, false}, {&r1, &r2, false}, {&r1, &r3, true}, {&plain, nullptr, true}, {nullptr, &plain, true},
	};
	for (const auto& k : cases) {
		rec.contacts.clear();
		CCollisionBody* pA = Sphere(1.0f, Vec3f(30, 2, 2.5f));
		CCollisionBody* pB = Sphere(1.0f, Vec3f(31.5f, 2, 2.5f));
		pA->m_pUserData = k.a;
		pB->m_pUserData = k.b;
		// The spheres overlap in each case, 1.4 apart with radii summing to 2, so the user data
		// alone decides the result.
		Move(pA, Vec3f(30.1f, 2, 2.5f));
		c.Update();
		EXPECT_EQ(rec.contacts.size(), k.touch ? 1u : 0u) << (&k - cases);
		// Both bodies go before the next round, or the leftovers would overlap the next pair and
		// add contacts.
		c.RemoveBody(pA);
		c.RemoveBody(pB);
	}
	EXPECT_EQ(GetBodyOwner(nullptr), nullptr);
	CCollisionBodySphere s(1.0f);
	s.m_pUserData = &r1;
	EXPECT_EQ(GetBodyOwner(&s), &owner);
	s.m_pUserData = &plain;
	EXPECT_EQ(GetBodyOwner(&s), &plain);
}

TEST_F(CollisionSystemTest, ASphereSinkingIntoTheFloorMeetsItsTriangle) {
	CCollision& c = *m_spCollision;
	SRecorder rec(c);
	const struct {
		Vec3f at;
		UI32 triangle;
		float offset;
	} cases[] = {
		{Vec3f(32, 0.8f, 2), 1, 0.0f},
		// Past the wrap region's end the sphere meets the first triangle one period back.
		{Vec3f(100.5f, 0.8f, 0.5f), 0, -100.0f},
	};
	for (const auto& k : cases) {
		rec.contacts.clear();
		rec.hits.clear();
		CCollisionBody* p = Sphere(1.0f, k.at + Vec3f(0, 3, 0), CCollisionBody::FLAG_TEST_ROAD);
		// The sphere starts at height 3.8, clear of the floor, and drops to 0.8. With radius 1 it
		// reaches 0.2 below the floor, the depth checked below.
		Move(p, k.at);
		c.Update();
		ASSERT_EQ(rec.contacts.size(), 1u) << k.at.x;
		EXPECT_EQ(rec.contacts[0].m_pBodyB, nullptr);
		const SColHit& hit = rec.hits[0];
		EXPECT_EQ(hit.m_pTriangle, &m_spStatic->GetTriangles()->Get(k.triangle));
		EXPECT_NEAR(hit.m_vNormal.y, 1.0f, 1e-3f);
		EXPECT_NEAR(hit.m_fDepth, 0.2f, 2e-3f);
		// Adding the offset to a world position gives the position in the triangle's frame: 100.5
		// - 100 = 0.5 in the wrapped case, and no change in the other.
		EXPECT_EQ(hit.m_vOffset, Vec3f(k.offset, 0, 0));
		// Point A on the sphere in the world, point B in the triangle's frame.
		EXPECT_NEAR(hit.m_vPointA.x, k.at.x, 0.05f);
		EXPECT_NEAR(hit.m_vPointB.x, k.at.x + k.offset, 0.05f);
		// 99 is the fallback for a hit that names nothing, so getting 3 shows that the material
		// came from the triangle.
		EXPECT_EQ(GetHitMaterial(hit, 99), 3u);
		c.RemoveBody(p);
	}
}

TEST_F(CollisionSystemTest, PolygonContactsTakeThePlaneWhenDeepInsideAFace) {
	CCollision& c = *m_spCollision;
	SRecorder rec(c);
	// Deep inside the top face: the plane gives the hit.
	CCollisionBody* p = Sphere(0.5f, Vec3f(82.5f, 7, 2.5f));
	Move(p, Vec3f(82.5f, 4.8f, 2.5f));
	c.Update();
	ASSERT_EQ(rec.contacts.size(), 1u);
	SColHit hit = rec.hits[0];
	ASSERT_NE(hit.m_pPolygon, nullptr);
	EXPECT_EQ(hit.m_vNormal, Vec3f(0, 1, 0));
	// The deepest point is the centre moved one radius against the face normal, at height 4.8 -
	// 0.5 = 4.3. Point B lies the depth of 0.2 back along the normal, on the face at 4.5.
	const Vec3f deepest = Vec3f(82.5f, 4.8f, 2.5f) + Vec3f(0, -0.5f, 0);
	EXPECT_EQ(hit.m_vPointA, deepest);
	EXPECT_EQ(hit.m_vPointB, deepest + Vec3f(0, 1, 0) * hit.m_fDepth);
	EXPECT_NEAR(hit.m_fDepth, 0.2f, 1e-5f);
	EXPECT_EQ(GetHitMaterial(hit, 99), 5u);

	// Past the face's edge the solver answers: the normal leans out over the edge.
	rec.contacts.clear();
	rec.hits.clear();
	// The centre is now 0.1 beyond the face's edge at x = 84.5 and 0.3 above it. The direction
	// from the edge to the centre is about (0.32, 0.95), which the loose bounds below allow for.
	Move(p, Vec3f(84.6f, 4.8f, 2.5f));
	c.Update();
	// More than one face may report a hit, so the loop picks out the top one by its plane. Without
	// this flag the test would pass even if that face gave no hit.
	bool bTop = false;
	for (const SColHit& h : rec.hits)
		if (h.m_pPolygon && h.m_pPolygon->m_vPlaneNormal.y > 0.5f) {
			bTop = true;
			EXPECT_GT(h.m_vNormal.x, 0.2f);
			EXPECT_GT(h.m_vNormal.y, 0.8f);
		}
	EXPECT_TRUE(bTop);
	c.RemoveBody(p);
}

TEST_F(CollisionSystemTest, AColliderPlacedWhereNoCellExistsIsFiledOnlyWhenPlacedAgain) {
	CCollision& c = *m_spCollision;
	SRecorder rec(c);
	auto* pLone = new CCollisionBodySphere(0.5f);
	// Placed before it is registered, at a spot where the grid has no cell, so registering does
	// not file it. The mover then stops only 0.1 away and still finds nothing.
	pLone->SetTransform(At(52.5f, 2, 2.5f));
	c.Register(pLone, false);
	CCollisionBody* pMover = Sphere(0.5f, Vec3f(55, 2, 2.5f));
	Move(pMover, Vec3f(52.6f, 2, 2.5f));
	c.Update();
	EXPECT_TRUE(rec.contacts.empty());
	// The same position as before, but the mover has been here in the meantime, and this time the
	// placement is filed.
	pLone->SetTransform(At(52.5f, 2, 2.5f));
	Move(pMover, Vec3f(52.7f, 2, 2.5f));
	c.Update();
	ASSERT_EQ(rec.contacts.size(), 1u);
	EXPECT_EQ(rec.contacts[0].m_pBodyB, pLone);
	c.RemoveBody(pLone);
	c.RemoveBody(pMover);
	EXPECT_EQ(m_spStatic->GetLinksInUse(), 0u);
}

TEST_F(CollisionSystemTest, MaterialsFollowTheTableAndTheHit) {
	CCollision c;
	for (UI32 i = 0; i < 300; ++i)
		c.SetMaterial(i, 0.25f);
	EXPECT_EQ(c.GetMaterialCount(), 300u);
	// Attaching a static collision resets the table: the 300 entries of 0.25 become 256 entries of
	// 0.5. Reading past the end also gives 0.5, and setting entry 400 grows the table to 401 with
	// the gap filled by 0.5.
	c.SetStaticCollision(m_spStatic);
	EXPECT_EQ(c.GetMaterialCount(), 256u);
	EXPECT_EQ(c.GetMaterial(255), 0.5f);
	EXPECT_EQ(c.GetMaterial(300), 0.5f);
	c.SetMaterial(400, 0.9f);
	EXPECT_EQ(c.GetMaterialCount(), 401u);
	EXPECT_EQ(c.GetMaterial(399), 0.5f);
	EXPECT_EQ(c.GetMaterial(400), 0.9f);

	CTriangle tri;
	// The top bit is not part of the material: 0x80000007 must give 7.
	tri.m_uiSurface = 0x80000007u;
	CPolyPlaneConvex poly;
	poly.m_iMaterial = 4;
	CCollisionBodySphere body(1.0f);
	body.m_uiMaterial = 6;
	// The pointers are added one by one and none is cleared, so each step shows that the new one
	// outranks those before it: triangle, then polygon, then body, then the fallback.
	SColHit hit;
	EXPECT_EQ(GetHitMaterial(hit, 11), 11u);
	hit.m_pBody = &body;
	EXPECT_EQ(GetHitMaterial(hit, 11), 6u);
	hit.m_pPolygon = &poly;
	EXPECT_EQ(GetHitMaterial(hit, 11), 4u);
	hit.m_pTriangle = &tri;
	EXPECT_EQ(GetHitMaterial(hit, 11), 7u);
}

TEST_F(CollisionSystemTest, BodiesAreMadeByShapeAndRemovedDeepestFirst) {
	CCollision& c = *m_spCollision;
	// Shape 6 is refused here only because it comes without a node; with one, just below, it makes
	// a mesh body.
	for (UI32 shape : {5u, 7u, 6u})
		EXPECT_EQ(c.CreateBody(shape, Vec3f(1, 2, 3)), nullptr) << shape;
	TSmartPtr<CSGPolyShape> spNode = MakeRef<CSGPolyShape>("bare");
	CCollisionBody* pMesh = c.CreateBody(6, Vec3f(), spNode);
	ASSERT_NE(pMesh, nullptr);
	EXPECT_EQ(pMesh->GetShape(), COLLISION_MESH);
	CCollisionBody* pSmooth = c.CreateBody(2, Vec3f(1, 2, 3));
	ASSERT_NE(pSmooth, nullptr);
	EXPECT_FLOAT_EQ(static_cast<CCollisionBodySmoothBox*>(pSmooth)->m_fRounding, 0.35f);
	EXPECT_EQ(pSmooth->m_pCollision, &c);
	c.RemoveBody(pMesh);
	c.RemoveBody(pSmooth);
	c.RemoveBody(nullptr);

	std::vector<SDyingSphere*> died;
	SDyingSphere* chain[3];
	for (auto*& p : chain) {
		p = new SDyingSphere(0.5f, &died);
		c.Register(p, false);
	}
	chain[0]->m_pNext = chain[1];
	chain[1]->m_pNext = chain[2];
	// Placing the head files the whole chain, one link for each of the three bodies.
	chain[0]->SetTransform(At(12.5f, 2.5f, 2.5f));
	EXPECT_EQ(m_spStatic->GetLinksInUse(), 3u);
	// Removing the head destroys the bodies chained behind it too, from the tail forwards, so
	// chain holds dangling pointers from here on.
	c.RemoveBody(chain[0]);
	EXPECT_EQ(died, (std::vector<SDyingSphere*>{chain[2], chain[1], chain[0]}));
	EXPECT_EQ(m_spStatic->GetLinksInUse(), 0u);
}

TEST_F(CollisionSystemTest, EnablingRaisesTheBodyEventOncePerChange) {
	CCollision& c = *m_spCollision;
	SRecorder rec(c);
	// This body was never registered with the collision, so changing its state must raise no
	// event.
	CCollisionBodySphere loose(1.0f);
	c.SetBodyEnabled(&loose, false);
	loose.SetEnabled(false);
	EXPECT_TRUE(rec.bodies.empty());
	CCollisionBody* p = Sphere(1.0f, Vec3f(10, 2, 2));
	p->SetEnabled(false);
	p->SetEnabled(false);
	c.SetBodyEnabled(p, false);
	p->SetEnabled(true);
	// Four calls give two events: the first disable and the enable. The two repeated disables
	// change nothing.
	EXPECT_EQ(rec.bodies, (std::vector<CCollisionBody*>{p, p}));
	EXPECT_FALSE(p->HasFlag(CCollisionBody::FLAG_DISABLED));
	c.RemoveBody(p);
}

TEST_F(CollisionSystemTest, ClearRemovesEveryFiledBodyAndTheSolver) {
	CCollision& c = *m_spCollision;
	// The spheres write to this list as they die, so Clear has to destroy them before it goes out
	// of scope.
	std::vector<SDyingSphere*> died;
	for (float x : {5.0f, 40.0f, 120.0f}) {
		auto* p = new SDyingSphere(0.5f, &died);
		p->SetTransform(At(x, 2, 2));
		c.Register(p, true);
	}
	// A second attachment keeps one solver (ASan sees the first go).
	c.SetStaticCollision(m_spStatic);
	ASSERT_NE(c.GetSolver(), nullptr);
	c.Clear();
	EXPECT_EQ(died.size(), 3u);
	EXPECT_EQ(c.GetSolver(), nullptr);
	EXPECT_EQ(c.GetStaticCollision(), nullptr);
	EXPECT_EQ(m_spStatic->GetLinksInUse(), 0u);
	EXPECT_EQ(m_spStatic->GetRuntimeCellCount(), 0u);
}

TEST(CollisionWithoutStatic, EveryQueryAnswersFalseAndNoContactIsMade) {
	TSmartPtr<CCollision> sp = new CCollision();
	SRecorder rec(*sp);
	CCollisionBody* pA = sp->CreateSphere(1.0f);
	CCollisionBody* pB = sp->CreateSphere(1.0f);
	// The spheres overlap by far, 0.5 apart with radii summing to 2, so the missing static
	// collision is what prevents the contact.
	pA->UpdateTransform(At(0.5f, 0, 0));
	pB->UpdateTransform(At(0, 0, 0));
	sp->Update();
	EXPECT_TRUE(rec.contacts.empty());
	EXPECT_FALSE(sp->SegmentTest(Vec3f(0, 5, 0), Vec3f(0, -5, 0), 1, true));
	EXPECT_FALSE(sp->SegmentHit(Vec3f(0, 5, 0), Vec3f(0, -5, 0), 1, true));
	SColRay ray;
	ray.m_vStart = Vec3f(0, 5, 0);
	ray.m_bTestObjects = 1;
	EXPECT_FALSE(sp->RayCast(ray));
	EXPECT_FALSE(sp->QueryCandidates(Vec3f(), GATHER_BODIES, 10.0f));
	sp->RemoveBody(pA);
	sp->RemoveBody(pB);

	// A static collision that has no grid yet: bodies are simply not filed.
	TSmartPtr<CStaticCollision> spBare = new CStaticCollision();
	sp->SetStaticCollision(spBare);
	CCollisionBody* pC = sp->CreateSphere(1.0f);
	pC->SetTransform(At(3, 0, 3));
	pC->UpdateTransform(At(3.5f, 0, 3));
	sp->Update();
	EXPECT_EQ(spBare->GetLinksInUse(), 0u);
	EXPECT_EQ(spBare->GetRuntimeCellCount(), 0u);
	EXPECT_TRUE(rec.contacts.empty());
	sp->RemoveBody(pC);
}
