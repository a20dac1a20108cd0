// What a person sees of a level's static collision: the sample base camp's
// collision read from the built objects.bar, drawn as a 256 x 256 top view
// (per pixel the highest triangle under it, found through the cell gather
// and the edge normals, shaded by its normal and height; the cells, the
// convexes and the stored bodies outlined) and held to a golden picture.
#include "tests/core/CaptureLog.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/collision/BasecampContent.h"

#include "engine/core/io/Archive.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/collision/StaticCollision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int SIZE = 256;
constexpr float VIEW = 25.0f; // the picture spans -VIEW .. VIEW on x and z

struct SPicture {
	std::vector<unsigned char> rgba = std::vector<unsigned char>(SIZE * SIZE * 4, 0);
	void Put(int x, int row, unsigned r, unsigned g, unsigned b) {
		if (x < 0 || row < 0 || x >= SIZE || row >= SIZE)
			return;
		unsigned char* p = &rgba[size_t(row * SIZE + x) * 4];
		p[0] = (unsigned char)r;
		p[1] = (unsigned char)g;
		p[2] = (unsigned char)b;
		p[3] = 255;
	}
	// x to the right, z upwards; rows count from the bottom.
	static float ToPixel(float v) { return (v + VIEW) * float(SIZE) / (2.0f * VIEW) - 0.5f; }
	void Line(const Vec3f& a, const Vec3f& b, unsigned r, unsigned g, unsigned bl) {
		const float x0 = ToPixel(a.x), y0 = ToPixel(a.z), x1 = ToPixel(b.x), y1 = ToPixel(b.z);
		const int steps = int(std::fmax(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
		for (int i = 0; i <= steps; ++i) {
			const float t = float(i) / float(steps);
			Put(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), r, g, bl);
		}
	}
};

float PixelCentre(int i) { return -VIEW + (float(i) + 0.5f) * 2.0f * VIEW / float(SIZE); }

SPicture Draw(CStaticCollision& c) {
	SPicture pic;
	const CTriangleArray* pTriangles = c.GetTriangles();
	for (int row = 0; row < SIZE; ++row)
		for (int col = 0; col < SIZE; ++col) {
			const float x = PixelCentre(col), z = PixelCentre(row);
			if (!c.GatherTriangles(Vec3f(x, 2.5f, z), true, true, 5.0f))
				continue;
			float best = -1e30f;
			const CTriangle* pBest = nullptr;
			for (UI32 k = 0; k < c.GetScratchCount(); ++k) {
				const CTriangle& t = pTriangles->Get(c.GetScratch()[k]);
				if (std::fabs(t.m_vNormal.y) < 1e-4f)
					continue;
				const float y = -(t.m_vNormal.x * x + t.m_vNormal.z * z + t.m_fD) / t.m_vNormal.y;
				const Vec3f p(x, y, z);
				bool inside = true;
				for (int e = 0; e < 3; ++e)
					inside = inside && (p - t.m_avVertex[e]).Dot(t.m_avEdgeNormal[e]) <= 1e-4f;
				if (inside && y > best) {
					best = y;
					pBest = &t;
				}
			}
			if (!pBest)
				continue;
			const Vec3f& n = pBest->m_vNormal;
			const float light = 0.55f + 0.15f * best;
			pic.Put(col, row, unsigned((n.x * 0.5f + 0.5f) * 255.0f * light), unsigned((n.y * 0.5f + 0.5f) * 255.0f * light),
					unsigned((n.z * 0.5f + 0.5f) * 255.0f * light));
		}
	// The cell borders on x and z.
	for (int i = 0; i < SIZE; ++i)
		for (int j = 1; j < SIZE; ++j) {
			if (c.CellIndex(0, PixelCentre(j)) != c.CellIndex(0, PixelCentre(j - 1)))
				pic.Put(j, i, 40, 40, 40);
			if (c.CellIndex(2, PixelCentre(j)) != c.CellIndex(2, PixelCentre(j - 1)))
				pic.Put(i, j, 40, 40, 40);
		}
	for (const CPolyPlaneConvex* p : c.GetConvexes())
		for (UI32 k = 0; k < p->m_aVertices.GetCount(); ++k)
			pic.Line(p->m_aVertices[k], p->m_aVertices[(k + 1) % p->m_aVertices.GetCount()], 255, 40, 40);
	for (const CCollisionBody* p : c.GetBodies()) {
		const Vec3f o = p->GetPosition();
		for (int k = 0; k < 64; ++k) {
			const float a0 = 6.283f * float(k) / 64.0f, a1 = 6.283f * float(k + 1) / 64.0f;
			const float r = p->GetBoundRadius();
			pic.Line(o + Vec3f(std::cos(a0) * r, 0, std::sin(a0) * r), o + Vec3f(std::cos(a1) * r, 0, std::sin(a1) * r), 60, 90,
					 255);
		}
	}
	return pic;
}

} // namespace

TEST(StaticCollisionPicture, TheBaseCampSeenFromAbove) {
	CRender device;
	CRender::Install(&device);
	RegisterCollisionSceneClasses();
	{
		const test::SBasecampContent basecamp = test::ReadBasecampContent();
		ASSERT_TRUE(basecamp.m_pStatic) << basecamp.m_strError;
		EXPECT_EQ(basecamp.m_strLog, "");
		CStaticCollision& collision = *basecamp.m_pStatic;
		EXPECT_EQ(collision.GetTriangles()->GetCount(), 74u);
		EXPECT_EQ(collision.GetConvexes().GetCount(), 1u);
		EXPECT_EQ(collision.GetBodies().GetCount(), 1u);
		const SPicture pic = Draw(collision);
		std::string why;
		EXPECT_TRUE(test::MatchesGolden("basecamp_collision.png", pic.rgba, SIZE, SIZE, 2, &why, "world")) << why;
	}
	CRender::Install(nullptr);
}
