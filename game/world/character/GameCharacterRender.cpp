/*
 * GameCharacterRender.cpp: the character in the world's render passes:
 * hidden under fog of war, handed to the custom-draw handler, culled plainly
 * or tinted by its unit's condition, and the lights of its lamps.
 */
#include "game/world/character/GameCharacter.h"

#include "engine/core/text/Runtime.h"
#include "engine/platform/MathDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/render/CustomDrawEventHandler.h"
#include "game/world/scene/GameCuller.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/GameWorld.h"
#include "game/world/render/ShaderConstants.h"

#include <cmath>

namespace vorn {

namespace {

// The context's flag word, as the world's passes set it.
constexpr UI32 kCharacterPassFurther = 2;
constexpr UI32 kCharacterPassMain = 4;
constexpr UI32 kCharacterPassCustomDraw = 0x1000000;
constexpr UI32 kCharacterPassTinted = 0x2000000;

// Statuses the tinted pass shows (category * 65536 + index).
constexpr UI32 kCharacterDebuffSlowed = 0x10002;
constexpr UI32 kCharacterDebuffFrozen = 0x10008;
constexpr UI32 kCharacterBuffShielded = 0x20002;
constexpr UI32 kCharacterBuffBurning = 0x2000F;
constexpr UI32 kCharacterBuffsFlicker[] = {0x20017, 0x20010, 0x20011, 0x20012};

// The misc slot of a pyrokinetic's flames, kept up while it is drawn.
constexpr UI32 kCharacterMiscPyrokinesis = 25;
constexpr Real kCharacterPyrokinesisSustain = 0.25f;

// Hit flashes shorter than this have not started; the flash tints for half
// a second towards this colour (alpha, red, green, blue).
constexpr Real kCharacterHitFlashStart = 0.0001f;
const Color4 kCharacterHitFlashColor(1.0f, 1.0f, 0.0f, 0.0f);

// Highlight constants: the shader constant numbers and their weights.
constexpr UI32 kCharacterConstantHitFlash = 20;
constexpr UI32 kCharacterConstantNPCHighlight = 19;
constexpr Real kCharacterNPCHighlightWeight = 0.38f;
constexpr UI32 kCharacterConstantHighlight = 21;
constexpr Real kCharacterHighlightWeight = 1.0f;

// A spot lamp burns at most this much of its intensity.
constexpr Real kCharacterSpotMaxFactor = 0.95f;

// The world's scene root when it is the game's culler (the puppet's
// batches go through it), else null.
CGameCuller* CharacterSceneCuller(CWorld* pWorld) {
	CSGGroup* pRoot = pWorld ? pWorld->GetSceneRoot() : nullptr;
	return pRoot && IsKindOf(pRoot, &CGameCuller::s_ClassDesc) ? static_cast<CGameCuller*>(pRoot) : nullptr;
}

// NaN (a unit's broken timer) reads as 0: nothing drawn, no light.
Real CharacterClamp01(Real x) { return !(x > 0.0f) ? 0.0f : (x < 1.0f ? x : 1.0f); }

// The glow pulse of the tinted pass: between 1 and 5 with the clock.
Real CharacterGlowPulse(Real t) {
	const Real a = CharacterClamp01(1.0f - std::sin(6.0f * t));
	const Real b = CharacterClamp01(1.0f - std::sin(6.0f * t + 1.57075f * 1.5f));
	return 2.0f * (a * a + b * b) + 1.0f;
}

// The unit's abilities hold the tag (ASCII case ignored).
bool CharacterHasAbility(const IGameCharacterUnit& unit, const char* tag) {
	// Compared in place: the tinted pass asks for several tags of every
	// unit each frame.
	const TArray<String>& abilities = unit.GetAbilities();
	for (UI32 i = 0; i < abilities.GetCount(); ++i)
		if (StrICmp(abilities[i].GetText(), tag) == 0)
			return true;
	return false;
}

// The glow of an NPC by the first ability tag it has, at pulse p.
Vec3f CharacterAbilityGlow(const IGameCharacterUnit& unit, Real p) {
	if (CharacterHasAbility(unit, "enemy_pyrokinesis")) {
		const Real pr = p * RandFloat(0.5f, 1.5f);
		return Vec3f(7.0f * pr, 0.5f * pr, 0.125f * pr);
	}
	if (CharacterHasAbility(unit, "radiation_aura")) {
		const Real pr = p * RandFloat(0.9f, 1.0f);
		return Vec3f(3.0f * pr, pr, 9.0f * pr);
	}
	if (CharacterHasAbility(unit, "radiation_on_death"))
		return Vec3f(p, 0.5f * p, 3.0f * p);
	if (CharacterHasAbility(unit, "enemy_invis"))
		return Vec3f(0.4f * p, 0.4f * p, 12.0f * p);
	if (CharacterHasAbility(unit, "enemy_teleport"))
		return Vec3f(0.1f * p, 1.5f * p, 3.0f * p);
	return Vec3f(p, p, p);
}

} // namespace

void CGameCharacter::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!pContext || IsHiddenByFog())
		return;
	const UI32 flags = pContext->m_uiLayerMask;
	CGameWorld* pWorld = GetGameWorld();
	if (flags & kCharacterPassCustomDraw) {
		if (pWorld) {
			ICustomDrawEventHandler* pHandler = pWorld->GetCustomDrawHandler();
			(pHandler ? pHandler : pWorld)->OnCustomDrawObject(this);
		}
		return;
	}
	CGameCuller* pCuller = CharacterSceneCuller(m_pWorld);
	CFXPuppet* pBody = GetBodyPuppet();
	if ((flags & kCharacterPassMain) && pBody)
		pBody->Cull(pCamera, pContext, pCuller);
	// Read again: the puppet's cull may hand the context on.
	if (pContext->m_uiLayerMask & kCharacterPassTinted) {
		CullTinted(pCamera, pContext);
		return;
	}
	if ((pContext->m_uiLayerMask & kCharacterPassFurther) && pBody)
		pBody->Cull(pCamera, pContext, pCuller);
}

