// Projectors: the decal laid onto a flat floor through the pass's
// static-collision query and the call submitted for it, the fade with the
// depth below, the thresholds that keep a decal as it is, what draws
// nothing, the records of both modes and the texture record the device
// reads through render calls.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/Platform.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/cull/SGProjector.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/TestRender.h"
#include "tests/scene/mesh/MeshTestUtil.h"
#include "tests/scene/SceneFakes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<byte> ProjectorFixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/scene/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProjectorTest : public ::testing::Test {
protected:
	ProjectorTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Installed(&m_Device), m_Manager(nullptr) {
		m_spLog = MakeRef<CCallLog>();
		m_Device.SetCallHook(m_spLog);
		m_spCamera = MakeRef<CSGCamera>();
		m_spCamera->LookAtPoint(Vec3f(0, 10, 10), Vec3f(0, 0, 0));
		m_spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		m_Context.m_PassState.m_pStaticCollision = &m_Floor;
		m_spProjector = MakeRef<CSGProjector>("blob");
		m_spProjector->m_Local.m_Sphere.m_fRadius = 2.0f;
		m_spProjector->m_Box.m_vExtent = Vec3f(1, 1, 1);
		m_spProjector->SetWorldDecal(true);
		MoveTo(Vec3f(0, 1, 0));
	}
	~ProjectorTest() override { m_Device.SetCallHook(nullptr); }

	void MoveTo(const Vec3f& position) {
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, position);
		m_spProjector->SetTransform(m);
	}
	// One frame: the transform pass, then the cull; the calls it submitted.
	size_t Frame(const SSGRenderContext* pContext) {
		const size_t before = m_spLog->m_aCalls.size();
		m_spProjector->UpdateFromRoot(m_spCamera, 0);
		m_spProjector->Cull(m_spCamera, pContext);
		return m_spLog->m_aCalls.size() - before;
	}
	std::vector<CSGProjector::SVertex> Vertices() {
		SVertexBuffer* p = m_spProjector->GetVertexBuffer();
		const UI32 n = m_spProjector->GetTriangleCount() * 3;
		const auto* pData = p ? static_cast<const CSGProjector::SVertex*>(p->MapRead(0, n)) : nullptr;
		std::vector<CSGProjector::SVertex> out(pData, pData ? pData + n : pData);
		if (pData)
			p->Unmap();
		return out;
	}
	TSmartPtr<CSGProjector> Load(const std::string& name) {
		const std::vector<byte> bytes = ProjectorFixture(name);
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CSerializable> sp = m_Manager.ReadStream(&stream);
		return IsKindOf(sp, &CSGProjector::s_ClassDesc) ? static_cast<CSGProjector*>(sp.Get()) : nullptr;
	}

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CTestRender m_Device;
	SInstalled m_Installed;
	CResourceManager m_Manager;
	TSmartPtr<CCallLog> m_spLog;
	TSmartPtr<CSGCamera> m_spCamera;
	CFlatFloor m_Floor;
	SSGRenderContext m_Context;
	TSmartPtr<CSGProjector> m_spProjector;
};

TEST_F(ProjectorTest, WorldDecalOverTheFloorSubmitsOneCall) {
	ASSERT_EQ(Frame(&m_Context), 1u);
	EXPECT_EQ(m_Floor.m_uiLastMask, 0x21u);
	EXPECT_FLOAT_EQ(m_Floor.m_fLastRadius, std::sqrt(2.0f));
	EXPECT_EQ(m_spProjector->GetTriangleCount(), 2u);
	const CCallLog::SEntry& e = m_spLog->m_aCalls.back();
	EXPECT_EQ(e.call.m_uiBlendType, 6u);
	EXPECT_EQ(e.call.m_uiFlags & 0xA0u, 0xA0u);
	EXPECT_EQ(e.pass, 4u);
	EXPECT_EQ(e.first, 0u);
	EXPECT_EQ(e.count, 6u);
	EXPECT_EQ(e.primitive, 0u);
	EXPECT_EQ(e.call.m_pVertexBuffer, m_spProjector->GetVertexBuffer());
	EXPECT_EQ(e.call.m_pIndexBuffer, nullptr);
	EXPECT_EQ(e.call.m_pCuller, m_spProjector.Get());
	EXPECT_EQ(e.call.m_aTextureMatrixSource[0].Get(), m_spProjector->GetTextureRecord());
	EXPECT_EQ(m_spProjector->m_uiShaderId, 9u);
	// Centred: the buffer is stored around the build's origin, which the
	// call's object transform puts back.
	EXPECT_EQ(e.call.m_mObject.Row(3), Vec3f(0, 1, 0));
	const std::vector<CSGProjector::SVertex> vertices = Vertices();
	ASSERT_EQ(vertices.size(), 6u);
	EXPECT_EQ(vertices[0].m_vPosition, Vec3f(-10, -0.8f, -10)) << "lifted 0.2 off the floor";
	EXPECT_EQ(vertices[0].m_uiColour, 0xFFFFFFFFu) << "within the fade start";
	// The texture record: the projector's centre maps to the middle of the
	// texture, the box's corners to its edges.
	const ITextureProjector* pRecord = m_spProjector->GetTextureRecord();
	EXPECT_EQ(pRecord->m_mTextureTransform.TransformPoint(Vec3f(0, 0, 0)), Vec3f(0.5f, 0.5f, 0.5f));
	EXPECT_EQ(pRecord->m_mTextureTransform.TransformPoint(Vec3f(1, 0, -1)), Vec3f(1.0f, 1.0f, 0.5f));
	EXPECT_EQ(pRecord->m_uiRelativeToObject, 1u);
	EXPECT_TRUE(pRecord->m_bDropShadow);
}

