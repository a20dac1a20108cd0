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
#include "tests/platform/TempRoots.h"
#include "tests/render/TestRender.h"
#include "tests/scene/MeshTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a missing fixture
// shows up in the caller's checks.
std::vector<byte> Fixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/scene/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CDepthOnlyShader : public CShader {
public:
	int IsDepthShader() const override { return 1; }
};

// Refuses to set up a call for a material whose value is 99.
class CPickyMaterials : public CRenderMaterialArray {
public:
	int SetupCall(SRenderCall& call, CRenderMaterial& m, const SSGRenderContext* pContext) override {
		return m.m_uiValue == 99 ? 0 : CRenderMaterialArray::SetupCall(call, m, pContext);
	}
};

// Gives each test a manager to load through and an installed device whose calls end up in m_spLog.
// Load turns bytes into an object, LoadMesh narrows it to a class, Write turns it back into bytes,
// and Calls shows what Render submitted.
class PolyMeshTest : public ::testing::Test {
protected:
	PolyMeshTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Installed(&m_Device), m_Manager(nullptr) {
		m_spLog = MakeRef<CCallLog>();
		m_Device.SetCallHook(m_spLog);
	}
	// The body runs before the members are destroyed, so the hook is detached while both the
	// device and the log still exist.
	~PolyMeshTest() override { m_Device.SetCallHook(nullptr); }

	TSmartPtr<CSerializable> Load(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		return m_Manager.ReadStream(&stream);
	}
	// Null means either that the read was refused or that the object is of another class. A class
	// derived from T passes, which lets a water mesh be loaded as a CLinearCullMesh.
	template <class T = CPolyMesh> TSmartPtr<T> LoadMesh(const std::string& name) {
		TSmartPtr<CSerializable> sp = Load(Fixture(name));
		return IsKindOf(sp, &T::s_ClassDesc) ? static_cast<T*>(sp.Get()) : nullptr;
	}
	std::vector<byte> Write(const CSerializable* pObject) {
		CMemoryStream stream;
		// EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
		// in a function that returns one.
		EXPECT_TRUE(m_Manager.GetObjectFactory().WriteToStream(pObject, &stream));
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}
	// Copies the indices out before unmapping, so the result outlives the mapping. The elements
	// are read as UI16, so this suits 16-bit index buffers alone. A missing buffer or a failed
	// mapping gives an empty vector.
	std::vector<UI16> Indices(CPolyMesh& mesh, UI32 buffer) {
		SIndexBuffer* p = mesh.GetIndexBuffer(buffer);
		const UI16* pData = p ? static_cast<const UI16*>(p->MapRead(0, p->m_uiCount)) : nullptr;
		std::vector<UI16> out(pData, pData ? pData + p->m_uiCount : pData);
		if (pData)
			p->Unmap();
		return out;
	}
	// A reference to the live log: calls submitted later show up in it too.
	std::vector<CCallLog::SEntry>& Calls() { return m_spLog->m_aCalls; }

	// Members are built in this order and destroyed in reverse. The platform takes its paths from
	// the roots, and m_Installed takes the address of the device, so each must follow what it
	// uses.
	CTempRoots m_Roots;
	CPlatform m_Platform;
	CTestRender m_Device;
	SInstalled m_Installed;
	CResourceManager m_Manager;
	TSmartPtr<CCallLog> m_spLog;
};

} // namespace

TEST(IndexBufferTest, ElementSizeFollowsTheIndexType) {
	// Indexed by the index type. The types at both ends, 0 and 9, have no element size and give 0.
	const UI32 sizes[10] = {0, 1, 1, 2, 2, 4, 4, 4, 4, 0};
	for (UI32 type = 0; type < 10; ++type)
		EXPECT_EQ(SIndexBuffer::ElementSize(type), sizes[type]) << type;

	CRender device;
	SInstalled installed(&device);
	SIndexBuffer buffer;
	buffer.Create(SIndexBuffer::INDEX_32, 3, 5, 1);
	EXPECT_EQ(buffer.m_uiElementSize, 4u);
	UI32* p = static_cast<UI32*>(buffer.Lock(0, 3));
	ASSERT_TRUE(p);
	// 70000 does not fit in 16 bits, where it would wrap to 4464, so reading it back proves that
	// the elements are stored 32 bits wide.
	p[0] = 70000;
	buffer.Unlock();
	// Elements 2 and 3 are asked for, but the last of the three is element 2. The refused lock
	// returns null, so there is no Unlock to pair with it.
	EXPECT_EQ(buffer.Lock(2, 2), nullptr) << "a range past the buffer";
	const UI32* q = static_cast<const UI32*>(buffer.MapRead(0, 1));
	ASSERT_TRUE(q);
	EXPECT_EQ(q[0], 70000u);
	buffer.Unmap();
	// Release frees the storage and the fields; the descriptor can be made again.
	buffer.Release();
	EXPECT_FALSE(buffer.m_spData);
	EXPECT_EQ(buffer.m_uiCount + buffer.m_uiIndexType + buffer.m_uiElementSize + buffer.m_usUsage, 0u);
	EXPECT_EQ(buffer.MapRead(0, 1), nullptr);
	// Written without storage: the header goes out, the write fails.
	buffer.m_uiCount = 2;
	buffer.m_uiElementSize = 2;
	CMemoryStream out;
	EXPECT_EQ(buffer.Write(&out), 0);
	// Two elements of 2 bytes would have added 4 more, so 12 is the header alone.
	EXPECT_EQ(out.GetSize(), 12u);
}

