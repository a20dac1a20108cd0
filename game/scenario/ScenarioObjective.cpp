/*
 * Advances mission goals from pending to succeeded or failed and carries out what follows from
 * that. SEntityLink forwards calls from the run state to a definition together with its data node,
 * and drops them when the link is not live. Each kind's Update starts with UpdateBase, then stops
 * if the goal is hidden or already rated, so a result is not judged twice. Results pass through
 * SetRating, which stores the rating, announces it, runs the command and may show the follow-ups.
 * For capture goals OnLayoutPlaced has to come before the first visible Update, because a goal
 * with no placed points succeeds at once.
 */
#include "game/scenario/ScenarioObjective.h"

#include "engine/core/io/Log.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ObjectivePlacement.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/scenario/TagList.h"

#include <algorithm>
#include <cstdio>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioObjective, CDBNode, FourCC("dOBO"), 0, 0, "scenario_objective");
VORN_DEFINE_SERIALIZABLE(CScenarioObjectiveData, CDBNode, FourCC("dOBD"), 0, 0, "scenario_objective_data");
VORN_DEFINE_SERIALIZABLE(CScenarioObjective_Retreat, CScenarioObjective, FourCC("dSOa"), 0, 0, "objective_retreat");
VORN_DEFINE_SERIALIZABLE(CScenarioObjectiveData_Kill, CScenarioObjectiveData, FourCC("dSkd"), 0, 0,
						 "objective_kill_data");
VORN_DEFINE_SERIALIZABLE(CScenarioObjective_Kill, CScenarioObjective, FourCC("dSOk"), 0, 0, "objective_kill");
VORN_DEFINE_SERIALIZABLE(CScenarioObjectiveData_Capture, CScenarioObjectiveData, FourCC("dScd"), 0, 0,
						 "objective_capture_data");
VORN_DEFINE_SERIALIZABLE(CScenarioObjective_Capture, CScenarioObjective, FourCC("dSOc"), 0, 0, "objective_capture");
VORN_DEFINE_SERIALIZABLE(CScenarioObjective_Discover, CScenarioObjective, FourCC("dSOd"), 0, 0, "objective_discover");

namespace {

// Accepts null, so that a link can test a reference that no longer resolves.
bool IsObjectiveData(const CDBNode* pNode) { return pNode && IsKindOf(pNode, &CScenarioObjectiveData::s_ClassDesc); }

} // namespace

// ---- data --------------------------------------------------------------------------------------

CScenarioObjectiveData::CScenarioObjectiveData() {
	SetBool("hidden", false, &m_bHidden);
	SetInt("rating", 0, &m_iRating);
	SetInt("cur_progress", 0, &m_iProgress);
	SetInt("max_progress", 0, &m_iMaxProgress);
	SetReal("state_timer", 0.0f, &m_fStateTimer);
	SetBool("run_complete_cmd", false, &m_bRunCompleteCmd);
}

CScenarioObjectiveData::~CScenarioObjectiveData() {}

CScenarioRunState* CScenarioObjectiveData::GetOwner() const {
	// The first parent is the "objectives" node, the second the run state. Data stored anywhere
	// else has no owner, and SetRating then changes only the timer and the rating.
	const DBRef owner = DBRef(const_cast<CScenarioObjectiveData*>(this)).GetParent().GetParent();
	return IsKindOf(owner.Get(), &CScenarioRunState::s_ClassDesc) ? static_cast<CScenarioRunState*>(owner.Get())
																	 : nullptr;
}

CScenarioObjectiveData_Kill::CScenarioObjectiveData_Kill() {}
CScenarioObjectiveData_Kill::~CScenarioObjectiveData_Kill() {}

CScenarioObjectiveData_Capture::CScenarioObjectiveData_Capture() {
	for (I32 i = 0; i < MAX_TARGETS; ++i) {
		char key[16];
		std::snprintf(key, sizeof(key), "target%d", int(i));
		// The names are bound as properties while the weak references are not, so after a load
		// GetTarget has to find the points again by name.
		SetString(key, "", &m_astrTargets[i]);
	}
}

