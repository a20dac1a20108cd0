/*
 * CollisionBody.h: collision bodies, the convex volumes the collision
 * system files into its grid and tests against static geometry and each
 * other: sphere, oriented box, box with rounded edges, cylinder and capsule
 * along the body's y axis, and a point cloud made from a mesh. Each body is
 * an IConvex for the solvers. Bodies chain (m_pNext, not owned) into
 * compounds: every placement also places the bodies chained after it. A
 * registered body is removed only through its collision system.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/BitArray.h"
#include "engine/core/containers/Link.h"
#include "engine/core/math/Matrix.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/world/collision/Convex.h"

namespace vorn {

class CCollision;
class CStreamReader;
class CStreamWriter;
class IObject;
struct SVertexBuffer;

enum eCollisionShape : UI32 {
	COLLISION_SPHERE = 0,
	COLLISION_BOX = 1,
	COLLISION_SMOOTH_BOX = 2,
	COLLISION_CYLINDER = 3,
	COLLISION_CAPSULE = 4,
	COLLISION_MESH = 6,
};

class CCollisionBody : public TDoubleLink<CCollisionBody>, public CFlag, public IConvex {
public:
	// Flag bits of m_bfFlags.
	static constexpr UI32 FLAG_INTERSECTION_ONLY = 0x01;
	static constexpr UI32 FLAG_TEST_ROAD = 0x02;
	static constexpr UI32 FLAG_VISITED = 0x08;
	static constexpr UI32 FLAG_TEST_WALLS = 0x10;
	static constexpr UI32 FLAG_DISABLED = 0x20;
	static constexpr UI32 FLAG_TEST_OBJECTS = 0x40;
	static constexpr UI32 FLAG_SOLID = 0x80;
	// Set on the level's own bodies that the static collision writes back.
	static constexpr UI32 FLAG_STORED = 0x100;

	explicit CCollisionBody(eCollisionShape eShape);
	CCollisionBody(const CCollisionBody&) = delete;
	CCollisionBody& operator=(const CCollisionBody&) = delete;
	~CCollisionBody() override;

	// While registered, the system's value of the body's material; else 0.
	virtual float GetMaterialValue() const;
	virtual bool IsInside(const Vec3f& vPoint) const = 0;
	// Flags, group, material and transform; Read also takes the position as
	// the filed and last positions.
	virtual bool Read(CStreamReader& reader);
	virtual bool Write(CStreamWriter& writer) const;
	virtual Vec3f GetPosition() const { return m_mTransform.Row(3); }

	Vec3f GetCenter() const override { return GetPosition(); }

	// A teleport of the body and its chain: no contacts.
	void SetTransform(const Matrix43& m);
	// A move of the body and its chain, tested at the next contact pass.
	void UpdateTransform(const Matrix43& m);
	// SetTransform with every registered body of the chain re-filed.
	void MoveChain(const Matrix43& m);
	// A copy of the offset, carried before the placement from the next one on.
	void SetLocalOffset(const Matrix43& m);
	void SetEnabled(bool bEnabled);
	// Half extents of a box around the shape in its own frame.
	Vec3f GetExtents() const;

	eCollisionShape GetShape() const { return m_eShape; }
	float GetBoundRadius() const { return m_fBoundRadius; }

	float m_fBoundRadius;
	CCollisionBody* m_pNext;
	CCollision* m_pCollision;
	eCollisionShape m_eShape;
	Vec3f m_vFiledPos;
	Vec3f m_vLastPos;
	Matrix43 m_mTransform;
	Matrix43* m_pLocalOffset;
	IObject* m_pUserData;
	UI32 m_uiMaterial;
	UI32 m_uiGroup;

protected:
	Matrix43 Placed(const Matrix43& m) const { return m_pLocalOffset ? *m_pLocalOffset * m : m; }
	// The point relative to the position, on the body's three axes.
	Vec3f ToLocal(const Vec3f& vPoint) const;
};

class CCollisionBodySphere : public CCollisionBody {
public:
	explicit CCollisionBodySphere(float fRadius);
	bool IsInside(const Vec3f& vPoint) const override { return Distance(vPoint) < 0.0f; }
	Vec3f Support(const Vec3f& vDir) const override { return GetPosition() + vDir * m_fSphereRadius; }
	float Distance(const Vec3f& vPoint) const override { return (vPoint - GetPosition()).Length() - m_fSphereRadius; }
	void SetRadius(float fRadius);

	float m_fSphereRadius;
};

class CCollisionBodyBox : public CCollisionBody {
public:
	explicit CCollisionBodyBox(const Vec3f& vHalfExtents);
	// A point on a face is inside.
	bool IsInside(const Vec3f& vPoint) const override;
	Vec3f Support(const Vec3f& vDir) const override;
	float Distance(const Vec3f& vPoint) const override;

	Vec3f m_vHalfExtents;
};

class CCollisionBodySmoothBox : public CCollisionBody {
public:
	// The outer half extents; the inner box is smaller by the rounding.
	CCollisionBodySmoothBox(const Vec3f& vHalfExtents, float fRounding);
	bool IsInside(const Vec3f& vPoint) const override { return Distance(vPoint) < 0.0f; }
	Vec3f Support(const Vec3f& vDir) const override;
	float Distance(const Vec3f& vPoint) const override;

	Vec3f m_vHalfExtents;
	float m_fRounding;
};

class CCollisionBodyCylinder : public CCollisionBody {
public:
	CCollisionBodyCylinder(float fRadius, float fHalfHeight);
	bool IsInside(const Vec3f& vPoint) const override;
	Vec3f Support(const Vec3f& vDir) const override;
	float Distance(const Vec3f& vPoint) const override;

	float m_fRadius;
	float m_fHalfHeight;
};

class CCollisionBodyCapsule : public CCollisionBody {
public:
	CCollisionBodyCapsule(float fRadius, float fHalfLength);
	bool IsInside(const Vec3f& vPoint) const override { return Distance(vPoint) < 0.0f; }
	Vec3f Support(const Vec3f& vDir) const override;
	float Distance(const Vec3f& vPoint) const override;

	float m_fRadius;
	float m_fHalfLength;
};

// A convex point cloud in the body's frame, made from the vertex buffers of
// a polygon-shape node. Its support is the first farthest point; it is never
// inside and has no distance.
class CCollisionBodyMesh : public CCollisionBody {
public:
	// What the body reads of a polygon-shape node: its parts' vertex buffers
	// (an entry may be null), its world transform and its local bound centre.
	struct SMeshSource {
		SVertexBuffer* const* m_ppBuffers = nullptr;
		UI32 m_nBuffers = 0;
		Matrix43 m_mWorld = Matrix43::Identity();
		Vec3f m_vBoundCenter;
	};

	CCollisionBodyMesh();
	// The body of a polygon-shape node (BuildFromNode).
	explicit CCollisionBodyMesh(CSGPolyShape* pNode);
	// Keeps the node and takes the points of its mesh's vertex buffers
	// (BuildFromBuffers with the node's world transform and local bound
	// centre); the body then stands at the bound centre's world position in
	// the node's rotation. A null node or one without a mesh leaves the body
	// empty, at the identity.
	void BuildFromNode(CSGPolyShape* pNode);
	// The points of every mappable buffer, carried back into the node's frame
	// about its bound centre, repeats removed (RemoveDuplicatePoints). A
	// source without points leaves the body as it was.
	void BuildFromBuffers(const SMeshSource& source);
	// The bound radius grows to the farthest point; the extents halve the
	// points' box.
	void UpdateBounds();

	bool IsInside(const Vec3f&) const override { return false; }
	Vec3f Support(const Vec3f& vDir) const override;
	float Distance(const Vec3f&) const override { return 0.0f; }
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;

	TArray<Vec3f> m_aPoints;
	Vec3f m_vHalfExtents;
	TSmartPtr<CSGPolyShape> m_spNode;
};

// Removes the repeats of exactly equal points from the last index down, each
// replaced by the current last point: the order stored bodies were made in,
// which support ties depend on. Finds repeats by a hash of the coordinates.
void RemoveDuplicatePoints(TArray<Vec3f>& aPoints);

} // namespace vorn
