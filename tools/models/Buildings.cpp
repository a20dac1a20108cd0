// The base camp's buildings: flat-shaded polygons gathered into one mesh
// of vertex colours per building, through the mesh builder like the other
// samples.
#include "tools/models/Buildings.h"

#include "tools/models/MeshModels.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace vorn {

namespace {

struct SPaint {
	float r, g, b;
};

// The camp's palette, dark: the camp's frame adds its bloom on top,
// which roughly doubles it.
constexpr SPaint kStone = {77, 74, 68};
constexpr SPaint kWood = {90, 65, 41};
constexpr SPaint kWoodLight = {107, 83, 54};
constexpr SPaint kWoodDark = {60, 43, 28};
constexpr SPaint kSeam = {42, 30, 19};
constexpr SPaint kOpening = {24, 20, 18};
constexpr SPaint kGlass = {31, 37, 42};
constexpr SPaint kTinGreen = {49, 60, 43};
constexpr SPaint kTinRust = {82, 48, 32};
constexpr SPaint kTinGrey = {67, 68, 65};
constexpr SPaint kCanvasOlive = {70, 73, 46};
constexpr SPaint kCanvasKhaki = {102, 95, 67};
constexpr SPaint kCanvasWhite = {136, 133, 124};
constexpr SPaint kSandbag = {98, 89, 65};
constexpr SPaint kMetal = {55, 56, 59};
constexpr SPaint kRed = {114, 20, 18};
constexpr SPaint kMustard = {128, 102, 36};
constexpr SPaint kAmmoOlive = {53, 59, 35};

// How far a detail stands off the surface it lies on: enough for the
// depth buffer to keep it in front from across the yard.
constexpr float kLift = 0.04f;

Vec3f NormalizedOrZero(const Vec3f& v) {
	const float length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : v;
}

// Polygons in vertex colours. A face's colour is darkened by how it turns
// from the light, seen as it will stand in the yard (turned by the yaw the
// yard places it at), so each building reads as a solid without lights.
class CSketch {
public:
	explicit CSketch(float fYawDegrees) {
		const float a = fYawDegrees * 3.1415927f / 180.0f;
		m_fCos = std::cos(a);
		m_fSin = std::sin(a);
	}

	// A flat convex polygon whose front faces (roughly) along facing; the
	// corners may run either way round.
	void Face(std::initializer_list<Vec3f> corners, const Vec3f& facing, const SPaint& colour) {
		std::vector<Vec3f> c(corners);
		if (c.size() < 3)
			return;
		Vec3f n = NormalizedOrZero((c[1] - c[0]).Cross(c[2] - c[0]));
		if (n.Dot(facing) < 0.0f) {
			std::reverse(c.begin(), c.end());
			n = -n;
		}
		const UI32 word = Shade(n, colour);
		const UI16 base = UI16(m_aVertices.size());
		for (const Vec3f& p : c) {
			SModelVertex v {};
			v.p[0] = p.x;
			v.p[1] = p.y;
			v.p[2] = p.z;
			v.n[0] = n.x;
			v.n[1] = n.y;
			v.n[2] = n.z;
			v.colour = word;
			m_aVertices.push_back(v);
		}
		for (UI16 i = 1; i + 1 < UI16(c.size()); ++i)
			for (UI16 k : {UI16(0), i, UI16(i + 1)})
				m_aIndices.push_back(UI16(base + k));
	}
	// Seen from both sides: flags, flaps, thin boards.
	void Sheet(std::initializer_list<Vec3f> corners, const Vec3f& facing, const SPaint& colour) {
		Face(corners, facing, colour);
		Face(corners, -facing, colour);
	}
	// The rectangle o, o + u, o + u + v, o + v.
	void Quad(const Vec3f& o, const Vec3f& u, const Vec3f& v, const Vec3f& facing, const SPaint& colour) {
		Face({o, o + u, o + u + v, o + v}, facing, colour);
	}
	// An upright rectangle on the plane z = at, x0..x1 by y0..y1, facing
	// along dz (-1 or +1), lifted off the wall it lies on.
	void WallZ(float at, float dz, float x0, float x1, float y0, float y1, const SPaint& colour) {
		const float z = at + dz * kLift;
		Quad(Vec3f(x0, y0, z), Vec3f(x1 - x0, 0, 0), Vec3f(0, y1 - y0, 0), Vec3f(0, 0, dz), colour);
	}
	// The same on the plane x = at, z0..z1 by y0..y1, facing along dx.
	void WallX(float at, float dx, float z0, float z1, float y0, float y1, const SPaint& colour) {
		const float x = at + dx * kLift;
		Quad(Vec3f(x, y0, z0), Vec3f(0, 0, z1 - z0), Vec3f(0, y1 - y0, 0), Vec3f(dx, 0, 0), colour);
	}
	// An axis-aligned box without its bottom.
	void Box(const Vec3f& lo, const Vec3f& hi, const SPaint& colour) {
		const Vec3f d = hi - lo;
		Quad(Vec3f(hi.x, lo.y, lo.z), Vec3f(0, 0, d.z), Vec3f(0, d.y, 0), Vec3f(1, 0, 0), colour);
		Quad(lo, Vec3f(0, 0, d.z), Vec3f(0, d.y, 0), Vec3f(-1, 0, 0), colour);
		Quad(Vec3f(lo.x, hi.y, lo.z), Vec3f(d.x, 0, 0), Vec3f(0, 0, d.z), Vec3f(0, 1, 0), colour);
		Quad(Vec3f(lo.x, lo.y, hi.z), Vec3f(d.x, 0, 0), Vec3f(0, d.y, 0), Vec3f(0, 0, 1), colour);
		Quad(lo, Vec3f(d.x, 0, 0), Vec3f(0, d.y, 0), Vec3f(0, 0, -1), colour);
	}
	// A thin upright post from the ground point to the height.
	void Post(float x, float z, float height, float half, const SPaint& colour) {
		Box(Vec3f(x - half, 0, z - half), Vec3f(x + half, height, z + half), colour);
	}
	// A roof plate: the top from a to b to c to d (counter-clockwise seen
	// from above), thick downwards, its edges and underside in the edge colour.
	void Plate(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d, float thick, const SPaint& top,
		const SPaint& edge) {
		const Vec3f down(0, -thick, 0);
		Face({a, b, c, d}, Vec3f(0, 1, 0), top);
		Face({a + down, b + down, c + down, d + down}, Vec3f(0, -1, 0), edge);
		const Vec3f corners[4] = {a, b, c, d};
		const Vec3f middle = (a + b + c + d) * 0.25f;
		for (int i = 0; i < 4; ++i) {
			const Vec3f& p = corners[i];
			const Vec3f& q = corners[(i + 1) % 4];
			const Vec3f out = (p + q) * 0.5f - middle;
			Face({p, q, q + down, p + down}, Vec3f(out.x, 0, out.z), edge);
		}
	}

