/*
 * GameItem.h: small objects lying in a level. CDBGameItemDef
 * ("game_item_def") describes one: its mesh, collision radius, icons,
 * effects and contact-trigger rules. CGameItem ("game_item") is the live
 * item: a pickup spinning on the ground that a character can carry and
 * drop, and, with "intersection_max" above 0, a contact trigger (a mine, a
 * trap charge) that plays its effect a limited number of times when a
 * character touches it in line of sight, then goes after
 * "intersection_unspawn_delay". A lying item on a cell the wind reaches is
 * blown away. Owned by its world; others keep weak links. Main thread only.
 */
#pragma once

#include "engine/world/World.h"
#include "game/world/effects/GameFX.h"
#include "game/world/level/GameInstance.h"

namespace vorn {

class CCollisionBody;
class CDatabase;
class CGameWorld;

class CDBGameItemDef : public IDBGameDef {
	VORN_DECLARE_DBNODE(CDBGameItemDef)
public:
	CDBGameItemDef();
	~CDBGameItemDef() override;
	I32 GetStars() const { return m_iStars; }

private:
	I32 m_iStars = 0;
};

class CGameItem : public CWorldObject {
	VORN_DECLARE_SERIALIZABLE(CGameItem)
public:
	// Seconds a blocked friendly contact shows the friend effect.
	static constexpr Real FRIEND_SUSPEND = 0.5f;
	// Height of the line of sight between a character and the item.
	static constexpr Real SIGHT_HEIGHT = 0.75f;

	CGameItem();
	~CGameItem() override;

	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	// False without a loadable definition or a "mesh" model.
	bool Setup() override;
	void ReleaseModel() override;
	void OnWorldMessage(CWorldMsg& msg) override { CWorldObject::OnWorldMessage(msg); }
	void SetFromLocator(const CWorldLocator* pLocator) override;
	void Tick(Real dt) override;
	// A body touching the item is a contact.
	void OnTouch(CWorldObject* pOther) override { TryIntersect(pOther); }

	// A character's contact: arms the trigger unless it is spent, cooling
	// down, blocked for its thrower's side or out of sight.
	virtual void TryIntersect(CWorldObject* pObject);
	virtual CGameItem* QueryItemA() { return this; }
	virtual CGameItem* QueryItemB() { return this; }
	virtual CGameItem* QueryItemC() { return this; }
	// A holder takes the item out of the world's collision and effects;
	// null drops it where its model stands.
	virtual void SetHolder(CWorldObject* pHolder);
	// At the object's position with the holder as owner, or at the item's
	// own with the item as owner.
	virtual void PlayPickupFX(CWorldObject* pAt);
	void SetLastHolder(CWorldObject* pHolder) { m_LastHolder = pHolder; }

	CWorldObject* GetHolder() const { return m_Holder.Get(); }
	CWorldObject* GetLastHolder() const { return m_LastHolder.Get(); }
	CCollisionBody* GetSphere() const { return m_pSphere; }
	CCollisionBody* GetSensor() const { return m_pSensor; }
	CDBGameFX* GetLyingFX() const { return m_spFX; }
	CDBGameFX* GetFriendFX() const { return m_spFriendFX; }
	bool IsTriggered() const { return m_bTriggered; }
	I32 GetTriggersLeft() const { return m_iTriggersLeft; }
	Real GetSuspendTime() const { return m_fSuspend; }
	Real GetAge() const { return m_fAge; }
	Real GetUnspawnDelay() const { return m_fUnspawnDelay; }
	bool IsPickup() const { return m_bPickup; }
	bool IsConsumable() const { return m_bConsumable; }
	bool IsStackable() const { return m_bStackable; }
	I32 GetMaxStack() const { return m_iMaxStack; }
	I32 GetCollectibleType() const { return m_iCollectibleType; }
	// The atlas boxes, null where the definition names none.
	CRefObject* GetMapIcon() const { return m_spMapIcon; }
	CRefObject* GetHudIcon() const { return m_spHudIcon; }
	CRefObject* GetLockedIcon() const { return m_spLockedIcon; }

private:
	CGameWorld* GetGameWorld() const;
	Vec3f GetPosition() const { return GetWorldTransform().Row(3); }
	// The ground under the point: the standing height of its cell.
	Real GroundHeight(Real x, Real z) const;
	void RemoveBodies();
	void CreateLyingEffects(const Vec3f& position);
	void PlayTriggerFX();

	CCollisionBody* m_pSphere = nullptr;
	CCollisionBody* m_pSensor = nullptr;
	TWeakRef<CWorldObject> m_Holder;
	TWeakRef<CWorldObject> m_LastHolder;
	TSmartPtr<CDBGameFX> m_spFX;
	TSmartPtr<CDBGameFX> m_spFriendFX;
	bool m_bPickup = true;
	bool m_bConsumable = false;
	bool m_bOnDamage = true;
	bool m_bTriggered = false;
	I32 m_iTriggersLeft = 0;
	Real m_fSuspend = 0.0f;
	Real m_fCooldown = 1.0f;
	Real m_fUnspawnDelay = 0.0f;
	DBRef m_TriggerFX;
	DBRef m_PickupFX;
	Real m_fAge = 0.0f;
	bool m_bUnused = false;
	bool m_bFriendlyFire = true;
	bool m_bFriendlySuspend = false;
	I32 m_iMaxStack = 0;
	bool m_bStackable = false;
	TSmartPtr<CRefObject> m_spMapIcon;
	TSmartPtr<CRefObject> m_spHudIcon;
	TSmartPtr<CRefObject> m_spLockedIcon;
	I32 m_iCollectibleType = 0;
};

// The definition's kind in the database; the item's creator joins the
// "worldobject" factory with the game objects' (RegisterGameObjects).
void RegisterGameItemDef(CDatabase& database);

} // namespace vorn
