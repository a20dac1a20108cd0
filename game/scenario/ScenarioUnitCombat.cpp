// CScenarioUnit: condition upkeep, the auto-attack cycle, hits (statuses,
// healing, damage through immunities and protective buffs, floating
// numbers, the damage notification) and death.
#include "engine/platform/MathDevice.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

// The statuses the unit reads or changes itself.
constexpr UI32 kCombatBurning = 0x10001;
// The upper 16 bits of an id are its category, which ApplyStatusOfHit extracts with a shift: the
// 0x1 ids here are used with the debuff set, the 0x2 ids with the buff set.
constexpr UI32 kCombatNoActA = 0x10002;
constexpr UI32 kCombatSlowed = 0x10004;
constexpr UI32 kCombatNoActB = 0x10008;
constexpr UI32 kCombatMud = 0x10009;
constexpr UI32 kCombatDeepMud = 0x1000a;
constexpr UI32 kCombatNoDamage = 0x20000;
constexpr UI32 kCombatFiredReveal = 0x20001;
constexpr UI32 kCombatHidden = 0x20002;
constexpr UI32 kCombatSureFooted = 0x20004;
constexpr UI32 kCombatArmourMinus4 = 0x20006;
constexpr UI32 kCombatCamouflage = 0x20008;
constexpr UI32 kCombatArmourHalf = 0x2000a;
constexpr UI32 kCombatRelay20 = 0x2000d;
constexpr UI32 kCombatRelay5 = 0x2000e;
// First to last must stay consecutive: ApplyStatusOfHit tests this group as a range and
// OnStatusChanged reaches the middle id as first + 1.
constexpr UI32 kCombatFrenzyFirst = 0x20010;
constexpr UI32 kCombatFrenzyLast = 0x20012;
constexpr UI32 kCombatLastStand = 0x20013;
constexpr UI32 kCombatFrenzyAura = 0x20014;
constexpr UI32 kCombatFireProof = 0x20015;
constexpr UI32 kCombatRadiationProof = 0x20016;
constexpr UI32 kCombatStand = 0x21000;
constexpr UI32 kCombatSiege = 0x21001;

// Current actions.
constexpr UI32 kCombatActionWaiting = 256;
constexpr UI32 kCombatActionAbility = 512;
constexpr UI32 kCombatActionFired = 768;

// Heal categories sit in bits 8 to 11 of a hit's type, the damage type in its low byte, so one
// value can carry both.
constexpr I32 kCombatHealRevive = 0x300;
constexpr I32 kCombatHealFraction = 0x600;
constexpr I32 kCombatTypeRadiation = 2;
constexpr I32 kCombatTypeFire = 4;
constexpr I32 kCombatTypePsionic = 5;

constexpr Real kCombatFrenzyReach = 10.0f;
constexpr I32 kCombatShotsPerFrame = 3;

// Unit direction in the ground plane. Points closer than about 0.01 apart have no usable heading
// and give straight up instead; the negated test sends a NaN distance the same way.
Vec3f CombatPlanarDirection(const Vec3f& from, const Vec3f& to) {
	const Vec3f d(to.x - from.x, 0.0f, to.z - from.z);
	const Real squared = d.x * d.x + d.z * d.z;
	if (!(squared > 0.0001f))
		return Vec3f(0, 1, 0);
	return d * (1.0f / std::sqrt(squared));
}

StringW CombatNumberText(const char* prefix, I32 value) {
	char text[24];
	std::snprintf(text, sizeof(text), "%s%d", prefix, value);
	StringW wide;
	wide.AssignUTF8(text);
	return wide;
}

} // namespace

// ---- conditions ---------------------------------------------------------------------------

