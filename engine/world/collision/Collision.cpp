/*
 * Files collision bodies into the cells of a grid and turns moved bodies into contact events. A
 * moved body waits in m_lMoved until Update gathers the candidates around its bounding sphere,
 * CollideBody tests them, and Register files the body anew and takes it off the list. Unfiling
 * finds a body's cells again from m_vFiledPos and m_fBoundRadius, so both must still describe the
 * last filing. The contact tests share m_Hit and shift body A by the candidate's wrap offset while
 * they run. The solver exists only between SetStaticCollision and Clear; without it the tests
 * report nothing.
 */
#include "engine/world/collision/Collision.h"

#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/Rigidbody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vorn {

// Null can mean no body, no user data, or a rigid body whose own owner is null.
void* GetBodyOwner(const CCollisionBody* pBody) {
	if (!pBody || !pBody->m_pUserData)
		return nullptr;
	if (IsKindOf(pBody->m_pUserData, &CRigidbody::s_ClassDesc))
		return static_cast<CRigidbody*>(pBody->m_pUserData)->m_pOwner;
	return pBody->m_pUserData;
}

UI32 GetHitMaterial(const SColHit& hit, UI32 uiFallback) {
	// The top bit is masked off, so a surface word of 0x80000005 gives 5.
	if (hit.m_pTriangle)
		return hit.m_pTriangle->m_uiSurface & ~0x80000000u;
	if (hit.m_pPolygon)
		return UI32(hit.m_pPolygon->m_iMaterial);
	if (hit.m_pBody)
		return hit.m_pBody->m_uiMaterial;
	return uiFallback;
}

// ---- set-up ------------------------------------------------------------------------------

CCollision::CCollision() : m_pEPA(nullptr), m_fHalfCellDiagonal(0.0f), m_fDefaultMaterial(0.5f) {}

CCollision::~CCollision() { Clear(); }

void CCollision::SetStaticCollision(CStaticCollision* pStatic) {
	if (!pStatic)
		return;
	m_spStatic = pStatic;
	// Register compares this with twice a body's bounding radius: half cells of (8, 8, 4) give 12,
	// so a body with a radius above 6 is tested against each cell.
	m_fHalfCellDiagonal = pStatic->GetHalfCellSize().Length();
	// Attaching again replaces the solver rather than leaking the first.
	delete m_pEPA;
	m_pEPA = new CEPA();
	m_aMaterials.SetCount(0);
	m_aMaterials.SetCount(MATERIAL_COUNT);
	for (float& f : m_aMaterials)
		f = 0.5f;
}

void CCollision::Clear() {
	// The grid is emptied while m_spStatic still holds it, because unfiling a body gathers its
	// cells through that pointer.
	if (m_spStatic)
		m_spStatic->ClearDynamic();
	m_spStatic = nullptr;
	while (CCollisionBody* pBody = m_lMoved.GetFirst())
		pBody->Unlink();
	delete m_pEPA;
	m_pEPA = nullptr;
}

void CCollision::SetMaterial(UI32 uiMaterial, float fValue) {
	// Gaps are filled with the default: with 256 entries, setting 258 appends 256, 257 and 258,
	// then writes the last. A failed Add gives up without storing the value.
	while (m_aMaterials.GetCount() <= uiMaterial)
		if (!m_aMaterials.Add(m_fDefaultMaterial))
			return;
	m_aMaterials[uiMaterial] = fValue;
}

// ---- bodies ------------------------------------------------------------------------------