CScenarioObjectiveData_Capture::~CScenarioObjectiveData_Capture() {}

CScenarioCapturePoint* CScenarioObjectiveData_Capture::GetTarget(I32 index) {
	if (index < 0 || index >= MAX_TARGETS)
		return nullptr;
	// The cached point is used only while it is alive and still bears the stored name; a renamed
	// or destroyed one leads to a fresh lookup.
	if (CScenarioCapturePoint* pLive = m_aTargets[index].Get())
		if (!pLive->IsDestroyed() && pLive->GetName() == m_astrTargets[index])
			return pLive;
	CScenarioEntity* pFound = m_astrTargets[index].IsEmpty() ? nullptr : FindMissionEntity(m_astrTargets[index]);
	CScenarioCapturePoint* pPoint = IsEntityOfClass(pFound, &CScenarioCapturePoint::s_ClassDesc)
		? static_cast<CScenarioCapturePoint*>(pFound) : nullptr;
	// A failed lookup stores null, so the next call searches again and can pick up a point that
	// appears later.
	m_aTargets[index] = pPoint;
	return pPoint;
}

void CScenarioObjectiveData_Capture::SetTarget(I32 index, CScenarioEntity* pEntity) {
	if (index < 0 || index >= MAX_TARGETS)
		return;
	// The name is what GetTarget compares and searches by, so the entity must have its final name
	// before this call. A null entity clears the slot.
	m_astrTargets[index] = pEntity ? pEntity->GetName() : String();
	m_aTargets[index] = IsEntityOfClass(pEntity, &CScenarioCapturePoint::s_ClassDesc)
		? static_cast<CScenarioCapturePoint*>(pEntity) : nullptr;
}

// ---- the plain objective ---------------------------------------------------------------------

CScenarioObjective::CScenarioObjective() {
	SetInt("rating", 1, &m_iRating);
	SetString("desc", "", &m_strDesc);
	SetString("next", "", &m_strNext);
	SetString("complete_cmd", "", &m_strCompleteCmd);
}

CScenarioObjective::~CScenarioObjective() {}

void CScenarioObjective::Prepare(CScenarioObjectiveData& data) {
	CScenarioRunState* pRun = data.GetOwner();
	if (!pRun || m_strNext.IsEmpty())
		return;
	// Added before being hidden, since hiding works on objectives the run state already has.
	// SetRating shows the same names later.
	pRun->AddObjectives(m_strNext);
	pRun->HideObjectives(m_strNext);
}

// These hooks do nothing by default, so a link can call each of them on any kind of objective and
// a kind overrides just the ones it needs.
void CScenarioObjective::AddRequiredSpawns(CScenarioObjectiveData&, TArray<String>&) {}
void CScenarioObjective::OnLayoutPlaced(CScenarioObjectiveData&) {}
void CScenarioObjective::OnLayoutComplete(CScenarioObjectiveData&) {}
void CScenarioObjective::OnHidden(CScenarioObjectiveData&) {}
void CScenarioObjective::OnShown(CScenarioObjectiveData&) {}

void CScenarioObjective::Resolve(CScenarioObjectiveData& data) {
	// Failure is the defined rating negated: a rating of 3 ends as -3. Follow-ups are suppressed
	// because the mission is over.
	if (IsPending(data))
		SetRating(data, -m_iRating, true);
}

void CScenarioObjective::RunCompleteCommand(CScenarioObjectiveData& data) {
	if (data.m_bCommandRun)
		return;
	// The command comes from this definition only, never from the saved
	// data, so a save cannot bring commands of its own.
	if (!m_strCompleteCmd.IsEmpty())
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(m_strCompleteCmd.GetText());
	// Set even when there is no command or no application, so later updates do not try again.
	data.m_bCommandRun = true;
}

void CScenarioObjective::UpdateBase(CScenarioObjectiveData& data, Real dt) {
	// Runs ahead of the hidden and rated checks in each kind's update, so the timer also counts
	// for hidden and finished objectives.
	data.m_fStateTimer += dt;
	// Normally SetRating has already run the command and this does nothing. After a load the
	// request flag is restored but m_bCommandRun is not, and the command runs from here.
	if (data.m_bRunCompleteCmd)
		RunCompleteCommand(data);
}

