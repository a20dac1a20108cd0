// A fog volume on Mesa with the content's programs: a box of side 8 placed
// as a fog volume in a world and seen face on from 20 units away. The depth
// pass gathers the box's face depths into the half-size fog target (the
// "addcustomz" programs), the fog pass lays the tint over a plain blue
// scene (the "fog" programs) by the depth through the box: 8 units over a
// "far" of 16 with the default boost of 2 give a density of 0.2 + 0.6 x
// 0.25. The same frame without the volume keeps its blue, and so does the
// scene beside the box.
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/GameWorld.h"
#include "game/world/render/AppShaderFactory.h"
#include "game/world/scene/GameFog.h"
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

// The fog pass's own shader; the depth pass overrides it on the device.
CShader* g_pFogBoxShader = nullptr;

// A box of side 8 about its node, drawn with the shader of the pass under
// way, the volume's records and its world transform; the pass's shader
// gives the states.
class CFogBoxNode : public CSGNode {
public:
	CFogBoxNode() : CSGNode("fog_box") { m_Box.m_vExtent = Vec3f(4.0f, 4.0f, 4.0f); }
	TSmartPtr<CSGObject> CreateNew() const override { return TSmartPtr<CSGObject>(new CFogBoxNode()); }
	void Cull(CSGCamera*, const SSGRenderContext* pContext) override {
		CRender* pRender = CRender::Get();
		CShader* pShader = pRender->GetOverrideShader() ? pRender->GetOverrideShader() : g_pFogBoxShader;
		if (!pShader || !pContext)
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
		// Wound as the content's boxes are: the faces towards the eye are front faces.
		static const UI16 s_aFaces[36] = {0, 3, 1, 0, 2, 3, 4, 7, 6, 4, 5, 7, 0, 5, 4, 0, 1, 5, 2, 7, 3, 2, 6, 7, 0, 6,
			2, 0, 4, 6, 1, 7, 5, 1, 3, 7};
		m_Vertices.Create(0x2121u, 8, PRIM_TRIANGLES, 1);
		std::memcpy(m_Vertices.Lock(0, 8), corners, sizeof(corners));
		m_Vertices.Unlock(8);
		m_Indices.Create(SIndexBuffer::INDEX_16, 36, PRIM_TRIANGLES, 1);
		std::memcpy(m_Indices.Lock(0, 36), s_aFaces, sizeof(s_aFaces));
		m_Indices.Unlock();
		SRenderCall call;
		call.m_pVertexBuffer = &m_Vertices;
		call.m_pIndexBuffer = &m_Indices;
		call.m_mObject = SG::ComposeWorldMatrix(this);
		call.m_ContextLink = pContext->m_pEnvironment;
		SSGRenderContext context = *pContext;
		if (call.SetShader(pShader, &context) == 1)
			pRender->SubmitCall(call, 0, 36, PRIM_TRIANGLES, 0);
	}

private:
	// Queued calls are drawn after the cull: the buffers live with the node.
	SVertexBuffer m_Vertices;
	SIndexBuffer m_Indices;
};

constexpr int kFogSide = 64;

struct SFogRGB {
	int r, g, b;
};
SFogRGB FogPixel(const std::vector<unsigned char>& frame, int x, int y) {
	const unsigned char* p = &frame[(size_t(y) * kFogSide + size_t(x)) * 4];
	return {p[0], p[1], p[2]};
}

} // namespace

