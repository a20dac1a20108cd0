// Meshes: their records at every version through the resource manager, the
// limits and the buffer records refused on the way, the index buffer's
// element sizes, and the calls Render and the linear cull mesh's passes
// submit to a recording device.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/shader/Shader.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/TestRender.h"
#include "tests/scene/mesh/MeshTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// Reads the whole file in binary mode, so no byte is translated on the way. A file that cannot be
// opened gives an empty vector and raises no error here.
std::vector<byte> MeshFixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/scene/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Installed as the device's override shader, this answer alone sends CPolyMesh::Render down the
// path that merges touching ranges.
class CDepthOnlyShader : public CShader {
public:
	int IsDepthShader() const override { return 1; }
};

// Refuses to set up a call for a material whose value is 99.
class CPickyMaterials : public CRenderMaterialArray {
public:
	// A return of 0 is the refusal: the mesh leaves that draw out and goes on with the next one.
	// Other materials get the normal set-up.
	int SetupCall(SRenderCall& call, CRenderMaterial& m, const SSGRenderContext* pContext) override {
		return m.m_uiValue == 99 ? 0 : CRenderMaterialArray::SetupCall(call, m, pContext);
	}
};

// Renders into a log instead of a screen: the hook takes each submitted call, and the tests
// compare the entries. The log grows until it is cleared, so a test that draws twice clears it in
// between.
class PolyMeshTest : public ::testing::Test {
protected:
	PolyMeshTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Installed(&m_Device), m_Manager(nullptr) {
		m_spLog = MakeRef<CCallLog>();
		m_Device.SetCallHook(m_spLog);
	}
	// Takes the hook off while log and device both still exist; m_spLog is declared last and is
	// therefore destroyed before m_Device.
	~PolyMeshTest() override { m_Device.SetCallHook(nullptr); }

	// A record the manager refuses comes back as a null pointer, which is how the tests tell a
	// failed read from a good one.
	TSmartPtr<CSerializable> Load(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		return m_Manager.ReadStream(&stream);
	}
	// The class descriptor is checked before the cast, so an object of an unrelated class gives
	// null. Derived classes pass: a CWaterMesh can be loaded as a CLinearCullMesh.
	template <class T = CPolyMesh> TSmartPtr<T> LoadMesh(const std::string& name) {
		TSmartPtr<CSerializable> sp = Load(MeshFixture(name));
		return IsKindOf(sp, &T::s_ClassDesc) ? static_cast<T*>(sp.Get()) : nullptr;
	}
	// EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
	// used in a function that returns one.
	std::vector<byte> Write(const CSerializable* pObject) {
		CMemoryStream stream;
		EXPECT_TRUE(m_Manager.GetObjectFactory().WriteToStream(pObject, &stream));
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}
	// Copies the indices out so that the buffer is unmapped again before the caller compares them.
	// The elements are read as 16-bit, so this suits only INDEX_16 buffers.
	std::vector<UI16> Indices(CPolyMesh& mesh, UI32 buffer) {
		SIndexBuffer* p = mesh.GetIndexBuffer(buffer);
		const UI16* pData = p ? static_cast<const UI16*>(p->MapRead(0, p->m_uiCount)) : nullptr;
		// Without a mapping both ends of the range are null, which makes an empty vector; a
		// missing buffer therefore shows up as a mismatch, not a crash.
		std::vector<UI16> out(pData, pData ? pData + p->m_uiCount : pData);
		if (pData)
			p->Unmap();
		return out;
	}
	std::vector<CCallLog::SEntry>& Calls() { return m_spLog->m_aCalls; }

	// Members are built in this order, whatever the initialiser list says: m_Platform needs the
	// paths of m_Roots, and m_Installed is given the address of m_Device.
	CTempRoots m_Roots;
	CPlatform m_Platform;
	CTestRender m_Device;
	SInstalled m_Installed;
	CResourceManager m_Manager;
	TSmartPtr<CCallLog> m_spLog;
};

} // namespace

