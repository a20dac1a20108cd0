// An operative and a mission: its description for the mission's units, and
// what the mission's outcome does to it afterwards.
#include "engine/core/math/Saturate.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/scenario/TagList.h"

namespace vorn {

namespace {

// The current event of a mission's outcome; null when there is none.
CSimEvent* OutcomeEvent() {
	ISimEvent* pEvent = SimOp::CurrentEvent();
	return pEvent ? CSimEvent::FromEvent(pEvent) : nullptr;
}

} // namespace

// Works in three steps whose order counts: plain values from the stats and the stored state, then
// the effects, which may change any of them, and last the ability list.
void CSimOperative::FillScenarioDesc(const DBRef& desc) {
	if (desc.IsNull())
		return;
	const SSimOperativeStats stats = GetStats();
	const ISimOperativeAppearance* pAppearance = GetAppearance();
	desc.SetString("def", GetRole());
	desc.SetString("sim_name", GetId());
	desc.SetString("display_name", pAppearance ? pAppearance->GetNameKey() : String());
	desc.SetString("portrait", pAppearance ? pAppearance->GetImage() : String());
	desc.SetString("gender", pAppearance ? pAppearance->GetGender() : String());

	desc.SetReal("move_speed", stats.move_speed);
	desc.SetUI32("attack_damage", UI32(stats.attack_damage));
	desc.SetReal("attack_interval", stats.attack_interval);
	desc.SetVec2("attack_range", stats.attack_range);
	desc.SetReal("vision_range", stats.vision_range);
	desc.SetReal("detect_range", stats.detect_range);
	desc.SetReal("relay_range", stats.relay_range);

	desc.SetUI32("exposure", GetExposure());
	desc.SetUI32("level", GetLevel());
	desc.SetUI32("morale_max", stats.morale_max);
	desc.SetUI32("morale", GetMorale());
	// GetHealth reads a stored 0 as 1: a unit never starts dead.
	desc.SetUI32("health", GetHealth());
	desc.SetUI32("health_max", stats.health_max);

	// Reset before ApplyToUnit runs, so an ailment that an effect sets on the unit isn't wiped.
	desc.SetBool("AILMENT_expsick", false);
	desc.SetBool("AILMENT_deathdoor", false);
	desc.SetUI32("AILMENT_exhaust", 0);
	desc.SetUI32("AILMENT_demoral", 0);

	// Goes to the operative itself and not to desc, so the happiness before the mission stays on
	// record there.
	SetInt("scenario_start_happy", GetHappiness());

	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->ApplyToUnit(desc);
	const TArray<String> names = GetEffectNames();
	const String none;
	// Read only after the effects ran and then merged into, so abilities that an effect wrote to
	// desc are kept.
	String abilities = desc.GetString("abilities", none);
	for (UI32 i = 0; i < names.GetCount(); ++i)
		MergeCommaList(abilities, names[i]);
	desc.SetString("abilities", abilities);
}

void CSimOperative::RunPostMissionHooks() {
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->OnMissionEnd(this);
}

void CSimOperative::OnMissionVictory() {
	if (GetStatus() == OPSTATUS_MIA)
		return;
	RunPostMissionHooks();
	// The status is tested again because the hooks are for everyone who isn't missing, while
	// morale and happiness change only for active operatives. A hook may also have changed the
	// status.
	if (GetStatus() != OPSTATUS_ACTIVE)
		return;
	CSimEvent* pEvent = OutcomeEvent();
	if (!pEvent)
		return;
	const I32 morale = pEvent->GetMissionMorale();
	if (morale != 0)
		ApplyMoraleChange(morale);
	if (IsTourist()) {
		// Severity 10 at level 3 gives 3, so higher levels gain less; level 0 gives 0 and avoids a
		// division by zero.
		const UI32 gain = m_uiLevel == 0 ? 0 : pEvent->GetSeverity() / m_uiLevel;
		const I64 happy = I64(m_iHappy) + I64(gain);
		// Only the upper end needs a limit, as the gain is never negative.
		SetInt("happy", happy > INT32_MAX ? INT32_MAX : I32(happy));
	}
}

void CSimOperative::OnMissionRetreat() {
	if (GetStatus() == OPSTATUS_MIA)
		return;
	RunPostMissionHooks();
	if (GetStatus() != OPSTATUS_ACTIVE)
		return;
	CSimEvent* pEvent = OutcomeEvent();
	if (!pEvent)
		return;
	const I32 morale = pEvent->GetMissionMorale();
	// A retreat takes what a victory would have given: a mission morale of 5 becomes -5.
	if (morale != 0)
		ApplyMoraleChange(-morale);
	// The stored value may fall below 0; GetHappiness clamps it when it is read.
	if (IsTourist())
		SetInt("happy", SatSub(m_iHappy, I32(1)));
}

// Needs no current event, unlike victory and retreat, so GenerateTutorialOps can call it outside a
// mission. The operative must be active for the toll to apply.
void CSimOperative::OnMissionDefeat() {
	if (GetStatus() == OPSTATUS_MIA)
		return;
	RunPostMissionHooks();
	if (GetStatus() != OPSTATUS_ACTIVE)
		return;
	SetUInt("health", 0);
	SetUInt("morale", 0);
	// The trauma of a loss of all health: (max - 0) x 4 / max, at most 4.
	const UI64 healthMax = GetStats().health_max;
	// A max of 120 gives 480 / 120 = 4. The product is 64 bits wide so that a large max doesn't
	// wrap, and a max of 0 skips the division.
	UI64 level = healthMax == 0 ? 0 : (healthMax * MAX_TRAUMA) / healthMax;
	if (level > MAX_TRAUMA)
		level = MAX_TRAUMA;
	// Trauma is only ever raised here; a higher value from before stays.
	if (UI64(m_uiTrauma) < level)
		SetUInt("trauma", UI32(level));
	if (IsTourist())
		SetInt("happy", SatSub(m_iHappy, I32(1)));
}

} // namespace vorn
