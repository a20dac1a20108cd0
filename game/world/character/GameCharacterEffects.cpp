/*
 * GameCharacterEffects.cpp: playing the character's effect slots, footsteps,
 * muzzle flashes, status loops and swamp sinking.
 */
#include "game/world/character/GameCharacter.h"

#include "engine/scene/objects/SGSpatial.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/GameWorld.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// Loops and status cues are kept alive this long past their last tick.
constexpr Real kEffectsLoopHold = 0.25f;
// A turn faster than this (a two-hundredth of a circle per tick) smears the
// flash, so it is not shown.
constexpr Real kEffectsMuzzleMaxTurn = 0.031415f;
// The light of a flash on a muzzle shines this far along the barrel.
constexpr Real kEffectsMuzzleReach = 4.0f;
// A foot is on a surface when less than this above it.
constexpr Real kEffectsFootContact = 0.1f;
// Heights below this are no block.
constexpr Real kEffectsMinBlock = 0.0001f;
// Below this square length a foot has no direction of its own.
constexpr Real kEffectsMinFootDirection = 0.0001f;
// A block surface that takes the floor's sound instead of its own.
constexpr UI32 kEffectsNoBlockSurface = 255;
// Surfaces of the tile map's cells that swallow a body.
constexpr UI32 kEffectsSurfaceSwamp = 8;
constexpr UI32 kEffectsSurfaceDeepSwamp = 9;
// How far a walking body sinks into them, how far a still one at once, and
// the share of the remaining distance covered per tick.
constexpr Real kEffectsDeepSwampSink = -1.0f;
constexpr Real kEffectsDeepSwampStill = -0.25f;
constexpr Real kEffectsSwampSink = -0.5f;
constexpr Real kEffectsSwampStill = -0.15f;
constexpr Real kEffectsSinkRate = 0.1f;
constexpr Real kEffectsRiseRate = 0.3f;
// The tile map's heights are in 1/256 units.
constexpr Real kEffectsTileHeightScale = 1.0f / 256.0f;

// Misc slots: the lasting loop, and the one a set may give for the buff
// (category x 65536 + index) that swaps them.
constexpr UI32 kEffectsMiscLoop = 2;
constexpr UI32 kEffectsMiscBuffedLoop = 3;
constexpr UI32 kEffectsBuffSwappingLoop = 0x20002;
// The entity list turning non-empty and empty again.
constexpr UI32 kEffectsMiscEngaged = 4;
constexpr UI32 kEffectsMiscDisengaged = 5;

struct SEffectsStatusLoop {
	UI32 uiStatus;
	UI32 uiSlot;
};
// Each debuff keeps its own loop going.
constexpr SEffectsStatusLoop kEffectsDebuffLoops[] = {{0x10001, 24}, {0x10008, 23}};
// Of these buffs only the first the unit has plays.
constexpr SEffectsStatusLoop kEffectsBuffLoops[] = {{0x20010, 28}, {0x20011, 29}, {0x20012, 30}};

// NaN counts as 0.
Real EffectsClamp01(Real v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The muzzle's flash put out: toggle hidden, light dark.
void EffectsMuzzleOff(SAutoAttackFX& fx) {
	if (fx.spLight)
		fx.spLight->SetOn(false);
	SG::Hide(fx.pToggle);
}

// Slot sounds follow the character; these are the trigger's defaults.
constexpr Real kCharacterSlotHold = -1.0f;
constexpr Real kCharacterSlotPitch = 0.0f;
constexpr Real kCharacterSlotVolume = 1.0f;

} // namespace

TSmartPtr<CDBGameFX> CGameCharacter::CreateSlotInstance(const SCharacterFX& slot) const {
	CGameWorld* pWorld = GetGameWorld();
	if (!pWorld || !slot.def.IsValid())
		return TSmartPtr<CDBGameFX>();
	return pWorld->GetEffects().CreateFX(slot.def);
}

void CGameCharacter::PlayEffect(SCharacterFX& slot, const Vec3f& position, const Vec3f& direction) {
	if (!slot.bActive)
		return;
	if (slot.emitter.IsBound()) {
		slot.emitter.PlayAt(position, kCharacterSlotHold, kCharacterSlotPitch, kCharacterSlotVolume);
		return;
	}
	// Fire and forget: the effects container keeps the instance until it ends.
	if (TSmartPtr<CDBGameFX> spInstance = CreateSlotInstance(slot)) {
		spInstance->m_bFireAndForget = true;
		spInstance->AttachTo(this, position, direction);
	}
}