bool CScenarioUnit::UpdateConditions(bool bSlowTick, Real dt) {
	// A dead unit drops its pending heal statistics and stops both hit timers, so nothing stale
	// carries over if a revive hit brings it back.
	if (IsDead()) {
		m_fHealAccumulator = 0.0f;
		m_fHealAverage = 0.0f;
		m_fHitFlash = -1.0f;
		m_fHitTimer = -1.0f;
		return false;
	}
	const CScenarioUnitDef* pDef = GetUnitDef();
	// The comparison is strict: with a maximum of 3, the count must reach 4 before the unit dies.
	// Kill runs the whole death sequence, so nothing below may run afterwards.
	if (pDef && m_iAutoAttackCount > pDef->m_iMaxAutoAttacks && !pDef->HasUnlimitedAttacks() &&
	    pDef->m_bDieOutOfAttacks) {
		Kill();
		return false;
	}
	if (bSlowTick) {
		// Moves the average halfway to the healing ApplyHit gathered since the last slow tick: an
		// average of 10 with 30 gathered becomes 20. The accumulator then restarts for the next
		// period.
		m_fHealAverage += (m_fHealAccumulator - m_fHealAverage) * 0.5f;
		m_fHealAccumulator = 0.0f;
		if (GetFaction() == FACTION_MUTANT) {
			// Carriers of the aura or of fire proofing never keep the first frenzy buff. Other
			// mutants get it from a relay partner that carries the aura within reach, and only as
			// a timed buff, so it has to be granted again while they stay close.
			if (HasBuff(kCombatFrenzyAura) || HasBuff(kCombatFireProof)) {
				Buffs().Remove(kCombatFrenzyFirst);
			} else {
				for (UI32 i = 0; i < GetRelays().GetCount(); ++i) {
					const CScenarioUnit* pPartner = GetRelays().Get(i);
					if (pPartner && pPartner->HasBuff(kCombatFrenzyAura) &&
						(pPartner->GetPosition() - GetPosition()).Length() <= kCombatFrenzyReach)
						Buffs().AddTimed(kCombatFrenzyFirst, 3.0f);
				}
			}
		}
	}
	// Negative means idle. ApplyHit starts a timer by setting it to 0; it then runs up to 1 and
	// goes back to -1.
	for (Real* pTimer : {&m_fHitFlash, &m_fHitTimer}) {
		if (*pTimer >= 0.0f) {
			*pTimer += dt;
			if (*pTimer >= 1.0f)
				*pTimer = -1.0f;
		}
	}
	// Expiry is tested before the clock advances, so an action that reaches its duration in this
	// call is still current until the next one. The clamp below makes the time land exactly on the
	// duration, which is what this test relies on.
	if (m_fActionTime >= m_fActionDuration) {
		m_uiActionType = 0;
		if (!m_strActionAnim.IsEmpty())
			m_strActionAnim = String();
	}
	m_fActionTime = std::min(m_fActionTime + dt, m_fActionDuration);
	// These actions return before the ground check, so mud is not updated and burning does no
	// damage while they last.
	switch (m_uiActionType) {
	case kCombatActionAbility:
	case 4096:
	case 8192:
	case 12288: return false;
	default: break;
	}
	if (bSlowTick)
		UpdateGroundAndBurning();
	return !HasDebuff(kCombatNoActB) && !HasDebuff(kCombatNoActA);
}

