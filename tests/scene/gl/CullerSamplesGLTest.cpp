// The content build's culler samples drawn by the OpenGL ES device on Mesa's
// headless EGL: "camp.qdc" (a grid culler of 120 crates, a ground of 100
// cells and a blob shadow over the floor query under the middle crate) from
// above, and "rooms.qdc" (two rooms joined by one portal) from the first
// room. Both frames go to the build's gl_frames/ for a person and are held
// to their PNGs under tests/golden/scene/ within 2 per channel.
#include "engine/core/io/FileDevice.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/cull/SGGrid2Culler.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/cull/SGPortalCuller.h"
#include "engine/scene/cull/SGProjector.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/scene/SceneFakes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int W = 160, H = 120;

// The view's size, as the application's view gives it.
class CViewPlatform : public CGLTestPlatform {
public:
	CViewPlatform(const char* root) : CGLTestPlatform(W, H, root) {}
	I32 GetViewWidth() const override { return W; }
	I32 GetViewHeight() const override { return H; }
};

// Notes the object of every call and lets the call draw.
class CDrawnObjects : public IRenderCallHook {
public:
	const SClassDesc* GetClassDesc() const override { return &IRenderCallHook::s_ClassDesc; }
	UI32 OnRenderCall(const SRenderCall& call, UI32, UI32, UI32, UI32) override {
		m_Objects.insert(call.m_pCuller);
		return 1;
	}
	bool Drew(const void* p) const { return m_Objects.count(p) != 0; }
	std::set<const void*> m_Objects;
};

class CullerSamplesGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		const std::string content = std::string(VORN_FIXTURE_DIR) + "/../content";
		m_pPlatform = std::make_unique<CViewPlatform>(content.c_str());
		ASSERT_TRUE(m_pPlatform->GetFileDevice()->Mount("shaders.bar", 0) &&
			m_pPlatform->GetFileDevice()->Mount("objects.bar", 0))
			<< "no content build in " << content;
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pResources = std::make_unique<CResourceManager>();
		m_spDrawn = MakeRef<CDrawnObjects>();
	}
	void TearDown() override {
		if (m_pDevice)
			m_pDevice->SetCallHook(nullptr);
		m_pResources.reset();
		if (m_pDevice)
			CRenderGL3::Install(nullptr);
		m_pDevice.reset();
		m_pPlatform.reset();
	}

	// One frame of the world's order: update, then cull and draw from the
	// camera, then the queued passes.
	void Frame(CSGGroup* pRoot, const Vec3f& eye, const Vec3f& target, const SSGRenderContext* pContext) {
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		m_pDevice->SetClearColor(Color4(1.0f, 0.1f, 0.12f, 0.16f));
		m_pDevice->Clear(true, true);
		m_spCamera = MakeRef<CSGCamera>();
		m_spCamera->SetPerspective(float(W) / float(H), 60.0f, 0.1f, 1000.0f);
		m_spCamera->LookAtPoint(eye, target);
		m_spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		m_spCamera->Apply();
		m_pDevice->SetCallHook(m_spDrawn);
		pRoot->SetFlags(pRoot->GetFlags() | SG_FLAG_ALWAYS_IN_VIEW);
		pRoot->Update(0.0f);
		pRoot->UpdateAndCull(m_spCamera, pContext);
		m_pDevice->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
		// The frame ends as the application's does: the device puts its
		// state back for whoever draws next.
		m_pDevice->EndFrame();
		m_pDevice->SetCallHook(nullptr);
	}
	void ExpectFrame(const char* name) {
		const std::vector<unsigned char> frame = ReadPixels(0, 0, W, H);
		// Written for a person to open, whatever the comparison says.
		WritePNG(OutputPath(name), frame, W, H);
		std::string why;
		EXPECT_TRUE(MatchesGolden(name, frame, W, H, 2, &why, "scene")) << why;
	}
	template <class T> TSmartPtr<T> Load(const char* path) {
		TSmartPtr<CRefObject> sp = m_pResources->LoadObject(path);
		return IsKindOf(sp, &T::s_ClassDesc) ? static_cast<T*>(sp.Get()) : nullptr;
	}
	// The shapes whose names start with the prefix, and of them the drawn.
	void CountShapes(CSGGroup* pRoot, const char* prefix, UI32& all, UI32& drawn) const {
		all = drawn = 0;
		for (UI32 i = 0; i < pRoot->GetChildCount(); ++i) {
			CSGObject* p = pRoot->GetChild(i);
			if (!IsKindOf(p, &CSGPolyShape::s_ClassDesc) || !p->GetName().StartsWith(prefix))
				continue;
			++all;
			drawn += m_spDrawn->Drew(p) ? 1 : 0;
		}
	}

	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CResourceManager> m_pResources;
	TSmartPtr<CDrawnObjects> m_spDrawn;
	TSmartPtr<CSGCamera> m_spCamera;
};

} // namespace

