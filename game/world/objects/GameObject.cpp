/*
 * Builds a placed object from its definition, stands it in the world and switches it between
 * intact, broken and dormant. Setup loads the model and finds its state nodes; SetFromLocator then
 * applies the placement's own settings and takes the first state from the linked entity. A change
 * of state has two halves, the nodes shown and the stamp in the tile map. SetCollisionState makes
 * the stamp from the model's transform, so it has to be lifted before the model moves or goes.
 * Tick carries later changes of the entity over through Break and Restore.
 */
#include "game/world/objects/GameObject.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameDoor.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameItem.h"
#include "game/world/objects/GameObjectLink.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CGameObject, CWorldObject, FourCC("gmOB"), 0, 0, "game_obj");
VORN_DEFINE_SERIALIZABLE(CGameObject_Map, CGameObject, FourCC("gmOM"), 0, 0, "game_obj_map");
VORN_DEFINE_SERIALIZABLE(CGameBarrier, CGameObject, FourCC("gmBR"), 0, 0, "game_barrier");

namespace {

// Rotates a direction or offset only: row 3, the position, is left out.
Vec3f ObjectTurn(const Matrix43& transform, const Vec3f& v) {
	return transform.Row(0) * v.x + transform.Row(1) * v.y + transform.Row(2) * v.z;
}

} // namespace

void RegisterGameObjects(CDatabase* pDatabase) {
	if (!pDatabase)
		return;
	RegisterGameObjectDef(*pDatabase);
	CObjectFactory* pFactory = pDatabase->GetFactory("worldobject");
	if (!pFactory)
		return;
	pFactory->Register(&CGameObject::s_Creator);
	pFactory->Register(&CGameObject_Map::s_Creator);
	pFactory->Register(&CGameBarrier::s_Creator);
	pFactory->Register(&CGameDoor::s_Creator);
	pFactory->Register(&CGameItem::s_Creator);
}

CRefObject* SAttachedFX::GetEffect() const {
	if (m_spFX)
		return m_spFX.Get();
	return m_spLight.Get();
}

CGameObject::CGameObject() {}

CGameObject::~CGameObject() {
	RemoveCollisionBodies();
	m_Link = nullptr;
	m_spCapturingFX.Release();
	m_spObjectFX.Release();
	m_aAttached.RemoveAll();
	m_OnBreak = DBRef();
	m_spIntact.Release();
	m_spBroken.Release();
	m_spInactive.Release();
	m_spActive.Release();
	m_Breaker = nullptr;
	m_AnimationNode = nullptr;
	m_spInstanceEnv.Release();
}

CGameObject_Map::~CGameObject_Map() {}
CGameBarrier::~CGameBarrier() {}

CGameWorld* CGameObject::GetGameWorld() const {
	CWorld* pWorld = GetWorld();
	return pWorld && IsKindOf(pWorld, &CGameWorld::s_ClassDesc) ? static_cast<CGameWorld*>(pWorld) : nullptr;
}

IGameObjectLink* CGameObject::GetLink() const {
	db::CDBGamePersistentEntity* pEntity = m_Link.Get();
	return pEntity ? pEntity->GetObjectLink() : nullptr;
}

CSGAnimation* CGameObject::GetAnimationNode() const {
	CSGObject* pNode = m_AnimationNode.Get();
	return IsKindOf(pNode, &CSGAnimation::s_ClassDesc) ? static_cast<CSGAnimation*>(pNode) : nullptr;
}

CSGNode* CGameObject::GetNode() const {
	CSGObject* pModel = m_spModel;
	return IsKindOf(pModel, &CSGNode::s_ClassDesc) ? static_cast<CSGNode*>(pModel) : nullptr;
}

Matrix33 CGameObject::GetRotation() const {
	Matrix33 rotation;
	const Matrix43 world = GetWorldTransform();
	for (int i = 0; i < 3; ++i)
		rotation.SetRow(i, world.Row(i));
	return rotation;
}