void CScenarioObjective::Update(CScenarioObjectiveData& data, Real dt) { UpdateBase(data, dt); }

void CScenarioObjective::CollectTargets(CScenarioObjectiveData&, TArray<SObjectiveTarget>&) {}

void CScenarioObjective::SetRating(CScenarioObjectiveData& data, I32 rating, bool bNoFollowUps) {
	data.m_fStateTimer = 0.0f;
	// Written before the announcement, the command and the follow-ups, so whatever they trigger
	// already sees the final rating.
	data.m_iRating = rating;
	CScenarioRunState* pRun = data.GetOwner();
	if (!pRun)
		return;
	pRun->AddRecentObjectives(GetName());
	data.m_bRunCompleteCmd = true;
	RunCompleteCommand(data);
	// Not tied to success: a failed objective also shows its follow-ups unless the caller forbids
	// it.
	if (!bNoFollowUps && !m_strNext.IsEmpty())
		pRun->ShowObjectives(m_strNext);
}

// ---- retreat ------------------------------------------------------------------------------------

CScenarioObjective_Retreat::CScenarioObjective_Retreat() {}
CScenarioObjective_Retreat::~CScenarioObjective_Retreat() {}

// The base version acts on pending objectives only and this kind is never pending, so it would
// leave the rating at 0. Here the defined rating is granted without a check, follow-ups included.
void CScenarioObjective_Retreat::Resolve(CScenarioObjectiveData& data) { SetRating(data, m_iRating, false); }

// ---- kill ---------------------------------------------------------------------------------------

CScenarioObjective_Kill::CScenarioObjective_Kill() {
	SetString("target_type", "", &m_strTargetType);
	SetInt("target_type_min", 1, &m_iTargetMin);
	SetInt("target_type_max", -1, &m_iTargetMax);
}

CScenarioObjective_Kill::~CScenarioObjective_Kill() {}

bool CScenarioObjective_Kill::IsTarget(const CScenarioUnit& unit) const {
	// The type text is a list of unit definition names. When it is empty any unit qualifies, even
	// one without a definition, subject to the tests below.
	if (!m_strTargetType.IsEmpty()) {
		const CScenarioUnitDef* pDef = unit.GetUnitDef();
		if (!pDef || !HasTag(m_strTargetType, pDef->GetName()))
			return false;
	}
	return CScenarioRunState::IsHostile(0, unit.GetFaction()) && unit.IsKillable() && !unit.IsDead();
}

void CScenarioObjective_Kill::AddRequiredSpawns(CScenarioObjectiveData&, TArray<String>& spawnList) {
	if (m_strTargetType.IsEmpty())
		return;
	// Counts the entries already in the spawn list that match, so only the difference is added or
	// removed.
	I32 have = 0;
	for (UI32 i = 0; i < spawnList.GetCount(); ++i)
		have += HasTag(m_strTargetType, spawnList[i]) ? 1 : 0;
	const I32 lo = std::clamp(m_iTargetMin, 1, MAX_TARGETS);
	// A maximum below the minimum is raised to it, so the default of -1 means exactly the minimum.
	// With 3 and -1 both limits are 3; a minimum of 40 is cut to 25.
	const I32 hi = std::min(std::max(m_iTargetMax, lo), MAX_TARGETS);
	if (have < lo) {
		const TArray<String> types = SplitCommaList(m_strTargetType);
		// Each draw is independent, so a type may repeat. The count check keeps RandInt from being
		// asked for a number out of zero types.
		for (; have < lo && types.GetCount() > 0; ++have)
			spawnList.Add(types[RandInt(types.GetCount())]);
	} else if (have > hi) {
		// Matching entries go from the front until the limit is met: with five matches and a limit
		// of 3, the first two are removed. The index stays put after a removal because another
		// entry now occupies that slot.
		for (UI32 i = 0; i < spawnList.GetCount() && have > hi;) {
			if (HasTag(m_strTargetType, spawnList[i])) {
				spawnList.RemoveAt(i);
				--have;
			} else
				++i;
		}
	}
}

