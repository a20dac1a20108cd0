// The base camp's sky: rings of vertex colours from a deep zenith through
// a pale horizon to a dull land below it, on a whole sphere, so the yard's
// cameras find sky (or distant land) past every edge of the yard.
#include "tools/models/Sky.h"

#include "tools/models/MeshModels.h"

#include <cmath>
#include <vector>

namespace vorn {

namespace {

constexpr UI32 SKY_SEGMENTS = 24;
// Elevations of the rings in degrees, closer together near the horizon,
// where the cameras see the sky and the colours change fastest: the
// cameras look down on the yard and see little more than 15 degrees of
// sky, so the blue comes in low.
constexpr float SKY_RINGS[] = {-90, -45, -20, -8, -2, 0, 3, 8, 16, 30, 50, 70, 90};

// The elevation in degrees from which the sky is all zenith blue.
constexpr float SKY_BLUE_AT = 30.0f;

struct SSkyColour {
	float r, g, b;
};
// The hour's shade colour is bluish by day and violet at dusk: a warm
// horizon keeps the day's haze white and warms the dusk's. The zenith stays
// a greyish blue: the camp's marker buttons are the one saturated blue the
// player looks for over the yard.
constexpr SSkyColour SKY_ZENITH {0.5f, 0.62f, 0.95f};
constexpr SSkyColour SKY_HORIZON {1.0f, 0.92f, 0.82f};
// Far woods: the level's height gradient browns them further.
constexpr SSkyColour SKY_LAND {0.3f, 0.5f, 0.22f};

SSkyColour Mix(const SSkyColour& a, const SSkyColour& b, float t) {
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

UI32 Pack(const SSkyColour& c) {
	const auto byte = [](float v) { return UI32(std::fmin(255.0f, std::fmax(0.0f, v * 255.0f + 0.5f))); };
	return 0xFF000000u | (byte(c.b) << 16) | (byte(c.g) << 8) | byte(c.r);
}

SSkyColour ColourAt(float elevation) {
	if (elevation >= 0.0f)
		return Mix(SKY_HORIZON, SKY_ZENITH, std::pow(std::fmin(elevation / SKY_BLUE_AT, 1.0f), 0.6f));
	return Mix(SKY_HORIZON, SKY_LAND, std::pow(-elevation / 90.0f, 0.35f));
}

} // namespace

TSmartPtr<CSGPolyShape> BuildSky() {
	return BuildSkyAbout(Vec3f(0.0f, SKY_CENTRE_Y, 0.0f), SKY_RADIUS, SKY_SEGMENTS);
}

TSmartPtr<CSGPolyShape> BuildSkyAbout(const Vec3f& centre, float radius, UI32 segments) {
	constexpr UI32 RINGS = sizeof(SKY_RINGS) / sizeof(SKY_RINGS[0]);
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;
	for (UI32 ring = 0; ring < RINGS; ++ring) {
		const float elevation = SKY_RINGS[ring] * 3.1415927f / 180.0f;
		const UI32 colour = Pack(ColourAt(SKY_RINGS[ring]));
		for (UI32 segment = 0; segment <= segments; ++segment) {
			const float heading = float(segment) / float(segments) * 6.2831855f;
			SModelVertex v {};
			v.p[0] = centre.x + std::cos(heading) * std::cos(elevation) * radius;
			v.p[1] = centre.y + std::sin(elevation) * radius;
			v.p[2] = centre.z + std::sin(heading) * std::cos(elevation) * radius;
			// Facing down, away from any sun or moon: the sky shows the
			// hour's shade colour alone. Lit by the sun it would glow
			// under the night's bright moon, and the moon stands as high
			// as the afternoon's sun.
			v.n[1] = -1.0f;
			v.colour = colour;
			v.uv[0] = float(segment) / float(segments);
			v.uv[1] = float(ring) / float(RINGS - 1);
			vertices.push_back(v);
		}
	}
	// Wound as the backdrop's dome: the faces look in.
	for (UI32 ring = 0; ring + 1 < RINGS; ++ring)
		for (UI32 segment = 0; segment < segments; ++segment) {
			const UI16 a = UI16(ring * (segments + 1) + segment), b = UI16(a + 1);
			const UI16 c = UI16(a + segments + 1), d = UI16(c + 1);
			for (UI16 i : {a, b, c, b, d, c})
				indices.push_back(i);
		}
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(vertices, indices);
	if (!spMesh)
		return nullptr;
	TSmartPtr<CSGPolyShape> spSky = MakeRef<CSGPolyShape>("sky");
	spSky->SetMesh(spMesh);
	spSky->SetLayerMask(SKY_LAYERS);
	return spSky;
}

} // namespace vorn
