/*
 * Saturate.h: integer arithmetic on values that come from outside (files,
 * streams, console lines). Results clamp at the type's limits instead of
 * wrapping, and reals are checked for finiteness before conversion.
 */
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace vorn {

template <typename T> constexpr T SatAdd(T a, T b) {
	T r;
	if (__builtin_add_overflow(a, b, &r))
		return (std::is_signed_v<T> && b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
	return r;
}

template <typename T> constexpr T SatSub(T a, T b) {
	T r;
	if (__builtin_sub_overflow(a, b, &r))
		return (std::is_signed_v<T> && b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
	return r;
}

template <typename T> constexpr T SatMul(T a, T b) {
	T r;
	if (__builtin_mul_overflow(a, b, &r))
		return (std::is_signed_v<T> && ((a < 0) != (b < 0))) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
	return r;
}

// Real to integer, truncated toward zero: NaN gives 0, out-of-range values and
// infinities clamp to the limits of T.
template <typename T, typename R> T SatFromReal(R v) {
	static_assert(std::is_integral_v<T> && std::is_floating_point_v<R>);
	if (std::isnan(v))
		return 0;
	if (v <= R(std::numeric_limits<T>::min()))
		return std::numeric_limits<T>::min();
	if (v >= R(std::numeric_limits<T>::max()))
		return std::numeric_limits<T>::max();
	return T(v);
}

// Any integer to T, clamped.
template <typename T, typename S> constexpr T SatCast(S v) {
	static_assert(std::is_integral_v<T> && std::is_integral_v<S>);
	if (std::cmp_less(v, std::numeric_limits<T>::min()))
		return std::numeric_limits<T>::min();
	if (std::cmp_greater(v, std::numeric_limits<T>::max()))
		return std::numeric_limits<T>::max();
	return T(v);
}

} // namespace vorn
