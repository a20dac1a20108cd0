// The squad's record and its queries over members, items, weight, tags and
// position.
#include "game/sim/SimRandom.h"
#include "game/sim/squad/SimSquad.h"

#include "engine/core/math/Saturate.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/SimLookup.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/stations/SimStation.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

#include <limits>

namespace vorn {

// Answers questions about the campaign's squad from its own database node and from operatives
// looked up anew on each call. Member queries walk the slot indexes up to the deployment station's
// slot count and skip slots without an operative; without a campaign that count is 0 and they see
// nobody. The "org_slot" keys are a separate record of who was deployed, resolved in the barracks.
// Item counts are stored one entry per item under "items", and the weight queries build on them
// and on the operatives' stats. Site queries measure from the location bound in the constructor.
VORN_DEFINE_SIMNODE(CSimSquad, CSimSlotContainer, "sSqd", "sim_Squad");

void RegisterSimSquadKinds(CDatabase& db) {
	CSimSquadPath::RegisterCreator(db);
	CSimSquadWaypoint::RegisterCreator(db);
	CSimSquad::RegisterCreator(db);
}

namespace {

// How near (map units) the squad must be to stand at a drop point or point
// of interest.
constexpr Real32 SITE_RADIUS = 10.0f;

// The simulation the slot containers are installed with, when it holds a
// campaign; the squad's members are looked up through the same one.
CSimulation* SquadSimulation() {
	ISimStationHost* pHost = GetSimStationHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	// A simulation without a campaign is treated like no simulation, so callers need just one null
	// check.
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

// Brings a signed 64-bit result into the stored range: -5 becomes 0 and 4294967296 becomes
// 4294967295. Callers do their sums in I64 first, so that a negative step is not lost in unsigned
// arithmetic.
UI32 ClampToUI32(I64 value) {
	if (value < 0)
		return 0;
	return value > I64(std::numeric_limits<UI32>::max()) ? std::numeric_limits<UI32>::max() : UI32(value);
}

// The entry of an item under "items"; null for a missing entry or an id that
// cannot name a child.
CDBNode* FindItemEntry(const CSimSquad& squad, const char* item) {
	return FindSimChild(DBConstRef(&squad).FindChild("items"), item, &CDBNode::s_ClassDesc);
}

} // namespace

CSimSquad::CSimSquad() {
	// These three fields are tied to keys of the node, with the defaults given here. The line-up,
	// "segment_t" and the children are not bound; they are read by key or name when asked for.
	SimBindKey(*this, "location", Vec2f(0, 0), &m_vLocation);
	SimBindKey(*this, "moving", false, &m_bMoving);
	SimBindKey(*this, "tags", "", &m_strTags);
}

// Index 3 gives "org_slot3". Readers of the line-up go through this one function, so the spelling
// is kept in a single place.
String CSimSquad::GetOrgSlotKey(UI32 index) {
	String key;
	key.Format("org_slot%u", index);
	return key;
}

// ---- members ---------------------------------------------------------------------

UI32 CSimSquad::GetSlotCount() const {
	CSimulation* pSim = SquadSimulation();
	const CSimStation* pDeployment = pSim ? pSim->GetDeploymentStation() : nullptr;
	// The qualified call names the interface's own GetSlotCount and bypasses any override in the
	// station class.
	return pDeployment ? pDeployment->ISimStation::GetSlotCount() : 0;
}

CSimOperative* CSimSquad::GetOrgOperative(UI32 index) const {
	CSimulation* pSim = SquadSimulation();
	CSimStation* pBarracks = pSim ? pSim->GetBarracksStation() : nullptr;
	if (!pBarracks)
		return nullptr;
	const String& id = *GetString(GetOrgSlotKey(index).GetText(), &EmptyString());
	return id.IsEmpty() ? nullptr : pBarracks->FindOperative(id.GetText());
}

CSimOperative* CSimSquad::FindOrgOperative(const String& id) const {
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i) {
		// A key that is missing reads as the empty string. The first slot holding the id settles
		// the search: if the barracks has no such operative the result is null, and later slots
		// are not tried.
		if (!(*GetString(GetOrgSlotKey(i).GetText(), &EmptyString()) == id))
			continue;
		CSimulation* pSim = SquadSimulation();
		CSimStation* pBarracks = pSim ? pSim->GetBarracksStation() : nullptr;
		return pBarracks ? pBarracks->FindOperative(id.GetText()) : nullptr;
	}
	return nullptr;
}

UI32 CSimSquad::CountActive() const {
	UI32 n = 0;
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i) {
		const CSimOperative* pMember = GetOperative(i);
		if (pMember && pMember->GetStatus() == OPSTATUS_ACTIVE)
			++n;
	}
	return n;
}