CCollisionBody* CCollision::CreateBody(UI32 uiShape, const Vec3f& p, CSGPolyShape* pNode) {
	CCollisionBody* pBody = nullptr;
	switch (uiShape) {
	case COLLISION_SPHERE:
		pBody = new CCollisionBodySphere(p.x);
		break;
	case COLLISION_BOX:
		pBody = new CCollisionBodyBox(p);
		break;
	case COLLISION_SMOOTH_BOX:
		// The rounding is two thirds of the smallest half extent, capped at 0.35: a smallest side
		// of 0.3 gives 0.2, a side of 1 gives 0.35.
		pBody = new CCollisionBodySmoothBox(p, std::min(std::min(p.x, std::min(p.y, p.z)) * 0.6666667f, 0.35f));
		break;
	case COLLISION_CYLINDER:
		pBody = new CCollisionBodyCylinder(p.x, p.y);
		break;
	case COLLISION_CAPSULE:
		pBody = new CCollisionBodyCapsule(p.x, p.y);
		break;
	case COLLISION_MESH:
		// CreateMesh registers the body itself, so this case must not reach the Register call
		// below.
		return CreateMesh(pNode);
	default:
		return nullptr;
	}
	// The transform is still the identity, so the body is filed at the origin until it is placed.
	Register(pBody, false);
	return pBody;
}

CCollisionBody* CCollision::CreateSphere(float fRadius) { return CreateBody(COLLISION_SPHERE, Vec3f(fRadius, 0, 0)); }

CCollisionBody* CCollision::CreateSmoothBox(const Vec3f& vHalfExtents, float fRounding) {
	CCollisionBody* pBody = new CCollisionBodySmoothBox(vHalfExtents, fRounding);
	Register(pBody, false);
	return pBody;
}

CCollisionBody* CCollision::CreateCapsule(float fRadius, float fHalfLength) {
	return CreateBody(COLLISION_CAPSULE, Vec3f(fRadius, fHalfLength, 0));
}

CCollisionBody* CCollision::CreateMesh(CSGPolyShape* pNode) {
	if (!pNode)
		return nullptr;
	CCollisionBodyMesh* pBody = new CCollisionBodyMesh(pNode);
	Register(pBody, false);
	return pBody;
}

void CCollision::RemoveBody(CCollisionBody* pBody) {
	if (!pBody)
		return;
	// The link is cut before the rest of the chain is deleted, so this body never holds a pointer
	// to a freed one. A predecessor's m_pNext is not touched, so pass the head of a chain.
	CCollisionBody* pNext = pBody->m_pNext;
	pBody->m_pNext = nullptr;
	RemoveBody(pNext);
	UnfileBody(pBody);
	pBody->Unlink();
	pBody->m_pCollision = nullptr;
	delete pBody;
}

void CCollision::UnfileBody(CCollisionBody* pBody) {
	if (pBody->m_pCollision != this)
		return;
	// The same centre and radius as at filing lead back to the same cells. Whoever changes the
	// radius must unfile first, as CCollisionBodySphere::SetRadius does.
	CStaticCollision::ICandidates::Ptr spCells = QueryCandidates(pBody->m_vFiledPos, GATHER_CELLS, pBody->m_fBoundRadius);
	if (!spCells)
		return;
	for (UI32 i = 0; i < spCells->GetCellCount(); ++i) {
		CStaticCollision::SCell* pCell = spCells->GetCell(i);
		// Walking the address of each link pointer lets the head and a later link be cut out in
		// the same way.
		for (CStaticCollision::SBodyLink** ppLink = &pCell->m_pBodies; *ppLink; ppLink = &(*ppLink)->m_pNext)
			if ((*ppLink)->m_pBody == pBody) {
				CStaticCollision::SBodyLink* pLink = *ppLink;
				*ppLink = pLink->m_pNext;
				m_spStatic->FreeLink(pLink);
				break;
			}
	}
}

bool CCollision::StaysInCells(const CCollisionBody* pBody) const {
	if (pBody->m_pCollision != this || !m_spStatic || m_spStatic->HasWrap())
		return false;
	UI32 loFiled[3], hiFiled[3], lo[3], hi[3];
	// Both ranges use the current radius, so only the position can make them differ. A body filed
	// in columns 3 to 4 that now reaches 3 to 5 has left its range.
	m_spStatic->GetCellRange(pBody->m_vFiledPos, pBody->m_fBoundRadius, loFiled, hiFiled);
	m_spStatic->GetCellRange(pBody->GetPosition(), pBody->m_fBoundRadius, lo, hi);
	for (int i = 0; i < 3; ++i)
		if (lo[i] != loFiled[i] || hi[i] != hiFiled[i])
			return false;
	return true;
}

