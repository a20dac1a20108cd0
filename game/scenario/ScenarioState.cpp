#include "game/scenario/ScenarioState.h"

#include "engine/db/Database.h"
#include "game/scenario/ScenarioAbility.h"

#include <cstdint>
#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioIOState, CDBNode, FourCC("sIOS"), 0, 0, "scenario_io_state");
VORN_DEFINE_SERIALIZABLE(CScenarioOperativeDesc, CDBNode, FourCC("dSOD"), 0, 0, "scenario_operative_desc");
VORN_DEFINE_SERIALIZABLE(CScenarioRunState, CDBNode, FourCC("sRUS"), 0, 0, "scenario_run_state");

namespace {

void Register(CDatabase& db, CObjectCreator& creator) {
	db.RegisterCreator(&creator);
	RegisterDBNodeTypeName(creator.GetTypeName());
}

// The run state's resource keys, in the order the results are written.
const char* const s_apszResourceKeys[4] = {"bio", "tech", "data", "cash"};

} // namespace

void RegisterScenarioStateKinds(CDatabase& db) {
	Register(db, CScenarioOperativeDesc::s_Creator);
	Register(db, CScenarioIOState::s_Creator);
	Register(db, CScenarioRunState::s_Creator);
}

// ---- hand-over records -------------------------------------------------------------

CScenarioIOState::CScenarioIOState() { SetString("tags", "", &m_strTags); }

DBRef CScenarioIOState::GetSquadNode() { return DBRef(this).GetOrCreateChild("squad"); }

CScenarioOperativeDesc::CScenarioOperativeDesc() {
	// The unit statistics first, then what only the description carries.
	SetUInt("level", 1, &m_uiLevel);
	SetUInt("exposure", 0, &m_uiExposure);
	SetUInt("health", 100, &m_uiHealth);
	SetUInt("morale", 0, &m_uiMorale);
	SetUInt("health_max", 100, &m_uiHealthMax);
	SetUInt("morale_max", 0, &m_uiMoraleMax);
	SetReal("move_speed", 4.0f, &m_fMoveSpeed);
	SetUInt("attack_damage", 10, &m_uiAttackDamage);
	SetReal("attack_interval", 1.0f, &m_fAttackInterval);
	SetVector2("attack_range", Vec2f(0.0f, 4.0f), &m_vAttackRange);
	SetReal("vision_range", 5.0f, &m_fVisionRange);
	SetReal("detect_range", 1.0f, &m_fDetectRange);
	SetReal("relay_range", 1.0f, &m_fRelayRange);
	SetString("portrait", "", &m_strPortrait);
	SetString("display_name", "", &m_strDisplayName);
	SetString("gender", "male", &m_strGender);
	SetBool("AILMENT_expsick", false, &m_bExpSick);
	SetBool("AILMENT_deathdoor", false, &m_bDeathDoor);
	SetUInt("AILMENT_exhaust", 0, &m_uiExhaust);
	SetUInt("AILMENT_demoral", 0, &m_uiDemoral);
	SetString("sim_name", "unknown", &m_strSimName);
	SetString("def", "operative", &m_strDef);
	SetString("effects", "", &m_strEffects);
	SetString("abilities", "", &m_strAbilities);
}

// ---- the live mission ------------------------------------------------------------------

CScenarioRunState::CScenarioRunState() {}

DBRef CScenarioRunState::GetEntityNode() { return DBRef(this).FindChild("entity"); }

void CScenarioRunState::WriteOutState(CScenarioIOState* pInState, CScenarioIOState* pOutState) {
	if (!pOutState)
		return;
	const DBRef run(this);
	const DBRef out(pOutState);
	for (const char* pszKey : s_apszResourceKeys)
		out.SetI32(pszKey, run.GetI32(pszKey, 0));
	const DBRef outSquad = pOutState->GetSquadNode();
	const DBRef inSquad = pInState ? pInState->GetSquadNode() : DBRef();
	for (I32 i = 0; i < inSquad.GetChildCount(); ++i) {
		const DBRef desc = inSquad.GetChild(i);
		if (!IsKindOf(desc.Get(), &CScenarioOperativeDesc::s_ClassDesc) || outSquad.FindChild(desc.GetName()).IsValid())
			continue;
		const DBRef copy = desc.Clone();
		if (copy.IsValid())
			outSquad.AddChild(copy, false);
	}
}

bool CScenarioRunState::GetAbilityCharges(const String&, const char* ability, I32* pTotal, I32* pRemaining) const {
	I32 total = 0;
	bool bFound = false;
	CDatabase* pDatabase = GetDatabase();
	const String name(ability ? ability : "");
	// A name from data may only name a child.
	const bool bPlainName = !name.IsEmpty() && !strchr(name.GetText(), '.');
	const DBRef definition =
		pDatabase && bPlainName ? pDatabase->GetRoot().FindChild("game").FindChild("ability").FindChild(name) : DBRef();
	if (IsKindOf(definition.Get(), &CScenarioAbility::s_ClassDesc)) {
		const CScenarioAbility* pAbility = static_cast<const CScenarioAbility*>(definition.Get());
		bFound = true;
		// Usages 0 to 2 run by themselves and count no charges.
		if (pAbility->GetUsage() > 2)
			total = pAbility->GetCharges() == 0 ? -1 : pAbility->GetCharges() > UI32(INT32_MAX) ? INT32_MAX : I32(pAbility->GetCharges());
	}
	if (pTotal)
		*pTotal = total;
	if (pRemaining)
		*pRemaining = total;
	return bFound;
}

} // namespace vorn