UI32 CSimSquad::CountIncapacitated() const {
	UI32 n = 0;
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i) {
		const CSimOperative* pMember = GetOperative(i);
		if (pMember && pMember->GetStatus() == OPSTATUS_INCAPACITATED)
			++n;
	}
	return n;
}

CSimOperative* CSimSquad::PickRandomActive() const {
	// The count and the walk below must use the same test for an active member, or the draw could
	// point past the last match. With nobody active the function returns before drawing, so the
	// random sequence does not advance.
	const UI32 n = CountActive();
	if (n == 0)
		return nullptr;
	const UI32 r = CampaignRandom()->RandomInt(n);
	UI32 k = 0;
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i) {
		CSimOperative* pMember = GetOperative(i);
		if (!pMember || pMember->GetStatus() != OPSTATUS_ACTIVE)
			continue;
		// k is the number of active members already passed, so the draw counts from the end. With
		// n = 3, r = 0 matches at k = 2, the third active member, and r = 2 matches at k = 0, the
		// first.
		if (n - k == r + 1)
			return pMember;
		++k;
	}
	return nullptr;
}

void CSimSquad::ScaleByActiveMembers(I32* pAmount) const {
	if (!pAmount)
		return;
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i) {
		CSimOperative* pMember = GetOperative(i);
		// Each member works on the amount the earlier ones left behind, so the effects build on
		// each other.
		if (pMember && pMember->GetStatus() == OPSTATUS_ACTIVE)
			pMember->ScaleAmount(pAmount);
	}
}

// Rates the squad from 1 to 5 by levels and gear. A squad without slots, or whose members are all
// missing, gets the top value 5, not the lowest. Incapacitated members still count; only missing
// ones are left out.
UI32 CSimSquad::GetStrength() const {
	const UI32 count = GetSlotCount();
	if (count == 0)
		return 5;
	Real x = 3.0f;
	UI32 k = 0;
	for (UI32 i = 0; i < count; ++i) {
		const CSimOperative* pMember = GetOperative(i);
		if (!pMember || pMember->GetStatus() == OPSTATUS_MIA)
			continue;
		++k;
		// Three members with level 3, armor 2 and weapon 2 add 1 + 9 + 2 + 2 = 14 each. With the
		// starting 3 that makes 45, and 45 / 15 gives strength 3. The 64-bit terms keep the
		// tripled level from wrapping.
		x += Real(1 + 3 * UI64(pMember->GetLevel()) + UI64(pMember->GetArmorLevel()) + UI64(pMember->GetWeaponLevel()));
	}
	if (k == 0)
		return 5;
	const I32 r = SatFromReal<I32>(x / 15.0f);
	return r < 2 ? 1 : r > 5 ? 5 : UI32(r);
}

// ---- position -------------------------------------------------------------------------

ISimSquadPath* CSimSquad::GetPath() const {
	CDBNode* pPath = FindSimChild(this, "path", &CSimSquadPath::s_ClassDesc);
	return pPath ? static_cast<CSimSquadPath*>(pPath) : nullptr;
}

// Read from the node on each call; SetSegmentT writes the same key and ClearPath resets it to 0.
Real CSimSquad::GetSegmentT() const { return GetReal("segment_t", 0.0f); }

bool CSimSquad::IsAtDropPoint() const {
	CSimulation* pSim = SquadSimulation();
	return pSim && pSim->FindNearestDropPoint(m_vLocation, SITE_RADIUS);
}