void CScenarioUnit::UpdateGroundAndBurning() {
	if (!m_pWorld)
		return;
	const Vec3f p = GetPosition();
	// Floor rather than truncation keeps negative coordinates in the right cell: -0.3 belongs to
	// cell -1, not 0.
	const STileCell& cell = m_pWorld->GetTileMap().FindCell(tilemap::MakeCellKey(std::floor(p.x), std::floor(p.z)));
	// Each branch leaves at most one of the two mud debuffs in place, so their speed penalties do
	// not add up. Sure footing is tested first and wins over either surface, but unlike the mud
	// branches it does not put out a fire.
	if (HasBuff(kCombatSureFooted)) {
		Debuffs().Remove(kCombatMud);
		Debuffs().Remove(kCombatDeepMud);
	} else if (cell.m_uiFloorSurface == 8) {
		Debuffs().AddPermanent(kCombatMud);
		Debuffs().Remove(kCombatDeepMud);
		Debuffs().Remove(kCombatBurning);
	} else if (cell.m_uiFloorSurface == 9) {
		Debuffs().AddPermanent(kCombatDeepMud);
		Debuffs().Remove(kCombatMud);
		Debuffs().Remove(kCombatBurning);
	} else {
		Debuffs().Remove(kCombatMud);
		Debuffs().Remove(kCombatDeepMud);
	}
	if (!HasDebuff(kCombatBurning))
		return;
	const CScenarioUnitDef* pDef = GetUnitDef();
	// Immunity takes the status away instead of letting a harmless burn repeat on each slow tick.
	if ((pDef && pDef->m_bImmuneFire) || HasBuff(kCombatFireProof)) {
		Debuffs().Remove(kCombatBurning);
		return;
	}
	// Burning is dealt as an ordinary fire hit, so protective buffs, ability filters, the floating
	// number and death all work as for any other hit.
	SScenarioHit burn;
	burn.m_pTarget = this;
	burn.m_vPosition = GetPosition();
	burn.m_vDirection = GetForward();
	burn.m_iType = kCombatTypeFire;
	burn.m_iAmount = 30;
	burn.m_iFalloff = 1;
	ApplyHit(burn);
}

// ---- the auto-attack ----------------------------------------------------------------------

DBRef CScenarioUnit::GetAutoAttackEffect(UI32 uiWhich) const {
	// Tries the requested attack first and then falls back to the first one. In each slot a name
	// set through SetAutoAttackEffectName wins over the definition's own. Names that contain a
	// dot, or that resolve to nothing, are passed over; an invalid reference makes
	// UpdateAutoAttack hit directly.
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (!pDef)
		return DBRef();
	const DBRef def(const_cast<CScenarioUnitDef*>(pDef));
	static const String s_strNone;
	for (const UI32 which : {uiWhich == 1 ? 1u : 0u, 0u}) {
		const String& chosen = m_astrAutoAttackEffect[which];
		const String& name =
			chosen.IsEmpty() ? def.FindChild(which ? "autoattack2" : "autoattack").GetString("effect", s_strNone) : chosen;
		if (name.IsEmpty() || std::strchr(name.GetText(), '.'))
			continue;
		const DBRef effect = def.ResolvePath((String("/game.effect.") + name).GetText());
		if (effect.IsValid())
			return effect;
	}
	return DBRef();
}

void CScenarioUnit::SetAutoAttackEffectName(UI32 uiWhich, const String& name) {
	// Any non-zero index means the second slot. Storing an empty name hands the choice back to the
	// definition.
	m_astrAutoAttackEffect[uiWhich ? 1 : 0] = name;
}

