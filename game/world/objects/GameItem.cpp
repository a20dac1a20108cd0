/*
 * Implements an item that lies in the world, can be carried by a holder, and can be set off by
 * characters near it. Setup reads the definition and makes the model and the collision bodies;
 * SetFromLocator then places them, announces the item to the world and starts its lying effects.
 * SetHolder switches between lying, with bodies enabled and effects running, and carried, with
 * both off. TryIntersect only raises a flag, and Tick acts on it: it plays the trigger effect,
 * counts down the triggers left and at last removes the item.
 */
#include "game/world/objects/GameItem.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBUrl.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/ResourceManager.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "game/world/GameWorld.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/SceneClone.h"

#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kGameItemDefKind = {FourCC("dbIT"), "game_item_def"};

// The sensor answers only to bodies of this group.
constexpr UI32 kItemSensorGroup = 2;
// A consumable spins at twice the plain rate.
constexpr Real kItemSpinRate = 1.0f;

DBRef ItemLink(const DBRef& def, const char* key) { return def.FollowLink(key, DBRef()); }

} // namespace

VORN_DEFINE_DBNODE(CDBGameItemDef, IDBGameDef, kGameItemDefKind);
VORN_DEFINE_SERIALIZABLE(CGameItem, CWorldObject, FourCC("gmIT"), 0, 0, "game_item");

void RegisterGameItemDef(CDatabase& database) {
	// The creator is registered only if its class id is not yet known, so a repeated call does not
	// add it twice.
	if (!database.GetObjectFactory().FindCreator(CDBGameItemDef::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBGameItemDef::s_Creator);
	RegisterDBNodeTypeName(kGameItemDefKind.pszTypeName);
}

// ---- CDBGameItemDef ----------------------------------------------------------------------

CDBGameItemDef::CDBGameItemDef() {
	SetString("type", "game_item");
	SetString("fx_pickup", "/game.fx.item.pu_standard_use");
	SetInt("stars", 0, &m_iStars);
}

CDBGameItemDef::~CDBGameItemDef() {}

// ---- CGameItem ---------------------------------------------------------------------------

CGameItem::CGameItem() {}

// The bodies carry a raw pointer to this item as user data, so they must leave the collision
// before the item's memory goes.
CGameItem::~CGameItem() {
	RemoveBodies();
	m_spFX.Release();
	m_spFriendFX.Release();
}

// Null when the item is in no world or in one of another kind; callers test for it and skip their
// game-world work.
CGameWorld* CGameItem::GetGameWorld() const {
	CWorld* pWorld = GetWorld();
	return pWorld && IsKindOf(pWorld, &CGameWorld::s_ClassDesc) ? static_cast<CGameWorld*>(pWorld) : nullptr;
}

Real CGameItem::GroundHeight(Real x, Real z) const {
	CGameWorld* pWorld = GetGameWorld();
	if (!pWorld)
		return 0.0f;
	const STileCell& cell = pWorld->GetTileMap().FindCell(tilemap::MakeCellKey(x, z));
	// Cell heights are in 1/256 units: a floor of 512 with a block of 128 gives 640 / 256 = 2.5.
	return (Real(cell.m_iFloorHeight) + Real(cell.m_iBlockHeight)) / 256.0f;
}

// Both pointers are cleared even without a collision to remove them from, so calling this again
// does nothing.
void CGameItem::RemoveBodies() {
	CCollision* pCollision = m_pWorld ? m_pWorld->GetCollision() : nullptr;
	for (CCollisionBody** ppBody : {&m_pSphere, &m_pSensor}) {
		if (*ppBody && pCollision)
			pCollision->RemoveBody(*ppBody);
		*ppBody = nullptr;
	}
}

bool CGameItem::Setup() {
	if (!CWorldObject::Setup())
		return false;
	if (!m_def.GetDatabase())
		return false;
	CEngineGameApp* pApp = EngineApp();
	// Resources have to be loaded first, because the mesh looked up next is one of them. The item
	// gets its own clone, so its transform is not shared with other items.
	if (!m_def.LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0))
		return false;
	m_spModel = CloneSceneObject(m_def.FindResource(DBUrl("mesh")), true);
	if (!m_spModel || !m_spModel->GetSpatial())
		return false;

	m_bOnDamage = m_def.GetBool("intersection_on_dmg", true);
	m_iTriggersLeft = m_def.GetI32("intersection_max", 0);
	m_fCooldown = m_def.GetReal("intersection_cd", 1.0f);
	m_fUnspawnDelay = m_def.GetReal("intersection_unspawn_delay", 0.0f);
	m_TriggerFX = ItemLink(m_def, "intersection_fx");
	const Real radius = m_def.GetReal("radius", 0.75f);
	m_bFriendlyFire = m_def.GetBool("friendly_fire", true);
	m_bFriendlySuspend = m_def.GetBool("friendly_suspend", false);
	m_bPickup = m_def.GetBool("pickup", true);
	m_bConsumable = m_def.GetBool("consumable", false);
	m_spMapIcon = m_def.GetBox("map_icon", nullptr);
	m_spHudIcon = m_def.GetBox("hud_icon", nullptr);
	m_spLockedIcon = m_def.GetBox("locked_icon", nullptr);
	m_bStackable = m_def.GetBool("stackable", false);
	m_iMaxStack = m_def.GetI32("max_stack", 0);
	m_PickupFX = ItemLink(m_def, "fx_pickup");
	m_iCollectibleType = m_def.GetI32("collectible_type", 0);

	// Bodies of an earlier Setup go first, so a second call does not leave a stale pair in the
	// collision.
	RemoveBodies();
	CCollision* pCollision = m_pWorld ? m_pWorld->GetCollision() : nullptr;
	if (pCollision) {
		m_pSphere = pCollision->CreateSphere(radius);
		if (m_pSphere) {
			m_pSphere->SetTransform(Matrix43::Identity());
			m_pSphere->SetFlags((m_pSphere->GetFlags() & ~(CCollisionBody::FLAG_TEST_ROAD | CCollisionBody::FLAG_TEST_WALLS)) |
				CCollisionBody::FLAG_INTERSECTION_ONLY);
			m_pSphere->m_pUserData = this;
		}
		// The small sensor exists only for items that have triggers and react to damage. With the
		// default intersection_max of 0 there is none, so code using m_pSensor must expect null.
		if (m_iTriggersLeft > 0 && m_bOnDamage) {
			m_pSensor = pCollision->CreateSphere(0.25f);
			if (m_pSensor) {
				m_pSensor->SetTransform(Matrix43::Identity());
				m_pSensor->SetFlags(m_pSensor->GetFlags() &
					~(CCollisionBody::FLAG_TEST_ROAD | CCollisionBody::FLAG_TEST_WALLS | CCollisionBody::FLAG_TEST_OBJECTS));
				m_pSensor->m_uiGroup = kItemSensorGroup;
				m_pSensor->m_pUserData = this;
			}
		}
	}
	return true;
}