void CCollision::Register(CCollisionBody* pBody, bool bCreate) {
	// A body small against the cells is filed into every cell the sphere
	// reaches; a larger one only where its shape meets the cell.
	const bool bTest = m_fHalfCellDiagonal < 2.0f * pBody->m_fBoundRadius;
	// Most bodies stay within the cells they were filed into from one pass
	// to the next: each of their links moves to its list's head, where
	// unfiling and filing again would put a new one, without gathering the
	// cells of the old place as well.
	const bool bStays = !bTest && StaysInCells(pBody);
	if (!bStays)
		UnfileBody(pBody);
	// This is what empties the moved list during Update.
	if (pBody->GetList() == &m_lMoved)
		pBody->Unlink();
	// Set only now, because StaysInCells and UnfileBody above use the old value to tell whether
	// the body was filed here at all.
	pBody->m_pCollision = this;
	pBody->m_vFiledPos = pBody->GetPosition();
	CStaticCollision::ICandidates::Ptr spCells =
		QueryCandidates(pBody->m_vFiledPos, bCreate ? GATHER_CELLS | GATHER_CREATE : GATHER_CELLS, pBody->m_fBoundRadius);
	if (!spCells)
		return;
	for (UI32 i = 0; i < spCells->GetCellCount(); ++i) {
		CStaticCollision::SCell* pCell = spCells->GetCell(i);
		if (!pCell)
			continue;
		// An undecided test counts as overlap, so a doubtful cell gets a link rather than missing
		// the body.
		if (bTest && !TestOverlap(pBody, &m_spStatic->PlaceCellBox(*pCell, spCells->GetCellOffset(i)), Vec3f()))
			continue;
		// A cell in the same range may still hold no link, for instance after a failed allocation;
		// the body then gets a new one below.
		if (bStays && MoveLinkToHead(*pCell, pBody))
			continue;
		CStaticCollision::SBodyLink* pLink = m_spStatic->AllocLink();
		// A failed allocation leaves the body out of this cell only; the remaining cells are still
		// tried.
		if (!pLink)
			continue;
		pLink->m_pBody = pBody;
		pLink->m_pNext = pCell->m_pBodies;
		pCell->m_pBodies = pLink;
	}
}

bool CCollision::MoveLinkToHead(CStaticCollision::SCell& cell, const CCollisionBody* pBody) {
	// A list X, Y, B becomes B, X, Y. A link that is already first is cut out and put back, which
	// leaves the list as it was.
	for (CStaticCollision::SBodyLink** ppLink = &cell.m_pBodies; *ppLink; ppLink = &(*ppLink)->m_pNext)
		if ((*ppLink)->m_pBody == pBody) {
			CStaticCollision::SBodyLink* pLink = *ppLink;
			*ppLink = pLink->m_pNext;
			pLink->m_pNext = cell.m_pBodies;
			cell.m_pBodies = pLink;
			return true;
		}
	return false;
}

void CCollision::Unregister(CCollisionBody* pBody) {
	// Must run before m_pCollision is cleared, since UnfileBody ignores a body that does not point
	// to this system.
	UnfileBody(pBody);
	if (pBody->GetList() == &m_lMoved)
		pBody->Unlink();
	pBody->m_pCollision = nullptr;
}

void CCollision::MarkMoved(CCollisionBody* pBody) {
	// Marking a body twice before a pass leaves it in its place, so it is visited once.
	if (pBody->GetList() != &m_lMoved)
		m_lMoved.Prepend(pBody);
}