bool CGameObject::Setup() {
	if (!CWorldObject::Setup())
		return false;
	if (!m_def.GetDatabase())
		return false;
	CEngineGameApp* pApp = EngineApp();
	if (!m_def.LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0))
		return false;
	CDBNode* pDef = m_def.GetNode();
	if (!IsKindOf(pDef, &CDBGameObjectDef::s_ClassDesc))
		return false;
	m_pObjectDef = static_cast<CDBGameObjectDef*>(pDef);

	// Without a mesh an empty node named after the definition stands in, so a successful Setup
	// leaves a model set.
	m_spModel = m_pObjectDef->LoadMesh();
	if (!m_spModel)
		m_spModel = MakeRef<CSGNode>(m_def.GetName().GetText());
	m_spActive = SG::Find(m_spModel, "active");
	m_spInactive = SG::Find(m_spModel, "inactive");
	m_spBroken = SG::Find(m_spModel, "broken");
	m_spIntact = SG::Find(m_spModel, "intact");
	// A model with neither node counts as intact as a whole, so ShowBroken(true) hides all of it.
	// One with a broken node alone keeps m_spIntact null.
	if (!m_spIntact && !m_spBroken)
		m_spIntact = m_spModel;
	SG::Show(m_spIntact);
	SG::Hide(m_spBroken);
	SG::Show(m_spActive);
	SG::Hide(m_spInactive);

	RemoveCollisionBodies();
	if (m_pWorld)
		m_pWorld->BuildCollisionFromScene(m_spModel, m_pBodies, nullptr, false);
	// The bodies answer for the object; their query group stays the
	// model's.
	for (CCollisionBody* pBody = m_pBodies; pBody; pBody = pBody->m_pNext)
		pBody->m_pUserData = this;

	m_bPlaced = false;
	m_bVerticalGradient = m_pObjectDef->HasVerticalGradient();
	m_bStatic = m_def.GetBool("static", false);
	m_bBreakable = m_def.GetBool("breakable", false);
	m_bCanOutline = m_def.GetBool("can_outline", true);
	m_AnimationNode = SG::FindByClass(m_spModel, &CSGAnimation::s_ClassDesc);
	m_spInstanceEnv = MakeRef<CASInstanceEnv>();
	m_fLightMapOffset = 0.0f;
	m_iOutlineIndex = 0;
	m_fOutlineStrength = 1.0f;
	return true;
}

// Each body is unlinked before it is handed back, so m_pBodies never points at one already
// removed. Without a collision world the list is merely emptied.
void CGameObject::RemoveCollisionBodies() {
	CCollision* pCollision = m_pWorld ? m_pWorld->GetCollision() : nullptr;
	while (m_pBodies) {
		CCollisionBody* pBody = m_pBodies;
		m_pBodies = pBody->m_pNext;
		pBody->m_pNext = nullptr;
		if (pCollision)
			pCollision->RemoveBody(pBody);
	}
}