TEST(FogVolumeGL, APixelBehindTheVolumeTakesTheTintByItsDepth) {
	VORN_REQUIRE_GL();
	SGLTestScreen screen(kFogSide, kFogSide, SourcePath("/data/bar/shaders"));
	TSmartPtr<CDatabase> spDb = MakeWorldDatabase();
	{
		CDBConsole console(spDb, 0);
		std::ifstream in(SourcePath("/data/db/ios/appshaders.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		console.Execute(text.str().c_str());
		// The volume's keys as the content writes them.
		console.Execute("node placed\n{\n\tnode bank\n\t{\n\t\treal minDensity = 0.2;\n\t\treal maxDensity = 0.8;\n"
						"\t\treal far = 16;\n\t\targb fogTint = 1 1 0 0;\n\t}\n}\n");
		CDBConsole::FreeLexicons();
	}
	RegisterGameFogDefKind(*spDb);
	RegisterGameFogObject(spDb);
	CAppShaderFactory game(spDb);
	CShaderFactory* pSaved = CShaderFactory::Get();
	CShaderFactory::SetActive(&game);
	ASSERT_NE(game.m_CustomDepth.m_pProgram, nullptr);
	ASSERT_NE(game.m_Fog.m_pProgram, nullptr);

	TSmartPtr<CGameWorld> spWorld = MakeInitialisedWorld<CGameWorld>(spDb);
	DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_objfog_def", "bank");
	TSmartPtr<CDBResource> spMesh(new CDBResource());
	spMesh->SetName("mesh");
	spMesh->SetObject(TSmartPtr<CSGObject>(new CFogBoxNode()));
	def.AddChild(DBRef(spMesh.Get()), false);
	const DBRef keys = spDb->GetRoot().FindChild("placed").FindChild("bank");
	ASSERT_TRUE(keys.IsValid());
	CWorldLocator at;
	at.m_strName = String("bank");
	at.m_transform = Matrix43::Identity();
	at.m_def = keys;
	CWorldObject* pObject = spWorld->CreateObject(def, &at, CWorld::LOCAL_ID);
	ASSERT_TRUE(IsKindOf(pObject, &CGameFog::s_ClassDesc));
	CGameFog* pFog = static_cast<CGameFog*>(pObject);
	spWorld->GetSceneRoot()->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	CASWorldEnv* pEnv = spWorld->GetEnv();
	pEnv->m_spSceneTarget = screen.m_pDevice->CreateRenderTarget(ColorTargetDesc(0, kFogSide, kFogSide, 1, false));
	ASSERT_TRUE(pEnv->m_spSceneTarget);

	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->SetPerspective(1.0f, 90.0f, 0.5f, 100.0f);
	spCamera->LookAtPoint(Vec3f(0.0f, 0.0f, -20.0f), Vec3f(0.0f, 0.0f, 0.0f));
	spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	SSGRenderContext context;
	context.m_pEnvironment = spWorld->GetInstanceEnv();
	context.m_PassState.m_pCallback = spWorld->GetInstanceEnv();
	context.m_uiLayerMask = 0x1;
	CRender* pRender = CRender::Get();
	// The colour pass hands the volume's keys to its records.
	pFog->Cull(spCamera, &context);

	const auto frame = [&](bool bVolume) {
		CGameFogRederer& fogs = spWorld->GetFogRenderer();
		if (bVolume)
			fogs.RenderDepth(spCamera, context);
		pRender->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 1.0f));
		pRender->SetRenderTarget(nullptr, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
		spCamera->Apply();
		if (bVolume) {
			g_pFogBoxShader = &game.m_Fog;
			fogs.RenderComposite(spCamera, context);
			g_pFogBoxShader = nullptr;
		}
		pRender->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		return ReadPixels(0, 0, kFogSide, kFogSide);
	};
	const std::vector<unsigned char> bare = frame(false);
	const std::vector<unsigned char> fogged = frame(true);
	ASSERT_TRUE(pEnv->m_spFogTarget);
	EXPECT_EQ(pEnv->m_spFogTarget->GetWidth(), UI32(kFogSide / 2));
	CShaderFactory::SetActive(pSaved);

	// The box covers the middle quarter of the frame each way (its front
	// face 16 units away under a 90-degree view: 8 of 32 units across).
	const SFogRGB behind = FogPixel(fogged, 32, 32), plain = FogPixel(bare, 32, 32);
	EXPECT_EQ(plain.b, 255);
	EXPECT_EQ(plain.r, 0);
	const float density = 0.2f + 0.6f * 0.25f;
	EXPECT_NEAR(behind.r, int(255.0f * density + 0.5f), 4);
	EXPECT_NEAR(behind.b, int(255.0f * (1.0f - density) + 0.5f), 4);
	EXPECT_LE(behind.g, 2);
	for (const int x : {4, 59}) {
		const SFogRGB beside = FogPixel(fogged, x, 32);
		EXPECT_EQ(beside.r, 0) << x;
		EXPECT_EQ(beside.b, 255) << x;
	}
	std::string why;
	EXPECT_TRUE(MatchesGolden("fog_volume.png", fogged, kFogSide, kFogSide, 3, &why, "world")) << why;
	pEnv->m_spSceneTarget = nullptr;
	pEnv->m_spFogTarget = nullptr;
	spWorld.Release();
}
