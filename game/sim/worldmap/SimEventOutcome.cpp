// What a choice at a world-map event does: the event effect applied to the
// squad and its operatives, the special outcomes (left behind, loot, camp,
// search for missing operatives), a won mission, and the bookkeeping of the
// operatives an event holds missing in action.
//
// Effects and outcomes remove nodes (points of interest, the event list,
// squad members) while members of those nodes still run: every operation
// here holds counted references to the events it works on for the whole
// call, and works on copies of the lists it walks.
#include "game/sim/worldmap/SimEvent.h"

#include "engine/core/containers/Array.h"
#include "engine/core/math/Saturate.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

const char kMiaOps[] = "mia_ops";

// The squad's members in slot order, each held while the caller works.
TArray<DBRef> CollectMembers(CSimSquad* pSquad) {
	TArray<DBRef> members;
	if (!pSquad)
		return members;
	const UI32 count = pSquad->GetSlotCount();
	for (UI32 i = 0; i < count; ++i)
		if (CSimOperative* pMember = pSquad->GetOperative(i))
			members.Add(DBRef(pMember));
	return members;
}

CSimOperative* AsOperative(const DBRef& node) { return static_cast<CSimOperative*>(node.GetNode()); }

CSimOperative* FindBarracksOperative(CSimulation* pSim, const String& id) {
	CSimStation* pBarracks = pSim ? pSim->GetBarracksStation() : nullptr;
	return pBarracks ? pBarracks->FindOperative(id.GetText()) : nullptr;
}

// The names listed under a "mia_ops" node, copied: killing or returning an
// operative may change the list while the caller walks it.
TArray<String> CopyNames(const DBConstRef& list) {
	TArray<String> names;
	for (I32 i = 0; i < list.GetChildCount(); ++i)
		names.Add(list.GetChild(i).GetName());
	return names;
}

// Removes the campaign's point of interest of that id when it is still
// there; a second removal finds nothing and does nothing.
void RemovePointOfInterestNamed(CSimulation* pSim, const String& id) {
	const DBRef list = pSim->GetCampaignNode().FindChild("points_of_interest");
	if (CDBNode* pPlace = FindSimChild(list, id.GetText(), &CDBNode::s_ClassDesc)) {
		DBRef place(pPlace);
		place.RemoveFromParent();
	}
}

void AddProfileCount(const char* key) {
	ISimStationHost* pHost = GetSimStationHost();
	const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
	if (profile.IsValid())
		profile.SetUI32(key, profile.GetUI32(key, 0) + 1);
}

} // namespace

// ---- effects --------------------------------------------------------------------------------

