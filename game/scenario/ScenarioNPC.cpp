// CScenarioNPC and CScenarioNPCGenerator: the mission's creatures and the
// nests that breed them, and their definition CScenarioNPCDef.
#include "engine/core/math/FastMath.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/NodeParams.h"
#include "game/scenario/PathFinder.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/world/objects/GameObject.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioNPCDef, CScenarioUnitDef, FourCC("dNPC"), 0, 0, "scenario_npc_def");
VORN_DEFINE_SERIALIZABLE(CScenarioNPC, CScenarioUnit, FourCC("sNPC"), 0, 0, "scenario_npc");
VORN_DEFINE_SERIALIZABLE(CScenarioNPCGenerator, CScenarioNPC, FourCC("sNPG"), 0, 0, "scenario_npc_gen");

namespace {

// Seconds between wander decisions once the think timer passes this.
constexpr Real kThinkPeriod = 5.0f;
// A dead body stays this long unless its death ability still runs.
constexpr Real kBodyTime = 5.0f;
// Ability usage values: on death, activated.
constexpr UI32 kUsageOnDeath = 2;
constexpr UI32 kUsageActivated = 256;
// Hinted abilities act beyond this squared distance.
constexpr Real kHintReach2 = 25.0f;
// Actions of a fresh spawn and of a generator spawning.
constexpr UI32 kActionSpawned = 0x1000;
constexpr UI32 kActionSpawnedFx = 0x2000;
// The low byte of these action values is clear, and the generator's Update masks it off before
// comparing.
constexpr UI32 kActionGenerating = 0x3000;
constexpr UI32 kStatusHidden = 0x20002;

Real NpcLength2(const Vec3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// Near-zero vectors come back as zero instead of being blown up by the inverse square root.
Vec3f NpcNormalised(const Vec3f& v) {
	const Real len2 = NpcLength2(v);
	return len2 <= 0.0001f ? Vec3f(0, 0, 0) : v * FastInvSqrt(len2);
}

Vec3f NpcCross(const Vec3f& a, const Vec3f& b) {
	return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Update reads its settings from this default-built definition when the creature has none, which
// spares a null check at each use.
const CScenarioUnitDef kNoDef;

} // namespace

CScenarioNPCDef::CScenarioNPCDef() {
	// Level instances wait as spawn points for the layout.
	SetUInt("repolicy", 1);
}

CScenarioNPCDef::~CScenarioNPCDef() {}

// ---- the creature ----------------------------------------------------------------------------

CScenarioNPC::CScenarioNPC() {
	// The nest is stored by name, bound to this member; GetGenerator turns the name back into a
	// pointer when it is needed.
	SetString("generator", "", &m_strGenerator);
}

CScenarioNPC::~CScenarioNPC() {}

// Returns the cached nest while it lives, otherwise looks the stored name up among the run's
// entities. A failed lookup is not final: the next call tries again, so a nest that appears later
// is still found. The nest's spawn count is not touched here.
CScenarioNPCGenerator* CScenarioNPC::GetGenerator() {
	if (CScenarioNPCGenerator* pLive = m_Generator.Get())
		return pLive;
	CScenarioNPCGenerator* pFound = nullptr;
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	if (pRun && !m_strGenerator.IsEmpty()) {
		CDBNode* pNode = pRun->GetEntityNode().FindChild(m_strGenerator).GetNode();
		if (pNode && IsKindOf(pNode, &CScenarioNPCGenerator::s_ClassDesc))
			pFound = static_cast<CScenarioNPCGenerator*>(pNode);
	}
	m_Generator = pFound;
	return pFound;
}

void CScenarioNPC::SetGenerator(CScenarioNPCGenerator* pGenerator) {
	// Leaves the old nest before joining the new one, so the counts stay paired. Setting the same
	// nest again takes a count of 3 to 2 and back to 3.
	if (CScenarioNPCGenerator* pOld = GetGenerator())
		pOld->DetachSpawn(this);
	if (pGenerator) {
		m_Generator = pGenerator;
		pGenerator->AttachSpawn(this);
		m_strGenerator = pGenerator->GetName();
	} else {
		m_Generator = nullptr;
		m_strGenerator = String();
	}
}

void CScenarioNPC::Die() {
	CScenarioUnit::Die();
	// Frees a place in the nest, which may then breed a replacement. The nest has to be looked up
	// before the name is cleared, and the clearing keeps a second call from lowering the count
	// twice.
	if (CScenarioNPCGenerator* pGenerator = GetGenerator())
		pGenerator->DetachSpawn(this);
	m_Generator = nullptr;
	m_strGenerator = String();
}

bool CScenarioNPC::AcceptPathGoal(IAIPathFinder* pFinder) {
	CScenarioEntity* pTarget = m_Target.Get();
	if (!pFinder || !pTarget || pTarget->IsDestroyed())
		return false;
	// Bodies wider than radius 1 may stop at the first node they can attack from. Smaller ones let
	// the search run for at least 6 iterations before such a node counts.
	if (GetRadius() > 1.0f || pFinder->GetIterationCount() >= 6) {
		const CPathNode* pNode = pFinder->GetCurrentNode();
		return pNode && CanAttackFrom(pNode->m_vPosition, pTarget);
	}
	return false;
}

bool CScenarioNPC::ShouldStopPathSearch(IAIPathFinder* pFinder) {
	// Gives up at ten times the creature's search budget: a budget of 20 ends the search at 200
	// iterations.
	return pFinder && pFinder->GetIterationCount() >= 10 * GetPathSearchBudget();
}

void CScenarioNPC::UpdateDead(Real dt) {
	// The attack timer doubles as the age of the body. It also runs during a death ability, so a
	// body that is already past its time goes on the first update after the ability ends.
	m_fAttackTimer += dt;
	const SAbilityRef current = GetCurrentAbility();
	// A death ability still running keeps the body; nothing else advances
	// a dead creature's abilities, so its sequence is run on from here.
	if (current.IsBusy() && current.GetUsage() == kUsageOnDeath) {
		current.Update(dt);
		return;
	}
	if (m_fAttackTimer > kBodyTime)
		Destroy();
}

// One frame of a creature's life: choose a target, set a move goal, use hinted abilities, move,
// then attack if standing. The dead branch to UpdateDead and do nothing else. The order matters,
// because the move goal set by the approach is read by the travel abilities and by UpdateMotion
// after it.
void CScenarioNPC::Update(bool bSlowTick, Real dt) {
	m_vVelocity = Vec3f(0, 0, 0);
	if (IsDead()) {
		UpdateDead(dt);
		return;
	}
	// Drawn on the first frame rather than at construction: loading
	// definitions and saves must not move the shared random source.
	if (!m_bThinkTimerSet) {
		// A random start keeps creatures from deciding in step: from -2 to 2, the first decision
		// falls 3 to 7 seconds in.
		m_fThinkTimer = RandFloat(-2.0f, 2.0f);
		m_bThinkTimerSet = true;
	}
	m_fThinkTimer += dt;
	CScenarioEntity::Update(bSlowTick, dt);
	// A false result ends the creature's frame here, before any targeting, movement or attack.
	if (!UpdateConditions(bSlowTick, dt))
		return;
	const CScenarioUnitDef* pDefPtr = GetUnitDef();
	const CScenarioUnitDef& def = pDefPtr ? *pDefPtr : kNoDef;
	const Vec3f own = GetPosition();

	// ---- wander, and choose the target anew ----
	if (m_fThinkTimer > kThinkPeriod) {
		m_fThinkTimer = RandFloat(-2.1f, 2.1f);
		m_vStrafe = Vec3f(0, 0, 0);
		CScenarioEntity* pOld = m_Target.Get();
		// Only a creature without a living target wanders, up to 7 units along x and z, with the
		// clearance gradient shifting the goal as well.
		if (!pOld || pOld->IsDestroyed()) {
			Vec3f p = own;
			p.x += RandFloat(-7.0f, 7.0f);
			p.z += RandFloat(-7.0f, 7.0f);
			const Vec3f g = m_pWorld ? m_pWorld->ClearanceGradient(this, own, def.m_bFlying ? 0x1e : 0x1a) : Vec3f();
			SetMoveTarget(p + g * 7.0f);
		}
		// Forgetting the target makes SelectTarget below choose afresh, so a creature does not
		// hold on to one for good.
		m_Target.Set(nullptr);
	}
	// Immobile creatures forget their target every frame, since they cannot follow it.
	if (!def.m_bMobile)
		m_Target.Set(nullptr);

	// ---- approach ----
	CScenarioUnit* pTarget = SelectTarget(1, 0.0f, 3.4028235e38f);
	// These values hold when there is no target to measure: an endless distance and a perfect
	// facing. Facing is worked out for mobile creatures only, so an immobile one always passes the
	// aim test below.
	Real dist = 3.4028235e38f;
	Real facing = 1.0f;
	if (pTarget) {
		const Vec3f tp = pTarget->GetPosition();
		const Vec3f d = tp - own;
		const Real d2 = NpcLength2(d);
		if (d2 <= 0.0001f)
			dist = 0.0f;
		else {
			dist = std::sqrt(d2);
			const Vec3f n = d * (1.0f / dist);
			if (def.m_bMobile) {
				const Vec2f range = m_Stats.AttackRange();
				const Real rmin = range.x;
				const Real rmax = range.y;
				// The preferred distance lies three quarters of the way into the attack range: a
				// range of 2 to 10 gives 8.
				const Real pref = rmin + 0.75f * (rmax - rmin);
				facing = GetForward().Dot(n);
				if (!def.m_bRabid) {
					// Walks straight at a target that is too far or out of sight. One closer than
					// the minimum range makes it back off to 0.9 of the preferred distance, 7.2
					// for a range of 2 to 10; anywhere between, it stands.
					if (dist > pref)
						SetMoveTarget(tp);
					else if (CanSee(pTarget))
						SetMoveTarget(dist < rmin ? tp - n * (0.9f * pref) : own);
					else
						SetMoveTarget(tp);
				} else {
					// Drawn once and kept until the next think clears it, so the creature does not
					// jitter. The offset is level and at right angles to the line to the target,
					// up to 2.7 times the preferred distance. A draw of side 0 leaves it zero, and
					// the next frame draws again.
					if (NpcLength2(m_vStrafe) < 0.0001f) {
						const Real r = RandFloat(1.0f, 3.0f);
						const Real side = Real(RandIntRange(0, 2) - 1);
						m_vStrafe = Vec3f(-n.z, 0.0f, n.x) * (0.9f * pref * r * side);
					}
					// Circles while the think timer is below 1, then closes in or stands. The
					// timer restarts between -2.1 and 2.1, so a circling spell lasts at most about
					// 3 seconds and may be skipped.
					if (m_fThinkTimer < 1.0f)
						SetMoveTarget(tp + m_vStrafe);
					else if (dist > pref || dist < rmin)
						SetMoveTarget(tp - n * (0.9f * pref));
					else
						SetMoveTarget(own);
				}
			}
		}
	}

	// ---- hinted abilities ----
	static const String s_strNone;
	// Runs before the movement, so these abilities work while walking. A travel ability fires only
	// for a goal more than 5 units away, an invis one only with no target or with one beyond 5
	// units.
	for (UI32 i = 0; i < m_aAbilities.GetCount(); ++i) {
		const SAbilityRef& ref = m_aAbilities[i];
		// The live check has to come first, as the ability is dereferenced right after it.
		if (!ref.IsLive() || ref.m_Ability.Get()->GetUsage() != kUsageActivated)
			continue;
		CScenarioAbility* pAbility = ref.m_Ability.Get();
		if (!pAbility->CanUse(ref.m_Data.Get()))
			continue;
		const String& hint = DBRef(pAbility).GetString("ai_hint", s_strNone);
		if (hint == "travel") {
			if (m_bGoto && NpcLength2(m_vGoto - own) > kHintReach2)
				pAbility->UseAt(ref.m_Data.Get(), m_vGoto);
		} else if (hint == "invis") {
			CScenarioEntity* pCurrent = m_Target.Get();
			if (!pCurrent || NpcLength2(pCurrent->GetPosition() - own) > kHintReach2)
				pAbility->Use(ref.m_Data.Get());
		}
	}

	// ---- standing: attack with abilities ----
	if (UpdateMotion(dt)) {
		if (pTarget) {
			if (!def.m_bAutoAttack)
				m_fAttackTimer += dt;
			// Turns the creature towards its target, which the facing test for aimed abilities
			// depends on.
			m_vFacePoint = pTarget->GetPosition();
			for (UI32 i = 0; i < m_aAbilities.GetCount(); ++i) {
				const SAbilityRef& ref = m_aAbilities[i];
				if (!ref.IsLive() || ref.m_Ability.Get()->GetUsage() != kUsageActivated)
					continue;
				CScenarioAbility* pAbility = ref.m_Ability.Get();
				const DBRef ability(pAbility);
				// Abilities with a hint were dealt with above and are not used as attacks.
				if (!pAbility->CanUse(ref.m_Data.Get()) || !ability.GetString("ai_hint", s_strNone).IsEmpty())
					continue;
				// Abilities with target 0 need neither aim nor range. The first ability that
				// succeeds ends the loop, so at most one attack ability is used per frame.
				if (ability.GetUI32("target", 0) == 0 && pAbility->Use(ref.m_Data.Get()))
					break;
				// Facing is the cosine of the angle to the target, so 0.88 allows about 28 degrees
				// to either side.
				if (facing < 0.88f && def.m_bBodyAim)
					continue;
				if (dist > ability.GetReal("range", 0.0f))
					continue;
				if (pAbility->UseOn(ref.m_Data.Get(), pTarget))
					break;
			}
		} else if (!def.m_bMobile) {
			// An immobile creature without a target tries each ready ability on each unit it sees,
			// and stops at the first that works.
			bool bUsed = false;
			for (UI32 i = 0; i < m_aAbilities.GetCount() && !bUsed; ++i) {
				const SAbilityRef& ref = m_aAbilities[i];
				if (!ref.IsLive() || ref.m_Ability.Get()->GetUsage() != kUsageActivated)
					continue;
				CScenarioAbility* pAbility = ref.m_Ability.Get();
				if (!pAbility->CanUse(ref.m_Data.Get()) ||
					!DBRef(pAbility).GetString("ai_hint", s_strNone).IsEmpty())
					continue;
				const CScenarioSightList sighted = GetSighted();
				for (UI32 u = 0; u < sighted.GetCount() && !bUsed; ++u)
					if (CScenarioUnit* pSeen = sighted.Get(u))
						bUsed = pAbility->UseOn(ref.m_Data.Get(), pSeen);
			}
		}
	}

	// Auto attacks wait until a turn is finished.
	if (m_fTurnTimer > 0.0f)
		return;
	// The hidden status is removed when UpdateAutoAttack returns false, so both the attack and
	// this removal are held back during a turn.
	if (!UpdateAutoAttack(dt) && HasStatus(m_BuffSet, kStatusHidden))
		Buffs().Remove(kStatusHidden);
}

// ---- the generator ----------------------------------------------------------------------------

CScenarioNPCGenerator::CScenarioNPCGenerator() {
	// Each parameter is bound to its member, so the count, the timer and the palette position are
	// stored with the nest's node.
	SetInt("spawn_count", 0, &m_iSpawnCount);
	SetInt("spawn_max_count", 5, &m_iSpawnMaxCount);
	SetInt("spawn_counter", 0, &m_iSpawnCounter);
	SetUInt("spawn_fx", 0, &m_uiSpawnFx);
	SetReal("spawn_interval", 5.0f, &m_fSpawnInterval);
	SetReal("spawn_timer", 0.0f, &m_fSpawnTimer);
	SetBool("spawn_on_enemy", false, &m_bSpawnOnEnemy);
	SetString("spawn_palette", "nest", &m_strSpawnPalette);
}

CScenarioNPCGenerator::~CScenarioNPCGenerator() {}

bool CScenarioNPCGenerator::SetupFromDef() {
	// Spreads nests set up together over two seconds, so that they do not all breed in the same
	// frame.
	m_fSpawnTimer = RandFloat(-1.0f, 1.0f);
	return CScenarioNPC::SetupFromDef();
}

// A nest refuses every move, even when it runs the creature logic.
bool CScenarioNPCGenerator::MoveBy(const Vec3f&, Real) { return false; }

CScenarioNPCGenerator* CScenarioNPCGenerator::AttachSpawn(CScenarioNPC*) {
	// Only the number of spawns is kept, not who they are, so each attach needs exactly one
	// detach. SetGenerator and Die on the creature keep that balance.
	++m_iSpawnCount;
	return this;
}

void CScenarioNPCGenerator::DetachSpawn(CScenarioNPC*) { --m_iSpawnCount; }

bool CScenarioNPCGenerator::OnSpawn(CGameWorldScenario* pWorld) {
	// A world already set means the nest has spawned before; a second call succeeds without
	// reading the palette again.
	if (m_pWorld)
		return true;
	if (!CScenarioNPC::OnSpawn(pWorld))
		return false;
	const DBRef def = GetDef();
	static const String s_strNone;
	if (def.HasParameter("spawn_palette"))
		m_strSpawnPalette = def.GetString("spawn_palette", s_strNone);
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	const DBRef palette = pRun ? pRun->GetPaletteChild(m_strSpawnPalette.GetText()) : DBRef();
	// The palette's own limits win over the nest's values, and an entry it lacks leaves the nest's
	// value as it was.
	if (palette.HasParameter("spawn_max_count"))
		m_iSpawnMaxCount = palette.GetI32("spawn_max_count", m_iSpawnMaxCount);
	if (palette.HasParameter("spawn_interval"))
		m_fSpawnInterval = palette.GetReal("spawn_interval", m_fSpawnInterval);
	m_bNpcLogic = def.GetBool("npc_logic", false);
	const CScenarioUnitDef* pDef = GetUnitDef();
	m_bMobileCopy = pDef ? pDef->m_bMobile : true;
	return true;
}

// Runs the full creature logic only if the definition asks for it and no spawn is in progress;
// otherwise the nest stands still and just ages its conditions. The spawn timer comes after either
// path, so a dead nest never breeds.
void CScenarioNPCGenerator::Update(bool bSlowTick, Real dt) {
	const bool bLogic = m_bNpcLogic && (m_uiActionType & ~0xFFu) != kActionGenerating;
	if (bLogic) {
		CScenarioNPC::Update(bSlowTick, dt);
		if (IsDead())
			return;
	} else {
		m_vVelocity = Vec3f(0, 0, 0);
		if (IsDead()) {
			UpdateDead(dt);
			return;
		}
		// UpdateDead uses this timer as the age of the body, so it is held at zero while a nest
		// without creature logic lives.
		m_fAttackTimer = 0.0f;
		CScenarioEntity::Update(bSlowTick, dt);
		if (!UpdateConditions(bSlowTick, dt))
			return;
	}
	// With nothing in sight the timer stands still until it is within a second of the interval.
	// For 5 seconds it waits anywhere below 4; from there on it runs to the end even if the enemy
	// has gone.
	if (m_bSpawnOnEnemy && m_fSpawnTimer < m_fSpawnInterval - 1.0f && GetSighted().GetCount() == 0)
		return;
	if (bLogic && m_bMobileCopy && m_fTurnTimer > 0.0f) {
		// During a turn the timer goes on but no spawn happens; one that falls due waits for the
		// turn to end.
		if (m_iSpawnCount < m_iSpawnMaxCount)
			m_fSpawnTimer += dt;
		return;
	}
	// A full nest stops its timer without resetting it, so after a loss it carries on from where
	// it was.
	if (m_iSpawnCount >= m_iSpawnMaxCount)
		return;
	m_fSpawnTimer += dt;
	if (m_fSpawnTimer <= m_fSpawnInterval)
		return;
	Spawn();
}

void CScenarioNPCGenerator::Spawn() {
	// Reset before anything can fail, so an attempt that produces nothing also waits about a full
	// interval before the next.
	m_fSpawnTimer = RandFloat(-1.0f, 1.0f);
	m_bHasSpawned = true;
	if (CWorldObject* pObject = GetWorldObject())
		if (IsKindOf(pObject, &CGameObject::s_ClassDesc))
			static_cast<CGameObject*>(pObject)->Break(nullptr);
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	if (!pRun)
		return;
	const DBRef palette = pRun->GetPaletteChild(m_strSpawnPalette.GetText());
	const I32 entries = palette.GetChildCount();
	I32 index = -1;
	if (palette.GetBool("cycle", false)) {
		// The counter moves before it is used: with 3 entries a fresh nest spawns 1, 2, 0 and then
		// 1 again. An empty palette leaves index 0, which the range check below rejects.
		++m_iSpawnCounter;
		if (m_iSpawnCounter >= entries)
			m_iSpawnCounter = 0;
		index = m_iSpawnCounter;
	} else if (entries > 0)
		index = I32(RandInt(UI32(entries)));
	if (index < 0 || index >= entries)
		return;
	const DBRef entry = palette.GetChild(index);
	static const String s_strNone;
	const String& actor = entry.GetString("actor", s_strNone);
	CDatabase* pDatabase = GetDatabase();
	const DBRef definition =
		pDatabase && !actor.IsEmpty() ? pDatabase->GetRoot().FindChild("game").FindChild("actor").FindChild(actor) : DBRef();
	if (definition.IsNull())
		return;
	// Offset and direction are given in the nest's own frame: an offset of (0, 0, 2) is two units
	// in front of it, and the default direction faces the way the nest does.
	const Vec3f offset = GetNodeVec3(entry, "offset", Vec3f(0, 0, 0));
	const Vec3f dir = GetNodeVec3(entry, "dir", Vec3f(0, 0, 1));
	const Vec3f right = m_mFrame.Row(0), up = m_mFrame.Row(1), forward = m_mFrame.Row(2);
	Matrix43 transform = Matrix43::Identity();
	const Vec3f facing = NpcNormalised(right * dir.x + up * dir.y + forward * dir.z);
	// Right is taken from the world's up axis, so the spawn does not inherit a sideways tilt from
	// its nest.
	const Vec3f newRight = NpcNormalised(NpcCross(Vec3f(0, 1, 0), facing));
	transform.SetRow(0, newRight);
	transform.SetRow(1, NpcNormalised(NpcCross(facing, newRight)));
	transform.SetRow(2, facing);
	transform.SetRow(3, GetPosition() + right * offset.x + up * offset.y + forward * offset.z);
	CScenarioEntity* pEntity = pRun->CreateEntity(definition, transform, true);
	if (!pEntity || !IsKindOf(pEntity, &CScenarioNPC::s_ClassDesc))
		// The count is of live NPCs: a spawn that made none leaves it as it is.
		return;
	CScenarioNPC* pNpc = static_cast<CScenarioNPC*>(pEntity);
	// Raises the live count through AttachSpawn and stores the nest's name in the creature, so its
	// death can free the place again.
	pNpc->SetGenerator(this);
	const CScenarioUnitDef* pNpcDef = pNpc->GetUnitDef();
	pNpc->SetAction(m_uiSpawnFx == 1 ? kActionSpawnedFx : kActionSpawned, pNpcDef ? pNpcDef->m_fSpawnDuration : 1.0f);
	const CScenarioUnitDef* pOwnDef = GetUnitDef();
	// While this action lasts, Update passes over the nest's own creature logic, so it neither
	// attacks nor moves.
	SetAction(kActionGenerating, pOwnDef ? pOwnDef->m_fSpawnDuration : 1.0f);
}

} // namespace vorn