void CGameCharacter::SustainEffect(SCharacterFX& slot, Real fSeconds, const Vec3f& position) {
	if (!slot.bActive)
		return;
	if (slot.emitter.IsBound()) {
		slot.emitter.PlayAt(position, kCharacterSlotHold, kCharacterSlotPitch, kCharacterSlotVolume);
		return;
	}
	if (!slot.spInstance) {
		slot.spInstance = CreateSlotInstance(slot);
		if (!slot.spInstance)
			return;
		slot.spInstance->SetFollowObject(this);
		slot.spInstance->m_bFireAndForget = false;
		slot.spInstance->SetOwner(this);
	}
	slot.spInstance->SetPosition(position);
	slot.spInstance->SetDirection(GetModelForward());
	slot.fSustain = std::max(slot.fSustain, fSeconds);
}

void CGameCharacter::PlayDeathEffect(SCharacterFX& slot) {
	if (!slot.bActive)
		return;
	TSmartPtr<CDBGameFX> spInstance = CreateSlotInstance(slot);
	if (!spInstance)
		return;
	spInstance->SetPosition(GetCenter());
	spInstance->SetDirection(GetModelForward());
	spInstance->BindTo(slot.pAttachNode.Get());
	spInstance->m_bFireAndForget = true;
	spInstance->SetOwner(this);
	spInstance->SetFollowObject(this);
}

void CGameCharacter::UpdateEffects(Real dt) {
	IGameCharacterUnit* pUnit = GetUnit();
	if (!pUnit)
		return;

	for (UI32 n = 0; n < MISC_FX_COUNT; ++n) {
		SCharacterFX& slot = m_miscFX[n];
		if (!slot.bActive)
			continue;
		if (slot.emitter.IsBound()) {
			slot.emitter.Play(dt);
		} else if (slot.spInstance) {
			slot.fSustain -= dt;
			if (slot.fSustain <= 0.0f) {
				slot.spInstance->SetFollowObject(nullptr);
				slot.spInstance.Release();
			}
		}
	}

	const bool bDead = pUnit->IsDead();
	for (UI32 i = 0; i < WEAPON_SLOT_COUNT; ++i)
		if (bDead || m_iWeapon != static_cast<I32>(i))
			EffectsMuzzleOff(m_autoattack[i]);
	// A body plays no loops, cues or steps; its death effect is its last.
	if (bDead)
		return;
	UpdateMuzzleFlash(dt);

	const Vec3f center = GetCenter();
	const bool bEngaged = pUnit->GetEntityCount() != 0;
	if (bEngaged != (m_bEngaged != 0))
		PlayEffect(m_miscFX[bEngaged ? kEffectsMiscEngaged : kEffectsMiscDisengaged], center, GetModelForward());
	m_bEngaged = bEngaged ? 1 : 0;

	SCharacterFX& buffed = m_miscFX[kEffectsMiscBuffedLoop];
	const bool bBuffed = buffed.bActive && pUnit->HasBuff(kEffectsBuffSwappingLoop);
	SustainEffect(bBuffed ? buffed : m_miscFX[kEffectsMiscLoop], kEffectsLoopHold, center);

	if (IsHiddenByFog())
		return;
	if (CGameWorld* pWorld = GetGameWorld()) {
		UpdateSink(pWorld->GetTileMap(), center, pUnit->IsMobile());
		PlayFootstep(*pWorld);
	}

	for (const SEffectsStatusLoop& loop : kEffectsDebuffLoops)
		if (pUnit->HasDebuff(loop.uiStatus))
			SustainEffect(m_miscFX[loop.uiSlot], kEffectsLoopHold, center);
	for (const SEffectsStatusLoop& loop : kEffectsBuffLoops)
		if (pUnit->HasBuff(loop.uiStatus)) {
			SustainEffect(m_miscFX[loop.uiSlot], kEffectsLoopHold, center);
			break;
		}
}