void CScenarioObjective_Kill::Update(CScenarioObjectiveData& data, Real dt) {
	UpdateBase(data, dt);
	CScenarioRunState* pRun = data.GetOwner();
	if (data.m_bHidden || data.m_iRating != 0 || !pRun || !IsKindOf(&data, &CScenarioObjectiveData_Kill::s_ClassDesc))
		return;
	CScenarioObjectiveData_Kill& kill = static_cast<CScenarioObjectiveData_Kill&>(data);
	// Progress is recounted from scratch on each visible update and holds the number of targets
	// still left, so it falls towards 0 rather than rising to a maximum.
	kill.m_iMaxProgress = 0;
	kill.m_iProgress = 0;
	kill.m_aTargets.RemoveAll();
	const DBRef records = pRun->GetEntityNode();
	for (I32 i = 0; i < records.GetChildCount(); ++i) {
		CDBNode* pNode = records.GetChild(i).GetNode();
		if (!pNode || !IsKindOf(pNode, &CScenarioUnit::s_ClassDesc))
			continue;
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(pNode);
		if (!IsTarget(*pUnit))
			continue;
		kill.m_aTargets.Add(TWeakRef<CScenarioUnit>(pUnit));
		// Combined with the existing flags so that the unit's other flags survive.
		pUnit->SetFlags(pUnit->GetFlags() | ENTITY_COUNTED);
		++kill.m_iProgress;
	}
	// No count of kills is kept; an empty list is the win. A mission whose records hold no
	// matching unit therefore succeeds on the first visible update.
	if (kill.m_iProgress < 1)
		SetRating(data, m_iRating, false);
	else
		kill.m_iRating = 0;
}

void CScenarioObjective_Kill::CollectTargets(CScenarioObjectiveData& data, TArray<SObjectiveTarget>& out) {
	CScenarioRunState* pRun = data.GetOwner();
	if (!pRun)
		return;
	// Walks the records instead of reading m_aTargets, which is filled only by visible updates. A
	// discover goal can thus look for the targets of a kill goal that is still hidden.
	const DBRef records = pRun->GetEntityNode();
	for (I32 i = 0; i < records.GetChildCount(); ++i) {
		CDBNode* pNode = records.GetChild(i).GetNode();
		if (!pNode || !IsKindOf(pNode, &CScenarioUnit::s_ClassDesc))
			continue;
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(pNode);
		if (IsTarget(*pUnit))
			out.Add(SObjectiveTarget{pUnit->GetPosition(), pUnit});
	}
}

// ---- capture ----------------------------------------------------------------------------------

CScenarioObjective_Capture::CScenarioObjective_Capture() {}
CScenarioObjective_Capture::~CScenarioObjective_Capture() {}

void CScenarioObjective_Capture::OnLayoutPlaced(CScenarioObjectiveData& data) {
	CScenarioRunState* pRun = data.GetOwner();
	if (!pRun || !IsKindOf(&data, &CScenarioObjectiveData_Capture::s_ClassDesc))
		return;
	CScenarioObjectiveData_Capture& capture = static_cast<CScenarioObjectiveData_Capture&>(data);
	const DBRef spots = DBRef(this).FindChild("spots");
	// Advances only for spots that were really placed, so the target slots stay without gaps even
	// when a spot is null or cannot be placed.
	I32 placed = 0;
	// Ten target references: further spots are not placed, and the author
	// hears of it once.
	for (I32 i = 0; i < spots.GetChildCount(); ++i) {
		// Tested before the spot is read, so the message appears only if spots remain. With 13
		// spots that all place, it is reached at index 10 and reports 3 left out.
		if (placed == CScenarioObjectiveData_Capture::MAX_TARGETS) {
			if (CEngineGameApp* pApp = EngineApp())
				if (ILog* pLog = pApp->GetConsoleLog())
					pLog->Printf("Objective '%s': %d spots past the first %d placed are left out.\r\n", GetName().GetText(),
						spots.GetChildCount() - i, CScenarioObjectiveData_Capture::MAX_TARGETS);
			break;
		}
		const DBRef spot = spots.GetChild(i);
		if (spot.IsNull())
			continue;
		CScenarioEntity* pEntity = PlaceObjectiveSpot(*pRun, spot);
		if (!pEntity)
			continue;
		if (IsKindOf(pEntity, &CScenarioCapturePoint::s_ClassDesc)) {
			CScenarioCapturePoint* pPoint = static_cast<CScenarioCapturePoint*>(pEntity);
			// Points of a goal that starts hidden stay inert until OnShown opens them.
			pPoint->SetInert(data.m_bHidden);
			// Update reads "instant_success" and "instant_fail" from this spot once the point is
			// captured.
			pPoint->SetObjectivePoint(spot);
		}
		// Must come before SetTarget, which copies the entity's name as the key for later lookups.
		DBRef(pEntity).SetName(spot.GetName(), true);
		capture.SetTarget(placed, pEntity);
		++placed;
	}
	// The number of captures Update demands: placed spots, not listed ones.
	capture.m_iMaxProgress = placed;
	capture.m_iProgress = 0;
}