bool CSimSquad::IsAtPointOfInterest() const {
	CSimulation* pSim = SquadSimulation();
	return pSim && pSim->FindNearestPointOfInterest(m_vLocation, SITE_RADIUS);
}

String CSimSquad::GetPointOfInterestName() const {
	CSimulation* pSim = SquadSimulation();
	const CSimEvent* pSite = pSim ? pSim->FindNearestPointOfInterest(m_vLocation, SITE_RADIUS) : nullptr;
	return pSite ? pSite->GetName() : String();
}

String CSimSquad::GetDropPointName() const {
	CSimulation* pSim = SquadSimulation();
	const CSimEvent* pSite = pSim ? pSim->FindNearestDropPoint(m_vLocation, SITE_RADIUS) : nullptr;
	return pSite ? pSite->GetName() : String();
}

// ---- resources and items -------------------------------------------------------------------

TSimResources<DBConstRef> CSimSquad::GetResources() const {
	// Reading does not create a missing child, unlike the overload for changes below.
	return TSimResources<DBConstRef>(DBConstRef(this).FindChild("resources"));
}

CSimModResources CSimSquad::GetResources() { return CSimModResources(DBRef(this).GetOrCreateChild("resources")); }

UI32 CSimSquad::GetItemCount(const char* item, bool bWithOperatives) const {
	const CDBNode* pEntry = FindItemEntry(*this, item);
	I64 n = pEntry ? pEntry->GetUInt("count", 0) : 0;
	if (bWithOperatives) {
		const UI32 count = GetSlotCount();
		for (UI32 i = 0; i < count; ++i) {
			const CSimOperative* pMember = GetOperative(i);
			// Clamping after each member makes slot order matter when a bonus is negative. A count
			// of 2 with bonuses -5 and then +3 goes to 0 and ends at 3, where one clamp at the end
			// would give 0.
			if (pMember && pMember->GetStatus() == OPSTATUS_ACTIVE)
				n = I64(ClampToUI32(n + pMember->GetItemCountBonus(item)));
		}
	}
	return ClampToUI32(n);
}

void CSimSquad::AddItems(const char* item, I32 delta) {
	if (delta == 0 || !IsValidSimId(item))
		return;
	// The count is taken without the members' bonuses; otherwise each change would write those
	// bonuses into the stored number.
	const I64 count = I64(GetItemCount(item, false)) + delta;
	CDBNode* pEntry = FindItemEntry(*this, item);
	// The entry is made even for a negative delta: removing 5 of an item not carried leaves a new
	// entry with count 0.
	const DBRef entry = pEntry ? DBRef(pEntry) : DBRef(this).GetOrCreateChild("items").GetOrCreateChild(item);
	entry.SetUI32("count", ClampToUI32(count));
}

UI32 CSimSquad::GetCarriedWeight() const {
	CSimulation* pSim = SquadSimulation();
	const DBConstRef items = DBConstRef(this).FindChild("items");
	UI64 weight = 0;
	const I32 entries = items.GetChildCount();
	for (I32 i = 0; i < entries && pSim; ++i) {
		const String& name = items.GetChild(i).GetName();
		const CSimItem* pItem = pSim->FindItem(name.GetText());
		// An item the simulation does not know weighs nothing but keeps its entry.
		if (!pItem)
			continue;
		// A count near the top of the range times a weight exceeds 32 bits;
		// the sum saturates so that a huge load can never read as light.
		weight += UI64(GetItemCount(name.GetText(), false)) * pItem->GetWeight();
		// Checked after each item, so the sum enters every addition within 32 bits and the final
		// cast loses nothing.
		if (weight > std::numeric_limits<UI32>::max())
			return std::numeric_limits<UI32>::max();
	}
	return UI32(weight);
}

I32 CSimSquad::GetBaseWeightCapacity() const {
	CSimulation* pSim = SquadSimulation();
	const CSimStation* pDeployment = pSim ? pSim->GetDeploymentStation() : nullptr;
	if (!pDeployment)
		return 0;
	I32 capacity = 0;
	for (I64 i = 0; i < I64(pDeployment->GetCapacity()); ++i) {
		const CSimOperative* pOperative = pDeployment->GetOperative(UI32(i));
		// The station's operative has precedence and the squad's member only fills an empty slot,
		// so an index is counted once. This keeps the capacity meaningful both before and after
		// Deploy moves the line-up into the squad.
		if (!pOperative)
			pOperative = GetOperative(UI32(i));
		if (pOperative)
			capacity = SatAdd(capacity, pOperative->GetStats().weight_capacity);
	}
	return capacity;
}