TEST(IndexBufferTest, ElementSizeFollowsTheIndexType) {
	// The position in the table is the index type: 1 and 2 take one byte, 3 and 4 two, 5 to 8
	// four. Types 0 and 9, just outside, have size 0.
	const UI32 sizes[10] = {0, 1, 1, 2, 2, 4, 4, 4, 4, 0};
	for (UI32 type = 0; type < 10; ++type)
		EXPECT_EQ(SIndexBuffer::ElementSize(type), sizes[type]) << type;

	CRender device;
	// This test uses no fixture, so it installs a device of its own for its scope.
	SInstalled installed(&device);
	SIndexBuffer buffer;
	buffer.Create(SIndexBuffer::INDEX_32, 3, 5, 1);
	EXPECT_EQ(buffer.m_uiElementSize, 4u);
	UI32* p = static_cast<UI32*>(buffer.Lock(0, 3));
	ASSERT_TRUE(p);
	// Needs more than 16 bits: cut to a 16-bit element it would read back as 4464.
	p[0] = 70000;
	buffer.Unlock();
	// First element 2 plus count 2 ends at 4, one past the three elements.
	EXPECT_EQ(buffer.Lock(2, 2), nullptr) << "a range past the buffer";
	const UI32* q = static_cast<const UI32*>(buffer.MapRead(0, 1));
	ASSERT_TRUE(q);
	EXPECT_EQ(q[0], 70000u);
	buffer.Unmap();
	// Release frees the storage and the fields; the descriptor can be made again.
	buffer.Release();
	EXPECT_FALSE(buffer.m_spData);
	// One sum checks four fields at once: unsigned values this small cannot cancel out, so 0 means
	// that each of them is 0.
	EXPECT_EQ(buffer.m_uiCount + buffer.m_uiIndexType + buffer.m_uiElementSize + buffer.m_usUsage, 0u);
	EXPECT_EQ(buffer.MapRead(0, 1), nullptr);
	// Written without storage: the header goes out, the write fails.
	buffer.m_uiCount = 2;
	buffer.m_uiElementSize = 2;
	CMemoryStream out;
	// The result covers header and data together, so it is 0 although the 12 header bytes have
	// already reached the stream.
	EXPECT_EQ(buffer.Write(&out), 0);
	EXPECT_EQ(out.GetSize(), 12u);
}

