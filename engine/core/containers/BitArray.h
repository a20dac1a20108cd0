/*
 * BitArray.h: fixed-size bit sets. TBitArray<N> holds N flags in 32-bit
 * words; CFlag is the one-word flag base of bodies and particle materials.
 * Plain values, no allocation; indexes past the end read as clear and are
 * not written.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

template <UI32 N> class TBitArray {
	static_assert(N > 0);

public:
	static constexpr UI32 WORDS = (N + 31) / 32;

	TBitArray() { ClearAll(); }

	bool IsSet(UI32 i) const { return i < N && (m_aBit[i >> 5] & (1u << (i & 31))) != 0; }
	void Set(UI32 i, bool on = true) {
		if (i >= N)
			return;
		if (on)
			m_aBit[i >> 5] |= 1u << (i & 31);
		else
			m_aBit[i >> 5] &= ~(1u << (i & 31));
	}
	void Clear(UI32 i) { Set(i, false); }
	void ClearAll() {
		for (UI32& w : m_aBit)
			w = 0;
	}

	UI32 m_aBit[WORDS];
};

class CFlag {
public:
	CFlag() : m_bfFlags(0) {}

	// True when any bit of mask is set.
	bool HasFlag(UI32 mask) const { return (m_bfFlags & mask) != 0; }
	void SetFlag(UI32 mask, bool on = true) {
		if (on)
			m_bfFlags |= mask;
		else
			m_bfFlags &= ~mask;
	}
	void ClearFlag(UI32 mask) { m_bfFlags &= ~mask; }
	UI32 GetFlags() const { return m_bfFlags; }
	void SetFlags(UI32 flags) { m_bfFlags = flags; }

	UI32 m_bfFlags;
};

} // namespace vorn
