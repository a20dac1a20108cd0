// The game world's ragdoll: binding bodies to bones, the physics pose, water,
// impulses and merged impact events.
#include "game/world/character/AnimationInstanceRagdoll.h"

#include "engine/core/math/Angles.h"
#include "engine/core/math/FastMath.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/world/WorldObject.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/Constraint.h"
#include "engine/world/physics/ConstraintSolver.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PointConstraint.h"
#include "game/world/GameWorld.h"
#include "game/world/render/WaterSurface.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// Keeps a zero or negative mass in a definition from reaching the physics.
constexpr float MIN_BODY_MASS = 0.01f;
constexpr float ROUNDING_SHARE = 0.15f;
// What a ragdoll's collision bodies test: roads and objects.
constexpr UI32 BODY_FLAGS = CCollisionBody::FLAG_TEST_ROAD | CCollisionBody::FLAG_TEST_OBJECTS;
// This value contains the MATERIAL_NO_IMPACT bit, and OnContact drops materials with that bit. A
// contact event can therefore not have this kind, and splashes merge only with splashes.
constexpr I32 SPLASH_KIND = 7;
// Vertical velocity, negative downwards: a body must sink faster than half a unit per second to
// splash.
constexpr float SPLASH_SPEED = -0.5f;
constexpr float CONTACT_MERGE_RADIUS = 0.25f;
constexpr float SPLASH_MERGE_RADIUS = 0.01f;
// Seconds an impact waits in the pending list so that later ones near it can join it.
constexpr float EVENT_MERGE_AGE = 0.06666667f;
constexpr float WATER_DAMPING = 0.05f;
constexpr float IMPULSE_SCALE = 100.0f;
// A definition nested deeper than this is hostile; the stack comes first.
constexpr UI32 MAX_BONE_DEPTH = 256;
// Contacts on materials with this bit make no impact events.
constexpr UI32 MATERIAL_NO_IMPACT = 4;

// One bad component replaces the whole vector, so a definition's broken value never mixes with its
// fallback.
Vec3f FiniteOr(const Vec3f& v, const Vec3f& fallback) {
	return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}

float FiniteOr(float f, float fallback) { return std::isfinite(f) ? f : fallback; }

Matrix33f RotationOf(const Matrix43& m) {
	Matrix33f r;
	for (int i = 0; i < 3; ++i)
		r.SetRow(i, m.Row(i));
	return r;
}

// a times b transposed: a world rotation carried into a parent's frame.
Matrix33f TimesTransposed(const Matrix43& a, const Matrix43& b) {
	Matrix33f r;
	for (int i = 0; i < 3; ++i)
		r.SetRow(i, Vec3f(a.Row(i).Dot(b.Row(0)), a.Row(i).Dot(b.Row(1)), a.Row(i).Dot(b.Row(2))));
	return r;
}

// Rows are the turned axes, as vectors multiply from the left. A quarter turn about axis 2 makes
// row 0 (0, 1, 0) and row 1 (-1, 0, 0); the row of the axis itself stays as in the identity.
Matrix43 RotationAbout(int axis, float radians) {
	const float c = std::cos(radians), s = std::sin(radians);
	Matrix43 m = Matrix43::Identity();
	const int a = (axis + 1) % 3, b = (axis + 2) % 3;
	Vec3f ra, rb;
	(&ra.x)[a] = c;
	(&ra.x)[b] = s;
	(&rb.x)[a] = -s;
	(&rb.x)[b] = c;
	m.SetRow(a, ra);
	m.SetRow(b, rb);
	return m;
}

// Equals the inverse only for a unit quaternion, which is why the blend in PostUpdate normalises
// its results.
Quatf Conjugate(const Quatf& q) { return Quatf(-q.x, -q.y, -q.z, q.w); }

// A child's subtree brought up to date from its parent's world transform;
// the animated node computes its own from the identity.
void RefreshSubtree(CSGObject* pNode) {
	const CSGGroup* pParent = pNode->GetParentGroup();
	const CSpatial* pParentSpatial = pParent ? pParent->GetSpatial() : nullptr;
	if (pParentSpatial && !IsKindOf(pNode, &CSGAnimation::s_ClassDesc))
		pNode->UpdateTransform(nullptr, pParentSpatial->m_World, 0);
	else
		pNode->UpdateFromRoot(nullptr, 0);
}

const Matrix43& WorldOf(const CSGObject* pNode) {
	// Static, so the returned reference stays valid when there is no node or no spatial part.
	static const Matrix43 s_Identity = Matrix43::Identity();
	const CSpatial* pSpatial = pNode ? pNode->GetSpatial() : nullptr;
	return pSpatial ? pSpatial->GetWorldMatrix() : s_Identity;
}

} // namespace