TEST_F(CullerSamplesGLTest, TheCampFromAboveDrawsTheCratesNearTheFocusAndTheBlobUnderTheMiddleOne) {
	TSmartPtr<CSGGrid2Culler> spCamp = Load<CSGGrid2Culler>("models/samples/camp.qdc");
	ASSERT_TRUE(spCamp);
	CFlatFloor floor(0.0f, 20.0f);
	SSGRenderContext context;
	context.m_PassState.m_pStaticCollision = &floor;
	Frame(spCamp, Vec3f(5, 11, 12), Vec3f(0, 0, 0), &context);

	// The grid's scales are positions per unit: every crate lies in a cell,
	// none is left to the one-by-one test outside the grid.
	EXPECT_FLOAT_EQ(spCamp->GetXScale() * 4.0f, 1.0f);
	UI32 inCells = 0;
	for (UI32 c = 0; c < spCamp->GetCellCount(); ++c)
		inCells += spCamp->GetCellObjectCount(c);
	EXPECT_GE(inCells, 120u);

	UI32 all = 0, drawn = 0;
	CountShapes(spCamp, "crate", all, drawn);
	EXPECT_EQ(all, 120u);
	EXPECT_GT(drawn, 0u);
	EXPECT_LT(drawn, 120u);
	CSGObject* pMiddle = SG::Find(spCamp, "crate000");
	EXPECT_TRUE(m_spDrawn->Drew(pMiddle));
	CSGObject* pBlob = SG::Find(spCamp, "blob");
	ASSERT_TRUE(IsKindOf(pBlob, &CSGProjector::s_ClassDesc));
	EXPECT_TRUE(m_spDrawn->Drew(pBlob)) << "the decal's call";
	EXPECT_TRUE(static_cast<CSGProjector*>(pBlob)->GetTexture()) << "blob.tga";
	EXPECT_TRUE(m_spDrawn->Drew(SG::Find(spCamp, "ground")));
	ExpectFrame("camp.png");
}

TEST_F(CullerSamplesGLTest, TheSecondRoomShowsOnlyThroughThePortal) {
	TSmartPtr<CSGPortalCuller> spRooms = Load<CSGPortalCuller>("models/samples/rooms.qdc");
	ASSERT_TRUE(spRooms);
	Frame(spRooms, Vec3f(0.5f, 2.0f, -9.5f), Vec3f(0, 1.5f, 5), nullptr);
	UI32 allA = 0, drawnA = 0, allB = 0, drawnB = 0;
	CountShapes(spRooms, "a", allA, drawnA);
	CountShapes(spRooms, "b", allB, drawnB);
	EXPECT_EQ(allA, 10u);
	EXPECT_EQ(allB, 10u);
	EXPECT_GT(drawnA, 0u);
	EXPECT_GT(drawnB, 0u) << "seen through the opening";
	// Crates of the second room that the camera would see without the wall.
	UI32 hidden = 0;
	for (UI32 i = 0; i < spRooms->GetChildCount(); ++i) {
		CSGObject* p = spRooms->GetChild(i);
		if (p->GetName().StartsWith("b") && !m_spDrawn->Drew(p) &&
			m_spCamera->IsSphereVisible(p->GetSpatial()->m_World.m_Sphere))
			++hidden;
	}
	EXPECT_GT(hidden, 0u) << "in the frustum, outside the portal's";
	ExpectFrame("rooms.png");
}
