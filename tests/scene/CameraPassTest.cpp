// A full-screen pass given a scene camera takes the camera's world
// transform as its view, once the scene's resource manager has registered
// with the device.
#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

class CViewRecorder : public CRender {
public:
	void DrawCall(const SRenderCall& call, UI32, UI32, UI32) override { m_aViews.push_back(call.m_mView); }
	std::vector<Matrix43> m_aViews;
};

} // namespace

TEST(CameraPass, APassSeesThroughTheCameraItIsGiven) {
	CViewRecorder device;
	CRender::Install(&device);
	TSmartPtr<CTexture> spTexture(new CTexture());
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->LookAtPoint(Vec3f(1, 2, 3), Vec3f(1, 2, 10));
	{
		CResourceManager manager(nullptr);
		device.ApplyShaderFromTexture(spTexture, nullptr, nullptr, 0, nullptr, spCamera);
		device.ApplyShaderFromTexture(spTexture, nullptr, nullptr, 0, nullptr, nullptr);
	}
	CRender::Install(nullptr);
	ASSERT_EQ(device.m_aViews.size(), 2u);
	const Matrix43 world = spCamera->GetWorldTransform();
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 3; ++c) {
			EXPECT_EQ(device.m_aViews[0](r, c), world(r, c));
			EXPECT_EQ(device.m_aViews[1](r, c), r == c ? 1.0f : 0.0f);
		}
	EXPECT_EQ(device.m_aViews[0](3, 2), 3.0f);
}