// ---- making and binding -----------------------------------------------------------------

CAnimationInstance_Ragdoll* CAnimationInstance_Ragdoll::Create(const char* name, const DBRef& def, CGameWorld* pWorld,
	void* pUser, float fMassScale) {
	// Creation makes no bodies; they come with Bind, once there is an animated node to match them
	// to.
	if (!pWorld || !def.IsValid())
		return nullptr;
	return new CAnimationInstance_Ragdoll(name, def, pWorld, pUser, fMassScale);
}

CAnimationInstance_Ragdoll::CAnimationInstance_Ragdoll(const char* name, const DBRef& def, CGameWorld* pWorld,
	void* pUser, float fMassScale)
	: IAnimRagdoll(name), m_World(pWorld), m_Def(def), m_fMassScale(FiniteOr(fMassScale, 1.0f)), m_pUser(pUser) {
	m_aImpulses.Reserve(2);
	m_aCoreBodies.Reserve(2);
}

CAnimationInstance_Ragdoll::~CAnimationInstance_Ragdoll() {
	m_aReadyEvents.RemoveAll();
	m_aPendingEvents.RemoveAll();
	m_aCoreBodies.RemoveAll();
	m_aImpulses.RemoveAll();
	ReleaseBodies();
	m_Def = DBRef();
}

// Guards the raw pointers in the body array. The link to the world is weak, so once the world has
// gone this empties the array on the next call and returns null. Methods that change bodies call
// it first and stop on null; otherwise they could follow pointers to collision bodies that were
// deleted with the world.
CGameWorld* CAnimationInstance_Ragdoll::LiveWorld() {
	CGameWorld* pWorld = m_World.Get();
	if (!pWorld && m_aBodies.GetCount() > 0) {
		// The world's teardown deleted the collision bodies with its
		// collision system; a physics that goes lets its bodies and their
		// joints go to their maker, which is this.
		for (SRagdollBody& body : m_aBodies) {
			delete body.m_pJoint;
			if (body.m_pRigidbody && !body.m_pRigidbody->GetPhysics())
				delete body.m_pRigidbody;
		}
		m_aBodies.RemoveAll();
		m_aCoreBodies.RemoveAll();
		m_iFaceBody = -1;
	}
	return pWorld;
}

void CAnimationInstance_Ragdoll::ReleaseBodies() {
	// With the world gone, LiveWorld has already emptied the array and nothing is left to remove.
	if (!LiveWorld())
		return;
	for (SRagdollBody& body : m_aBodies) {
		// The rigid body goes before the collision body, because SetCollision gave it a link to
		// that shape. The joint pointer is cleared first so that the array does not keep it past
		// the body's destruction.
		if (body.m_pRigidbody && body.m_pRigidbody->GetPhysics()) {
			body.m_pJoint = nullptr;
			body.m_pRigidbody->GetPhysics()->DestroyBody(body.m_pRigidbody);
		}
		body.m_pRigidbody = nullptr;
		if (body.m_pCollision && body.m_pCollision->m_pCollision)
			body.m_pCollision->m_pCollision->RemoveBody(body.m_pCollision);
		body.m_pCollision = nullptr;
		body.m_Bone = nullptr;
		body.m_Def = DBRef();
	}
	m_aBodies.RemoveAll();
	m_aCoreBodies.RemoveAll();
	m_fTotalMass = 0.0f;
	m_iFaceBody = -1;
}

bool CAnimationInstance_Ragdoll::Bind(CSGAnimation* pNode) {
	// A null node clears the owner but leaves existing bodies alone. With a node, the old bodies
	// are released and the tree is built anew from the definition's first child. True means that a
	// node was given, even if no bone matched.
	m_Owner = pNode;
	if (!pNode)
		return false;
	ReleaseBodies();
	m_aBodies.Reserve(20);
	// World transforms must be current here, since AddBody places bodies and joint frames by them.
	pNode->UpdateFromRoot(nullptr, 0);
	if (m_Def.GetChildCount() > 0)
		AddBody(m_Def.GetChild(0), -1, pNode, 0);
	// Needs the finished tree: core bodies are chosen by how many joints they ended up with.
	FindCoreBodies();
	m_fElapsed = 0.0f;
	SnapToBones();
	SetBodiesAwake(false);
	return true;
}

