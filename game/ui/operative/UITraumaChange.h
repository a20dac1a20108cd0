/*
 * UITraumaChange.h: STraumaChange, a change of an operative that a card
 * previews before it happens (an event option's effect, a treatment): the
 * portrait draws the trauma quarters it would add or take away, the meters
 * the span each stat would move over. All zero is no change.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

struct SSimOperativeChange;

struct STraumaChange {
	UI8 m_bActive = 0;
	UI8 m_bIncapacitated = 0;
	I32 m_iHealth = 0;
	I32 m_iMorale = 0;
	I32 m_iExposure = 0;
	I32 m_iHappiness = 0;
	I32 m_iTrauma = 0;

	void SetActive(bool bActive) { m_bActive = bActive ? 1 : 0; }
	void SetIncapacitated(bool bIncapacitated) { m_bIncapacitated = bIncapacitated ? 1 : 0; }
	// The four stat deltas and the trauma delta of an effect's amounts.
	void SetDeltas(const SSimOperativeChange& change);
	void SetDelta(I32 trauma) { m_iTrauma = trauma; }
};

} // namespace vorn