// Starts the plain and the friend effect where the definition names them. The item's references
// keep them running: they are not fire-and-forget, so releasing them is enough for the effect set
// to drop them at its next update.
void CGameItem::CreateLyingEffects(const Vec3f& position) {
	CGameWorld* pWorld = GetGameWorld();
	if (!pWorld)
		return;
	TSmartPtr<CDBGameFX>* apSlots[2] = {&m_spFX, &m_spFriendFX};
	const char* apszKeys[2] = {"fx", "fx_friend"};
	for (int i = 0; i < 2; ++i) {
		const DBRef fx = ItemLink(m_def, apszKeys[i]);
		if (fx.IsNull())
			continue;
		*apSlots[i] = pWorld->GetEffects().CreateFX(fx);
		if (CDBGameFX* pFX = *apSlots[i]) {
			pFX->SetPosition(position);
			pFX->SetOwner(this);
		}
	}
}

void CGameItem::SetFromLocator(const CWorldLocator* pLocator) {
	if (!pLocator)
		return;
	Matrix43 frame = pLocator->m_transform;
	if (!pLocator->m_strName.IsEmpty())
		SetName(pLocator->m_strName.GetText());
	// Bit 0 of the locator's value asks for the ground under it.
	if (pLocator->m_uiValue & 1) {
		// Only the height is replaced; the locator's x, z and rotation stay.
		Vec3f at = frame.Row(3);
		at.y = GroundHeight(at.x, at.z);
		frame.SetRow(3, at);
	}
	if (CSpatial* pSpatial = m_spModel ? m_spModel->GetSpatial() : nullptr)
		pSpatial->SetTransform(frame);
	if (m_pWorld)
		m_pWorld->Activate(this);
	// The bodies were made at the identity transform in Setup and do not follow the model by
	// themselves, so they are moved to the locator's frame here.
	for (CCollisionBody* pBody : {m_pSphere, m_pSensor})
		if (pBody)
			pBody->MoveChain(frame);
	if (CGameWorld* pWorld = GetGameWorld())
		pWorld->OnItemAdded(this);
	CreateLyingEffects(frame.Row(3));
	CWorldObject::SetFromLocator(pLocator);
}