I32 CSimEvent::ApplyEffect(const String& effect, const String& target, const String& item, bool bKeepOpen) {
	CSimulation* pSim = Simulation();
	if (!pSim || !pSim->HasCampaign())
		return 0;
	// The state changes and sub-events below may take this event off its list.
	const DBRef self(this);
	CSimSquad* pSquad = pSim->GetSquad();

	if (effect.IsEmpty()) {
		pSim->SetState(SIMSTATE_WORLD_MAP);
		const TArray<DBRef> members = CollectMembers(pSquad);
		for (UI32 i = 0; i < members.GetCount(); ++i)
			AsOperative(members[i])->NotifyEffects(this);
		return 1;
	}

	if (m_strReason == String("event_travel") || m_strReason == String("Debug")) {
		const TArray<DBRef> members = CollectMembers(pSquad);
		for (UI32 i = 0; i < members.GetCount(); ++i)
			AsOperative(members[i])->OnEventHappened(this);
	}

	if (effect == String("leave_behind")) {
		const DBRef record = pSim->QueueForRound("create_mia");
		if (pSquad)
			record.SetVec2("mia_location", pSquad->GetLocation());
		// Releasing a member empties its slot: find every incapacitated one
		// first, then leave them behind in slot order.
		TArray<UI32> slots;
		TArray<DBRef> left;
		const UI32 count = pSquad ? pSquad->GetSlotCount() : 0;
		for (UI32 i = 0; i < count; ++i) {
			CSimOperative* pMember = pSquad->GetOperative(i);
			if (pMember && pMember->GetStatus() == OPSTATUS_INCAPACITATED) {
				slots.Add(i);
				left.Add(DBRef(pMember));
			}
		}
		for (UI32 i = 0; i < left.GetCount(); ++i) {
			CSimOperative* pMember = AsOperative(left[i]);
			const String id = pMember->GetId();
			pMember->SetMissingInAction();
			pSquad->ReleaseMember(slots[i]);
			if (IsValidSimId(id))
				record.GetOrCreateChild(id.GetText());
		}
		if (pSquad)
			pSquad->SpawnMapMarkers();
		pSim->SetState(SIMSTATE_WORLD_MAP);
		return 1;
	}

	const DBConstRef node(FindSimChild(pSim->GetEventEffects(), effect.GetText(), &CDBNode::s_ClassDesc));
	if (node.IsNull())
		return 0;

	const String none;
	const String category = node.GetString("category", none);
	if (category == String("loot")) {
		pSim->SetState(SIMSTATE_WORLD_MAP);
		pSim->OnLootEvent();
		return 1;
	}
	if (category == String("mia")) {
		pSim->SetState(SIMSTATE_WORLD_MAP);
		pSim->OnMiaEvent();
		return 1;
	}
	if (category == String("mia_success")) {
		pSim->SetState(SIMSTATE_WORLD_MAP);
		ResolveMiaSuccess();
		return 1;
	}
	if (category == String("mia_fail")) {
		pSim->SetState(SIMSTATE_WORLD_MAP);
		ResolveMiaFailure();
		return 1;
	}

	const I32 health = node.GetI32("health", 0);
	const I32 morale = node.GetI32("morale", 0);
	TArray<DBRef> targets;
	if (target == String("all") || target == String("squad"))
		targets = CollectMembers(pSquad);
	else if (CSimOperative* pTarget = FindBarracksOperative(pSim, target))
		targets.Add(DBRef(pTarget));
	for (UI32 i = 0; i < targets.GetCount(); ++i) {
		CSimOperative* pTarget = AsOperative(targets[i]);
		pTarget->ApplyHealthMorale(health, morale);
		AddEventExposure(pTarget, GetEffectExposure(node));
	}

	if (pSquad) {
		pSquad->AddItems(item.GetText(), node.GetI32("count", 0));
		const TSimResources<DBConstRef> gains(node, pSim->GetRewardBalance(GetSeverity()));
		pSquad->GetResources().Add(gains);
	}
	pSim->ModifyPlayerTags(node.GetString("player_tags", none));
	if (pSquad) {
		const String& additions = node.GetString("squad_tags", none);
		if (!additions.IsEmpty()) {
			String tags = pSquad->GetTags();
			AddTags(tags, additions);
			DBRef(pSquad).SetString("tags", tags);
		}
	}

	if (!bKeepOpen) {
		// A mission that starts keeps the turn open for its start.
		const bool bEnds = !(category == String("scenario")) || !pSim->StartEventScenario(this);
		if (bEnds && !node.GetBool("keep_event_open", false))
			pSim->SetState(SIMSTATE_WORLD_MAP);
	}
	return 1;
}

I32 CSimEvent::ScaleExposure(I32 amount) const {
	if (amount == 0)
		return 0;
	CSimulation* pSim = Simulation();
	const DBConstRef row = pSim ? pSim->GetRewardBalance(GetSeverity()) : DBConstRef();
	const I32 percent = row.GetI32("exposure", 0);
	const Real32 scaled = Real32(amount) * Real32(percent) * 0.01f;
	I32 value = SatFromReal<I32>(scaled);
	if (CSimSquad* pSquad = pSim && pSim->HasCampaign() ? pSim->GetSquad() : nullptr)
		pSquad->ScaleByActiveMembers(&value);
	return value < 1 ? 1 : value;
}

