/*
 * SGPassObjects.h: the two objects a world's render passes hand to a scene
 * pass through its render context, as the scene graph sees them. The last
 * object (SSGRenderContext::m_pLast) hears of every polygon shape before its
 * distance test and may switch the shape off. The static-collision query
 * (SSGPassState::m_pStaticCollision) answers a sphere with the static
 * triangles near it; projectors lay their decals onto those. Their owners
 * live above the scene (the world's collision system answers through an
 * adapter), so only these interfaces are known here.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CSGCamera;
class CSGPolyShape;
struct SSGRenderContext;

class ISGLastObject {
public:
	virtual ~ISGLastObject() {}
	// Runs before the shape's distance test; the shape goes on only when it
	// is switched on afterwards.
	virtual void OnPolyShape(CSGPolyShape* pShape, CSGCamera* pCamera, const SSGRenderContext* pContext) = 0;
};

struct SSGCandidateTriangle {
	Vec3f m_avCorners[3];
	// Stable per triangle: a projector hashes the identities to tell whether
	// its candidate set changed.
	UI64 m_uiId = 0;
};

class CSGCandidateList : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	UI32 GetCount() const { return m_aTriangles.GetCount(); }
	const SSGCandidateTriangle& Get(UI32 i) const { return m_aTriangles[i]; }
	TArray<SSGCandidateTriangle> m_aTriangles;
};

class ISGStaticCollision {
public:
	virtual ~ISGStaticCollision() {}
	// The static triangles that may touch the sphere, of the collision
	// classes in the mask; null or an empty list when there are none.
	virtual TSmartPtr<CSGCandidateList> QueryCandidates(const Vec3f& centre, UI32 uiMask, float fRadius) = 0;
};

} // namespace vorn
