// Health, morale, trauma and exposure: every change is computed first as a
// change record, so that the screens can preview it.
#include "game/sim/operatives/SimOperative.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/operatives/SimOperativeInternal.h"

namespace vorn {

namespace {

// What the trauma leaves of a maximum: max - (max x trauma) / 4. A stored
// trauma above 4 counts as 4 and the product is taken in 64 bits, so the
// result never wraps past the maximum.
UI32 TraumaShare(UI32 max, UI32 trauma) {
	const UI64 level = trauma < CSimOperative::MAX_TRAUMA ? trauma : CSimOperative::MAX_TRAUMA;
	return UI32(UI64(max) - (UI64(max) * level) / CSimOperative::MAX_TRAUMA);
}

I32 ClampToI32(I64 value) {
	if (value < INT32_MIN)
		return INT32_MIN;
	if (value > INT32_MAX)
		return INT32_MAX;
	return I32(value);
}

// Health or morale moved by delta within [0, max], and the trauma level the
// new value reaches (1 at 75 % or less, 2 at 50 %, 3 at 25 %, 4 at 0).
void ComputePointsChange(UI32 max, UI32 stored, UI32 trauma, I32 delta, I32& pointsOut, I32& traumaOut) {
	const I64 current = I32(stored);
	I64 next = current + delta;
	if (next < 0)
		next = 0;
	if (next > I64(max))
		next = I64(max);
	I64 level = max == 0 ? 0 : ((I64(max) - next) * 4) / I64(max);
	if (level > 4)
		level = 4;
	const I64 rise = level - I64(trauma);
	traumaOut = rise > 0 ? ClampToI32(rise) : 0;
	pointsOut = ClampToI32(next - current);
}

// result += other for health, morale, exposure and happy; trauma the larger.
void Combine(SSimOperativeChange& result, const SSimOperativeChange& other) {
	result.health = SatAdd(result.health, other.health);
	result.morale = SatAdd(result.morale, other.morale);
	result.exposure = SatAdd(result.exposure, other.exposure);
	result.happy = SatAdd(result.happy, other.happy);
	if (other.trauma > result.trauma)
		result.trauma = other.trauma;
}

} // namespace

void CSimOperative::ResetHealth() { m_uiHealth = TraumaShare(GetStats().health_max, m_uiTrauma); }

void CSimOperative::ResetMorale() { m_uiMorale = TraumaShare(GetStats().morale_max, m_uiTrauma); }

void CSimOperative::ResetHealthAndMorale() {
	ResetHealth();
	ResetMorale();
}

SSimOperativeChange CSimOperative::ComputeHealthChange(I32 delta) const {
	SSimOperativeChange change;
	ComputePointsChange(GetStats().health_max, m_uiHealth, m_uiTrauma, delta, change.health, change.trauma);
	return change;
}

SSimOperativeChange CSimOperative::ComputeMoraleChange(I32 delta) const {
	SSimOperativeChange change;
	ComputePointsChange(GetStats().morale_max, m_uiMorale, m_uiTrauma, delta, change.morale, change.trauma);
	return change;
}

void CSimOperative::ApplyHealthChange(I32 delta) {
	const SSimOperativeChange change = ComputeHealthChange(delta);
	m_uiHealth += UI32(change.health);
	m_uiTrauma += UI32(change.trauma);
}

void CSimOperative::ApplyMoraleChange(I32 delta) {
	const SSimOperativeChange change = ComputeMoraleChange(delta);
	m_uiMorale += UI32(change.morale);
	m_uiTrauma += UI32(change.trauma);
}

bool CSimOperative::ApplyHealthMorale(I32 healthDelta, I32 moraleDelta) {
	if (healthDelta != 0)
		ApplyHealthChange(healthDelta);
	if (moraleDelta != 0)
		ApplyMoraleChange(moraleDelta);
	return true;
}

void CSimOperative::HealTrauma(I32 amount) {
	if (amount < 1)
		return;
	I64 trauma = I64(m_uiTrauma) - amount;
	if (trauma < 0)
		trauma = 0;
	if (trauma > I64(MAX_TRAUMA))
		trauma = MAX_TRAUMA;
	m_uiTrauma = UI32(trauma);
	ResetHealth();
	ResetMorale();
}

SSimOperativeChange CSimOperative::ComputeExposureChange(I32 amount) const {
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	Real factor = 1.0f;
	Real bonus = 0.0f;
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->ModifyExposure(this, &bonus, &factor);
	// Floats from data: non-finite values give 0, out-of-range ones saturate.
	const I64 base = I64(SatFromReal<I32>(bonus)) + amount;
	const I32 gain = SatFromReal<I32>(double(factor) * double(base));
	const I64 current = I32(m_uiExposure);
	I64 next = current + gain;
	if (next < 0)
		next = 0;
	const I64 max = GetStats().exposure_max;
	if (next > max)
		next = max;
	SSimOperativeChange change;
	change.exposure = ClampToI32(next - current);
	for (UI32 i = 0; i < effects.GetCount(); ++i) {
		const SSimOperativeChange bonusChange = effects[i]->GetBonus(this, change.exposure);
		change.health = SatAdd(change.health, bonusChange.health);
		change.morale = SatAdd(change.morale, bonusChange.morale);
		change.exposure = SatAdd(change.exposure, bonusChange.exposure);
		change.happy = SatAdd(change.happy, bonusChange.happy);
		if (bonusChange.trauma > change.trauma)
			change.trauma = bonusChange.trauma;
	}
	return change;
}

void CSimOperative::Expose(I32 amount) {
	const SSimOperativeChange change = ComputeExposureChange(amount);
	// Only gains are stored: exposing never lowers the bar.
	if (change.exposure >= 1)
		m_uiExposure += UI32(change.exposure);
	ApplyHealthChange(change.health);
	ApplyMoraleChange(change.morale);
}

SSimOperativeChange CSimOperative::ComputeEventBonus(ISimEvent* pEvent) const {
	SSimOperativeChange result;
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		Combine(result, effects[i]->GetEventBonus(this, pEvent));
	return result;
}

SSimOperativeChange CSimOperative::PreviewChange(I32 health, I32 morale, I32 exposure) const {
	SSimOperativeChange result = ComputeHealthChange(health);
	Combine(result, ComputeMoraleChange(morale));
	Combine(result, ComputeExposureChange(exposure));
	ISimEvent* pEvent = SimOp::CurrentEvent();
	if (pEvent) {
		const String reason = SimOp::EventReason(pEvent);
		if (reason == String("event_travel") || reason == String("Debug"))
			Combine(result, ComputeEventBonus(pEvent));
	}
	return result;
}

SSimOperativeChange CSimOperative::PreviewOption(const ISimEventOption* pOption) const {
	return PreviewChange(SimOp::OptionHealth(pOption), SimOp::OptionMorale(pOption), SimOp::OptionExposure(pOption));
}

} // namespace vorn