void CGameCharacter::CullTinted(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!pContext || !m_spInstanceEnv)
		return;
	// The pass hands its context down read-only; the tint is for this
	// character's cull alone and is taken back below.
	SSGRenderContext& context = const_cast<SSGRenderContext&>(*pContext);
	CASInstanceEnv* pPassEnv = dynamic_cast<CASInstanceEnv*>(context.m_pEnvironment);
	CASInstanceEnv& env = *m_spInstanceEnv;
	env.m_WorldEnv = pPassEnv ? pPassEnv->m_WorldEnv.Get() : nullptr;
	context.m_pEnvironment = &env;
	env.m_uiFlags = 0;
	env.m_uiShaderConstant = 0;
	context.m_colMultiplier = Color4(1.0f, 1.0f, 1.0f, 1.0f);
	Color4& color = context.m_colMultiplier;
	float& alpha = context.m_fOpacity;

	const IGameCharacterUnit* pUnit = GetUnit();
	const Real t = m_fClock;
	bool bFlashing = false;
	if (pUnit) {
		const Real p = CharacterGlowPulse(t);
		if (pUnit->IsNPC()) {
			if (pUnit->IsDead()) {
				// A body fades out as the timer passes from 3.5 to 4.5.
				alpha = CharacterClamp01(4.5f - pUnit->GetAttackTimer());
			} else {
				env.m_vGlow = Vec3f(0.0f, 0.0f, 0.0f);
				if (pUnit->HasDebuff(kCharacterDebuffFrozen)) {
					alpha = 1.0f;
					color = Color4(1.0f, 0.5f, 1.0f, 1.0f);
					env.m_vGlow = Vec3f(0.0f, 3.0f * p, 3.0f * p);
				} else if (pUnit->HasDebuff(kCharacterDebuffSlowed)) {
					color = Color4(1.0f, 0.5f, 1.0f, 1.0f);
				} else if (pUnit->HasBuff(kCharacterBuffBurning)) {
					env.m_vGlow = Vec3f(3.0f * p, 0.05f * p, 0.02f * p);
				} else {
					env.m_vGlow = CharacterAbilityGlow(*pUnit, p);
					if (CharacterHasAbility(*pUnit, "enemy_pyrokinesis"))
						SustainEffect(m_miscFX[kCharacterMiscPyrokinesis], kCharacterPyrokinesisSustain, GetCenter());
					for (UI32 buff : kCharacterBuffsFlicker) {
						if (!pUnit->HasBuff(buff))
							continue;
						const Real s = 1.0f - std::fabs(std::sin(3.0f * t));
						env.m_vGlow.x = 5.0f * s * (env.m_vGlow.x + s);
						env.m_vGlow.y *= 0.5f * s;
						env.m_vGlow.z *= 0.5f * s;
						break;
					}
				}
			}
		} else if (pUnit->IsOperative()) {
			if (pUnit->GetEffectiveHealth() <= 0.0f) {
				alpha *= 0.5f;
				color = Color4(1.0f, 0.0f, 0.0f, 1.0f);
			} else if (!pUnit->IsDead() && CharacterHasAbility(*pUnit, "M_Pyrokinesis")) {
				SustainEffect(m_miscFX[kCharacterMiscPyrokinesis], kCharacterPyrokinesisSustain, GetCenter());
			}
		}
		if (!pUnit->IsOperative() && pUnit->HasBuff(kCharacterBuffShielded)) {
			const Real s = 0.5f + 0.25f * std::sin(6.0f * t);
			alpha *= s;
			color = Color4(1.0f, 0.125f * s, 0.125f * s, 0.125f * s);
		}

		const Real f = pUnit->GetHitFlashTimer() > 0.0f ? pUnit->GetHitFlashTimer() : 0.0f;
		if (f > kCharacterHitFlashStart) {
			const Real k0 = CharacterClamp01(1.0f - 2.0f * f);
			const Real k = k0 * k0;
			if (k > 0.0f) {
				bFlashing = true;
				color.a += (kCharacterHitFlashColor.a - color.a) * k;
				color.r += (kCharacterHitFlashColor.r - color.r) * k;
				color.g += (kCharacterHitFlashColor.g - color.g) * k;
				color.b += (kCharacterHitFlashColor.b - color.b) * k;
			}
		} else if (pUnit->IsOperative()) {
			SetGlobalShaderConstant(kCharacterConstantHitFlash, 1.0f, 0.0f, 0.0f, 0.0f);
			env.m_uiShaderConstant = kCharacterConstantHitFlash;
			env.m_fShaderConstantWeight = 0.0f;
		}

		const Vec3f& glow = GetGlowColor();
		const bool bAlive = !pUnit->IsDead();
		for (UI32 i = 0; i < m_lamps.GetCount(); ++i)
			UpdateLamp(m_lamps[i], glow, bAlive);
	}

	CGameWorld* pWorld = GetGameWorld();
	if (pWorld && pWorld->IsHighlighted(this)) {
		if (pUnit && pUnit->IsNPC()) {
			SetGlobalShaderConstant(kCharacterConstantNPCHighlight, 1.0f, 1.0f, 0.0f, 0.0f);
			env.m_uiShaderConstant = kCharacterConstantNPCHighlight;
			env.m_fShaderConstantWeight = kCharacterNPCHighlightWeight;
			if (bFlashing) {
				color.r = color.r < 1.0f ? color.r : 1.0f;
				color.g = color.g < 0.5f ? color.g : 0.5f;
				color.b = color.b < 0.5f ? color.b : 0.5f;
			} else {
				color = Color4(1.0f, 1.0f, 0.5f, 0.5f);
			}
		} else {
			SetGlobalShaderConstant(kCharacterConstantHighlight, 2.0f, 1.0f, 2.0f, 2.0f);
			env.m_uiShaderConstant = kCharacterConstantHighlight;
			env.m_fShaderConstantWeight = kCharacterHighlightWeight;
			color = Color4(2.0f, 1.0f, 2.0f, 2.0f);
		}
	}

	if (alpha > 0.0f && GetBodyPuppet())
		GetBodyPuppet()->Cull(pCamera, &context, CharacterSceneCuller(m_pWorld));

	context.m_colMultiplier = Color4(1.0f, 1.0f, 1.0f, 1.0f);
	context.m_fOpacity = 1.0f;
	context.m_pEnvironment = pPassEnv;
}