TEST_F(PolyMeshTest, RecordsReadAtEveryVersionTheirFieldsGateOn) {
	struct SCase {
		const char* file;
		bool reads;
		UI32 attachments;
	};
	// Neighbouring versions bracket each change: 10028 and 10029 the oldest version accepted,
	// 10042 and 10043 the width of the range fields, 10044 and 10045 the arrival of attachment
	// points.
	const SCase cases[] = {
		// Every field is there, but the version is refused.
		{"mesh_10028.qdc", false, 0},
		{"mesh_10029.qdc", true, 0},
		{"mesh_10042.qdc", true, 0}, // 16-bit range fields
		{"mesh_10043.qdc", true, 0}, // 32-bit range fields
		{"mesh_10044.qdc", true, 0},
		{"mesh_10045.qdc", true, 1},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.file);
		TSmartPtr<CPolyMesh> sp = LoadMesh(c.file);
		// Fatal on a mismatch, so the checks below never run on a null mesh; a file that is
		// rightly refused leaves through the continue.
		ASSERT_EQ(bool(sp), c.reads);
		if (!sp)
			continue;
		// The same values are expected from every accepted version, so a difference in layout must
		// not show in the loaded mesh.
		EXPECT_EQ(sp->m_Sphere.m_fRadius, 0.75f);
		EXPECT_EQ(sp->m_Box.m_vCentre, Vec3f(0.5f, 0.5f, 0.0f));
		EXPECT_EQ(sp->m_Box.m_vExtent, Vec3f(0.5f, 0.5f, 0.0f));
		ASSERT_EQ(sp->GetVertexBufferCount(), 1u);
		EXPECT_EQ(sp->GetVertexBuffer(0)->m_uiCount, 4u);
		EXPECT_EQ(Indices(*sp, 0), (std::vector<UI16> {0, 1, 2, 0, 2, 3}));
		ASSERT_EQ(sp->GetMaterialCount(), 2u);
		EXPECT_EQ(sp->GetMaterials()->GetMaterial(1).m_uiColor, 0xFF00FF00u);
		ASSERT_EQ(sp->m_aRanges.GetCount(), 2u);
		// Getting the second range right also depends on the first having been read at its full
		// size; a wrong field width would shift everything here.
		const SMeshRange& r = sp->m_aRanges[1];
		EXPECT_EQ(r.m_uiPrimitive, 5u);
		EXPECT_EQ(r.m_uiMaterial, 1u);
		EXPECT_EQ(r.m_uiIndexCount, 3u);
		EXPECT_EQ(r.m_uiFirstIndex, 3u);
		EXPECT_EQ(r.m_uiHighestVertex, 3u);
		ASSERT_EQ(sp->m_aAttachments.GetCount(), c.attachments);
		if (c.attachments) {
			EXPECT_EQ(sp->m_aAttachments[0].m_uiId, 7u);
			EXPECT_EQ(sp->m_aAttachments[0].m_strName, String("hand"));
			EXPECT_EQ(sp->m_aAttachments[0].m_mTransform.Row(3), Vec3f(0.5f, 1.0f, 0.0f));
		}
	}
}

TEST_F(PolyMeshTest, NewestRecordsOfEveryMeshClassWriteBackTheSameBytes) {
	for (const char* file : {"mesh_newest.qdc", "licm_10049.qdc", "watm_newest.qdc"}) {
		SCOPED_TRACE(file);
		const std::vector<byte> bytes = MeshFixture(file);
		TSmartPtr<CSerializable> sp = Load(bytes);
		ASSERT_TRUE(IsKindOf(sp, &CPolyMesh::s_ClassDesc));
		// Byte equality holds only for files already in the form the writer produces. Older
		// records, such as licm_10042 below, are checked field by field instead.
		EXPECT_EQ(Write(sp), bytes);
	}
	TSmartPtr<CLinearCullMesh> spWater = LoadMesh<CLinearCullMesh>("watm_newest.qdc");
	ASSERT_TRUE(spWater);
	// Loading through the base class proves only the kind; comparing descriptors pins the exact
	// class that was created.
	EXPECT_EQ(spWater->GetClassDesc(), &CWaterMesh::s_ClassDesc);
	EXPECT_EQ(spWater->GetLayer(), 3u);
	// The older form has 16-bit cells and cull ranges.
	TSmartPtr<CLinearCullMesh> spOld = LoadMesh<CLinearCullMesh>("licm_10042.qdc");
	ASSERT_TRUE(spOld);
	ASSERT_EQ(spOld->GetCullRangeCount(), 4u);
	EXPECT_EQ(spOld->GetCell(3).m_uiFirstRange, 3u);
	EXPECT_EQ(spOld->GetCullRange(2).m_uiFirstIndex, 12u);
	EXPECT_EQ(spOld->GetCullRange(2).m_uiMaterial, 1u);
	EXPECT_EQ(spOld->GetCullRange(2).m_uiHighestVertex, 8u);
}