bool CScenarioUnit::UpdateAutoAttack(Real dt) {
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (pDef && !pDef->m_bAutoAttack)
		return true;
	// Cancels only the waiting action, so another action in progress is left alone. Zeroing the
	// timer keeps time without a target from being saved up: the next target has to wait a full
	// interval.
	const auto stop = [this]() {
		if (m_uiActionType == kCombatActionWaiting) {
			m_uiActionType = 0;
			m_fActionTime = 0.0f;
			m_fActionDuration = 0.0f;
		}
		m_fAttackTimer = 0.0f;
	};
	if (pDef && m_iAutoAttackCount > pDef->m_iMaxAutoAttacks && !pDef->HasUnlimitedAttacks()) {
		stop();
		return true;
	}
	Vec2f range = m_Stats.AttackRange();
	Real interval = m_Stats.AttackInterval();
	const I32 type = pDef ? pDef->m_iAttackDamageType : 1;
	m_uiCurrentAutoAttack = 0;
	// Leaves without calling stop, so the attack timer and current action keep their values during
	// an interaction.
	if (GetInteractTarget())
		return true;
	const bool bNest = IsOccupyingSniperNest();
	if (bNest) {
		m_uiCurrentAutoAttack = 1;
		interval = 3.0f;
		range = Vec2f(5.0f, 500.0f);
	}
	// Must be cleared before SelectTarget, or a pick left from an earlier tick could pass the
	// sight test below without a CanSee call.
	m_pSightedPick = nullptr;
	CScenarioUnit* pTarget = SelectTarget(1, range.x, range.y);
	// A plain kind's CanSee of a unit is whether it sighted it, which the
	// choice may just have found.
	if (!pTarget || !((pTarget == m_pSightedPick && IsPlainKind()) || CanSee(pTarget))) {
		stop();
		return true;
	}
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	Real e = m_fAttackTimer;
	// Looked up by name in the definition: asked only on a tick that shoots.
	const DBRef effect = interval <= e ? GetAutoAttackEffect(m_uiCurrentAutoAttack) : DBRef();
	// Read only on a tick that shoots too; nothing above changes the stats.
	const I32 damage = interval > e ? 0 : bNest ? 150 : I32(m_Stats.AttackDamage());
	// Spends saved-up time one interval per shot. With an interval of 0.5 and 2.25 on the timer,
	// three shots leave 0.75, and the shot still owed waits for the next call. The cap also ends
	// the loop if the interval is zero.
	for (I32 shot = 0; shot < kCombatShotsPerFrame && interval <= e; ++shot) {
		++m_iAutoAttackCount;
		e -= interval;
		m_fAttackTimer = e;
		CScenarioEntity* pSpawned = nullptr;
		if (effect.IsValid() && pRun) {
			Matrix43 at = m_mFrame;
			// Keeps the unit's orientation but starts the effect at its hit point.
			at.SetRow(3, GetHitPoint());
			pSpawned = pRun->CreateEntity(effect, at, true);
			// An effect carries the damage itself, with the hit values handed over here. Any
			// spawned entity, even of another kind, suppresses the direct hit below.
			if (IsKindOf(pSpawned, &CScenarioEffect::s_ClassDesc)) {
				CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(pSpawned);
				pEffect->SetSource(this);
				pEffect->SetSourcePos(at.Row(3));
				pEffect->SetTarget(pTarget);
				pEffect->SetTargetPos(pTarget->GetPosition() + Vec3f(0.0f, 1.6f, 0.0f));
				pEffect->SetInfluence(1);
				pEffect->SetFaction(GetFaction());
				SScenarioHitParams values;
				values.type = type;
				values.amount = damage;
				pEffect->SetHit(values, SScenarioArea());
			}
			// Firing adds 10 to the range at which a squad unit is detected, through
			// OnStatusChanged, until the buff runs out. Shots from a nest are exempt, and so are
			// attacks without an effect.
			if (GetFaction() == FACTION_SQUAD && !bNest)
				Buffs().AddTimed(kCombatFiredReveal, 1.0f);
		}
		// Reached when there is no effect, no run state or the creation failed: the damage then
		// lands at once instead of travelling with an effect.
		if (!pSpawned) {
			SScenarioHit hit;
			hit.m_pAttacker = this;
			hit.m_pTarget = pTarget;
			hit.m_vPosition = pTarget->GetPosition() + Vec3f(0.0f, 1.5f, 0.0f);
			hit.m_vDirection = CombatPlanarDirection(GetPosition(), pTarget->GetPosition());
			hit.m_iType = type;
			hit.m_iAmount = damage;
			if (pRun)
				pRun->ApplyHit(hit);
			else
				pTarget->ApplyHit(hit);
		}
		m_uiActionType = kCombatActionFired;
		m_fActionTime = 0.0f;
		m_fActionDuration = 0.1f;
		// The id changes with each shot, even when the action type is the same as before.
		++m_uiActionId;
	}
	// The wait lasts for the rest of the interval: 2 with 0.5 on the timer gives 1.5. A wait
	// already running is not restarted.
	if (interval > e && m_uiActionType != kCombatActionWaiting) {
		m_uiActionType = kCombatActionWaiting;
		m_fActionTime = 0.0f;
		m_fActionDuration = interval - e;
		++m_uiActionId;
	}
	// This tick's time is added after the shooting, so it counts from the next call on.
	m_fAttackTimer = e + dt;
	m_vFacePoint = pTarget->GetPosition();
	const Vec3f p = GetPosition();
	const Real dx = m_vFacePoint.x - p.x, dz = m_vFacePoint.z - p.z;
	// With the target directly above or below there is no heading to turn to, so the old facing
	// stays.
	if (dx * dx + dz * dz > 0.0001f)
		FaceDirection(Vec3f(dx, 0.0f, dz));
	return true;
}

