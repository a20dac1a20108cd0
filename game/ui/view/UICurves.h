/*
 * UICurves.h: the interface's easing curves, each a table sampled once and
 * read by linear or cubic lookup, so an eased value costs a few table reads.
 * Views fade with EaseOut2; screens slide, scale and fade with the others,
 * and wobble with the short random shake. The curves live for the whole
 * run and are read on the main thread only.
 */
#pragma once

#include <algorithm>

namespace vorn {

class IUICurve {
public:
	virtual ~IUICurve() {}
	// Linear lookup; t at or beyond an end gives that end's value.
	virtual float Evaluate(float t) const = 0;
	// Four-point cubic lookup through the two neighbouring samples.
	virtual float EvaluateSmooth(float t) const = 0;
};

// Samples at t = i / (N - 1). The lookups are inline so that a caller
// holding the curve's own class reads the table without a call.
template <int N> class TUITableCurve : public IUICurve {
public:
	static constexpr int COUNT = N;
	float Evaluate(float t) const override {
		const float x = t * static_cast<float>(N - 1);
		if (!(x > 0.0f)) // NaN reads as the start
			return m_afTable[0];
		if (x >= static_cast<float>(N - 1))
			return m_afTable[N - 1];
		const int i = static_cast<int>(x);
		const float f = x - static_cast<float>(i);
		return m_afTable[i] + f * (m_afTable[i + 1] - m_afTable[i]);
	}
	float EvaluateSmooth(float t) const override {
		const float x = t * static_cast<float>(N - 1);
		if (!(x > 0.0f))
			return m_afTable[0];
		if (x >= static_cast<float>(N - 1))
			return m_afTable[N - 1];
		const int i = static_cast<int>(x);
		const float f = x - static_cast<float>(i);
		const float p0 = m_afTable[std::max(i - 1, 0)];
		const float p1 = m_afTable[i];
		const float p2 = m_afTable[i + 1];
		const float p3 = m_afTable[std::min(i + 2, N - 1)];
		const float a = p3 - p2 - p0 + p1;
		const float b = p0 - p1 - a;
		const float c = p2 - p0;
		return p1 + c * f + b * f * f + a * f * f * f;
	}
	float GetSample(int i) const { return m_afTable[i]; }

protected:
	float m_afTable[N] = {};
};

// sin(i * s), s = (3.1415 / 2) / 255.
class UICurve_EaseOut1 final : public TUITableCurve<256> {
public:
	UICurve_EaseOut1();
};
// 1 - (1 - sin(i * s))^2.
class UICurve_EaseOut2 final : public TUITableCurve<256> {
public:
	UICurve_EaseOut2();
};
// 1 - (1 - sin(i * s))^3.
class UICurve_EaseOut3 final : public TUITableCurve<256> {
public:
	UICurve_EaseOut3();
};
// 1 - (1 - sin(i * s))^4.
class UICurve_EaseOut4 final : public TUITableCurve<256> {
public:
	UICurve_EaseOut4();
};
// 0.5 sin(i * 2s - pi / 2) + 0.5.
class UICurve_EaseInOut1 final : public TUITableCurve<256> {
public:
	UICurve_EaseInOut1();
};
// At rest at both ends, ten random amplitudes in [0.25, 1) of alternating
// sign between them; read with EvaluateSmooth.
class UICurve_Shake1 final : public TUITableCurve<12> {
public:
	UICurve_Shake1();
};

const UICurve_EaseOut1* GetCurveEaseOut1();
const UICurve_EaseOut2* GetCurveEaseOut2();
const UICurve_EaseOut3* GetCurveEaseOut3();
const UICurve_EaseOut4* GetCurveEaseOut4();
const UICurve_EaseInOut1* GetCurveEaseInOut1();
// Built by the first call, which draws its amplitudes from the platform's
// random numbers; the same shake is kept for the rest of the run.
const UICurve_Shake1* GetCurveShake1();

} // namespace vorn