// The offset is in the bone's frame. An unrotated bone at (5, 1, 0) with offset (0, 0.2, 0) puts
// the body at (5, 1.2, 0); PostUpdate subtracts the same turned offset to get back to the bone.
void CAnimationInstance_Ragdoll::PlaceAtBone(SRagdollBody& body, const Matrix43& boneWorld) {
	body.m_pRigidbody->SetTransform(boneWorld.TransformPoint(body.m_vOffset), QuaternionFromMatrix33(RotationOf(boneWorld)));
}

// Adds one bone's body, then its children depth first, so a parent's index is always below its
// children's. PostUpdate relies on that order. When a bone is not found or its shape cannot be
// made, the whole branch below it is left out too.
void CAnimationInstance_Ragdoll::AddBody(const DBRef& def, I32 iParent, CSGObject* pOwner, UI32 uiDepth) {
	if (!def.IsValid() || uiDepth >= MAX_BONE_DEPTH)
		return;
	// The search starts at the animated node, not at the parent bone, so the definition's nesting
	// need not match the scene's.
	CSGObject* pBone = SG::Find(pOwner, def.GetName().GetText());
	CGameWorld* pWorld = m_World.Get();
	CPhysics* pPhysics = pWorld ? pWorld->GetPhysics() : nullptr;
	CCollision* pCollision = pWorld ? pWorld->GetCollision() : nullptr;
	if (!pBone || !pPhysics || !pCollision)
		return;
	const Vec3f ext = FiniteOr(def.GetVec3("ext", Vec3f(0.1f, 0.1f, 0.1f)), Vec3f(0.1f, 0.1f, 0.1f));
	const I32 shape = def.GetI32("shape", 0);
	CCollisionBody* pCollisionBody = nullptr;
	if (shape == 1)
		pCollisionBody = pCollision->CreateCapsule(ext.x, ext.y);
	else if (shape == 2)
		pCollisionBody = pCollision->CreateSphere(std::max(ext.x, 0.0f));
	else
		pCollisionBody = pCollision->CreateSmoothBox(ext, ROUNDING_SHARE * ext.Length());
	if (!pCollisionBody)
		return;
	SRagdollBody* pAdded = m_aBodies.Emplace();
	// The collision body already belongs to the collision system, so it has to be taken out again
	// when no array slot refers to it.
	if (!pAdded) {
		pCollision->RemoveBody(pCollisionBody);
		return;
	}
	const I32 index = I32(m_aBodies.GetCount() - 1);
	SRagdollBody& body = *pAdded;
	body.m_iParent = iParent;
	body.m_Def = def;
	body.m_Bone = pBone;
	body.m_vOffset = FiniteOr(def.GetVec3("off", Vec3f()), Vec3f());
	body.m_Colour = def.GetColor4("color", Color4(1, 1, 0, 0));
	body.m_bCull = def.GetBool("cull", false);
	body.m_fBuoyancy = FiniteOr(def.GetReal("buoyancy", 1.0f), 1.0f);
	body.m_pCollision = pCollisionBody;
	pCollisionBody->SetFlag(BODY_FLAGS, true);
	pCollisionBody->m_uiMaterial = 0;

	// A product that is not finite becomes 1 before the lower limit is applied. The same value
	// goes into the total that GetCentreOfMass divides by.
	const float mass = std::max(FiniteOr(def.GetReal("mass", 1.0f) * m_fMassScale, 1.0f), MIN_BODY_MASS);
	CRigidbody* pRigidbody = pPhysics->CreateBody(false);
	body.m_pRigidbody = pRigidbody;
	pRigidbody->SetShape(ext, this, mass);
	pRigidbody->SetCollision(pCollisionBody);
	const Matrix43 boneWorld = WorldOf(pBone);
	PlaceAtBone(body, boneWorld);
	m_fTotalMass += mass;

	// The root has no parent body and so no joint. A joint type other than 0 or 1 leaves the body
	// unjoined, though its children are still added.
	if (iParent >= 0) {
		const I32 jointType = def.GetI32("joint_type", -1);
		const Vec3f turn = FiniteOr(def.GetVec3("joint_rotation", Vec3f()), Vec3f()) * kRadiansPerDegree;
		const Vec3f lower = FiniteOr(def.GetVec3("joint_min", Vec3f()), Vec3f()) * kRadiansPerDegree;
		const Vec3f upper = FiniteOr(def.GetVec3("joint_max", Vec3f()), Vec3f()) * kRadiansPerDegree;
		// The joint's own turn comes first, about x, y and z in that order, and the bone's world
		// rotation after it. The bone's translation is cleared for the product and then set as the
		// frame's origin, so the joint pivots at the bone and not at the offset body.
		Matrix43 frame = RotationAbout(0, turn.x) * RotationAbout(1, turn.y) * RotationAbout(2, turn.z);
		Matrix43 boneRotation = boneWorld;
		boneRotation.SetRow(3, Vec3f());
		frame = frame * boneRotation;
		frame.SetRow(3, boneWorld.Row(3));
		CRigidbody* pParentBody = m_aBodies[UI32(iParent)].m_pRigidbody;
		CConstraintSolver* pSolver = pPhysics->GetSolver();
		CConstraint* pJoint = nullptr;
		if (jointType == 0)
			pJoint = pSolver->CreatePointConstraint(pRigidbody, pParentBody, frame, lower, upper);
		else if (jointType == 1)
			pJoint = pSolver->CreateHingeConstraint(pRigidbody, pParentBody, frame, lower.x, upper.x);
		if (pJoint)
			pJoint->m_fStrength = FiniteOr(def.GetReal("toughness", 1.0f), 1.0f);
		m_aBodies[UI32(index)].m_pJoint = pJoint;
	}
	// If several bones carry this mark, the last one added is used.
	if (def.GetBool("face", false)) {
		m_iFaceBody = index;
		m_vFaceDirection = FiniteOr(def.GetVec3("face_dir", Vec3f(0, 1, 0)), Vec3f(0, 1, 0));
	}
	// Children may grow the array: nothing above is used past this point.
	for (I32 i = 0; i < def.GetChildCount(); ++i)
		AddBody(def.GetChild(i), index, pOwner, uiDepth + 1);
}

