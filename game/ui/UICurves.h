/*
 * UICurves.h: the interface's easing curves, each a table sampled once and
 * read by linear or cubic lookup, so an eased value costs a few table reads.
 * Views fade with EaseOut2; screens slide, scale and fade with the others,
 * and wobble with the short random shake. The curves live for the whole
 * run and are read on the main thread only.
 */
#pragma once

namespace vorn {

class IUICurve {
public:
	virtual ~IUICurve() {}
	// Linear lookup; t at or beyond an end gives that end's value.
	virtual float Evaluate(float t) const = 0;
	// Four-point cubic lookup through the two neighbouring samples.
	virtual float EvaluateSmooth(float t) const = 0;
};

// Samples at t = i / (N - 1).
template <int N> class TUITableCurve : public IUICurve {
public:
	static constexpr int COUNT = N;
	float Evaluate(float t) const override;
	float EvaluateSmooth(float t) const override;
	float GetSample(int i) const { return m_afTable[i]; }

protected:
	float m_afTable[N] = {};
};

// sin(i * s), s = (3.1415 / 2) / 255.
class UICurve_EaseOut1 : public TUITableCurve<256> {
public:
	UICurve_EaseOut1();
};
// 1 - (1 - sin(i * s))^2.
class UICurve_EaseOut2 : public TUITableCurve<256> {
public:
	UICurve_EaseOut2();
};
// 1 - (1 - sin(i * s))^3.
class UICurve_EaseOut3 : public TUITableCurve<256> {
public:
	UICurve_EaseOut3();
};
// 1 - (1 - sin(i * s))^4.
class UICurve_EaseOut4 : public TUITableCurve<256> {
public:
	UICurve_EaseOut4();
};
// 0.5 sin(i * 2s - pi / 2) + 0.5.
class UICurve_EaseInOut1 : public TUITableCurve<256> {
public:
	UICurve_EaseInOut1();
};
// At rest at both ends, ten random amplitudes in [0.25, 1) of alternating
// sign between them; read with EvaluateSmooth.
class UICurve_Shake1 : public TUITableCurve<12> {
public:
	UICurve_Shake1();
};

const IUICurve* GetCurveEaseOut1();
const IUICurve* GetCurveEaseOut2();
const IUICurve* GetCurveEaseOut3();
const IUICurve* GetCurveEaseOut4();
const IUICurve* GetCurveEaseInOut1();
// Built by the first call, which draws its amplitudes from the platform's
// random numbers; the same shake is kept for the rest of the run.
const IUICurve* GetCurveShake1();

} // namespace vorn