TEST_F(PolyMeshTest, CountsAboveTheirLimitsAndCellsOutsideTheirDataFail) {
	// The pairs sit on either side of each limit: 1000 vertex buffers load and 1001 do not,
	// likewise 50000 and 50001 ranges, and 64000 and 64001 cells. The next entries break the links
	// between cells, cull ranges and index data.
	const std::pair<const char*, bool> cases[] = {
		{"mesh_1000_vbuffers.qdc", true},
		{"mesh_1001_vbuffers.qdc", false},
		{"mesh_50000_ranges.qdc", true},
		{"mesh_50001_ranges.qdc", false},
		{"licm_64000_cells.qdc", true},
		{"licm_64001_cells.qdc", false},
		{"licm_64001_ranges.qdc", false},
		{"licm_cell_outside.qdc", false},
		{"licm_range_outside.qdc", false},
		{"licm_cells_share_a_range.qdc", false},
		// Records of 300 000 vertices that the stream cannot hold are refused
		// one by one; the mesh goes on.
		{"mesh_1000_huge_vbuffers.qdc", true},
	};
	for (const auto& [file, reads] : cases)
		EXPECT_EQ(bool(Load(MeshFixture(file))), reads) << file;
	TSmartPtr<CPolyMesh> sp = LoadMesh("mesh_1000_huge_vbuffers.qdc");
	ASSERT_TRUE(sp);
	// The last of the thousand buffers still has its slot, but no storage.
	EXPECT_FALSE(sp->GetVertexBuffer(999)->m_spData);
	EXPECT_EQ(sp->m_aRanges.GetCount(), 2u);
}

TEST_F(PolyMeshTest, ABufferRefusedAfterItsHeaderIsPassedOverAndTheMeshGoesOn) {
	TSmartPtr<CPolyMesh> sp = LoadMesh("mesh_refused_buffers.qdc");
	ASSERT_TRUE(sp);
	ASSERT_EQ(sp->GetVertexBufferCount(), 2u);
	// A refused buffer keeps its place in the array. Ranges name buffers by position, so dropping
	// the slot would make range 1, which uses index buffer 1, point at the wrong one.
	EXPECT_FALSE(sp->GetVertexBuffer(0)->m_spData);
	EXPECT_EQ(sp->GetVertexBuffer(1)->m_uiCount, 4u);
	EXPECT_EQ(sp->GetIndexBuffer(0)->m_uiCount, 0u);
	EXPECT_EQ(Indices(*sp, 1), (std::vector<UI16> {0, 1, 2, 0, 2, 3}));
	ASSERT_EQ(sp->GetMaterialCount(), 2u);
	ASSERT_EQ(sp->m_aRanges.GetCount(), 2u);
	EXPECT_EQ(sp->m_aRanges[1].m_uiFirstIndex, 3u);
	EXPECT_EQ(sp->m_aRanges[1].m_uiIndexBuffer, 1u);
	EXPECT_EQ(sp->m_aAttachments.GetCount(), 1u);
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(PolyMeshTest, AMaterialChunkOfAnotherClassLeavesTheMeshWithoutMaterials) {
	TSmartPtr<CPolyMesh> sp = LoadMesh("mesh_other_materials.qdc");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetMaterials(), nullptr);
	EXPECT_EQ(sp->m_aRanges.GetCount(), 2u);
	// Both ranges are present, but with no array to take a material from, neither can be set up
	// and nothing is submitted.
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	EXPECT_TRUE(Calls().empty());
}

TEST_F(PolyMeshTest, MeshReadTwiceKeepsOnlyTheSecondAttachmentPoints) {
	const std::vector<byte> bytes = MeshFixture("mesh_newest.qdc");
	TSmartPtr<CPolyMesh> sp = MakeRef<CPolyMesh>();
	// A point that is there before the first read: if Read appended, the count would end at 3
	// (this one plus one per pass) instead of 1.
	sp->m_aAttachments.Add(SMeshAttachment());
	for (int pass = 0; pass < 2; ++pass) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		ASSERT_TRUE(reader.Begin(&stream, false));
		reader.SetContext(&m_Manager.GetObjectFactory());
		// Read is called directly to fill an existing mesh, since the manager would create a new
		// one each time. The eight bytes of chunk header have to be consumed first, because Read
		// starts after them.
		UI32 chunk[2];
		ASSERT_TRUE(reader.Read(chunk, 8));
		ASSERT_TRUE(sp->Read(reader));
	}
	ASSERT_EQ(sp->m_aAttachments.GetCount(), 1u);
	EXPECT_EQ(sp->m_aAttachments[0].m_strName, String("hand"));
}