I32 CSimEvent::GetExperienceReward() const {
	CSimulation* pSim = Simulation();
	return pSim ? pSim->GetRewardBalance(GetSeverity()).GetI32("experience", 0) : 0;
}

I32 CSimEvent::GetExposure() const { return ScaleExposure(Data()->GetExposure()); }

I32 CSimEvent::GetEffectExposure(const DBConstRef& effect) const { return ScaleExposure(effect.GetI32("exposure", 0)); }

void CSimEvent::AddEventExposure(CSimOperative* pOperative, I32 amount) {
	if (!pOperative || pOperative->GetStatus() != OPSTATUS_ACTIVE)
		return;
	CSimulation* pSim = GetOperativeSimulation();
	if (!pSim)
		return;
	// The handler itself, with the words the "exposure" command would get;
	// no command line is built from the operative's id.
	TArray<String> args;
	args.Add(pOperative->GetId());
	String text;
	text.Format("%d", amount);
	args.Add(text);
	pSim->Command_Exposure(args);
}

// ---- rewards and a won mission -----------------------------------------------------------------

TSimResources<DBConstRef> CSimEvent::GetRewards() const {
	const DBConstRef data(Data());
	if (GetMiaCount() > 0)
		return TSimResources<DBConstRef>(data);
	CSimulation* pSim = Simulation();
	return TSimResources<DBConstRef>(data, pSim ? pSim->GetRewardBalance(GetSeverity()) : DBConstRef());
}

void CSimEvent::GrantRewards() {
	CSimulation* pSim = Simulation();
	if (!pSim || !pSim->HasCampaign())
		return;
	const DBRef self(this);
	CSimSquad* pSquad = pSim->GetSquad();
	if (!pSquad)
		return;
	pSquad->GetResources().Add(GetRewards());
	const I32 exposure = GetExposure();
	const TArray<DBRef> members = CollectMembers(pSquad);
	for (UI32 i = 0; i < members.GetCount(); ++i)
		AddEventExposure(AsOperative(members[i]), exposure);
}

void CSimEvent::OnVictory() {
	CSimulation* pSim = Simulation();
	if (!pSim || !pSim->HasCampaign())
		return;
	// The point of interest removed at the end may be this node.
	const DBRef self(this);
	const String id = GetId();

	if (pSim->FindPointOfInterest(id.GetText())) {
		AddProfileCount("missions_completed");
		AddProfileCount("missions_completed_day");
	} else if (GetCategory() == String("ambush")) {
		if (ISimStationHost* pHost = GetSimStationHost())
			pHost->ReportAchievement("tqv_survive_ambush");
	}

	const TArray<String> unlocks = SplitCommaList(Data()->GetUnlockTags());
	const TArray<String> locks = SplitCommaList(Data()->GetLockTags());
	for (UI32 i = 0; i < unlocks.GetCount(); ++i) {
		const char* tag = unlocks[i].GetText();
		if (!pSim->UnlockDropPoint(tag) && !pSim->UnlockMission(tag))
			pSim->ReportWarning("OnVictory: unknown unlock tag: %s", tag);
	}
	for (UI32 i = 0; i < locks.GetCount(); ++i) {
		const char* tag = locks[i].GetText();
		if (!pSim->RemoveDropPoint(tag) && !pSim->RemovePointOfInterest(tag))
			pSim->ReportWarning("OnVictory: unknown lock tag: %s", tag);
	}

	GrantRewards();

	if (IsValidSimId(id))
		pSim->GetCampaignNode().GetOrCreateChild("completed_missions").GetOrCreateChild(id.GetText());
	RemovePointOfInterestNamed(pSim, id);
}

// ---- missing in action -----------------------------------------------------------------------------

