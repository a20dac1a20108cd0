// Polygon shapes: the distance bands with their hysteresis, smooth and
// facing fades, the layer rule, the pass's last object, what the mesh sees
// of the context while it draws, the records at every version through the
// resource manager and the attachment palette.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/Platform.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGPassObjects.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/TestRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<byte> PolyShapeFixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/scene/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps what the context held each time the mesh was asked to draw.
class CRecordingMesh : public CPolyMesh {
public:
	struct SDraw {
		float factor;
		Color4 colour;
		void* current;
	};
	void Render(const CSGCamera*, const Matrix43&, const SSGRenderContext* pContext) override {
		m_aDraws.push_back({pContext->m_fFactor, pContext->m_colMultiplier, pContext->m_pCurrentCuller});
	}
	std::vector<SDraw> m_aDraws;
};

// Switches every shape it hears of on or off before its distance test.
class CSwitcher : public ISGLastObject {
public:
	void OnPolyShape(CSGPolyShape* pShape, CSGCamera*, const SSGRenderContext*) override {
		++m_iCalls;
		m_bWasOn = pShape->IsSwitchedOn();
		pShape->SetSwitchedOn(m_bOn);
	}
	bool m_bOn = false;
	bool m_bWasOn = false;
	int m_iCalls = 0;
};

class PolyShapeTest : public ::testing::Test {
protected:
	PolyShapeTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Installed(&m_Device), m_Manager(nullptr) {
		m_spCamera = MakeRef<CSGCamera>();
		m_spCamera->LookAtPoint(Vec3f(0, 0, 0), Vec3f(0, 0, -10));
		m_spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		m_spMesh = MakeRef<CRecordingMesh>();
		m_spMesh->m_Sphere.m_fRadius = 0.1f;
		m_spShape = MakeRef<CSGPolyShape>("shape");
		m_spShape->SetMesh(m_spMesh);
		m_spShape->SetBands(1, 4, 100, 144);
		m_spShape->SetFlags(SGPS_FLAG_DISTANCE);
	}

	// Puts the shape at the distance straight ahead and culls it once.
	size_t CullAt(float fDistance, SSGRenderContext* pContext, const Matrix43* pRotation = nullptr) {
		Matrix43 m = pRotation ? *pRotation : Matrix43::Identity();
		m.SetRow(3, Vec3f(0, 0, -fDistance));
		m_spShape->SetTransform(m);
		m_spShape->UpdateFromRoot(m_spCamera, SG_UPDATE_FORCE);
		const size_t before = m_spMesh->m_aDraws.size();
		m_spShape->Cull(m_spCamera, pContext);
		return m_spMesh->m_aDraws.size() - before;
	}

	TSmartPtr<CSerializable> Load(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		return m_Manager.ReadStream(&stream);
	}
	TSmartPtr<CSGPolyShape> LoadShape(const std::string& name) {
		TSmartPtr<CSerializable> sp = Load(PolyShapeFixture(name));
		return IsKindOf(sp, &CSGPolyShape::s_ClassDesc) ? static_cast<CSGPolyShape*>(sp.Get()) : nullptr;
	}

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CTestRender m_Device;
	SInstalled m_Installed;
	CResourceManager m_Manager;
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<CRecordingMesh> m_spMesh;
	TSmartPtr<CSGPolyShape> m_spShape;
};

TEST_F(PolyShapeTest, DistanceBandsKeepTheStateBetweenThem) {
	SSGRenderContext context;
	// Squared distances 2.25, 50, 2.25, 0.81, 2.25, 150, 120: switched on only
	// inside (4, 100), off only below 1 or above 144.
	const struct {
		float d2;
		bool on;
	} steps[] = {{2.25f, false}, {50, true}, {2.25f, true}, {0.81f, false}, {2.25f, false}, {50, true}, {150, false},
		{120, false}};
	for (const auto& step : steps) {
		const size_t drawn = CullAt(std::sqrt(step.d2), &context);
		EXPECT_EQ(m_spShape->IsSwitchedOn(), step.on) << step.d2;
		EXPECT_EQ(drawn, step.on ? 1u : 0u) << step.d2;
	}
	// The distance scale and the context's opacity both scale the distance.
	m_spShape->m_fDistanceScale = 0.1f;
	context.m_fOpacity = 0.5f;
	CullAt(100.0f, &context); // (100 x 0.05)^2 = 25
	EXPECT_TRUE(m_spShape->IsSwitchedOn());
	// Opacity 0 leaves the test out for the pass: an off shape draws at full weight.
	m_spShape->SetSwitchedOn(false);
	context.m_fOpacity = 0.0f;
	EXPECT_EQ(CullAt(13.0f, &context), 1u);
	EXPECT_FALSE(m_spShape->IsSwitchedOn());
	EXPECT_EQ(m_spMesh->m_aDraws.back().factor, 1.0f);
}

