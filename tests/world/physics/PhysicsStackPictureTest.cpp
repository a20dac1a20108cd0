// What a person sees of the physics: three boxes stacked 0.01 apart on the
// sample base camp's floor (the static collision of the content build's
// "basecamp.qdc"), woken from rest and stepped 600 times at 60 Hz; the
// collision system's ray-cast view at steps 0, 30, 120 and 600 is written
// to gl_frames/ and the last held to tests/golden/world/stack_600.png.
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/WorldPicture.h"
#include "tests/world/collision/BasecampContent.h"
#include "tests/world/physics/PhysicsTestUtil.h"

#include "engine/render/Render.h"

#include <cstdio>

using namespace vorn;
using namespace vorn::test;

TEST(PhysicsStackPicture, ThreeBoxesFallIntoPlaceOnTheBaseCamp) {
	CRender device;
	CRender::Install(&device);
	RegisterCollisionSceneClasses();
	{
		const SBasecampContent basecamp = ReadBasecampContent();
		ASSERT_TRUE(basecamp.m_pStatic) << basecamp.m_strError;
		PhysicsScene scene(basecamp.m_pStatic);
		// An open stretch of the yard's floor. A ray walk stops in the first
		// cell (5 units) holding a hit, so the camera stands in the stack's cell.
		const float x = -12.5f, z = -7.5f;
		ASSERT_TRUE(scene.Collision().SegmentHit(Vec3f(x, 10, z), Vec3f(x, -10, z), 1, true));
		const float floor = 10.0f - 20.0f * scene.Collision().m_Hit.m_fDepth;
		std::vector<CRigidbody*> boxes;
		for (int i = 0; i < 3; ++i)
			boxes.push_back(scene.AddBox(Vec3f(x, floor + 0.5f + 1.01f * float(i), z), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, false));
		for (CRigidbody* p : boxes)
			scene.Physics().ActivateBody(p);

		const SRayCamera camera{Vec3f(x + 2.4f, floor + 1.8f, z - 2.4f), Vec3f(x, floor + 1.5f, z), 1.5f, 60.0f};
		std::vector<unsigned char> rgba;
		for (int step = 0; step <= 600; ++step) {
			if (step == 0 || step == 30 || step == 120 || step == 600) {
				rgba = DrawRayPicture(scene.Collision(), camera, 160, 120);
				char name[64];
				std::snprintf(name, sizeof name, "physics_stack_%03d.png", step);
				WritePNG(OutputPath(name), rgba, 160, 120);
			}
			if (step == 600)
				break;
			scene.Physics().Update(1.0f / 60.0f);
			// After the first frame (about 0.02 s) none has settled yet; the
			// bottom one rests on the floor and sleeps with the next.
			if (step == 0) {
				for (CRigidbody* p : boxes)
					EXPECT_TRUE(p->IsActive());
			}
		}
		std::string why;
		EXPECT_TRUE(MatchesGolden("stack_600.png", rgba, 160, 120, 2, &why, "world")) << why;

		for (int i = 0; i < 3; ++i) {
			CRigidbody* p = boxes[i];
			const float height = p->GetState(0).m_vPosition.y - floor;
			const float tilt = TiltDegrees(*p);
			std::printf("box %d: height %.3f, tilt %.2f degrees, %s\n", i, height, tilt, ListName(scene.Physics(), *p));
			EXPECT_NEAR(height, 0.5f + float(i), 0.1f) << i;
			EXPECT_LT(tilt, 5.0f) << i;
			EXPECT_TRUE(p->IsResting()) << i;
		}
	}
	CRender::Install(nullptr);
}
