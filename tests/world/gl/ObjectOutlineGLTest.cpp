// Outlines on Mesa with the content's programs: two game objects, each a
// cube seen from above, are placed in a world and the world highlights the
// left one. Their colour-pass culls draw first the outline ids (the
// "addcustomz" programs), then the outline pass of the engine's effect
// ("postoutlines") over the ids, then the frame (the lit programs) with the
// outlines laid over it ("applyoutlines"). The highlighted cube's
// silhouette shows outline colour 3; the other cube has none.
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderEffect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameObject.h"
#include "game/world/render/AppShaderFactory.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

// The shader the cubes are drawn with in the pass under way.
CShader* g_pOutlineCubeShader = nullptr;

// A cube of side 8 about its node: drawn with the pass's shader, the
// object's records (the context's environment) and its world transform.
class COutlineCubeNode : public CSGNode {
public:
	COutlineCubeNode() : CSGNode("cube") {}
	TSmartPtr<CSGObject> CreateNew() const override { return TSmartPtr<CSGObject>(new COutlineCubeNode()); }
	void Cull(CSGCamera*, const SSGRenderContext* pContext) override {
		if (!g_pOutlineCubeShader || !pContext)
			return;
		struct SVertex {
			float p[3], n[3];
			UI32 colour;
			float uv[2];
		};
		SVertex corners[8];
		for (int i = 0; i < 8; ++i) {
			const float x = (i & 1) ? 4.0f : -4.0f, y = (i & 2) ? 4.0f : -4.0f, z = (i & 4) ? 4.0f : -4.0f;
			corners[i] = {{x, y, z}, {0.0f, 1.0f, 0.0f}, 0xFFFFFFFFu, {0.0f, 0.0f}};
		}
		static const UI16 s_aFaces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2,
			6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
		SVertexBuffer vertices;
		vertices.Create(0x2121u, 8, PRIM_TRIANGLES, 1);
		std::memcpy(vertices.Lock(0, 8), corners, sizeof(corners));
		vertices.Unlock(8);
		SIndexBuffer indices;
		indices.Create(SIndexBuffer::INDEX_16, 36, PRIM_TRIANGLES, 1);
		std::memcpy(indices.Lock(0, 36), s_aFaces, sizeof(s_aFaces));
		indices.Unlock();
		SRenderCall call;
		call.m_pVertexBuffer = &vertices;
		call.m_pIndexBuffer = &indices;
		call.m_uiFlags = RCF_NO_DEPTH_TEST | RCF_NO_DEPTH_WRITE | RCF_NO_CULLING;
		call.m_mObject = SG::ComposeWorldMatrix(this);
		call.m_ContextLink = pContext->m_pEnvironment;
		SSGRenderContext context = *pContext;
		if (call.SetShader(g_pOutlineCubeShader, &context) == 1)
			CRender::Get()->SubmitCall(call, 0, 36, PRIM_TRIANGLES, 1);
	}
};

constexpr int kOutlineSide = 64;

// The frame's pixel (x, y from the bottom left) as red, green, blue.
struct SOutlineRGB {
	int r, g, b;
};
SOutlineRGB OutlinePixel(const std::vector<unsigned char>& frame, int x, int y) {
	const unsigned char* p = &frame[(size_t(y) * kOutlineSide + size_t(x)) * 4];
	return {p[0], p[1], p[2]};
}