// Core bodies are the junctions of the skeleton, those with at least three joints, such as a trunk
// where limbs meet. A simple chain has none, so its root stands in. The list holds indices into
// the body array and must be rebuilt whenever that array is.
void CAnimationInstance_Ragdoll::FindCoreBodies() {
	m_aCoreBodies.RemoveAll();
	for (UI32 i = 0; i < m_aBodies.GetCount(); ++i)
		if (m_aBodies[i].m_pRigidbody && m_aBodies[i].m_pRigidbody->GetConstraintCount() >= 3)
			m_aCoreBodies.Add(i);
	if (m_aCoreBodies.GetCount() == 0 && m_aBodies.GetCount() > 0)
		m_aCoreBodies.Add(0);
}

// ---- states and queries -----------------------------------------------------------------

void CAnimationInstance_Ragdoll::SetState(UI32 state) {
	// Entering the playing state clears the start mark, so the next PostUpdate snaps the bodies to
	// the animation before physics takes the bones over. Setting the same state again does not
	// restart it.
	if (state == STATE_PLAYING && m_uiState != STATE_PLAYING)
		m_bStarted = false;
	m_uiState = state;
}

void CAnimationInstance_Ragdoll::SetBodiesAwake(bool bAwake) {
	if (!LiveWorld())
		return;
	// Collision is switched together with the rigid body, so a sleeping ragdoll does not take part
	// in collisions while it tracks the animation.
	for (SRagdollBody& body : m_aBodies) {
		if (body.m_pRigidbody) {
			if (bAwake)
				body.m_pRigidbody->Activate();
			else
				body.m_pRigidbody->Deactivate();
		}
		if (body.m_pCollision)
			body.m_pCollision->SetEnabled(bAwake);
	}
}

void CAnimationInstance_Ragdoll::SnapToBones() {
	CSGAnimation* pOwner = m_Owner.Get();
	if (!pOwner || !LiveWorld())
		return;
	pOwner->UpdateFromRoot(nullptr, 0);
	for (SRagdollBody& body : m_aBodies) {
		CSGObject* pBone = body.m_Bone.Get();
		const CSpatial* pSpatial = pBone ? pBone->GetSpatial() : nullptr;
		if (!body.m_pRigidbody || !pSpatial)
			continue;
		PlaceAtBone(body, pSpatial->GetWorldMatrix());
		const Matrix43& local = pSpatial->GetTransform();
		// The bone's local pose is kept as the reference from which PostUpdate measures the
		// animation's movement when it blends.
		body.m_vLastPosition = local.Row(3);
		body.m_qLastRotation = QuaternionFromMatrix33(RotationOf(local));
	}
}

void CAnimationInstance_Ragdoll::Reset() {
	// Comes first, so frozen bodies leave the frozen list before they are placed and put to sleep.
	SetDynamic(true);
	m_fElapsed = 0.0f;
	SnapToBones();
	SetBodiesAwake(false);
}

