// Tangent frames: single and mirrored triangles, degenerate and zero-area
// triangles, skipped faces and missing callbacks, then grids, a half-mirrored
// cylinder and a sphere checked against their analytic frames, each stored
// as the mesh builder stores it (sign x normalize(normal x tangent)).
#include "engine/scene/mesh/TangentSpace.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace vorn;

namespace {

using V3 = std::array<float, 3>;
using V2 = std::array<float, 2>;

struct SCorner {
	V3 p;
	V3 n;
	V2 t;
};

struct SStored {
	V3 tangent {};
	float sign = 0.0f;
	bool preserving = false;
	int calls = 0;
};

// Faces of corners through the callbacks; what each corner is given.
struct SMesh {
	std::vector<std::vector<SCorner>> faces;
	std::vector<std::vector<SStored>> stored;

	bool Run(bool bFull = true) {
		stored.assign(faces.size(), {});
		for (size_t f = 0; f < faces.size(); ++f)
			stored[f].resize(faces[f].size());
		STangentSpaceInterface i;
		i.m_pfnGetNumFaces = [](const STangentSpaceContext* c) { return int(Of(c).faces.size()); };
		i.m_pfnGetNumVerticesOfFace = [](const STangentSpaceContext* c, int f) { return int(Of(c).faces[f].size()); };
		i.m_pfnGetPosition = [](const STangentSpaceContext* c, float o[3], int f, int v) { Set(o, Of(c).faces[f][v].p); };
		i.m_pfnGetNormal = [](const STangentSpaceContext* c, float o[3], int f, int v) { Set(o, Of(c).faces[f][v].n); };
		i.m_pfnGetTexCoord = [](const STangentSpaceContext* c, float o[2], int f, int v) {
			o[0] = Of(c).faces[f][v].t[0];
			o[1] = Of(c).faces[f][v].t[1];
		};
		if (bFull)
			i.m_pfnSetTSpace = [](const STangentSpaceContext* c, const float t[3], const float*, float, float, int pres, int f,
								   int v) {
				SStored& s = Of(c).stored[f][v];
				s.tangent = {t[0], t[1], t[2]};
				s.preserving = pres != 0;
				++s.calls;
			};
		i.m_pfnSetTSpaceBasic = [](const STangentSpaceContext* c, const float*, float sign, int f, int v) {
			Of(c).stored[f][v].sign = sign;
		};
		STangentSpaceContext context;
		context.m_pInterface = &i;
		context.m_pUserData = this;
		return GenerateTangentSpaceDefault(&context);
	}
	// What the builder keeps of corner (f, v).
	V3 Builder(size_t f, size_t v) const {
		const V3& n = faces[f][v].n;
		const V3& t = stored[f][v].tangent;
		V3 c = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
		const float l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
		const float s = stored[f][v].preserving ? 1.0f : -1.0f;
		for (float& x : c)
			x = l > 0 ? s * x / l : x;
		return c;
	}
	static SMesh& Of(const STangentSpaceContext* c) { return *static_cast<SMesh*>(c->m_pUserData); }
	static void Set(float* o, const V3& v) { o[0] = v[0], o[1] = v[1], o[2] = v[2]; }
};

constexpr V3 UP = {0, 0, 1};

void ExpectNear(const V3& a, const V3& b, float tolerance) {
	for (int k = 0; k < 3; ++k)
		EXPECT_NEAR(a[k], b[k], tolerance) << k;
}

} // namespace

