// Tourists: happiness, its previews and the reward paid when guided home.
#include "game/sim/operatives/SimOperative.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/operatives/SimOperativeInternal.h"

namespace vorn {

namespace {

I32 ClampHappiness(I64 value) {
	if (value < 0)
		return 0;
	return value > CSimOperative::MAX_HAPPINESS ? CSimOperative::MAX_HAPPINESS : I32(value);
}

} // namespace

I32 CSimOperative::GetHappiness() const { return ClampHappiness(I64(m_iHappy) - I64(m_uiTrauma)); }

I32 CSimOperative::GetHappinessAfterVictory() const {
	if (!IsTourist())
		return 0;
	if (GetStatus() != OPSTATUS_ACTIVE)
		return GetHappiness();
	ISimEvent* pEvent = SimOp::CurrentEvent();
	if (!pEvent)
		return GetHappiness();
	const UI32 gain = m_uiLevel == 0 ? 0 : SimOp::EventSeverity(pEvent) / m_uiLevel;
	return ClampHappiness(I64(gain) + m_iHappy - I64(m_uiTrauma));
}

I32 CSimOperative::GetHappinessAfterRetreat() const {
	if (!IsTourist())
		return 0;
	// Not clamped: a tourist at happiness 0 previews -1.
	return GetHappiness() - (GetStatus() == OPSTATUS_ACTIVE ? 1 : 0);
}

I32 CSimOperative::GetHappinessAfterDefeat() const { return GetHappinessAfterRetreat(); }

I32 CSimOperative::GetTouristReward() const {
	if (!IsTourist() || GetStatus() != OPSTATUS_ACTIVE)
		return 0;
	const I64 happiness = GetHappiness();
	const I64 factor = SimOp::TouristRewardFactor();
	// The rewards row clamp(level, 0, 4).
	const I64 cash = SimOp::RewardCash(m_uiLevel + 1);
	// Signed 64-bit products: a negative factor or cash gives a negative
	// reward, not one near 2^32; the quotient truncates toward zero.
	const I64 product = happiness * factor * cash / 100;
	I32 reward = product < INT32_MIN ? INT32_MIN : product > INT32_MAX ? INT32_MAX : I32(product);
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->ModifyTouristReward(this, &reward);
	return reward;
}

void CSimOperative::AddHappiness(I32 amount) {
	if (IsTourist())
		m_iHappy = SatAdd(m_iHappy, amount);
}

SSimOperativeChange CSimOperative::HappinessChange(I32 amount) const {
	SSimOperativeChange change;
	if (IsTourist())
		change.happy = amount;
	return change;
}

} // namespace vorn