TEST_F(PolyShapeTest, SmoothModeFadesWithTheUpdatesAndWeightsTheDraw) {
	m_spShape->SetFlags(SGPS_FLAG_DISTANCE | SGPS_FLAG_SMOOTH);
	m_spShape->m_fFadeSpeed = 2.0f;
	m_spShape->m_fFadeValue = 0.0f;
	SSGRenderContext context;
	context.m_fFactor = 0.8f;
	EXPECT_EQ(CullAt(std::sqrt(50.0f), &context), 0u) << "switched on at fade 0: not drawn";
	EXPECT_TRUE(m_spShape->IsSwitchedOn());
	m_spShape->Update(0.125f);
	EXPECT_EQ(CullAt(std::sqrt(50.0f), &context), 1u);
	EXPECT_FLOAT_EQ(m_spMesh->m_aDraws.back().factor, 0.8f * 0.25f);
	EXPECT_EQ(context.m_fFactor, 0.8f) << "restored after the draw";
	for (int i = 0; i < 3; ++i)
		m_spShape->Update(0.125f);
	EXPECT_EQ(m_spShape->m_fFadeValue, 1.0f) << "0.5 s at speed 2";
	m_spShape->Update(0.125f);
	EXPECT_EQ(m_spShape->m_fFadeValue, 1.0f) << "clamped";
	// Switched off, it fades out and is drawn until the value reaches 0.
	CullAt(13.0f, &context);
	EXPECT_FALSE(m_spShape->IsSwitchedOn());
	EXPECT_EQ(m_spMesh->m_aDraws.size(), 2u);
	m_spShape->Update(0.5f);
	EXPECT_EQ(m_spShape->m_fFadeValue, 0.0f);
	EXPECT_EQ(CullAt(13.0f, &context), 0u);
}

TEST_F(PolyShapeTest, FacingModeWeightsByTheAngleToTheCamera) {
	m_spShape->SetFlags(SGPS_FLAG_FACING);
	SSGRenderContext context;
	const float c = std::cos(1.0471975f), s = std::sin(1.0471975f);
	Matrix43 turned60 = Matrix43::Identity();
	turned60.SetRow(0, Vec3f(c, 0, -s));
	turned60.SetRow(2, Vec3f(s, 0, c));
	Matrix43 away = Matrix43::Identity();
	away.SetRow(0, Vec3f(-1, 0, 0));
	away.SetRow(2, Vec3f(0, 0, -1));
	EXPECT_EQ(CullAt(5.0f, &context), 1u) << "Z towards the camera";
	EXPECT_FLOAT_EQ(m_spMesh->m_aDraws.back().factor, 1.0f);
	EXPECT_EQ(CullAt(5.0f, &context, &turned60), 1u);
	EXPECT_NEAR(m_spMesh->m_aDraws.back().factor, 0.5f, 1e-5f);
	EXPECT_EQ(CullAt(5.0f, &context, &away), 0u) << "Z away from the camera";
}

