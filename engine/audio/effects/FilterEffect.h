/*
 * FilterEffect.h: the bus biquad filter (low-pass, high-pass or peak), one
 * history per channel, Q12 coefficients from a bilinear transform of an
 * analog prototype with the corner pre-warped.
 * Configured on the main thread before a bus holds it; Process and
 * OnDeactivate run on the audio thread under the mixer's bus lock.
 */
#pragma once

#include "engine/audio/mixer/MixBus.h"

namespace vorn {

struct SBiquadChannel {
	I32 x1, x2;
	I32 y1, y2;
	I32 a1, a2, b1, b2, b0;

	// H(s) = (e s^2 + d s + c) / (h s^2 + g s + f) with a corner of 1, moved to freq.
	void Design(UI32 rate, Real freq, Real c, Real d, Real e, Real f, Real g, Real h);
	I32 Step(I32 x);
};

class CAudioEffect_Filter : public audio_soft::IAudioEffect {
public:
	CAudioEffect_Filter();
	// False when a value had to be held to keep the design finite (a
	// frequency below 1 Hz, a q below 0.01, a peak gain of 0 or less).
	bool Configure(UI32 rate, const String& type, Real freq, Real q, Real gain);

	void OnDeactivate() override;
	void Process(I32* pOut, const I32* pIn, UI32 frames) override;
	I32 GetTailLength() const override { return m_iTail; }

	const SBiquadChannel& GetLeft() const { return m_Left; }

private:
	SBiquadChannel m_Left;
	SBiquadChannel m_Right;
	I32 m_iTail;
};

} // namespace vorn
