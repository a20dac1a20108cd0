/*
 * Sets a unit up from its definition and then, tick by tick, walks it to m_vGoto. Update asks
 * UpdateMotion whether the unit stands, and its answer decides between the auto attack and a
 * restarted attack interval. UpdateMovement settles turning, arrival and the step itself, and
 * takes the next point from NextPathPoint, which refines a coarse path with a fine one. m_bGoto is
 * the order to walk, and clearing it ends the walk. m_fReplanTimer and m_fSinceProgress, advanced
 * in UpdateMovement and zeroed in NextPathPoint, link the two.
 */
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/PathFinderScenario.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/scenario/TagList.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vorn {

using pathfinder::KeyOf;

namespace {

// Rooted: the unit may not walk.
constexpr UI32 kStatusRooted = 0x10003;
constexpr UI32 kActionAttackPending = 256;
// A unit this near its target has arrived.
constexpr Real kArriveSq = 0.0001f;
// Without a step for this long a unit gives up walking.
constexpr Real kGiveUp = 0.5f;
// Path search phases: starting and continuing the coarse, then the fine.
constexpr I32 kPhaseCoarseStart = 0;
constexpr I32 kPhaseCoarseStep = 1;
constexpr I32 kPhaseFineStart = 2;
constexpr I32 kPhaseFineStep = 3;

Real MoveDot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Stricter than ==: 0 and -0 differ, while a NaN matches its own bits.
bool IsSameToTheBit(const Vec3f& a, const Vec3f& b) {
	return std::bit_cast<UI32>(a.x) == std::bit_cast<UI32>(b.x) && std::bit_cast<UI32>(a.y) == std::bit_cast<UI32>(b.y) &&
	       std::bit_cast<UI32>(a.z) == std::bit_cast<UI32>(b.z);
}

Real MovePlanarLength(const Vec3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

bool MoveIsFinite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

// Returns false, with nothing changed, when the unit has no definition. The goal starts at the
// unit's own position, so no stale target is left to walk to.
bool CScenarioUnit::SetupFromDef() {
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (!pDef)
		return false;
	m_Stats.CopyBase(pDef->GetBaseStats());
	m_bGoto = false;
	m_vGoto = GetPosition();
	// Flying wins over whatever movement space the definition names.
	m_uiMovementSpace = pDef->m_bFlying ? 1u : pDef->m_uiMovementSpace;

	String tags = pDef->m_strNativeAbilities;
	// Enhancements merge by summing counts: a native 'leap' with an enhancement 'leap-1' comes to
	// 0 and is dropped before abilities are added.
	if (CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr)
		AddTags(tags, pRun->GetEnemyEnhancement(pDef->GetName()));
	const TArray<STag> abilities = ParseTagList(tags);
	String names;
	for (UI32 i = 0; i < abilities.GetCount(); ++i) {
		if (abilities[i].Name().IsEmpty() || abilities[i].Count() == 0)
			continue;
		// A count is not a repeat: 'leap3' adds the ability once.
		AppendCommaItem(names, abilities[i].Name());
	}
	if (!names.IsEmpty())
		AddAbilities(names);

	// The cast only satisfies DBRef; the definition is shared data and is just read here. The
	// values of the child matter, not their keys, and negative signed values are skipped.
	const DBRef immune = DBRef(const_cast<CScenarioUnitDef*>(pDef)).FindChild("immune");
	if (immune.IsValid()) {
		for (UI32 i = 0; i < immune.Get()->GetParamCount(); ++i) {
			const SMetaParam* pParam = immune.Get()->GetParam(i);
			const I32* pInt = pParam->m_Value.Get<I32>();
			const UI32* pUInt = pParam->m_Value.Get<UI32>();
			if (pInt && *pInt >= 0)
				Immunities().AddPermanent(UI32(*pInt));
			else if (pUInt)
				Immunities().AddPermanent(*pUInt);
		}
	}
	return true;
}

void CScenarioUnit::Update(bool bSlowTick, Real dt) {
	// Cleared first so that a tick without a step, including one that returns early, reports no
	// velocity.
	m_vVelocity = Vec3f(0, 0, 0);
	if (IsDead()) {
		m_bGoto = false;
		// An ability used on death must run on after the unit has died; everything else stops.
		if (m_CurrentAbility.IsBusy() && m_CurrentAbility.GetUsage() == CScenarioAbility::USAGE_ON_DEATH)
			m_CurrentAbility.Update(dt);
		return;
	}
	CScenarioEntity::Update(bSlowTick, dt);
	if (!UpdateConditions(bSlowTick, dt))
		return;
	if (UpdateMotion(dt)) {
		UpdateAutoAttack(dt);
		return;
	}
	// A unit that moved or turned starts its attack interval afresh once it
	// stands.
	if (m_uiActionType == kActionAttackPending) {
		m_uiActionType = 0;
		m_fActionTime = 0.0f;
		m_fActionDuration = 0.0f;
	}
	m_fAttackTimer = 0.0f;
}

// True means the unit stands and may attack, false that the tick is taken up. A rooted unit gets
// false, so Update skips its auto attack and zeroes the attack timer.
bool CScenarioUnit::UpdateMotion(Real dt) {
	if (HasStatus(m_DebuffSet, kStatusRooted)) {
		m_bGoto = false;
		m_vGoto = GetPosition();
		return false;
	}
	return UpdateMovement(dt);
}

// These bits are read by DistanceTo of the other units: 0x400 lets a large mover ignore mobile
// faction 1 units of radius below 1, and 0x200 lets a faction 0 mover ignore its own faction.
UI32 CScenarioUnit::GetMoveQueryFlags() const {
	UI32 flags = 0;
	if (GetRadius() >= 1.0f)
		flags |= 0x400;
	if (GetFaction() == 0)
		flags |= 0x200;
	return flags;
}

// Turns the frame at once, keeping rows 0 to 2 as right, up and forward at right angles. The
// direction need not have unit length; one too short to normalise leaves the frame alone.
void CScenarioUnit::FaceDirection(const Vec3f& direction) {
	// A unit shooting at a target that stands still faces it anew every
	// tick. The rows set come from the direction and the up row alone, so
	// the last answer stands while both are the same to the bit.
	const Vec3f upAsked = m_mFrame.Row(1);
	if (m_bFaced && IsSameToTheBit(direction, m_avFaced[0]) && IsSameToTheBit(upAsked, m_avFaced[1])) {
		m_mFrame.SetRow(0, m_avFaced[2]);
		m_mFrame.SetRow(1, m_avFaced[3]);
		m_mFrame.SetRow(2, m_avFaced[4]);
		return;
	}
	const Real length = std::sqrt(MoveDot(direction, direction));
	if (!(length > 0.0001f))
		return;
	const Vec3f forward = direction * (1.0f / length);
	Vec3f up = m_mFrame.Row(1);
	Vec3f right = up.Cross(forward);
	Real rightLength = std::sqrt(MoveDot(right, right));
	// Looking along the up row gives no right vector, so world up is tried. If the direction is
	// vertical as well, the old frame stays.
	if (!(rightLength > 0.0001f)) {
		up = Vec3f(0, 1, 0);
		right = up.Cross(forward);
		rightLength = std::sqrt(MoveDot(right, right));
		if (!(rightLength > 0.0001f))
			return;
	}
	right = right * (1.0f / rightLength);
	up = forward.Cross(right);
	const Real upLength = std::sqrt(MoveDot(up, up));
	if (upLength > 0.0001f)
		up = up * (1.0f / upLength);
	m_mFrame.SetRow(0, right);
	m_mFrame.SetRow(1, up);
	m_mFrame.SetRow(2, forward);
	m_avFaced[0] = direction;
	// The up row as it was before squaring is the key; storing the corrected one would miss the
	// next call with the same input.
	m_avFaced[1] = upAsked;
	m_avFaced[2] = right;
	m_avFaced[3] = up;
	m_avFaced[4] = forward;
	m_bFaced = true;
}

// Expects a unit direction. The frame snaps round immediately and the timer alone makes the turn
// take time, so the angle must be measured before FaceDirection changes the forward row.
void CScenarioUnit::StartTurn(const Vec3f& direction) {
	// Rounding can push the dot product just past 1, where acos would give NaN.
	const Real c = std::clamp(MoveDot(GetForward(), direction), -1.0f, 1.0f);
	m_fTurnTimer = TurnDuration(std::acos(c));
	FaceDirection(direction);
}

bool CScenarioUnit::UpdateMovement(Real dt) {
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (!IsMobile()) {
		m_bGoto = false;
		m_vGoto = GetPosition();
		return true;
	}
	// Counted down before the goal is looked at, so a turn begun on arrival still holds the unit,
	// and its attacks, until it is over.
	m_fTurnTimer -= dt;
	if (m_fTurnTimer > 0.0f)
		return false;
	const Real speed = m_Stats.MoveSpeed();
	if (!(speed > 0.0f))
		m_bGoto = false;
	if (GetOccupied()) {
		m_bGoto = false;
		return true;
	}
	if (GetInteractTarget()) {
		m_bGoto = false;
		return true;
	}
	if (!m_bGoto)
		return true;
	m_fReplanTimer += dt;
	m_fSinceProgress += dt;

	const Vec3f position = GetPosition();
	const Real gx = m_vGoto.x - position.x;
	const Real gz = m_vGoto.z - position.z;
	// Height is left out, as steps never change it. The squared limit of 0.0001 is a distance of
	// 0.01.
	if (gx * gx + gz * gz < kArriveSq) {
		CScenarioEntity* pTarget = m_Target.Get();
		if (pDef && pDef->m_bBodyAim && pTarget && !pTarget->IsDestroyed()) {
			Vec3f direction = pTarget->GetPosition() - position;
			const Real length = std::sqrt(MoveDot(direction, direction));
			if (length > 0.0001f) {
				direction = direction * (1.0f / length);
				if (MoveDot(GetForward(), direction) < 0.9f)
					StartTurn(direction);
			}
		}
		m_bGoto = false;
		return true;
	}

	// Looks a tenth further than one step reaches: at speed 4 and dt 0.05 the path is checked for
	// 0.22 and the step is 0.2.
	Vec3f point = NextPathPoint(speed * dt * 1.1f);
	const Real turnSpeed = pDef ? pDef->m_fTurnSpeed : 270.0f;
	Vec3f d(point.x - position.x, 0.0f, point.z - position.z);
	Real planar = MovePlanarLength(d);
	if (turnSpeed < 180.0f && m_bGoto && planar > 0.01f) {
		const Vec3f direction = d * (1.0f / planar);
		// More than 60 degrees off: turn on the spot before walking.
		if (MoveDot(GetForward(), direction) < 0.5f) {
			StartTurn(direction);
			return true;
		}
		// The slowest turners walk along their present facing, as far as it is clear, and correct
		// the heading only once it is over 60 degrees out. Those from 90 up to 180 face the path
		// point straight away.
		if (turnSpeed < 90.0f) {
			const Vec3f forward = GetForward();
			Real free = planar;
			if (m_pWorld)
				free = m_pWorld->MarchClearance(this, position, forward, 17, true, planar,
				                                std::max(GetRadius() - 0.1f, 0.0f));
			point = position + forward * std::max(free, 0.0f);
		} else {
			FaceDirection(direction);
		}
		d = Vec3f(point.x - position.x, 0.0f, point.z - position.z);
		planar = MovePlanarLength(d);
	}

	if (planar > 0.0001f && dt > 0.0f) {
		const Vec3f direction = d * (1.0f / planar);
		const Real step = std::min(planar, speed * dt);
		const Vec3f next(position.x + direction.x * step, position.y, position.z + direction.z * step);
		if (MoveIsFinite(next)) {
			SetPosition(next);
			// The last step may be shorter than speed * dt, and the velocity then shows the
			// distance really covered.
			m_vVelocity = direction * std::min(planar / dt, speed);
			FaceDirection(direction);
			return false;
		}
	}
	// The wait counts from the last search or clear stretch, since NextPathPoint zeroes this timer
	// at both.
	if (m_fReplanTimer > kGiveUp)
		m_bGoto = false;
	return true;
}

// Returns a point at most stepLimit away along the clear part of the path, or the unit's own
// position, which UpdateMovement takes as no step. Searches are spread over ticks by a budget, so
// an unfinished one also answers with the position.
Vec3f CScenarioUnit::NextPathPoint(Real stepLimit) {
	const Vec3f position = GetPosition();
	if (!m_pWorld)
		return position;
	const CScenarioUnitDef* pDef = GetUnitDef();
	const bool bFlying = pDef && pDef->m_bFlying;
	const UI32 faction = GetFaction();
	const UI32 flags = GetMoveQueryFlags();
	const Real clearance = std::max(GetRadius() - 0.1f, 0.0f);
	CScenarioRunState* pRun = m_pWorld->GetRunState();
	auto step = [&](IAIPathFinder* pFinder, I32 phase) {
		const I32 budget = pRun ? pRun->GetPathBudget(I32(faction), phase, m_fSinceProgress) : 50;
		const I32 ran = pFinder->Step(budget);
		if (pRun)
			pRun->UsePathBudget(ran, I32(faction), phase);
	};

	if (!m_spCoarse) {
		m_spCoarse = CreatePathFinder(bFlying ? pathfinder::KIND_SCENARIO_FLYING : pathfinder::KIND_SCENARIO);
		m_spCoarse->SetOwner(this, flags | (bFlying ? 0x1eu : 0x1au));
	}
	const Vec3f coarseGoal = m_spCoarse->GetGoal();
	Real threshold = 0.2f;
	// Other factions tolerate more drift the further off the goal is: 1.5 away allows a shift of
	// 1.5, 10 away allows 2. This saves new searches while a distant goal moves.
	if (faction != 0)
		threshold = std::clamp(MovePlanarLength(coarseGoal - position), 0.2f, 2.0f);
	const Vec3f moved = m_vGoto - coarseGoal;
	const bool bFresh = m_spCoarse->GetIterationCount() < 0 || (m_spCoarse->IsDone() && !m_spCoarse->GetFirstNode() &&
	                                                             m_spCoarse->GetIterationCount() == 0);
	if (bFresh || std::sqrt(MoveDot(moved, moved)) > threshold || m_fReplanTimer > 3.0f) {
		m_fReplanTimer = 0.0f;
		m_spCoarse->Reset();
		m_spCoarse->StartSearch(m_pWorld, position, m_vGoto, this, clearance);
		step(m_spCoarse, kPhaseCoarseStart);
		// The fine path led to a waypoint of the old coarse path.
		if (m_spFine)
			m_spFine->Reset();
	}
	if (!m_spCoarse->IsDone())
		step(m_spCoarse, kPhaseCoarseStep);

	// The coarse waypoint: the first node outside the unit's own cell.
	const UI32 ownCell = KeyOf(position);
	CPathNode* pNode = m_spCoarse->GetCurrentNode();
	if (!pNode)
		return position;
	while (pNode->m_spNext && KeyOf(pNode->m_vPosition) == ownCell)
		pNode = m_spCoarse->NextNode();
	const Vec3f waypoint = pNode->m_vPosition;
	const bool bCoarseEnds = !pNode->m_spNext;

	if (!m_spFine) {
		m_spFine = CreatePathFinder(pathfinder::KIND_SCENARIO_EXACT);
		m_spFine->SetOwner(this, flags | (bFlying ? 0x1fu : 0x1bu));
	}
	const Vec3f off = m_spFine->GetGoal() - waypoint;
	const bool bNoFine = m_spFine->GetIterationCount() <= 0 && !m_spFine->GetFirstNode();
	if (bNoFine || std::sqrt(MoveDot(off, off)) > 0.1f || m_fReplanTimer > 1.0f || (faction == 0 && m_fReplanTimer > 0.25f)) {
		m_fReplanTimer = 0.0f;
		m_spFine->StartSearch(m_pWorld, position, waypoint, this, clearance);
		step(m_spFine, kPhaseFineStart);
	}
	step(m_spFine, kPhaseFineStep);
	if (!m_spFine->IsDone())
		return position;
	CPathNode* pFineNode = m_spFine->GetCurrentNode();
	if (!pFineNode)
		return position;
	while (pFineNode->m_spNext && KeyOf(pFineNode->m_vPosition) == ownCell)
		pFineNode = m_spFine->NextNode();
	const Vec3f target = pFineNode->m_vPosition;
	// Both paths end here, so this is the nearest the search came to the goal. Taking it as the
	// goal lets the arrival test succeed even when the ordered point cannot be reached.
	if (!pFineNode->m_spNext && bCoarseEnds)
		m_vGoto = target;

	Vec3f d = target - position;
	const Real length = std::sqrt(MoveDot(d, d));
	if (!(length > 0.01f))
		return target;
	d = d * (1.0f / length);
	const Real limit = std::min(length, stepLimit);
	const Real first = m_pWorld->MarchClearance(this, position, d, flags | 0x11u, true, limit, clearance * 0.5f);
	// The second march tests other blockers, with a narrower body, and only over the length the
	// first one left clear.
	const Real second =
	    m_pWorld->MarchClearance(this, position, d, flags | (bFlying ? 14u : 10u), true, first, clearance * 0.25f);
	if (second < 0.0f && second < limit - 0.001f)
		return position;
	// A sliver of 0.01 or less does not restart the replan timer, so a wedged unit still replans
	// or gives up, although the line below counts it as progress for the search budget.
	if (second > 0.01f)
		m_fReplanTimer = 0.0f;
	m_fSinceProgress = 0.0f;
	return position + d * second;
}

} // namespace vorn