// Judged by the bone's world transform, not the body's, so it reflects the pose last written to
// the scene. The marked direction must point above the horizontal; exactly level counts as not up.
bool CAnimationInstance_Ragdoll::IsFaceUp() const {
	if (!m_World.Get() || m_iFaceBody < 0 || UI32(m_iFaceBody) >= m_aBodies.GetCount())
		return false;
	const SRagdollBody& body = m_aBodies[UI32(m_iFaceBody)];
	const CSGObject* pBone = body.m_Bone.Get();
	if (!body.m_pRigidbody || !pBone || !pBone->GetSpatial())
		return false;
	return pBone->GetSpatial()->GetWorldMatrix().TransformVector(m_vFaceDirection).y > 0.0f;
}

// True also when the world has gone or there are no bodies: nothing is left that could move. One
// active body is enough for false.
bool CAnimationInstance_Ragdoll::IsAtRest(bool bCoreOnly) const {
	if (!m_World.Get())
		return true;
	auto active = [this](UI32 i) {
		const CRigidbody* pBody = m_aBodies[i].m_pRigidbody;
		return pBody && pBody->GetPhysics() && pBody->GetPhysics()->IsBodyActive(pBody);
	};
	if (bCoreOnly) {
		for (UI32 i : m_aCoreBodies)
			if (active(i))
				return false;
		return true;
	}
	for (UI32 i = 0; i < m_aBodies.GetCount(); ++i)
		if (active(i))
			return false;
	return true;
}

float CAnimationInstance_Ragdoll::GetWaterFraction(bool bCoreOnly) const {
	UI32 n = 0, k = 0;
	if (bCoreOnly) {
		for (UI32 i : m_aCoreBodies) {
			++n;
			k += m_aBodies[i].m_bInWater ? 1 : 0;
		}
	} else {
		for (const SRagdollBody& body : m_aBodies) {
			++n;
			k += body.m_bInWater ? 1 : 0;
		}
	}
	return k < n ? float(k) / float(n) : 0.0f;
}

void CAnimationInstance_Ragdoll::SetDynamic(bool bDynamic) {
	if (!LiveWorld())
		return;
	// The physics has no static bodies of its own: a static ragdoll is
	// frozen, and a dynamic one leaves the frozen list asleep.
	for (SRagdollBody& body : m_aBodies) {
		CRigidbody* pBody = body.m_pRigidbody;
		CPhysics* pPhysics = pBody ? pBody->GetPhysics() : nullptr;
		if (!pPhysics)
			continue;
		// Only a frozen body is put to sleep on the way back, so asking for a dynamic ragdoll
		// twice does not stop one that is already moving.
		if (!bDynamic)
			pPhysics->FreezeBody(pBody);
		else if (pPhysics->IsBodyFrozen(pBody))
			pPhysics->SleepBody(pBody, true);
	}
}

void CAnimationInstance_Ragdoll::SetBreakable(bool bBreakable) {
	// Reaches only the joints that exist now; a later Bind makes new ones, which need the call
	// again.
	if (!LiveWorld())
		return;
	for (SRagdollBody& body : m_aBodies)
		if (body.m_pJoint)
			body.m_pJoint->m_bBreakable = bBreakable;
}

// ---- the frame --------------------------------------------------------------------------

void CAnimationInstance_Ragdoll::Update(Real dt) {
	CGameWorld* pWorld = LiveWorld();
	if (!pWorld)
		return;
	// While not playing, the bodies are pinned to the bones each frame and kept asleep. Impulses
	// queued in this state are dropped.
	if (m_uiState != STATE_PLAYING) {
		ClearImpulses();
		m_fElapsed = 0.0f;
		SnapToBones();
		SetBodiesAwake(false);
		return;
	}
	// Each impulse acts at full strength in every frame it lives. Counted from zero, a duration of
	// 0 acts once, and 0.1 at steps of 0.03 acts four times. The index stays put after a removal
	// because another entry has moved into the slot.
	for (UI32 i = 0; i < m_aImpulses.GetCount();) {
		ApplyImpulse(m_aImpulses[i]);
		SRagdollImpulse& impulse = m_aImpulses[i];
		impulse.m_fElapsed += dt;
		if (impulse.m_fElapsed >= impulse.m_fDuration)
			m_aImpulses.RemoveAt(i);
		else
			++i;
	}
	if (!IsKindOf(pWorld, &CGameWorld::s_ClassDesc))
		return;
	m_fElapsed += dt;
	// Runs before the events are emitted, so a splash enters the pending list in the same frame.
	UpdateWater();
	EmitContactEvents(dt);
}

