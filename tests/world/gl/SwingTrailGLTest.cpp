// A swing trail on Mesa's headless EGL: the content build's walker plays
// "wave" with the content's "blade" look (data/db/ios/fx.hxx) on its right
// hand and blade tip, seen from the front. After the swing the pixels along
// the blade's path are lit against the same frame without the trail (held to
// tests/golden/world/swing_trail.png within 2 per channel); switched off,
// the ribbon is gone within its "fadeouttime" and the frame is the walker's
// alone again. The frames go to the build's gl_frames/ for a person.
#include "engine/core/io/FileDevice.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/render/SwingTrails.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::test;

TEST(SwingTrailGLTest, TheBladeLeavesARibbonThatFadesOnceSwitchedOff) {
	VORN_REQUIRE_GL();
	const int w = 160, h = 160;
	const std::string content = std::string(VORN_FIXTURE_DIR) + "/../content";
	CGLTestPlatform platform(w, h, content.c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("shaders.bar", 0) && platform.GetFileDevice()->Mount("objects.bar", 0))
		<< "no content build in " << content;
	TSmartPtr<CDatabase> spDb(new CDatabase());
	{
		CDBConsole console(spDb, 0);
		std::ifstream in(SourcePath("/data/db/ios/fx.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		console.Execute(text.str().c_str());
	}
	CRenderGL3 device;
	CRenderGL3::Install(&device);
	{
		CResourceManager resources;
		TSmartPtr<CRefObject> spObject = resources.LoadObject("models/samples/walker.qdc");
		ASSERT_TRUE(IsKindOf(spObject, &CSGAnimation::s_ClassDesc));
		TSmartPtr<CSGAnimation> spWalker(static_cast<CSGAnimation*>(spObject.Get()));
		CSwingTrailManager trails;
		trails.Init(4, spDb->GetRoot().FindChild("swingtrails"));
		const I32 blade = trails.CreateTrail("blade", spWalker);
		ASSERT_GE(blade, 0);
		ASSERT_EQ(trails.FindTrail(blade)->m_iAnchors, 2);

		// From the front: the wave turns the right arm in the view's plane.
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(1.0f, 50.0f, 0.1f, 100.0f);
		spCamera->LookAtPoint(Vec3f(0.0f, 1.3f, 4.0f), Vec3f(0.0f, 1.3f, 0.0f));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		spWalker->SetFlags(spWalker->GetFlags() | SG_FLAG_ALWAYS_IN_VIEW);
		const auto draw = [&](const char* name, bool bTrails) {
			device.BeginFrame();
			device.SetRenderTarget(nullptr, 1, 1);
			device.SetClearColor(Color4(1.0f, 0.1f, 0.12f, 0.16f));
			device.Clear(true, true);
			spCamera->Apply();
			spWalker->UpdateTransformRoot(spCamera, SG_UPDATE_CLEAR_HIDDEN);
			SSGRenderContext context;
			spWalker->Cull(spCamera, &context);
			if (bTrails)
				trails.Render(spCamera, context);
			std::vector<unsigned char> frame = ReadPixels(0, 0, w, h);
			WritePNG(OutputPath(name), frame, w, h);
			return frame;
		};
		const auto step = [&](Real dt) {
			trails.Update(dt);
			spWalker->Update(dt);
			spWalker->UpdateTransformRoot(spCamera, SG_UPDATE_CLEAR_HIDDEN);
			trails.SampleAnchors();
		};

		trails.SetTrailActive(blade, true);
		spWalker->Play(spWalker->FindAnimation("wave"));
		for (int i = 0; i < 24; ++i)
			step(1.0f / 60.0f);
		const std::vector<unsigned char> swung = draw("swing_trail.png", true);
		const std::vector<unsigned char> bare = draw("swing_trail_bare.png", false);
		EXPECT_GT(CountPixelsOff(swung, bare, 24), size_t(300)) << "the ribbon lights the blade's path";
		std::string why;
		EXPECT_TRUE(MatchesGolden("swing_trail.png", swung, w, h, 2, &why, "world")) << why;

		trails.SetTrailActive(blade, false);
		step(0.31f);
		const std::vector<unsigned char> faded = draw("swing_trail_faded.png", true);
		EXPECT_EQ(CountPixelsOff(faded, draw("swing_trail_faded_bare.png", false), 2), size_t(0))
			<< "gone within the fade-out time";
	}
	CRenderGL3::Install(nullptr);
	CDBConsole::FreeLexicons();
}
