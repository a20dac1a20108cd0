// The world's frame: update, rendering and the dispatch of contacts.
#include "engine/world/World.h"

#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/Rigidbody.h"

namespace vorn {

// Runs the world's frame, renders it and hands contacts to the objects they concern. Update
// settles waiting removals, then walks the players and the active objects, with the physics step
// before or after them as m_bPhysicsAfterObjects says. The walks go on from shared cursors that
// Activate, Deactivate and RemovePlayer correct, so lists may change under them. Rendering sets
// FLAG_RENDERING, under which nothing can be created. Contacts reach OnContact and go out through
// CallCollider, whose FLAG_CONTACTS makes removals wait for the flush in a later Update.
void CWorld::StepPhysics(Real dt) { m_pPhysics->Update(dt); }

// ---- update ---------------------------------------------------------------------------

void CWorld::Update(Real dt) {
	m_fDeltaTime = dt;
	// A dt of 0.0001 or less gives 0 instead of a huge or infinite rate.
	m_fInvDeltaTime = dt > 0.0001f ? 1.0f / dt : 0.0f;
	// The scale is 1 at 30 frames a second; a dt of 1/60 gives 0.5.
	m_fFrameScale = 30.0f * dt;
	if (!m_spSceneRoot)
		return;
	UpdateDelayedRemovals(dt);
	// Runs right after the delayed removals, so objects they queued are released in the same
	// frame.
	FlushRemovalQueue();
	ReleaseFinishedEmitters();
	if (!m_bPhysicsAfterObjects)
		StepPhysics(dt);
	// Each walk holds the current player or object while it runs, so one
	// that removes itself ends its call in live memory.
	for (CWorldPlayer* pPlayer = m_players.GetFirst(); pPlayer; pPlayer = m_pPlayerCursor) {
		TSmartPtr<CWorldPlayer> hold(pPlayer);
		// Read before the call, since a player that removes itself loses its link. If the next one
		// is removed instead, RemovePlayer moves the cursor on.
		m_pPlayerCursor = pPlayer->GetNext();
		pPlayer->Update(dt);
	}
	m_pPlayerCursor = nullptr;
	for (CWorldObject* pObject = m_activeObjects.GetFirst(); pObject; pObject = m_pUpdateCursor) {
		TSmartPtr<CWorldObject> hold(pObject);
		// An object activated during this Tick joins the end of the list and still gets its own
		// Tick in this frame.
		m_pUpdateCursor = pObject->GetNext();
		pObject->Tick(dt);
	}
	m_pUpdateCursor = nullptr;
	// Checked again, because the calls above may have let the scene go.
	if (m_spSceneRoot)
		m_spSceneRoot->Update(dt);
	if (m_bPhysicsAfterObjects)
		StepPhysics(dt);
}

// ---- rendering ------------------------------------------------------------------------

void CWorld::Render(CSGCamera* pCamera, bool bDrawNow) {
	BeginRender(pCamera, bDrawNow);
	RenderScene(pCamera, bDrawNow);
}

void CWorld::BeginRender(CSGCamera* pCamera, bool bDrawNow) {
	(void)pCamera;
	(void)bDrawNow;
	if (!m_spSceneRoot)
		return;
	SPerfCounter* apCounters[] = {&m_renderStats.m_Clears,   &m_renderStats.m_TargetBinds,
								  &m_renderStats.m_TargetsDrawn, &m_renderStats.m_FullScreenCopies,
								  &m_renderStats.m_Unused0,  &m_renderStats.m_Unused1,
								  &m_renderStats.m_DrawCalls, &m_renderStats.m_Primitives};
	for (SPerfCounter* pCounter : apCounters)
		pCounter->Commit(0);
	m_renderStats.m_bTargetPending = false;
	// The earlier state is put back at the end, so a render begun inside another does not clear
	// the outer one's flag.
	const UI32 uiPrevious = m_uiFlags & FLAG_RENDERING;
	m_uiFlags |= FLAG_RENDERING;
	for (CWorldPlayer* pPlayer = m_players.GetFirst(); pPlayer; pPlayer = m_pPlayerCursor) {
		TSmartPtr<CWorldPlayer> hold(pPlayer);
		m_pPlayerCursor = pPlayer->GetNext();
		pPlayer->PrepareRender();
	}
	m_pPlayerCursor = nullptr;
	for (CWorldObject* pObject = m_activeObjects.GetFirst(); pObject; pObject = m_pUpdateCursor) {
		TSmartPtr<CWorldObject> hold(pObject);
		m_pUpdateCursor = pObject->GetNext();
		pObject->PrepareRender();
	}
	m_pUpdateCursor = nullptr;
	m_uiFlags = (m_uiFlags & ~FLAG_RENDERING) | uiPrevious;
}

void CWorld::RenderScene(CSGCamera* pCamera, bool bDrawNow) {
	if (!m_spSceneRoot)
		return;
	// Keeps the scene alive through culling and drawing, even if the world lets go of it
	// meanwhile.
	TSmartPtr<CSGGroup> spRoot(m_spSceneRoot);
	const UI32 uiPrevious = m_uiFlags & FLAG_RENDERING;
	m_uiFlags |= FLAG_RENDERING;
	if (pCamera)
		pCamera->Apply();
	CRender* pRender = CRender::Get();
	// Draws count towards this world's figures until the previous target is put back below, after
	// the queued calls have run.
	SRenderStats* pPreviousStats = pRender ? pRender->SetStats(&m_renderStats) : nullptr;
	spRoot->SetFlags(spRoot->GetFlags() | SG_FLAG_ALWAYS_IN_VIEW);
	spRoot->UpdateAndCull(pCamera, &m_renderContext);
	if (bDrawNow && pRender)
		pRender->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	if (pRender)
		pRender->SetStats(pPreviousStats);
	m_uiFlags = (m_uiFlags & ~FLAG_RENDERING) | uiPrevious;
}

// ---- contacts -------------------------------------------------------------------------

namespace {

// What one body of a contact stands for. A side can have an owner but no object, so pObject has to
// be tested by itself.
struct SSide {
	IObject* pOwner = nullptr;
	CRigidbody* pRigidbody = nullptr;
	CWorldObject* pObject = nullptr;
};

SSide FindSide(CCollisionBody* pBody) {
	SSide side;
	if (!pBody)
		return side;
	side.pOwner = pBody->m_pUserData;
	IObject* pCandidate = side.pOwner;
	// A rigid body is followed one step further, to its own owner, so an object moved by physics
	// is found as well as one that owns the body directly.
	if (IsKindOf(side.pOwner, &CRigidbody::s_ClassDesc)) {
		side.pRigidbody = static_cast<CRigidbody*>(side.pOwner);
		pCandidate = static_cast<IObject*>(side.pRigidbody->m_pOwner);
	}
	if (IsKindOf(pCandidate, &CWorldObject::s_ClassDesc))
		side.pObject = static_cast<CWorldObject*>(pCandidate);
	return side;
}

// How far the body has moved from its stored last position.
Vec3f Movement(const CCollisionBody* pBody) { return pBody->m_mTransform.Row(3) - pBody->m_vLastPos; }

} // namespace

// Runs one callback with the object held and contacts marked on its world. The world is read
// before the call, because the callback may take the object out of it, and the old flag is
// restored so a nested call leaves the outer mark standing.
template <class F> void CWorld::CallCollider(CWorldObject* pObject, F call) {
	TSmartPtr<CWorldObject> hold(pObject);
	CWorld* pWorld = pObject->GetWorld();
	const UI32 uiPrevious = pWorld ? (pWorld->m_uiFlags & FLAG_CONTACTS) : 0;
	if (pWorld)
		pWorld->m_uiFlags |= FLAG_CONTACTS;
	call(pObject);
	if (pWorld)
		pWorld->m_uiFlags = (pWorld->m_uiFlags & ~FLAG_CONTACTS) | uiPrevious;
}

void CWorld::OnContact(CColContact& contact) {
	CCollisionBody* pBodyA = contact.m_pBodyA;
	CCollisionBody* pBodyB = contact.m_pBodyB;
	if (!pBodyA)
		return;
	// A contact without hit details is only a touch: it goes to OnBodyTouch or OnRigidbodyTouch
	// and never to OnContact.
	if (!contact.m_pHit) {
		IObject* a = pBodyA->m_pUserData;
		IObject* b = pBodyB ? pBodyB->m_pUserData : nullptr;
		IObject* pFirst = a;
		IObject* pSecond = b;
		CCollisionBody* pFirstBody = pBodyA;
		CCollisionBody* pSecondBody = pBodyB;
		// Swaps the sides so that a world object comes first whenever there is one: a rigid body A
		// touching an object B is handled as B touching A. The bodies swap along with their
		// owners.
		if (IsKindOf(b, &CWorldObject::s_ClassDesc)) {
			pFirst = b;
			pSecond = a;
			pFirstBody = pBodyB;
			pSecondBody = pBodyA;
		}
		const bool bFirstObject = IsKindOf(pFirst, &CWorldObject::s_ClassDesc);
		if (IsKindOf(pSecond, &CWorldObject::s_ClassDesc) && bFirstObject) {
			CWorldObject* pOne = static_cast<CWorldObject*>(pFirst);
			CWorldObject* pTwo = static_cast<CWorldObject*>(pSecond);
			// The first callback may remove the second object, which is still to be called.
			TSmartPtr<CWorldObject> holdTwo(pTwo);
			CallCollider(pOne, [&](CWorldObject* p) { p->OnBodyTouch(pTwo, pFirstBody, pSecondBody); });
			CallCollider(pTwo, [&](CWorldObject* p) { p->OnBodyTouch(pOne, pSecondBody, pFirstBody); });
		} else if (IsKindOf(pSecond, &CRigidbody::s_ClassDesc) && bFirstObject) {
			CRigidbody* pRigid = static_cast<CRigidbody*>(pSecond);
			CWorldObject* pOne = static_cast<CWorldObject*>(pFirst);
			CallCollider(pOne, [&](CWorldObject* p) { p->OnRigidbodyTouch(pRigid); });
			IObject* pRigidOwner = static_cast<IObject*>(pRigid->m_pOwner);
			if (IsKindOf(pRigidOwner, &CWorldObject::s_ClassDesc)) {
				// The first side is a world object here, never a rigid body.
				CallCollider(static_cast<CWorldObject*>(pRigidOwner),
							 [&](CWorldObject* p) { p->OnRigidbodyTouch(nullptr); });
			}
		}
		return;
	}
	const SSide sideA = FindSide(pBodyA);
	// The hit has no second body, so A's movement alone gives the displacement.
	if (!pBodyB) {
		if (!sideA.pOwner || !sideA.pObject)
			return;
		SContactInfo info;
		info.m_pHit = contact.m_pHit;
		info.m_vDisplacement = Movement(pBodyA);
		// The movement is taken as that of one physics step: 0.1 in a step of 0.02 would be a
		// velocity of 5.
		info.m_vVelocity = info.m_vDisplacement * (1.0f / PHYSICS_STEP);
		info.m_pObjectA = sideA.pObject;
		info.m_pRigidbodyA = sideA.pRigidbody;
		info.m_pBodyA = pBodyA;
		CallCollider(sideA.pObject, [&](CWorldObject* p) { p->OnContact(info); });
		return;
	}
	const SSide sideB = FindSide(pBodyB);
	// Both objects are held until the end, as either callback may remove the other.
	TSmartPtr<CWorldObject> holdA(sideA.pObject);
	TSmartPtr<CWorldObject> holdB(sideB.pObject);
	SContactInfo info;
	info.m_pHit = contact.m_pHit;
	// The movement of A as seen from B: 0.3 against 0.1 along one axis leaves 0.2.
	info.m_vDisplacement = Movement(pBodyA) - Movement(pBodyB);
	info.m_vVelocity = info.m_vDisplacement * (1.0f / PHYSICS_STEP);
	info.m_pObjectA = sideA.pObject;
	info.m_pRigidbodyA = sideA.pRigidbody;
	info.m_pBodyA = pBodyA;
	info.m_pObjectB = sideB.pObject;
	info.m_pRigidbodyB = sideB.pRigidbody;
	info.m_pBodyB = pBodyB;
	if (sideA.pObject)
		CallCollider(sideA.pObject, [&](CWorldObject* p) { p->OnContact(info); });
	if (sideB.pObject) {
		// B gets the same contact seen from its side, with normal, displacement and velocity
		// reversed. The A and B fields are not swapped, so B finds itself in m_pObjectB. The hit
		// is a local copy, so the callback must not keep its pointer.
		SColHit flipped = *contact.m_pHit;
		flipped.m_vNormal = -flipped.m_vNormal;
		SContactInfo other = info;
		other.m_pHit = &flipped;
		other.m_vDisplacement = -info.m_vDisplacement;
		other.m_vVelocity = -info.m_vVelocity;
		CallCollider(sideB.pObject, [&](CWorldObject* p) { p->OnContact(other); });
	}
}

} // namespace vorn
