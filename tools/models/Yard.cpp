// The yard's ground texture: grass, with dirt wherever feet and wheels
// wear it bare, each texel worked out from its place in the yard.
#include "tools/models/Yard.h"

#include "tools/models/MeshModels.h"
#include "tools/models/Noise.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace vorn {

namespace {

struct SYardColour {
	float r, g, b;
};

// Dark: the camp's frame adds its bloom on top, which roughly doubles them.
constexpr SYardColour kGrassDark = {34, 52, 22};
constexpr SYardColour kGrassLight = {55, 72, 30};
constexpr SYardColour kGrassDry = {76, 74, 42};
constexpr SYardColour kDirtDark = {59, 46, 31};
constexpr SYardColour kDirtLight = {88, 74, 53};

SYardColour MixYardColour(const SYardColour& a, const SYardColour& b, float t) {
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float YardSmoothstep(float edge0, float edge1, float x) {
	const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
	return t * t * (3.0f - 2.0f * t);
}

struct SYardPoint {
	float x, z;
};

// A worn line: its points, its half width and how bare it wears the grass.
struct SYardTrack {
	std::vector<SYardPoint> points;
	float half;
	float wear;
	bool ruts;
};

// Also says whether the nearest point lies inside the segment rather than
// at an end.
float DistanceToYardSegment(float x, float z, const SYardPoint& a, const SYardPoint& b, bool& bAlong) {
	const float dx = b.x - a.x, dz = b.z - a.z;
	const float length = dx * dx + dz * dz;
	const float along = length > 0.0f ? ((x - a.x) * dx + (z - a.z) * dz) / length : 0.0f;
	bAlong = along > 0.0f && along < 1.0f;
	const float t = std::clamp(along, 0.0f, 1.0f);
	const float ex = a.x + dx * t - x, ez = a.z + dz * t - z;
	return std::sqrt(ex * ex + ez * ez);
}

// The road from the gate (x -3..0 on the yard's north edge) to the plaza
// at the start point, and footpaths from it to each building's door.
const std::vector<SYardTrack>& YardTracks() {
	static const std::vector<SYardTrack> s_aTracks = {
		{{{-1.5f, 25.0f}, {-1.5f, 19.5f}, {1.8f, 15.5f}, {1.8f, 5.0f}, {0.5f, 0.5f}}, 1.35f, 1.0f, true},
		{{{1.8f, 5.0f}, {13.5f, 4.7f}, {16.5f, 3.9f}}, 0.85f, 0.95f, false},
		{{{1.8f, 9.6f}, {-2.5f, 9.9f}}, 0.7f, 0.9f, false},
		{{{0.5f, 0.5f}, {-9.6f, 0.5f}}, 0.85f, 0.95f, false},
		{{{0.5f, 0.5f}, {3.2f, -4.1f}}, 0.75f, 0.9f, false},
		{{{0.5f, 0.5f}, {-2.2f, -7.5f}, {-4.0f, -12.2f}}, 0.75f, 0.9f, false},
		{{{-2.2f, -7.5f}, {-10.0f, -14.0f}, {-13.6f, -16.0f}}, 0.75f, 0.9f, false},
		// The guard's round, trodden rather than worn.
		{{{-10.0f, -10.0f}, {10.0f, -10.0f}, {10.0f, 10.0f}, {-10.0f, 10.0f}, {-10.0f, -10.0f}}, 0.4f, 0.45f, false},
	};
	return s_aTracks;
}

// The texture's texels as places in the yard, and each worn feature
// visited only over the texels it can reach: most of the yard lies beyond
// every track and building.
class CYardCanvas {
public:
	static constexpr int SIZE = YARD_TEXTURE_SIZE;
	static constexpr float SCALE = 2.0f * YARD_HALF / float(SIZE);

	CYardCanvas() : m_aRagged(size_t(SIZE) * SIZE), m_aBare(size_t(SIZE) * SIZE, 0.0f), m_aRut(size_t(SIZE) * SIZE, 0) {
		// The edges of the bare ground are ragged by one noise.
		for (int py = 0; py < SIZE; ++py)
			for (int px = 0; px < SIZE; ++px)
				m_aRagged[Index(px, py)] = (FractalNoise(At(px) * 0.45f, At(py) * 0.45f, 41u, 3) - 0.5f) * 1.1f;
	}

	static float At(int p) { return (float(p) + 0.5f) * SCALE - YARD_HALF; }

	// Calls visit(px, py, x, z) for the texels within reach of the box.
	template <class F> void Around(float x0, float z0, float x1, float z1, float reach, const F& visit) {
		const auto texel = [](float w) { return std::clamp(int(std::floor((w + YARD_HALF) / SCALE)), 0, SIZE - 1); };
		for (int py = texel(z0 - reach); py <= texel(z1 + reach); ++py)
			for (int px = texel(x0 - reach); px <= texel(x1 + reach); ++px)
				visit(px, py, At(px), At(py));
	}

	void Wear(int px, int py, float bare) {
		float& to = m_aBare[Index(px, py)];
		to = std::max(to, bare);
	}
	float Ragged(int px, int py) const { return m_aRagged[Index(px, py)]; }
	float Bare(int px, int py) const { return m_aBare[Index(px, py)]; }
	void Rut(int px, int py) { m_aRut[Index(px, py)] = 1; }
	bool IsRut(int px, int py) const { return m_aRut[Index(px, py)] != 0; }

private:
	static size_t Index(int px, int py) { return size_t(py) * SIZE + size_t(px); }

	std::vector<float> m_aRagged;
	std::vector<float> m_aBare;
	std::vector<unsigned char> m_aRut;
};

// Bare ground: tracks, the buildings' surroundings, the plaza and a few
// patches, all with ragged edges.
void WearYard(CYardCanvas& canvas) {
	for (const SYardTrack& track : YardTracks()) {
		const float reach = track.half * 1.7f + 1.0f;
		for (size_t i = 0; i + 1 < track.points.size(); ++i) {
			const SYardPoint& a = track.points[i];
			const SYardPoint& b = track.points[i + 1];
			canvas.Around(std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z), reach,
				[&](int px, int py, float x, float z) {
					bool bAlong = false;
					const float d = DistanceToYardSegment(x, z, a, b, bAlong);
					const float ragged = canvas.Ragged(px, py);
					canvas.Wear(px, py,
						(1.0f - YardSmoothstep(track.half - 0.35f, track.half + 0.45f, d + ragged * track.half)) *
							track.wear);
					// Wheel ruts either side of the road's middle, fading
					// into the plaza.
					if (track.ruts && bAlong && z > 3.5f && std::fabs(d - 0.6f) < 0.16f + ragged * 0.08f)
						canvas.Rut(px, py);
				});
		}
	}
	for (const SYardSite& site :
		{YARD_BARRACKS, YARD_RECRUITMENT, YARD_HEADQUARTERS, YARD_HOSPITAL, YARD_ARMORY, YARD_DEPLOYMENT})
		canvas.Around(site.x - site.halfX, site.z - site.halfZ, site.x + site.halfX, site.z + site.halfZ, 2.4f,
			[&](int px, int py, float x, float z) {
				const float dx = std::max(std::fabs(x - site.x) - site.halfX, 0.0f);
				const float dz = std::max(std::fabs(z - site.z) - site.halfZ, 0.0f);
				const float d = std::sqrt(dx * dx + dz * dz);
				canvas.Wear(px, py, 1.0f - YardSmoothstep(0.2f, 1.4f, d + canvas.Ragged(px, py) * 1.4f));
			});
	canvas.Around(0.5f, 0.5f, 0.5f, 0.5f, 4.5f, [&](int px, int py, float x, float z) {
		const float d = std::sqrt((x - 0.5f) * (x - 0.5f) + (z - 0.5f) * (z - 0.5f));
		canvas.Wear(px, py, 1.0f - YardSmoothstep(2.6f, 3.6f, d + canvas.Ragged(px, py) * 1.5f));
	});
}

SYardColour YardTexel(const CYardCanvas& canvas, int px, int py) {
	const float x = CYardCanvas::At(px), z = CYardCanvas::At(py);
	// Grass: broad light and dark patches, finer tufts, dry stretches.
	const float broad = FractalNoise(x * 0.16f, z * 0.16f, 11u, 4);
	const float tufts = FractalNoise(x * 0.9f, z * 0.9f, 23u, 3);
	const float blades = ValueNoise(x * 3.1f, z * 3.1f, 29u);
	const float dry = YardSmoothstep(0.56f, 0.72f, FractalNoise(x * 0.07f + 5.0f, z * 0.07f, 37u, 3));
	SYardColour ground = MixYardColour(kGrassDark, kGrassLight,
		std::clamp(broad * 1.6f - 0.3f + (tufts - 0.5f) * 0.5f + (blades - 0.5f) * 0.25f, 0.0f, 1.0f));
	ground = MixYardColour(ground, kGrassDry, dry * 0.55f);

	const float patch = YardSmoothstep(0.67f, 0.75f, FractalNoise(x * 0.11f + 9.0f, z * 0.11f, 53u, 4)) * 0.8f;
	const float bare = std::max(canvas.Bare(px, py), patch);
	if (bare <= 0.0f)
		return ground;
	SYardColour dirt = MixYardColour(kDirtDark, kDirtLight, FractalNoise(x * 0.7f, z * 0.7f, 67u, 3));
	if (canvas.IsRut(px, py))
		dirt = MixYardColour(dirt, kDirtDark, 0.55f);
	// Scattered pebbles on the bare ground.
	if ((NoiseHash(px, py, 71u) & 0x7Fu) == 0)
		dirt = MixYardColour(dirt, SYardColour {108, 102, 90}, 0.4f);
	return MixYardColour(ground, dirt, bare);
}

} // namespace