// ---- hits ---------------------------------------------------------------------------------

void CScenarioUnit::ApplyStatusOfHit(const SScenarioHit& hit) {
	// The modifier selects the operation: 1 or more adds the status for that long, -1 adds it
	// permanently, -2 removes one, and -3 toggles it. Zero means the hit carries no status.
	if (hit.m_iStatusMod == 0)
		return;
	const UI32 id = UI32(hit.m_iStatus);
	const UI32 category = id >> 16;
	SEntityStatusSet set;
	if (category == STATUS_CATEGORY_DEBUFF) {
		// The immunity test comes before the operation is looked at, so it blocks removals as well
		// as additions.
		if (HasStatus(m_ImmunitySet, id))
			return;
		set = Debuffs();
	} else if (category == STATUS_CATEGORY_BUFF) {
		// Matches UpdateConditions, which takes the first frenzy buff away from fire-proof
		// mutants.
		if (id >= kCombatFrenzyFirst && id <= kCombatFrenzyLast && HasBuff(kCombatFireProof))
			return;
		set = Buffs();
	} else {
		return;
	}
	if (hit.m_iStatusMod >= 1)
		set.AddTimed(id, Real(hit.m_iStatusMod));
	else if (hit.m_iStatusMod == -3 && set.Has(id))
		set.RemoveOne(id);
	else if (hit.m_iStatusMod == -3 || hit.m_iStatusMod == -1)
		set.AddPermanent(id);
	else if (hit.m_iStatusMod == -2)
		set.RemoveOne(id);
}

