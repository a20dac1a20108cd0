// The scene camera as a render device sees it: the view of a camera placed
// with LookAt, the perspective and orthographic projections on devices with
// either clip-space depth range, what a setter marks for recomputation, and
// Apply handing both matrices over.
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/TestRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;

namespace {

class CDepthRangeRender : public CRender {
public:
	explicit CDepthRangeRender(I32 iZeroToOne) : m_iZeroToOne(iZeroToOne) {}
	I32 IsDepthRangeZeroToOne() const override { return m_iZeroToOne; }
	I32 m_iZeroToOne;
};

// A world point through the device's view and projection, divided by w.
Vec3f ToClip(const CRender& render, const Vec3f& p) {
	const TMatrix44<> m = render.GetViewMatrix() * render.GetProjectionMatrix();
	float out[4];
	for (int c = 0; c < 4; ++c)
		out[c] = p.x * m(0, c) + p.y * m(1, c) + p.z * m(2, c) + m(3, c);
	return Vec3f(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

void ExpectNear(const Vec3f& a, const Vec3f& b) {
	EXPECT_NEAR(a.x, b.x, 1e-4f);
	EXPECT_NEAR(a.y, b.y, 1e-4f);
	EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SGCameraTest : public ::testing::Test {
protected:
	~SGCameraTest() override { CRender::Install(nullptr); }
};

TEST_F(SGCameraTest, ThePerspectiveMapsTheViewVolumeOntoTheDevicesDepthRange) {
	for (I32 zeroToOne : {1, 0}) {
		CDepthRangeRender render(zeroToOne);
		CRender::Install(&render);
		TSmartPtr<CSGCamera> spCamera(new CSGCamera());
		spCamera->SetPerspective(2.0f, 90.0f, 1.0f, 100.0f);
		spCamera->LookAtPoint(Vec3f(0, 0, -10), Vec3f(0, 0, 0));
		spCamera->Apply();
		EXPECT_EQ(spCamera->GetFlags() & CSGCamera::CAM_PROJECTION_MASK, 0u);
		const float nearZ = zeroToOne ? 0.0f : -1.0f;
		// Straight ahead on the near and far planes; +x is on the image's left.
		ExpectNear(ToClip(render, Vec3f(0, 0, -9)), Vec3f(0, 0, nearZ));
		ExpectNear(ToClip(render, Vec3f(0, 0, 90)), Vec3f(0, 0, 1));
		// 90 degrees across a view twice as wide as high.
		const Vec3f edge = ToClip(render, Vec3f(-10, 5, 0));
		EXPECT_NEAR(edge.x, 1.0f, 1e-4f);
		EXPECT_NEAR(edge.y, 1.0f, 1e-4f);
		EXPECT_EQ(spCamera->GetWorldPosition(), Vec3f(0, 0, -10));
	}
}

TEST_F(SGCameraTest, AnOrthographicCameraSpansItsWidthAndHeight) {
	CDepthRangeRender render(1);
	CRender::Install(&render);
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->SetOrthographic(200.0f, 100.0f, 1.0f, 50.0f);
	EXPECT_TRUE(spCamera->IsOrthographic());
	spCamera->LookAtPoint(Vec3f(0, 0, -10), Vec3f(0, 0, 0));
	spCamera->Apply();
	// The far corner: depth 0..1 ends at the far distance.
	ExpectNear(ToClip(render, Vec3f(-100, 50, 40)), Vec3f(1, 1, 1));
	EXPECT_EQ(render.GetProjectionMatrix()(3, 3), 1.0f);
	// Back to a perspective: the mode leaves and the projection is rebuilt.
	spCamera->SetPerspective(1.0f, 90.0f, 1.0f, 50.0f);
	EXPECT_FALSE(spCamera->IsOrthographic());
	spCamera->Apply();
	EXPECT_EQ(render.GetProjectionMatrix()(2, 3), -1.0f);
}

TEST_F(SGCameraTest, SettersMarkWhatApplyRecomputes) {
	CDepthRangeRender render(1);
	CRender::Install(&render);
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->Apply();
	// 90 degrees with pi taken as 3.1415.
	EXPECT_NEAR(spCamera->GetProjectionParams().m_fScaleY, 1.0f, 1e-3f);
	spCamera->SetAspect(4.0f);
	EXPECT_EQ(spCamera->GetFlags() & 0x20002u, 0x20002u);
	spCamera->Apply();
	EXPECT_NEAR(spCamera->GetProjectionParams().m_fScaleY, 4.0f, 1e-3f);
	spCamera->SetFieldOfView(60.0f);
	spCamera->SetDepthRange(2.0f, 20.0f);
	spCamera->Apply();
	EXPECT_FLOAT_EQ(spCamera->GetProjectionParams().m_fScaleX, 1.0f / std::tan(30.0f * 0.017452778f));
	EXPECT_FLOAT_EQ(spCamera->GetProjectionParams().m_fDepthScale, 20.0f / (2.0f - 20.0f));
	// Looking straight up or at the eye itself keeps the world's axes.
	spCamera->LookAtPoint(Vec3f(1, 2, 3), Vec3f(1, 9, 3));
	EXPECT_EQ(spCamera->GetTransform().Row(0), Vec3f(1, 0, 0));
	spCamera->LookAtPoint(Vec3f(1, 2, 3), Vec3f(1, 2, 3));
	EXPECT_EQ(spCamera->GetTransform().Row(2), Vec3f(0, 0, 1));
	EXPECT_EQ(spCamera->GetWorldPosition(), Vec3f(1, 2, 3));
	// Without a device Apply still brings the projection up to date.
	CRender::Install(nullptr);
	spCamera->SetAspect(2.0f);
	spCamera->Apply();
	EXPECT_FLOAT_EQ(spCamera->GetProjectionParams().m_fScaleY, 2.0f / std::tan(30.0f * 0.017452778f));
}

// The recording device, keeping the parameter block it was handed.
class CProjectionRecorder : public test::CTestRender {
public:
	void SetProjectionParams(const SProjectionParams& params, bool bOrthographic) override {
		m_Params = params;
		m_bOrtho = bOrthographic;
		CRender::SetProjectionParams(params, bOrthographic);
	}
	I32 IsDepthRangeZeroToOne() const override { return m_iZeroToOne; }
	SProjectionParams m_Params;
	bool m_bOrtho = true;
	I32 m_iZeroToOne = 0;
};

// An 800 x 600 view for the screen mappings.
class CViewPlatform : public CPlatform {
public:
	explicit CViewPlatform(const CTempRoots& roots) : CPlatform(roots.Bundle().c_str(), roots.Documents().c_str()) {}
	I32 GetViewWidth() const override { return 800; }
	I32 GetViewHeight() const override { return 600; }
};

TEST_F(SGCameraTest, ApplyHandsTheDeviceTheViewAndTheProjectionParameters) {
	CProjectionRecorder render;
	CRender::Install(&render);
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->SetPerspective(4.0f / 3.0f, 90.0f, 1.0f, 400.0f);
	spCamera->LookAtPoint(Vec3f(0, 0, -10), Vec3f(0, 0, 0));
	spCamera->Apply();
	const TMatrix44<> view = render.GetViewMatrix();
	const float rows[4][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -10}};
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 3; ++c)
			EXPECT_NEAR(view(r, c), rows[r][c], 1e-6f) << r << "," << c;
	const SProjectionParams& p = render.m_Params;
	EXPECT_FALSE(render.m_bOrtho);
	EXPECT_NEAR(p.m_fScaleX, 1.0000464f, 1e-6f);
	EXPECT_NEAR(p.m_fScaleY, 1.3333951f, 1e-6f);
	EXPECT_NEAR(p.m_fDepthScale, -1.0050125f, 1e-6f);
	EXPECT_NEAR(p.m_fDepthOffset, -2.0050125f, 1e-6f);
	EXPECT_EQ(p.m_fOffsetX, 0.0f);
	EXPECT_EQ(p.m_fOffsetY, 0.0f);
	render.m_iZeroToOne = 1;
	spCamera->SetDepthRange(1.0f, 400.0f);
	spCamera->Apply();
	EXPECT_NEAR(render.m_Params.m_fDepthScale, -1.0025063f, 1e-6f);
	EXPECT_NEAR(render.m_Params.m_fDepthOffset, -1.0025063f, 1e-6f);
	EXPECT_EQ(spCamera->GetFlags() & (CSGCamera::CAM_PROJECTION_MASK | CSGCamera::CAM_FRUSTUM_MASK), 0u);
}

TEST_F(SGCameraTest, TheEyeOnTheTargetLooksAlongTheWorldsAxes) {
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->LookAtPoint(Vec3f(3, 4, 5), Vec3f(3, 4, 5));
	EXPECT_EQ(spCamera->GetTransform(), [] {
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, Vec3f(3, 4, 5));
		return m;
	}());
	EXPECT_TRUE(spCamera->IsDirty());
}

TEST_F(SGCameraTest, AFieldOfViewPastTheLimitBuildsThePlanesFrom179Degrees) {
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->SetPerspective(1.0f, 200.0f, 1.0f, 100.0f);
	spCamera->UpdateTransformRoot(nullptr, 0);
	EXPECT_NEAR(spCamera->GetProjectionParams().m_fScaleX, -0.17627402f, 1e-6f);
	// The left plane of a camera at the origin: n = Z sin(a) - X cos(a).
	const float a = 179.0f * 0.008726389f;
	const Vec3f n = spCamera->GetFrustum().m_aPlanes[2].m_vNormal;
	EXPECT_NEAR(n.x, -std::cos(a), 1e-6f);
	EXPECT_NEAR(n.z, std::sin(a), 1e-6f);
	// No planes to test: every sphere is seen.
	spCamera->SetActivePlanes(0);
	EXPECT_TRUE(spCamera->IsSphereVisible(SSphere(Vec3f(0, 0, -1000), 1.0f)));
}

TEST_F(SGCameraTest, APixelUnprojectedAndProjectedComesBack) {
	CTempRoots roots;
	CViewPlatform platform(roots);
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->SetPerspective(4.0f / 3.0f, 70.0f, 1.0f, 400.0f);
	spCamera->LookAtPoint(Vec3f(2, 3, -10), Vec3f(0, 1, 0));
	for (const Vec2f pixel : {Vec2f(400, 300), Vec2f(17, 45), Vec2f(790, 580)}) {
		Vec3f world;
		spCamera->UnprojectFromScreen(world, pixel.x, pixel.y, 25.0f);
		float out[2];
		ASSERT_TRUE(spCamera->ProjectToScreen(out, world));
		EXPECT_NEAR(out[0], pixel.x, 1e-3f);
		EXPECT_NEAR(out[1], pixel.y, 1e-3f);
	}
	// On the camera plane, to the image's left and above: the sides' signs.
	const Matrix43 world = spCamera->GetWorldTransform();
	const Vec3f onPlane = world.Row(3) + world.Row(0) * 2.0f + world.Row(1) * 3.0f;
	float out[2] = {7, 7};
	EXPECT_FALSE(spCamera->ProjectToScreen(out, onPlane));
	EXPECT_EQ(out[0], -1.0f);
	EXPECT_EQ(out[1], -1.0f);
}

} // namespace
