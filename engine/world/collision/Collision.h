/*
 * Collision.h: CCollision, the collision system of one world. It files
 * collision bodies into the cells of the world's static collision grid,
 * finds the contacts of the bodies moved since the last pass (Update) and
 * raises them through m_evContact, and answers segment and ray queries
 * against static triangles, convex polygons and bodies (CollisionQuery.cpp).
 * m_Hit, the candidate sets and a ray's results are scratch: valid until
 * the next query or contact on the same system; callers copy what they keep.
 * The game world's collision overrides the four virtual queries. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Link.h"
#include "engine/core/object/Event.h"
#include "engine/world/collision/StaticCollision.h"

namespace vorn {

class CCollisionBody;

// The hit data of a contact or a segment crossing.
struct SColHit {
	Vec3f m_vPointA;
	// On the other side, in the candidate's frame (world plus m_vOffset).
	Vec3f m_vPointB;
	// The direction in which body A must move to leave the other side.
	Vec3f m_vNormal;
	// Penetration depth; for segment hits the fraction along the segment.
	float m_fDepth = 0.0f;
	CTriangle* m_pTriangle = nullptr;
	CPolyPlaneConvex* m_pPolygon = nullptr;
	CCollisionBody* m_pBody = nullptr;
	// The wrap translation the candidate was tested under.
	Vec3f m_vOffset;
};

struct CColContact {
	CCollisionBody* m_pBodyA; // the moved body whose pass found the contact
	CCollisionBody* m_pBodyB; // null against a static triangle or polygon
	SColHit* m_pHit;          // null for an overlap of an intersection-only body
};

// A ray cast's request and result.
struct SColRay {
	Vec3f m_vStart;
	Vec3f m_vEnd;
	UI8 m_bTestRoad = 0;    // OR-ed into the gather flags (1: primary triangles)
	UI8 m_bTestWalls = 0;   // secondary triangles
	UI8 m_bTestObjects = 0; // bodies
	// A body holding the start is passed over when its centre lies behind the start.
	UI8 m_bFrontOnly = 0;
	const void* m_pIgnore = nullptr; // bodies whose user data is this are skipped
	float m_fFraction = 0.0f;
	CTriangle* m_pTriangle = nullptr;
	CPolyPlaneConvex* m_pPolygon = nullptr;
	CCollisionBody* m_pBody = nullptr;
	UI32 m_uiGroup = 1; // a body is tested only when its group shares a bit
};

// A segment as a convex: its support is the end farther along the direction.
class CCollisionSegment : public IConvex {
public:
	CCollisionSegment(const Vec3f& vStart, const Vec3f& vEnd);
	Vec3f Support(const Vec3f& vDir) const override { return (m_vStart - m_vEnd).Dot(vDir) > 0.0f ? m_vStart : m_vEnd; }
	Vec3f GetCenter() const override { return (m_vStart + m_vEnd) * 0.5f; }
	// The distance from the start to the segment's point nearest to p.
	float Distance(const Vec3f& p) const override;

	Vec3f m_vStart;
	Vec3f m_vEnd;
	Vec3f m_vDir; // unit, or the plain difference when the length is at most 0.0001
	float m_fLength;
	float m_fInvLength; // FLT_MAX when the length is at most 0.0001
};

// Whether the segment crosses the triangle (or polygon) from its front to
// its back; a crossing writes the hit: the point twice, the plane normal,
// the fraction as depth, and what was crossed.
bool IntersectSegmentTriangle(const CCollisionSegment& seg, CTriangle& tri, SColHit& hit);
bool IntersectSegmentPolygon(const CCollisionSegment& seg, CPolyPlaneConvex& poly, SColHit& hit);

// The object a body belongs to: a rigid body's owner, else the user data.
void* GetBodyOwner(const CCollisionBody* pBody);
// The hit triangle's surface (without its mark bit), else the polygon's
// material, else the body's, else the fallback.
UI32 GetHitMaterial(const SColHit& hit, UI32 uiFallback);

class CCollision : public CRefObject {
public:
	static constexpr UI32 MATERIAL_COUNT = 256;

	CCollision();
	CCollision(const CCollision&) = delete;
	CCollision& operator=(const CCollision&) = delete;
	~CCollision() override;

	// ---- set-up ----
	// Attaches the grid (null: nothing), makes the solver and resets the
	// material table to 256 entries of the default.
	void SetStaticCollision(CStaticCollision* pStatic);
	CStaticCollision* GetStaticCollision() const { return m_spStatic.Get(); }
	// Empties the static collision's run-time contents (removing every body
	// still filed), lets it go and drops the solver.
	void Clear();
	float& GetMaterial(UI32 uiMaterial) {
		return uiMaterial < m_aMaterials.GetCount() ? m_aMaterials[uiMaterial] : m_fDefaultMaterial;
	}
	float GetMaterial(UI32 uiMaterial) const {
		return uiMaterial < m_aMaterials.GetCount() ? m_aMaterials[uiMaterial] : m_fDefaultMaterial;
	}
	void SetMaterial(UI32 uiMaterial, float fValue);
	UI32 GetMaterialCount() const { return m_aMaterials.GetCount(); }
	IEPA* GetSolver() const { return m_pEPA; }

	// ---- bodies (registered without making cells; removed by RemoveBody) ----
	// Shapes 0 to 4 from params, 6 from the polygon-shape node; null
	// otherwise and for a mesh without a node.
	CCollisionBody* CreateBody(UI32 uiShape, const Vec3f& vParams, CSGPolyShape* pNode = nullptr);
	CCollisionBody* CreateSphere(float fRadius);
	CCollisionBody* CreateSmoothBox(const Vec3f& vHalfExtents, float fRounding);
	CCollisionBody* CreateCapsule(float fRadius, float fHalfLength);
	CCollisionBody* CreateMesh(CSGPolyShape* pNode);
	// The bodies chained after it first (deepest first), then the body:
	// each unfiled and deleted.
	void RemoveBody(CCollisionBody* pBody);
	// Files the body at its position; bCreate makes missing cells where it
	// reaches at most CStaticCollision::MAX_BODY_CELLS of them.
	void Register(CCollisionBody* pBody, bool bCreate);
	void Unregister(CCollisionBody* pBody);
	// Puts the body at the head of the moved list for the next contact pass.
	void MarkMoved(CCollisionBody* pBody);
	// For a registered body whose state differs: sets or clears the
	// disabled bit and raises m_evBody.
	void SetBodyEnabled(CCollisionBody* pBody, bool bEnabled);
	TDoubleLinkList<CCollisionBody>& GetMovedBodies() { return m_lMoved; }

	// ---- contacts ----
	// The contact pass over the bodies moved since the last one.
	void Update();
	// The overlap test (GJK only) of A moved by the offset against B.
	bool TestOverlap(CCollisionBody* pA, CCollisionBody* pB, const Vec3f& vOffset);
	// The penetration of A moved by the offset into B, into m_Hit.
	bool ComputeContact(CCollisionBody* pA, CCollisionBody* pB, const Vec3f& vOffset);

	// ---- queries ----
	// Whether the segment crosses a static triangle of the selected kinds;
	// m_Hit holds the crossing.
	virtual bool SegmentTest(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls);
	// The nearest crossing within the first cell that has one, into m_Hit.
	virtual bool SegmentHit(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls);
	// The nearest triangle, polygon or body along the ray.
	virtual bool RayCast(SColRay& ray);
	// The static collision's candidates of a sphere; null without one.
	virtual CStaticCollision::ICandidates::Ptr QueryCandidates(const Vec3f& vCentre, UI32 uiKinds, float fRadius);

	// The visitors candidate sets are handed to: they do nothing here.
	void VisitBody(CCollisionBody*, const Vec3f&) {}
	void VisitTriangle(CTriangle*, const Vec3f&) {}
	void VisitConvex(CPolyPlaneConvex*, const Vec3f&) {}

	TEventHandler<CColContact> m_evContact;
	TEventHandler<CCollisionBody> m_evBody;
	SColHit m_Hit;

protected:
	// Called for each cell a walk enters; false ends the walk.
	class ICellVisitor {
	public:
		virtual bool Visit(CStaticCollision::SCell& cell) = 0;

	protected:
		~ICellVisitor() {}
	};
	// The cells the segment crosses, in the order it crosses them; every
	// mark a gather of the kinds (the GATHER_ bits) sets in them is cleared
	// at the end.
	void WalkSegment(const Vec3f& vFrom, const Vec3f& vTo, ICellVisitor& visitor, UI32 uiKinds = ~0u);

private:
	void UnfileBody(CCollisionBody* pBody);
	// Whether the body, filed here, reaches the same range of cells from
	// where it is as from where it was filed (never across a wrap region).
	bool StaysInCells(const CCollisionBody* pBody) const;
	// False when the cell holds no link of the body.
	static bool MoveLinkToHead(CStaticCollision::SCell& cell, const CCollisionBody* pBody);
	void CollideBody(CCollisionBody* pA, CStaticCollision::ICandidates& candidates);
	void CollidePolygon(CCollisionBody* pA, CPolyPlaneConvex& poly, const Vec3f& vOffset);
	void CollideTriangle(CCollisionBody* pA, CTriangle& tri, const Vec3f& vOffset);
	// True when the pair never touches: one body, or the same owner.
	static bool SameOwner(const CCollisionBody* pA, const CCollisionBody* pB);
	void Raise(CCollisionBody* pA, CCollisionBody* pB, SColHit* pHit);

	IEPA* m_pEPA;
	TSmartPtr<CStaticCollision> m_spStatic;
	TDoubleLinkList<CCollisionBody> m_lMoved;
	float m_fHalfCellDiagonal;
	TArray<float> m_aMaterials;
	float m_fDefaultMaterial;
};

} // namespace vorn
