/*
 * ReverbEffect.h: the bus reverberator: early reflections read as taps of a
 * pre-delayed input line, then a late part of six damped comb filters in
 * parallel and four all-pass stages in series, the right channel a delayed,
 * inverted copy of the left's late part.
 * Configured once on the main thread before a bus holds it; Process and
 * OnDeactivate run on the audio thread under the mixer's bus lock.
 */
#pragma once

#include "engine/audio/effects/EffectMath.h"
#include "engine/audio/mixer/MixBus.h"

namespace vorn {

class CAudioEffect_Reverb : public audio_soft::IAudioEffect {
public:
	static constexpr UI32 ALLPASS_LINE = 1024;
	static constexpr UI32 COMB_LINE = 32768;
	static constexpr UI32 INPUT_LINE = 32768;
	static constexpr UI32 RIGHT_LINE = 512;
	static constexpr UI32 COMBS = 6;
	static constexpr UI32 ALLPASSES = 4;

	CAudioEffect_Reverb();
	// False when a value had to be held to keep the reverb stable (a decay
	// below 0.01 s, a comb that would not lose energy, a room too small for
	// a comb length of 3).
	bool Configure(UI32 rate, Real decayTime, Real roomSize, Real preDelay, Real cutoff, Real earlyGain,
		Real lateGain);
	void AddEarlyTap(UI32 rate, Real delay, Real gainL, Real gainR);

	void OnDeactivate() override;
	void Process(I32* pOut, const I32* pIn, UI32 frames) override;
	I32 GetTailLength() const override { return m_iTail; }

	I32 GetCombLength(UI32 k) const { return m_aiCombLength[k]; }
	I32 GetCombFeedback(UI32 k) const { return m_aiCombFeedback[k]; }
	I32 GetPreDelay() const { return m_iPreDelay; }
	I32 GetLateOffset() const { return m_iLateOffset; }
	I32 GetLateGain() const { return m_iLateGain; }
	const TArray<SDelayTap>& GetEarlyTaps() const { return m_aEarly; }

private:
	struct SAllPass {
		I32 aLine[ALLPASS_LINE];
		UI32 uiWrite;
	};
	struct SComb {
		I32 aLine[COMB_LINE];
		UI32 uiWrite;
		I32 iDamping;
		I32 iState;
	};

	SAllPass m_aAllPass[ALLPASSES];
	SComb m_aComb[COMBS];
	I32 m_aInput[INPUT_LINE];
	UI32 m_uiInputWrite;
	I32 m_aRight[RIGHT_LINE];
	UI32 m_uiRightWrite;
	I32 m_iLowPass;
	I32 m_iLowPassState;
	I32 m_iPreDelay;
	I32 m_iLateOffset;
	I32 m_iLateGain;
	I32 m_iRightDistance;
	I32 m_aiCombLength[COMBS];
	I32 m_aiCombFeedback[COMBS];
	I32 m_aiAllPassLength[ALLPASSES];
	I32 m_iTail;
	TArray<SDelayTap> m_aEarly;
};

} // namespace vorn