void CAnimationInstance_Ragdoll::UpdateWater() {
	CGameWorld* pWorld = m_World.Get();
	CPhysics* pPhysics = pWorld ? pWorld->GetPhysics() : nullptr;
	if (!pPhysics)
		return;
	const Vec3f g = pPhysics->m_vGravity;
	CTileMap& tiles = pWorld->GetTileMap();
	for (SRagdollBody& body : m_aBodies) {
		CRigidbody* pBody = body.m_pRigidbody;
		if (!pBody)
			continue;
		const Vec3f p = pBody->GetState(CRigidbody::CURRENT).m_vPosition;
		const STileCell& cell = tiles.FindCell(tilemap::MakeCellKey(p.x, p.z));
		// Heights are stored in 256ths of a unit: a floor of 512 and a block of 384 give a floor
		// at 2 and a water level at 3.5.
		const float floor = float(cell.m_iFloorHeight) / 256.0f;
		const float level = floor + float(cell.m_iBlockHeight) / 256.0f;
		// Dry means no water surface, a block without height, or a body centre above the level.
		// Damping and gravity are put back each time, so a body that leaves the water falls
		// normally again.
		if (!IsWaterSurface(cell.m_uiBlockSurface) || !(floor < level) || level < p.y) {
			pBody->m_fLinearDamping = 0.0f;
			pBody->m_fAngularDamping = 0.0f;
			pBody->m_vGravity = g;
			body.m_bInWater = false;
			continue;
		}
		// Tested before the flag is set, so only the frame of entry can splash. The strength is
		// speed times mass: sinking at 3 with a mass of 2 gives 6.
		if (!body.m_bInWater) {
			const float vy = pBody->GetState(CRigidbody::CURRENT).GetLinearVelocity(*pBody).y;
			if (vy < SPLASH_SPEED) {
				SRagdollContactEvent splash;
				splash.m_vPosition = p;
				splash.m_vNormal = Vec3f(0, 1, 0);
				splash.m_iKind = SPLASH_KIND;
				splash.m_fStrength = std::fabs(vy) * pBody->m_fMass;
				splash.m_fMergeRadius = SPLASH_MERGE_RADIUS;
				m_aPendingEvents.Add(splash);
			}
		}
		body.m_bInWater = true;
		pBody->m_fLinearDamping = WATER_DAMPING;
		pBody->m_fAngularDamping = WATER_DAMPING;
		// Lift grows by a tenth per unit of depth. With buoyancy 1 a body at the surface is
		// weightless, and 2 units down the factor is 1 - 1.2 = -0.2, so it is pushed up.
		pBody->m_vGravity = Vec3f(g.x, g.y * (1.0f - (1.0f + 0.1f * (level - p.y)) * body.m_fBuoyancy), g.z);
	}
}

void CAnimationInstance_Ragdoll::PostUpdate(Real dt) {
	(void)dt;
	if (!LiveWorld())
		return;
	// The first call only places and wakes the bodies, so the simulation starts from the animated
	// pose. Bones are written from the next call on.
	if (!m_bStarted) {
		m_fElapsed = 0.0f;
		SnapToBones();
		SetBodiesAwake(true);
		m_bStarted = true;
		return;
	}
	CSGAnimation* pOwner = m_Owner.Get();
	if (pOwner) {
		// Brings the animated pose up to date first; each bone is then overwritten in body order,
		// parents before children.
		pOwner->UpdateFromRoot(nullptr, 0);
		const float w = m_fWeight;
		for (SRagdollBody& body : m_aBodies) {
			CSGObject* pBone = body.m_Bone.Get();
			CSpatial* pSpatial = pBone ? pBone->GetSpatial() : nullptr;
			CSGGroup* pParent = pBone ? pBone->GetParentGroup() : nullptr;
			if (!body.m_pRigidbody || !pSpatial || !pParent)
				continue;
			// Undoes PlaceAtBone: the turned offset is taken from the body's position to find the
			// bone's.
			const Matrix43 m = body.m_pRigidbody->GetRenderMatrix();
			const Vec3f bonePos = m.Row(3) - m.TransformVector(body.m_vOffset);
			const Matrix43& parentWorld = WorldOf(pParent);
			const Vec3f d = bonePos - parentWorld.Row(3);
			// Dot products with the parent's rows replace a matrix inverse. That holds only while
			// those rows are perpendicular and of unit length, so the parent must not be scaled.
			Vec3f local(d.Dot(parentWorld.Row(0)), d.Dot(parentWorld.Row(1)), d.Dot(parentWorld.Row(2)));
			Quatf q = QuaternionFromMatrix33(TimesTransposed(m, parentWorld));
			// Below full weight, part of the animation's movement since the stored pose is laid
			// over the physics pose. At weight 0.75 an animated shift of 0.4 adds 0.1. The
			// rotation is blended in the same way, between the physics result turned by the
			// animation's change and the physics result alone.
			if (1.0f - w > 0.0f) {
				const Matrix43& current = pSpatial->GetTransform();
				const Vec3f a = current.Row(3);
				const Quatf r = QuaternionFromMatrix33(RotationOf(current));
				local = local + (a - body.m_vLastPosition) * (1.0f - w);
				const Quatf delta = QuaternionMultiply(Conjugate(body.m_qLastRotation), r).Normalised();
				const Quatf moved = QuaternionMultiply(delta, q).Normalised();
				q = QuaternionSlerp(moved, q, w).Normalised();
				body.m_vLastPosition = a;
				body.m_qLastRotation = r;
			}
			const Matrix33f rotation = QuaternionToMatrix33(q);
			Matrix43 pose;
			for (int i = 0; i < 3; ++i)
				pose.SetRow(i, rotation.Row(i));
			pose.SetRow(3, local);
			pSpatial->SetTransform(pose);
			// The bone's new local pose must reach the world transforms now, as the next bodies in
			// the array read them as their parents'.
			RefreshSubtree(pParent);
		}
	}
	m_bStarted = true;
}

