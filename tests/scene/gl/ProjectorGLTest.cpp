// A world-decal projector drawn by the OpenGL ES device on Mesa's headless
// EGL and read back: a flat grey floor, then the blob shadow the projector
// lays onto it through a fake static-collision query. The decal may darken
// only what lies inside the projector's box, most at its centre; the frame
// is held to tests/golden/scene/projector.png within 2 per channel.
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/render/image/Image.h"
#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/cull/SGProjector.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/scene/mesh/MeshTestUtil.h"
#include "tests/scene/SceneFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr int PROJECTOR_SIZE = 64;
constexpr UI32 GREY = 0xFF808080u;

// The blob as the model tool writes it: black, its alpha falling off
// from the middle to nothing before the rim.
TSmartPtr<CImage> BlobImage() {
	const UI32 side = 64;
	TSmartPtr<CImage> spImage(new CImage(side, side, RGBA_8888, String("blob.tga")));
	byte* p = spImage->GetData(0u);
	for (UI32 y = 0; y < side; ++y)
		for (UI32 x = 0; x < side; ++x) {
			// Zero from 28 texels out: the clamped edge adds nothing.
			const float dx = (float(x) + 0.5f - 32.0f) / 28.0f, dy = (float(y) + 0.5f - 32.0f) / 28.0f;
			const float r = std::sqrt(dx * dx + dy * dy);
			const float a = r < 1.0f ? 1.0f - r : 0.0f;
			byte* q = p + (y * side + x) * 4;
			q[0] = q[1] = q[2] = 0;
			q[3] = byte(a * 255.0f + 0.5f);
		}
	spImage->SetUploadable();
	return spImage;
}

} // namespace

TEST(ProjectorGLTest, TheBlobDarkensTheFloorOnlyInsideTheBoxMostAtItsCentre) {
	VORN_REQUIRE_GL();
	SGLTestScreen screen(PROJECTOR_SIZE, PROJECTOR_SIZE);
	CRenderGL3* pDevice = screen.m_pDevice.get();
	TSmartPtr<CTextureManagerVORN> spManager = new CTextureManagerVORN(0xDA);
	{
		pDevice->SetClearColor(Color4(1.0f, 0.1f, 0.12f, 0.16f));
		pDevice->Clear(true, true);
		TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(1.0f, 60.0f, 0.1f, 100.0f);
		spCamera->LookAtPoint(Vec3f(0, 6, 3), Vec3f(0, 0, 0));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		spCamera->Apply();

		// The floor: 8 x 8 units at y = 0.
		std::vector<SMeshVertex> vertices;
		std::vector<UI16> indices;
		GridQuads(1, 1, vertices, indices);
		for (SMeshVertex& v : vertices) {
			v.z = v.y * 8.0f - 4.0f;
			v.x = v.x * 8.0f - 4.0f;
			v.y = 0.0f;
		}
		TSmartPtr<CRenderMaterialArray> spGrey = FlatMaterials({GREY});
		spGrey->GetMaterial(0).m_usFlags |= RMF_NO_CULLING;
		spGrey->GetMaterial(0).m_iColorMode = 2;
		TSmartPtr<CPolyMesh> spFloor = MakeMesh(vertices, indices, {Range(0, 0, 6, 0, 3)}, spGrey);
		spFloor->Render(spCamera, Matrix43::Identity(), nullptr);
		pDevice->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
		const std::vector<unsigned char> before = ReadPixels(0, 0, PROJECTOR_SIZE, PROJECTOR_SIZE);

		CFlatFloor floor(0.0f, 4.0f);
		SSGRenderContext context;
		context.m_PassState.m_pStaticCollision = &floor;
		TSmartPtr<CSGProjector> spBlob = MakeRef<CSGProjector>("blob");
		spBlob->m_Box.m_vExtent = Vec3f(1.5f, 1.0f, 1.5f);
		spBlob->m_Local.m_Sphere.m_fRadius = 2.0f;
		spBlob->SetWorldDecal(true);
		spBlob->SetTexture(spManager->CreateTextureFromImage(BlobImage(), String("blob.tga"), nullptr,
			TEXTURE_CLAMP_U | TEXTURE_CLAMP_V | TEXTURE_LINEAR));
		Matrix43 at = Matrix43::Identity();
		// Off the origin: the decal is stored around its build origin.
		at.SetRow(3, Vec3f(1.5f, 1, 0));
		spBlob->SetTransform(at);
		spBlob->UpdateFromRoot(spCamera, SG_UPDATE_FORCE);
		SRenderStats stats;
		pDevice->SetStats(&stats);
		spBlob->Cull(spCamera, &context);
		ASSERT_EQ(spBlob->GetTriangleCount(), 2u);
		pDevice->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
		pDevice->SetStats(nullptr);
		EXPECT_EQ(stats.m_DrawCalls.m_uiValue, 1u);
		const std::vector<unsigned char> after = ReadPixels(0, 0, PROJECTOR_SIZE, PROJECTOR_SIZE);

		// The box's footprint on the floor, in pixels (rows from the bottom).
		float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
		for (float x : {-1.5f, 1.5f})
			for (float z : {-1.5f, 1.5f}) {
				float n[2];
				ASSERT_TRUE(spCamera->ProjectToNormalized(n, Vec3f(1.5f + x, 0, z)));
				const float px = (n[0] + 1.0f) * 0.5f * PROJECTOR_SIZE, py = (1.0f - n[1]) * 0.5f * PROJECTOR_SIZE;
				lo[0] = std::min(lo[0], px), hi[0] = std::max(hi[0], px);
				lo[1] = std::min(lo[1], py), hi[1] = std::max(hi[1], py);
			}
		float centre[2];
		ASSERT_TRUE(spCamera->ProjectToNormalized(centre, Vec3f(1.5f, 0, 0)));
		const int cx = int((centre[0] + 1.0f) * 0.5f * PROJECTOR_SIZE), cy = int((1.0f - centre[1]) * 0.5f * PROJECTOR_SIZE);
		int darkest = 0, dx = -1, dy = -1, changed = 0;
		for (int y = 0; y < PROJECTOR_SIZE; ++y)
			for (int x = 0; x < PROJECTOR_SIZE; ++x) {
				const size_t i = (size_t(y) * PROJECTOR_SIZE + x) * 4;
				const int d = int(before[i]) - int(after[i]);
				if (d == 0)
					continue;
				++changed;
				EXPECT_TRUE(x >= lo[0] - 1 && x <= hi[0] + 1 && y >= lo[1] - 1 && y <= hi[1] + 1)
					<< "changed outside the box at " << x << ", " << y;
				if (d > darkest)
					darkest = d, dx = x, dy = y;
			}
		EXPECT_GT(changed, 20);
		EXPECT_GT(darkest, 0x40);
		EXPECT_LE(std::abs(dx - cx), 2) << dx << " " << cx;
		EXPECT_LE(std::abs(dy - cy), 2) << dy << " " << cy;

		WritePNG(OutputPath("projector.png"), after, PROJECTOR_SIZE, PROJECTOR_SIZE);
		std::string why;
		EXPECT_TRUE(MatchesGolden("projector.png", after, PROJECTOR_SIZE, PROJECTOR_SIZE, 2, &why, "scene")) << why;
	}
	spManager = nullptr;
}
