/*
 * Flies a mission effect from launch to its single hit. Each Update fetches the definition, makes
 * the travel fx if it is missing and runs one of three flights: instant, streaks or projectile. A
 * flight ends by seeing that the hit was delivered and destroying the effect. The flag m_bHit
 * keeps delivery to one time across all paths, while m_iBurst tells a streak or projectile flight
 * that it has already started. DeliverHit strikes the target entity, or the entities in the stored
 * area when there is none, and may then spawn a follow-up from the definition.
 */
#include "game/scenario/ScenarioEffect.h"

#include "engine/core/math/FastMath.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/InfluenceFilter.h"
#include "game/scenario/ScenarioState.h"
#include "game/world/objects/GameEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioEffectDef, CScenarioEntityDef, FourCC("dEFF"), 0, 0, "scenario_effect_def");
VORN_DEFINE_SERIALIZABLE(CScenarioEffect, CScenarioEntity, FourCC("sEFF"), 0, 0, "scenario_effect");

namespace {

// Within this of its end a streak or projectile has arrived.
constexpr Real kArrival = 0.5f;

Real Dot3(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// (dx, 0, dz) normalised; the fallback when too short.
Vec3f GroundDirection(const Vec3f& from, const Vec3f& to, const Vec3f& fallback) {
	// Height is dropped before measuring, so a purely vertical line counts as too short and gives
	// the fallback. The test also keeps FastInvSqrt away from zero.
	const Vec3f d(to.x - from.x, 0.0f, to.z - from.z);
	const Real squared = Dot3(d, d);
	return squared <= kScenarioEpsilon ? fallback : d * FastInvSqrt(squared);
}

Vec3f Normalised(const Vec3f& v, const Vec3f& fallback) {
	const Real squared = Dot3(v, v);
	return squared <= kScenarioEpsilon ? fallback : v * FastInvSqrt(squared);
}

// Streaks and bursts from data, with one log line a run for any held back.
I32 LimitStreaks(I32 value, const char* key) {
	// With the limit of 64, a value of 100 comes back as 64 and -3 as 0. The flag below is shared
	// by both keys, so once one has been reported the other is held silently.
	if (value <= CScenarioEffectDef::MAX_STREAKS)
		return std::max(value, 0);
	static bool s_bReported = false;
	if (!s_bReported) {
		s_bReported = true;
		if (CPlatform* pPlatform = Platform())
			pPlatform->LogMessage("scenario effect: \"%s\" %d held to %d\n", key, value, CScenarioEffectDef::MAX_STREAKS);
	}
	return CScenarioEffectDef::MAX_STREAKS;
}

Color4 Halved(const Color4& c) { return Color4(c.a * 0.5f, c.r * 0.5f, c.g * 0.5f, c.b * 0.5f); }

CGameEffects* EffectsOf(CGameWorldScenario* pWorld) { return pWorld ? &pWorld->GetEffects() : nullptr; }

} // namespace

// The area travels inside the hit record as raw bits: word 0 is the type, and from word 1 on come
// the eight Reals of a, b and ext. The order here must match SetHitArea exactly. memcpy keeps the
// bit patterns, where an assignment would convert the numbers.
SScenarioArea GetHitArea(const SScenarioHit& hit) {
	SScenarioArea area;
	Real values[8];
	memcpy(&area.type, &hit.m_auiCarried[0], 4);
	memcpy(values, &hit.m_auiCarried[1], sizeof(values));
	area.a = Vec3f(values[0], values[1], values[2]);
	area.b = Vec3f(values[3], values[4], values[5]);
	area.ext = Vec2f(values[6], values[7]);
	return area;
}

void SetHitArea(SScenarioHit& hit, const SScenarioArea& area) {
	const Real values[8] = {area.a.x, area.a.y, area.a.z, area.b.x, area.b.y, area.b.z, area.ext.x, area.ext.y};
	memcpy(&hit.m_auiCarried[0], &area.type, 4);
	memcpy(&hit.m_auiCarried[1], values, sizeof(values));
}

// ---- the definition ------------------------------------------------------------------

CScenarioEffectDef::CScenarioEffectDef() {
	SetString("native_abilities", "", &m_strNativeAbilities);
	SetReal("speed", 0.0f, &m_fSpeed);
	SetReal("instant_hit_delay", 0.0f, &m_fInstantHitDelay);
	SetUInt("warning_type", 0, &m_uiWarningType);
	SetString("start_fx", "", &m_strStartFx);
	SetString("travel_fx", "", &m_strTravelFx);
	SetString("hit_fx", "", &m_strHitFx);
	SetString("hit_spawn", "", &m_strHitSpawn);
	SetBool("teleport_owner", false, &m_bTeleportOwner);
	SetBool("homing", false, &m_bHoming);
	SetBool("start_fx_burst", true, &m_bStartFxBurst);
	SetInt("streaks", 0, &m_iStreaks);
	SetInt("streak_bursts", 0, &m_iStreakBursts);
	SetReal("streak_burst_interval", 0.09f, &m_fStreakBurstInterval);
	SetReal("streak_spread", 0.0f, &m_fStreakSpread);
	SetReal("streak_stretch", 1.0f, &m_fStreakStretch);
	SetColor("streak_col_a", Color4(1, 1, 1, 1), &m_StreakColA);
	SetColor("streak_col_b", Color4(1, 1, 1, 1), &m_StreakColB);
	SetReal("streak_thick_a", 1.0f, &m_fStreakThickA);
	SetReal("streak_thick_b", 1.0f, &m_fStreakThickB);
	m_Hit.Bind(*this);
	m_Area.Bind(*this);
}

I32 CScenarioEffectDef::GetStreaks() const { return LimitStreaks(m_iStreaks, "streaks"); }
I32 CScenarioEffectDef::GetStreakBursts() const { return LimitStreaks(m_iStreakBursts, "streak_bursts"); }

// ---- the effect ----------------------------------------------------------------------

CScenarioEffect::CScenarioEffect() {
	SetString("source", "", &m_Source.m_strName);
	SetString("target", "", &m_Target.m_strName);
	SetVector3("source_pos", Vec3f(0, 0, 0), &m_vSourcePos);
	SetVector3("target_pos", Vec3f(0, 0, 0), &m_vTargetPos);
	SetUInt("faction", 10, &m_uiFaction);
	SetUInt("influence", 23, &m_uiInfluence);
	SetBool("hit", false, &m_bHit);
	SetInt("burst", 0, &m_iBurst);
	SetReal("burst_timer", 0.0f, &m_fBurstTimer);
	SetReal("hit_delay_timer", 0.0f, &m_fHitDelayTimer);
	m_Hit.Bind(*this);
	m_Area.Bind(*this);
}

CScenarioEffect::~CScenarioEffect() { ReleaseTravelFx(); }

CScenarioEffectDef* CScenarioEffect::GetEffectDef() const {
	const DBRef def = GetDef();
	return IsKindOf(def.Get(), &CScenarioEffectDef::s_ClassDesc) ? static_cast<CScenarioEffectDef*>(def.Get()) : nullptr;
}

// The effect works from its own copy of the hit and area, so a spawner can replace them with
// SetHit without touching the shared definition. The base OnSpawn calls this only while
// ENTITY_SET_UP is clear, so a restored effect keeps its saved values.
bool CScenarioEffect::SetupFromDef() {
	if (!CScenarioEntity::SetupFromDef())
		return false;
	const CScenarioEffectDef* pDef = GetEffectDef();
	if (!pDef)
		return false;
	m_Hit = pDef->m_Hit;
	m_Area = pDef->m_Area;
	AddAbilities(pDef->m_strNativeAbilities);
	return true;
}

bool CScenarioEffect::OnSpawn(CGameWorldScenario* pWorld) {
	// Must be set before the base call, which reads the flag to decide whether to create a world
	// object.
	m_uiFlags |= ENTITY_NO_WORLD_OBJECT;
	return CScenarioEntity::OnSpawn(pWorld);
}

void CScenarioEffect::Destroy() {
	ReleaseTravelFx();
	m_aStreaks.RemoveAll();
	CScenarioEntity::Destroy();
}

// Reaches the effect set through the fx itself, not through m_pWorld, so it also works from the
// destructor after the world link has been cleared. Calling it again does nothing.
void CScenarioEffect::ReleaseTravelFx() {
	if (!m_spTravelFx)
		return;
	if (CGameEffects* pEffects = m_spTravelFx->GetContainer())
		pEffects->Remove(m_spTravelFx);
	m_spTravelFx = nullptr;
}

void CScenarioEffect::Update(bool bSlowTick, Real dt) {
	CScenarioEntity::Update(bSlowTick, dt);
	// The base update runs abilities and status sets, which may have destroyed this effect.
	if (IsDestroyed())
		return;
	const CScenarioEffectDef* pDef = GetEffectDef();
	if (!pDef) {
		Destroy();
		return;
	}
	// Held: a hit this update delivers may let the definition go.
	TSmartPtr<CScenarioEffectDef> spDef(const_cast<CScenarioEffectDef*>(pDef));
	// Tried on every update while no travel fx exists, which is also how a restored effect gets
	// its fx back. A name with a dot is not looked up.
	if (!m_spTravelFx && !pDef->m_strTravelFx.IsEmpty() && !strchr(pDef->m_strTravelFx.GetText(), '.') && GetDatabase()) {
		const DBRef fx = GetDatabase()->GetRoot().FindChild("game").FindChild(pDef->m_strTravelFx);
		if (fx.IsValid() && EffectsOf(m_pWorld))
			m_spTravelFx = EffectsOf(m_pWorld)->CreateFX(fx);
	}
	// Instant is tested first, so a definition that is instant and also has streaks never reaches
	// UpdateStreaks.
	if (pDef->IsInstant())
		UpdateInstant(*pDef, dt);
	else if (pDef->GetStreaks() > 0)
		UpdateStreaks(*pDef, dt);
	else
		UpdateProjectile(*pDef, dt);
}

void CScenarioEffect::UpdateInstant(const CScenarioEffectDef& def, Real dt) {
	const bool bWaiting = m_fHitDelayTimer > 0.0f;
	if (!bWaiting) {
		Launch(def);
		m_fHitDelayTimer = def.m_fInstantHitDelay;
	}
	if (def.m_bHoming) {
		if (CScenarioEntity* pSource = m_Source.Get()) {
			m_vTargetPos.x = pSource->GetPosition().x;
			m_vTargetPos.z = pSource->GetPosition().z;
		}
	}
	const Vec3f position = GetPosition();
	if (m_fHitDelayTimer > 0.0f) {
		if (m_spTravelFx && def.m_fInstantHitDelay > 0.0f) {
			// Share of the delay already gone, from 0 at launch towards 1 at the hit; the travel
			// fx is placed that far along the line to the target.
			const Real t = (def.m_fInstantHitDelay - m_fHitDelayTimer) / def.m_fInstantHitDelay;
			m_spTravelFx->SetPosition(position + (m_vTargetPos - position) * t);
			m_spTravelFx->SetDirection(Normalised(m_vTargetPos - position, ConstMatrix().Row(2)));
		}
		m_fHitDelayTimer -= dt;
		if (m_fHitDelayTimer > 0.0f)
			return;
	} else if (m_spTravelFx) {
		m_spTravelFx->SetPosition(m_vTargetPos);
		m_spTravelFx->SetDirection(Normalised(m_vTargetPos - position, Vec3f(0, 1, 0)));
	}
	// Moving onto the target first makes Impact play the hit fx there. It also leaves Impact no
	// direction from position to target, so it falls back to the line from the source.
	SetPosition(m_vTargetPos);
	Impact(def);
	Destroy();
}

void CScenarioEffect::UpdateStreaks(const CScenarioEffectDef& def, Real dt) {
	const I32 bursts = def.GetStreakBursts();
	m_fBurstTimer += dt;
	// The first volley does not wait for the timer and is fired even when the definition asks for
	// 0 bursts. m_iBurst is raised only after Launch, because PlayStartFx reads 0 as the first
	// volley.
	if (m_iBurst == 0) {
		Launch(def);
		m_iBurst = 1;
	}
	// A long frame catches up on several volleys. With an interval of 0.09, 3 bursts and dt 0.1,
	// the first update fires two and leaves 0.01 on the timer; the next fires the third. The burst
	// count ends the loop even when the interval is 0.
	while (m_fBurstTimer > def.m_fStreakBurstInterval && m_iBurst < bursts) {
		Launch(def);
		m_fBurstTimer -= def.m_fStreakBurstInterval;
		++m_iBurst;
	}
	if (def.m_bHoming) {
		if (CScenarioEntity* pTarget = m_Target.Get()) {
			// Each streak's end shifts by as much as the target moved, so the random spread around
			// it is kept. Height does not follow the target.
			const Vec3f old = m_vTargetPos;
			m_vTargetPos.x = pTarget->GetPosition().x;
			m_vTargetPos.z = pTarget->GetPosition().z;
			for (UI32 i = 0; i < m_aStreaks.GetCount(); ++i)
				m_aStreaks[i].m_vEnd = m_aStreaks[i].m_vEnd - old + m_vTargetPos;
		}
	}
	bool bLead = true;
	for (UI32 i = 0; i < m_aStreaks.GetCount();) {
		SStreak& streak = m_aStreaks[i];
		const Vec3f toEnd = streak.m_vEnd - streak.m_vHead;
		const Real distance = std::sqrt(Dot3(toEnd, toEnd));
		if (distance <= kArrival) {
			// Almost on the end, the remaining vector is too short to give a direction, so the
			// line from the source is used instead.
			const Vec3f direction = distance <= 0.01f ? Normalised(streak.m_vEnd - m_vSourcePos, Vec3f(1, 0, 0))
			                                          : toEnd * (1.0f / distance);
			// Copied out because RemoveAt ends the use of the streak reference. The index stays
			// put, as the next streak has taken this place.
			const Vec3f head = streak.m_vHead;
			m_aStreaks.RemoveAt(i);
			PlayHitFx(def, head, direction);
			// Only the first streak to arrive carries the hit; later ones just play their hit fx.
			// The flag is set before delivery so that nothing set off by the hit can deliver it
			// again.
			if (!m_bHit) {
				m_bHit = true;
				DeliverHit(def, head);
			}
			if (IsDestroyed())
				return;
			continue;
		}
		const Vec3f oldTail = streak.m_vTail;
		// The step never passes the end, and the distance is above kArrival here, so the division
		// holds. Arrival is noticed on the next update.
		streak.m_vHead = streak.m_vHead + toEnd * (std::min(distance, def.m_fSpeed * dt) / distance);
		// The stretch is the part of the tail's lag kept at each update: 1 leaves the tail where
		// it was, 0 pulls it onto the head. With 0.5, a head going from 0 to 10 brings the tail to
		// 5, and a head at 20 brings it to 12.5.
		streak.m_vTail = streak.m_vHead + (oldTail - streak.m_vHead) * def.m_fStreakStretch;
		// Only the first streak still flying in the list leads the travel fx and drags the source.
		if (bLead) {
			bLead = false;
			const Vec3f flight = toEnd * (1.0f / distance);
			if (m_spTravelFx) {
				m_spTravelFx->SetPosition(streak.m_vHead);
				m_spTravelFx->SetDirection(flight);
			}
			if (def.m_bTeleportOwner)
				DragSource(streak.m_vHead, flight);
		}
		++i;
	}
	if (m_aStreaks.GetCount() > 0 || m_iBurst < bursts)
		return;
	// Reached without a hit when there were no streaks to arrive, as after a restore, since
	// m_aStreaks is not saved while m_iBurst is. The hit then lands at the target point.
	if (!m_bHit) {
		m_bHit = true;
		DeliverHit(def, m_vTargetPos);
	}
	Impact(def);
	Destroy();
}

void CScenarioEffect::UpdateProjectile(const CScenarioEffectDef& def, Real dt) {
	// A restored effect that had already hit skips the flight and is only destroyed.
	if (!m_bHit) {
		if (def.m_bHoming) {
			if (CScenarioEntity* pTarget = m_Target.Get()) {
				m_vTargetPos.x = pTarget->GetPosition().x;
				m_vTargetPos.z = pTarget->GetPosition().z;
			}
		}
		// Here m_iBurst serves as a started mark, so the start fx plays once even across a save.
		if (m_iBurst == 0) {
			PlayStartFx(def, m_vSourcePos, GroundDirection(m_vSourcePos, m_vTargetPos, Vec3f(1, 0, 0)));
			m_iBurst = 1;
		}
		MoveProjectile(def, dt);
		if (!m_bHit)
			return;
	}
	Impact(def);
	Destroy();
}

void CScenarioEffect::Launch(const CScenarioEffectDef& def) {
	const CScenarioEntity* pSource = m_Source.Get();
	// Streaks leave from the source's current hit point, so later volleys follow a moving source.
	// Once the source is gone, the stored position is used.
	const Vec3f start = pSource ? pSource->GetHitPoint() : m_vSourcePos;
	const I32 streaks = def.GetStreaks();
	for (I32 i = 0; i < streaks; ++i) {
		SStreak streak;
		streak.m_vHead = streak.m_vTail = start;
		// Drawn in separate statements because C++ leaves the order of evaluating arguments open;
		// this way x, y and z take their numbers in a fixed order.
		const Real rx = RandSigned();
		const Real ry = RandSigned();
		const Real rz = RandSigned();
		streak.m_vEnd = m_vTargetPos + Vec3f(rx, ry, rz) * def.m_fStreakSpread;
		m_aStreaks.Add(streak);
	}
	PlayStartFx(def, start, GroundDirection(m_vSourcePos, m_vTargetPos, Vec3f(1, 0, 0)));
}

void CScenarioEffect::PlayStartFx(const CScenarioEffectDef& def, const Vec3f& point, const Vec3f& direction) {
	if (!def.m_bStartFxBurst && m_iBurst != 0)
		return;
	PlayFx(def.m_strStartFx, m_Source.Get(), point, direction);
}

void CScenarioEffect::PlayHitFx(const CScenarioEffectDef& def, const Vec3f& point, const Vec3f& direction) {
	PlayFx(def.m_strHitFx, m_Target.Get(), point, direction);
}

// An entity with a world object gets the fx attached to it; otherwise the fx plays at the point in
// the world. An empty name, a name with a dot or an unknown one plays nothing.
void CScenarioEffect::PlayFx(const String& name, CScenarioEntity* pOn, const Vec3f& point, const Vec3f& direction) {
	CGameEffects* pEffects = EffectsOf(m_pWorld);
	if (name.IsEmpty() || strchr(name.GetText(), '.') || !pEffects || !GetDatabase())
		return;
	const DBRef fx = GetDatabase()->GetRoot().FindChild("game").FindChild(name);
	if (fx.IsNull())
		return;
	CWorldObject* pObject = pOn ? pOn->GetWorldObject() : nullptr;
	if (pObject) {
		if (TSmartPtr<CDBGameFX> spFx = pEffects->CreateFX(fx)) {
			spFx->m_bFireAndForget = true;
			spFx->AttachTo(pObject, point, direction);
		}
		return;
	}
	pEffects->PlayFX(fx, point, direction, nullptr, nullptr, nullptr);
}

void CScenarioEffect::MoveProjectile(const CScenarioEffectDef& def, Real dt) {
	const Vec3f position = GetPosition();
	const Vec3f v = m_vTargetPos - position;
	const Real squared = Dot3(v, v);
	const Real length = std::sqrt(squared);
	// Close enough counts as arrived. Impact sets m_bHit, which UpdateProjectile checks right
	// after this call to finish the effect.
	if (squared <= kScenarioEpsilon || length <= kArrival) {
		Impact(def);
		return;
	}
	// At speed 20 and dt 0.05 the step is 1; with only 0.8 left it is cut to 0.8, so the
	// projectile cannot overshoot.
	const Vec3f next = position + v * (std::min(length, def.m_fSpeed * dt) / length);
	SetPosition(next);
	if (m_spTravelFx) {
		m_spTravelFx->SetPosition(next);
		m_spTravelFx->SetDirection(v);
	}
	if (def.m_bTeleportOwner)
		DragSource(next, v);
}

// Moves the source along under the effect, keeping its own height and turning it to the ground
// direction of flight. The flight vector may have any length, and a vertical one leaves the facing
// alone. An operative also loses its current order at each step.
void CScenarioEffect::DragSource(const Vec3f& point, const Vec3f& flight) {
	CScenarioEntity* pSource = m_Source.Get();
	if (!pSource)
		return;
	const Vec3f ground(flight.x, 0.0f, flight.z);
	if (Dot3(ground, ground) > kScenarioEpsilon) {
		const Vec3f forward = ground * FastInvSqrt(Dot3(ground, ground));
		const Vec3f up(0, 1, 0);
		Matrix43& frame = pSource->Matrix();
		// Up cross forward gives the side axis: forward (0, 0, 1) yields (1, 0, 0).
		frame.SetRow(0, up.Cross(forward));
		frame.SetRow(1, up);
		frame.SetRow(2, forward);
	}
	pSource->SetPosition(Vec3f(point.x, pSource->GetPosition().y, point.z));
	if (IsKindOf(pSource, &CScenarioOperative::s_ClassDesc))
		static_cast<CScenarioOperative*>(pSource)->ClearOrder();
}

void CScenarioEffect::Impact(const CScenarioEffectDef& def) {
	if (m_bHit)
		return;
	// Set before the hit goes out, so a call that comes back here during delivery returns at the
	// check above.
	m_bHit = true;
	ReleaseTravelFx();
	const Vec3f position = GetPosition();
	// The zero fallback marks that the effect already sits on its target; the source-to-target
	// line then supplies the direction.
	Vec3f direction = GroundDirection(position, m_vTargetPos, Vec3f(0, 0, 0));
	if (Dot3(direction, direction) == 0.0f)
		direction = GroundDirection(m_vSourcePos, m_vTargetPos, Vec3f(1, 0, 0));
	DeliverHit(def, m_vTargetPos);
	// A hit may destroy this effect, and it then has no world left to play fx in.
	if (!IsDestroyed())
		PlayHitFx(def, position, direction);
}

void CScenarioEffect::DeliverHit(const CScenarioEffectDef& def, const Vec3f& at) {
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	if (!pRun)
		return;
	// Held: the hit may destroy this effect's record.
	TSmartPtr<CScenarioEffect> spKeep(this);
	SScenarioHit hit;
	// The values come from the effect's own copy, not from the definition passed in, which only
	// supplies the follow-up spawn.
	hit.m_pAttacker = m_Source.Get();
	hit.m_iType = m_Hit.type;
	hit.m_iAmount = m_Hit.amount;
	hit.m_iStatus = m_Hit.status;
	hit.m_iStatusMod = m_Hit.status_mod;
	hit.m_iFalloff = m_Hit.falloff;
	if (CScenarioEntity* pTarget = m_Target.Get()) {
		hit.m_pTarget = pTarget;
		hit.m_vPosition = at;
		hit.m_vDirection = Normalised(at - m_vSourcePos, Vec3f(0, 0, 0));
		pRun->ApplyHit(hit);
	} else {
		// With no target entity the stored area is used as it stands; the point passed in does not
		// shift it.
		SetHitArea(hit, m_Area);
		ApplyAreaHit(pRun, hit, m_uiInfluence, m_Source.Get());
	}
	// The world is tested again because a hit that destroyed this effect has cleared m_pWorld;
	// such an effect spawns nothing.
	if (def.m_strHitSpawn.IsEmpty() || !m_pWorld)
		return;
	const DBRef spawnDef = m_pWorld->ResolveNode(def.m_strHitSpawn.GetText());
	if (spawnDef.IsNull())
		return;
	// The follow-up is placed at height 0 under the hit point, facing along this effect's line of
	// flight.
	const Vec3f point(at.x, 0.0f, at.z);
	const Vec3f forward = GroundDirection(m_vSourcePos, m_vTargetPos, Vec3f(0, 0, 1));
	Matrix43 frame;
	const Vec3f up(0, 1, 0);
	frame.SetRow(0, up.Cross(forward));
	frame.SetRow(1, up);
	frame.SetRow(2, forward);
	frame.SetRow(3, point);
	CScenarioEntity* pSpawned = pRun->CreateEntity(spawnDef, frame, true);
	if (!IsKindOf(pSpawned, &CScenarioEffect::s_ClassDesc))
		return;
	CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(pSpawned);
	pEffect->SetSource(m_Source.Get());
	pEffect->SetSourcePos(point);
	// Without a target entity the follow-up delivers its own hit by area.
	pEffect->SetTarget(nullptr);
	pEffect->SetTargetPos(point);
	pEffect->SetFaction(GetFaction());
}

void CScenarioEffect::SubmitStreakLights(CGameLights& lights) const {
	const CScenarioEffectDef* pDef = GetEffectDef();
	if (!pDef)
		return;
	for (UI32 i = 0; i < m_aStreaks.GetCount(); ++i) {
		SDynamicLight light;
		light.m_fSplit = 0.5f;
		light.m_vStart = m_aStreaks[i].m_vHead;
		light.m_vEnd = m_aStreaks[i].m_vTail;
		// The first light is the core at half thickness, the second a halo five times as wide with
		// all four colour channels halved. A thickness of 1 gives widths of 0.5 and 2.5.
		light.m_fStartWidth = pDef->m_fStreakThickA * 0.5f;
		light.m_fEndWidth = pDef->m_fStreakThickB * 0.5f;
		light.m_colStart = pDef->m_StreakColA;
		light.m_colEnd = pDef->m_StreakColB;
		lights.SetDynamicLight(light);
		light.m_fStartWidth *= 5.0f;
		light.m_fEndWidth *= 5.0f;
		light.m_colStart = Halved(light.m_colStart);
		light.m_colEnd = Halved(light.m_colEnd);
		lights.SetDynamicLight(light);
	}
}

// ---- area hits -----------------------------------------------------------------------

void ApplyAreaHit(CScenarioRunState* pRunState, const SScenarioHit& hit, UI32 uiInfluence, CScenarioEntity* pSource) {
	if (!pRunState)
		return;
	const SScenarioArea area = GetHitArea(hit);
	SScenarioHit record = hit;
	record.m_vPosition = area.GetCenter();
	TArray<CScenarioEntity*> found;
	SInfluenceFilter filter;
	filter.uiBits = uiInfluence;
	filter.pSource = pSource;
	// The whole list is gathered before the first hit, so entities that a hit brings into being
	// are not struck by it.
	CollectEntitiesInArea(pRunState, area, found, filter);
	// Weakly held: a hit may destroy a later one.
	TArray<TWeakRef<CScenarioEntity>> held;
	for (UI32 i = 0; i < found.GetCount(); ++i)
		held.Add(TWeakRef<CScenarioEntity>(found[i]));
	for (UI32 i = 0; i < held.GetCount(); ++i) {
		CScenarioEntity* pEntity = held[i].Get();
		if (!pEntity)
			continue;
		SScenarioHit each = record;
		each.m_pTarget = pEntity;
		each.m_vDirection = area.DirectionFrom(pEntity->GetPosition());
		// Mode 0 gives everyone the full amount, 2 squares the factor, and other values use it as
		// it is. An amount of 100 at factor 0.5 becomes 50, or 25 in mode 2. The cast drops the
		// fraction, so 15 at 0.5 gives 7.
		if (hit.m_iFalloff != 0) {
			Real factor = area.Falloff(pEntity->GetPosition(), pEntity->GetRadius());
			if (hit.m_iFalloff == 2)
				factor *= factor;
			each.m_iAmount = I32(Real(hit.m_iAmount) * factor);
		}
		pRunState->ApplyHit(each);
	}
}

} // namespace vorn