void CScenarioUnit::ApplyHit(const SScenarioHit& hit) {
	if (!m_pWorld)
		return;
	const I32 category = hit.m_iType & 0xF00;
	// Has to run before the dead check, since it is what lets a revive hit reach a dead unit. With
	// an amount of zero or less it acts only on the living.
	if (category == kCombatHealRevive && (hit.m_iAmount > 0 || !IsDead()))
		m_Stats.EnsureHealth(1);
	if (IsDead())
		return;
	// Statuses go on before any damage is worked out, so a buff carried by this hit already counts
	// against its own damage.
	ApplyStatusOfHit(hit);

	const CScenarioUnitDef* pDef = GetUnitDef();
	const I32 t = hit.m_iType & 0xFF;
	I32 heal = 0;
	// Amounts are in 128ths of a point and the rest is carried over: a remainder of 100 plus 60
	// makes 160, which heals 1 and keeps 32.
	if (category == kCombatHealFraction) {
		m_iHealRemainder += hit.m_iAmount;
		heal = m_iHealRemainder / 128;
		m_iHealRemainder %= 128;
	} else if (category != 0) {
		heal = hit.m_iAmount;
	}
	I32 d = 0;
	const bool bThrives = t == kCombatTypeRadiation && pDef && pDef->m_bThriveRadiation;
	if (bThrives) {
		// Gives 2.75 times the amount with each part rounded down: 10 heals 20 + 5 + 2 = 27. The
		// damage stays 0.
		heal = 2 * hit.m_iAmount + hit.m_iAmount / 2 + hit.m_iAmount / 4;
	} else {
		// A low byte of 0 means no damage, which is how a pure heal passes through here.
		d = t != 0 ? hit.m_iAmount : 0;
		if (t == 1 && HasBuff(kCombatArmourHalf))
			d >>= 1;
	}
	// Last stand ignores a hit that would leave a squad unit under 15 points: at 40 points, 26 is
	// ignored but 25 is taken. The 64-bit sum cannot overflow on huge amounts.
	if (HasBuff(kCombatNoDamage) || (pDef && pDef->m_bImmortal))
		d = 0;
	else if (GetFaction() == FACTION_SQUAD && HasBuff(kCombatLastStand) && d != 0 &&
		I64(d) + 15 > I64(m_Stats.HitPoints()))
		d = 0;

	const I32 healed = heal > 0 ? I32(m_Stats.Heal(UI32(heal))) : 0;
	if (healed > 0) {
		ShowNumber(healed, true, hit);
		m_fHealAccumulator += Real(healed);
	}
	// Applied after the halving, so with both buffs 20 becomes 10 and then 6.
	if (t == 1 && d != 0 && HasBuff(kCombatArmourMinus4))
		d = std::max(d - 4, 0);

	I32 lost = 0;
	bool bImmune = false;
	// Filters work on a copy with the full amount, and only the change they make is carried to d.
	// If a hit of 40 was halved to 20 and a filter lowers the copy to 25, d becomes 20 - 15 = 5.
	SScenarioHit filtered = hit;
	if (d >= 1) {
		// The loop runs over a local list, so an ability that changes the unit's own list while
		// filtering does not disturb it.
		const TArray<SAbilityRef> abilities = m_aAbilities;
		for (UI32 i = 0; i < abilities.GetCount(); ++i)
			if (abilities[i].IsLive() && abilities[i].GetUsage() == CScenarioAbility::USAGE_ON_HIT)
				abilities[i].m_Ability.Get()->FilterOwnerHit(abilities[i].m_Data.Get(), filtered);
		// What the filters took off (or added) counts against the damage.
		d += filtered.m_iAmount - hit.m_iAmount;
	}
	// Tested again because the filters may have used up the damage. The hit timer starts even for
	// an immune unit, while the flash needs a real loss.
	if (d >= 1) {
		CScenarioEntity::ApplyHit(filtered);
		m_fHitTimer = 0.0f;
		// The hit direction points from the attacker to the unit, so a frontal hit gives about -1
		// and one from behind about 1. With unit vectors, forward immunity therefore fails only
		// for hits from behind, within roughly 53 degrees of the facing.
		const Real facing = hit.m_vDirection.Dot(GetForward());
		bImmune = (t == kCombatTypeRadiation && ((pDef && pDef->m_bImmuneRadiation) || HasBuff(kCombatRadiationProof))) ||
			(t == kCombatTypeFire && ((pDef && pDef->m_bImmuneFire) || HasBuff(kCombatFireProof))) ||
			(t == kCombatTypePsionic && pDef && pDef->m_bImmunePsionic) ||
			((hit.m_iType == 1 || hit.m_iType == 3) && pDef && pDef->m_bImmuneForward && facing < 0.6f);
		if (!bImmune) {
			lost = I32(m_Stats.Damage(UI32(d)));
			if (lost > 0) {
				Buffs().Remove(kCombatHidden);
				m_fHitFlash = 0.0f;
				ShowNumber(d, false, hit);
			}
		}
	}
	const I32 net = healed - lost;
	// Equal healing and loss cancel out and send nothing. Plain radiation is reported even without
	// a change, so that an immune result still gets through, unless the unit thrives on it.
	if (net != 0 || (hit.m_iType == kCombatTypeRadiation && !bThrives)) {
		if (CWorldObject* pObject = GetWorldObject()) {
			Notify_Damage notify;
			notify.m_Hit = hit;
			notify.m_bImmune = bImmune;
			notify.m_iNetChange = net;
			notify.m_iSpare = 0;
			pObject->OnWorldMessage(notify);
		}
	}
	// Comes last, so the damage notification goes out before the death notification. Requiring a
	// loss ties death here to this hit's own damage.
	if (lost > 0 && IsDead())
		Die();
}

