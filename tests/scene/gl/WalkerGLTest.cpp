// The content build's walker, a box on every bone and a rifle in its hand,
// driven by the sample blend tree on Mesa's headless EGL: walking at full
// speed for two seconds, then waving. Both frames are written to the
// build's gl_frames/ for a person; the walking one is held to
// tests/golden/scene/walker.png within 2 per channel.
#include "engine/core/io/FileDevice.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

// The view's size, as the application's view gives it.
class CWalkerViewPlatform : public CGLTestPlatform {
public:
	CWalkerViewPlatform(UI32 w, UI32 h, const char* root) : CGLTestPlatform(w, h, root), m_iW(I32(w)), m_iH(I32(h)) {}
	I32 GetViewWidth() const override { return m_iW; }
	I32 GetViewHeight() const override { return m_iH; }
	I32 m_iW, m_iH;
};

int CountShapesDrawn(const CSGObject* pObject) {
	if (IsKindOf(pObject, &CSGPolyShape::s_ClassDesc))
		return pObject->IsInView() ? 1 : 0;
	int n = 0;
	if (IsKindOf(pObject, &CSGGroup::s_ClassDesc))
		for (UI32 i = 0; i < pObject->GetChildCount(); ++i)
			n += CountShapesDrawn(static_cast<const CSGGroup*>(pObject)->GetChild(i));
	return n;
}

} // namespace

TEST(WalkerGLTest, TheSampleWalkerWalksAndWavesWithABoxOnEveryBone) {
	VORN_REQUIRE_GL();
	const int w = 160, h = 160;
	const std::string content = std::string(VORN_FIXTURE_DIR) + "/../content";
	CWalkerViewPlatform platform(w, h, content.c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("shaders.bar", 0) && platform.GetFileDevice()->Mount("objects.bar", 0))
		<< "no content build in " << content;

	static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
	SetDBKindRegistrations(s_apfn, 1);
	TSmartPtr<CDatabase> spDb = new CDatabase();
	{
		CDBConsole console(spDb, 0);
		std::ifstream in(vorn::test::SourcePath("/data/db/ios/sample_models.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		console.Execute(text.str().c_str());
	}
	DBRef inputs = spDb->GetRoot().ResolvePath("models.walker_inputs");
	ASSERT_TRUE(inputs.IsValid());

	CRenderGL3 device;
	CRenderGL3::Install(&device);
	{
		CResourceManager resources;
		TSmartPtr<CRefObject> spObject = resources.LoadObject("models/samples/walker.qdc");
		ASSERT_TRUE(IsKindOf(spObject, &CSGAnimation::s_ClassDesc));
		CSGAnimation* pWalker = static_cast<CSGAnimation*>(spObject.Get());
		DBRef tree = spDb->GetRoot().ResolvePath("models.walker_tree.ROOT").Clone();
		ASSERT_TRUE(IsKindOf(tree.Get(), &CDBBlendTreeNode::s_ClassDesc));
		CDBBlendTreeNode* pTree = static_cast<CDBBlendTreeNode*>(tree.Get());
		pTree->Init(inputs, pWalker);
		pTree->Prune();

		// A three-quarter view from the walker's right, the whole figure in it.
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(1.0f, 45.0f, 0.1f, 100.0f);
		spCamera->LookAtPoint(Vec3f(2.6f, 1.6f, -1.6f), Vec3f(0, 0.95f, 0));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);

		const auto draw = [&](const char* name) {
			device.BeginFrame();
			device.SetRenderTarget(nullptr, 1, 1);
			device.SetClearColor(Color4(1.0f, 0.55f, 0.62f, 0.7f));
			device.Clear(true, true);
			spCamera->Apply();
			pWalker->SetFlags(pWalker->GetFlags() | SG_FLAG_ALWAYS_IN_VIEW);
			SRenderStats stats;
			device.SetStats(&stats);
			pWalker->UpdateAndCull(spCamera, nullptr);
			device.SetStats(nullptr);
			// Seven bones' boxes and the rifle's (the muzzle flash waits
			// hidden), one call of twelve triangles each.
			EXPECT_EQ(CountShapesDrawn(pWalker), 8) << name;
			EXPECT_EQ(stats.m_DrawCalls.m_uiValue, 8u) << name;
			EXPECT_EQ(stats.m_Primitives.m_uiValue, 96u) << name;
			std::vector<unsigned char> frame = ReadPixels(0, 0, w, h);
			// Written for a person to open, whatever the comparison says.
			WritePNG(OutputPath(name), frame, w, h);
			return frame;
		};
		const auto step = [&] {
			pTree->Update(1.0f / 60);
			pWalker->Update(1.0f / 60);
		};

		inputs.Get()->SetReal("speed", 1);
		for (int i = 0; i < 120; ++i)
			step();
		const std::vector<unsigned char> walking = draw("walker.png");
		std::string why;
		EXPECT_TRUE(MatchesGolden("walker.png", walking, w, h, 2, &why, "scene")) << why;

		// Half a second into the wave the right arm is raised to the side:
		// the frame differs from the walking one above the shoulders.
		const I32 wave = pTree->FindAnim("wave");
		ASSERT_GE(wave, 0);
		pTree->PlayAnim(wave, 1, -1, 10, 10);
		for (int i = 0; i < 30; ++i)
			step();
		const std::vector<unsigned char> waving = draw("walker_wave.png");
		int changedAbove = 0;
		for (int y = h * 3 / 4; y < h; ++y)
			for (int x = 0; x < w; ++x)
				changedAbove += walking[size_t(y * w + x) * 4] != waving[size_t(y * w + x) * 4] ? 1 : 0;
		EXPECT_GT(changedAbove, 20);
		tree = DBRef();
	}
	CRenderGL3::Install(nullptr);
	CDBConsole::FreeLexicons();
}
