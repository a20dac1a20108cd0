// Shared by the physics tests: a physics on the collision system of the
// fixtures' two-triangle floor (y = 0 over -20..20, cells of 5), boxes made
// as the ragdolls make their limbs (a rigid body with a box collision body
// naming it), the physical energy of a body and its tilt.
#pragma once

#include "tests/world/collision/CollisionTestUtil.h"

#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/ConstraintSolver.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/Rigidbody.h"

#include <cmath>
#include <vector>

namespace vorn::test {

inline Quatf AxisAngle(const Vec3f& u, float a) {
	const float s = std::sin(a * 0.5f);
	return Quatf(u.x * s, u.y * s, u.z * s, std::cos(a * 0.5f));
}

// Degrees between the body's up axis and the world's.
inline float TiltDegrees(CRigidbody& body) {
	const float c = body.GetStateMatrix(CRigidbody::CURRENT).Row(1).y;
	return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))) * 57.29578f;
}

// ½m|v|² + ½ωᵀIω + m·g·h from the current state (h the height above y = 0).
inline float PhysicalEnergy(CRigidbody& body, float fGravity = 9.8f) {
	SRigidbodyState& s = body.GetState(CRigidbody::CURRENT);
	const Vec3f v = s.GetLinearVelocity(body);
	const Matrix43& m = s.GetMatrix();
	const Vec3f w = s.GetAngularVelocity(body);
	const Vec3f wl(w.Dot(m.Row(0)), w.Dot(m.Row(1)), w.Dot(m.Row(2)));
	const Vec3f& I = body.m_vInertia;
	return 0.5f * body.m_fMass * v.LengthSq() + 0.5f * (I.x * wl.x * wl.x + I.y * wl.y * wl.y + I.z * wl.z * wl.z) +
		body.m_fMass * fGravity * s.m_vPosition.y;
}

inline const char* ListName(const CPhysics& physics, const CRigidbody& body) {
	if (physics.IsBodyActive(&body))
		return "active";
	if (physics.IsBodyFrozen(&body))
		return "frozen";
	return physics.IsBodyResting(&body) ? "sleeping" : "none";
}

// A physics whose collision system stands on a static collision; boxes and
// bodies made through it are given up when the fixture ends.
class PhysicsScene {
public:
	explicit PhysicsScene(CStaticCollision* pStatic) {
		m_spCollision = new CCollision();
		if (pStatic)
			m_spCollision->SetStaticCollision(pStatic);
		m_spPhysics = new CPhysics();
		m_spPhysics->SetCollision(m_spCollision.Get());
	}
	~PhysicsScene() {
		for (CRigidbody* p : m_apBodies) {
			CCollisionBody* pChain = p->GetCollision();
			m_spPhysics->DestroyBody(p);
			m_spCollision->RemoveBody(pChain);
		}
		m_spPhysics = nullptr;
		m_spCollision = nullptr;
	}
	PhysicsScene(const PhysicsScene&) = delete;
	PhysicsScene& operator=(const PhysicsScene&) = delete;

	// Each box has its own owner: bodies of one owner never touch.
	CRigidbody* AddBox(const Vec3f& at, const Vec3f& half, float mass, bool bActive, const Quatf& q = Quatf()) {
		CRigidbody* p = m_spPhysics->CreateBody(bActive);
		p->SetShape(half, &m_aOwners[m_apBodies.size() % 64], mass);
		CCollisionBody* pBox = m_spCollision->CreateBody(COLLISION_BOX, p->m_vHalfExtents);
		pBox->SetFlag(CCollisionBody::FLAG_TEST_ROAD | CCollisionBody::FLAG_TEST_WALLS | CCollisionBody::FLAG_TEST_OBJECTS);
		p->SetCollision(pBox);
		p->SetTransform(at, q);
		m_apBodies.push_back(p);
		return p;
	}
	// A body without collision, given up with the others.
	CRigidbody* AddBody(bool bActive) {
		CRigidbody* p = m_spPhysics->CreateBody(bActive);
		m_apBodies.push_back(p);
		return p;
	}
	void Step(int n = 1) {
		for (int i = 0; i < n; ++i)
			m_spPhysics->Update(CPhysics::STEP);
	}

	CPhysics& Physics() { return *m_spPhysics; }
	CCollision& Collision() { return *m_spCollision; }
	CConstraintSolver& Solver() { return *m_spPhysics->GetSolver(); }

private:
	TSmartPtr<CCollision> m_spCollision;
	TSmartPtr<CPhysics> m_spPhysics;
	std::vector<CRigidbody*> m_apBodies;
	char m_aOwners[64] = {};
};

// The floor fixture read once per test.
class PhysicsFixture : public CollisionFixture {
protected:
	PhysicsFixture() : m_spFloor(Load("stco_floor.stco")) {}
	TSmartPtr<CStaticCollision> m_spFloor;
};

} // namespace vorn::test