	TSmartPtr<CPolyMesh> Build() const { return BuildVertexColourMesh(m_aVertices, m_aIndices); }

private:
	UI32 Shade(const Vec3f& n, const SPaint& colour) const {
		// The normal as the yard turns it: rows (cos, 0, -sin) and (sin, 0, cos).
		const float x = n.x * m_fCos + n.z * m_fSin, z = -n.x * m_fSin + n.z * m_fCos;
		const float s = std::clamp(0.70f + 0.30f * n.y - 0.14f * z + 0.06f * x, 0.35f, 1.0f);
		auto channel = [s](float c) { return UI32(std::clamp(c * s + 0.5f, 0.0f, 255.0f)); };
		return 0xFF000000u | (channel(colour.b) << 16) | (channel(colour.g) << 8) | channel(colour.r);
	}

	float m_fCos = 1.0f, m_fSin = 0.0f;
	std::vector<SModelVertex> m_aVertices;
	std::vector<UI16> m_aIndices;
};

// A pitched roof with its ridge along x at the height top over x0..x1,
// its eaves at z = -depth and +depth at the height eave.
void GableRoof(CSketch& s, float x0, float x1, float depth, float eave, float top, float thick, const SPaint& colour,
	const SPaint& edge) {
	s.Plate(
		Vec3f(x0, eave, -depth), Vec3f(x1, eave, -depth), Vec3f(x1, top, 0), Vec3f(x0, top, 0), thick, colour, edge);
	s.Plate(Vec3f(x1, eave, depth), Vec3f(x0, eave, depth), Vec3f(x0, top, 0), Vec3f(x1, top, 0), thick, colour, edge);
}

// A window on the wall z = at facing along dz: frame, glass and a cross bar.
// It stands one lift further out than the wall's seams.
void WindowZ(CSketch& s, float at, float dz, float x, float y, float w, float h) {
	at += dz * kLift;
	s.WallZ(at, dz, x - w * 0.5f - 0.08f, x + w * 0.5f + 0.08f, y - 0.08f, y + h + 0.08f, kWoodLight);
	s.WallZ(at + dz * kLift, dz, x - w * 0.5f, x + w * 0.5f, y, y + h, kGlass);
	s.WallZ(at + dz * 2 * kLift, dz, x - 0.03f, x + 0.03f, y, y + h, kWoodLight);
}

} // namespace

