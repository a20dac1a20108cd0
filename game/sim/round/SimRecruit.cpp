// Recruitment: generating recruits from the class, appearance and name decks,
// and moving them between the recruitment station and the barracks.
#include "engine/core/math/Saturate.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/SimRandom.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/stations/SimStation.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

#include <algorithm>

namespace vorn {

namespace {

// Recruits per operative level 1 to 5 that "generate" makes, by the
// recruitment station's capacity level; every level but 2, 3 and 4 takes
// the first row.
const UI32 kRecruitTiers[4][5] = {
	{4, 0, 0, 0, 0},
	{4, 1, 0, 0, 0},
	{2, 3, 1, 0, 0},
	{1, 3, 2, 1, 0},
};

// Returns five counts, with index 0 for operative level 1. Station level 3 gives 2, 3, 1, 0, 0,
// which is six recruits.
const UI32* RecruitTier(UI32 capacityLevel) {
	return (capacityLevel >= 2 && capacityLevel <= 4) ? kRecruitTiers[capacityLevel - 1] : kRecruitTiers[0];
}

struct STutorialRecruit {
	const char* pszClass;
	UI32 uiLevel;
	const char* pszTrait;
};

// Row order matters: GenerateTutorialOps takes operative 0 of the station as the one who goes
// missing. A named trait stands for level 1, so the level 2 marine needs only one LevelUp.
const STutorialRecruit kTutorialRecruits[] = {
	{"marine", 2, "T_Insomniac"},
	{"marine", 1, "T_Natural_Leader"},
	{"ranger", 1, "T_Spec_Ops_Training"},
	{"scientist", 1, "T_First_Aid_Training"},
};

String CardString(const ISimCard* pCard, const char* key) {
	const String none;
	return DBConstRef(CSimCard::FromCard(pCard)).GetString(key, none);
}

// Whether an operative of the recruitment station or the barracks already
// has the text that get reads from its appearance.
template <class Get> bool IsTakenInBaseCamp(CSimulation& sim, const String& text, Get get) {
	// Both stations are searched because fresh recruits aren't in the barracks yet; recruits made
	// earlier in the same batch are found too.
	for (CSimStation* pStation : {sim.GetRecruitmentStation(), sim.GetBarracksStation()}) {
		if (!pStation)
			continue;
		for (UI32 i = 0; i < pStation->GetOperativeCount(); ++i) {
			const CSimOperative* pOperative = pStation->GetOperative(i);
			if (pOperative && get(*pOperative->GetAppearance()) == text)
				return true;
		}
	}
	return false;
}

// Tourists are made only on purpose, never drawn as a regular class.
class COpClassValidator : public ICardValidator {
public:
	bool IsValid(const CSimCard* pCard) override { return !(pCard->GetId() == String("tourist")); }
};

// A face of one of the genders that nobody in the base camp wears yet.
class COpImageValidator : public ICardValidator {
public:
	COpImageValidator(CSimulation& sim, const char* genders) : m_Sim(sim), m_strGenders(genders) {}
	bool IsValid(const CSimCard* pCard) override {
		if (!HasTag(m_strGenders, CardString(pCard, "gender")))
			return false;
		return !IsTakenInBaseCamp(m_Sim, pCard->GetImage(), [](const ISimOperativeAppearance& a) { return a.GetImage(); });
	}

private:
	CSimulation& m_Sim;
	String m_strGenders;
};

// A name that suits the face's gender and that nobody in the base camp bears.
class COpNameValidator : public ICardValidator {
public:
	COpNameValidator(CSimulation& sim, const String& gender) : m_Sim(sim), m_strGender(gender) {}
	bool IsValid(const CSimCard* pCard) override {
		// The reverse of the face check: here the card carries the list, and the one gender of the
		// drawn face is looked for in it.
		if (!HasTag(CardString(pCard, "valid_genders"), m_strGender))
			return false;
		return !IsTakenInBaseCamp(m_Sim, pCard->GetTitle(), [](const ISimOperativeAppearance& a) { return a.GetNameKey(); });
	}

private:
	CSimulation& m_Sim;
	String m_strGender;
};

// A missing station counts as level 0, which gives the first tier row and a tourist draw with an
// upper end of 1.
UI32 CapacityLevel(CSimStation* pStation) { return pStation ? pStation->GetCapacityLevel() : 0; }

// RandIntRange(1, max(L - 1, 1)) for the recruitment station's level L.
I32 DrawTouristCount(UI32 capacityLevel) {
	// Level 4 gives 3, and levels 0 to 2 give 1. The cap before the cast keeps a huge level from
	// turning negative.
	const I32 top = std::max(I32(std::min<UI32>(capacityLevel, 0x7FFFFFFF)) - 1, 1);
	return CampaignRandom()->RandomIntRange(1, top + 1);
}

} // namespace

// ---- counters ----------------------------------------------------------------------

UI32 CSimulation::RecruitCounter() const { return m_Campaign.GetUI32("recruit_counter", 0); }

void CSimulation::IncRecruitCounter() { m_Campaign.SetUI32("recruit_counter", RecruitCounter() + 1); }

// ---- generation ---------------------------------------------------------------------

I32 CSimulation::Command_Generate(const TArray<String>&) {
	// Clearing the station first also frees the faces and names of the old recruits, as the
	// validators look at who is there now.
	DBRef(GetRecruitmentStation()).RemoveChildren(nullptr);
	if (GetStoryPhaseDef().GetBool("generate_tutorial_ops", false))
		return GenerateTutorialOps() ? 1 : 0;

	const UI32 level = CapacityLevel(GetRecruitmentStation());
	if (HasTag(GetPlayerTags(), String("tourists_enabled2"))) {
		// A station of level 4 can draw 3, which is cut to 2 here.
		const I32 tourists = std::min(DrawTouristCount(level), 2);
		for (I32 i = 0; i < tourists; ++i)
			GenerateTourist();
	}
	const UI32* pTier = RecruitTier(level);
	for (UI32 i = 0; i < 5; ++i)
		GenerateOperatives(pTier[i], i + 1);
	Print("generate: recruits generated");
	return 1;
}

void CSimulation::GenerateTourist() {
	// The same draw as for the number of tourists, used here as a level, so a better station also
	// brings tourists of higher level, up to 3.
	const I32 level = std::clamp(DrawTouristCount(CapacityLevel(GetRecruitmentStation())), 1, 3);
	if (GenerateOp(String("tourist"), UI32(level), String(), true)) {
		if (CSimRoundOutput* pOutput = ModRoundOutput(RoundProgress()))
			pOutput->AddNewRecruit();
	}
}

void CSimulation::GenerateOperatives(UI32 count, UI32 level) {
	CSimCardDeck deck(GetClassPropDefs(), DBRef());
	COpClassValidator validator;
	for (UI32 i = 0; i < count; ++i) {
		ISimCard* pClass = deck.Draw(&validator);
		if (!pClass) {
			ReportError("CSimulation::GenerateOperatives: Couldn't find a valid class");
			// A failed draw costs one recruit and not the batch, so fewer than count may be made.
			continue;
		}
		if (GenerateOp(pClass->GetId(), level, String(), false)) {
			if (CSimRoundOutput* pOutput = ModRoundOutput(RoundProgress()))
				pOutput->AddNewRecruit();
		}
	}
}

bool CSimulation::GenerateOp(const String& role, UI32 level, const String& trait, bool bTourist) {
	// Face and name are both drawn before the node is made, so a failed draw leaves no half-built
	// recruit in the station. The face comes first because the name has to suit its gender.
	CSimCardDeck faces(GetAppearanceDefs(), DBRef());
	COpImageValidator faceValidator(*this, bTourist ? "tourist_male,tourist_female" : "male,female");
	ISimCard* pFace = faces.Draw(&faceValidator);
	if (!pFace) {
		ReportError("CSimulation::GenerateOp: Couldn't find a valid appearance");
		return false;
	}
	CSimCardDeck names(GetNameDefs(), DBRef());
	COpNameValidator nameValidator(*this, CardString(pFace, "gender"));
	ISimCard* pName = names.Draw(&nameValidator);
	if (!pName) {
		ReportError("CSimulation::GenerateOp: Couldn't find a valid name");
		return false;
	}

	String id;
	id.Format("op_%u", RecruitCounter());
	CSimStation* pRecruitment = GetRecruitmentStation();
	const DBRef node = DBRef(pRecruitment).CreateChild("sim_Operative", id.GetText());
	// The kind is tested before the static_cast below, which would accept any node.
	if (!IsKindOf(node.Get(), &CSimOperative::s_ClassDesc)) {
		ReportError("CSimulation::GenerateOp: Couldn't create recruit");
		return false;
	}
	CSimOperative* pOperative = static_cast<CSimOperative*>(node.GetNode());
	// The role must be set before the level-ups and GetStats, since the level, weapon and armor
	// rows are looked up by it.
	node.SetString("role", role);
	const DBRef appearance = node.CreateChild("sim_OperativeAppearance", "appearance");
	appearance.SetString("appearanceId", pFace->GetId());
	appearance.SetString("nameId", pName->GetId());

	// The level is climbed through LevelUp and not simply written. A given trait takes the place
	// of the first step, so such a recruit starts at level 1.
	node.SetUI32("level", 0);
	if (!trait.IsEmpty()) {
		node.SetUI32("level", 1);
		pOperative->AddTrait(trait);
	}
	while (pOperative->GetLevel() < level) {
		// A refused level-up ends the loop, which would otherwise never finish; the recruit then
		// stays below the level asked for.
		if (!pOperative->LevelUp())
			break;
	}
	// Read after the trait and the level-ups, which change the maxima, so the recruit starts with
	// full health and morale.
	const SSimOperativeStats stats = pOperative->GetStats();
	node.SetUI32("health", stats.health_max);
	node.SetUI32("morale", stats.morale_max);
	node.SetString("station", pRecruitment ? pRecruitment->GetName() : String("recruitment"));
	// Counted only now, so an attempt that failed earlier leaves its number to the next recruit.
	IncRecruitCounter();
	return true;
}

bool CSimulation::GenerateTutorialOps() {
	for (const STutorialRecruit& row : kTutorialRecruits)
		GenerateOp(String(row.pszClass), row.uiLevel, String(row.pszTrait), false);
	CSimStation* pRecruitment = GetRecruitmentStation();
	CSimOperative* pOperative = pRecruitment ? pRecruitment->GetOperative(0) : nullptr;
	if (!pOperative) {
		ReportError("CSimulation::GenerateTutorialOps: failed to generate operatives");
		return false;
	}
	// The first one joins at once, well equipped, and waits to be found on
	// the world map as a missing operative.
	const TSmartPtr<CSimOperative> spOperative(pOperative);
	// Free, so neither funds nor a free barracks slot are checked. spOperative holds on to the
	// operative while it moves between the stations.
	Recruit(pOperative, true);
	pOperative->UpgradeWeapon(true);
	pOperative->UpgradeArmor(true);
	// Lost on the tutorial's expedition: a defeat's toll, then missing in action.
	pOperative->OnMissionDefeat();
	// Must follow OnMissionDefeat, which returns at once for an operative who is already missing.
	DBRef(pOperative).SetUI32("status", OPSTATUS_MIA);
	QueueForWorldMap("create_mia").GetOrCreateChild(pOperative->GetId().GetText());
	return true;
}

// Meant for a rise by one level, as it compares the current row with the one below. From 2 to 3 it
// adds two recruits of level 2 and one of level 3; the lower count for level 1 removes nobody.
void CSimulation::TopUpRecruits() {
	const UI32 level = CapacityLevel(GetRecruitmentStation());
	const UI32* pNew = RecruitTier(level);
	// At level 0 the subtraction wraps to the largest UI32, which RecruitTier maps to the first
	// row, so nothing is added.
	const UI32* pOld = RecruitTier(level - 1);
	for (UI32 i = 0; i < 5; ++i) {
		if (pNew[i] > pOld[i])
			GenerateOperatives(pNew[i] - pOld[i], i + 1);
	}
}

// ---- recruiting ------------------------------------------------------------------------

bool CSimulation::CanRecruit(CSimOperative* pOperative) {
	CSimStation* pBarracks = GetBarracksStation();
	if (!pOperative || !pBarracks)
		return false;
	if (pBarracks->GetOperativeCount() >= pBarracks->GetSlotCount())
		return false;
	const I64 funds = static_cast<const CSimulation*>(this)->GetResources().GetFunds();
	// Costs are negative amounts: funds of 100 and a cost of -30 leave 70, so the recruit is
	// affordable. The sum is 64 bits wide and can't overflow.
	return funds + GetRecruitCost(pOperative) >= 0;
}

bool CSimulation::CanUnrecruit(CSimOperative* pOperative) {
	// Recruiting can be undone only in the round in which it happened. A null operative gives
	// false, which Command_Unrecruit relies on.
	return pOperative && DBRef(pOperative).GetUI32("recruit_round", 0) == RoundProgress();
}

I32 CSimulation::GetRecruitCost(CSimOperative* pOperative) {
	if (!pOperative || pOperative->IsTourist())
		return 0;
	CSimStation* pRecruitment = GetRecruitmentStation();
	const DBConstRef rows = pRecruitment ? pRecruitment->GetDefinition().FindChild("recruits") : DBConstRef();
	const I64 count = rows.GetChildCount();
	if (count <= 0)
		return 0;
	// Level 1 reads row 0, and so does level 0. Levels past the table use the last row: with five
	// rows, level 7 reads row 4.
	const I64 index = std::min(std::max(I64(pOperative->GetLevel()) - 1, I64(0)), count - 1);
	return rows.GetChild(I32(index)).GetI32("funds", 0);
}

bool CSimulation::Recruit(CSimOperative* pOperative, bool bFree) {
	I32 cost = 0;
	if (!bFree) {
		if (!CanRecruit(pOperative)) {
			ReportError("recruit: Can't recruit");
			return false;
		}
		cost = GetRecruitCost(pOperative);
		GetResources().AddFunds(cost);
	}
	CSimStation* pBarracks = GetBarracksStation();
	// On the paid path CanRecruit has already ruled out both nulls, so nothing is charged and then
	// dropped; this test is for free recruits.
	if (!pOperative || !pBarracks)
		return false;
	DBRef node(pOperative);
	node.SetUI32("recruit_round", RoundProgress());
	// Keeps the amount actually charged, so that unrecruiting pays back this sum even if the cost
	// has changed since. It is 0 for a free recruit.
	node.SetI32("recruit_funds", cost);
	node.SetString("station", pBarracks->GetName());
	const DBRef moved = node.RemoveFromParent();
	DBRef(pBarracks).AddChild(moved, false);
	Print("recruit: %s recruited%s", pOperative->GetId().GetText(), bFree ? " (free force transfer)" : "");
	return true;
}

I32 CSimulation::Command_Recruit(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("recruit: state is not BASECAMP");
	CSimStation* pRecruitment = GetRecruitmentStation();
	CSimOperative* pOperative = pRecruitment ? pRecruitment->FindOperative(args[0].GetText()) : nullptr;
	// An id that isn't found arrives as null, and CanRecruit turns it down.
	return Recruit(pOperative, false) ? 1 : 0;
}

I32 CSimulation::Command_Unrecruit(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("unrecruit: state is not BASECAMP");
	CSimStation* pBarracks = GetBarracksStation();
	CSimOperative* pOperative = pBarracks ? pBarracks->FindOperative(args[0].GetText()) : nullptr;
	if (!CanUnrecruit(pOperative))
		return ReportError("unrecruit: Can't unrecruit");
	const TSmartPtr<CSimOperative> spOperative(pOperative);

	// Placed in the same round: it leaves its slot first, with the placement
	// cost paid back, so that no slot names a recruit who is gone.
	if (!(pOperative->GetStation() == pBarracks->GetName())) {
		if (CSimStation* pStation = FindStation(pOperative->GetStation().GetText()))
			pStation->RecallOperative(pOperative, true);
	}

	DBRef node(pOperative);
	// The stored cost is negative, so subtracting it from 0 gives the refund: -30 pays back 30.
	// Plain negation would overflow for the smallest I32.
	GetResources().AddFunds(SatSub(I32(0), node.GetI32("recruit_funds", 0)));
	// Clearing both values keeps the refund from being paid a second time.
	node.SetUI32("recruit_round", 0);
	node.SetI32("recruit_funds", 0);
	CSimStation* pRecruitment = GetRecruitmentStation();
	if (pRecruitment) {
		node.SetString("station", pRecruitment->GetName());
		const DBRef moved = node.RemoveFromParent();
		DBRef(pRecruitment).AddChild(moved, false);
	}
	Print("unrecruit: %s unrecruited", args[0].GetText());
	return 1;
}

} // namespace vorn
