/*
 * Keeps one shared generator with its fixed seed and decides which generator a campaign draws
 * from. SetCampaignSeed turns the fixed mode on and seeds the state at once, RestartCampaignRandom
 * puts that state back to its start, and CampaignRandom hands out the campaign's own device only
 * while the mode is on.
 */
#include "game/sim/SimRandom.h"

#include "engine/platform/MathDevice.h"

#include <stdlib.h>

namespace vorn {

namespace {

// The device's own generator (the 48-bit one of drand48, as the device's),
// in a state of its own: the process-wide device's draws never move it.
class CCampaignRandomDevice : public CMathDevice {
public:
	void Seed(UI32 uiSeed) override {
		m_uiSeed = uiSeed;
		// As srand48 seeds its state.
		m_aState[0] = 0x330E;
		// The seed fills the upper 32 of the 48 bits: 0x12345678 gives the words 0x330E, 0x5678
		// and 0x1234, lowest first.
		m_aState[1] = static_cast<unsigned short>(uiSeed & 0xFFFFu);
		m_aState[2] = static_cast<unsigned short>(uiSeed >> 16);
	}
	UI32 GetSeed() const override { return m_uiSeed; }
	I32 RandomSigned32() override { return I32(jrand48(m_aState)); }
	I32 Random31() override { return I32(nrand48(m_aState)); }
	// Uses the low 16 bits, so the largest result is 65535/65536 and 1 is never reached.
	Real RandomUnit() override { return Real(UI32(Random31()) & 0xFFFFu) * (1.0f / 65536.0f); }
	SState GetState() override {
		SState state;
		for (int i = 0; i < 3; ++i)
			state.m_aWords[i] = UI16(m_aState[i]);
		return state;
	}
	void SetState(const SState& state) override {
		for (int i = 0; i < 3; ++i)
			m_aState[i] = state.m_aWords[i];
	}

private:
	UI32 m_uiSeed = 0;
	unsigned short m_aState[3] = {0x330E, 0, 0};
};

struct SCampaignRandom {
	bool m_bFixed = false;
	UI32 m_uiSeed = 0;
	CCampaignRandomDevice m_Device;
};

SCampaignRandom& Shared() {
	static SCampaignRandom s_Random;
	return s_Random;
}

} // namespace

void SetCampaignSeed(UI32 seed) {
	SCampaignRandom& random = Shared();
	random.m_bFixed = true;
	random.m_uiSeed = seed;
	random.m_Device.Seed(seed);
}

void ClearCampaignSeed() { Shared().m_bFixed = false; }

bool HasCampaignSeed() { return Shared().m_bFixed; }

CMathDevice* CampaignRandom() {
	SCampaignRandom& random = Shared();
	// Chosen anew at each call, so a pointer kept across SetCampaignSeed or ClearCampaignSeed may
	// name the other generator.
	return random.m_bFixed ? &random.m_Device : GetMathDevice();
}

void RestartCampaignRandom() {
	SCampaignRandom& random = Shared();
	if (random.m_bFixed)
		random.m_Device.Seed(random.m_uiSeed);
}

} // namespace vorn
