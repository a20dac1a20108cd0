/*
 * Fills an object factory with the creators that reading a scene stream needs.
 * RegisterSceneClasses hands over a fixed table, then the two collision creators if they are
 * installed, then materials, textures and variant values. The collision pair sits in two file-wide
 * pointers set by SetSceneCollisionCreators, which therefore has to run before a factory is
 * filled.
 */
#include "engine/scene/SGResources.h"

#include "engine/core/reflection/VariantRegistry.h"
#include "engine/render/RenderMaterial.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/cull/SGGrid2Culler.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/cull/SGPortalCuller.h"
#include "engine/scene/cull/SGProjector.h"
#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/anim/SimpleAnim.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CDummyResource, CSerializable, FourCC("#RES"), 0, 0, "CDummyResource");
VORN_DEFINE_SERIALIZABLE(CCollisionResource, CSerializable, FourCC("CORE"), 0, 0, "CCollisionResource");

namespace {
// Plain pointers, never deleted here: an installed creator has to outlive its use by the
// factories.
CObjectCreator* s_pStaticCollisionCreator = nullptr;
CObjectCreator* s_pTriangleArrayCreator = nullptr;
} // namespace

// Replaces both pointers at once, so to change one, pass the other again. Factories filled earlier
// are not touched.
void SetSceneCollisionCreators(CObjectCreator* pStaticCollision, CObjectCreator* pTriangleArray) {
	s_pStaticCollisionCreator = pStaticCollision;
	s_pTriangleArrayCreator = pTriangleArray;
}

void RegisterSceneClasses(CObjectFactory& factory) {
	// The stream format's order. Static collision ("STCO") and triangle
	// arrays ("TRAR") take their places once the world installs them; their
	// chunks are skipped as unknown until then. "CULL" and "#RES" are never
	// registered.
	static CObjectCreator* const s_apTable[] = {
		&CPolyMesh::s_Creator,
		&CLinearCullMesh::s_Creator,
		&CWaterMesh::s_Creator,
		&CCollisionResource::s_Creator,
		&CSGObject::s_Creator,
		&CSGGroup::s_Creator,
		&CSGNode::s_Creator,
		&CSGSpatial::s_Creator,
		&CSGPolyShape::s_Creator,
		&CSGCurve::s_Creator,
		&CSGCollision::s_Creator,
		&CSGCamera::s_Creator,
		&CSGLight::s_Creator,
		&CSGProjector::s_Creator,
		&CSGPortalCuller::s_Creator,
		&CSGGrid2Culler::s_Creator,
		&CSGMeta::s_Creator,
		&CSGMetaRef::s_Creator,
		&CAnimation::s_Creator,
		&CSimpleAnim::s_Creator,
		&CSGAnimation::s_Creator,
		&CAnimationData::s_Creator,
		&CSGText::s_Creator,
		&CRenderMaterialArray::s_Creator,
	};
	for (CObjectCreator* pCreator : s_apTable)
		factory.Register(pCreator);
	// An empty row is passed over, so a factory can be filled before the world library has
	// installed anything.
	if (s_pStaticCollisionCreator)
		factory.Register(s_pStaticCollisionCreator);
	if (s_pTriangleArrayCreator)
		factory.Register(s_pTriangleArrayCreator);
	// The materials of a material array, by name.
	factory.Register(&CRenderMaterial::s_Creator);
	factory.Register(&CTexture::s_Creator);
	RegisterDeviceTextureCreator(&factory);
	RegisterAllVariantCreators(factory);
}

} // namespace vorn