void CGameItem::ReleaseModel() {
	// The world is told while the item still has its model and bodies; the base release comes
	// last.
	if (CGameWorld* pWorld = GetGameWorld())
		pWorld->OnItemRemoved(this);
	RemoveBodies();
	CWorldObject::ReleaseModel();
}

void CGameItem::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!m_spModel || IsHidden())
		return;
	// The custom pass hands the item to whoever draws custom objects.
	constexpr UI32 kItemPassCustom = 0x1000000;
	// In this pass the item is not drawn here. The registered handler gets it, or the world itself
	// when no handler is set.
	if (pContext && (pContext->m_uiLayerMask & kItemPassCustom)) {
		if (CGameWorld* pWorld = GetGameWorld()) {
			ICustomDrawEventHandler* pHandler = pWorld->GetCustomDrawHandler();
			(pHandler ? pHandler : pWorld)->OnCustomDrawObject(this);
		}
		return;
	}
	m_spModel->Cull(pCamera, pContext);
}

void CGameItem::SetHolder(CWorldObject* pHolder) {
	if (pHolder == m_Holder.Get())
		return;
	// Remembers who held the item just before this change. If A takes a lying item it is null,
	// when A drops it it is A, and when B then takes it it is null again.
	m_LastHolder = m_Holder.Get();
	if (pHolder) {
		m_Holder = pHolder;
		for (CCollisionBody* pBody : {m_pSphere, m_pSensor})
			if (pBody && pBody->m_pCollision)
				pBody->m_pCollision->SetBodyEnabled(pBody, false);
		m_spFX.Release();
		m_spFriendFX.Release();
		return;
	}
	m_Holder = nullptr;
	if (m_pSphere || m_pSensor) {
		// Pending transforms are resolved first, so the bodies are re-enabled at the item's
		// present place and not at an outdated one.
		if (m_spModel)
			m_spModel->UpdateDirtyTransforms();
		const Matrix43 at = GetWorldTransform();
		for (CCollisionBody* pBody : {m_pSphere, m_pSensor})
			if (pBody) {
				if (pBody->m_pCollision)
					pBody->m_pCollision->SetBodyEnabled(pBody, true);
				pBody->MoveChain(at);
			}
	}
	CreateLyingEffects(GetPosition());
}

// With an object given, the effect plays at that object and belongs to the holder; without one it
// plays at the item, which then owns it.
void CGameItem::PlayPickupFX(CWorldObject* pAt) {
	CGameWorld* pWorld = GetGameWorld();
	if (!pWorld || m_PickupFX.IsNull())
		return;
	if (pAt)
		pWorld->GetEffects().PlayFXAt(m_PickupFX, pAt->GetWorldTransform().Row(3), m_Holder.Get(), nullptr);
	else
		pWorld->GetEffects().PlayFXAt(m_PickupFX, GetPosition(), this, nullptr);
}

