/*
 * Draws integers and floats in ranges from the C library's 48-bit generator. The range helpers
 * rest on Random31 and RandomUnit, and the free functions pass their calls to one shared device.
 * The generator's state lives in the C library and not in the object, so two devices would disturb
 * each other's sequence.
 */
#include "engine/platform/MathDevice.h"

#include <stdlib.h>

namespace vorn {

UI32 CMathDevice::RandomInt(UI32 n) {
	if (n < 2)
		return 0;
	return UI32(Random31()) % n;
}

I32 CMathDevice::RandomIntRange(I32 a, I32 b) {
	const I32 lo = a < b ? a : b;
	const I32 hi = a < b ? b : a;
	const UI32 span = UI32(hi) - UI32(lo);
	if (span < 2)
		return lo;
	// lo + draw may pass the signed range on the way (lo far below 0, span
	// above 2^31): the sum is taken modulo 2^32 and lands back inside [lo, hi).
	return I32(UI32(lo) + UI32(Random31()) % span);
}

Real CMathDevice::RandomFloat(Real x) { return RandomUnit() * x; }

Real CMathDevice::RandomFloatRange(Real a, Real b) { return a + (b - a) * RandomUnit(); }

namespace ios {

CMathDeviceIOS::CMathDeviceIOS() : m_uiSeed(INITIAL_SEED) { srand48(long(m_uiSeed)); }

void CMathDeviceIOS::Seed(UI32 uiSeed) {
	m_uiSeed = uiSeed;
	srand48(long(uiSeed));
}

I32 CMathDeviceIOS::RandomSigned32() { return I32(mrand48()); }

CMathDevice::SState CMathDeviceIOS::GetState() {
	// seed48 answers the state it replaces: it is read, then put back.
	unsigned short probe[3] = {0, 0, 0};
	// The answer points into the library's own buffer, which the next seed48 overwrites, so the
	// words are copied before they are put back.
	const unsigned short* pOld = seed48(probe);
	SState state;
	unsigned short words[3] = {pOld[0], pOld[1], pOld[2]};
	for (int i = 0; i < 3; ++i)
		state.m_aWords[i] = UI16(words[i]);
	seed48(words);
	return state;
}

// The stored seed does not change, so GetSeed still gives the value last passed to Seed.
void CMathDeviceIOS::SetState(const SState& state) {
	unsigned short words[3] = {state.m_aWords[0], state.m_aWords[1], state.m_aWords[2]};
	seed48(words);
}

I32 CMathDeviceIOS::Random31() { return I32(lrand48()); }

Real CMathDeviceIOS::RandomUnit() {
	CMathDevice* pSelf = this;
	// The low 16 bits of one draw: at most 65535/65536, so the result stays below 1.
	return Real(UI32(pSelf->Random31()) & 0xFFFFu) * (1.0f / 65536.0f);
}

} // namespace ios

CMathDevice* GetMathDevice() {
	static ios::CMathDeviceIOS* s_pDevice = [] {
		static ios::CMathDeviceIOS device;
		device.Seed(MATH_START_SEED);
		return &device;
	}();
	return s_pDevice;
}

Real RandFloat(Real a, Real b) { return GetMathDevice()->RandomFloatRange(a, b); }

Real RandSigned() { return GetMathDevice()->RandomFloatRange(-1.0f, 1.0f); }

I32 RandIntBetween(I32 a, I32 b) {
	CMathDevice* pDevice = GetMathDevice();
	// For a = 3 and b = 5 the count is 3, giving 3, 4 or 5.
	const UI32 count = UI32(b) - UI32(a) + 1u;
	return I32(UI32(a) + pDevice->RandomInt(count));
}

UI32 RandInt(UI32 n) { return GetMathDevice()->RandomInt(n); }

I32 RandIntRange(I32 a, I32 b) { return GetMathDevice()->RandomIntRange(a, I32(UI32(b) + 1u)); }

} // namespace vorn