CSimEvent* CSimEvent::GetMiaOwner() const {
	CSimEvent* pSelf = const_cast<CSimEvent*>(this);
	CSimulation* pSim = Simulation();
	if (!pSim || !pSim->HasCampaign() || pSim->GetCurrentEvent() != this)
		return pSelf;
	CSimEvent* pRoot = pSim->GetRootEvent();
	return pRoot ? pRoot : pSelf;
}

DBRef CSimEvent::GetMiaOps() { return DBRef(const_cast<CSimEventData*>(Data())).GetOrCreateChild(kMiaOps); }

UI32 CSimEvent::GetMiaCount() const {
	CSimulation* pSim = Simulation();
	const DBConstRef list = DBConstRef(GetMiaOwner()->Data()).FindChild(kMiaOps);
	UI32 count = 0;
	for (I32 i = 0; i < list.GetChildCount(); ++i)
		if (FindBarracksOperative(pSim, list.GetChild(i).GetName()))
			++count;
	return count;
}

CSimOperative* CSimEvent::GetMiaOperative(UI32 index) const {
	CSimulation* pSim = Simulation();
	const DBConstRef list = DBConstRef(GetMiaOwner()->Data()).FindChild(kMiaOps);
	for (I32 i = 0; i < list.GetChildCount(); ++i) {
		CSimOperative* pOperative = FindBarracksOperative(pSim, list.GetChild(i).GetName());
		if (pOperative && index-- == 0)
			return pOperative;
	}
	return nullptr;
}

void CSimEvent::ResolveMiaSuccess() {
	CSimulation* pSim = Simulation();
	if (!pSim || !pSim->HasCampaign())
		return;
	const DBRef self(this);
	CSimEvent* pOwner = GetMiaOwner();
	const DBRef owner(pOwner);
	const String ownerId = pOwner->GetId();

	const TArray<String> names = CopyNames(DBConstRef(pOwner->Data()).FindChild(kMiaOps));
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		CSimOperative* pOperative = FindBarracksOperative(pSim, names[i]);
		if (!pOperative)
			continue;
		DBRef(pOperative).SetUI32("status", OPSTATUS_ACTIVE);
		if (CSimRoundOutput* pOutput = pSim->ModRoundOutput(pSim->RoundProgress()))
			DBRef(pOutput).GetOrCreateChild("mia_returned").GetOrCreateChild(pOperative->GetId().GetText());
		AddProfileCount("mias_rescued");
	}

	if (CSimSquad* pSquad = pSim->GetSquad())
		pSquad->GetResources().Add(pOwner->GetRewards());
	RemovePointOfInterestNamed(pSim, ownerId);

	if (pSim->GetStoryPhaseDef().GetBool("advance_on_mia", false))
		pSim->AdvanceStoryProgress();
}

void CSimEvent::ResolveMiaFailure() {
	CSimulation* pSim = Simulation();
	if (!pSim || !pSim->HasCampaign())
		return;
	const DBRef self(this);
	CSimEvent* pOwner = GetMiaOwner();
	const DBRef owner(pOwner);
	const String ownerId = pOwner->GetId();

	// Killing an operative walks the points of interest and may expire this
	// one (or its list entry) meanwhile: the names are a copy.
	const TArray<String> names = CopyNames(DBConstRef(pOwner->Data()).FindChild(kMiaOps));
	for (UI32 i = names.GetCount(); i > 0; --i)
		pSim->KillOperative(names[i - 1]);
	RemovePointOfInterestNamed(pSim, ownerId);
}

void CSimEvent::Expire() {
	if (m_bExpiring)
		return;
	const DBRef self(this);
	m_bExpiring = true;
	const bool bHolds = DBConstRef(GetMiaOwner()->Data()).FindChild(kMiaOps).IsValid() && GetMiaCount() > 0;
	if (bHolds)
		ResolveMiaFailure();
	else
		DBRef(self).RemoveFromParent();
	m_bExpiring = false;
}

} // namespace vorn
