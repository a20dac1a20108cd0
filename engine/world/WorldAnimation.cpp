// The animated world object: its model, the collision bodies of its nodes
// and how they follow the animation.
#include "engine/world/WorldAnimation.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/Database.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/World.h"
#include "engine/world/collision/Collision.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CWorldAnimation, CWorldObject, 0x4E414F57, 0, 0, "animation");

namespace {

// A body moving farther than this in one frame is re-filed rather than
// swept, which would test contacts along the whole jump.
constexpr float JUMP_DISTANCE_SQ = 25.0f;

// A node counts as a trigger only when its "type" text equals "trigger" with letter case folded,
// so "Trigger" matches. A source that is no scene object, or one without a "type", gives false,
// and its body is kept as solid.
bool IsTriggerNode(const IObject* pSource) {
	if (!IsKindOf(pSource, &CSGObject::s_ClassDesc))
		return false;
	static const String s_Trigger("trigger");
	const String* pType = static_cast<const CSGObject*>(pSource)->GetString("type", nullptr);
	return pType && pType->Equals(s_Trigger, true);
}

} // namespace

CWorldAnimation::~CWorldAnimation() {
	// ReleaseModel removed the bodies; the list only forgets them.
	m_aBodies.RemoveAll();
	m_spAnimation.Release();
}

void CWorldAnimation::Register(CDatabase* pDatabase) {
	if (CObjectFactory* pFactory = pDatabase ? pDatabase->GetFactory("worldobject") : nullptr)
		pFactory->Register(&s_Creator);
}

TSmartPtr<CSGAnimation> CWorldAnimation::CloneModel(const CSGAnimation* pModel) {
	TSmartPtr<CSGObject> spClone = SG::Clone(pModel);
	if (!IsKindOf(spClone, &CSGAnimation::s_ClassDesc))
		return TSmartPtr<CSGAnimation>();
	return TSmartPtr<CSGAnimation>(static_cast<CSGAnimation*>(spClone.Get()));
}

// False makes the world drop the object, so reaching the end means there is an animation to play.
// Only a clone is also put into m_spModel, which the base's scene passes forward to; the in-place
// branch leaves that pointer alone.
bool CWorldAnimation::Setup() {
	if (!CWorldObject::Setup())
		return false;
	static const String s_Empty;
	const String& path = m_def.GetString("model", s_Empty);
	CRefObject* pModel = path.IsEmpty() ? nullptr : m_def.FindResource(DBUrl(path));
	if (IsKindOf(pModel, &CSGAnimation::s_ClassDesc)) {
		m_spAnimation = CloneModel(static_cast<CSGAnimation*>(pModel));
		if (m_spAnimation)
			m_spModel = m_spAnimation.Get();
	} else if (IsKindOf(m_def.Get(), &CSGAnimation::s_ClassDesc)) {
		// A definition that is itself the scene plays in place: shared, not copied.
		m_spAnimation = static_cast<CSGAnimation*>(m_def.Get());
	} else {
		m_spAnimation.Release();
	}
	if (!m_spAnimation)
		return false;
	// SetFromLocator activates the object again once its bodies are built, so it waits inactive
	// between setup and placement.
	if (m_pWorld)
		m_pWorld->Deactivate(this);
	return true;
}

void CWorldAnimation::SetFromLocator(const CWorldLocator* pLocator) {
	CWorldObject::SetFromLocator(pLocator);
	if (!m_spAnimation || !m_pWorld)
		return;
	CCollisionBody* pChain = nullptr;
	m_pWorld->BuildCollisionFromScene(m_spAnimation, pChain, nullptr, false);
	CCollision* pCollision = m_pWorld->GetCollision();
	while (pChain) {
		CCollisionBody* pBody = pChain;
		// The link is read and cleared before anything is done with the body, since RemoveBody
		// below may end its life and the walk must not go back to it.
		pChain = pBody->m_pNext;
		pBody->m_pNext = nullptr;
		if (IsTriggerNode(pBody->m_pUserData)) {
			if (pCollision)
				pCollision->RemoveBody(pBody);
			continue;
		}
		pBody->SetFlag(CCollisionBody::FLAG_SOLID, true);
		// ReleaseModel can remove only bodies that are in the list, so one that could not be added
		// is taken out of the collision system at once.
		if (!m_aBodies.Add(pBody) && pCollision)
			pCollision->RemoveBody(pBody);
	}
	m_pWorld->Activate(this);
}

void CWorldAnimation::FollowNode(CCollisionBody* pBody) {
	const IObject* pSource = pBody->m_pUserData;
	if (!IsKindOf(pSource, &CSGObject::s_ClassDesc))
		return;
	const CSpatial* pSpatial = static_cast<const CSGObject*>(pSource)->GetSpatial();
	if (!pSpatial)
		return;
	const Matrix43& m = pSpatial->GetWorldMatrix();
	const Vec3f t = pBody->m_pLocalOffset ? pBody->m_pLocalOffset->Row(3) : Vec3f(0, 0, 0);
	// The body's offset, when it has one, is carried through the node's matrix to give the place
	// the body is about to take. With an unrotated node and offset (0, 1, 0), a body at (0, 1, 0)
	// whose node goes to (6, 0, 0) would land at (6, 1, 0): 36 exceeds 25 and it is re-filed. A
	// node at (5, 0, 0) gives exactly 25 and is swept.
	const Vec3f p = m.TransformPoint(t);
	if ((p - pBody->GetPosition()).LengthSq() > JUMP_DISTANCE_SQ)
		pBody->MoveChain(m);
	else
		pBody->UpdateTransform(m);
}

void CWorldAnimation::Tick(Real dt) {
	(void)dt;
	if (!m_spAnimation || !m_spAnimation->IsAnyPlaying() || m_aBodies.GetCount() == 0)
		return;
	// This comes before the loop because FollowNode reads the nodes' world matrices.
	m_spAnimation->UpdateFromRoot(nullptr, 0);
	for (CCollisionBody* pBody : m_aBodies)
		FollowNode(pBody);
}

void CWorldAnimation::ReleaseModel() {
	// The bodies name the animation's nodes: they go first.
	CCollision* pCollision = m_pWorld ? m_pWorld->GetCollision() : nullptr;
	for (CCollisionBody* pBody : m_aBodies)
		if (pCollision)
			pCollision->RemoveBody(pBody);
	m_aBodies.RemoveAll();
	m_spAnimation.Release();
	// The base lets go of m_spModel, the second count on a cloned scene.
	CWorldObject::ReleaseModel();
}

} // namespace vorn
