/*
 * Fixed.h: TFixed, the engine's fixed-point number (Fixed: 16.16 in a signed
 * 32-bit word), used by the fixed-point vector and matrix values of scene
 * resources and by legacy streams. Arithmetic saturates instead of wrapping,
 * since the words come from data.
 */
#pragma once

#include "engine/core/math/Saturate.h"
#include "engine/core/Types.h"

#include <type_traits>

namespace vorn {

template <typename I = int, int FRAC = 16> class TFixed {
	static_assert(std::is_integral_v<I> && std::is_signed_v<I> && sizeof(I) <= 4 && FRAC > 0 && FRAC < 31);

public:
	static constexpr I ONE = I(1) << FRAC;

	TFixed() : m_iRaw(0) {}

	static TFixed FromRaw(I raw) {
		TFixed f;
		f.m_iRaw = raw;
		return f;
	}
	// value x 2^FRAC truncated toward zero; NaN gives 0, out-of-range values clamp.
	static TFixed FromFloat(float value) { return FromRaw(SatFromReal<I>(double(value) * double(ONE))); }
	static TFixed FromInt(I value) { return FromRaw(SatCast<I>(I64(value) * ONE)); }

	float ToFloat() const { return float(m_iRaw) * (1.0f / float(ONE)); }
	// Truncated toward zero: sign x (|raw| >> FRAC).
	I ToInt() const {
		const UI32 mag = m_iRaw < 0 ? 0u - UI32(m_iRaw) : UI32(m_iRaw);
		const I whole = I(mag >> FRAC);
		return m_iRaw < 0 ? I(-whole) : whole;
	}

	TFixed operator+(TFixed o) const { return FromRaw(SatAdd<I>(m_iRaw, o.m_iRaw)); }
	TFixed operator-(TFixed o) const { return FromRaw(SatSub<I>(m_iRaw, o.m_iRaw)); }
	TFixed operator-() const { return FromRaw(SatSub<I>(0, m_iRaw)); }
	TFixed operator*(TFixed o) const { return FromRaw(SatCast<I>((I64(m_iRaw) * I64(o.m_iRaw)) >> FRAC)); }
	TFixed& operator+=(TFixed o) { return *this = *this + o; }
	TFixed& operator-=(TFixed o) { return *this = *this - o; }
	TFixed& operator*=(TFixed o) { return *this = *this * o; }

	bool operator==(TFixed o) const { return m_iRaw == o.m_iRaw; }
	bool operator!=(TFixed o) const { return m_iRaw != o.m_iRaw; }
	bool operator<(TFixed o) const { return m_iRaw < o.m_iRaw; }

	// The value x 2^FRAC.
	I m_iRaw;
};

typedef TFixed<int, 16> Fixed;

} // namespace vorn