void CCollision::SetBodyEnabled(CCollisionBody* pBody, bool bEnabled) {
	if (!pBody || pBody->m_pCollision != this || pBody->HasFlag(CCollisionBody::FLAG_DISABLED) == !bEnabled)
		return;
	// The flag changes before the event, so handlers already see the new state.
	pBody->SetFlag(CCollisionBody::FLAG_DISABLED, !bEnabled);
	m_evBody.Raise(*pBody);
}

CStaticCollision::ICandidates::Ptr CCollision::QueryCandidates(const Vec3f& vCentre, UI32 uiKinds, float fRadius) {
	if (!m_spStatic)
		return CStaticCollision::ICandidates::Ptr();
	return m_spStatic->GatherSphere(vCentre, uiKinds, fRadius);
}

// ---- contacts ----------------------------------------------------------------------------

bool CCollision::SameOwner(const CCollisionBody* pA, const CCollisionBody* pB) {
	if (pA == pB)
		return true;
	// Without user data on A nothing is filtered; otherwise a pair whose
	// owners agree (both none included) never touches.
	return pA->m_pUserData && GetBodyOwner(pB) == GetBodyOwner(pA);
}

bool CCollision::TestOverlap(CCollisionBody* pA, CCollisionBody* pB, const Vec3f& vOffset) {
	if (!m_pEPA || SameOwner(pA, pB))
		return false;
	const Vec3f at = pA->GetPosition();
	// The position row is written directly, because SetTransform would refile the body. It must be
	// put back before returning, or A would stay displaced by the offset.
	pA->m_mTransform.SetRow(3, at + vOffset);
	const I32 answer = m_pEPA->Intersect(*pA, *pB);
	pA->m_mTransform.SetRow(3, at);
	// Undecided counts as overlap.
	return answer != 0;
}

bool CCollision::ComputeContact(CCollisionBody* pA, CCollisionBody* pB, const Vec3f& vOffset) {
	if (!m_pEPA || SameOwner(pA, pB))
		return false;
	const Vec3f at = pA->GetPosition();
	pA->m_mTransform.SetRow(3, at + vOffset);
	const bool bHit = m_pEPA->Solve(*pA, *pB);
	pA->m_mTransform.SetRow(3, at);
	if (!bHit)
		return false;
	// Reached only on a hit, so a miss leaves m_Hit as it was. Point A still includes the offset
	// here and m_vOffset is not set; CollideBody sees to both.
	m_Hit.m_vPointA = m_pEPA->GetPointA();
	m_Hit.m_vPointB = m_pEPA->GetPointB();
	m_Hit.m_vNormal = m_pEPA->GetNormal();
	m_Hit.m_fDepth = m_pEPA->GetDepth();
	m_Hit.m_pTriangle = nullptr;
	m_Hit.m_pPolygon = nullptr;
	m_Hit.m_pBody = pB;
	return true;
}

void CCollision::Raise(CCollisionBody* pA, CCollisionBody* pB, SColHit* pHit) {
	CColContact contact{pA, pB, pHit};
	m_evContact.Raise(contact);
}

void CCollision::Update() {
	TDoubleLinkIterator<CCollisionBody> it(m_lMoved);
	while (CCollisionBody* pBody = it.Next()) {
		// A disabled body skips the tests but is still refiled below, so its cells follow it.
		if (!pBody->HasFlag(CCollisionBody::FLAG_DISABLED)) {
			UI32 kinds = 0;
			if (pBody->HasFlag(CCollisionBody::FLAG_TEST_ROAD))
				kinds |= GATHER_PRIMARY;
			if (pBody->HasFlag(CCollisionBody::FLAG_TEST_WALLS))
				kinds |= GATHER_SECONDARY;
			if (pBody->HasFlag(CCollisionBody::FLAG_TEST_OBJECTS))
				kinds |= GATHER_BODIES;
			// The triangles CollideTriangle would turn away on their box are
			// left out as they are gathered: the same box about the same
			// sphere, so the same contacts in the same order.
			if (kinds & (GATHER_PRIMARY | GATHER_SECONDARY))
				kinds |= GATHER_NEAR;
			CStaticCollision::ICandidates::Ptr spCandidates =
				QueryCandidates(pBody->GetPosition(), kinds, pBody->m_fBoundRadius);
			if (spCandidates)
				CollideBody(pBody, *spCandidates);
		}
		// Refiling after the tests yields one contact per pair. If A and B both moved and A comes
		// first, A skips B as still listed; A then leaves the list, and B's pass can find it at
		// its new place.
		Register(pBody, true);
	}
}

