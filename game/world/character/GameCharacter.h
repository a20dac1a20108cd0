/*
 * GameCharacter.h: CGameCharacter, the animated body of one mission unit.
 * The world's "worldobject" factory makes it for definitions of "type"
 * "game_char" (Register); Setup builds its puppet, lamps and weapon slots
 * from the definition, Spawn binds it to the unit its locator names and
 * reads the unit's actor effect set (steps by surface, deaths, further
 * effects, swing trails). The character owns no game logic: it reads its
 * unit through IGameCharacterUnit and never outlives its meaning without
 * one. Owned by its world; the unit's locator links it weakly. Main thread
 * only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/world/sound/SoundEmitter.h"
#include "engine/world/WorldObject.h"
#include "game/world/character/CharacterMessages.h"
#include "game/flow/FlowMachine.h"
#include "game/world/character/CharacterUnit.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/effects/GameFX.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/level/GameLocator.h"

namespace vorn {

class CDatabase;
class CGameWorld;
class CTileMap;

namespace db {
class CDBGameLight;
} // namespace db

// One effect slot: a sound while its emitter is bound, else its definition
// played as an effect.
struct SCharacterFX {
	UI8 bActive = 0;
	SSoundEmitter emitter;
	DBRef def;
	Real fSustain = 0.0f;
	TSmartPtr<CDBGameFX> spInstance;
	TWeakRef<CSGObject> pAttachNode;
};

struct SCharacterLamp {
	TSmartPtr<db::CDBGameLight> spLight;
	UI8 bSpot = 0;
	Vec3f spotDir {0.0f, 0.0f, 1.0f};
	Color4 color;
	Real fRadius = 0.0f;
	Real fEmissive = 0.25f;
	Real fFlare = 0.0f;
	CSGObject* pNode = nullptr;
};

// The muzzle flash and light of one weapon slot.
struct SAutoAttackFX {
	CSGObject* pToggle = nullptr;
	TSmartPtr<db::CDBGameLight> spLight;
	Real fElapsed = 0.0f;
	Real fDuration = 0.0f;
};

class CGameCharacter : public CWorldActor {
	VORN_DECLARE_SERIALIZABLE(CGameCharacter)
public:
	static constexpr UI32 STEP_FX_COUNT = 11;
	static constexpr UI32 DEATH_FX_COUNT = 3;
	static constexpr UI32 MISC_FX_COUNT = 31;
	static constexpr UI32 WEAPON_SLOT_COUNT = 2;

	// SetSwingTrails flags.
	static constexpr UI32 TRAIL_LEFT_ON = 1;
	static constexpr UI32 TRAIL_RIGHT_ON = 2;
	static constexpr UI32 TRAIL_LEFT_OFF = 4;
	static constexpr UI32 TRAIL_RIGHT_OFF = 8;

	CGameCharacter();
	~CGameCharacter() override;

	// Adds the creator to the database's "worldobject" factory; nothing for null.
	static void Register(CDatabase* pDatabase);

	bool Setup() override;
	bool Spawn(const CWorldLocator* pLocator) override;
	void ReleaseModel() override;

	CGameWorld* GetGameWorld() const;
	// The ragdoll's position while it plays, else the model's.
	Vec3f GetCenter() const;
	// The third row of the model's local transform; +z without a model.
	Vec3f GetModelForward() const;
	bool IsOperative() const;
	// Into the unit's locator and the model, while the unit lives.
	void SetTransform(const Matrix43& transform);
	void SetSwingTrails(UI32 uiFlags);
	void SetGlowColor(const Vec3f& color);
	const Vec3f& GetGlowColor() const;
	// Flow scripts read and write characters through these; a character
	// has no values of its own, so every read is 0 and writes are dropped.
	I32 GetFlowValue(const TArray<String>& pieces) const {
		(void)pieces;
		return 0;
	}
	void SetFlowValue(const TArray<String>& pieces, I32 value) {
		(void)pieces;
		(void)value;
	}

	// The unit, or null once it is gone (or before Spawn).
	IGameCharacterUnit* GetUnit() const;
	db::CDBGamePersistentEntity* GetUnitEntity() const { return m_pUnit.Get(); }
	CFXPuppet* GetPuppet() const { return m_spPuppet; }
	// The puppet when its model is the character's body; null when its
	// definition could not be read whole. Such a puppet may still hold the
	// model it copied, left where the character was placed: drawn, it
	// would stand at the spawn point while the character walks on.
	CFXPuppet* GetBodyPuppet() const {
		return m_spPuppet && m_spModel && m_spModel == m_spPuppet->GetModel() ? m_spPuppet.Get() : nullptr;
	}
	// The character's own flow script (its definition's "script"), where
	// what happens to it is told (a locked door's "OnDoorLocked"); null
	// before Setup.
	CFlowMachine* GetFlowMachine() const { return m_spFlowMachine; }
	CASInstanceEnv* GetInstanceEnv() const { return m_spInstanceEnv; }
	const SCharacterFX& GetStepFX(UI32 i) const { return m_stepFX[i]; }
	const SCharacterFX& GetDeathFX(UI32 i) const { return m_deathFX[i]; }
	const SCharacterFX& GetMiscFX(UI32 i) const { return m_miscFX[i]; }
	const SAutoAttackFX& GetAutoAttack(UI32 i) const { return m_autoattack[i]; }
	CSGObject* GetWeaponNode(UI32 i) const { return m_weaponNodes[i]; }
	CSGObject* GetAttackNode(UI32 i) const { return m_attackNodes[i]; }
	I32 GetWeapon() const { return m_iWeapon; }
	const TArray<SCharacterLamp>& GetLamps() const { return m_lamps; }
	I32 GetLeftTrail() const { return m_iLeftTrail; }
	I32 GetRightTrail() const { return m_iRightTrail; }
	Real GetClock() const { return m_fClock; }
	Real GetSink() const { return m_fSink; }
	I32 GetLastActionId() const { return m_iLastActionId; }

	// Mirrors the unit: body, walking, aiming, actions, death.
	void Tick(Real dt) override;
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override;
	void UpdateDirtyTransforms() override;
	void OnWorldMessage(CWorldMsg& msg) override;
	// Fog of war is on and ready, the unit lives and nobody of ours sees it.
	bool IsHiddenByFog() const;

	// Fires a slot once.
	void PlayEffect(SCharacterFX& slot, const Vec3f& position, const Vec3f& direction);
	// Keeps a slot running for at least fSeconds more.
	void SustainEffect(SCharacterFX& slot, Real fSeconds, const Vec3f& position);
	void PlayDeathEffect(SCharacterFX& slot);
	// First step of every tick.
	void UpdateEffects(Real dt);

	// Rendering (GameCharacterRender.cpp). The context's flag word is its
	// layer mask: 0x1000000 collects the character for custom drawing, 4
	// and 2 cull the puppet plainly, 0x2000000 culls it tinted. Nothing is
	// drawn or collected while the character is hidden by fog of war.
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	// Highlights an operative's goals, darkens the lamps of a hidden
	// character, else shows or hides the weapon and prepares the puppet.
	void PrepareRender() override;
	// The unit's state as the pass's colour, alpha and glow around one cull
	// of the puppet; the context's colour, alpha and environment are put
	// back after.
	void CullTinted(CSGCamera* pCamera, const SSGRenderContext* pContext);
	// A lamp's light from its record, the glow and whether the unit lives;
	// nothing for a lamp without light or without a placed node.
	static void UpdateLamp(SCharacterLamp& lamp, const Vec3f& glow, bool bAlive);

private:
	// The effect of a step, misc or death link: an "fx" node is the slot's
	// definition, anything else its sound.
	void SetSlot(SCharacterFX& slot, const DBRef& linked, bool bOneShot);
	// A new instance of an effect slot's definition from the world's
	// effects; null for a sound slot or without a game world.
	TSmartPtr<CDBGameFX> CreateSlotInstance(const SCharacterFX& slot) const;
	static void ClearSlot(SCharacterFX& slot);
	// Aims the puppet at the unit's target, from the muzzle when far.
	void AimAtTarget(const IGameCharacterUnit& unit, const Vec3f& aimOrigin, const Vec3f& modelPosition, Real progress);
	// Drops a slot's running effect and loop, so it starts anew.
	static void RestartSlot(SCharacterFX& slot);
	void OnDeathMessage();
	void OnDamageMessage(const Notify_Damage& damage, const IGameCharacterUnit& unit);
	void LoadStepEffects(const DBRef& steps);
	void LoadDeathEffects(const DBRef& deaths);
	void LoadMiscEffects(const DBRef& misc);
	void LoadSwingTrails(const DBRef& trails);
	void ReadLamps();
	void ReadWeaponSlots();
	// The current weapon slot's flash and light after a shot.
	void UpdateMuzzleFlash(Real dt);
	// The body's depth in the swamp water under its centre.
	void UpdateSink(CTileMap& tiles, const Vec3f& center, bool bMobile);
	// The step of a foot the puppet put down this frame, by the ground under it.
	void PlayFootstep(CGameWorld& world);

	I32 m_iLeftTrail = -1;
	I32 m_iRightTrail = -1;
	SCharacterFX m_stepFX[STEP_FX_COUNT];
	SCharacterFX m_deathFX[DEATH_FX_COUNT];
	SCharacterFX m_miscFX[MISC_FX_COUNT];
	SAutoAttackFX m_autoattack[WEAPON_SLOT_COUNT];
	CSGObject* m_weaponNodes[WEAPON_SLOT_COUNT] = {};
	CSGObject* m_attackNodes[WEAPON_SLOT_COUNT] = {};
	I32 m_iWeapon = 0;
	TSmartPtr<CASInstanceEnv> m_spInstanceEnv;
	TSmartPtr<CFXPuppet> m_spPuppet;
	TSmartPtr<CFlowMachine> m_spFlowMachine;
	TWeakRef<db::CDBGamePersistentEntity> m_pUnit;
	TArray<SCharacterLamp> m_lamps;
	Real m_fClock = 0.0f;
	Real m_fSink = 0.0f;
	I32 m_iLastActionId = -1;
	UI8 m_bEngaged = 0;
};

} // namespace vorn