void CGameObject::SetFromLocator(const CWorldLocator* pLocator) {
	if (!pLocator)
		return;
	CDBNode* pInstance = pLocator->m_def.GetNode();
	db::CDBGamePersistentEntity* pEntity = IsKindOf(pInstance, &db::CDBGamePersistentEntity::s_ClassDesc)
		? static_cast<db::CDBGamePersistentEntity*>(pInstance)
		: nullptr;
	IGameObjectLink* pLink = pEntity ? pEntity->GetObjectLink() : nullptr;
	// The entity is kept only when it offers a link, and the link decides the first state: without
	// one the object starts unbroken.
	m_Link = pLink ? pEntity : nullptr;
	m_bBroken = pLink && pLink->IsDestroyedForObjectives();

	const Matrix43& frame = pLocator->m_transform;
	const Vec3f offset = m_pObjectDef ? m_pObjectDef->GetOffset() : Vec3f(0.0f, 0.0f, 0.0f);
	Matrix43 placed = frame;
	// The offset is in the object's own axes, so it turns with the frame: if the frame's x axis
	// points along world z, (1, 0, 0) moves the object 1 along z.
	placed.SetRow(3, frame.Row(3) + ObjectTurn(frame, offset));
	if (!pLocator->m_strName.IsEmpty())
		SetName(pLocator->m_strName.GetText());
	if (m_pWorld && ((m_pObjectDef && m_pObjectDef->IsActive()) || (m_uiObjectFlags & FLAG_UPDATE_SCENE)))
		m_pWorld->Activate(this);
	SetTransform(placed);
	CWorldObject::SetFromLocator(pLocator);
	m_bPlaced = true;

	const DBRef instance = pLocator->m_def;
	// The value from Setup is the default, so a placement without the key keeps the definition's
	// choice.
	m_bVerticalGradient = instance.GetBool("vertical_gradient", m_bVerticalGradient);
	m_bCanOutline = instance.GetBool("can_outline", m_bCanOutline);
	m_OnBreak = DBRef();
	if (CGameWorld* pWorld = GetGameWorld()) {
		// The block is found by the object's name, which must be set by now: "gate1" looks for
		// "OnBreak_gate1". DoBreak triggers it if it was found.
		String block("OnBreak_");
		block.Append(GetName());
		m_OnBreak = pWorld->GetFlowMachine().GetScript().FindChild(block);
	}
	static const String s_strNone;
	const String& hide = instance.GetString("hide", s_strNone);
	if (!hide.IsEmpty()) {
		TArray<String> pieces = hide.Split(",");
		for (UI32 i = 0; i < pieces.GetCount(); ++i)
			SG::Hide(SG::Find(m_spModel, pieces[i].GetText()));
	}
	m_iPowerChannel = instance.GetI32("power_channel", -1);
	if (m_spModel)
		m_spModel->UpdateFromRoot(nullptr, 0);

	const String& objectFX = instance.GetString("object_fx", s_strNone);
	// Text shorter than three characters counts as no effect given, and the definition's own is
	// used.
	if (objectFX.GetLength() >= 3)
		SetObjectFX(instance.ResolvePath(objectFX));
	else
		SetObjectFX(m_pObjectDef ? m_pObjectDef->GetLinkedNode(GAME_OBJECT_FX_OBJECT) : DBRef());
	AttachNodeEffects();
	m_fLightMapOffset = instance.GetReal("lightMap_YOffset", 0.0f);

	// A destroyed entity placed from a save shows its broken model at once:
	// the tick only mirrors changes, and its collision is the broken one.
	if (m_bBroken)
		ShowBroken(true);
	if (IGameObjectLink* pLive = GetLink()) {
		const bool bInert = pLive->IsInert();
		SetDormant(bInert);
		if (bInert) {
			// Set here as well because SetDormant changes nothing for a definition that does not
			// allow dormancy, while an inert entity still needs the dormant stamp.
			SetCollisionState(GAME_OBJECT_COLL_DORMANT);
			return;
		}
	}
	// SetDormant(false) may have picked a state already, but it calls an object broken only if it
	// is breakable; here m_bBroken alone decides.
	SetCollisionState(m_bBroken ? GAME_OBJECT_COLL_BROKEN : GAME_OBJECT_COLL_INTACT);
}

void CGameObject::SetTransform(const Matrix43& transform) {
	const I32 state = m_iCollisionState;
	// ClearCollision is given a place worked out from the model's transform, so the stamp must be
	// lifted before the move and put back after it; otherwise it would be cleared at the wrong
	// cells.
	SetCollisionState(GAME_OBJECT_COLL_NONE);
	if (CSpatial* pSpatial = m_spModel ? m_spModel->GetSpatial() : nullptr)
		pSpatial->SetTransform(transform);
	SetCollisionState(state);
	const Vec3f offset = m_pObjectDef ? m_pObjectDef->GetOffset() : Vec3f(0.0f, 0.0f, 0.0f);
	const Vec3f extent = m_pObjectDef ? m_pObjectDef->GetExtent() : Vec3f(1.0f, 1.0f, 1.0f);
	// The middle of the footprint, worked out in the object's axes. The half taken off x and z
	// makes the placement point the middle of a cell: with no offset a 1 by 1 object is centred on
	// it, and a 2 by 2 one lies 0.5 further along both.
	m_vFootprintCentre = transform.Row(3) +
		ObjectTurn(transform,
			Vec3f(extent.x * 0.5f - offset.x - 0.5f, extent.y * 0.5f - offset.y, extent.z * 0.5f - offset.z - 0.5f));
	OnCentreChanged(m_vFootprintCentre);
	if (m_pBodies)
		m_pBodies->UpdateTransform(transform);
	if (m_spModel)
		m_spModel->UpdateFromRoot(nullptr, 0);
	for (UI32 i = 0; i < m_aAttached.GetCount(); ++i)
		UpdateAttachedFX(m_aAttached[i]);
}