void CCollision::CollideBody(CCollisionBody* pA, CStaticCollision::ICandidates& candidates) {
	const bool bRigidA = pA->m_pUserData && IsKindOf(pA->m_pUserData, &CRigidbody::s_ClassDesc);
	for (UI32 i = 0; i < candidates.GetBodyCount(); ++i) {
		CCollisionBody* pB = candidates.GetBody(i);
		const Vec3f offset = candidates.GetBodyOffset(i);
		// Both sides must ask for objects: A's flag decided whether bodies were gathered, B's is
		// checked here.
		if (!pB->HasFlag(CCollisionBody::FLAG_TEST_OBJECTS) || pB->HasFlag(CCollisionBody::FLAG_DISABLED))
			continue;
		// A moved body meets A from its own pass: one contact per pair.
		if (pB->GetList() == &m_lMoved)
			continue;
		// Asked last: it walks A's constraints.
		if (bRigidA && pB->m_pUserData && IsKindOf(pB->m_pUserData, &CRigidbody::s_ClassDesc) &&
			static_cast<CRigidbody*>(pA->m_pUserData)->IsConnectedTo(static_cast<CRigidbody*>(pB->m_pUserData)))
			continue;
		// One intersection-only body is enough to reduce the pair to a yes or no test, whose
		// contact carries no hit data.
		if (pA->HasFlag(CCollisionBody::FLAG_INTERSECTION_ONLY) || pB->HasFlag(CCollisionBody::FLAG_INTERSECTION_ONLY)) {
			if (TestOverlap(pA, pB, offset))
				Raise(pA, pB, nullptr);
		} else if (ComputeContact(pA, pB, offset)) {
			// Brings point A back from the shifted frame: with an offset of 100, a point found at
			// 111 belongs to A at 11. Point B stays in the candidate's frame.
			m_Hit.m_vPointA -= offset;
			m_Hit.m_vOffset = offset;
			Raise(pA, pB, &m_Hit);
		}
	}
	for (UI32 i = 0; i < candidates.GetConvexCount(); ++i)
		CollidePolygon(pA, *candidates.GetConvex(i), candidates.GetConvexOffset(i));
	if (m_spStatic)
		for (UI32 i = 0; i < candidates.GetTriangleCount(); ++i)
			CollideTriangle(pA, *candidates.GetTriangle(i), candidates.GetTriangleOffset(i));
}