TEST_F(PolyMeshTest, RenderSubmitsOneCallPerDrawableRangeCarryingThePassAndTheMesh) {
	std::vector<SMeshVertex> vertices;
	std::vector<UI16> indices;
	// Four quads of six indices make 24 indices, the bound that the ranges below are measured
	// against.
	GridQuads(4, 1, vertices, indices);
	TSmartPtr<CPickyMaterials> spMaterials = MakeRef<CPickyMaterials>();
	spMaterials->Allocate(3);
	spMaterials->GetMaterial(1).m_usFlags = 0x8000;
	spMaterials->GetMaterial(2).m_uiValue = 99;
	SMeshRange strip = Range(0, 6, 6);
	strip.m_uiPrimitive = 6;
	// Of the seven ranges three draw. Material 3 lies past an array of three, material 2 has the
	// refused value 99, and the last range would end at 20 + 6 = 26, beyond the 24 indices.
	TSmartPtr<CPolyMesh> sp = MakeMesh(vertices, indices,
		{Range(0, 0, 6), strip, Range(1, 12, 6), Range(0, 18, 0), Range(3, 18, 6), Range(2, 18, 6), Range(0, 20, 6)},
		spMaterials);

	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->LookAtPoint(Vec3f(0, 5, -20), Vec3f(0, 0, 0));
	spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	Matrix43 world = Matrix43::Identity();
	world.SetRow(3, Vec3f(1, 2, 3));
	TSmartPtr<CRefObject> spEnvironment = MakeRef<CRefObject>();
	// Only its address matters: the call must carry the same pointer through unchanged.
	int culler = 0;
	SSGRenderContext context;
	context.m_fOpacity = 0.5f;
	context.m_pEnvironment = spEnvironment;
	context.m_pCurrentCuller = &culler;
	// Marks the materials as updated, so the check after the draw can see that Render cleared the
	// mark.
	sp->UpdateMaterials(0.1f);
	sp->Render(spCamera, world, &context);

	// Count 0, a material past the array, a refused set-up and a range past
	// the index buffer are not drawn.
	ASSERT_EQ(Calls().size(), 3u);
	// Columns are first index, count, primitive type and the flag bits kept by the mask below. The
	// third range has material 1, whose flag 0x8000 turns into CALL_MATERIAL_FLAG.
	const UI32 expected[3][4] = {{0, 6, 5, 0}, {6, 6, 6, 0}, {12, 6, 5, CPolyMesh::CALL_MATERIAL_FLAG}};
	for (UI32 i = 0; i < 3; ++i) {
		const CCallLog::SEntry& e = Calls()[i];
		EXPECT_EQ(e.first, expected[i][0]);
		EXPECT_EQ(e.count, expected[i][1]);
		EXPECT_EQ(e.primitive, expected[i][2]);
		EXPECT_EQ(e.call.m_uiFlags & 0xC0000002u, expected[i][3]);
		EXPECT_EQ(e.call.m_mView.Row(3), spCamera->GetWorldMatrix().Row(3));
		EXPECT_EQ(e.call.m_mObject.Row(3), Vec3f(1, 2, 3));
		EXPECT_EQ(e.call.m_fValue, 0.5f);
		EXPECT_EQ(e.call.m_ContextLink.Get(), spEnvironment.Get());
		EXPECT_EQ(e.call.m_pCuller, &culler);
		EXPECT_EQ(e.call.m_pIndexBuffer, sp->GetIndexBuffer(0));
		EXPECT_EQ(e.call.m_pVertexBuffer, sp->GetVertexBuffer(0));
	}
	EXPECT_FALSE(sp->MaterialsUpdated()) << "a draw clears it";
	// The mesh was drawn at (1, 2, 3), yet the device's world matrix is back at the origin, so
	// nothing drawn later inherits the offset.
	EXPECT_EQ(m_Device.GetWorldMatrix().Row(3), Vec3f(0, 0, 0));

	// The context's colour override.
	Calls().clear();
	context.m_bColorOverride = true;
	context.m_colOverride = Color4(0.25f, 0.5f, 0.75f, 1.0f);
	// The camera may be null; the same three ranges are still submitted.
	sp->Render(nullptr, world, &context);
	ASSERT_EQ(Calls().size(), 3u);
	EXPECT_EQ(Calls()[0].call.m_uiFlags & CPolyMesh::CALL_COLOR_OVERRIDE, CPolyMesh::CALL_COLOR_OVERRIDE);
	EXPECT_EQ(Calls()[0].call.m_colColor, Color4(0.25f, 0.5f, 0.75f, 1.0f));
}

