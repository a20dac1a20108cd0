// Meshes drawn by the OpenGL ES device on Mesa's headless EGL and read back:
// a flat-colour quad through CPolyMesh::Render, a 2 x 2-cell linear cull
// mesh with two of its cells added, the sample crate from the content
// build's objects.bar seen through a perspective camera, and the sky dome
// seen from inside (checked by its colours). Each other frame is held to its
// PNG under tests/golden/scene/ within 2 per channel; a mismatch writes the
// frame drawn to the build's gl_frames/.
#include "engine/core/io/FileDevice.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/scene/mesh/MeshTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int SIZE = 64;
// Opaque red as a material's colour word holds it: alpha, blue, green, red
// from the highest byte.
constexpr UI32 RED = 0xFF0000FFu;
constexpr UI32 CLEAR = 0x204060FFu;

class MeshGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		m_pScreen = std::make_unique<SGLTestScreen>(SIZE, SIZE);
		m_pDevice = m_pScreen->m_pDevice.get();
		m_pDevice->SetClearColor(Color4(1.0f, 0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f));
		m_pDevice->Clear(true, true);
		// The unit square seen square-on from straight ahead, filling the
		// middle half of the view.
		m_spCamera = MakeRef<CSGCamera>();
		m_spCamera->SetPerspective(1.0f, 53.130104f, 0.1f, 100.0f);
		m_spCamera->LookAtPoint(Vec3f(0, 0, -4), Vec3f(0, 0, 0));
		m_spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		m_spCamera->Apply();
	}
	void TearDown() override { m_pScreen.reset(); }

	static TSmartPtr<CRenderMaterialArray> Flat(UI32 colour) {
		TSmartPtr<CRenderMaterialArray> sp = FlatMaterials({colour});
		sp->GetMaterial(0).m_usFlags |= RMF_NO_CULLING;
		sp->GetMaterial(0).m_iColorMode = 2;
		return sp;
	}
	// A grid of w x h quads over [-1, 1] x [-1, 1].
	template <class T> TSmartPtr<T> Grid(UI32 n, const std::vector<SMeshRange>& ranges) {
		std::vector<SMeshVertex> vertices;
		std::vector<UI16> indices;
		GridQuads(n, n, vertices, indices);
		for (SMeshVertex& v : vertices) {
			v.x = v.x * 2.0f / float(n) - 1.0f;
			v.y = v.y * 2.0f / float(n) - 1.0f;
		}
		return MakeMesh<T>(vertices, indices, ranges, Flat(RED));
	}
	void ExpectFrame(const char* name) {
		const std::vector<unsigned char> frame = ReadPixels(0, 0, SIZE, SIZE);
		std::string why;
		EXPECT_TRUE(MatchesGolden(name, frame, SIZE, SIZE, 2, &why, "scene")) << why;
	}

	std::unique_ptr<SGLTestScreen> m_pScreen;
	CRenderGL3* m_pDevice = nullptr;
	TSmartPtr<CSGCamera> m_spCamera;
};

} // namespace

TEST_F(MeshGLTest, AQuadMeshShowsItsMaterialColourInsideAndTheClearColourOutside) {
	TSmartPtr<CPolyMesh> sp = Grid<CPolyMesh>(1, {Range(0, 0, 6, 0, 3)});
	sp->Render(m_spCamera, Matrix43::Identity(), nullptr);
	EXPECT_EQ(ReadPixel(SIZE / 2, SIZE / 2), 0xFF0000FFu);
	EXPECT_EQ(ReadPixel(2, 2), CLEAR);
	EXPECT_EQ(ReadPixel(SIZE - 3, SIZE / 2), CLEAR);
	ExpectFrame("mesh_quad.png");
}

TEST_F(MeshGLTest, ALinearCullMeshDrawsOnlyTheCellsAdded) {
	TSmartPtr<CLinearCullMesh> sp = Grid<CLinearCullMesh>(2, {});
	TArray<SCullCell> cells;
	TArray<SCullRange> ranges;
	for (UI32 i = 0; i < 4; ++i) {
		cells.Add(SCullCell {1, i});
		SCullRange r;
		r.m_uiFirstIndex = 6 * i;
		r.m_uiIndexCount = 6;
		r.m_uiHighestVertex = 8;
		ranges.Add(r);
	}
	ASSERT_TRUE(sp->SetCells(cells, ranges));
	sp->BeginCull();
	sp->AddCell(0);
	sp->AddCell(3);
	sp->DrawCulled(m_spCamera, Matrix43::Identity(), nullptr);
	// Cells 0 and 3 are the lower left and the upper right quads... as the
	// camera sees them, mirrored in x.
	const int q = SIZE / 4 + SIZE / 8;
	const unsigned lowerRight = ReadPixel(SIZE - q, q), upperLeft = ReadPixel(q, SIZE - q);
	const unsigned lowerLeft = ReadPixel(q, q), upperRight = ReadPixel(SIZE - q, SIZE - q);
	EXPECT_EQ(lowerRight, 0xFF0000FFu);
	EXPECT_EQ(upperLeft, 0xFF0000FFu);
	EXPECT_EQ(lowerLeft, CLEAR);
	EXPECT_EQ(upperRight, CLEAR);
	ExpectFrame("mesh_cells.png");
}