void CScenarioObjective_Capture::SetOpenPointsInert(CScenarioObjectiveData_Capture& data, bool bInert) {
	for (I32 i = 0; i < CScenarioObjectiveData_Capture::MAX_TARGETS; ++i) {
		CScenarioCapturePoint* pPoint = data.GetTarget(i);
		// Captured and destroyed points are settled and keep their state; showing the goal again
		// must not reopen them.
		if (pPoint && !pPoint->IsCaptured() && !pPoint->IsDestroyedForObjectives())
			pPoint->SetInert(bInert);
	}
}

void CScenarioObjective_Capture::OnHidden(CScenarioObjectiveData& data) {
	if (IsKindOf(&data, &CScenarioObjectiveData_Capture::s_ClassDesc))
		SetOpenPointsInert(static_cast<CScenarioObjectiveData_Capture&>(data), true);
}

void CScenarioObjective_Capture::OnShown(CScenarioObjectiveData& data) {
	if (IsKindOf(&data, &CScenarioObjectiveData_Capture::s_ClassDesc))
		SetOpenPointsInert(static_cast<CScenarioObjectiveData_Capture&>(data), false);
}

void CScenarioObjective_Capture::Finish(CScenarioObjectiveData_Capture& data, bool bSucceeded) {
	// Done here because Update returns early once the rating is set, so no later tick would close
	// the remaining points.
	SetOpenPointsInert(data, true);
	SetRating(data, bSucceeded ? m_iRating : -m_iRating, false);
}

void CScenarioObjective_Capture::Update(CScenarioObjectiveData& data, Real dt) {
	UpdateBase(data, dt);
	if (data.m_bHidden || data.m_iRating != 0 || !IsKindOf(&data, &CScenarioObjectiveData_Capture::s_ClassDesc))
		return;
	CScenarioObjectiveData_Capture& capture = static_cast<CScenarioObjectiveData_Capture&>(data);
	// Recounted on every update from the points themselves, so nothing is counted twice.
	capture.m_iProgress = 0;
	// The maximum is a stored property and may be larger than the array, so the loop is limited to
	// ten slots.
	const I32 count = std::min(capture.m_iMaxProgress, I32(CScenarioObjectiveData_Capture::MAX_TARGETS));
	// With no placed points there is nothing left to capture, and the goal succeeds.
	if (capture.m_iMaxProgress <= 0) {
		Finish(capture, true);
		return;
	}
	static const DBRef s_None;
	for (I32 i = 0; i < count; ++i) {
		CScenarioCapturePoint* pPoint = capture.GetTarget(i);
		// A target that does not resolve adds no progress but does not fail the goal either.
		if (!pPoint)
			continue;
		if (pPoint->IsCaptured()) {
			const DBRef spot = pPoint->GetObjectivePoint();
			// Success is tested first, so a spot with both flags succeeds. Slots are read in
			// placement order, and the first one that decides the goal ends the update, whatever
			// later slots hold.
			if (spot.GetBool("instant_success", false)) {
				Finish(capture, true);
				return;
			}
			if (spot.GetBool("instant_fail", false)) {
				Finish(capture, false);
				return;
			}
			++capture.m_iProgress;
		} else if (pPoint->IsDestroyedForObjectives()) {
			// Losing a single point fails the whole goal, even when others are already captured.
			Finish(capture, false);
			return;
		}
	}
	// With three placed points, two captures leave the goal pending and the third finishes it.
	if (capture.m_iProgress >= capture.m_iMaxProgress)
		Finish(capture, true);
}