TSmartPtr<CPolyMesh> BuildBarracksHut(float fYawDegrees) {
	constexpr float HALF_L = 3.5f, HALF_D = 1.8f, PLINTH = 0.25f, WALL = 2.3f, RIDGE = 3.5f;
	CSketch s(fYawDegrees);
	s.Box(Vec3f(-HALF_L - 0.1f, 0, -HALF_D - 0.1f), Vec3f(HALF_L + 0.1f, PLINTH, HALF_D + 0.1f), kStone);
	s.Box(Vec3f(-HALF_L, PLINTH, -HALF_D), Vec3f(HALF_L, WALL, HALF_D), kWood);
	// The gables under the roof.
	for (float end : {-1.0f, 1.0f})
		s.Face({Vec3f(end * HALF_L, WALL, -HALF_D), Vec3f(end * HALF_L, WALL, HALF_D), Vec3f(end * HALF_L, RIDGE, 0)},
			Vec3f(end, 0, 0), kWood);
	// Board seams along the long walls and the corner posts.
	for (float side : {-1.0f, 1.0f}) {
		for (float y : {0.8f, 1.35f, 1.9f})
			s.WallZ(side * HALF_D, side, -HALF_L + 0.16f, HALF_L - 0.16f, y, y + 0.04f, kSeam);
		for (float x : {-HALF_L, HALF_L - 0.16f})
			s.WallZ(side * HALF_D, side, x, x + 0.16f, PLINTH, WALL, kWoodDark);
	}
	// The door with its step, and windows either side.
	s.WallZ(-HALF_D - kLift, -1, -0.6f, 0.6f, PLINTH, 2.05f, kWoodDark);
	s.WallZ(-HALF_D - 2 * kLift, -1, -0.48f, 0.48f, PLINTH, 1.95f, kWood);
	s.WallZ(-HALF_D - 3 * kLift, -1, 0.28f, 0.36f, 1.0f, 1.1f, kMetal);
	s.Box(Vec3f(-0.75f, 0, -HALF_D - 0.55f), Vec3f(0.75f, PLINTH, -HALF_D), kWoodDark);
	for (float x : {-2.6f, -1.5f, 1.5f, 2.6f}) {
		WindowZ(s, -HALF_D, -1, x, 1.1f, 0.7f, 0.65f);
		WindowZ(s, HALF_D, 1, x, 1.1f, 0.7f, 0.65f);
	}
	// The tin roof overhanging the walls, and the stove pipe through it.
	constexpr float OVER = 0.35f;
	const float eave = WALL - OVER * (RIDGE - WALL) / HALF_D;
	GableRoof(s, -HALF_L - 0.3f, HALF_L + 0.3f, HALF_D + OVER, eave, RIDGE + 0.08f, 0.1f, kTinGreen, kWoodDark);
	s.Box(Vec3f(2.2f, 2.9f, 0.5f), Vec3f(2.42f, 4.1f, 0.72f), kMetal);
	s.Box(Vec3f(2.15f, 4.1f, 0.45f), Vec3f(2.47f, 4.2f, 0.77f), kMetal);
	return s.Build();
}

