/*
 * Fills the tables behind the shared easing curves and hands out pointers to them. The eased
 * curves are file statics built during static initialisation, while the shake waits for its first
 * caller. After construction nothing here changes a table.
 */
#include "game/ui/view/UICurves.h"

#include <cmath>

#include "engine/platform/MathDevice.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

template class TUITableCurve<256>;
template class TUITableCurve<12>;

namespace {

// The step of the tables: a quarter turn of the engine's pi over 255
// samples, in single precision as the curves were tuned.
const float s_fStep = UI_HALF_PI * (1.0f / 255.0f);

// Samples a quarter sine wave, reshapes it and then pins both ends, so rounding cannot leave a
// finished fade short of 1.
template <typename F> void FillEased(float* pTable, F shape) {
	for (int i = 0; i < 256; ++i)
		pTable[i] = shape(std::sin(static_cast<float>(i) * s_fStep));
	pTable[0] = 0.0f;
	pTable[255] = 1.0f;
}

float Power(float f, int n) {
	float r = 1.0f;
	while (n-- > 0)
		r *= f;
	return r;
}

// Defined after s_fStep, which their constructors read. Static initialisers of other source files
// must not rely on these curves being built.
const UICurve_EaseOut1 s_EaseOut1;
const UICurve_EaseOut2 s_EaseOut2;
const UICurve_EaseOut3 s_EaseOut3;
const UICurve_EaseOut4 s_EaseOut4;
const UICurve_EaseInOut1 s_EaseInOut1;

} // namespace

UICurve_EaseOut1::UICurve_EaseOut1() {
	FillEased(m_afTable, [](float s) { return s; });
}
// Sample 128 has a sine of about 0.709 and becomes 1 - 0.291^2, about 0.915.
UICurve_EaseOut2::UICurve_EaseOut2() {
	FillEased(m_afTable, [](float s) { return 1.0f - Power(1.0f - s, 2); });
}
UICurve_EaseOut3::UICurve_EaseOut3() {
	FillEased(m_afTable, [](float s) { return 1.0f - Power(1.0f - s, 3); });
}
UICurve_EaseOut4::UICurve_EaseOut4() {
	FillEased(m_afTable, [](float s) { return 1.0f - Power(1.0f - s, 4); });
}
UICurve_EaseInOut1::UICurve_EaseInOut1() {
	for (int i = 0; i < 256; ++i)
		m_afTable[i] = 0.5f * std::sin(static_cast<float>(i) * 2.0f * s_fStep - UI_HALF_PI) + 0.5f;
	m_afTable[0] = 0.0f;
	m_afTable[255] = 1.0f;
}

UICurve_Shake1::UICurve_Shake1() {
	m_afTable[0] = 0.0f;
	for (int i = 1; i <= 10; ++i) {
		const float f = RandFloat(0.25f, 1.0f);
		m_afTable[i] = (i & 1) ? f : -f;
	}
	m_afTable[11] = 0.0f;
}

const UICurve_EaseOut1* GetCurveEaseOut1() { return &s_EaseOut1; }
const UICurve_EaseOut2* GetCurveEaseOut2() { return &s_EaseOut2; }
const UICurve_EaseOut3* GetCurveEaseOut3() { return &s_EaseOut3; }
const UICurve_EaseOut4* GetCurveEaseOut4() { return &s_EaseOut4; }
const UICurve_EaseInOut1* GetCurveEaseInOut1() { return &s_EaseInOut1; }

const UICurve_Shake1* GetCurveShake1() {
	// A local static puts the RandFloat calls off until the first use.
	static const UICurve_Shake1 s_Shake;
	return &s_Shake;
}

} // namespace vorn
