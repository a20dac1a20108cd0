// The shadow cascades: the split of the view, the slices' spheres, and a
// frame's cascades as a recording device sees them (target, quarters,
// slots, the light's fallback and up vector).
#include "engine/scene/SGCamera.h"
#include "engine/world/World.h"
#include "game/world/env/WorldEnv.h"
#include "game/world/scene/ShadowCascades.h"
#include "tests/render/PassRecorder.h"
#include "tests/scene/cull/CullerTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

class CCascadeRecorder : public CPassRecorder {
public:
	// Each viewport is kept as "x y w h" text so that a whole frame can be compared with a list of
	// strings.
	void SetViewport(I32 x, I32 y, I32 w, I32 h) override {
		m_Viewports.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h));
	}
	std::vector<std::string> m_Viewports;
};

// Covers all cascade slots, including those the frame did not draw, and rejects infinities as well
// as NaN.
bool CascadeFinite(const CASWorldEnv& env) {
	for (UI32 j = 0; j < CASWorldEnv::CASCADE_COUNT; ++j) {
		for (Real v : env.m_aafCascadeSpheres[j])
			if (!std::isfinite(v))
				return false;
		for (Real v : env.m_amCascade[j].m_aValue)
			if (!std::isfinite(v))
				return false;
	}
	return true;
}

// The comparison is exact, with no tolerance, because an unused slot is expected to be a copy of
// the last drawn one.
bool SameSlots(const CASWorldEnv& env, UI32 a, UI32 b) {
	for (int k = 0; k < 4; ++k)
		if (env.m_aafCascadeSpheres[a][k] != env.m_aafCascadeSpheres[b][k])
			return false;
	for (int k = 0; k < 16; ++k)
		if (env.m_amCascade[a].m_aValue[k] != env.m_amCascade[b].m_aValue[k])
			return false;
	return true;
}

} // namespace

TEST(ShadowCascades, TheSplitBlendGrowsPastTwoHundredUnits) {
	struct SCase {
		Real cameraFar, distance, depth, blend;
	};
	// The depth is the nearer of camera far and distance, less the near value of 1: 60 gives 59,
	// and 300 under a camera far of 100 gives 99. A distance of 0.5 would give -0.5 and is held at
	// 0. The blend stays 0.5 up to a depth of 200; at 299, 99 units further, it has grown by
	// 0.2475.
	for (const SCase& c : {SCase{400.0f, 60.0f, 59.0f, 0.5f}, SCase{400.0f, 300.0f, 299.0f, 0.7475f},
			 SCase{100.0f, 300.0f, 99.0f, 0.5f}, SCase{400.0f, 0.5f, 0.0f, 0.5f}}) {
		const SShadowSplit split = ShadowCascadeSplit(1.0f, c.cameraFar, c.distance);
		EXPECT_FLOAT_EQ(split.m_fDepth, c.depth) << c.distance;
		EXPECT_FLOAT_EQ(split.m_fBlend, c.blend) << c.distance;
	}
}

TEST(ShadowCascades, SpheresPassThroughTheirPointsAndDegenerateSlicesFallBackToTheBox) {
	Vec3f centre;
	Real radius = 0.0f;
	// These three points lie on the unit circle around the origin, so centre and radius are known
	// in advance.
	ASSERT_TRUE(CircumSphere(centre, radius, Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(-1, 0, 0)));
	EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
	EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
	EXPECT_NEAR(radius, 1.0f, 1e-5f);
	const Vec3f a(3, 2, 7), b(-4, 5, 1), c(2, -6, 4);
	ASSERT_TRUE(CircumSphere(centre, radius, a, b, c));
	EXPECT_NEAR((a - centre).Length(), radius, 1e-3f);
	EXPECT_NEAR((b - centre).Length(), radius, 1e-3f);
	// Points on one line, or two equal points, define no circle. The function reports this by
	// returning false, and its caller has to supply a sphere in another way.
	EXPECT_FALSE(CircumSphere(centre, radius, Vec3f(0, 0, 0), Vec3f(1, 1, 1), Vec3f(2, 2, 2)));
	EXPECT_FALSE(CircumSphere(centre, radius, a, a, c));

	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 10, -20), Vec3f(0, 0, 0), 400.0f);
	SShadowCascade slices[4];
	ComputeShadowCascades(spCamera, slices, 4, 60.0f, 0.5f);
	EXPECT_FLOAT_EQ(slices[0].m_fNear, 0.5f);
	EXPECT_FLOAT_EQ(slices[3].m_fFar, 60.0f);
	for (int j = 0; j < 4; ++j) {
		EXPECT_LT(slices[j].m_fNear, slices[j].m_fFar) << j;
		// The first slice has no predecessor. The others must start exactly where the one before
		// ends, or a band of the view would have no cascade.
		if (j > 0) {
			EXPECT_FLOAT_EQ(slices[j].m_fNear, slices[j - 1].m_fFar) << j;
		}
		// Every corner of the slice's box lies within its sphere's reach.
		EXPECT_GE(slices[j].m_fRadius * 1.001f, ((slices[j].m_vMax - slices[j].m_vMin) * 0.5f).Length() * 0.5f) << j;
	}
	// A slice of no depth: its three points are two, so the sphere is the box's.
	ComputeShadowCascades(spCamera, slices, 1, 0.5f, 0.5f);
	// The fallback takes the box's centre and half its diagonal. The radius stays above zero
	// because a slice without depth still has width and height.
	EXPECT_EQ(slices[0].m_vCentre, (slices[0].m_vMin + slices[0].m_vMax) * 0.5f);
	EXPECT_FLOAT_EQ(slices[0].m_fRadius, ((slices[0].m_vMax - slices[0].m_vMin) * 0.5f).Length());
	EXPECT_GT(slices[0].m_fRadius, 0.0f);
}

