/*
 * Turns 4x4 pixel blocks into ETC1 blocks by one of two routes. A block of one colour is solved by
 * lookup in static tables, which InitETC1Encoder must have filled first. Other blocks go through
 * CETC1SubblockSearch, one search per half for each combination of flip and colour mode: Setup
 * gathers the average and the brightness order, Search proposes base colours and TryColor scores
 * them. EncodeETC1Block then packs the combination with the lowest total error. Comparisons on
 * both routes are strict, so the order in which candidates are tried decides ties.
 */
#include "engine/render/image/ETC1Encoder.h"

#include <cstring>

namespace vorn {

namespace {

// The standard's modifier rows, each sorted ascending {-b, -a, +a, +b}; a
// selector indexes such a row.
constexpr I32 s_aModifiers[8][4] = {{-8, -2, 2, 8},	  {-17, -5, 5, 17},	  {-29, -9, 9, 29},	  {-42, -13, 13, 42},
									{-60, -18, 18, 60}, {-80, -24, 24, 80}, {-106, -33, 33, 106}, {-183, -47, 47, 183}};
// Selector to the standard's pixel index (the most negative value is index 3).
constexpr UI32 s_aSelectorToIndex[4] = {3, 2, 0, 1};

// The lists for 0 and 255 fill this exactly: two selectors of one sign x 8 rows x 2 modes = 32
// entries.
constexpr UI32 MAX_CONFIGS = 32;
// No configuration can equal this: with p at most 31 the largest is 0x1F3F.
constexpr UI16 CONFIG_END = 0xFFFF;

// Per 8-bit value, the configurations that decode to it (see InitETC1Encoder),
// ended by CONFIG_END; and the inverse table.
UI16 s_aConfigs[256][MAX_CONFIGS + 1];
// Nearest packed value for a wanted colour, with the distance in the high byte and the packed
// value in the low one. Selector 2, row 0, mode 0 and colour 100 give 0x0406: 6 * 17 + 2 = 104 is
// 4 away, while p = 5 gives 87.
UI16 s_aInverse[4 * 8 * 2 * 256];
bool s_bInitialised = false;

// Widens by repeating the top bits: mode 1 takes 5 bits (12 gives 99), mode 0 takes 4 (6 gives
// 102).
inline I32 Expand(UI32 p, UI32 mode) { return mode ? I32((p << 3) | (p >> 2)) : I32(p * 17); }
inline I32 ClampChannel(I32 v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline UI32 InverseIndex(UI32 selector, UI32 row, UI32 mode, UI32 colour) {
	return ((selector * 8 + row) * 2 + mode) * 256 + colour;
}
inline UI16 MakeConfig(UI32 mode, UI32 row, UI32 selector, UI32 p) {
	return UI16(mode | (row << 1) | (selector << 4) | (p << 8));
}
// Orders configurations by mode, row, packed value, then selector.
inline UI32 ConfigOrder(UI16 x) { return ((x & 1u) << 24) | (((x >> 1) & 7u) << 16) | ((x >> 8u) << 8) | ((x >> 4) & 3u); }

void BuildConfigLists() {
	for (UI32 v = 0; v < 256; ++v) {
		UI32 n = 0;
		UI16* pList = s_aConfigs[v];
		for (UI32 mode = 0; mode < 2; ++mode) {
			const UI32 limit = mode ? 31 : 15;
			for (UI32 row = 0; row < 8; ++row) {
				// Clamping only ever yields 0 or 255, so values in between can be compared
				// unclamped.
				if (v != 0 && v != 255) {
					for (UI32 p = 0; p <= limit; ++p)
						for (UI32 s = 0; s < 4; ++s)
							if (Expand(p, mode) + s_aModifiers[row][s] == I32(v) && n < MAX_CONFIGS)
								pList[n++] = MakeConfig(mode, row, s, p);
				} else {
					for (UI32 s = 0; s < 4; ++s)
						for (UI32 p = 0; p <= limit; ++p)
							if (ClampChannel(Expand(p, mode) + s_aModifiers[row][s]) == I32(v)) {
								if (n < MAX_CONFIGS)
									pList[n++] = MakeConfig(mode, row, s, p);
								// Keep only the lowest p that saturates. In row 7, selector 3,
								// mode 0, p = 5 gives 85 + 183 = 268, clamped to 255; 6 to 15
								// would repeat it.
								break;
							}
				}
			}
		}
		// Insertion sort into the list order (the extremes were gathered by selector).
		for (UI32 i = 1; i < n; ++i) {
			const UI16 x = pList[i];
			UI32 j = i;
			for (; j > 0 && ConfigOrder(pList[j - 1]) > ConfigOrder(x); --j)
				pList[j] = pList[j - 1];
			pList[j] = x;
		}
		pList[n] = CONFIG_END;
	}
}

inline UI32 Square(I32 v) { return UI32(v * v); }

inline UI32 PixelError(const byte* p, const I32 aColour[3]) {
	return Square(I32(p[0]) - aColour[0]) + Square(I32(p[1]) - aColour[1]) + Square(I32(p[2]) - aColour[2]);
}

// Takes a configuration that hits one channel to within 1, then lets s_aInverse find the closest
// packed values of the other two under the same mode, row and selector. The lists end only at
// CONFIG_END, so the tables must be built before the first call.
UI32 EncodeSingleColour(byte* pDest, const byte* pPixel) {
	static constexpr UI32 s_aOthers[3][2] = {{1, 2}, {2, 0}, {0, 1}};
	UI32 bestError = 0xFFFFFFFFu;
	UI32 bestChannel = 0;
	UI16 bestConfig = 0;
	UI32 aBestOther[2] = {0, 0};
	for (UI32 i = 0; i < 3 && bestError != 0; ++i) {
		const I32 channel = pPixel[i];
		for (I32 offset = -1; offset <= 1 && bestError != 0; ++offset) {
			const I32 c = ClampChannel(channel + offset);
			for (const UI16* px = s_aConfigs[c]; *px != CONFIG_END; ++px) {
				const UI32 mode = *px & 1, row = (*px >> 1) & 7, selector = (*px >> 4) & 3;
				const UI16 o1 = s_aInverse[InverseIndex(selector, row, mode, pPixel[s_aOthers[i][0]])];
				const UI16 o2 = s_aInverse[InverseIndex(selector, row, mode, pPixel[s_aOthers[i][1]])];
				// Error of a single pixel; the high bytes are the distances stored by
				// InitETC1Encoder.
				const UI32 error = Square(c - channel) + Square(o1 >> 8) + Square(o2 >> 8);
				if (error < bestError) {
					bestError = error;
					bestChannel = i;
					bestConfig = *px;
					aBestOther[0] = o1 & 0xFF;
					aBestOther[1] = o2 & 0xFF;
					if (error == 0)
						break;
				}
			}
		}
	}
	const UI32 mode = bestConfig & 1, row = (bestConfig >> 1) & 7, selector = (bestConfig >> 4) & 3;
	UI32 aPacked[3];
	aPacked[bestChannel] = bestConfig >> 8;
	aPacked[s_aOthers[bestChannel][0]] = aBestOther[0];
	aPacked[s_aOthers[bestChannel][1]] = aBestOther[1];
	// Both halves get the same colour: in mode 1 the low three bits stay 0 as a zero difference,
	// in mode 0 p * 17 puts p into both nibbles.
	for (UI32 c = 0; c < 3; ++c)
		pDest[c] = byte(mode ? aPacked[c] << 3 : aPacked[c] * 17);
	// row * 9 repeats the row for both halves: row 3 gives 27, binary 011 011.
	pDest[3] = byte(((row * 9) << 2) | (mode << 1));
	const UI32 index = s_aSelectorToIndex[selector];
	pDest[4] = pDest[5] = (index & 2) ? 0xFF : 0;
	pDest[6] = pDest[7] = (index & 1) ? 0xFF : 0;
	return 16 * bestError;
}

} // namespace

void InitETC1Encoder() {
	if (s_bInitialised)
		return;
	for (UI32 selector = 0; selector < 4; ++selector)
		for (UI32 row = 0; row < 8; ++row)
			for (UI32 mode = 0; mode < 2; ++mode) {
				const UI32 limit = mode ? 31 : 15;
				for (UI32 c = 0; c < 256; ++c) {
					UI32 bestDistance = 0xFFFFFFFFu, bestP = 0;
					for (UI32 p = 0; p <= limit; ++p) {
						const I32 d = ClampChannel(Expand(p, mode) + s_aModifiers[row][selector]) - I32(c);
						const UI32 distance = UI32(d < 0 ? -d : d);
						if (distance < bestDistance) {
							bestDistance = distance;
							bestP = p;
						}
					}
					s_aInverse[InverseIndex(selector, row, mode, c)] = UI16((bestDistance << 8) | bestP);
				}
			}
	BuildConfigLists();
	s_bInitialised = true;
}

void SortIndicesByKey(const UI16 aKeys[8], UI8 aIndices[8]) {
	UI8 aFrom[8], aTo[8];
	for (UI8 i = 0; i < 8; ++i)
		aFrom[i] = i;
	for (UI32 shift = 0; shift < 16; shift += 8) {
		// Low byte first: the pass over the high byte is stable, so it keeps the low-byte order
		// among equal high bytes.
		UI32 aCount[257] = {};
		// Counting one slot up makes aCount[k], after the running sum, the number of keys below k,
		// which is the first output place for k.
		for (UI32 i = 0; i < 8; ++i)
			++aCount[((aKeys[aFrom[i]] >> shift) & 0xFF) + 1];
		for (UI32 i = 1; i < 257; ++i)
			aCount[i] += aCount[i - 1];
		for (UI32 i = 0; i < 8; ++i)
			aTo[aCount[(aKeys[aFrom[i]] >> shift) & 0xFF]++] = aFrom[i];
		std::memcpy(aFrom, aTo, sizeof(aFrom));
	}
	std::memcpy(aIndices, aFrom, 8);
}

// ---- half-block search -----------------------------------------------------------

void CETC1SubblockSearch::LatticePoint(const float aValue[3], UI8 aOut[3]) const {
	for (UI32 c = 0; c < 3; ++c) {
		// Rounds to the nearest lattice step: 100 in 5-bit mode gives 12.16 + 0.5, cut to 12.
		// Search can pass targets below 0 or above 255, hence the clamps at both ends.
		const float f = aValue[c] * float(m_uiLimit) / 255.0f + 0.5f;
		UI32 v = f <= 0.0f ? 0u : UI32(f);
		aOut[c] = UI8(v > m_uiLimit ? m_uiLimit : v);
	}
}

void CETC1SubblockSearch::Setup(const byte* const apPixels[8], bool b5Bit, const UI8* pBase) {
	m_b5Bit = b5Bit;
	m_uiLimit = b5Bit ? 31 : 15;
	m_bHasBase = b5Bit && pBase;
	for (UI32 c = 0; c < 3; ++c)
		m_aBase[c] = pBase ? pBase[c] : 0;
	UI32 aSum[3] = {0, 0, 0};
	UI16 aLuma[8];
	for (UI32 i = 0; i < 8; ++i) {
		m_apPixels[i] = apPixels[i];
		for (UI32 c = 0; c < 3; ++c)
			aSum[c] += apPixels[i][c];
		aLuma[i] = UI16(apPixels[i][0] + apPixels[i][1] + apPixels[i][2]);
	}
	for (UI32 c = 0; c < 3; ++c)
		m_aAverage[c] = float(aSum[c]) * 0.125f;
	LatticePoint(m_aAverage, m_aAverageLattice);
	SortIndicesByKey(aLuma, m_aSorted);
	for (UI32 i = 0; i < 8; ++i)
		m_aSortedLuma[i] = aLuma[m_aSorted[i]];
	std::memset(&m_Best, 0, sizeof(m_Best));
	m_Best.uiError = 0xFFFFFFFFu;
	m_Best.bValid = false;
}

// Scores one base colour over the modifier rows and stores it in m_Best only if it beats what is
// there. False therefore means either out of reach of the base or no improvement.
bool CETC1SubblockSearch::TryColor(const UI8 aColour[3]) {
	if (m_bHasBase)
		for (UI32 c = 0; c < 3; ++c) {
			// The second colour is stored as a signed 3-bit difference, so a base of 10 admits 6
			// to 13.
			const I32 d = I32(aColour[c]) - I32(m_aBase[c]);
			if (d < -4 || d > 3)
				return false;
		}
	const UI32 mode = m_b5Bit ? 1 : 0;
	const I32 aScaled[3] = {Expand(aColour[0], mode), Expand(aColour[1], mode), Expand(aColour[2], mode)};
	UI32 trialError = 0xFFFFFFFFu;
	UI32 trialRow = 0;
	UI8 aTrialSelectors[8] = {};
	for (I32 row = 7; row >= 0; --row) {
		I32 aCandidate[4][3];
		I32 aIntensity[4];
		for (UI32 k = 0; k < 4; ++k) {
			aIntensity[k] = 0;
			for (UI32 c = 0; c < 3; ++c) {
				aCandidate[k][c] = ClampChannel(aScaled[c] + s_aModifiers[row][k]);
				aIntensity[k] += aCandidate[k][c];
			}
		}
		// Sums of neighbouring intensities are twice their midpoints; comparing them with twice
		// the luma avoids halves.
		const I32 aMid[3] = {aIntensity[0] + aIntensity[1], aIntensity[1] + aIntensity[2], aIntensity[2] + aIntensity[3]};
		UI8 aSelectors[8];
		const I32 lumaMax = m_aSortedLuma[7], lumaMin = m_aSortedLuma[0];
		if (2 * lumaMax < aMid[0]) {
			// The brightest pixel alone is this far off in summed channels, and a sum of squared
			// integers is at least that large, so the row cannot win. I64 keeps the initial
			// 0xFFFFFFFF positive.
			if (I64(aIntensity[0]) - lumaMax >= I64(trialError))
				continue;
			std::memset(aSelectors, 0, sizeof(aSelectors));
		} else if (2 * lumaMin >= aMid[2]) {
			if (I64(lumaMin) - aIntensity[3] >= I64(trialError))
				continue;
			std::memset(aSelectors, 3, sizeof(aSelectors));
		} else {
			UI8 selector = 0;
			for (UI32 i = 0; i < 8; ++i) {
				// Lumas and candidate intensities both ascend, so the selector never has to step
				// back. Selectors follow brightness alone; the error below is measured per
				// channel.
				while (selector < 3 && 2 * m_aSortedLuma[i] >= aMid[selector])
					++selector;
				aSelectors[m_aSorted[i]] = selector;
			}
		}
		UI32 error = 0;
		for (UI32 i = 0; i < 8; ++i)
			error += PixelError(m_apPixels[i], aCandidate[aSelectors[i]]);
		if (error < trialError) {
			trialError = error;
			trialRow = UI32(row);
			std::memcpy(aTrialSelectors, aSelectors, sizeof(aSelectors));
			if (error == 0)
				break;
		}
	}
	if (trialError >= m_Best.uiError)
		return false;
	m_Best.uiError = trialError;
	std::memcpy(m_Best.aColour, aColour, 3);
	m_Best.uiRow = UI8(trialRow);
	std::memcpy(m_Best.aSelectors, aTrialSelectors, sizeof(aTrialSelectors));
	m_Best.bValid = true;
	return true;
}

// Starts from the lattice point nearest the average, then refines at most twice. Each refinement
// holds the best row and selectors fixed and moves the base to cancel the mean shift they cause.
bool CETC1SubblockSearch::Search() {
	if (TryColor(m_aAverageLattice)) {
		const UI32 mode = m_b5Bit ? 1 : 0;
		for (UI32 refine = 0; refine < 2; ++refine) {
			I32 aSum[3] = {0, 0, 0};
			for (UI32 c = 0; c < 3; ++c) {
				// The shift is taken after clamping, since a saturated channel moves by less than
				// its modifier.
				const I32 scaled = Expand(m_Best.aColour[c], mode);
				for (UI32 i = 0; i < 8; ++i)
					aSum[c] += ClampChannel(scaled + s_aModifiers[m_Best.uiRow][m_Best.aSelectors[i]]) - scaled;
			}
			if (aSum[0] == 0 && aSum[1] == 0 && aSum[2] == 0)
				break;
			float aTarget[3];
			// With average 100, six pixels at +17 and two at -17, the sum is 68, so the target is
			// 100 - 8.5 = 91.5; in 5-bit mode the point moves from 12 to 11.
			for (UI32 c = 0; c < 3; ++c)
				aTarget[c] = m_aAverage[c] - float(aSum[c]) / 8.0f;
			UI8 aPoint[3];
			LatticePoint(aTarget, aPoint);
			// Both points have been scored already, so trying them again could not improve.
			if (std::memcmp(aPoint, m_aAverageLattice, 3) == 0 || std::memcmp(aPoint, m_Best.aColour, 3) == 0)
				break;
			if (!TryColor(aPoint))
				break;
		}
	}
	// Happens only for a second half in 5-bit mode whose average lies too far from the first
	// half's colour.
	if (!m_Best.bValid) {
		m_Best.uiError = 0xFFFFFFFFu;
		return false;
	}
	return true;
}

// ---- blocks ----------------------------------------------------------------------

UI32 EncodeETC1Block(byte* pDest, const byte* pPixels) {
	bool bUniform = true;
	// Alpha is compared too, so pixels that differ only in alpha send the block to the search.
	for (UI32 i = 1; i < 16 && bUniform; ++i)
		bUniform = std::memcmp(pPixels, pPixels + i * 4, 4) == 0;
	if (bUniform)
		return EncodeSingleColour(pDest, pPixels);

	struct SCombination {
		bool bFlip;
		bool b5Bit;
	};
	static constexpr SCombination s_aCombinations[4] = {{false, true}, {false, false}, {true, true}, {true, false}};
	UI32 bestTotal = 0xFFFFFFFFu;
	SCombination best = {false, false};
	CETC1SubblockSearch::SResult aBest[2] = {};
	for (const SCombination& combination : s_aCombinations) {
		CETC1SubblockSearch::SResult aHalf[2];
		UI32 total = 0;
		bool bComplete = true;
		for (UI32 h = 0; h < 2 && bComplete; ++h) {
			const byte* apHalf[8];
			for (UI32 j = 0; j < 8; ++j) {
				// Unflipped halves are 2 wide and 4 high, flipped ones 4 wide and 2 high.
				// Unflipped, h = 1 and j = 5 is column 3, row 1. The packing loop below must use
				// the same mapping.
				const UI32 col = combination.bFlip ? (j & 3) : 2 * h + j / 4;
				const UI32 row = combination.bFlip ? 2 * h + j / 4 : (j & 3);
				apHalf[j] = pPixels + (row * 4 + col) * 4;
			}
			CETC1SubblockSearch search;
			search.Setup(apHalf, combination.b5Bit, h == 1 && combination.b5Bit ? aHalf[0].aColour : nullptr);
			if (!search.Search()) {
				bComplete = false;
				break;
			}
			aHalf[h] = search.GetResult();
			total += aHalf[h].uiError;
			if (total >= bestTotal)
				bComplete = false;
		}
		// Some combination always completes: 4-bit mode has no base to miss, so it is dropped only
		// when an earlier total is as good.
		if (!bComplete)
			continue;
		bestTotal = total;
		best = combination;
		aBest[0] = aHalf[0];
		aBest[1] = aHalf[1];
	}

	for (UI32 c = 0; c < 3; ++c) {
		// Base and 3-bit two's complement difference: colours 10 and 7 give 80 | 5 = 0x55.
		// TryColor has kept the difference in range, so the mask loses nothing.
		if (best.b5Bit)
			pDest[c] = byte((aBest[0].aColour[c] << 3) | ((aBest[1].aColour[c] - aBest[0].aColour[c]) & 7));
		else
			pDest[c] = byte((aBest[0].aColour[c] << 4) | aBest[1].aColour[c]);
	}
	pDest[3] = byte((aBest[0].uiRow << 5) | (aBest[1].uiRow << 2) | (best.b5Bit ? 2 : 0) | (best.bFlip ? 1 : 0));
	UI32 high = 0, low = 0;
	for (UI32 h = 0; h < 2; ++h)
		for (UI32 j = 0; j < 8; ++j) {
			const UI32 col = best.bFlip ? (j & 3) : 2 * h + j / 4;
			const UI32 row = best.bFlip ? 2 * h + j / 4 : (j & 3);
			// Index bits run down the columns, unlike the row-by-row pixels: column 3, row 1 is
			// bit 13.
			const UI32 bit = col * 4 + row;
			const UI32 index = s_aSelectorToIndex[aBest[h].aSelectors[j]];
			high |= ((index >> 1) & 1) << bit;
			low |= (index & 1) << bit;
		}
	pDest[4] = byte(high >> 8);
	pDest[5] = byte(high);
	pDest[6] = byte(low >> 8);
	pDest[7] = byte(low);
	return bestTotal;
}

} // namespace vorn