void CGameCharacter::UpdateLamp(SCharacterLamp& lamp, const Vec3f& glow, bool bAlive) {
	db::CDBGameLight* pLight = lamp.spLight;
	const CSpatial* pSpatial = lamp.pNode ? static_cast<const CSGObject*>(lamp.pNode)->GetSpatial() : nullptr;
	if (!pLight || !pSpatial)
		return;
	pLight->SetOn(true);
	pLight->m_fFlare = lamp.fFlare;
	Real intensity = 1.0f;
	if (!(lamp.fEmissive > 0.0f)) {
		pLight->m_colColor = lamp.color;
	} else {
		const Real lengthSq = glow.x * glow.x + glow.y * glow.y + glow.z * glow.z;
		const Real m = lengthSq < 0.0001f ? 0.0f : std::sqrt(lengthSq);
		intensity = CharacterClamp01(lamp.fEmissive * (m - 1.0f)) * 0.85f + 0.15f;
		pLight->m_colColor = Color4(lamp.color.a, lamp.color.r * glow.x * lamp.fEmissive,
			lamp.color.g * glow.y * lamp.fEmissive, lamp.color.b * glow.z * lamp.fEmissive);
	}
	pLight->SetRadius(lamp.fRadius);
	const Matrix43& world = pSpatial->GetWorldMatrix();
	const Vec3f position = world.Row(3);
	if (!lamp.bSpot) {
		pLight->m_bSpot = 0;
		pLight->m_fIntensity = intensity;
		pLight->m_vPosition = position;
		return;
	}
	const Vec3f w = world.TransformVector(lamp.spotDir);
	Real factor = 1.0f - w.y;
	factor = factor > 0.0f ? factor : 0.0f;
	factor = factor < kCharacterSpotMaxFactor ? factor : kCharacterSpotMaxFactor;
	if (!bAlive)
		factor = 0.0f;
	pLight->m_bSpot = 1;
	pLight->m_fIntensity = intensity * factor;
	pLight->Place(position, w * lamp.fRadius);
}