void CGameObject::SetTransform(const Matrix33& rotation, const Vec3f& position) {
	Matrix43 transform;
	for (int i = 0; i < 3; ++i)
		transform.SetRow(i, rotation.Row(i));
	transform.SetRow(3, position);
	SetTransform(transform);
}

void CGameObject::SetCollisionState(I32 state, bool bFlag) {
	(void)bFlag;
	if (state == m_iCollisionState)
		return;
	CGameWorld* pWorld = GetGameWorld();
	const CSpatial* pSpatial = m_spModel ? static_cast<const CSGObject*>(m_spModel.Get())->GetSpatial() : nullptr;
	if (pWorld && m_pObjectDef && pSpatial) {
		const SCollisionPlacement place =
			SCollisionPlacement::FromTransform(pSpatial->GetTransform(), m_pObjectDef->GetOffset());
		// The old stamp goes before the new one comes, both at the model's present place. The
		// state is recorded below even if there is no world or definition to stamp with.
		if (m_iCollisionState != GAME_OBJECT_COLL_NONE)
			m_pObjectDef->ClearCollision(m_iCollisionState, place, pWorld->GetTileMap(), this);
		if (state != GAME_OBJECT_COLL_NONE)
			m_pObjectDef->ApplyCollision(state, place, pWorld->GetTileMap(), this, m_fStampHeight);
	}
	m_iCollisionState = state;
}

void CGameObject::SetDormant(bool bOn) {
	if (bOn) {
		// A definition may refuse dormancy; the object then keeps its nodes and its collision.
		if (m_pObjectDef && !m_pObjectDef->AllowsDormant())
			return;
		SG::Hide(m_spActive);
		SG::Show(m_spInactive);
		SetCollisionState(GAME_OBJECT_COLL_DORMANT);
		return;
	}
	SG::Hide(m_spInactive);
	SG::Show(m_spActive);
	SetCollisionState(m_bBroken && m_bBreakable ? GAME_OBJECT_COLL_BROKEN : GAME_OBJECT_COLL_INTACT);
}

void CGameObject::ShowBroken(bool bBroken) {
	if (bBroken) {
		SG::Hide(m_spIntact);
		SG::Show(m_spBroken);
	} else {
		SG::Show(m_spIntact);
		SG::Hide(m_spBroken);
	}
}

// Objects that update all the time are left out, so Tick never counts them down and takes them off
// the list.
bool CGameObject::QualifiesForActivation() const {
	if (!m_pObjectDef || m_pObjectDef->IsActive() || (m_uiObjectFlags & FLAG_UPDATE_SCENE))
		return false;
	return m_pObjectDef->IsTarget() || m_pObjectDef->IsActiveVis() || m_AnimationNode.Get() != nullptr;
}

void CGameObject::Activate(Real seconds) {
	m_fActiveCountdown = seconds;
	if (m_pWorld)
		m_pWorld->Activate(this);
}

void CGameObject::Break(CWorldObject* pBreaker) {
	if (!m_bBreakable)
		return;
	// DoBreak hands the breaker to the break effect. With null, as from Tick and TurnOff, the
	// object itself takes that place.
	m_Breaker = pBreaker;
	DoBreak();
}