TEST(ObjectOutlineGL, TheHighlightedCubesSilhouetteShowsOutlineColourThree) {
	VORN_REQUIRE_GL();
	SGLTestScreen screen(kOutlineSide, kOutlineSide, SourcePath("/data/bar/shaders"));
	TSmartPtr<CDatabase> spDb = MakeWorldDatabase();
	{
		CDBConsole console(spDb, 0);
		std::ifstream in(SourcePath("/data/db/ios/appshaders.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		console.Execute(text.str().c_str());
		CDBConsole::FreeLexicons();
	}
	CAppShaderFactory game(spDb);
	CShaderFactory* pSaved = CShaderFactory::Get();
	CShaderFactory::SetActive(&game);
	ASSERT_NE(game.m_CustomDepth.m_pProgram, nullptr);
	ASSERT_NE(game.m_PostOutlines.m_pProgram, nullptr);
	ASSERT_NE(game.m_ApplyOutlines.m_pProgram, nullptr);

	TSmartPtr<CGameWorld> spWorld = MakeInitialisedWorld<CGameWorld>(spDb);
	const DBRef def = MakeDefinition(spDb, "cube_def");
	TSmartPtr<CDBResource> spMesh(new CDBResource());
	spMesh->SetName("mesh");
	spMesh->SetObject(TSmartPtr<CSGObject>(new COutlineCubeNode()));
	def.AddChild(DBRef(spMesh.Get()), false);
	CGameObject* apCubes[2] = {};
	for (int i = 0; i < 2; ++i) {
		CWorldLocator at;
		at.m_strName = String(i == 0 ? "left" : "right");
		at.m_transform = Matrix43::Identity();
		at.m_transform.SetRow(3, Vec3f(i == 0 ? -8.0f : 8.0f, 0.0f, 0.0f));
		CWorldObject* pObject = spWorld->CreateObject(def, &at, CWorld::LOCAL_ID);
		ASSERT_TRUE(IsKindOf(pObject, &CGameObject::s_ClassDesc));
		apCubes[i] = static_cast<CGameObject*>(pObject);
	}
	spWorld->SetHighlight(apCubes[0]);
	spWorld->SetHighlightIntensity(1.0f);

	// World x and z straight to clip x and y: 32 units across, two pixels a
	// unit; the left cube covers columns 8 to 23, the right one 40 to 55,
	// both rows 24 to 39.
	TMatrix44<> view;
	view(0, 0) = 1.0f / 16.0f;
	view(2, 1) = 1.0f / 16.0f;
	view(3, 2) = 0.5f;
	view(3, 3) = 1.0f;
	CRender* pRender = CRender::Get();
	pRender->SetViewMatrix(view);
	pRender->SetProjectionMatrix(TMatrix44<>::Identity());
	SSGRenderContext context;
	context.m_pEnvironment = spWorld->GetInstanceEnv();
	context.m_PassState.m_pCallback = spWorld->GetInstanceEnv();
	context.m_uiLayerMask = 0x1;
	const auto cullBoth = [&](CShader* pShader) {
		g_pOutlineCubeShader = pShader;
		for (CGameObject* pCube : apCubes)
			pCube->Cull(nullptr, &context);
		g_pOutlineCubeShader = nullptr;
	};

	// The ids.
	TSmartPtr<IRenderTarget> spIds =
		screen.m_pDevice->CreateRenderTarget(ColorTargetDesc(0, kOutlineSide, kOutlineSide, 1, false));
	ASSERT_TRUE(spIds);
	pRender->SetClearColor(Color4(0.0f, 0.0f, 0.0f, 0.0f));
	pRender->SetRenderTarget(spIds, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	cullBoth(&game.m_CustomDepth);

	// The outlines, then the frame under them.
	CRenderOutlines outlines;
	outlines.SetSource(spIds);
	outlines.SetSize(kOutlineSide, kOutlineSide);
	outlines.Apply(&context);
	ASSERT_NE(outlines.GetResult(), nullptr);
	pRender->SetViewMatrix(view);
	pRender->SetProjectionMatrix(TMatrix44<>::Identity());
	pRender->SetClearColor(Color4(1.0f, 0.5f, 0.5f, 0.5f));
	pRender->SetRenderTarget(nullptr, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	cullBoth(&game.m_Matte);
	pRender->ApplyShader(outlines.GetResult(), nullptr, &game.m_ApplyOutlines, 0, &context, nullptr);
	pRender->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
	const std::vector<unsigned char> frame = ReadPixels(0, 0, kOutlineSide, kOutlineSide);
	spWorld->SetHighlight(nullptr);
	CShaderFactory::SetActive(pSaved);

	// Outline colour 3 is (35, 97.5, 197.5) out of 255, laid over the grey
	// just outside the highlighted cube's edges; the other cube's edges
	// keep the grey.
	const SOutlineRGB grey = OutlinePixel(frame, 32, 50);
	EXPECT_NEAR(grey.r, 128, 2);
	struct SAt {
		int x, y;
	};
	for (const SAt at : {SAt {7, 32}, SAt {24, 32}, SAt {16, 23}, SAt {16, 40}}) {
		const SOutlineRGB edge = OutlinePixel(frame, at.x, at.y);
		EXPECT_NEAR(edge.r, 35, 3) << at.x << ", " << at.y;
		EXPECT_NEAR(edge.g, 97, 3) << at.x << ", " << at.y;
		EXPECT_NEAR(edge.b, 197, 3) << at.x << ", " << at.y;
	}
	for (const SAt at : {SAt {39, 32}, SAt {56, 32}, SAt {48, 23}, SAt {48, 40}}) {
		const SOutlineRGB edge = OutlinePixel(frame, at.x, at.y);
		EXPECT_NEAR(edge.r, grey.r, 2) << at.x << ", " << at.y;
		EXPECT_NEAR(edge.b, grey.b, 2) << at.x << ", " << at.y;
	}
	// Three pixels out there is no outline.
	EXPECT_NEAR(OutlinePixel(frame, 4, 32).b, grey.b, 2);
	std::string why;
	EXPECT_TRUE(MatchesGolden("object_outline.png", frame, kOutlineSide, kOutlineSide, 3, &why, "world")) << why;
	spWorld.Release();
}

} // namespace
