// The particle manager's preparation: buffers for the whole pool with two
// triangles a particle, the sine table of the engine's turn, and the
// materials of "particles.materials" up to the first missing number.
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/Render.h"
#include "engine/world/ParticleManager.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

class CParticleTestApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return &m_Database; }
	CDatabase m_Database;
};

TEST(ParticleManager, InitMakesThePoolsBuffersTheSineTableAndTheMaterialsInOrder) {
	CRender render;
	CRender::Install(&render);
	{
		CParticleTestApp app;
		const DBRef materials = app.m_Database.GetRoot().CreateChild("node", "particles").CreateChild("node", "materials");
		const DBRef additive = materials.CreateChild("node", "mat0");
		additive.SetBool("additive", true);
		additive.SetI32("layermask", 6);
		materials.CreateChild("node", "mat1").SetBool("alphaadd2", true);
		materials.CreateChild("node", "mat3").SetBool("alphaadd", true); // after the gap: not read

		CParticleManager manager;
		manager.Init();
		ASSERT_TRUE(manager.IsInitialised());
		EXPECT_EQ(manager.GetVertexBuffer().m_uiCount, 6000u);
		EXPECT_EQ(manager.GetVertexBuffer().m_uiVertexSize, 36u);
		ASSERT_EQ(manager.GetIndexBuffer().m_uiCount, 9000u);
		const UI16* pIndices =
			static_cast<const UI16*>(render.LockIndexBuffer(const_cast<SIndexBuffer*>(&manager.GetIndexBuffer()), 0, 9000));
		ASSERT_NE(pIndices, nullptr);
		const UI16 first[6] = {0, 1, 2, 2, 1, 3};
		const UI16 last[6] = {5996, 5997, 5998, 5998, 5997, 5999};
		for (int k = 0; k < 6; ++k) {
			EXPECT_EQ(pIndices[k], first[k]);
			EXPECT_EQ(pIndices[8994 + k], last[k]);
		}
		EXPECT_NEAR(manager.GetSin(90.0f), 1.0f, 1e-3f);
		EXPECT_NEAR(manager.GetCos(0.0f), 1.0f, 1e-3f);
		EXPECT_NEAR(manager.GetCos(180.0f), -1.0f, 1e-3f);
		EXPECT_EQ(manager.GetSin(360.0f), manager.GetSin(0.0f));

		ASSERT_EQ(manager.GetMaterialCount(), 2u);
		EXPECT_EQ(manager.GetMaterial(0)->GetBlendKind(), 2u);
		EXPECT_EQ(manager.GetMaterial(0)->GetStateBits(), 0x12A0u);
		EXPECT_EQ(manager.GetMaterial(0)->GetLayerMask(), 6u);
		EXPECT_EQ(manager.GetMaterial(1)->GetBlendKind(), 4u);
		EXPECT_EQ(manager.GetMaterial(1)->GetStateBits(), 0x10A0u);
		EXPECT_EQ(manager.GetMaterial(1)->GetLayerMask(), 1u);
		// A second preparation starts over rather than adding to the list.
		manager.Init();
		EXPECT_EQ(manager.GetMaterialCount(), 2u);
	}
	CRender::Install(nullptr);
}

} // namespace
} // namespace vorn