TEST_F(PolyMeshTest, TouchingRangesOfOneBufferPairMergeOnlyUnderADepthOnlyShader) {
	std::vector<SMeshVertex> vertices;
	std::vector<UI16> indices;
	GridQuads(10, 1, vertices, indices);
	// Two materials: the depth pass does not care which.
	TSmartPtr<CPolyMesh> sp = MakeMesh(vertices, indices, {Range(1, 30, 30), Range(0, 0, 30)}, FlatMaterials({1, 2}));
	// With no override shader the ranges stay separate although [0, 30) and [30, 60) touch.
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	ASSERT_EQ(Calls().size(), 2u);

	Calls().clear();
	TSmartPtr<CDepthOnlyShader> spDepth = MakeRef<CDepthOnlyShader>();
	m_Device.SetOverrideShader(spDepth);
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	m_Device.SetOverrideShader(nullptr);
	// The mesh lists [30, 60) before [0, 30), so merging cannot rely on the order of the ranges:
	// the result is one call for [0, 60).
	ASSERT_EQ(Calls().size(), 1u);
	EXPECT_EQ(Calls()[0].first, 0u);
	EXPECT_EQ(Calls()[0].count, 60u);
	// The mesh's own ranges stay as they were.
	EXPECT_EQ(sp->m_aRanges[0].m_uiFirstIndex, 30u);

	// Material flag 0x20 is part of the key: such ranges stay apart.
	Calls().clear();
	// Set on one of the two materials only, so the keys of the two ranges now differ.
	sp->GetMaterials()->GetMaterial(1).m_usFlags |= CPolyMesh::MATERIAL_DEPTH_KEY;
	m_Device.SetOverrideShader(spDepth);
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	m_Device.SetOverrideShader(nullptr);
	EXPECT_EQ(Calls().size(), 2u);
}

namespace {

// A linear cull mesh over a strip of unit quads, one cull range per cell
// of six indices; cell i draws quad i with the material given.
TSmartPtr<CLinearCullMesh> StripCullMesh(const std::vector<UI32>& materials, TSmartPtr<CRenderMaterialArray> spArray) {
	std::vector<SMeshVertex> vertices;
	std::vector<UI16> indices;
	GridQuads(UI32(materials.size()), 1, vertices, indices);
	// The mesh gets no plain ranges, so whatever it draws comes from the cells and cull ranges set
	// below.
	TSmartPtr<CLinearCullMesh> sp = MakeMesh<CLinearCullMesh>(vertices, indices, {}, spArray);
	TArray<SCullCell> cells;
	TArray<SCullRange> ranges;
	const UI32 w = UI32(materials.size());
	for (UI32 i = 0; i < w; ++i) {
		// One cull range, starting at range i. No two cells share a range, which the reader
		// refuses as well.
		cells.Add(SCullCell {1, i});
		SCullRange r;
		r.m_uiMaterial = materials[i];
		r.m_uiFirstIndex = 6 * i;
		r.m_uiIndexCount = 6;
		r.m_uiLowestVertex = i;
		// The far corner of quad i in a grid with w + 1 vertices per row: for w = 5 and i = 2 that
		// is vertex 9.
		r.m_uiHighestVertex = i + w + 2;
		ranges.Add(r);
	}
	EXPECT_TRUE(sp->SetCells(cells, ranges));
	return sp;
}

} // namespace