void CScenarioUnit::ShowNumber(I32 value, bool bHeal, const SScenarioHit& hit) {
	IScenarioUICallback* pScreen = m_pWorld ? m_pWorld->GetUICallback() : nullptr;
	if (!pScreen)
		return;
	SPrint3DText text;
	text.m_vPosition = GetPosition() + Vec3f(0.0f, 2.0f, 0.0f);
	if (bHeal) {
		const Real r1 = RandSigned(), r2 = RandSigned();
		text.m_vVelocity = Vec3f(12.0f * r1, 12.0f, 12.0f * r2);
		text.m_Color = Color4(0.75f, 0.50980395f, 0.9019608f, 0.11764707f);
		text.m_fDrag = 16.0f;
		text.m_fRemaining = 1.1f;
		text.m_strText = CombatNumberText("+", value);
		pScreen->Print3D(text);
		return;
	}
	const bool bSquad = GetFaction() == FACTION_SQUAD;
	text.m_vVelocity = Vec3f(0.0f, 2.6f, 0.0f);
	text.m_Color = bSquad ? Color4(1.0f, 0.9019608f, 0.11764707f, 0.11764707f) : Color4(1.0f, 1.0f, 1.0f, 1.0f);
	text.m_fDrag = 3.0f;
	Real push = 0.0f;
	// Bigger hits stay longer and are pushed harder. From 50 up the colour is replaced for both
	// factions and there is no push; the lower bands change only its alpha.
	if (value <= 9) {
		text.m_fRemaining = 0.85f;
		text.m_Color.a = 0.75f;
		push = 4.0f;
	} else if (value <= 24) {
		text.m_fRemaining = 0.95f;
		text.m_Color.a = 0.75f;
		push = 5.0f;
	} else if (value <= 49) {
		text.m_fRemaining = 1.1f;
		text.m_Color.a = 1.0f;
		push = 6.0f;
	} else {
		text.m_fRemaining = 1.35f;
		text.m_Color = Color4(1.0f, 1.0f, 1.0f, 0.5f);
	}
	// Adds a drift away from the attacker on top of the upward speed. The length check avoids
	// dividing by zero when both stand at the same point.
	if (hit.m_pAttacker) {
		Vec3f away = GetPosition() - hit.m_pAttacker->GetPosition();
		const Real length = away.Length();
		if (length > 0.0001f)
			text.m_vVelocity = text.m_vVelocity + away * (push / length);
	}
	// Must follow the steps above, because it overrides their colour, duration and velocity,
	// including the push.
	if (bSquad && hit.m_iType == kCombatTypeRadiation) {
		text.m_Color = Color4(1.0f, 1.0f, 0.0f, 1.0f);
		text.m_fRemaining = 1.1f;
		text.m_vVelocity = Vec3f(0.0f, 3.6f, 0.0f);
	}
	text.m_strText = CombatNumberText(bSquad ? "-" : "", value);
	pScreen->Print3D(text);
}

// ---- statuses -----------------------------------------------------------------------------

void CScenarioUnit::OnStatusAdded(const SEntityStatusSet& set, UI32 uiId, I32 count) {
	CScenarioEntity::OnStatusAdded(set, uiId, count);
	OnStatusChanged(set, uiId, 1);
}

void CScenarioUnit::OnStatusRemoved(const SEntityStatusSet& set, UI32 uiId) {
	CScenarioEntity::OnStatusRemoved(set, uiId);
	OnStatusChanged(set, uiId, -1);
}

// Each removal applies the exact opposite of the addition, so both notifications have to arrive in
// pairs or the stats drift: mud takes 0.25 off the speed modifier and gives 0.25 back. Comparing
// the set tells buffs from debuffs; other sets change nothing.
void CScenarioUnit::OnStatusChanged(const SEntityStatusSet& set, UI32 uiId, I32 sign) {
	const Real s = Real(sign);
	if (set.m_Set == m_BuffSet) {
		switch (uiId) {
		case kCombatFiredReveal: m_Stats.AddDetectRangeBonus(10.0f * s); break;
		case kCombatHidden: m_Stats.AddDetectRangeMod(-s); break;
		case kCombatCamouflage: m_Stats.AddDetectRangeMod(-0.5f * s); break;
		case kCombatRelay20:
		case kCombatFrenzyAura: m_Stats.AddRelayRangeBonus(20.0f * s); break;
		case kCombatRelay5: m_Stats.AddRelayRangeBonus(5.0f * s); break;
		case kCombatFrenzyFirst:
		case kCombatFrenzyFirst + 1:
		case kCombatFrenzyLast:
			m_Stats.AddAttackIntervalMod(-0.1f * s);
			m_Stats.AddHealthScale(s);
			break;
		case kCombatSiege:
			m_Stats.AddAttackIntervalMod(-0.5f * s);
			m_Stats.AddMoveSpeedMod(-1000.0f * s);
			break;
		case kCombatStand: m_Stats.AddMoveSpeedMod(-1000.0f * s); break;
		default: break;
		}
	} else if (set.m_Set == m_DebuffSet) {
		switch (uiId) {
		case kCombatSlowed:
		case kCombatDeepMud: m_Stats.AddMoveSpeedMod(-0.5f * s); break;
		case kCombatMud: m_Stats.AddMoveSpeedMod(-0.25f * s); break;
		default: break;
		}
	}
}