void CScenarioObjective_Capture::CollectTargets(CScenarioObjectiveData& data, TArray<SObjectiveTarget>& out) {
	if (!IsKindOf(&data, &CScenarioObjectiveData_Capture::s_ClassDesc))
		return;
	CScenarioObjectiveData_Capture& capture = static_cast<CScenarioObjectiveData_Capture&>(data);
	for (I32 i = 0; i < CScenarioObjectiveData_Capture::MAX_TARGETS; ++i) {
		CScenarioCapturePoint* pPoint = capture.GetTarget(i);
		// Offers open points only, so a discover goal linked to this one ignores those already
		// settled.
		if (pPoint && !pPoint->IsCaptured() && !pPoint->IsDestroyedForObjectives())
			out.Add(SObjectiveTarget{pPoint->GetPosition(), pPoint});
	}
}

// ---- discover ---------------------------------------------------------------------------------

CScenarioObjective_Discover::CScenarioObjective_Discover() { SetString("target", "", &m_strTarget); }
CScenarioObjective_Discover::~CScenarioObjective_Discover() {}

void CScenarioObjective_Discover::Update(CScenarioObjectiveData& data, Real dt) {
	UpdateBase(data, dt);
	CScenarioRunState* pRun = data.GetOwner();
	// An empty target name leaves the goal pending; only a call from outside can then rate it.
	if (data.m_bHidden || data.m_iRating != 0 || !pRun || m_strTarget.IsEmpty())
		return;
	TArray<SObjectiveTarget> candidates;
	// A reserved word rather than an objective's name: the candidates are the targetable mutants
	// that squad units currently have in sight.
	if (m_strTarget == "any_mutant") {
		const TArray<TWeakRef<CScenarioUnit>> squad = pRun->GetSquadUnits();
		for (UI32 i = 0; i < squad.GetCount(); ++i) {
			const CScenarioUnit* pUnit = squad[i].Get();
			if (!pUnit)
				continue;
			const CScenarioSightList sighted = pUnit->GetSighted();
			for (UI32 j = 0; j < sighted.GetCount(); ++j) {
				CScenarioUnit* pSeen = sighted.Get(j);
				if (pSeen && pSeen->CanBeTargeted() && pSeen->GetFaction() == FACTION_MUTANT)
					candidates.Add(SObjectiveTarget{pSeen->GetPosition(), pSeen});
			}
		}
	} else {
		// Any other text names an objective whose own kind decides what its targets are. Making
		// the link creates that objective's data node if the run has none yet.
		SEntityLink other = MakeObjectiveLink(*pRun, m_strTarget);
		if (other.IsLive())
			other.GetObjective()->CollectTargets(*other.GetData(), candidates);
	}
	CGameWorldScenario* pWorld = pRun->GetWorld();
	// One revealed candidate is enough. Without a world, or with no candidates, the goal stays
	// pending and is tried again on the next update.
	for (UI32 i = 0; pWorld && i < candidates.GetCount(); ++i) {
		const Vec3f& p = candidates[i].m_vPosition;
		if (pWorld->IsRevealed(p.x, p.y, p.z, 1.0f)) {
			SetRating(data, m_iRating, false);
			return;
		}
	}
}

// ---- links --------------------------------------------------------------------------------------

