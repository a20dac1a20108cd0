/*
 * Places collision bodies and supplies the geometry of the sphere, box, smooth box, cylinder and
 * capsule. SetTransform refiles a registered body at once, while UpdateTransform only marks it as
 * moved and leaves contacts and refiling to CCollision::Update. Both place the bodies chained
 * through m_pNext first. Support returns a shape's farthest world point along a direction, and
 * Distance is negative inside the shape. Each constructor sets m_fBoundRadius, which the grid uses
 * to find the cells a body reaches.
 */
#include "engine/world/collision/CollisionBody.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/world/collision/Collision.h"

#include <algorithm>
#include <cmath>

namespace vorn {

// ---- the base ----------------------------------------------------------------------------

CCollisionBody::CCollisionBody(eCollisionShape eShape)
	: m_fBoundRadius(0.0f), m_pNext(nullptr), m_pCollision(nullptr), m_eShape(eShape),
	  m_mTransform(Matrix43::Identity()), m_pLocalOffset(nullptr), m_pUserData(nullptr), m_uiMaterial(0),
	  m_uiGroup(1) {
	// Road testing is off at first, so Update gathers no primary triangles for the body until
	// FLAG_TEST_ROAD is set.
	m_bfFlags = FLAG_TEST_WALLS | FLAG_TEST_OBJECTS;
}

// Only the offset is owned here; the chained bodies are deleted by CCollision::RemoveBody.
CCollisionBody::~CCollisionBody() { delete m_pLocalOffset; }

float CCollisionBody::GetMaterialValue() const { return m_pCollision ? m_pCollision->GetMaterial(m_uiMaterial) : 0.0f; }

bool CCollisionBody::Read(CStreamReader& reader) {
	// Everything is read into locals first, so a short stream leaves the body unchanged.
	UI32 aWords[3];
	Matrix43 m;
	if (!reader.Read(aWords, sizeof(aWords)) || !reader.ReadMatrix43(m))
		return false;
	m_bfFlags = aWords[0];
	m_uiGroup = aWords[1];
	m_uiMaterial = aWords[2];
	m_mTransform = m;
	// Equal positions mean that loading does not count as motion. No cell is touched here.
	m_vFiledPos = m_vLastPos = GetPosition();
	return true;
}

bool CCollisionBody::Write(CStreamWriter& writer) const {
	// The order must match Read. The local offset, the user data and the chain are not stored.
	const UI32 aWords[3] = {m_bfFlags, m_uiGroup, m_uiMaterial};
	return writer.Write(aWords, sizeof(aWords)) && writer.WriteMatrix43(m_mTransform);
}

void CCollisionBody::SetTransform(const Matrix43& m) {
	if (m_pNext)
		m_pNext->SetTransform(m);
	// Kept in a local because Unregister clears m_pCollision.
	CCollision* pCollision = m_pCollision;
	if (pCollision)
		pCollision->Unregister(this);
	m_mTransform = Placed(m);
	// The last position is the new one, so a jump leaves no motion behind. Unregister has also
	// dropped a pending moved mark, so the jump alone brings no contact pass.
	m_vLastPos = GetPosition();
	if (pCollision)
		pCollision->Register(this, true);
}

void CCollisionBody::UpdateTransform(const Matrix43& m) {
	if (m_pNext)
		m_pNext->UpdateTransform(m);
	// Taken before the move: going from x = 1 to x = 3 leaves 1 here, where SetTransform would
	// leave 3. The body stays filed at its old place until the next pass.
	m_vLastPos = GetPosition();
	m_mTransform = Placed(m);
	if (m_pCollision)
		m_pCollision->MarkMoved(this);
}

void CCollisionBody::MoveChain(const Matrix43& m) {
	if (m_pNext)
		m_pNext->MoveChain(m);
	CCollision* pCollision = m_pCollision;
	if (!pCollision) {
		SetTransform(m);
		return;
	}
	// Unregistering first makes SetTransform see no collision system, so this body is filed just
	// once, by the Register call below.
	pCollision->Unregister(this);
	SetTransform(m);
	pCollision->Register(this, true);
}

void CCollisionBody::SetLocalOffset(const Matrix43& m) {
	// Allocated on first use and overwritten afterwards. Storing the offset does not move the
	// body.
	if (!m_pLocalOffset)
		m_pLocalOffset = new Matrix43();
	*m_pLocalOffset = m;
}

void CCollisionBody::SetEnabled(bool bEnabled) {
	// A body outside a collision system keeps its state, as does one already in the state asked
	// for.
	if (!m_pCollision || HasFlag(FLAG_DISABLED) == !bEnabled)
		return;
	m_pCollision->SetBodyEnabled(this, bEnabled);
	SetFlag(FLAG_DISABLED, !bEnabled);
}

Vec3f CCollisionBody::GetExtents() const {
	switch (m_eShape) {
	case COLLISION_SPHERE: {
		const float r = static_cast<const CCollisionBodySphere*>(this)->m_fSphereRadius;
		return Vec3f(r, r, r);
	}
	case COLLISION_BOX:
		return static_cast<const CCollisionBodyBox*>(this)->m_vHalfExtents;
	case COLLISION_SMOOTH_BOX: {
		const auto* p = static_cast<const CCollisionBodySmoothBox*>(this);
		// The stored extents are those of the core, so the rounding is added back: a half extent
		// of 1 with a rounding of 0.35 is stored as 0.65 and returned as 1.
		return p->m_vHalfExtents + Vec3f(p->m_fRounding, p->m_fRounding, p->m_fRounding);
	}
	case COLLISION_CYLINDER: {
		const auto* p = static_cast<const CCollisionBodyCylinder*>(this);
		return Vec3f(p->m_fRadius, p->m_fHalfHeight, p->m_fRadius);
	}
	case COLLISION_CAPSULE: {
		const auto* p = static_cast<const CCollisionBodyCapsule*>(this);
		return Vec3f(p->m_fRadius, p->m_fHalfLength, p->m_fRadius);
	}
	case COLLISION_MESH:
		return static_cast<const CCollisionBodyMesh*>(this)->m_vHalfExtents;
	}
	return Vec3f(1.0f, 1.0f, 1.0f);
}

Vec3f CCollisionBody::ToLocal(const Vec3f& vPoint) const {
	const Vec3f q = vPoint - GetPosition();
	// Dot products with the rows undo the rotation only while the rows are unit length and
	// perpendicular.
	return Vec3f(q.Dot(m_mTransform.Row(0)), q.Dot(m_mTransform.Row(1)), q.Dot(m_mTransform.Row(2)));
}

// ---- sphere ------------------------------------------------------------------------------

CCollisionBodySphere::CCollisionBodySphere(float fRadius) : CCollisionBody(COLLISION_SPHERE), m_fSphereRadius(fRadius) {
	m_fBoundRadius = fRadius;
}

void CCollisionBodySphere::SetRadius(float fRadius) {
	CCollision* pCollision = m_pCollision;
	// The body must leave its cells while m_fBoundRadius still has the old value, since unfiling
	// uses it to find them.
	if (pCollision)
		pCollision->Unregister(this);
	m_fSphereRadius = fRadius;
	m_fBoundRadius = fRadius;
	if (pCollision)
		pCollision->Register(this, false);
}

// ---- boxes -------------------------------------------------------------------------------

namespace {

// A zero projection takes the negative side.
Vec3f BoxSupport(const Matrix43& m, const Vec3f& e, const Vec3f& vDir) {
	Vec3f p = m.Row(3);
	const float ae[3] = {e.x, e.y, e.z};
	// Each axis adds its full half extent on the side vDir points to, which ends at a corner of
	// the box.
	for (int i = 0; i < 3; ++i) {
		const Vec3f axis = m.Row(i);
		p += axis * (vDir.Dot(axis) > 0.0f ? ae[i] : -ae[i]);
	}
	return p;
}

float BoxDistance(const Vec3f& q, const Vec3f& e) {
	// Each entry is the signed distance past one pair of faces. For half extents of 1, the point
	// (4, 5, 0) gives 3, 4 and -1, so the distance is 5; (0.5, 0, 0) gives -0.5, the nearest face.
	const float a[3] = {std::fabs(q.x) - e.x, std::fabs(q.y) - e.y, std::fabs(q.z) - e.z};
	float outside = 0.0f;
	bool bOutside = false;
	for (float v : a)
		if (v > 0.0f) {
			outside += v * v;
			bOutside = true;
		}
	if (bOutside)
		return std::sqrt(outside);
	return std::max(a[0], std::max(a[1], a[2]));
}

} // namespace

CCollisionBodyBox::CCollisionBodyBox(const Vec3f& vHalfExtents) : CCollisionBody(COLLISION_BOX), m_vHalfExtents(vHalfExtents) {
	m_fBoundRadius = vHalfExtents.Length();
}

bool CCollisionBodyBox::IsInside(const Vec3f& vPoint) const {
	const Vec3f q = ToLocal(vPoint);
	// A point exactly on a face counts as inside.
	return std::fabs(q.x) - m_vHalfExtents.x <= 0.0f && std::fabs(q.y) - m_vHalfExtents.y <= 0.0f &&
		std::fabs(q.z) - m_vHalfExtents.z <= 0.0f;
}

Vec3f CCollisionBodyBox::Support(const Vec3f& vDir) const { return BoxSupport(m_mTransform, m_vHalfExtents, vDir); }

float CCollisionBodyBox::Distance(const Vec3f& vPoint) const { return BoxDistance(ToLocal(vPoint), m_vHalfExtents); }

// A rounding wider than a thin side would leave a negative core extent,
// which turns the support point inside out; the core stops at a flat plate.
CCollisionBodySmoothBox::CCollisionBodySmoothBox(const Vec3f& vHalfExtents, float fRounding)
	: CCollisionBody(COLLISION_SMOOTH_BOX),
	  m_vHalfExtents(std::max(vHalfExtents.x - fRounding, 0.0f), std::max(vHalfExtents.y - fRounding, 0.0f),
					 std::max(vHalfExtents.z - fRounding, 0.0f)),
	  m_fRounding(fRounding) {
	// Uses the full extents passed in, not the reduced core, so the radius also covers a core side
	// that was held at zero.
	m_fBoundRadius = vHalfExtents.Length() + fRounding;
}

Vec3f CCollisionBodySmoothBox::Support(const Vec3f& vDir) const {
	// vDir must be unit length, or the rounding is scaled along with it.
	return BoxSupport(m_mTransform, m_vHalfExtents, vDir) + vDir * m_fRounding;
}

float CCollisionBodySmoothBox::Distance(const Vec3f& vPoint) const {
	return BoxDistance(ToLocal(vPoint), m_vHalfExtents) - m_fRounding;
}

// ---- cylinder and capsule ----------------------------------------------------------------

CCollisionBodyCylinder::CCollisionBodyCylinder(float fRadius, float fHalfHeight)
	: CCollisionBody(COLLISION_CYLINDER), m_fRadius(std::max(fRadius, 0.0f)), m_fHalfHeight(std::max(fHalfHeight, 0.0f)) {
	m_fBoundRadius = std::sqrt(fRadius * fRadius + fHalfHeight * fHalfHeight);
}

bool CCollisionBodyCylinder::IsInside(const Vec3f& vPoint) const {
	const Vec3f q = ToLocal(vPoint);
	// A point on an end cap's plane passes, but one exactly on the round side fails the strict
	// test below.
	if (std::fabs(q.y) > m_fHalfHeight)
		return false;
	return q.x * q.x + q.z * q.z < m_fRadius * m_fRadius;
}

Vec3f CCollisionBodyCylinder::Support(const Vec3f& vDir) const {
	const Vec3f y = m_mTransform.Row(1);
	const float dy = vDir.Dot(y);
	Vec3f p = GetPosition() + y * (dy > 0.0f ? m_fHalfHeight : -m_fHalfHeight);
	// Along the axis the sideways part vanishes and the cap's centre is returned, which avoids
	// dividing by a length near zero. The limit assumes a unit vDir.
	if (std::fabs(dy) < 1.0f - 0.0001f) {
		const Vec3f side = vDir - y * dy;
		const float len = side.Length();
		if (len > 0.0f)
			p += side * (m_fRadius / len);
	}
	return p;
}

float CCollisionBodyCylinder::Distance(const Vec3f& vPoint) const {
	const Vec3f q = ToLocal(vPoint);
	// a is the distance past the caps and b past the round side. Values of 3 and 4 lie off the rim
	// and give 5; -1 and -0.2 lie inside and give -0.2.
	const float a = std::fabs(q.y) - m_fHalfHeight;
	const float b = std::sqrt(q.x * q.x + q.z * q.z) - m_fRadius;
	if (a > 0.0f)
		return b > 0.0f ? std::sqrt(a * a + b * b) : a;
	return b > 0.0f ? b : std::max(a, b);
}

CCollisionBodyCapsule::CCollisionBodyCapsule(float fRadius, float fHalfLength)
	: CCollisionBody(COLLISION_CAPSULE), m_fRadius(std::max(fRadius, 0.0f)), m_fHalfLength(std::max(fHalfLength, 0.0f)) {
	m_fBoundRadius = fRadius + fHalfLength;
}

Vec3f CCollisionBodyCapsule::Support(const Vec3f& vDir) const {
	const Vec3f y = m_mTransform.Row(1);
	// The end of the core segment that vDir favours, pushed out by the radius; this too needs a
	// unit vDir.
	return GetPosition() + y * (vDir.Dot(y) > 0.0f ? m_fHalfLength : -m_fHalfLength) + vDir * m_fRadius;
}

float CCollisionBodyCapsule::Distance(const Vec3f& vPoint) const {
	const Vec3f y = m_mTransform.Row(1);
	const Vec3f c = GetPosition();
	float t = (vPoint - c).Dot(y);
	// Clamps to the core segment. With a half length of 2 and a radius of 0.5, a point 5 along the
	// axis is measured from 2 and gives 3 - 0.5 = 2.5.
	t = t < -m_fHalfLength ? -m_fHalfLength : (t > m_fHalfLength ? m_fHalfLength : t);
	return (vPoint - (c + y * t)).Length() - m_fRadius;
}

} // namespace vorn