// Asks whether this object sets the item off. Refused while a trigger is pending, with none left,
// before the cooldown has passed, or for anything but a character. Success only sets m_bTriggered;
// the effect and the count follow in Tick.
void CGameItem::TryIntersect(CWorldObject* pObject) {
	if (m_bTriggered || m_iTriggersLeft < 1 || !pObject || m_fAge < m_fCooldown)
		return;
	if (!IsKindOf(pObject, &CGameCharacter::s_ClassDesc))
		return;
	if (m_LastHolder.Get() && !m_bFriendlyFire) {
		if (m_bFriendlySuspend)
			m_fSuspend = FRIEND_SUSPEND;
		return;
	}
	// Tick runs this countdown down, so the item cannot be set off until it reaches zero.
	if (m_fSuspend > 0.0f)
		return;
	CCollision* pCollision = m_pWorld ? m_pWorld->GetCollision() : nullptr;
	if (pCollision) {
		SColRay ray;
		// Both ends are raised by SIGHT_HEIGHT above the positions. A hit on road or wall means
		// the character has no clear line to the item, and it stays untriggered.
		ray.m_vStart = pObject->GetWorldTransform().Row(3) + Vec3f(0, SIGHT_HEIGHT, 0);
		ray.m_vEnd = GetPosition() + Vec3f(0, SIGHT_HEIGHT, 0);
		ray.m_bTestRoad = 1;
		ray.m_bTestWalls = 1;
		if (pCollision->RayCast(ray))
			return;
	}
	m_bTriggered = true;
}

void CGameItem::PlayTriggerFX() {
	CGameWorld* pWorld = GetGameWorld();
	if (pWorld && m_TriggerFX.IsValid())
		pWorld->GetEffects().PlayFXAt(m_TriggerFX, GetPosition(), this, nullptr);
}

void CGameItem::Tick(Real dt) {
	if (!m_spModel)
		return;
	m_fAge += dt;
	m_fSuspend -= dt;
	// The two effects take turns: the plain one is paused during a suspend, the friend one the
	// rest of the time.
	if (m_spFX)
		m_spFX->m_bPause = m_fSuspend > 0.0f;
	if (m_spFriendFX)
		m_spFriendFX->m_bPause = !(m_fSuspend > 0.0f);
	m_spModel->Update(dt);
	if (m_bPickup && !m_Holder.Get()) {
		// The angle is in radians, so a plain item turns once in about 6.28 seconds and a
		// consumable in about 3.14. The matrix is built anew each tick, which replaces the
		// locator's rotation and keeps the item on the ground.
		const Real angle = m_fAge * kItemSpinRate * (m_bConsumable ? 2.0f : 1.0f);
		const Real c = std::cos(angle);
		const Real s = std::sin(angle);
		const Vec3f at = GetPosition();
		Matrix43 spin = Matrix43::Identity();
		spin.SetRow(0, Vec3f(c, 0, s));
		spin.SetRow(1, Vec3f(0, 1, 0));
		spin.SetRow(2, Vec3f(-s, 0, c));
		spin.SetRow(3, Vec3f(at.x, GroundHeight(at.x, at.z), at.z));
		if (CSpatial* pSpatial = m_spModel->GetSpatial())
			pSpatial->SetTransform(spin);
	}

	// RemoveObject below may drop the world's reference; this one keeps the item alive until Tick
	// returns.
	TSmartPtr<CGameItem> hold(this);
	if (m_bTriggered) {
		m_spFX.Release();
		m_spFriendFX.Release();
		// With intersection_max 2, the first trigger leaves 1 and clears the flag, so the item can
		// be set off again after the cooldown. The second leaves 0 and keeps the flag, and from
		// the next tick on this branch counts the delay down. With a delay of 0 the item goes in
		// that next tick.
		if (m_iTriggersLeft < 1) {
			m_fUnspawnDelay -= dt;
			if (m_iTriggersLeft == 0 && m_fUnspawnDelay < 0.0f) {
				if (m_pWorld)
					m_pWorld->RemoveObject(this);
				return;
			}
		} else {
			// Age restarts at zero, which starts the cooldown for the next trigger.
			m_fAge = 0.0f;
			PlayTriggerFX();
			--m_iTriggersLeft;
			if (m_iTriggersLeft > 0)
				m_bTriggered = false;
		}
	}
	CGameWorld* pWorld = GetGameWorld();
	if (pWorld && !m_Holder.Get()) {
		const Vec3f at = GetPosition();
		// A lying item is removed as soon as its cell is in the wind, whatever triggers it has
		// left. The trigger effect plays before the removal, while the item still has its world
		// and position. A held item is left alone.
		if (pWorld->IsInWind(tilemap::MakeCellKey(at.x, at.z))) {
			if (pWorld->IsWindDeadly())
				PlayTriggerFX();
			pWorld->RemoveObject(this);
		}
	}
}

} // namespace vorn