TSmartPtr<CPolyMesh> BuildRecruitmentTent(float fYawDegrees) {
	constexpr float HALF_W = 1.7f, HALF_D = 2.0f, SIDE = 0.55f, RIDGE = 2.6f;
	CSketch s(fYawDegrees);
	// Low walls along both sides, the roof from their tops to the ridge.
	for (float side : {-1.0f, 1.0f}) {
		s.Face({Vec3f(side * HALF_W, 0, -HALF_D), Vec3f(side * HALF_W, 0, HALF_D), Vec3f(side * HALF_W, SIDE, HALF_D),
				   Vec3f(side * HALF_W, SIDE, -HALF_D)},
			Vec3f(side, 0, 0), kCanvasOlive);
		s.Face({Vec3f(side * HALF_W, SIDE, -HALF_D - 0.1f), Vec3f(side * HALF_W, SIDE, HALF_D + 0.1f),
				   Vec3f(0, RIDGE, HALF_D + 0.1f), Vec3f(0, RIDGE, -HALF_D - 0.1f)},
			Vec3f(side, 1, 0), kCanvasOlive);
		// Its seams down the roof.
		for (float z : {-0.7f, 0.7f})
			s.Face({Vec3f(side * HALF_W, SIDE + 0.02f, z - 0.03f), Vec3f(side * HALF_W, SIDE + 0.02f, z + 0.03f),
					   Vec3f(0, RIDGE + 0.02f, z + 0.03f), Vec3f(0, RIDGE + 0.02f, z - 0.03f)},
				Vec3f(side, 1, 0), kCanvasKhaki);
	}
	// The closed back and the front, dark inside its open entrance.
	const auto gable = [&](float z, float dz, const SPaint& colour) {
		s.Face({Vec3f(-HALF_W, 0, z), Vec3f(HALF_W, 0, z), Vec3f(HALF_W, SIDE, z), Vec3f(0, RIDGE, z),
				   Vec3f(-HALF_W, SIDE, z)},
			Vec3f(0, 0, dz), colour);
	};
	gable(HALF_D, 1, kCanvasOlive);
	gable(-HALF_D, -1, kCanvasOlive);
	s.Face({Vec3f(-0.75f, 0, -HALF_D - kLift), Vec3f(0.75f, 0, -HALF_D - kLift), Vec3f(0, 2.2f, -HALF_D - kLift)},
		Vec3f(0, 0, -1), kOpening);
	// The entrance flaps tied back to either side.
	for (float side : {-1.0f, 1.0f})
		s.Sheet({Vec3f(side * 0.75f, 0, -HALF_D - 0.05f), Vec3f(side * 1.45f, 0, -HALF_D - 0.45f),
					Vec3f(side * 0.55f, 1.9f, -HALF_D - 0.3f), Vec3f(side * 0.1f, 2.2f, -HALF_D - 0.05f)},
			Vec3f(0, 0, -1), kCanvasKhaki);
	// The front pole above the ridge with its pennant.
	s.Post(0, -HALF_D - 0.12f, 3.5f, 0.05f, kWoodDark);
	s.Sheet({Vec3f(0.05f, 3.45f, -HALF_D - 0.12f), Vec3f(0.05f, 3.05f, -HALF_D - 0.12f),
				Vec3f(0.85f, 3.25f, -HALF_D - 0.12f)},
		Vec3f(0, 0, -1), kMustard);
	// The sign board on two legs by the entrance.
	for (float x : {1.75f, 2.55f})
		s.Post(x, -HALF_D - 0.6f, 1.4f, 0.04f, kWoodDark);
	s.Box(Vec3f(1.6f, 0.85f, -HALF_D - 0.64f), Vec3f(2.7f, 1.45f, -HALF_D - 0.56f), kWoodLight);
	s.WallZ(-HALF_D - 0.64f, -1, 1.72f, 2.58f, 1.0f, 1.3f, kMustard);
	return s.Build();
}