void CGameCharacter::UpdateMuzzleFlash(Real dt) {
	if (m_iWeapon < 0 || m_iWeapon >= static_cast<I32>(WEAPON_SLOT_COUNT))
		return;
	SAutoAttackFX& fx = m_autoattack[m_iWeapon];
	fx.fElapsed += dt;
	const Real turn = m_spPuppet ? m_spPuppet->GetTurnRate() : 0.0f;
	if (fx.fElapsed >= fx.fDuration || turn > kEffectsMuzzleMaxTurn) {
		EffectsMuzzleOff(fx);
		return;
	}
	SG::Show(fx.pToggle);
	db::CDBGameLight* pLight = fx.spLight;
	if (!pLight)
		return;
	CSGObject* pMuzzle = m_attackNodes[m_iWeapon];
	if (pMuzzle && pMuzzle->GetSpatial()) {
		const Matrix43 muzzle = SG::ComposeWorldMatrix(pMuzzle);
		pLight->m_bSpot = 1;
		pLight->Place(muzzle.Row(3), muzzle.Row(2) * kEffectsMuzzleReach);
	} else {
		const Vec3f at = fx.pToggle ? SG::ComposeWorldMatrix(fx.pToggle).Row(3) : GetCenter();
		pLight->Place(at, pLight->GetDirection());
	}
	pLight->SetOn(true);
}

void CGameCharacter::UpdateSink(CTileMap& tiles, const Vec3f& center, bool bMobile) {
	const UI32 surface = tiles.FindCell(tilemap::MakeCellKey(center.x, center.z)).m_uiFloorSurface;
	if (surface == kEffectsSurfaceDeepSwamp)
		m_fSink = bMobile ? m_fSink + (kEffectsDeepSwampSink - m_fSink) * kEffectsSinkRate : kEffectsDeepSwampStill;
	else if (surface == kEffectsSurfaceSwamp)
		m_fSink = bMobile ? m_fSink + (kEffectsSwampSink - m_fSink) * kEffectsSinkRate : kEffectsSwampStill;
	else
		m_fSink += (0.0f - m_fSink) * kEffectsRiseRate;
}

void CGameCharacter::PlayFootstep(CGameWorld& world) {
	if (!m_spPuppet)
		return;
	const UI32 bits = m_spPuppet->GetNewFootsteps();
	CSGObject* pFoot = (bits & 2) ? m_spPuppet->GetRightFoot() : ((bits & 1) ? m_spPuppet->GetLeftFoot() : nullptr);
	if (!pFoot)
		return;
	const Matrix43 foot = SG::ComposeWorldMatrix(pFoot);
	const Vec3f p = foot.Row(3);
	const STileCell& cell = world.GetTileMap().FindCell(tilemap::MakeCellKey(p.x, p.z));
	const Real floor = Real(cell.m_iFloorHeight) * kEffectsTileHeightScale;
	const Real block = Real(cell.m_iBlockHeight) * kEffectsTileHeightScale;
	UI32 surface = 0;
	if (block > kEffectsMinBlock && p.y - (floor + block) < kEffectsFootContact &&
		cell.m_uiBlockSurface != kEffectsNoBlockSurface)
		surface = cell.m_uiBlockSurface;
	else if (p.y - floor < kEffectsFootContact)
		surface = cell.m_uiFloorSurface;
	if (surface >= STEP_FX_COUNT)
		surface = 0;

	SCharacterFX& slot = m_stepFX[surface];
	if (!slot.bActive)
		return;
	const Real f = EffectsClamp01(m_spPuppet->m_fMoveSpeed);
	if (slot.emitter.IsBound()) {
		slot.emitter.PlayOnce(kCharacterSlotHold, kCharacterSlotPitch, f * f);
	} else if (slot.def.IsValid()) {
		Vec3f d = foot.Row(2);
		const Real lengthSq = d.LengthSq();
		d = lengthSq > kEffectsMinFootDirection ? d * (1.0f / std::sqrt(lengthSq)) : GetModelForward();
		const Vec3f at(p.x, p.y > floor ? p.y : floor, p.z);
		const Color4 tint(f * f, 1.0f, 1.0f, 1.0f);
		world.GetEffects().PlayFX(slot.def, at, d, this, &tint, nullptr);
	}
}

} // namespace vorn