I32 CSimSquad::GetWeightModifier() const {
	CSimulation* pSim = SquadSimulation();
	const CSimStation* pDeployment = pSim ? pSim->GetDeploymentStation() : nullptr;
	if (!pDeployment)
		return 0;
	I32 modifier = 0;
	for (I64 i = 0; i < I64(pDeployment->GetCapacity()); ++i)
		if (const CSimOperative* pOperative = pDeployment->GetOperative(UI32(i)))
			modifier = SatAdd(modifier, pOperative->GetWeightModifier());
	// The floor keeps the total capacity from dropping below 0. With a base of 40 and modifiers of
	// -60 the result is -40, and GetWeightCapacity then returns 0.
	const I32 floor = SatSub(I32(0), GetBaseWeightCapacity());
	return modifier > floor ? modifier : floor;
}

I32 CSimSquad::GetWeightCapacity() const { return SatAdd(GetBaseWeightCapacity(), GetWeightModifier()); }

// ---- tags -------------------------------------------------------------------------------------

void CSimSquad::CollectTags(String& tags) const {
	// The squad's own tags go in before the members' tags, and whatever the caller already had in
	// the string is passed along with them.
	AddTags(tags, m_strTags);
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i)
		if (CSimOperative* pMember = GetOperative(i))
			pMember->AddSquadTags(tags);
}

I32 CSimSquad::DramaLevel(const String& tags) {
	const TArray<STag> list = ParseTagList(tags);
	for (UI32 i = 0; i < list.GetCount(); ++i) {
		// The first entry named "drama" decides and later ones are not added to it. A count of 7
		// gives 3, and -9 gives -3.
		if (!(list[i].Name() == String("drama")))
			continue;
		const I32 count = list[i].Count();
		return count < -3 ? -3 : count > 3 ? 3 : count;
	}
	return 0;
}

I32 CSimSquad::GetDrama() const {
	// Starting from an empty string limits the result to tags of the squad and its members.
	String tags;
	CollectTags(tags);
	return DramaLevel(tags);
}

// ---- event options ------------------------------------------------------------------------------

void CSimSquad::RunEngageHook(ISimEvent* pEvent) const {
	// This hook and the four below share one walk over the slots and differ only in the operative
	// method they call. The event pointer is handed on unchecked, so what a null event does is up
	// to that method.
	for (UI32 i = 0, count = GetSlotCount(); i < count; ++i)
		if (CSimOperative* pMember = GetOperative(i))
			pMember->OfferEngageSupplyOptions(pEvent);
}

void CSimSquad::RunAvoidHook(ISimEvent* pEvent) const {
	for (UI32 i = 0, count = GetSlotCount(); i < count; ++i)
		if (CSimOperative* pMember = GetOperative(i))
			pMember->OfferAvoidSupplyOptions(pEvent);
}

void CSimSquad::RunNoGoodOptionHook(ISimEvent* pEvent) const {
	for (UI32 i = 0, count = GetSlotCount(); i < count; ++i)
		if (CSimOperative* pMember = GetOperative(i))
			pMember->OfferDiscardOptions(pEvent);
}

void CSimSquad::RunHarmlessCampHook(ISimEvent* pEvent) const {
	for (UI32 i = 0, count = GetSlotCount(); i < count; ++i)
		if (CSimOperative* pMember = GetOperative(i))
			pMember->OfferCampOptions(pEvent);
}

void CSimSquad::RunCampHook(ISimEvent* pEvent, bool bUnsafeCamp) const {
	for (UI32 i = 0, count = GetSlotCount(); i < count; ++i)
		if (CSimOperative* pMember = GetOperative(i))
			pMember->OfferRationsOptions(pEvent, bUnsafeCamp);
}

} // namespace vorn