SEntityLink MakeObjectiveLink(CScenarioRunState& run, const String& name) {
	SEntityLink link;
	CDatabase* pDatabase = run.GetDatabase();
	const DBRef def = pDatabase && !name.IsEmpty()
		? pDatabase->GetRoot().FindChild("game").FindChild("objectives").FindChild(name) : DBRef();
	// An unknown name or a node of another class returns an empty link before anything is created
	// under the run state.
	if (!IsKindOf(def.Get(), &CScenarioObjective::s_ClassDesc))
		return link;
	CScenarioObjective* pObjective = static_cast<CScenarioObjective*>(def.Get());
	const DBRef instances = DBRef(&run).GetOrCreateChild("objectives");
	DBRef data = instances.FindChild(name);
	// Existing data is reused, which keeps the state of a loaded mission. New data takes the type
	// named by the definition, because kill and capture goals ignore data of any other class.
	if (data.IsNull())
		data = instances.CreateChild(pObjective->GetDataTypeName(), def.GetName().GetText());
	link.m_Objective = def.GetNode();
	// A node of a foreign class under this name is not linked, so GetData returns null.
	if (IsObjectiveData(data.GetNode())) {
		link.m_Data = data.GetNode();
		pObjective->RefreshDescription();
	}
	return link;
}

CScenarioObjectiveData* SEntityLink::GetData() const {
	// The class is checked again on each access, so the cast never acts on a missing node or one
	// of another kind.
	CDBNode* pNode = m_Data.Get();
	return IsObjectiveData(pNode) ? static_cast<CScenarioObjectiveData*>(pNode) : nullptr;
}

CScenarioObjective* SEntityLink::GetObjective() const {
	CDBNode* pNode = m_Objective.Get();
	return pNode && IsKindOf(pNode, &CScenarioObjective::s_ClassDesc) ? static_cast<CScenarioObjective*>(pNode) : nullptr;
}

// The forwarding calls below share this pattern: on a link that is not live they do nothing.
void SEntityLink::Prepare() {
	if (IsLive())
		GetObjective()->Prepare(*GetData());
}

void SEntityLink::AddRequiredSpawns(TArray<String>& spawnList) {
	if (IsLive())
		GetObjective()->AddRequiredSpawns(*GetData(), spawnList);
}

void SEntityLink::OnLayoutPlaced() {
	if (IsLive())
		GetObjective()->OnLayoutPlaced(*GetData());
}

void SEntityLink::OnLayoutComplete() {
	if (IsLive())
		GetObjective()->OnLayoutComplete(*GetData());
}

void SEntityLink::Resolve() {
	if (IsLive())
		GetObjective()->Resolve(*GetData());
}

void SEntityLink::Update(Real dt) {
	if (IsLive())
		GetObjective()->Update(*GetData(), dt);
}

// A link that is not live reports rating 0, yet it is neither succeeded, failed nor pending; test
// IsPending rather than comparing the rating with 0.
I32 SEntityLink::GetRating() const { return IsLive() ? GetObjective()->GetRating(*GetData()) : 0; }
bool SEntityLink::IsSucceeded() const { return IsLive() && GetObjective()->IsSucceeded(*GetData()); }
bool SEntityLink::IsFailed() const { return IsLive() && GetObjective()->IsFailed(*GetData()); }
bool SEntityLink::IsPending() const { return IsLive() && GetObjective()->IsPending(*GetData()); }
Real SEntityLink::GetStateTimer() const { return IsLive() ? GetData()->m_fStateTimer : 0.0f; }

void SEntityLink::Show() {
	if (!IsLive())
		return;
	// The timer restarts on every call, even if the goal was already visible. The flag changes
	// before the hook, so OnShown sees the new state.
	GetData()->m_fStateTimer = 0.0f;
	GetData()->m_bHidden = false;
	GetObjective()->OnShown(*GetData());
}

void SEntityLink::Hide() {
	if (!IsLive())
		return;
	GetData()->m_fStateTimer = 0.0f;
	GetData()->m_bHidden = true;
	GetObjective()->OnHidden(*GetData());
}

// A link that is not live counts as hidden, so callers need no separate test before leaving it
// out.
bool SEntityLink::IsHidden() const { return !IsLive() || GetData()->m_bHidden; }

// Wider than IsPending: a retreat goal with rating 0 is active although it never counts as
// pending.
bool SEntityLink::IsActive() const { return IsLive() && !IsSucceeded() && !IsFailed(); }

} // namespace vorn
