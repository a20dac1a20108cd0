/*
 * Matrix.h: the 3x3, 4x3 and 4x4 matrices (Matrix33f/x, Matrix43f/x,
 * TMatrix44), plain records of values in row order. Points are row vectors:
 * rows 0 to 2 are the axes, row 3 of a 4x3 or 4x4 is the translation, and a
 * product A * B applies A first, then B. A default matrix is all zero.
 */
#pragma once

#include "engine/core/io/Log.h"
#include "engine/core/math/Vector.h"

namespace vorn {

// The storage and row access that the 3x3 and 4x3 matrices share: ROWS rows
// of three values in row order, nothing else (the streams read and write the
// values as they lie).
template <typename T, typename M, int ROWS> struct TMatrixRows {
	typedef TVector3<T, M> Vector;

	T m_aValue[ROWS * 3];

	TMatrixRows() {
		for (T& v : m_aValue)
			v = M::Zero();
	}

	T& operator()(int row, int col) { return m_aValue[row * 3 + col]; }
	const T& operator()(int row, int col) const { return m_aValue[row * 3 + col]; }
	Vector Row(int i) const { return Vector(m_aValue[i * 3], m_aValue[i * 3 + 1], m_aValue[i * 3 + 2]); }
	void SetRow(int i, const Vector& v) {
		m_aValue[i * 3] = v.x;
		m_aValue[i * 3 + 1] = v.y;
		m_aValue[i * 3 + 2] = v.z;
	}

	bool operator==(const TMatrixRows& o) const {
		for (int i = 0; i < ROWS * 3; ++i)
			if (!(m_aValue[i] == o.m_aValue[i]))
				return false;
		return true;
	}
	bool operator!=(const TMatrixRows& o) const { return !(*this == o); }

protected:
	void SetAxesIdentity() { m_aValue[0] = m_aValue[4] = m_aValue[8] = M::One(); }
};

template <typename T, typename M> struct TMatrix33 : TMatrixRows<T, M, 3> {
	typedef TMatrixRows<T, M, 3> Base;
	typedef typename Base::Vector Vector;
	using Base::Row;
	using Base::SetRow;

	static TMatrix33 Identity() {
		TMatrix33 r;
		r.SetAxesIdentity();
		return r;
	}

	// v.x * row0 + v.y * row1 + v.z * row2.
	Vector Transform(const Vector& v) const { return Row(0) * v.x + Row(1) * v.y + Row(2) * v.z; }
	// This transform, then other.
	TMatrix33 operator*(const TMatrix33& o) const {
		TMatrix33 r;
		for (int i = 0; i < 3; ++i)
			r.SetRow(i, o.Transform(Row(i)));
		return r;
	}
};

// Rows 0 to 2: the axes; values 9 to 11: the translation.
template <typename T, typename M> struct TMatrix43 : TMatrixRows<T, M, 4> {
	typedef TMatrixRows<T, M, 4> Base;
	typedef typename Base::Vector Vector;
	using Base::Row;
	using Base::SetRow;

	static TMatrix43 Identity() {
		TMatrix43 r;
		r.SetAxesIdentity();
		return r;
	}

	// A direction: the axes only.
	Vector TransformVector(const Vector& v) const { return Row(0) * v.x + Row(1) * v.y + Row(2) * v.z; }
	// A point: p.x * row0 + p.y * row1 + p.z * row2 + row3.
	Vector TransformPoint(const Vector& p) const { return TransformVector(p) + Row(3); }

	// This transform, then other: rows 0 to 2 are this axes carried by other's
	// axes, row 3 is this translation carried through other.
	TMatrix43 operator*(const TMatrix43& o) const {
		TMatrix43 r;
		for (int i = 0; i < 3; ++i)
			r.SetRow(i, o.TransformVector(Row(i)));
		r.SetRow(3, o.TransformPoint(Row(3)));
		return r;
	}
};

// Float only. The fourth column is 0, 0, 0, 1 for transforms.
template <typename T = float, typename M = TMathFloat<T>> struct TMatrix44 {
	typedef TVector3<T, M> Vector;

	T m_aValue[16];

	TMatrix44() {
		for (T& v : m_aValue)
			v = M::Zero();
	}
	static TMatrix44 Identity() {
		TMatrix44 r;
		r.m_aValue[0] = r.m_aValue[5] = r.m_aValue[10] = r.m_aValue[15] = M::One();
		return r;
	}

	T& operator()(int row, int col) { return m_aValue[row * 4 + col]; }
	const T& operator()(int row, int col) const { return m_aValue[row * 4 + col]; }
	// The first three values of a row.
	Vector Row(int i) const { return Vector(m_aValue[i * 4], m_aValue[i * 4 + 1], m_aValue[i * 4 + 2]); }

	// A 4x3 transform widened with the fourth column (0, 0, 0, 1).
	template <typename M43> static TMatrix44 FromMatrix43(const M43& m) {
		TMatrix44 r;
		for (int row = 0; row < 4; ++row) {
			for (int col = 0; col < 3; ++col)
				r.m_aValue[row * 4 + col] = T(m(row, col));
			r.m_aValue[row * 4 + 3] = row == 3 ? M::One() : M::Zero();
		}
		return r;
	}

	// This matrix, then other: element (r, c) is the sum over k of
	// this(r, k) * other(k, c).
	TMatrix44 operator*(const TMatrix44& o) const {
		TMatrix44 r;
		for (int row = 0; row < 4; ++row)
			for (int col = 0; col < 4; ++col) {
				T sum = M::Zero();
				for (int k = 0; k < 4; ++k)
					sum = sum + m_aValue[row * 4 + k] * o.m_aValue[k * 4 + col];
				r.m_aValue[row * 4 + col] = sum;
			}
		return r;
	}

	Vector TransformPoint(const Vector& p) const { return Row(0) * p.x + Row(1) * p.y + Row(2) * p.z + Row(3); }

	// Per axis: ((p - translation) . axis) / |axis|^2 minus the row's fourth
	// value; a degenerate axis gives 0 minus the fourth value.
	Vector ApplyInverse(const Vector& p) const {
		static const char* const s_aMessage[3] = {"TMatrix44::ApplyInverse: Size too small in x.\n",
												   "TMatrix44::ApplyInverse: Size too small in y.\n",
												   "TMatrix44::ApplyInverse: Size too small in z.\n"};
		const Vector d = p - Row(3);
		T out[3];
		for (int i = 0; i < 3; ++i) {
			const Vector axis = Row(i);
			const T lenSq = axis.LengthSq();
			T c = M::Zero();
			if (lenSq < M::FromFloat(0.0001f))
				DebugPrint("%s", s_aMessage[i]);
			else
				c = d.Dot(axis) / lenSq;
			out[i] = c - m_aValue[i * 4 + 3];
		}
		return Vector(out[0], out[1], out[2]);
	}

	// As ApplyInverse for a direction: no translation, no fourth values.
	Vector ApplyRotInverse(const Vector& v) const {
		static const char* const s_aMessage[3] = {"TMatrix44::ApplyRotInverse: Size too small in x.\n",
												   "TMatrix44::ApplyRotInverse: Size too small in y.\n",
												   "TMatrix44::ApplyRotInverse: Size too small in z.\n"};
		T out[3];
		for (int i = 0; i < 3; ++i) {
			const Vector axis = Row(i);
			const T lenSq = axis.LengthSq();
			out[i] = M::Zero();
			if (lenSq < M::FromFloat(0.0001f))
				DebugPrint("%s", s_aMessage[i]);
			else
				out[i] = v.Dot(axis) / lenSq;
		}
		return Vector(out[0], out[1], out[2]);
	}
};

typedef TMatrix33<float, TMathFloat<float>> Matrix33f;
typedef Matrix33f Matrix33;
typedef TMatrix33<Fixed, TMathFixed<Fixed>> Matrix33x;
typedef TMatrix43<float, TMathFloat<float>> Matrix43f;
typedef Matrix43f Matrix43;
typedef TMatrix43<Fixed, TMathFixed<Fixed>> Matrix43x;

} // namespace vorn
