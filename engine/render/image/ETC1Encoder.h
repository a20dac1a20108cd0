/*
 * ETC1Encoder.h: packs 4x4 blocks of RGBA pixels into ETC1 blocks, at one
 * fixed effort and without dithering. Blocks of one colour take a table
 * path; every other block tries the four combinations of flip and colour
 * mode with a small lattice search per half block.
 * InitETC1Encoder builds the inverse table once before the first block;
 * alpha takes no part in the error (callers force it to 255).
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

void InitETC1Encoder();

// Writes one 8-byte block for 16 pixels of 4 bytes (red first), row by row,
// and answers its total squared error.
UI32 EncodeETC1Block(byte* pDest, const byte* pPixels);

// Stable sort of 8 indices by their 16-bit keys (two 8-bit counting passes).
void SortIndicesByKey(const UI16 aKeys[8], UI8 aIndices[8]);

// The search for one half block of 8 pixels.
class CETC1SubblockSearch {
public:
	struct SResult {
		UI32 uiError;
		UI8 aColour[3]; // 4- or 5-bit
		UI8 uiRow;
		UI8 aSelectors[8];
		bool bValid;
	};

	// pBase: for the second half block in 5-bit mode, the first one's colour.
	void Setup(const byte* const apPixels[8], bool b5Bit, const UI8* pBase);
	bool Search();
	bool TryColor(const UI8 aColour[3]);
	const SResult& GetResult() const { return m_Best; }

private:
	void LatticePoint(const float aValue[3], UI8 aOut[3]) const;

	const byte* m_apPixels[8];
	bool m_b5Bit;
	UI32 m_uiLimit;
	bool m_bHasBase;
	UI8 m_aBase[3];
	float m_aAverage[3];
	UI8 m_aAverageLattice[3];
	UI8 m_aSorted[8];
	I32 m_aSortedLuma[8];
	SResult m_Best;
};

} // namespace vorn
