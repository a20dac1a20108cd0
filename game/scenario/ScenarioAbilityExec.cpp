// What an ability does once a use passed its checks: its impact point, whom
// its scope takes, its command list and its sequence of keyframes.
#include "engine/core/math/FastMath.h"
#include "engine/db/Database.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/InfluenceFilter.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"

#include <cstring>

namespace vorn {

namespace {

enum ECommand { COMMAND_NONE, COMMAND_ANIM, COMMAND_EFFECT, COMMAND_SPAWN, COMMAND_HIT, COMMAND_WARN, COMMAND_TELEPORT };

// Recognised by its first letters, capitals ignored, in this order.
ECommand CommandOf(const String& command) {
	static const struct {
		const char* name;
		ECommand command;
	} kCommands[] = {
		{"anim", COMMAND_ANIM}, {"effect", COMMAND_EFFECT}, {"spawn", COMMAND_SPAWN},
		{"hit", COMMAND_HIT}, {"warn", COMMAND_WARN}, {"teleport", COMMAND_TELEPORT},
	};
	for (const auto& entry : kCommands)
		if (command.StartsWith(entry.name, true))
			return entry.command;
	return COMMAND_NONE;
}

// The unit vector, or zero when too short to tell.
Vec3f NormalOrZero(const Vec3f& v) {
	const Real squared = v.LengthSq();
	return squared <= kScenarioEpsilon ? Vec3f(0, 0, 0) : v * FastInvSqrt(squared);
}

// Upright, facing the direction along the ground, at the point.
Matrix43 UprightFrame(const Vec3f& point, const Vec3f& forward) {
	// The first row is up cross forward: a forward of (0, 0, 1) gives (1, 0, 0), which is no turn
	// at all. Nothing is normalised here, so the rows are orthonormal only when the caller passes
	// a level vector of unit length.
	Matrix43 frame;
	const Vec3f up(0, 1, 0);
	frame.SetRow(0, up.Cross(forward));
	frame.SetRow(1, up);
	frame.SetRow(2, forward);
	frame.SetRow(3, point);
	return frame;
}

// Packs the area for the warning callback: the type in word 0, then both points and the two
// extents. The bytes are copied, not converted, so a reader must take the later words back as Real
// bit patterns in this same order.
SScenarioAreaRecord AreaRecord(const SScenarioArea& area) {
	SScenarioAreaRecord record;
	const I32 type = area.type;
	const Real values[8] = {area.a.x, area.a.y, area.a.z, area.b.x, area.b.y, area.b.z, area.ext.x, area.ext.y};
	memcpy(&record.m_auiValues[0], &type, 4);
	memcpy(&record.m_auiValues[1], values, sizeof(values));
	return record;
}

} // namespace

// A child of the ability itself wins over the shared sequence named by the key "sequence". A
// shared name holding a dot is refused, which keeps the lookup to direct children of
// "/game.sequence".
DBRef CScenarioAbility::GetSequence() const {
	const DBRef self(const_cast<CScenarioAbility*>(this));
	for (I32 i = 0; i < self.GetChildCount(); ++i)
		if (self.GetChild(i).GetName().Equals(String("Sequence"), true))
			return self.GetChild(i);
	const String* pName = GetString("sequence", nullptr);
	if (!pName || pName->IsEmpty() || strchr(pName->GetText(), '.') || !GetDatabase())
		return DBRef();
	return GetDatabase()->GetRoot().FindChild("game").FindChild("sequence").FindChild(*pName);
}

// An aim at an entity falls back to the owner's position when the target or its entity is missing,
// for instance when the entity was destroyed between two keyframes. Without an owner the answer is
// the origin, so the callers here check the owner first.
Vec3f CScenarioAbility::GetImpactPoint(const CScenarioAbilityData* pData, const SAbilityTarget* pTarget) const {
	const CScenarioEntity* pOwner = GetOwner(pData);
	if (!pOwner)
		return Vec3f(0, 0, 0);
	switch (m_uiTarget) {
	case 1:
	case 2:
	case 3:
	case 8: return pTarget && pTarget->m_pEntity ? pTarget->m_pEntity->GetPosition() : pOwner->GetPosition();
	case 5: return pTarget ? pTarget->m_vPoint : pOwner->GetPosition();
	default: return pOwner->GetPosition();
	}
}

// Fills the list only for scopes 0 to 2, whose commands Execute runs once per entity. Scopes 3 to
// 5 leave it empty because Execute hands RunAction the whole area instead. The pointers are raw
// and good only until something destroys an entity.
void CScenarioAbility::GatherTargets(const CScenarioAbilityData* pData, TArray<CScenarioEntity*>& out,
	const SAbilityTarget* pTarget) const {
	out.RemoveAll();
	CScenarioEntity* pOwner = GetOwner(pData);
	if (!pOwner || (m_uiTarget == 5 && !pTarget))
		return;
	switch (m_uiScope) {
	case 0: {
		CScenarioEntity* pSubject =
			m_uiTarget == 5 ? nullptr : m_uiTarget == 0 ? pOwner : pTarget ? pTarget->m_pEntity : nullptr;
		if (pSubject)
			out.Add(pSubject);
		break;
	}
	case 1:
	case 2: {
		CGameWorldScenario* pWorld = pOwner->GetWorld();
		if (!pWorld)
			break;
		const Vec3f impact = GetImpactPoint(pData, pTarget);
		const SScenarioArea area = m_uiScope == 1 ? SScenarioArea::MakeCircle(impact, m_fRadius)
		                                          : SScenarioArea::MakeCapsule(pOwner->GetPosition(), impact, m_fRadius);
		SInfluenceFilter filter;
		filter.uiBits = m_uiInfluence;
		filter.pSource = pOwner;
		CollectEntitiesInArea(pWorld->GetRunState(), area, out, filter);
		break;
	}
	default: break;
	}
}

// Unlike GatherTargets it also answers for scopes 3 to 5, building the same shapes as Execute, so
// the two must be changed together. Scope 0 may add a null entry, which callers have to expect.
void CScenarioAbility::PreviewTargets(const CScenarioAbilityData* pData, TArray<CScenarioEntity*>& out,
	const SAbilityTarget* pTarget) const {
	out.RemoveAll();
	CScenarioEntity* pOwner = GetOwner(pData);
	if (!pOwner || (m_uiTarget == 5 && !pTarget) || m_uiScope > 5)
		return;
	if (m_uiScope == 0) {
		// The subject even when there is none: the screen shows an empty slot.
		out.Add(m_uiTarget == 5 ? nullptr : m_uiTarget == 0 ? pOwner : pTarget ? pTarget->m_pEntity : nullptr);
		return;
	}
	CGameWorldScenario* pWorld = pOwner->GetWorld();
	if (!pWorld)
		return;
	const Vec3f impact = GetImpactPoint(pData, pTarget);
	const Vec3f from = pOwner->GetPosition();
	SScenarioArea area;
	switch (m_uiScope) {
	case 2:
	case 4: area = SScenarioArea::MakeCapsule(from, impact, m_fRadius); break;
	case 5: area = SScenarioArea::MakeBox(impact, impact - from, Vec2f(m_fExtX, m_fExtY)); break;
	default: area = SScenarioArea::MakeCircle(impact, m_fRadius); break;
	}
	SInfluenceFilter filter;
	filter.uiBits = m_uiInfluence;
	filter.pSource = pOwner;
	CollectEntitiesInArea(pWorld->GetRunState(), area, out, filter);
}

// Runs in two passes for a sequence. With the keyframe at -1 it stores the aim in the record and
// calls NextKeyframe, which moves to 0 and calls Execute again; that inner call skips the setup
// and runs the commands. Without a sequence the commands run in the first pass.
bool CScenarioAbility::Execute(CScenarioAbilityData* pData, const SAbilityTarget* pTarget) {
	CScenarioEntity* pOwner = GetOwner(pData);
	if (!pOwner)
		return false;
	// Marks the record as executing until this call returns (CanUse).
	struct SExecuting {
		CScenarioAbilityData* pData;
		// A counter rather than a flag, because Execute nests through NextKeyframe: it goes 1, 2,
		// 1, 0, and the record stays marked until the outer call ends.
		explicit SExecuting(CScenarioAbilityData* p) : pData(p) { ++pData->m_iExecuting; }
		~SExecuting() { --pData->m_iExecuting; }
	} executing(pData);
	const SAbilityRef self = [&] {
		SAbilityRef ref;
		ref.m_Data = pData;
		ref.m_Ability = this;
		return ref;
	}();
	if (pData->m_iKeyframe == -1) {
		pData->m_strAnim = String();
		if (GetSequence().IsValid()) {
			// Kept in the record because later keyframes run after pTarget is gone; NextKeyframe
			// rebuilds the aim from these two.
			pData->m_Target.Set(pTarget ? pTarget->m_pEntity : nullptr);
			pData->m_vTargetPos = pTarget ? pTarget->m_vPoint : Vec3f(0, 0, 0);
			NextKeyframe(pData);
			return true;
		}
		if (IsTriggered())
			pOwner->StartAbility(self, String(), 0.5f);
	}
	// Both points are taken before any command runs, so in a list such as "teleport;hit" an area
	// scope still strikes the area measured from where the owner stood.
	const Vec3f impact = GetImpactPoint(pData, pTarget);
	const Vec3f from = pOwner->GetPosition();
	switch (m_uiScope) {
	case 0:
	case 1:
	case 2: {
		TArray<CScenarioEntity*> targets;
		GatherTargets(pData, targets, pTarget);
		// Weakly held: an action may destroy a later one.
		TArray<TWeakRef<CScenarioEntity>> held;
		for (UI32 i = 0; i < targets.GetCount(); ++i)
			held.Add(TWeakRef<CScenarioEntity>(targets[i]));
		for (UI32 i = 0; i < held.GetCount(); ++i)
			if (CScenarioEntity* pEntity = held[i].Get())
				RunAction(pData, pEntity, SScenarioArea());
		// Counts the entities gathered, even those destroyed before their turn. The area scopes
		// below answer true without knowing whether anyone was inside.
		return targets.GetCount() > 0;
	}
	case 3: RunAction(pData, nullptr, SScenarioArea::MakeCircle(impact, m_fRadius)); return true;
	case 4: RunAction(pData, nullptr, SScenarioArea::MakeCapsule(from, impact, m_fRadius)); return true;
	case 5: RunAction(pData, nullptr, SScenarioArea::MakeBox(impact, impact - from, Vec2f(m_fExtX, m_fExtY))); return true;
	default: return true;
	}
}

CDBNode* CScenarioAbility::NextKeyframe(CScenarioAbilityData* pData) {
	if (!pData)
		return nullptr;
	// From -1 the first call lands on 0. With three keyframes the index runs 0, 1, 2, and the step
	// to 3 finds no child and resets the record to -1, the idle state that Execute tests for.
	++pData->m_iKeyframe;
	const DBRef sequence = GetSequence();
	CDBNode* pKeyframe =
		pData->m_iKeyframe >= 0 && pData->m_iKeyframe < sequence.GetChildCount() ? sequence.GetChild(pData->m_iKeyframe).GetNode() : nullptr;
	if (!pKeyframe) {
		pData->m_iKeyframe = -1;
		pData->m_fKeyTimer = 0.0f;
		return nullptr;
	}
	SAbilityTarget target;
	target.m_vPoint = pData->m_vTargetPos;
	target.m_pEntity = pData->m_Target.Get();
	CScenarioEntity* pOwner = GetOwner(pData);
	if (pOwner && IsTriggered()) {
		SAbilityRef self;
		self.m_Data = pData;
		self.m_Ability = this;
		// The animation name is the one left in the record by an earlier keyframe, so it carries
		// over until an anim command in this keyframe replaces it. A duration of 1.5 is passed on
		// as 2.0.
		pOwner->StartAbility(self, pData->m_strAnim, pKeyframe->GetReal("duration", 0.0f) + 0.5f);
	}
	Execute(pData, &target);
	return pKeyframe;
}

void CScenarioAbility::RunAction(CScenarioAbilityData* pData, CScenarioEntity* pEntity, const SScenarioArea& area) {
	CScenarioEntity* pOwner = GetOwner(pData);
	if ((!pEntity && area.type == AREA_NONE) || !pOwner)
		return;
	TWeakRef<CScenarioEntity> target(pEntity);
	const DBRef sequence = pData->m_iKeyframe >= 0 ? GetSequence() : DBRef();
	CDBNode* pKeyframe = pData->m_iKeyframe >= 0 && pData->m_iKeyframe < sequence.GetChildCount()
		? sequence.GetChild(pData->m_iKeyframe).GetNode()
		: nullptr;
	const String* pList = pKeyframe ? pKeyframe->GetString("action", nullptr) : GetString("action", nullptr);
	if (!pList)
		return;
	const Real keyDuration = pKeyframe ? pKeyframe->GetReal("duration", 0.0f) : 0.0f;
	const Real warnDuration = pKeyframe ? pKeyframe->GetReal("warn_dur", 1.0f) : 1.0f;
	// A copy: a command may change the database the list lives in.
	const TArray<String> commands = String(*pList).Split(";");
	SAbilityRef self;
	self.m_Data = pData;
	self.m_Ability = this;
	for (UI32 i = 0; i < commands.GetCount(); ++i) {
		// Looked up again for each command, since an earlier one may have changed the world. The
		// rest of the list is dropped once the record has no owner.
		pOwner = GetOwner(pData);
		if (!pOwner)
			return;
		pEntity = target.Get();
		const Vec3f p = pEntity ? pEntity->GetPosition() : area.GetEndPoint();
		const ECommand command = CommandOf(commands[i]);
		if (command == COMMAND_NONE)
			continue;
		const TArray<String> words = commands[i].Split(" ");
		const String argument = words.GetCount() > 1 ? words[1] : String();
		CGameWorldScenario* pWorld = pOwner->GetWorld();
		CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
		switch (command) {
		case COMMAND_ANIM:
			// The data always names one; a bare word is skipped.
			if (argument.IsEmpty())
				break;
			pData->m_strAnim = argument;
			if (IsTriggered())
				pOwner->StartAbility(self, argument, keyDuration + 0.5f);
			break;
		case COMMAND_EFFECT:
		case COMMAND_SPAWN: {
			if (argument.IsEmpty() || !pRun)
				break;
			CScenarioEntity* pSpawned = nullptr;
			Vec3f sourcePos;
			// An effect starts at the owner's hit point with the owner's orientation; a spawn is
			// placed at height 0 under the aimed point and faces away from the owner.
			if (command == COMMAND_EFFECT) {
				if (strchr(argument.GetText(), '.'))
					break;
				const DBRef def = GetDatabase()->GetRoot().FindChild("game").FindChild("effect").FindChild(argument);
				if (def.IsNull())
					break;
				Matrix43 at = pOwner->ConstMatrix();
				sourcePos = pOwner->GetHitPoint();
				at.SetRow(3, sourcePos);
				pSpawned = pRun->CreateEntity(def, at, true);
			} else {
				const DBRef def = pWorld->ResolveNode(argument.GetText());
				if (def.IsNull())
					break;
				const Vec3f o = pOwner->GetPosition();
				// An owner at (0, 0, 0) and a point at (3, 1, 4) give (3, 0, 4), scaled to (0.6,
				// 0, 0.8). When the two nearly coincide, as with an ability aimed at its owner,
				// there is no direction to scale and the owner's own facing is used.
				Vec3f facing(p.x - o.x, 0.0f, p.z - o.z);
				if (facing.LengthSq() > 0.001f)
					facing = facing * FastInvSqrt(facing.LengthSq());
				else
					facing = pOwner->ConstMatrix().Row(2);
				sourcePos = Vec3f(p.x, 0.0f, p.z);
				pSpawned = pRun->CreateEntity(def, UprightFrame(sourcePos, facing), true);
			}
			if (!IsKindOf(pSpawned, &CScenarioEffect::s_ClassDesc))
				break;
			CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(pSpawned);
			pEffect->SetSource(pOwner);
			pEffect->SetSourcePos(sourcePos);
			pEffect->SetTarget(pEntity);
			pEffect->SetTargetPos(p + Vec3f(0.0f, 1.6f, 0.0f));
			pEffect->SetInfluence(m_uiInfluence);
			pEffect->SetFaction(pOwner->GetFaction());
			// With an entity target the effect gets a default area that carries only the radius;
			// otherwise it takes over the full area of the execution.
			SScenarioArea effectArea = area;
			if (pEntity) {
				effectArea = SScenarioArea();
				effectArea.ext = Vec2f(m_fRadius, 0.0f);
			}
			pEffect->SetHit(m_Hit, effectArea);
			break;
		}
		case COMMAND_HIT: {
			SScenarioHit hit;
			hit.m_pAttacker = pOwner;
			hit.m_iType = m_Hit.type;
			hit.m_iAmount = m_Hit.amount;
			hit.m_iStatus = m_Hit.status;
			hit.m_iStatusMod = m_Hit.status_mod;
			hit.m_iFalloff = m_Hit.falloff;
			if (pEntity) {
				hit.m_pTarget = pEntity;
				hit.m_vPosition = pEntity->GetPosition() + Vec3f(0.0f, 1.5f, 0.0f);
				hit.m_vDirection = NormalOrZero(pEntity->GetPosition() - pOwner->GetPosition());
				// Virtual, as is HitArea below, so a kind can alter or replace the hit while it
				// shares this command loop.
				HitTarget(pData, pWorld, hit);
			} else {
				SetHitArea(hit, area);
				SInfluenceFilter filter;
				filter.uiBits = m_uiInfluence;
				filter.pSource = pOwner;
				HitArea(pData, pWorld, hit, filter);
			}
			break;
		}
		case COMMAND_WARN:
			if (pWorld && pWorld->GetUICallback())
				pWorld->GetUICallback()->ShowAreaWarning(AreaRecord(area), I32(pOwner->GetFaction()), warnDuration);
			break;
		case COMMAND_TELEPORT:
			// For an entity target this is the entity's position, for an area its end point. An
			// operative's order is cleared with the move, since it was given before the jump.
			pOwner->SetPosition(p);
			if (IsKindOf(pOwner, &CScenarioOperative::s_ClassDesc))
				static_cast<CScenarioOperative*>(pOwner)->ClearOrder();
			break;
		default: break;
		}
	}
}

void CScenarioAbility::HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit) {
	(void)pData;
	CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
	if (pRun)
		pRun->ApplyHit(hit);
}

void CScenarioAbility::HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
	const SInfluenceFilter& filter) {
	(void)pData;
	CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
	if (pRun)
		ApplyAreaHit(pRun, hit, filter.uiBits, const_cast<CScenarioEntity*>(filter.pSource));
}

} // namespace vorn