// ---- impulses ---------------------------------------------------------------------------

void CAnimationInstance_Ragdoll::QueueImpulse(I32 iKind, const Vec3f& v, float fDuration) {
	SRagdollImpulse impulse;
	// A vector that is not finite becomes zero, which ApplyImpulse ignores; such a duration
	// becomes 0, which means one frame.
	impulse.m_vVector = FiniteOr(v, Vec3f());
	impulse.m_fDuration = FiniteOr(fDuration, 0.0f);
	impulse.m_iKind = iKind;
	m_aImpulses.Add(impulse);
}

// Positions weighted by mass: 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3. With no total mass the
// sum is returned undivided.
Vec3f CAnimationInstance_Ragdoll::GetCentreOfMass() const {
	Vec3f sum;
	for (const SRagdollBody& body : m_aBodies)
		if (body.m_pRigidbody)
			sum = sum + body.m_pRigidbody->GetState(CRigidbody::CURRENT).m_vPosition * body.m_pRigidbody->m_fMass;
	return m_fTotalMass > 0.0f ? sum * (1.0f / m_fTotalMass) : sum;
}

void CAnimationInstance_Ragdoll::ApplyImpulse(const SRagdollImpulse& impulse) {
	const Vec3f v = impulse.m_vVector;
	// Written as a negated comparison so that a length that is not a number is refused as well.
	if (m_aCoreBodies.GetCount() == 0 || !(v.Length() >= 0.0001f))
		return;
	// All bodies are woken, not just those pushed, so the joined limbs can follow.
	for (SRagdollBody& body : m_aBodies)
		if (body.m_pRigidbody)
			body.m_pRigidbody->Activate();
	auto isCore = [this](UI32 i) {
		for (UI32 c : m_aCoreBodies)
			if (c == i)
				return true;
		return false;
	};
	// Horizontal strength. Spin and topple take their force from it and their lift from v.y.
	const float h = std::sqrt(v.x * v.x + v.z * v.z);
	switch (impulse.m_iKind) {
	case SRagdollImpulse::PUSH:
		// Only the core is pushed, at each body's own position; the limbs are dragged along by
		// their joints.
		for (UI32 i : m_aCoreBodies)
			if (CRigidbody* pBody = m_aBodies[i].m_pRigidbody)
				pBody->ApplyImpulse(v * IMPULSE_SCALE, pBody->GetState(CRigidbody::CURRENT).m_vPosition, true, 4.0f);
		break;
	case SRagdollImpulse::SPIN_NEG:
	case SRagdollImpulse::SPIN_POS: {
		const Vec3f c = GetCentreOfMass();
		const Vec3f axis(0, impulse.m_iKind == SRagdollImpulse::SPIN_NEG ? -1.0f : 1.0f, 0);
		for (UI32 i = 0; i < m_aBodies.GetCount(); ++i) {
			CRigidbody* pBody = m_aBodies[i].m_pRigidbody;
			if (!pBody)
				continue;
			if (isCore(i)) {
				pBody->ApplyAngularImpulse(axis, IMPULSE_SCALE * h, 2.0f);
				continue;
			}
			const Vec3f p = pBody->GetState(CRigidbody::CURRENT).m_vPosition;
			// Limbs are thrown along the tangent around the centre of mass, harder the further out
			// they are. For v = (3, 1, 4) h is 5, and with the axis up a limb one unit along +x
			// gets (0, 1, 5) * 100.
			pBody->ApplyImpulse(((p - c).Cross(axis) * h + Vec3f(0, v.y, 0)) * IMPULSE_SCALE, p, true, 20.0f);
		}
		break;
	}
	case SRagdollImpulse::TOPPLE: {
		const Vec3f c = GetCentreOfMass();
		// The level axis across the push. For v = (2, 0, 0) it is +z: a body one unit above the
		// centre is driven along +x and one below it along -x, so the ragdoll tips over in the
		// push's direction. A vertical v has no such axis and leaves only the lift.
		Vec3f axis = v.Cross(Vec3f(0, 1, 0));
		const float lengthSq = axis.LengthSq();
		axis = lengthSq > 0.0001f ? axis * (1.0f / std::sqrt(lengthSq)) : Vec3f();
		for (SRagdollBody& body : m_aBodies) {
			CRigidbody* pBody = body.m_pRigidbody;
			if (!pBody)
				continue;
			const Vec3f p = pBody->GetState(CRigidbody::CURRENT).m_vPosition;
			pBody->ApplyImpulse(((p - c).Cross(axis) * h + Vec3f(0, v.y, 0)) * IMPULSE_SCALE, p, true, 4.0f);
		}
		break;
	}
	default:
		break;
	}
}

