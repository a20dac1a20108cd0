// The game's culler on Mesa: the 120 crates of the content's camp sample
// (its ground is a linear cull mesh, drawn by the grid culler's cells) put
// under a culler and drawn from above, then written (the bake merges each
// cell's shapes into one node) and read back: the baked culler draws the
// same frame within 2 per channel, silhouettes aside. Both frames go to the
// build's test folder for a person.
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/cull/SGGrid2Culler.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "game/world/scene/GameCuller.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int kBakeW = 160, kBakeH = 120;

class CBakeViewPlatform : public CGLTestPlatform {
public:
	explicit CBakeViewPlatform(const char* root) : CGLTestPlatform(kBakeW, kBakeH, root) {}
	I32 GetViewWidth() const override { return kBakeW; }
	I32 GetViewHeight() const override { return kBakeH; }
};

class GameCullerBakeGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		const std::string content = std::string(VORN_FIXTURE_DIR) + "/../content";
		m_pPlatform = std::make_unique<CBakeViewPlatform>(content.c_str());
		ASSERT_TRUE(m_pPlatform->GetFileDevice()->Mount("shaders.bar", 0) &&
			m_pPlatform->GetFileDevice()->Mount("objects.bar", 0))
			<< "no content build in " << content;
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pResources = std::make_unique<CResourceManager>();
		m_pResources->GetObjectFactory().Register(&CGameCuller::s_Creator);
	}
	void TearDown() override {
		m_pResources.reset();
		if (m_pDevice)
			CRenderGL3::Install(nullptr);
		m_pDevice.reset();
		m_pPlatform.reset();
	}

	std::vector<unsigned char> Frame(CSGGroup* pRoot) {
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		m_pDevice->SetClearColor(Color4(1.0f, 0.1f, 0.12f, 0.16f));
		m_pDevice->Clear(true, true);
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(float(kBakeW) / float(kBakeH), 60.0f, 0.1f, 1000.0f);
		spCamera->LookAtPoint(Vec3f(5, 11, 12), Vec3f(0, 0, 0));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		spCamera->Apply();
		pRoot->Update(0.0f);
		pRoot->UpdateAndCull(spCamera, nullptr);
		m_pDevice->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
		std::vector<unsigned char> frame = ReadPixels(0, 0, kBakeW, kBakeH);
		m_pDevice->EndFrame();
		return frame;
	}

	std::unique_ptr<CBakeViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CResourceManager> m_pResources;
};

} // namespace

TEST_F(GameCullerBakeGLTest, ABakedCullerDrawsTheFrameItsStaticShapesDrew) {
	TSmartPtr<CRefObject> spLoaded = m_pResources->LoadObject("models/samples/camp.qdc");
	ASSERT_TRUE(IsKindOf(spLoaded, &CSGGrid2Culler::s_ClassDesc));
	CSGGrid2Culler& camp = static_cast<CSGGrid2Culler&>(*spLoaded);
	TSmartPtr<CGameCuller> spCuller = MakeRef<CGameCuller>();
	UI32 shapes = 0;
	for (UI32 i = camp.GetChildCount(); i > 0; --i) {
		TSmartPtr<CSGObject> spChild(camp.GetChild(i - 1));
		if (!IsKindOf(spChild, &CSGPolyShape::s_ClassDesc) || !spChild->GetName().StartsWith("crate"))
			continue;
		camp.RemoveChild(spChild);
		spCuller->AddChild(spChild);
		++shapes;
	}
	ASSERT_EQ(shapes, 120u);
	const std::vector<unsigned char> before = Frame(spCuller);
	WritePNG(OutputPath("game_culler_unbaked.png"), before, kBakeW, kBakeH);

	CMemoryStream stream;
	ASSERT_TRUE(m_pResources->GetObjectFactory().WriteToStream(spCuller, &stream));
	CConstBufferStream in(stream.GetData(), stream.GetSize());
	TSmartPtr<CSerializable> spRead = m_pResources->ReadStream(&in);
	ASSERT_TRUE(IsKindOf(spRead, &CGameCuller::s_ClassDesc));
	CGameCuller& baked = static_cast<CGameCuller&>(*spRead);
	EXPECT_TRUE(baked.IsBaked());
	EXPECT_EQ(baked.GetChildCount(), 0u);
	EXPECT_LT(UI32(baked.GetEntryCount()), shapes) << "one merged node per cell";
	const std::vector<unsigned char> after = Frame(&baked);
	WritePNG(OutputPath("game_culler_baked.png"), after, kBakeW, kBakeH);

	// The merged vertices go into each cell's space and back: a silhouette
	// may move by a fraction of a pixel, nothing more.
	EXPECT_LE(CountPixelsOff(before, after, 2), size_t(kBakeW * kBakeH / 200));
	// The frame shows the crates, not the clear colour alone.
	size_t cleared = 0;
	for (size_t p = 0; p + 3 < before.size(); p += 4)
		cleared += (before[p] == before[0] && before[p + 1] == before[1] && before[p + 2] == before[2]) ? 1 : 0;
	EXPECT_LT(cleared, before.size() / 4 * 85 / 100);
}