TEST_F(PolyMeshTest, RecordsReadAtEveryVersionTheirFieldsGateOn) {
	struct SCase {
		const char* file;
		bool reads;
		UI32 attachments;
	};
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
		// Compares against the expected outcome, so a refused version passes here and the loop
		// moves on; a mismatch ends the whole test.
		ASSERT_EQ(bool(sp), c.reads);
		if (!sp)
			continue;
		EXPECT_EQ(sp->m_Sphere.m_fRadius, 0.75f);
		EXPECT_EQ(sp->m_Box.m_vCentre, Vec3f(0.5f, 0.5f, 0.0f));
		EXPECT_EQ(sp->m_Box.m_vExtent, Vec3f(0.5f, 0.5f, 0.0f));
		ASSERT_EQ(sp->GetVertexBufferCount(), 1u);
		EXPECT_EQ(sp->GetVertexBuffer(0)->m_uiCount, 4u);
		// Two triangles over the four vertices, sharing the edge from 0 to 2.
		EXPECT_EQ(Indices(*sp, 0), (std::vector<UI16> {0, 1, 2, 0, 2, 3}));
		ASSERT_EQ(sp->GetMaterialCount(), 2u);
		EXPECT_EQ(sp->GetMaterials()->GetMaterial(1).m_uiColor, 0xFF00FF00u);
		ASSERT_EQ(sp->m_aRanges.GetCount(), 2u);
		// The second range is the second triangle: three indices from position 3 are 0, 2 and 3,
		// which makes 3 its highest vertex.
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
			// Row 3 of a transform holds its translation.
			EXPECT_EQ(sp->m_aAttachments[0].m_mTransform.Row(3), Vec3f(0.5f, 1.0f, 0.0f));
		}
	}
}

TEST_F(PolyMeshTest, NewestRecordsOfEveryMeshClassWriteBackTheSameBytes) {
	for (const char* file : {"mesh_newest.qdc", "licm_10049.qdc", "watm_newest.qdc"}) {
		SCOPED_TRACE(file);
		const std::vector<byte> bytes = Fixture(file);
		TSmartPtr<CSerializable> sp = Load(bytes);
		ASSERT_TRUE(IsKindOf(sp, &CPolyMesh::s_ClassDesc));
		// Comparing whole streams also covers fields that no accessor is checked for: one that is
		// dropped, reordered or resized on the way changes the bytes.
		EXPECT_EQ(Write(sp), bytes);
	}
	TSmartPtr<CLinearCullMesh> spWater = LoadMesh<CLinearCullMesh>("watm_newest.qdc");
	ASSERT_TRUE(spWater);
	// Loaded through the base type, the object still reports its own class.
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

// The paired files sit on either side of a limit: 1000 vertex buffers, 50000 ranges and 64000
// cells are accepted, and one more is refused.
TEST_F(PolyMeshTest, CountsAboveTheirLimitsAndCellsOutsideTheirDataFail) {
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
		// Records of 300 000 vertices that the stream cannot hold are refused
		// one by one; the mesh goes on.
		{"mesh_1000_huge_vbuffers.qdc", true},
	};
	for (const auto& [file, reads] : cases)
		EXPECT_EQ(bool(Load(Fixture(file))), reads) << file;
	TSmartPtr<CPolyMesh> sp = LoadMesh("mesh_1000_huge_vbuffers.qdc");
	ASSERT_TRUE(sp);
	// The last of the thousand records is still there without storage, and the mesh's two ranges
	// are read all the same.
	EXPECT_FALSE(sp->GetVertexBuffer(999)->m_spData);
	EXPECT_EQ(sp->m_aRanges.GetCount(), 2u);
}

TEST_F(PolyMeshTest, ABufferRefusedAfterItsHeaderIsPassedOverAndTheMeshGoesOn) {
	TSmartPtr<CPolyMesh> sp = LoadMesh("mesh_refused_buffers.qdc");
	ASSERT_TRUE(sp);
	ASSERT_EQ(sp->GetVertexBufferCount(), 2u);
	// A refused buffer keeps its slot, empty. Were it dropped, the later buffers would move down
	// and a range naming index buffer 1 would point at the wrong one.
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
	// One call for each of the two ranges.
	EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(PolyMeshTest, AMaterialChunkOfAnotherClassLeavesTheMeshWithoutMaterials) {
	TSmartPtr<CPolyMesh> sp = LoadMesh("mesh_other_materials.qdc");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetMaterials(), nullptr);
	EXPECT_EQ(sp->m_aRanges.GetCount(), 2u);
	sp->Render(nullptr, Matrix43::Identity(), nullptr);
	// The ranges were read, but without materials Render submits nothing for them.
	EXPECT_TRUE(Calls().empty());
}

TEST_F(PolyMeshTest, MeshReadTwiceKeepsOnlyTheSecondAttachmentPoints) {
	const std::vector<byte> bytes = Fixture("mesh_newest.qdc");
	TSmartPtr<CPolyMesh> sp = MakeRef<CPolyMesh>();
	// Seeded before the first read, so a Read that appended would end with three points: this one
	// and one from each pass. The single one expected below shows that each read replaces the
	// list.
	sp->m_aAttachments.Add(SMeshAttachment());
	for (int pass = 0; pass < 2; ++pass) {
		// A new stream and reader on each pass start again from the first byte, while the mesh is
		// kept.
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		ASSERT_TRUE(reader.Begin(&stream, false));
		// Set by hand because this read does not go through the manager's ReadStream.
		reader.SetContext(&m_Manager.GetObjectFactory());
		UI32 chunk[2];
		// The mesh's Read starts after the 8-byte chunk header, so the header is consumed here
		// first.
		ASSERT_TRUE(reader.Read(chunk, 8));
		ASSERT_TRUE(sp->Read(reader));
	}
	ASSERT_EQ(sp->m_aAttachments.GetCount(), 1u);
	EXPECT_EQ(sp->m_aAttachments[0].m_strName, String("hand"));
}
