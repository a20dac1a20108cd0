/*
 * MathDevice.h: the one random source of the game. CMathDevice is the
 * interface over the C library's 48-bit generator (srand48, lrand48,
 * mrand48); a few non-virtual helpers draw integers and floats in ranges, and
 * the free functions Rand* fetch the process-wide device themselves.
 * Campaign generation, card draws, operatives, missions, effects and UI
 * animation all draw from it: the order of the calls decides every later
 * number, so a helper that needs no number (RandomInt below 2) draws none.
 * The generator is process-wide and unlocked: main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CMathDevice {
public:
	virtual ~CMathDevice() {}

	// Stores the seed and reseeds the generator.
	virtual void Seed(UI32 uiSeed) = 0;
	virtual UI32 GetSeed() const = 0;
	// Uniform over the whole signed 32-bit range.
	virtual I32 RandomSigned32() = 0;
	// Non-negative, below 2^31.
	virtual I32 Random31() = 0;
	// One of the 65536 values 0, 1/65536 ... 65535/65536.
	virtual Real RandomUnit() = 0;

	// The generator's whole state: put back after draws that must not move
	// the sequence the campaign draws from. A device without a state of its
	// own keeps none.
	struct SState {
		UI16 m_aWords[3] = {0, 0, 0};
	};
	virtual SState GetState() { return SState(); }
	virtual void SetState(const SState& state) { (void)state; }

	// 0 without drawing when n < 2; otherwise in [0, n).
	UI32 RandomInt(UI32 n);
	// lo = min(a, b), hi = max(a, b): lo without drawing when hi - lo is below
	// 2, otherwise in [lo, hi). Computed in 32-bit unsigned arithmetic, so a
	// range wider than the signed type still answers inside it.
	I32 RandomIntRange(I32 a, I32 b);
	// In [0, x) for positive x.
	Real RandomFloat(Real x);
	// In [a, b) for a below b.
	Real RandomFloatRange(Real a, Real b);
};

namespace ios {

class CMathDeviceIOS : public CMathDevice {
public:
	static constexpr UI32 INITIAL_SEED = 0x1248CAFE;

	// Seeds the generator with INITIAL_SEED.
	CMathDeviceIOS();

	void Seed(UI32 uiSeed) override;
	UI32 GetSeed() const override { return m_uiSeed; }
	I32 RandomSigned32() override;
	I32 Random31() override;
	Real RandomUnit() override;
	SState GetState() override;
	void SetState(const SState& state) override;

private:
	UI32 m_uiSeed;
};

} // namespace ios

// The random seed of the start-up settings; the process-wide device is
// seeded with it when it is first used.
constexpr UI32 MATH_START_SEED = 1;

// The process-wide device, made and seeded with MATH_START_SEED on first use.
CMathDevice* GetMathDevice();

// RandomFloatRange(a, b) of the process-wide device.
Real RandFloat(Real a, Real b);
// RandomFloatRange(-1, 1): never 1.0, at least -1.0.
Real RandSigned();
// a + RandomInt(b - a + 1), the count taken as unsigned (it wraps when b + 1
// is below a); a without drawing when the count is below 2.
I32 RandIntBetween(I32 a, I32 b);
// RandomInt(n).
UI32 RandInt(UI32 n);
// RandomIntRange(a, b + 1): for a <= b an integer in [a, b].
I32 RandIntRange(I32 a, I32 b);

} // namespace vorn