bool WriteGroundLayerTexture(const char* path, UI32 uiLayer) {
	// Noise on a lattice of 8 that wraps every 64 texels: the tiles meet.
	constexpr int kSide = 64;
	const SYardColour dark = uiLayer == 0 ? SYardColour {30, 58, 20} : SYardColour {70, 66, 58};
	const SYardColour light = uiLayer == 0 ? SYardColour {62, 88, 34} : SYardColour {118, 110, 96};
	return WriteTarga(path, kSide, kSide, [&](int x, int y, unsigned char* p) {
		float n = 0.0f, weight = 0.0f;
		for (int octave = 1; octave <= 4; octave *= 2) {
			const int period = 8 * octave;
			const float fx = float(x) * float(period) / kSide, fy = float(y) * float(period) / kSide;
			const I32 x0 = I32(fx), y0 = I32(fy);
			const float tx = fx - float(x0), ty = fy - float(y0);
			auto at = [&](I32 ix, I32 iy) { return NoiseLattice(ix % period, iy % period, 7u + uiLayer); };
			const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
			const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
			n += (top + (bottom - top) * ty) / float(octave);
			weight += 1.0f / float(octave);
		}
		const SYardColour c = MixYardColour(dark, light, n / weight);
		const auto channel = [](float v) { return (unsigned char)std::clamp(v + 0.5f, 0.0f, 255.0f); };
		p[0] = channel(c.r);
		p[1] = channel(c.g);
		p[2] = channel(c.b);
		p[3] = 255;
	});
}

bool WriteYardTexture(const char* path) {
	CYardCanvas canvas;
	WearYard(canvas);
	return WriteTarga(path, YARD_TEXTURE_SIZE, YARD_TEXTURE_SIZE, [&canvas](int x, int y, unsigned char* p) {
		const SYardColour c = YardTexel(canvas, x, y);
		const auto channel = [](float v) { return (unsigned char)std::clamp(v + 0.5f, 0.0f, 255.0f); };
		p[0] = channel(c.r);
		p[1] = channel(c.g);
		p[2] = channel(c.b);
		p[3] = 255;
	});
}

} // namespace vorn