TSmartPtr<CPolyMesh> BuildHeadquarters(float fYawDegrees) {
	constexpr float HALF_W = 2.3f, HALF_D = 1.9f, PLINTH = 0.3f, WALL = 2.5f;
	CSketch s(fYawDegrees);
	s.Box(Vec3f(-HALF_W - 0.12f, 0, -HALF_D - 0.12f), Vec3f(HALF_W + 0.12f, PLINTH, HALF_D + 0.12f), kStone);
	s.Box(Vec3f(-HALF_W, PLINTH, -HALF_D), Vec3f(HALF_W, WALL, HALF_D), kWoodLight);
	// Corner posts and a band under the eaves in dark wood.
	for (float x : {-1.0f, 1.0f})
		for (float z : {-1.0f, 1.0f})
			s.Box(Vec3f(x * HALF_W - 0.12f, PLINTH, z * HALF_D - 0.12f),
				Vec3f(x * HALF_W + 0.12f, WALL, z * HALF_D + 0.12f), kWoodDark);
	s.Box(
		Vec3f(-HALF_W - 0.06f, WALL - 0.25f, -HALF_D - 0.06f), Vec3f(HALF_W + 0.06f, WALL, HALF_D + 0.06f), kWoodDark);
	// The door under a sign, two windows in front and one each side.
	s.WallZ(-HALF_D, -1, -0.62f, 0.62f, PLINTH, 2.1f, kWoodDark);
	s.WallZ(-HALF_D - kLift, -1, -0.5f, 0.5f, PLINTH, 2.0f, kWood);
	s.Box(Vec3f(-0.7f, 2.15f, -HALF_D - 0.12f), Vec3f(0.7f, 2.45f, -HALF_D), kRed);
	for (float x : {-1.5f, 1.5f})
		WindowZ(s, -HALF_D, -1, x, 1.2f, 0.8f, 0.7f);
	WindowZ(s, HALF_D, 1, 0, 1.2f, 0.8f, 0.7f);
	// A hipped tin roof: four slopes up to a short ridge along x.
	constexpr float OVER = 0.4f, EAVE = WALL - 0.05f, TOP = 3.6f, RIDGE_HALF = 0.8f;
	const float x0 = -HALF_W - OVER, x1 = HALF_W + OVER, z0 = -HALF_D - OVER, z1 = HALF_D + OVER;
	s.Face({Vec3f(x0, EAVE, z0), Vec3f(x1, EAVE, z0), Vec3f(RIDGE_HALF, TOP, 0), Vec3f(-RIDGE_HALF, TOP, 0)},
		Vec3f(0, 1, -1), kTinRust);
	s.Face({Vec3f(x1, EAVE, z1), Vec3f(x0, EAVE, z1), Vec3f(-RIDGE_HALF, TOP, 0), Vec3f(RIDGE_HALF, TOP, 0)},
		Vec3f(0, 1, 1), kTinRust);
	s.Face({Vec3f(x1, EAVE, z0), Vec3f(x1, EAVE, z1), Vec3f(RIDGE_HALF, TOP, 0)}, Vec3f(1, 1, 0), kTinRust);
	s.Face({Vec3f(x0, EAVE, z1), Vec3f(x0, EAVE, z0), Vec3f(-RIDGE_HALF, TOP, 0)}, Vec3f(-1, 1, 0), kTinRust);
	s.Face({Vec3f(x0, EAVE, z0), Vec3f(x1, EAVE, z0), Vec3f(x1, EAVE, z1), Vec3f(x0, EAVE, z1)}, Vec3f(0, -1, 0),
		kWoodDark);
	// The radio aerial at the back corner of the roof.
	s.Box(Vec3f(1.6f, 2.5f, 1.2f), Vec3f(1.66f, 5.6f, 1.26f), kMetal);
	s.Box(Vec3f(1.3f, 5.0f, 1.2f), Vec3f(1.96f, 5.05f, 1.26f), kMetal);
	// The flag on its pole beside the building, flying away from it.
	constexpr float POLE_X = -HALF_W - 0.9f, POLE_Z = -1.0f, POLE = 5.6f;
	s.Box(Vec3f(POLE_X - 0.3f, 0, POLE_Z - 0.3f), Vec3f(POLE_X + 0.3f, 0.2f, POLE_Z + 0.3f), kStone);
	s.Post(POLE_X, POLE_Z, POLE, 0.05f, kMetal);
	s.Box(Vec3f(POLE_X - 0.09f, POLE, POLE_Z - 0.09f), Vec3f(POLE_X + 0.09f, POLE + 0.15f, POLE_Z + 0.09f), kMustard);
	const auto flag = [&](float y0, float y1, float lift, const SPaint& colour) {
		for (float dz : {-1.0f, 1.0f})
			s.Face({Vec3f(POLE_X - 0.05f, POLE - y0, POLE_Z + dz * lift),
					   Vec3f(POLE_X - 1.45f, POLE - y0 - 0.1f, POLE_Z + dz * lift),
					   Vec3f(POLE_X - 1.45f, POLE - y1 - 0.1f, POLE_Z + dz * lift),
					   Vec3f(POLE_X - 0.05f, POLE - y1, POLE_Z + dz * lift)},
				Vec3f(0, 0, dz), colour);
	};
	flag(0.05f, 0.9f, 0, kRed);
	flag(0.37f, 0.58f, kLift, kMustard);
	// Sandbags either side of the door.
	for (float side : {-1.0f, 1.0f})
		for (int row = 0; row < 2; ++row)
			for (int bag = 0; bag < 2 - row; ++bag) {
				const float x = side * (1.05f + 0.5f * float(bag) + 0.25f * float(row));
				s.Box(Vec3f(x - 0.24f, 0.26f * float(row), -HALF_D - 0.75f),
					Vec3f(x + 0.24f, 0.26f * float(row + 1), -HALF_D - 0.4f), kSandbag);
			}
	return s.Build();
}

