#include "engine/audio/codec/ImaAdpcm.h"

namespace vorn {

namespace {

const I32 s_aStepTable[89] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55,
	60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
	598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660,
	4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
	22385, 24623, 27086, 29794, 32767};

const I32 s_aIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

inline I16 DecodeNibble(UI32 code, I32& predictor, I32& stepIndex) {
	const I32 step = s_aStepTable[stepIndex];
	I32 diff = step >> 3;
	if (code & 4)
		diff += step;
	if (code & 2)
		diff += step >> 1;
	if (code & 1)
		diff += step >> 2;
	predictor += (code & 8) ? -diff : diff;
	if (predictor > 32767)
		predictor = 32767;
	else if (predictor < -32768)
		predictor = -32768;
	stepIndex += s_aIndexTable[code & 7];
	if (stepIndex < 0)
		stepIndex = 0;
	else if (stepIndex > 88)
		stepIndex = 88;
	return I16(predictor);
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
	for (UI32 i = 0; i < count; ++i) {
		const UI32 b = pIn[i];
		*pOut++ = DecodeNibble(b >> 4, predictor, stepIndex);
		*pOut++ = DecodeNibble(b & 15, predictor, stepIndex);
	}
}

} // namespace vorn