// ---- abilities ------------------------------------------------------------------------

bool CScenarioUnit::StartAbility(const SAbilityRef& ability, const String& anim, Real duration) {
	// The base class decides first; a refusal leaves the current action untouched.
	if (!CScenarioEntity::StartAbility(ability, anim, duration))
		return false;
	// From here UpdateConditions returns false until the duration has run out, and then clears the
	// action and its animation itself.
	m_uiActionType = kCombatActionAbility;
	m_fActionTime = 0.0f;
	m_fActionDuration = duration;
	++m_uiActionId;
	m_strActionAnim = anim;
	return true;
}

bool CScenarioUnit::StopAbility(const SAbilityRef& ability) {
	if (!CScenarioEntity::StopAbility(ability))
		return false;
	m_uiActionType = 0;
	m_fActionTime = 0.0f;
	m_fActionDuration = 0.0f;
	m_strActionAnim = String();
	return true;
}

// ---- death --------------------------------------------------------------------------------

void CScenarioUnit::Kill() {
	// Makes a second call harmless. Kill takes no account of immunities or protective buffs,
	// unlike ApplyHit.
	if (IsDead())
		return;
	// Health goes to zero before Die, so the abilities and listeners it calls already find the
	// unit dead.
	m_Stats.ZeroHealth();
	Die();
}

void CScenarioUnit::Die() {
	m_fAttackTimer = 0.0f;
	// The running ability is ended before the on-death abilities are used, so the action state is
	// already cleared when they start.
	if (m_CurrentAbility.IsLive())
		StopAbility(m_CurrentAbility);
	{
		const TArray<SAbilityRef> abilities = m_aAbilities;
		for (UI32 i = 0; i < abilities.GetCount(); ++i)
			if (abilities[i].IsLive() && abilities[i].GetUsage() == CScenarioAbility::USAGE_ON_DEATH)
				abilities[i].m_Ability.Get()->Use(abilities[i].m_Data.Get());
	}
	if (CWorldObject* pObject = GetWorldObject()) {
		Notify_Death notify;
		pObject->OnWorldMessage(notify);
	}
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	// The run state hears of the death after the abilities and the world object, and before any
	// remains are created.
	if (pRun)
		pRun->OnUnitDied(this);
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (!pRun || !pDef || pDef->m_strSpawnOnDeath.IsEmpty())
		return;
	const DBRef remains = m_pWorld->ResolveNode(pDef->m_strSpawnOnDeath.GetText());
	CScenarioEntity* pRemains = remains.IsValid() ? pRun->CreateEntity(remains, m_mFrame, true) : nullptr;
	if (IsKindOf(pRemains, &CScenarioEffect::s_ClassDesc)) {
		CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(pRemains);
		// The effect's source and target points are put at height 0, whatever the unit's own
		// height, although the entity itself is created in the unit's frame.
		const Vec3f ground(GetPosition().x, 0.0f, GetPosition().z);
		pEffect->SetSource(this);
		pEffect->SetSourcePos(ground);
		pEffect->SetTarget(nullptr);
		pEffect->SetTargetPos(ground);
		pEffect->SetFaction(GetFaction());
	}
}

} // namespace vorn