TEST(TangentSpaceTest, TheUnitTriangleAndItsMirroredTwinStoreTheDirectionInWhichVGrows) {
	SMesh mesh;
	mesh.faces = {{{{0, 0, 0}, UP, {0, 0}}, {{1, 0, 0}, UP, {1, 0}}, {{0, 1, 0}, UP, {0, 1}}}};
	ASSERT_TRUE(mesh.Run());
	for (int v = 0; v < 3; ++v) {
		ExpectNear(mesh.stored[0][v].tangent, {1, 0, 0}, 1e-6f);
		EXPECT_TRUE(mesh.stored[0][v].preserving);
		EXPECT_EQ(mesh.stored[0][v].sign, 1.0f);
		ExpectNear(mesh.Builder(0, v), {0, 1, 0}, 1e-6f);
	}
	mesh.faces[0][1].t = {-1, 0};
	ASSERT_TRUE(mesh.Run());
	for (int v = 0; v < 3; ++v) {
		ExpectNear(mesh.stored[0][v].tangent, {-1, 0, 0}, 1e-6f);
		EXPECT_FALSE(mesh.stored[0][v].preserving);
		EXPECT_EQ(mesh.stored[0][v].sign, -1.0f);
		ExpectNear(mesh.Builder(0, v), {0, 1, 0}, 1e-6f);
	}
}

TEST(TangentSpaceTest, DegenerateAndZeroAreaTrianglesTakeFramesFromTheirNeighbours) {
	const SCorner a {{0, 0, 0}, UP, {0, 0}}, b {{1, 0, 0}, UP, {1, 0}}, c {{0, 1, 0}, UP, {0, 1}};
	const SCorner far {{5, 5, 0}, UP, {3, 7}};
	SMesh mesh;
	// A triangle naming vertex a twice: a takes the first triangle's frame,
	// the corner no other triangle has keeps the default.
	mesh.faces = {{a, b, c}, {a, a, far}};
	mesh.faces[0][1].t = {0, -1};
	ASSERT_TRUE(mesh.Run());
	const SStored& healthy = mesh.stored[0][0];
	EXPECT_EQ(mesh.stored[1][0].tangent, healthy.tangent);
	EXPECT_EQ(mesh.stored[1][0].preserving, healthy.preserving);
	EXPECT_EQ(mesh.stored[1][2].tangent, (V3 {1, 0, 0}));
	EXPECT_FALSE(mesh.stored[1][2].preserving);

	// A fan about o: t and u have two or three equal texture coordinates
	// (no area); w maps properly and hands its frame through u to t at o.
	const SCorner o {{0, 0, 0}, UP, {0, 0}};
	const SCorner pa {{0, -1, 0}, UP, {0, 0}}, pc {{-1, 0, 0}, UP, {0, 0}};
	const SCorner pd {{0, 1, 0}, UP, {0, 1}}, pe {{1, 0, 0}, UP, {1, 0}};
	mesh.faces = {{pa, o, pc}, {pc, o, pd}, {o, pe, pd}};
	ASSERT_TRUE(mesh.Run());
	ExpectNear(mesh.stored[2][0].tangent, {1, 0, 0}, 1e-6f);
	ExpectNear(mesh.stored[0][1].tangent, {1, 0, 0}, 1e-6f);
	EXPECT_TRUE(mesh.stored[0][1].preserving);
	ExpectNear(mesh.stored[1][1].tangent, {1, 0, 0}, 1e-6f);
}

TEST(TangentSpaceTest, FacesOfOtherSizesAreSkippedAndMissingCallbacksRefused) {
	const SCorner a {{0, 0, 0}, UP, {0, 0}}, b {{1, 0, 0}, UP, {1, 0}}, c {{0, 1, 0}, UP, {0, 1}};
	SMesh mesh;
	mesh.faces = {{a, b, c, a, b}, {a, b, c}};
	ASSERT_TRUE(mesh.Run());
	for (const SStored& s : mesh.stored[0])
		EXPECT_EQ(s.calls, 0);
	for (const SStored& s : mesh.stored[1])
		EXPECT_EQ(s.calls, 1);
	mesh.faces = {{a, b, c, a, b}};
	EXPECT_FALSE(mesh.Run()) << "no triangle";

	STangentSpaceInterface none;
	STangentSpaceContext context;
	context.m_pInterface = &none;
	EXPECT_FALSE(GenerateTangentSpaceDefault(&context));
	EXPECT_FALSE(GenerateTangentSpaceDefault(nullptr));
}