namespace {

// The view's size, as the application's view gives it.
class CMeshViewPlatform : public CGLTestPlatform {
public:
	CMeshViewPlatform(UI32 w, UI32 h, const char* root) : CGLTestPlatform(w, h, root), m_iW(I32(w)), m_iH(I32(h)) {}
	I32 GetViewWidth() const override { return m_iW; }
	I32 GetViewHeight() const override { return m_iH; }
	I32 m_iW, m_iH;
};

} // namespace

TEST(MeshContentGLTest, TheSampleCrateFromTheContentBuildDrawsAsTwoCallsOfTwelveTriangles) {
	VORN_REQUIRE_GL();
	const int w = 160, h = 120;
	const std::string content = std::string(VORN_FIXTURE_DIR) + "/../content";
	CMeshViewPlatform platform(w, h, content.c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("shaders.bar", 0) && platform.GetFileDevice()->Mount("objects.bar", 0))
		<< "no content build in " << content;
	CRenderGL3 device;
	CRenderGL3::Install(&device);
	{
		CResourceManager resources;
		TSmartPtr<CRefObject> spObject = resources.LoadObject("models/samples/crate.qdc");
		ASSERT_TRUE(IsKindOf(spObject, &CPolyMesh::s_ClassDesc));
		CPolyMesh* pCrate = static_cast<CPolyMesh*>(spObject.Get());
		EXPECT_EQ(pCrate->GetVertexBuffer(0)->m_uiCount, 24u);
		ASSERT_EQ(pCrate->GetMaterialCount(), 2u);
		ASSERT_TRUE(pCrate->GetMaterials()->GetMaterial(1).m_aspTextures[0]);
		EXPECT_EQ(pCrate->GetMaterials()->GetMaterial(1).m_aspTextures[0]->GetSize().iWidth, 64);


		device.BeginFrame();
		device.SetRenderTarget(nullptr, 1, 1);
		device.SetClearColor(Color4(1.0f, 0.1f, 0.12f, 0.16f));
		device.Clear(true, true);
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(float(platform.GetViewWidth()) / float(platform.GetViewHeight()), 60.0f, 0.1f, 1000.0f);
		spCamera->LookAtPoint(Vec3f(3.0f, 2.5f, -4.0f), Vec3f(0, 0, 0));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		spCamera->Apply();
		SRenderStats stats;
		device.SetStats(&stats);
		pCrate->Render(spCamera, Matrix43::Identity(), nullptr);
		device.SetStats(nullptr);
		EXPECT_EQ(stats.m_DrawCalls.m_uiValue, 2u);
		EXPECT_EQ(stats.m_Primitives.m_uiValue, 12u);

		const std::vector<unsigned char> frame = ReadPixels(0, 0, w, h);
		// Written for a person to open, whatever the comparison says.
		WritePNG(OutputPath("crate.png"), frame, w, h);
		std::string why;
		EXPECT_TRUE(MatchesGolden("crate.png", frame, w, h, 2, &why, "scene")) << why;
	}
	CRenderGL3::Install(nullptr);
}

TEST(MeshContentGLTest, TheSkyDomeFromTheContentBuildIsSeenFromInsideBlueningTowardsTheZenith) {
	VORN_REQUIRE_GL();
	const int w = 96, h = 96;
	const std::string content = std::string(VORN_FIXTURE_DIR) + "/../content";
	CMeshViewPlatform platform(w, h, content.c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("shaders.bar", 0) && platform.GetFileDevice()->Mount("objects.bar", 0))
		<< "no content build in " << content;
	CRenderGL3 device;
	CRenderGL3::Install(&device);
	{
		CResourceManager resources;
		TSmartPtr<CRefObject> spObject = resources.LoadObject("models/samples/dome.qdc");
		ASSERT_TRUE(IsKindOf(spObject, &CSGPolyShape::s_ClassDesc));
		CPolyMesh* pDome = static_cast<CSGPolyShape*>(spObject.Get())->GetMesh();
		ASSERT_NE(pDome, nullptr);

		device.BeginFrame();
		device.SetRenderTarget(nullptr, 1, 1);
		device.SetClearColor(Color4(1.0f, 0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f));
		device.Clear(true, true);
		// From the middle, looking half way up: sky from the bottom row to the top.
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(1.0f, 60.0f, 1.0f, 400.0f);
		spCamera->LookAtPoint(Vec3f(0, 1, 0), Vec3f(0, 101, 100));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		spCamera->Apply();
		pDome->Render(spCamera, Matrix43::Identity(), nullptr);

		const std::vector<unsigned char> frame = ReadPixels(0, 0, w, h);
		WritePNG(OutputPath("dome_inside.png"), frame, w, h);
		// Faces turned outwards would be culled here and leave the clear colour.
		for (int y : {2, h / 2, h - 3})
			for (int x : {2, w / 2, w - 3})
				EXPECT_NE(ReadPixel(x, y), CLEAR) << x << ", " << y;
		// Blue over red grows from the lower rows to the upper ones.
		const auto blueOverRed = [](unsigned pixel) { return int((pixel >> 8) & 0xFF) - int(pixel >> 24); };
		EXPECT_GT(blueOverRed(ReadPixel(w / 2, h - 3)), blueOverRed(ReadPixel(w / 2, 2)) + 20);
	}
	CRenderGL3::Install(nullptr);
}