TSmartPtr<CPolyMesh> BuildHospitalTent(float fYawDegrees) {
	constexpr float HALF_W = 2.0f, HALF_D = 1.5f, WALL = 1.5f, RIDGE = 2.7f;
	CSketch s(fYawDegrees);
	s.Box(Vec3f(-HALF_W, 0, -HALF_D), Vec3f(HALF_W, WALL, HALF_D), kCanvasWhite);
	for (float end : {-1.0f, 1.0f})
		s.Face({Vec3f(end * HALF_W, WALL, -HALF_D), Vec3f(end * HALF_W, WALL, HALF_D), Vec3f(end * HALF_W, RIDGE, 0)},
			Vec3f(end, 0, 0), kCanvasWhite);
	// The roof overhangs the walls a little; a red cross on each slope.
	constexpr float OVER = 0.2f;
	const float eave = WALL - OVER * (RIDGE - WALL) / HALF_D;
	GableRoof(
		s, -HALF_W - 0.15f, HALF_W + 0.15f, HALF_D + OVER, eave, RIDGE + 0.05f, 0.05f, kCanvasWhite, kCanvasKhaki);
	const float slope = (RIDGE + 0.05f - eave) / (HALF_D + OVER);
	for (float side : {-1.0f, 1.0f}) {
		// A point on the slope at the distance d from the ridge, lifted off it.
		const auto on = [&](float x, float d) { return Vec3f(x, RIDGE + 0.05f + kLift - d * slope, side * d); };
		const Vec3f up(0, 1, side * 0.5f);
		s.Face({on(-0.18f, 0.25f), on(0.18f, 0.25f), on(0.18f, 1.45f), on(-0.18f, 1.45f)}, up, kRed);
		s.Face({on(-0.6f, 0.67f), on(0.6f, 0.67f), on(0.6f, 1.03f), on(-0.6f, 1.03f)}, up, kRed);
	}
	// The entrance with its flap rolled up above it, a red cross beside it.
	s.WallZ(-HALF_D, -1, -0.5f, 0.5f, 0, 1.3f, kOpening);
	s.Box(Vec3f(-0.6f, 1.3f, -HALF_D - 0.14f), Vec3f(0.6f, 1.44f, -HALF_D), kCanvasKhaki);
	s.WallZ(-HALF_D, -1, 1.05f, 1.25f, 0.45f, 1.05f, kRed);
	s.WallZ(-HALF_D, -1, 0.85f, 1.45f, 0.65f, 0.85f, kRed);
	// The red-cross flag on a pole at the corner.
	constexpr float POLE_X = HALF_W + 0.5f, POLE_Z = -HALF_D - 0.3f, POLE = 3.6f;
	s.Post(POLE_X, POLE_Z, POLE, 0.04f, kMetal);
	const auto flag = [&](float x0, float x1, float y0, float y1, float lift, const SPaint& colour) {
		s.Sheet({Vec3f(POLE_X + x0, POLE - y0, POLE_Z - lift), Vec3f(POLE_X + x1, POLE - y0, POLE_Z - lift),
					Vec3f(POLE_X + x1, POLE - y1, POLE_Z - lift), Vec3f(POLE_X + x0, POLE - y1, POLE_Z - lift)},
			Vec3f(0, 0, -1), colour);
	};
	flag(0.04f, 0.94f, 0.05f, 0.65f, 0, kCanvasWhite);
	flag(0.41f, 0.57f, 0.13f, 0.57f, kLift, kRed);
	flag(0.27f, 0.71f, 0.27f, 0.43f, kLift, kRed);
	return s.Build();
}

TSmartPtr<CPolyMesh> BuildArmoryShed(float fYawDegrees) {
	constexpr float HALF = 2.0f, FRONT = 2.5f, BACK = 1.9f;
	CSketch s(fYawDegrees);
	// The walls, the sides cut to the roof's slope.
	const auto height = [&](float z) { return FRONT + (BACK - FRONT) * (z + HALF) / (2 * HALF); };
	s.Face({Vec3f(-HALF, 0, -HALF), Vec3f(HALF, 0, -HALF), Vec3f(HALF, FRONT, -HALF), Vec3f(-HALF, FRONT, -HALF)},
		Vec3f(0, 0, -1), kWoodDark);
	s.Face({Vec3f(-HALF, 0, HALF), Vec3f(HALF, 0, HALF), Vec3f(HALF, BACK, HALF), Vec3f(-HALF, BACK, HALF)},
		Vec3f(0, 0, 1), kWoodDark);
	for (float side : {-1.0f, 1.0f}) {
		s.Face({Vec3f(side * HALF, 0, -HALF), Vec3f(side * HALF, 0, HALF), Vec3f(side * HALF, BACK, HALF),
				   Vec3f(side * HALF, FRONT, -HALF)},
			Vec3f(side, 0, 0), kWoodDark);
		// Upright boards' seams.
		for (float z : {-1.2f, -0.4f, 0.4f, 1.2f})
			s.WallX(side * HALF, side, z - 0.025f, z + 0.025f, 0, height(z) - 0.05f, kSeam);
	}
	for (float x : {-1.6f, 1.6f})
		s.WallZ(-HALF, -1, x - 0.025f, x + 0.025f, 0, FRONT - 0.05f, kSeam);
	// The braced double door under a lintel.
	s.WallZ(-HALF, -1, -0.85f, 0.85f, 0, 2.15f, kWood);
	for (float x0 : {-0.8f, 0.03f}) {
		const float x1 = x0 + 0.77f, z = -HALF - 3 * kLift;
		s.WallZ(-HALF - kLift, -1, x0, x1, 0.05f, 2.05f, kWoodLight);
		for (float y : {0.25f, 1.7f})
			s.WallZ(-HALF - kLift * 2, -1, x0, x1, y, y + 0.12f, kWoodDark);
		s.Face({Vec3f(x0, 0.37f, z), Vec3f(x0 + 0.14f, 0.37f, z), Vec3f(x1, 1.58f, z), Vec3f(x1 - 0.14f, 1.58f, z)},
			Vec3f(0, 0, -1), kWoodDark);
	}
	s.WallZ(-HALF - kLift * 3, -1, -0.1f, -0.04f, 0.9f, 1.2f, kMetal);
	s.WallZ(-HALF - kLift * 3, -1, 0.04f, 0.1f, 0.9f, 1.2f, kMetal);
	// The roof overhanging all round, sloping down to the back.
	constexpr float OVER = 0.3f;
	const float slope = (BACK - FRONT) / (2 * HALF);
	const float y0 = FRONT - OVER * slope + 0.05f, y1 = BACK + OVER * slope + 0.05f;
	s.Plate(Vec3f(-HALF - OVER, y0, -HALF - OVER), Vec3f(HALF + OVER, y0, -HALF - OVER),
		Vec3f(HALF + OVER, y1, HALF + OVER), Vec3f(-HALF - OVER, y1, HALF + OVER), 0.1f, kTinGrey, kWoodDark);
	// Ammunition boxes stacked by the door.
	s.Box(Vec3f(1.05f, 0, -HALF - 0.75f), Vec3f(1.85f, 0.42f, -HALF - 0.25f), kAmmoOlive);
	s.Box(Vec3f(1.15f, 0.42f, -HALF - 0.7f), Vec3f(1.75f, 0.8f, -HALF - 0.3f), kAmmoOlive);
	s.WallZ(-HALF - 0.75f, -1, 1.2f, 1.7f, 0.17f, 0.25f, kMustard);
	s.WallZ(-HALF - 0.7f, -1, 1.3f, 1.6f, 0.57f, 0.65f, kMustard);
	return s.Build();
}