TEST_F(ProjectorTest, IntensityFadesWithTheDepthBelow) {
	m_spProjector->m_fFadeStart = 10.0f;
	m_spProjector->m_fFadeRange = 5.0f;
	m_spProjector->m_fFade = 1.0f;
	MoveTo(Vec3f(0, 0, 0));
	// Floor heights giving stored positions 12 below (int(0.6 x 255)), 9
	// below (full), 3 above (s' = 6: none) and 1 above (s' = 2: 0.6).
	const struct {
		float floor;
		UI32 intensity;
	} cases[] = {{-12.2f, 153}, {-9.2f, 255}, {2.8f, 0}, {0.8f, 153}};
	for (const auto& c : cases) {
		m_Floor.m_fHeight = c.floor;
		m_spProjector->Build(true, &m_Context);
		const std::vector<CSGProjector::SVertex> vertices = Vertices();
		ASSERT_EQ(vertices.size(), 6u);
		EXPECT_EQ(vertices[0].m_uiColour, c.intensity * 0x01010101u) << c.floor;
	}
}

TEST_F(ProjectorTest, SmallChangesKeepTheDecal) {
	// Stored 12 below the origin: intensity 0.6 at fade 1.
	m_Floor.m_fHeight = -11.2f;
	ASSERT_EQ(Frame(&m_Context), 1u);
	EXPECT_EQ(m_Floor.m_iQueries, 1);
	EXPECT_EQ(Vertices()[0].m_uiColour, 153u * 0x01010101u);
	MoveTo(Vec3f(0.05f, 1, 0));
	EXPECT_EQ(Frame(&m_Context), 1u);
	EXPECT_EQ(m_Floor.m_iQueries, 1) << "a move of 0.05 asks nothing";
	// A move of 0.2 asks again; the same triangles stay where they were
	// stored, placed by the first build's origin.
	MoveTo(Vec3f(0.2f, 1, 0));
	Frame(&m_Context);
	EXPECT_EQ(m_Floor.m_iQueries, 2);
	EXPECT_EQ(m_spProjector->GetPositionWrites(), 1u);
	EXPECT_EQ(m_spProjector->GetColourWrites(), 0u);
	EXPECT_EQ(m_spLog->m_aCalls.back().call.m_mObject.Row(3), Vec3f(0, 1, 0));

	// The same candidates with a fade change of 0.25: colours only.
	m_spProjector->m_fFade = 0.75f;
	m_spProjector->Build(false, &m_Context);
	EXPECT_EQ(m_Floor.m_iQueries, 3);
	EXPECT_EQ(m_spProjector->GetPositionWrites(), 1u);
	EXPECT_EQ(m_spProjector->GetColourWrites(), 1u);
	EXPECT_EQ(Vertices()[0].m_uiColour, 114u * 0x01010101u);
	// Other triangles under it (new identities) are written when the
	// projector next asks; a change of 0.1 in fade does not ask.
	m_Floor.m_uiFirstId = 7;
	m_spProjector->m_fFade = 0.85f;
	m_spProjector->Build(false, &m_Context);
	EXPECT_EQ(m_Floor.m_iQueries, 3);
	m_spProjector->Build(true, &m_Context);
	EXPECT_EQ(m_spProjector->GetPositionWrites(), 2u);
	MoveTo(Vec3f(1, 1, 0));
	Frame(&m_Context);
	EXPECT_EQ(m_spProjector->GetPositionWrites(), 2u) << "same identities";
	m_Floor.m_uiFirstId = 9;
	MoveTo(Vec3f(2, 1, 0));
	Frame(&m_Context);
	EXPECT_EQ(m_spProjector->GetPositionWrites(), 3u);
	EXPECT_EQ(m_spLog->m_aCalls.back().call.m_mObject.Row(3), Vec3f(2, 1, 0));
}

