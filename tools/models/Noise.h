// Smooth value noise for the textures makemodels draws: a hash of the
// integer lattice, eased between lattice points. Integer hashing and plain
// float arithmetic only, so every build writes the same bytes.
#pragma once

#include "engine/core/Types.h"

#include <cmath>

namespace vorn {

inline UI32 NoiseHash(I32 x, I32 y, UI32 seed) {
	UI32 h = UI32(x) * 0x8DA6B343u ^ UI32(y) * 0xD8163841u ^ (seed + 1u) * 0xCB1AB31Fu;
	h ^= h >> 13;
	h *= 0x5BD1E995u;
	h ^= h >> 15;
	return h;
}

// 0..1 at a lattice point.
inline float NoiseLattice(I32 x, I32 y, UI32 seed) {
	return float(NoiseHash(x, y, seed) & 0xFFFFu) / 65535.0f;
}

// 0..1, smooth between the lattice points.
inline float ValueNoise(float x, float y, UI32 seed) {
	const float fx = std::floor(x), fy = std::floor(y);
	const I32 ix = I32(fx), iy = I32(fy);
	const float tx = x - fx, ty = y - fy;
	const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
	const float a = NoiseLattice(ix, iy, seed), b = NoiseLattice(ix + 1, iy, seed);
	const float c = NoiseLattice(ix, iy + 1, seed), d = NoiseLattice(ix + 1, iy + 1, seed);
	const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
	return top + (bottom - top) * sy;
}

// Octaves of value noise, each twice as fine and half as strong; 0..1.
inline float FractalNoise(float x, float y, UI32 seed, int octaves) {
	float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
	for (int i = 0; i < octaves; ++i) {
		sum += ValueNoise(x, y, seed + UI32(i) * 101u) * amplitude;
		weight += amplitude;
		amplitude *= 0.5f;
		x *= 2.0f;
		y *= 2.0f;
	}
	return sum / weight;
}

} // namespace vorn