namespace {

// An n x m grid of quads as triangles (or as quads) with positions p(u, v),
// normals n(u, v) and texture coordinates t(u, v).
template <class P, class N, class T>
SMesh Surface(int nu, int nv, P p, N n, T t, bool quads = false) {
	SMesh mesh;
	const auto corner = [&](int i, int j) { return SCorner {p(i, j), n(i, j), t(i, j)}; };
	for (int j = 0; j < nv; ++j)
		for (int i = 0; i < nu; ++i) {
			if (quads) {
				mesh.faces.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
			} else {
				mesh.faces.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1)});
				mesh.faces.push_back({corner(i, j), corner(i + 1, j + 1), corner(i, j + 1)});
			}
		}
	return mesh;
}

} // namespace

TEST(TangentSpaceTest, GridsAndAHalfMirroredCylinderStoreTheAxisEverywhere) {
	for (bool quads : {false, true}) {
		SMesh grid = Surface(
			10, 10, [](int i, int j) { return V3 {float(i), float(j), 0}; }, [](int, int) { return UP; },
			[](int i, int j) { return V2 {i / 10.0f, j / 10.0f}; }, quads);
		ASSERT_TRUE(grid.Run());
		for (size_t f = 0; f < grid.faces.size(); ++f)
			for (size_t v = 0; v < grid.faces[f].size(); ++v)
				ExpectNear(grid.Builder(f, v), {0, 1, 0}, 1e-5f);
	}
	// Around the y axis; u runs with the angle on one half and against it
	// on the other, v with y.
	const int around = 32;
	const auto angle = [&](int i) { return float(i % around) * 6.2831853f / around; };
	SMesh cylinder = Surface(
		around, 4, [&](int i, int j) { return V3 {std::cos(angle(i)), float(j), -std::sin(angle(i))}; },
		[&](int i, int) { return V3 {std::cos(angle(i)), 0, -std::sin(angle(i))}; },
		[&](int i, int j) {
			const int k = i % around;
			return V2 {(k <= around / 2 ? k : around - k) / float(around), j / 4.0f};
		});
	ASSERT_TRUE(cylinder.Run());
	for (size_t f = 0; f < cylinder.faces.size(); ++f)
		for (size_t v = 0; v < 3; ++v)
			ExpectNear(cylinder.Builder(f, v), {0, 1, 0}, 1e-5f);
}

TEST(TangentSpaceTest, OnASphereTheStoredTangentFollowsTheDirectionOfV) {
	const int nu = 64, nv = 32;
	const auto point = [&](int i, int j) {
		const float phi = float(i) * 6.2831853f / nu, theta = float(j) * 3.1415927f / nv;
		return V3 {std::sin(theta) * std::cos(phi), -std::cos(theta), -std::sin(theta) * std::sin(phi)};
	};
	SMesh sphere = Surface(
		nu, nv, point, point, [&](int i, int j) { return V2 {float(i) / nu, float(j) / nv}; });
	ASSERT_TRUE(sphere.Run());
	UI32 checked = 0;
	for (int j = 0; j < nv; ++j)
		for (int i = 0; i < nu; ++i)
			for (int half = 0; half < 2; ++half) {
				const size_t f = size_t((j * nu + i) * 2 + half);
				for (size_t v = 0; v < 3; ++v) {
					const int ci = i + (half ? (v == 0 ? 0 : 1 - (v == 2)) : (v == 0 ? 0 : 1));
					const int cj = j + (half ? (v == 0 ? 0 : 1) : (v == 2 ? 1 : 0));
					if (cj <= 1 || cj >= nv - 1 || ci == 0 || ci == nu)
						continue;
					// d P / d v: towards the next ring.
					const float theta = float(cj) * 3.1415927f / nv, phi = float(ci) * 6.2831853f / nu;
					const V3 dv = {std::cos(theta) * std::cos(phi), std::sin(theta), -std::cos(theta) * std::sin(phi)};
					ExpectNear(sphere.Builder(f, v), dv, 0.01f);
					++checked;
				}
			}
	EXPECT_GT(checked, 10000u);
}