// ---- impact events ----------------------------------------------------------------------

void CAnimationInstance_Ragdoll::OnContact(const SContactInfo& info) {
	if (!info.m_pHit)
		return;
	const UI32 material = GetHitMaterial(*info.m_pHit, 0);
	if (material & MATERIAL_NO_IMPACT)
		return;
	const Vec3f v = info.m_vVelocity;
	if (v.LengthSq() < 1.0f)
		return;
	// Speed against the surface normal times mass: falling at 4 onto level ground with a mass of
	// 2.5 gives 10. A separating contact is negative and is dropped below.
	float strength = -info.m_pHit->m_vNormal.Dot(v);
	if (info.m_pRigidbodyA)
		strength *= info.m_pRigidbodyA->m_fMass;
	if (!(strength >= 0.0f))
		return;
	SRagdollContactEvent event;
	event.m_vPosition = info.m_pHit->m_vPointA;
	event.m_vNormal = info.m_pHit->m_vNormal;
	event.m_iKind = I32(material);
	event.m_fStrength = strength;
	event.m_fMergeRadius = CONTACT_MERGE_RADIUS;
	m_aPendingEvents.Add(event);
}

// Releases at most one merged event per call, started by the first pending one that is old enough.
// Younger events of the same kind nearby are folded into it and do not appear again.
void CAnimationInstance_Ragdoll::EmitContactEvents(float dt) {
	UI32 first = 0;
	while (first < m_aPendingEvents.GetCount() && m_aPendingEvents[first].m_fAge < EVENT_MERGE_AGE)
		++first;
	if (first < m_aPendingEvents.GetCount()) {
		// Copied before the removal, which would invalidate a reference into the list.
		SRagdollContactEvent merged = m_aPendingEvents[first];
		m_aPendingEvents.RemoveAt(first);
		Vec3f normal = merged.m_vNormal;
		UI32 count = 1;
		// Runs backwards so that removing an entry does not skip one still to be checked.
		for (UI32 i = m_aPendingEvents.GetCount(); i-- > 0;) {
			const SRagdollContactEvent& other = m_aPendingEvents[i];
			if (other.m_iKind != merged.m_iKind)
				continue;
			const float radius = std::min(merged.m_fMergeRadius, other.m_fMergeRadius);
			if ((other.m_vPosition - merged.m_vPosition).LengthSq() > radius)
				continue;
			++count;
			// A running mean: positions 0, 0.2 and 0.4 give 0.1 and then 0.1 + 0.3 / 3 = 0.2.
			// Strength takes the largest value instead, so many small contacts do not add up to a
			// heavy one.
			merged.m_vPosition = merged.m_vPosition + (other.m_vPosition - merged.m_vPosition) * (1.0f / float(count));
			normal = normal + other.m_vNormal;
			merged.m_fStrength = std::max(merged.m_fStrength, other.m_fStrength);
			m_aPendingEvents.RemoveAt(i);
		}
		const float lengthSq = normal.LengthSq();
		// Opposed normals can cancel out; the zero vector is then kept, as it has no length to
		// divide by.
		merged.m_vNormal = lengthSq > 0.0f ? normal * FastInvSqrt(lengthSq) : normal;
		m_aReadyEvents.Add(merged);
	}
	// Ageing follows the search, so an event is first tested at the age it had on arrival.
	for (SRagdollContactEvent& event : m_aPendingEvents)
		event.m_fAge += dt;
}

} // namespace vorn