TEST_F(PolyMeshTest, CulledRangesOfOneMaterialMergeIntoOneCallWhateverOrderTheyCome) {
	TSmartPtr<CLinearCullMesh> sp = StripCullMesh({0, 0, 0, 1, 0}, FlatMaterials({1, 2}));
	// Starts a new pass by emptying the chains; without it cells of an earlier pass would be drawn
	// again.
	sp->BeginCull();
	// [0, 6), [12, 18), then [6, 12) joins the three; [24, 30) stays apart.
	// A cell index past the cells adds nothing.
	for (UI32 cell : {0u, 2u, 1u, 4u, 3u, 5u, 1000000u})
		sp->AddCell(cell);
	// Chains are kept per material. Quad 3 has material 1, so its indices [18, 24) are missing
	// from this chain and leave the gap before quad 4.
	const SCullRange* pChain = sp->GetChain(0);
	ASSERT_TRUE(pChain);
	EXPECT_EQ(pChain->m_uiCurFirst, 0u);
	EXPECT_EQ(pChain->m_uiCurCount, 18u);
	EXPECT_EQ(pChain->m_iCurLowest, 0);
	EXPECT_EQ(pChain->m_iCurHighest, 2 + 7) << "the highest vertex of all three";
	ASSERT_TRUE(pChain->m_pNext);
	EXPECT_EQ(pChain->m_pNext->m_uiCurFirst, 24u);
	EXPECT_FALSE(pChain->m_pNext->m_pNext);

	sp->DrawCulled(nullptr, Matrix43::Identity(), nullptr);
	ASSERT_EQ(Calls().size(), 3u);
	// Material 0 comes first with its two separate pieces, then material 1 with quad 3, although
	// cell 4 was added before cell 3.
	const UI32 expected[3][2] = {{0, 18}, {24, 6}, {18, 6}};
	for (UI32 i = 0; i < 3; ++i) {
		EXPECT_EQ(Calls()[i].first, expected[i][0]);
		EXPECT_EQ(Calls()[i].count, expected[i][1]);
		// Culled calls pass primitive type 0, where plain ranges pass their own, such as 5 or 6.
		EXPECT_EQ(Calls()[i].primitive, 0u);
		EXPECT_TRUE(Calls()[i].call.m_uiFlags & CLinearCullMesh::CALL_CULLED);
	}
	EXPECT_EQ(m_Device.GetWorldMatrix().Row(3), Vec3f(0, 0, 0));

	// A pass starts empty; Render adds every cell.
	Calls().clear();
	sp->BeginCull();
	sp->DrawCulled(nullptr, Matrix43::Identity(), nullptr);
	EXPECT_TRUE(Calls().empty());
	// Render fills the pass itself, so it draws everything even though the pass before it was
	// empty.
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	ASSERT_EQ(Calls().size(), 3u);
	EXPECT_EQ(Calls()[0].count, 18u);
}

TEST_F(PolyMeshTest, AChainWhoseSetUpFailsIsSkippedAndTheOthersDrawn) {
	TSmartPtr<CPickyMaterials> spMaterials = MakeRef<CPickyMaterials>();
	spMaterials->Allocate(3);
	spMaterials->GetMaterial(1).m_uiValue = 99;
	// Each quad has its own material, hence its own chain. The middle one, starting at index 6, is
	// refused, which leaves the calls at 0 and 12.
	TSmartPtr<CLinearCullMesh> sp = StripCullMesh({0, 1, 2}, spMaterials);
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	ASSERT_EQ(Calls().size(), 2u);
	EXPECT_EQ(Calls()[0].first, 0u);
	EXPECT_EQ(Calls()[1].first, 12u);
}