void CCollision::CollidePolygon(CCollisionBody* pA, CPolyPlaneConvex& poly, const Vec3f& vOffset) {
	if (!m_pEPA)
		return;
	const Vec3f at = pA->GetPosition();
	pA->m_mTransform.SetRow(3, at + vOffset);
	const Vec3f& n = poly.m_vPlaneNormal;
	// c is A's deepest point against the normal. f and v are the signed plane distances of A's
	// lowest and highest points, so the test below passes only when A straddles the plane.
	const Vec3f c = pA->Support(-n);
	const float f = poly.m_fPlaneD + n.Dot(c);
	const float v = poly.m_fPlaneD + n.Dot(pA->Support(n));
	bool bHit = false;
	if (f < 0.0f && v > 0.0f) {
		const float depth = -f;
		bool bInside = true;
		float nearest = FLT_MAX;
		for (UI32 k = 0; k < poly.m_aVertices.GetCount() && k < poly.m_aEdgeNormals.GetCount(); ++k) {
			// The edge normals point outwards, so a value of zero or more puts c on or beyond that
			// edge. Otherwise -e is the distance to it.
			const float e = (c - poly.m_aVertices[k]).Dot(poly.m_aEdgeNormals[k]);
			if (e >= 0.0f) {
				bInside = false;
				break;
			}
			nearest = std::min(nearest, -e);
		}
		// The plane may decide only when leaving through the face is shorter than leaving over an
		// edge. With a depth of 0.1, a nearest edge at 0.5 takes the plane contact, while one at
		// 0.05 goes to the solver.
		if (bInside && nearest > depth) {
			// Deep inside the polygon's face: the plane alone gives the contact.
			m_Hit.m_vPointA = c - vOffset;
			m_Hit.m_vPointB = c + n * depth;
			m_Hit.m_vNormal = n;
			m_Hit.m_fDepth = depth;
			bHit = true;
		} else if (m_pEPA->Solve(*pA, poly)) {
			m_Hit.m_vPointA = m_pEPA->GetPointA() - vOffset;
			m_Hit.m_vPointB = m_pEPA->GetPointB();
			m_Hit.m_vNormal = m_pEPA->GetNormal();
			m_Hit.m_fDepth = m_pEPA->GetDepth();
			bHit = true;
		}
	}
	// A goes back to its real place before Raise, so handlers do not see the shifted position.
	pA->m_mTransform.SetRow(3, at);
	if (!bHit)
		return;
	// m_Hit is reused, so the other targets must be cleared: GetHitMaterial looks at the triangle
	// first and would take a stale one.
	m_Hit.m_pTriangle = nullptr;
	m_Hit.m_pPolygon = &poly;
	m_Hit.m_pBody = nullptr;
	m_Hit.m_vOffset = vOffset;
	Raise(pA, nullptr, &m_Hit);
}

void CCollision::CollideTriangle(CCollisionBody* pA, CTriangle& tri, const Vec3f& vOffset) {
	if (!m_pEPA)
		return;
	const Vec3f at = pA->GetPosition();
	pA->m_mTransform.SetRow(3, at + vOffset);
	// A triangle whose box keeps clear of the body's bounding sphere cannot
	// touch it: the solver would only say so more slowly.
	const Vec3f c = at + vOffset;
	const float r = pA->m_fBoundRadius;
	float lo[3], hi[3];
	tri.GetBox(lo, hi);
	// The comparisons are strict, so a box that just touches the sphere still goes on to the
	// solver.
	if (lo[0] > c.x + r || hi[0] < c.x - r || lo[1] > c.y + r || hi[1] < c.y - r || lo[2] > c.z + r || hi[2] < c.z - r) {
		pA->m_mTransform.SetRow(3, at);
		return;
	}
	const Vec3f& n = tri.m_vNormal;
	// Both projections must be positive for the two shapes to overlap along the normal. For a
	// triangle at height 0 and a body from -0.1 to 1.9 they are 0.1 and 1.9; a body wholly on one
	// side fails one of them and spares the solver call.
	const Vec3f s1 = tri.Support(n) - pA->Support(-n);
	const Vec3f s2 = pA->Support(n) - tri.Support(-n);
	bool bHit = false;
	if (s1.Dot(n) > 0.0f && s2.Dot(n) > 0.0f && m_pEPA->Solve(*pA, tri)) {
		m_Hit.m_vPointA = m_pEPA->GetPointA() - vOffset;
		m_Hit.m_vPointB = m_pEPA->GetPointB();
		m_Hit.m_vNormal = m_pEPA->GetNormal();
		m_Hit.m_fDepth = m_pEPA->GetDepth();
		bHit = true;
	}
	pA->m_mTransform.SetRow(3, at);
	if (!bHit)
		return;
	m_Hit.m_pTriangle = &tri;
	m_Hit.m_pPolygon = nullptr;
	m_Hit.m_pBody = nullptr;
	m_Hit.m_vOffset = vOffset;
	Raise(pA, nullptr, &m_Hit);
}

} // namespace vorn