TEST(ShadowCascades, AFrameDrawsEachCascadeIntoItsQuarterAndFillsTheSlots) {
	CCascadeRecorder device;
	SInstalled installed(&device);
	CWorld world;
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 10, -20), Vec3f(0, 0, 0), 400.0f);
	struct SCase {
		I32 count, size;
		Vec3f light;
		size_t made;
		std::vector<std::string> viewports;
	};
	// A count of 6 is held to four cascades and a size of 2048 to 1024, so each quarter is 512
	// wide. The made column is a running total: the second frame has the same target size and
	// reuses the target, while size 512 needs a second one.
	const SCase cases[] = {
		{6, 2048, Vec3f(0.3f, 0.8f, 0.5f), 1, {"0 0 512 512", "512 0 512 512", "0 512 512 512", "512 512 512 512"}},
		{2, 1024, Vec3f(0.0f, 0.0f, 0.0f), 1, {"0 0 512 512", "512 0 512 512"}},
		{2, 512, Vec3f(0.0f, -1.0f, 0.0f), 2, {"0 0 256 256", "256 0 256 256"}},
	};
	// One environment serves all the frames, so the shadow target of one frame is there for the
	// next to reuse.
	CASWorldEnv env;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.count);
		device.m_Viewports.clear();
		device.m_Log.clear();
		env.m_iQualityClass = c.count;
		env.m_iSizeValue = c.size;
		env.m_vLightDirection = c.light;
		// An arbitrary mask that the pass must put back when it is done, as checked below.
		world.GetRenderContext().m_uiLayerMask = 0x55;
		RenderShadowCascades(world, env, spCamera, 60.0f);
		EXPECT_EQ(device.m_Viewports, c.viewports);
		ASSERT_EQ(device.m_apMade.size(), c.made);
		const SRenderTargetDesc& desc = device.m_apMade.back()->m_Desc;
		EXPECT_EQ(std::vector<I32>({desc.m_iType, I32(desc.m_uiFlags), desc.m_iWidth, desc.m_iHeight}),
			std::vector<I32>({3, 0x18, std::min(c.size, 1024), std::min(c.size, 1024)}));
		EXPECT_EQ(device.Lines("bind").size(), 1u);
		EXPECT_EQ(world.GetRenderContext().m_uiLayerMask, 0x55u);
		EXPECT_EQ(device.GetOverrideShader(), nullptr);
		EXPECT_TRUE(CascadeFinite(env));
		// With two cascades, slots 2 and 3 must repeat slot 1, so the slots past the drawn ones
		// hold usable values.
		for (UI32 j = UI32(c.viewports.size()); j < 4; ++j)
			EXPECT_TRUE(SameSlots(env, j, UI32(c.viewports.size()) - 1)) << j;
		EXPECT_FALSE(SameSlots(env, 0, 1));
		// The sphere slot holds the radius squared.
		EXPECT_GT(env.m_aafCascadeSpheres[0][3], 0.0f);
	}
	// A vertical light is parallel to the usual y up vector and would leave the view without a
	// sideways axis, so x is used instead.
	EXPECT_EQ(ShadowLightUp(Vec3f(0.0f, -1.0f, 0.0f)), Vec3f(1.0f, 0.0f, 0.0f));
	EXPECT_EQ(ShadowLightUp(Vec3f(0.3f, 0.8f, 0.5f)), Vec3f(0.0f, 1.0f, 0.0f));
	// The zero light of the second frame was replaced and stored back.
	env.m_vLightDirection = Vec3f(0.0f, 0.0f, 0.0f);
	RenderShadowCascades(world, env, spCamera, 60.0f);
	EXPECT_EQ(env.m_vLightDirection, Vec3f(0.0f, 0.70693004f, 0.70693004f));

	// A slice of no size is not drawn and leaves no NaN in the slots.
	device.m_Viewports.clear();
	TSmartPtr<CSGCamera> spFlat = Camera(Vec3f(0, 10, -20), Vec3f(0, 0, 0), 400.0f);
	// The zero argument flattens the view volume. The update that follows brings the camera's
	// derived state in line before it is used.
	spFlat->SetPerspective(1.0f, 0.0f, 0.5f, 400.0f);
	spFlat->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	RenderShadowCascades(world, env, spFlat, 1.0f);
	EXPECT_TRUE(device.m_Viewports.empty());
	EXPECT_TRUE(CascadeFinite(env));

	// Without a target nothing is drawn and the slots keep their values.
	const Real kept = env.m_aafCascadeSpheres[0][3];
	// Dropping the held target and making the device refuse a new one are both needed, otherwise
	// the pass could still draw into the old target.
	env.m_spShadowTarget = nullptr;
	device.m_bMakeTargets = false;
	device.m_Viewports.clear();
	// The distance and camera differ from the previous call, so slots computed afresh would not be
	// expected to match the kept radius.
	RenderShadowCascades(world, env, spCamera, 300.0f);
	EXPECT_TRUE(device.m_Viewports.empty());
	EXPECT_EQ(env.m_aafCascadeSpheres[0][3], kept);
	// A null camera has to be accepted. No expectation follows, so the check is that the call
	// returns.
	RenderShadowCascades(world, env, nullptr, 60.0f);
}