TEST_F(PolyShapeTest, LayerRuleLastObjectAndTheContextSeenByTheMesh) {
	m_spShape->SetFlags(0);
	m_spShape->m_colColor = Color4 {0.5f, 0.5f, 0.25f, 1.0f};
	SSGRenderContext context;
	context.m_colMultiplier = Color4 {1.0f, 0.5f, 1.0f, 0.5f};
	int culler = 0;
	context.m_pCurrentCuller = &culler;
	EXPECT_EQ(CullAt(5.0f, &context), 1u);
	const CRecordingMesh::SDraw& draw = m_spMesh->m_aDraws.back();
	EXPECT_EQ(draw.colour, (Color4 {0.5f, 0.25f, 0.25f, 0.5f})) << "componentwise";
	EXPECT_EQ(draw.current, m_spShape.Get()) << "the shape is the drawn object";
	EXPECT_EQ(context.m_colMultiplier, (Color4 {1.0f, 0.5f, 1.0f, 0.5f}));
	EXPECT_EQ(context.m_pCurrentCuller, nullptr) << "cleared after the draw";

	// Bit 31 of the pass's mask skips shapes of no layer.
	context.m_uiLayerMask = 0x80000001u;
	EXPECT_EQ(CullAt(5.0f, &context), 0u);
	m_spShape->SetLayerMask(1);
	EXPECT_EQ(CullAt(5.0f, &context), 1u);
	context.m_uiLayerMask = 0;

	// The last object runs before the distance test and can switch it off.
	m_spShape->SetFlags(SGPS_FLAG_DISTANCE);
	CSwitcher switcher;
	context.m_pLast = &switcher;
	switcher.m_bOn = true;
	EXPECT_EQ(CullAt(1.5f, &context), 1u) << "switched on by it, kept on between the bands";
	EXPECT_FALSE(switcher.m_bWasOn);
	switcher.m_bOn = false;
	EXPECT_EQ(CullAt(std::sqrt(50.0f), &context), 0u) << "switched off by it: not drawn";
	EXPECT_EQ(switcher.m_iCalls, 2);

	// Without a context the shape draws with a default one.
	m_spShape->SetLayerMask(0);
	EXPECT_EQ(CullAt(5.0f, nullptr), 1u);
	EXPECT_EQ(m_spMesh->m_aDraws.back().factor, 1.0f);
}

TEST_F(PolyShapeTest, RecordsAtEveryVersion) {
	// The oldest streams kept distances 16 times smaller: the bands scale
	// unequally, as they always did.
	TSmartPtr<CSGPolyShape> sp = LoadShape("polyshape_10010.qdc");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->m_colColor, (Color4 {1.0f, 1.0f, 0.5f, 0.25f}));
	EXPECT_EQ(sp->m_fDistanceScale, 0.0625f);
	EXPECT_EQ(sp->m_fNearOut, 1.0f);
	EXPECT_FLOAT_EQ(sp->m_fNearIn, 4.0f * std::pow(0.0625f, 4.0f));
	EXPECT_FLOAT_EQ(sp->m_fFarIn, 100.0f * 0.0625f * 0.0625f);
	EXPECT_FLOAT_EQ(sp->m_fFarOut, 144.0f * 0.0625f * 0.0625f);
	EXPECT_EQ(sp->m_fFadeSpeed, 1.0f);
	EXPECT_EQ(sp->GetMesh(), nullptr);

	sp = LoadShape("polyshape_10011_o0.qdc");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->m_fFadeSpeed, 1.0f) << "object version 0 has none";
	EXPECT_EQ(sp->m_fDistanceScale, 0.5f);
	EXPECT_EQ(sp->m_fFarIn, 100.0f);
	sp = LoadShape("polyshape_10011_o1.qdc");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->m_fFadeSpeed, 2.0f);
	EXPECT_EQ(sp->m_fDistanceScale, 0.5f);
	EXPECT_EQ(sp->GetFlags() & 0x2C00u, 0x2C00u) << "distance, smooth and facing come from the stream";
	EXPECT_FALSE(LoadShape("polyshape_o2.qdc"));

	sp = LoadShape("polyshape_not_mesh.qdc");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetMesh(), nullptr) << "dropped";

	// Round trip at the newest version: far bands clamped, every field kept.
	sp = LoadShape("polyshape_plain.qdc");
	ASSERT_TRUE(sp && sp->GetMesh());
	EXPECT_EQ(sp->m_Local.m_Sphere.m_fRadius, sp->GetMesh()->m_Sphere.m_fRadius) << "bounds from the mesh";
	sp->m_fFarOut = 1e6f;
	sp->m_fFadeSpeed = 3.0f;
	CMemoryStream stream;
	ASSERT_TRUE(m_Manager.GetObjectFactory().WriteToStream(sp, &stream));
	TSmartPtr<CSerializable> spBack = Load(std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize()));
	ASSERT_TRUE(IsKindOf(spBack, &CSGPolyShape::s_ClassDesc));
	const CSGPolyShape& back = static_cast<const CSGPolyShape&>(*spBack);
	EXPECT_EQ(back.m_fFarOut, 32767.0f);
	EXPECT_EQ(back.m_fFadeSpeed, 3.0f);
	EXPECT_EQ(back.m_fDistanceScale, 0.5f);
	EXPECT_EQ(back.m_colColor, sp->m_colColor);
	ASSERT_TRUE(back.GetMesh());
	EXPECT_EQ(back.GetMesh()->m_aRanges.GetCount(), sp->GetMesh()->m_aRanges.GetCount());
}

