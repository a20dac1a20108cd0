#include "engine/audio/codec/ImaAdpcm.h"

namespace vorn {

namespace {

const I32 s_aStepTable[89] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55,
	60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
	598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660,
	4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
	22385, 24623, 27086, 29794, 32767};

const I32 s_aIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Every step's 16 signed differences and next step indices, worked out
// once, so that decoding a nibble is two lookups and a clamp with no branch
// on the code's bits (voices decode while they play).
struct STables {
	I32 aDiff[89][16];
	UI8 aNext[89][16];
	// The step index after a whole byte: the index chain, the decoder's
	// longest dependency, takes one lookup per byte instead of two.
	UI8 aNextByte[89][256];
	STables() {
		for (I32 index = 0; index < 89; ++index) {
			const I32 step = s_aStepTable[index];
			for (UI32 code = 0; code < 16; ++code) {
				I32 diff = step >> 3;
				if (code & 4)
					diff += step;
				if (code & 2)
					diff += step >> 1;
				if (code & 1)
					diff += step >> 2;
				aDiff[index][code] = (code & 8) ? -diff : diff;
				I32 next = index + s_aIndexTable[code & 7];
				aNext[index][code] = UI8(next < 0 ? 0 : next > 88 ? 88 : next);
			}
		}
		for (I32 index = 0; index < 89; ++index)
			for (UI32 b = 0; b < 256; ++b)
				aNextByte[index][b] = aNext[aNext[index][b >> 4]][b & 15];
	}
};

const STables& Tables() {
	static const STables s_Tables;
	return s_Tables;
}


} // namespace

void DecodeImaAdpcm(const byte* pIn, UI32 count, I16* pOut, I32& predictor, I32& stepIndex) {
	// A state from outside (a voice's or a caller's) is brought into range
	// first, so a bad value can never index past the tables.
	if (predictor > 32767)
		predictor = 32767;
	else if (predictor < -32768)
		predictor = -32768;
	if (stepIndex < 0)
		stepIndex = 0;
	else if (stepIndex > 88)
		stepIndex = 88;
	const STables& t = Tables();
	I32 p = predictor, index = stepIndex;
	for (UI32 i = 0; i < count; ++i) {
		const UI32 b = pIn[i];
		const I32 mid = t.aNext[index][b >> 4];
		I32 q = p + t.aDiff[index][b >> 4];
		q = q > 32767 ? 32767 : q;
		q = q < -32768 ? -32768 : q;
		*pOut++ = I16(q);
		q += t.aDiff[mid][b & 15];
		q = q > 32767 ? 32767 : q;
		q = q < -32768 ? -32768 : q;
		*pOut++ = I16(q);
		p = q;
		index = t.aNextByte[index][b];
	}
	predictor = p;
	stepIndex = index;
}

} // namespace vorn