TSmartPtr<CPolyMesh> BuildLandingPad(float fYawDegrees) {
	constexpr float HALF = 2.3f, PAD = 0.12f;
	CSketch s(fYawDegrees);
	// The pad: a plate of stone slabs with a painted ring and an H.
	s.Box(Vec3f(-HALF, 0, -HALF), Vec3f(HALF, PAD, HALF), kStone);
	for (float x : {-0.77f, 0.77f})
		s.Quad(Vec3f(x - 0.02f, PAD + kLift * 0.5f, -HALF), Vec3f(0.04f, 0, 0), Vec3f(0, 0, 2 * HALF),
			Vec3f(0, 1, 0), kSeam);
	constexpr int RING = 16;
	constexpr float R0 = 1.55f, R1 = 1.8f;
	for (int i = 0; i < RING; ++i) {
		const float a0 = 6.2831853f * float(i) / RING, a1 = 6.2831853f * float(i + 1) / RING;
		const float y = PAD + kLift;
		s.Face({Vec3f(R0 * std::cos(a0), y, R0 * std::sin(a0)), Vec3f(R1 * std::cos(a0), y, R1 * std::sin(a0)),
				   Vec3f(R1 * std::cos(a1), y, R1 * std::sin(a1)), Vec3f(R0 * std::cos(a1), y, R0 * std::sin(a1))},
			Vec3f(0, 1, 0), kMustard);
	}
	const float top = PAD + kLift;
	for (float x : {-0.55f, 0.35f})
		s.Quad(Vec3f(x, top, -0.8f), Vec3f(0.2f, 0, 0), Vec3f(0, 0, 1.6f), Vec3f(0, 1, 0), kCanvasWhite);
	s.Quad(Vec3f(-0.35f, top + kLift * 0.5f, -0.1f), Vec3f(0.7f, 0, 0), Vec3f(0, 0, 0.2f), Vec3f(0, 1, 0),
		kCanvasWhite);
	// Landing lights at the corners.
	for (float x : {-1.0f, 1.0f})
		for (float z : {-1.0f, 1.0f}) {
			s.Box(Vec3f(x * (HALF - 0.2f) - 0.08f, PAD, z * (HALF - 0.2f) - 0.08f),
				Vec3f(x * (HALF - 0.2f) + 0.08f, PAD + 0.16f, z * (HALF - 0.2f) + 0.08f), kMetal);
			s.Box(Vec3f(x * (HALF - 0.2f) - 0.06f, PAD + 0.16f, z * (HALF - 0.2f) - 0.06f),
				Vec3f(x * (HALF - 0.2f) + 0.06f, PAD + 0.26f, z * (HALF - 0.2f) + 0.06f), kMustard);
		}
	// The helicopter waiting on the pad, its nose towards -z: skids on
	// struts, the cabin with its windscreen, the tail boom and fin, and the
	// rotor's two blades.
	constexpr float SKID = PAD + 0.08f, CABIN = 0.75f;
	for (float x : {-0.65f, 0.65f}) {
		s.Box(Vec3f(x - 0.05f, PAD, -1.2f), Vec3f(x + 0.05f, SKID, 1.0f), kMetal);
		for (float z : {-0.6f, 0.5f})
			s.Box(Vec3f(x - 0.03f, SKID, z - 0.03f), Vec3f(x + 0.03f, CABIN, z + 0.03f), kMetal);
	}
	s.Box(Vec3f(-0.6f, CABIN, -1.1f), Vec3f(0.6f, 1.85f, 0.9f), kTinGreen);
	s.Face({Vec3f(-0.55f, 1.0f, -1.1f - kLift), Vec3f(0.55f, 1.0f, -1.1f - kLift), Vec3f(0.55f, 1.75f, -1.1f - kLift),
			   Vec3f(-0.55f, 1.75f, -1.1f - kLift)},
		Vec3f(0, 0, -1), kGlass);
	for (float side : {-1.0f, 1.0f}) {
		s.WallX(side * 0.6f, side, -1.0f, -0.3f, 1.15f, 1.7f, kGlass);
		s.WallX(side * 0.6f, side, 0.0f, 0.7f, 0.85f, 1.65f, kOpening);
		// The white band of the squad's markings.
		s.WallX(side * 0.6f + side * kLift, side, 0.05f, 0.25f, 0.85f, 1.65f, kCanvasWhite);
	}
	s.Box(Vec3f(-0.15f, 1.35f, 0.9f), Vec3f(0.15f, 1.65f, 3.1f), kTinGreen);
	s.Box(Vec3f(-0.04f, 1.55f, 2.75f), Vec3f(0.04f, 2.35f, 3.1f), kTinGreen);
	s.Box(Vec3f(-0.06f, 1.85f, -0.15f), Vec3f(0.06f, 2.05f, -0.03f), kMetal);
	s.Box(Vec3f(-2.1f, 2.05f, -0.16f), Vec3f(2.1f, 2.1f, -0.02f), kWoodDark);
	s.Box(Vec3f(-0.07f, 2.05f, -2.2f), Vec3f(0.07f, 2.1f, 2.0f), kWoodDark);
	// The windsock on its pole at the pad's corner, blown away from it.
	constexpr float POLE_X = HALF + 0.5f, POLE_Z = HALF + 0.2f, POLE = 3.2f;
	s.Post(POLE_X, POLE_Z, POLE, 0.04f, kMetal);
	const auto sock = [&](float x0, float x1, float h0, float h1, const SPaint& colour) {
		s.Sheet({Vec3f(POLE_X + x0, POLE - 0.05f - h0, POLE_Z), Vec3f(POLE_X + x1, POLE - 0.1f - h1, POLE_Z),
					Vec3f(POLE_X + x1, POLE - 0.1f + h1 - 0.35f, POLE_Z),
					Vec3f(POLE_X + x0, POLE - 0.05f + h0 - 0.35f, POLE_Z)},
			Vec3f(0, 0, -1), colour);
	};
	sock(0.04f, 0.4f, 0.0f, 0.03f, kRed);
	sock(0.4f, 0.75f, 0.03f, 0.06f, kCanvasWhite);
	sock(0.75f, 1.1f, 0.06f, 0.09f, kRed);
	// Fuel drums by the pad.
	for (int i = 0; i < 3; ++i) {
		const float cx = -HALF - 0.45f, cz = -0.9f + 0.62f * float(i);
		constexpr int SIDES = 8;
		constexpr float R = 0.28f, H = 0.85f;
		for (int k = 0; k < SIDES; ++k) {
			const float a0 = 6.2831853f * float(k) / SIDES, a1 = 6.2831853f * float(k + 1) / SIDES;
			const Vec3f p0(cx + R * std::cos(a0), 0, cz + R * std::sin(a0));
			const Vec3f p1(cx + R * std::cos(a1), 0, cz + R * std::sin(a1));
			const float am = 0.5f * (a0 + a1);
			s.Face({p0, p1, p1 + Vec3f(0, H, 0), p0 + Vec3f(0, H, 0)}, Vec3f(std::cos(am), 0, std::sin(am)),
				i == 1 ? kTinRust : kRed);
		}
		std::vector<Vec3f> lid;
		for (int k = 0; k < SIDES; ++k) {
			const float a = 6.2831853f * float(k) / SIDES;
			lid.push_back(Vec3f(cx + R * std::cos(a), H, cz + R * std::sin(a)));
		}
		s.Face({lid[0], lid[1], lid[2], lid[3], lid[4], lid[5], lid[6], lid[7]}, Vec3f(0, 1, 0), kMetal);
	}
	return s.Build();
}

} // namespace vorn