TEST_F(PolyShapeTest, AttachmentPaletteRowsPerNodeFound) {
	TSmartPtr<CSerializable> spRoot = Load(PolyShapeFixture("polyshape_attached.qdc"));
	ASSERT_TRUE(IsKindOf(spRoot, &CSGGroup::s_ClassDesc));
	CSGGroup& root = static_cast<CSGGroup&>(*spRoot);
	CSGObject* pObject = SG::Find(&root, "shape");
	ASSERT_TRUE(IsKindOf(pObject, &CSGPolyShape::s_ClassDesc));
	CSGPolyShape& shape = static_cast<CSGPolyShape&>(*pObject);
	ASSERT_TRUE(shape.GetMesh());
	EXPECT_EQ(shape.GetMesh()->m_aAttachments.GetCount(), 2u) << "the rebuilt mesh keeps its points";
	// The stream stored float tangents of zero; the builder's copy has
	// packed unit ones.
	SVertexBuffer* pVertices = shape.GetMesh()->GetVertexBuffer(0);
	ASSERT_TRUE(pVertices && (pVertices->m_uiFormat & 0x1000000u)) << "packed tangents";
	const byte* pData = static_cast<const byte*>(pVertices->MapRead(0, 1));
	ASSERT_TRUE(pData);
	UI32 tangent = 0;
	std::memcpy(&tangent, pData + pVertices->GetAttributeOffset(VS_TANGENT), 4);
	pVertices->Unmap();
	EXPECT_NE(tangent & 0x3FFFFFFFu, PackUnit101010(Vec3f(0, 0, 0)) & 0x3FFFFFFFu);
	EXPECT_TRUE(shape.GetFlags() & SGPS_FLAG_PALETTE_STALE);

	root.Update(0.1f);
	root.UpdateAndCull(nullptr, nullptr);
	EXPECT_EQ(shape.GetAttachmentLinkCount(), 2u);
	// "hand" (at x 2) was found, "nowhere" was not: three rows, the columns of
	// attachment x hand x inverse(shape at z 3).
	ASSERT_EQ(shape.GetPalette().GetCount(), 3u);
	const float expected[3][4] = {{1, 0, 0, 2.5f}, {0, 1, 0, 1}, {0, 0, 1, -3}};
	for (UI32 k = 0; k < 3; ++k)
		for (UI32 c = 0; c < 4; ++c)
			EXPECT_FLOAT_EQ(shape.GetPalette()[k].m_af[c], expected[k][c]) << k << " " << c;
	EXPECT_FALSE(shape.GetFlags() & SGPS_FLAG_PALETTE_STALE);

	// A copy shares the mesh, not the links; without a parent it resolves nothing.
	TSmartPtr<CSGObject> spCopy = shape.CreateNew();
	spCopy->CopyFrom(shape, true);
	CSGPolyShape& copy = static_cast<CSGPolyShape&>(*spCopy);
	EXPECT_EQ(copy.GetMesh(), shape.GetMesh());
	EXPECT_EQ(copy.GetAttachmentLinkCount(), 0u);
	copy.Update(0.1f);
	copy.UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	copy.Cull(nullptr, nullptr);
	EXPECT_EQ(copy.GetAttachmentLinkCount(), 0u);
	EXPECT_EQ(copy.GetPalette().GetCount(), 0u);
}

} // namespace
