// What a person sees of the collision queries: a collision system on the
// sample base camp's static collision (read from the built objects.bar) with
// a sphere and a box registered, cast one ray per pixel from above the yard
// looking 45 degrees down, held to a golden picture; and rays straight down
// that must meet the floor and the ramp where the model tool put them.
#include "tests/core/CaptureLog.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/WorldPicture.h"
#include "tests/world/collision/BasecampContent.h"

#include "engine/core/io/Archive.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/objects/SGUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace vorn;

namespace {

Matrix43 PictureAt(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

SColRay Down(float x, float z, const test::SRayKinds& kinds) {
	SColRay ray;
	ray.m_vStart = Vec3f(x, 10, z);
	ray.m_vEnd = Vec3f(x, -10, z);
	ray.m_bTestRoad = kinds.m_bRoad;
	ray.m_bTestWalls = kinds.m_bWalls;
	ray.m_bTestObjects = kinds.m_bObjects;
	return ray;
}

} // namespace

TEST(CollisionRayPicture, TheBaseCampFromAboveTheYard) {
	CRender device;
	CRender::Install(&device);
	RegisterCollisionSceneClasses();
	{
		const test::SBasecampContent basecamp = test::ReadBasecampContent();
		ASSERT_TRUE(basecamp.m_pStatic) << basecamp.m_strError;
		CStaticCollision* pStatic = basecamp.m_pStatic;

		TSmartPtr<CCollision> spCollision = new CCollision();
		spCollision->SetStaticCollision(pStatic);
		CCollisionBody* pSphere = spCollision->CreateSphere(2.0f);
		pSphere->SetTransform(PictureAt(-6, 2, -8));
		CCollisionBody* pBox = spCollision->CreateBody(COLLISION_BOX, Vec3f(2, 1.5f, 3));
		pBox->SetTransform(PictureAt(4, 1.5f, 12));

		const test::SRayCamera camera{Vec3f(0, 30, -34), Vec3f(0, 0, -4)};
		const std::vector<unsigned char> rgba = test::DrawRayPicture(*spCollision, camera, 160, 120);
		std::string why;
		EXPECT_TRUE(test::MatchesGolden("basecamp_rays.png", rgba, 160, 120, 2, &why, "world")) << why;
		test::WritePNG(test::OutputPath("basecamp_rays.png"), rgba, 160, 120);

		// Straight down: the floor at height 0 halfway along, the ramp
		// rising 3 over 8 from x = 6.
		const test::SRayKinds all;
		SColRay ray = Down(-16, 0, all);
		ASSERT_TRUE(spCollision->RayCast(ray));
		ASSERT_TRUE(ray.m_pTriangle);
		EXPECT_FLOAT_EQ(ray.m_fFraction, 0.5f);
		EXPECT_EQ(ray.m_pTriangle->m_vNormal, Vec3f(0, 1, 0));
		ray = Down(10, 1, all);
		ASSERT_TRUE(spCollision->RayCast(ray));
		ASSERT_TRUE(ray.m_pTriangle);
		EXPECT_NEAR(ray.m_fFraction, (10.0f - 1.5f) / 20.0f, 1e-5f);
		EXPECT_NEAR(ray.m_pTriangle->m_vNormal.x, -3.0f / std::sqrt(73.0f), 1e-5f);
		EXPECT_NEAR(ray.m_pTriangle->m_vNormal.y, 8.0f / std::sqrt(73.0f), 1e-5f);
		EXPECT_EQ(ray.m_pTriangle->m_uiSurface, 2u);

		// Road and walls off: only the bodies are hit, the level's boulder among them.
		test::SRayKinds bodies;
		bodies.m_bRoad = bodies.m_bWalls = 0;
		int hits = 0;
		for (float x = -23.5f; x < 24.0f; x += 1.0f)
			for (float z = -23.5f; z < 24.0f; z += 1.0f) {
				SColRay r = Down(x, z, bodies);
				if (!spCollision->RayCast(r))
					continue;
				++hits;
				EXPECT_TRUE(r.m_pBody && !r.m_pTriangle && !r.m_pPolygon) << x << " " << z;
			}
		// On the unit grid of pixel centres: 12 under the sphere, 24 under the
		// box and 4 under the boulder.
		EXPECT_EQ(hits, 12 + 24 + 4);
		SColRay boulder = Down(-10, 10, bodies);
		ASSERT_TRUE(spCollision->RayCast(boulder));
		EXPECT_EQ(boulder.m_pBody, pStatic->GetBodies()[0]);
		SColRay box = Down(4, 12, bodies);
		ASSERT_TRUE(spCollision->RayCast(box));
		EXPECT_EQ(box.m_pBody, pBox);
		spCollision->Clear();
	}
	CRender::Install(nullptr);
}