void CGameCharacter::PrepareRender() {
	const IGameCharacterUnit* pUnit = GetUnit();
	CGameWorld* pWorld = GetGameWorld();
	if (pUnit && pUnit->IsOperative() && pWorld) {
		const db::CDBGamePersistentEntity* apGoals[] = {pUnit->GetCapturePointTarget(), pUnit->GetInteractTarget()};
		for (const db::CDBGamePersistentEntity* pGoal : apGoals) {
			CWorldObject* pObject = pGoal ? pGoal->GetWorldObject() : nullptr;
			if (pObject && !pObject->IsKilled())
				pWorld->AddHighlight(pObject);
		}
	}
	const I32 weapon = m_iWeapon >= 0 && m_iWeapon < I32(WEAPON_SLOT_COUNT) ? m_iWeapon : 0;
	if (IsHiddenByFog()) {
		for (UI32 i = 0; i < m_lamps.GetCount(); ++i)
			if (m_lamps[i].spLight)
				m_lamps[i].spLight->SetOn(false);
		if (m_autoattack[weapon].spLight)
			m_autoattack[weapon].spLight->SetOn(false);
		return;
	}
	if (m_spPuppet) {
		if (CSGObject* pWeapon = m_weaponNodes[weapon])
			pWeapon->SetHidden(m_spPuppet->ShouldHideWeapon());
		m_spPuppet->PrepareRender();
	}
	CWorldActor::PrepareRender();
}

} // namespace vorn
