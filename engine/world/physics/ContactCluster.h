/*
 * ContactCluster.h: CContactCluster, the contact manifold of one rigid body
 * with the world or with another body: up to four points that persist from
 * step to step (point 0 the deepest), refreshed by the collision system's
 * contacts and solved as a constraint with friction. Made on demand by the
 * solver; a cluster deletes itself when it runs out of points, when its
 * bodies rest, or when a body of it is placed anew.
 */
#pragma once

#include "engine/world/physics/Constraint.h"

namespace vorn {

class CPolyPlaneConvex;
class CTriangle;
struct SColHit;

class CContactCluster : public CConstraint {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 MAX_POINTS = 4;

	struct SPoint {
		Vec3f m_vALocal;
		// For a world cluster the surface point in world space.
		Vec3f m_vBLocal;
		Vec3f m_vAWorld;
		Vec3f m_vBWorld;
		Vec3f m_vNormalA;
		Vec3f m_vNormalB;
		Vec3f m_vNormal;
		float m_fDepth = 0.0f; // positive when penetrating
		// Prepare passes since the collision system last reported the point.
		UI32 m_uiAge = 0;
		SConstraintRow m_NormalRow;
		SConstraintRow m_FrictionRow;
		CTriangle* m_pTriangle = nullptr;
		CPolyPlaneConvex* m_pPolygon = nullptr;
		// Friction terms read only from the current state, which the
		// solver's passes leave alone: taken at a step's first pass that
		// needs them and kept for the second (valid per m_uiTermsReady).
		float m_fLimit = 0.0f; // L, the friction's limit
		float m_fSpinExcess = 0.0f; // world points: the spin above L
		float m_fRimShare = 0.0f; // world points: R, 1 at the rim
	};

	CContactCluster();

	void Prepare() override;
	void Solve() override;
	void SetBodies(CRigidbody* pA, CRigidbody* pB) override;
	void OnBodyMoved(CRigidbody* pBody) override;
	int GetKind() const override { return int(m_uiCount); }

	// A world cluster takes a contact whose normal agrees with its points'.
	bool AcceptsContact(const SColHit& hit) const;
	void AddContact(const SColHit& hit);
	float GetSeparation(SPoint& point, unsigned k);
	Vec3f GetRelativeVelocity(SPoint& point, unsigned k);

	SPoint m_aPoints[MAX_POINTS];
	UI32 m_uiCount;
	float m_fDeepest;
	float m_fArea;
	Vec3f m_vInvHalfExtentsA;
	Vec3f m_vInvHalfExtentsB;
	// A bit per point whose friction terms are taken; cleared whenever the
	// points change (Prepare, a contact added).
	UI32 m_uiTermsReady = 0;

private:
	void TakeFrictionTerms(SPoint& point, const Vec3f& gravity, float step);
	void InsertPoint(const SPoint& point);
	void ReplacePoint(const SPoint& candidate);
	void RemovePoint(UI32 i);
	void ComputeArea();
	// Removes the cluster; nothing may touch it afterwards.
	void RemoveSelf();
	// The static collision's wrap region per axis (zeros without one), read
	// once for a pass over the points: a solver pass measures every point
	// twice, and the chain to the region is four pointers long.
	struct SWrapSize {
		float m_afSize[3] = {0.0f, 0.0f, 0.0f};
	};
	SWrapSize GetWrapSize() const;
	// The wrap translation between two world points across the region.
	static Vec3f WrapOffset(const SWrapSize& wrap, const Vec3f& a, const Vec3f& b);
	// The separation, leaving the two world points it measured between for
	// a velocity read of the same state that follows it.
	float Separation(const SPoint& point, unsigned k, const SWrapSize& wrap, Vec3f& vA, Vec3f& vB);
	Vec3f RelativeVelocityAt(const Vec3f& vA, const Vec3f& vB, unsigned k);
	float FrictionOf(const SPoint& point) const;
};

} // namespace vorn