TEST_F(ProjectorTest, NothingToDraw) {
	// A box of no depth.
	m_spProjector->m_Box.m_vExtent = Vec3f(1, 1, 0);
	EXPECT_EQ(Frame(&m_Context), 0u);
	// A context without a query, or none at all.
	m_spProjector->m_Box.m_vExtent = Vec3f(1, 1, 1);
	MoveTo(Vec3f(0, 1, 0));
	SSGRenderContext bare;
	EXPECT_EQ(Frame(&bare), 0u);
	EXPECT_EQ(Frame(nullptr), 0u);
	EXPECT_EQ(m_Floor.m_iQueries, 0);
	// Mode 0: never built.
	m_spProjector->SetWorldDecal(false);
	MoveTo(Vec3f(0, 1, 0));
	EXPECT_EQ(Frame(&m_Context), 0u);
	EXPECT_EQ(m_Floor.m_iQueries, 0);
	EXPECT_EQ(m_spProjector->GetVertexBuffer(), nullptr);
	// Hidden or in no layer of the pass.
	m_spProjector->SetWorldDecal(true);
	m_spProjector->SetLayerMask(2);
	m_Context.m_uiLayerMask = 1;
	EXPECT_EQ(Frame(&m_Context), 0u);
}

TEST_F(ProjectorTest, RecordsOfBothModes) {
	TSmartPtr<CSGProjector> sp = Load("projector_mode1_10015.qdc");
	ASSERT_TRUE(sp);
	EXPECT_TRUE(sp->IsWorldDecal());
	EXPECT_EQ(sp->m_iCentred, 1);
	EXPECT_EQ(sp->m_iPlanar, 1);
	EXPECT_EQ(sp->m_fFadeStart, 3.0f);
	EXPECT_EQ(sp->m_fFadeRange, 2.0f);
	EXPECT_TRUE(sp->GetTexture()) << "the nested texture";
	EXPECT_EQ(sp->GetTextureRecord()->m_pTexture, sp->GetTexture());

	sp = Load("projector_mode0_10014.qdc");
	ASSERT_TRUE(sp);
	EXPECT_FALSE(sp->IsWorldDecal());
	EXPECT_EQ(sp->m_iCentred, 0);
	EXPECT_EQ(sp->m_fFadeStart, 10.0f) << "before the fade distances";
	EXPECT_FALSE(sp->GetTexture()) << "not a texture: dropped";
	sp->UpdateFromRoot(m_spCamera, SG_UPDATE_FORCE);
	sp->Cull(m_spCamera, &m_Context);
	EXPECT_TRUE(m_spLog->m_aCalls.empty());
	EXPECT_EQ(m_Floor.m_iQueries, 0);

	EXPECT_FALSE(Load("projector_cut.qdc")) << "the mode missing fails the record";

	// Written and read back at the newest version.
	m_spProjector->m_fFadeStart = 7.0f;
	CMemoryStream stream;
	ASSERT_TRUE(m_Manager.GetObjectFactory().WriteToStream(m_spProjector, &stream));
	CConstBufferStream in(stream.GetData(), stream.GetSize());
	TSmartPtr<CSerializable> spBack = m_Manager.ReadStream(&in);
	ASSERT_TRUE(IsKindOf(spBack, &CSGProjector::s_ClassDesc));
	const CSGProjector& back = static_cast<const CSGProjector&>(*spBack);
	EXPECT_TRUE(back.IsWorldDecal());
	EXPECT_EQ(back.m_fFadeStart, 7.0f);
	EXPECT_EQ(back.m_Box.m_vExtent, Vec3f(1, 1, 1));
}

TEST_F(ProjectorTest, CallsReadTheTextureRecordWhileTheProjectorLives) {
	Frame(&m_Context);
	SSGRenderContext context;
	context.m_PassState.m_pTextureMatrixSource = m_spProjector->GetTextureRecord();
	SRenderCall call;
	call.SetShaderByID(0, &context);
	CRefObject* pSource = call.m_aTextureMatrixSource[0].Get();
	ASSERT_TRUE(IsKindOf(pSource, &ITextureProjector::s_ClassDesc));
	EXPECT_EQ(static_cast<ITextureProjector*>(pSource)->m_mTextureTransform, m_spProjector->GetTextureMatrix());
	// Moved: the next transform pass refreshes the record.
	MoveTo(Vec3f(3, 1, 0));
	Frame(&m_Context);
	EXPECT_EQ(static_cast<ITextureProjector*>(pSource)->m_mTextureTransform, m_spProjector->GetTextureMatrix());
	m_spProjector.Release();
	EXPECT_EQ(call.m_aTextureMatrixSource[0].Get(), nullptr) << "gone with the projector: the device reads the identity";
}

} // namespace