void CGameObject::DoBreak() {
	if (!m_bBreakable || m_bBroken)
		return;
	// Set before the flow script is triggered, so a break asked for again from there returns at
	// once.
	m_bBroken = true;
	ShowBroken(true);
	if (m_spModel) {
		m_spModel->Update(0.0f);
		m_spModel->UpdateFromRoot(nullptr, 0);
	}
	SetCollisionState(GAME_OBJECT_COLL_BROKEN);
	CGameWorld* pWorld = GetGameWorld();
	const DBRef breakFX = m_pObjectDef ? m_pObjectDef->GetLinkedNode(GAME_OBJECT_FX_BREAK) : DBRef();
	if (pWorld && breakFX.IsValid()) {
		CWorldObject* pBreaker = m_Breaker.Get();
		const Vec3f facing = GetWorldTransform().Row(2);
		pWorld->GetEffects().PlayFX(
			breakFX, m_vFootprintCentre, facing, pBreaker ? pBreaker : static_cast<CSGObject*>(this), nullptr, nullptr);
	}
	if (pWorld && m_OnBreak.IsValid())
		pWorld->GetFlowMachine().Trigger(m_OnBreak.GetName());
	// Attached effects end with the break, and Restore does not bring them back.
	ReleaseAttached();
	if (QualifiesForActivation())
		Activate(ACTIVE_AFTER_BREAK);
}

void CGameObject::Restore() {
	if (!m_bBreakable)
		return;
	m_bBroken = false;
	ShowBroken(false);
	SetCollisionState(GAME_OBJECT_COLL_INTACT);
}

void CGameObject::TurnOn(CWorldObject* pInstigator, bool bInstant) {
	(void)pInstigator;
	// For a breakable object on means restored and off means broken; only others play the
	// sequences.
	if (m_bBreakable) {
		Restore();
		return;
	}
	CSGAnimation* pAnimation = GetAnimationNode();
	// The index is -1 without an animation node, so one test covers a missing node and a missing
	// sequence.
	const I32 index = pAnimation ? pAnimation->FindAnimation("on") : -1;
	if (index < 0)
		return;
	pAnimation->ResetAll();
	pAnimation->Play(index);
	if (bInstant)
		pAnimation->SetFrame(index, 1000.0f);
}

void CGameObject::TurnOff(bool bInstant) {
	if (m_bBreakable) {
		Break(nullptr);
		return;
	}
	CSGAnimation* pAnimation = GetAnimationNode();
	const I32 index = pAnimation ? pAnimation->FindAnimation("off") : -1;
	if (index < 0)
		return;
	pAnimation->ResetAll();
	pAnimation->Play(index);
	if (bInstant)
		pAnimation->SetFrame(index, 1000.0f);
}

void CGameObject::Tick(Real dt) {
	if (!m_spModel)
		return;
	if (IGameObjectLink* pLink = GetLink()) {
		// The entity leads and the object follows, but only on a difference and not while the
		// entity is inert. Break and Restore both do nothing for an object that is not breakable.
		if (!pLink->IsInert() && pLink->IsDestroyedForObjectives() != m_bBroken) {
			if (pLink->IsDestroyedForObjectives())
				Break(nullptr);
			else
				Restore();
		}
	}
	if (QualifiesForActivation()) {
		// After Activate(8), ticks of 0.5 keep the object listed for 16 ticks; another Activate
		// meanwhile starts the count again.
		m_fActiveCountdown -= dt;
		if (m_fActiveCountdown <= 0.0f && m_pWorld)
			m_pWorld->Deactivate(this);
	}
	if (!(m_uiObjectFlags & FLAG_UPDATE_SCENE))
		m_spModel->Update(dt);
}

void CGameObject::ReleaseModel() {
	if (m_bPlaced) {
		// Lifting the stamp needs the model's transform, so it comes before the base class
		// releases the model.
		SetCollisionState(GAME_OBJECT_COLL_NONE);
		m_bPlaced = false;
	}
	RemoveCollisionBodies();
	m_spObjectFX.Release();
	// Forgetting the node as well lets the same effect start again after a new Setup.
	m_ObjectFXNode = DBRef();
	ReleaseAttached();
	m_spInstanceEnv.Release();
	CWorldObject::ReleaseModel();
}

void CGameObject::ReleaseAttached() { m_aAttached.RemoveAll(); }

} // namespace vorn
