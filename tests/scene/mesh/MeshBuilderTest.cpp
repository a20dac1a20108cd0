// The mesh builder: shared materials, welding by cell and tolerance, strips,
// attachment points, clipping, 32-bit index buffers for large ranges,
// palette snapping, tangents, and the source indices it must not trust.
#include "engine/render/Render.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "tests/render/TestRender.h"
#include "tests/scene/mesh/MeshTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// A texture that carries only a name and a square size. Those are what the tests vary: names
// decide sharing and palette matching, and the size sets how far apart texture coordinates may lie
// and still weld.
class CSizedTexture : public CTexture {
public:
	CSizedTexture(const char* name, I32 size) : CTexture(String(name), 0) {
		m_Size.iWidth = size;
		m_Size.iHeight = size;
	}
};

// Float positions and one float texture coordinate set.
constexpr UI32 UV_FORMAT = 0x2001;

// Five packed floats, 20 bytes, in the order UV_FORMAT lays them out. UVMesh copies whole arrays
// of these into a vertex buffer and VerticesOf casts them back, so a change here needs the same
// change in the format.
struct SUVVertex {
	float x, y, z, u, v;
};

// Makes a source mesh with one vertex buffer, one 32-bit index buffer and one range over all the
// indices. The primitive is 5 for a triangle list and 6 for a strip. The indices aren't checked
// against the vertices, so a test can pass one that points past them.
TSmartPtr<CPolyMesh> UVMesh(const std::vector<SUVVertex>& vertices, const std::vector<UI32>& indices,
	TSmartPtr<CRenderMaterialArray> spMaterials, UI32 primitive = 5) {
	TSmartPtr<CPolyMesh> sp = MakeRef<CPolyMesh>();
	sp->AllocateBuffers(1, 1);
	SVertexBuffer& vb = *sp->GetVertexBuffer(0);
	vb.Create(UV_FORMAT, UI32(vertices.size()), 5, 0);
	std::memcpy(vb.Lock(0, vb.m_uiCount), vertices.data(), vertices.size() * sizeof(SUVVertex));
	vb.Unlock(0);
	SIndexBuffer& ib = *sp->GetIndexBuffer(0);
	ib.Create(SIndexBuffer::INDEX_32, UI32(indices.size()), 5, 0);
	// An empty vector may hand out a null pointer, which memcpy must not be given even for zero
	// bytes.
	if (!indices.empty()) {
		std::memcpy(ib.Lock(0, ib.m_uiCount), indices.data(), indices.size() * 4);
		ib.Unlock();
	}
	SMeshRange r = Range(0, 0, UI32(indices.size()));
	r.m_uiPrimitive = primitive;
	sp->m_aRanges.Add(r);
	sp->SetMaterials(spMaterials);
	return sp;
}

// Widens either index size to 32 bits, since the builder chooses the width by the size of the
// range and the tests compare against plain UI32 lists. A buffer that can't be mapped gives an
// empty list.
std::vector<UI32> IndicesOf(CPolyMesh& mesh, UI32 buffer) {
	SIndexBuffer& ib = *mesh.GetIndexBuffer(buffer);
	std::vector<UI32> out;
	const void* p = ib.MapRead(0, ib.m_uiCount);
	for (UI32 i = 0; p && i < ib.m_uiCount; ++i)
		out.push_back(ib.m_uiElementSize == 2 ? static_cast<const UI16*>(p)[i] : static_cast<const UI32*>(p)[i]);
	if (p)
		ib.Unmap();
	return out;
}

// Only for meshes built from UVMesh sources: the cast relies on the stride and order of SUVVertex.
// A mesh with packed normals has to be read through its attribute offsets, as the tangent test
// does.
std::vector<SUVVertex> VerticesOf(CPolyMesh& mesh, UI32 buffer) {
	SVertexBuffer& vb = *mesh.GetVertexBuffer(buffer);
	const SUVVertex* p = static_cast<const SUVVertex*>(vb.MapRead(0, vb.m_uiCount));
	// With a failed map both ends are null, so the vector comes out empty rather than reading from
	// null.
	std::vector<SUVVertex> out(p, p ? p + vb.m_uiCount : p);
	if (p)
		vb.Unmap();
	return out;
}

class MeshBuilderTest : public ::testing::Test {
protected:
	// Cache optimisation would reorder the triangles. With it off, indices come out in the order
	// the source names them, and tests can compare exact lists.
	MeshBuilderTest() : m_Installed(&m_Device) { m_Settings.m_bOptimizeVertexCache = false; }

	// Resets first, so one test can build several times without earlier sources leaking into the
	// result. A null pSettings means the fixture's settings, not the builder's defaults; pass null
	// to AddMesh directly to get those. The result is null when no triangle survives.
	TSmartPtr<CPolyMesh> BuildOne(CPolyMesh* pMesh, const SMeshBuildSettings* pSettings = nullptr) {
		m_Builder.Reset();
		m_Builder.AddMesh(pMesh, Matrix43::Identity(), Matrix43::Identity(), pSettings ? pSettings : &m_Settings);
		return m_Builder.Build();
	}

	CTestRender m_Device;
	// Holds the address of m_Device, so it must be declared after it: members are built in this
	// order and destroyed in reverse, which keeps the device alive for as long as it is installed.
	SInstalled m_Installed;
	CMeshBuilder m_Builder;
	SMeshBuildSettings m_Settings;
};

} // namespace

TEST_F(MeshBuilderTest, MaterialsThatDifferOnlyWithinTheirTolerancesAreShared) {
	TSmartPtr<CRenderMaterialArray> a = FlatMaterials({0xFF00FF00u}), b = FlatMaterials({0xFF00FF00u});
	// Two separate texture objects whose names differ only in case; they must still count as the
	// same texture.
	a->GetMaterial(0).m_aspTextures[0] = MakeRef<CSizedTexture>("Crate.TGA", 64);
	b->GetMaterial(0).m_aspTextures[0] = MakeRef<CSizedTexture>("crate.tga", 64);
	b->GetMaterial(0).m_afShaderParams[1] += 0.003f;
	// The tolerance isn't the same for each float: 0.00005 passes here on entry 2, while a smaller
	// 0.00001 on entry 0 is enough below to tell materials apart.
	b->GetMaterial(0).m_afFloats[2] += 0.00005f;
	EXPECT_TRUE(CMeshBuilder::MaterialsEqual(a->GetMaterial(0), b->GetMaterial(0)));
	const std::vector<SUVVertex> quad = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}};
	// The first triangle moved by 5 in x, so no vertex can weld and the index count shows that
	// both triangles were kept.
	const std::vector<SUVVertex> other = {{5, 0, 0, 0, 0}, {6, 0, 0, 1, 0}, {6, 1, 0, 1, 1}};
	m_Builder.AddMesh(UVMesh(quad, {0, 1, 2}, a), Matrix43::Identity(), Matrix43::Identity(), nullptr);
	m_Builder.AddMesh(UVMesh(other, {0, 1, 2}, b), Matrix43::Identity(), Matrix43::Identity(), nullptr);
	TSmartPtr<CPolyMesh> sp = m_Builder.Build();
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetMaterialCount(), 1u);
	ASSERT_EQ(sp->m_aRanges.GetCount(), 1u);
	// Three indices from each source: with one shared material the two triangles fall into a
	// single range.
	EXPECT_EQ(sp->m_aRanges[0].m_uiIndexCount, 6u);
	// The material that came first is the one kept, so the texture is a's object and not b's.
	EXPECT_EQ(sp->GetMaterials()->GetMaterial(0).m_aspTextures[0], a->GetMaterial(0).m_aspTextures[0]);

	// Past a tolerance, or a texture against none, they differ.
	const struct {
		void (*change)(CRenderMaterial&);
	} changes[] = {
		{[](CRenderMaterial& m) { m.m_afShaderParams[0] += 0.004f; }},
		{[](CRenderMaterial& m) { m.m_afFloats[1] += 0.0002f; }},
		{[](CRenderMaterial& m) { m.m_afFloats[0] += 0.00001f; }},
		{[](CRenderMaterial& m) { m.m_aspTextures[3] = MakeRef<CSizedTexture>("x", 4); }},
		{[](CRenderMaterial& m) { m.m_Bones.m_aIndices.Add(3); }},
		{[](CRenderMaterial& m) { m.m_uiRenderPriority = 2; }},
	};
	for (const auto& c : changes) {
		// Each change is applied to a fresh copy of a's material, so it alone has to make the
		// difference.
		TSmartPtr<CRenderMaterialArray> d = FlatMaterials({0xFF00FF00u});
		d->GetMaterial(0).CopyFrom(&a->GetMaterial(0));
		c.change(d->GetMaterial(0));
		EXPECT_FALSE(CMeshBuilder::MaterialsEqual(a->GetMaterial(0), d->GetMaterial(0)));
	}
}

// AddUniqueVertex returns the index of a matching vertex, or of the new one it appends. The
// expected numbers therefore go up by one exactly when nothing welds.
TEST_F(MeshBuilderTest, VerticesWeldOnlyWithinTheirCellAndTolerances) {
	TVBuffer<sFATVertex> buffer;
	sFATVertex v;
	v.m_vPosition = Vec3f(0.02f, 0, 0);
	EXPECT_EQ(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 0u);
	v.m_vPosition = Vec3f(0.025f, 0, 0);
	EXPECT_EQ(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 0u) << "0.005 apart";
	v.m_vPosition = Vec3f(0.049f, 0, 0);
	EXPECT_EQ(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 1u) << "cell 0, but 0.029 from the first";
	v.m_vPosition = Vec3f(0.051f, 0, 0);
	// This is only 0.002 from vertex 1, nearer than the pair that welded at 0.005, yet it stays
	// apart: the cell border at 0.05 lies between them.
	EXPECT_EQ(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 2u) << "cell 1";
	v.m_vPosition = Vec3f(0.02f, 0, 0);
	v.m_uiColor = 1;
	EXPECT_EQ(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 3u) << "another colour";
	v.m_uiColor = 0;
	v.m_vNormal = Vec3f(0, 0, 1);
	EXPECT_EQ(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 4u) << "another normal";
	// A y of 0.0005 is about a quarter of a step when 1 maps to 511, so it packs to zero and
	// equals the normal before it.
	v.m_vNormal = Vec3f(0, 0.0005f, 1);
	EXPECT_EQ(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 4u) << "the same once packed";
	// Positions and directions past the integers, or not numbers, from a
	// stream: they weld by their end cells, packing clamps.
	for (float f : {1e31f, -1e31f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
		v.m_vPosition = Vec3f(f, 0, f);
		v.m_vNormal = Vec3f(f, f, 0);
		// Five vertices are stored by now, and each of the four values can add at most one, so the
		// highest index possible is 8.
		EXPECT_LT(buffer.AddUniqueVertex(v, 0.0001f, 1e-6f), 9u) << f;
	}
	EXPECT_EQ(PackUnit10(1e31f), 511u);
	// 512 is 0x200, the lowest value of a signed ten-bit field, -512; the upper end is 511.
	EXPECT_EQ(PackUnit10(-1e31f), 512u);

	// Half a texel of a 256-pixel texture welds; without a texture the
	// coordinates must agree within 2^-12.
	const float half = 0.5f / 256.0f;
	// Vertex 4 repeats vertex 2 exactly. Vertex 3 differs from vertex 0 only by half a texel in u,
	// about 0.00195, which is well over 2^-12, about 0.00024.
	const std::vector<SUVVertex> two = {{0, 0, 0, 0.5f, 0.5f}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1},
		{0, 0, 0, 0.5f + half, 0.5f}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
	TSmartPtr<CRenderMaterialArray> textured = FlatMaterials({1});
	textured->GetMaterial(0).m_aspTextures[0] = MakeRef<CSizedTexture>("wall.tga", 256);
	TSmartPtr<CPolyMesh> sp = BuildOne(UVMesh(two, {0, 1, 2, 3, 4, 5}, textured));
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetVertexBuffer(0)->m_uiCount, 4u);
	// Source vertex 3 became 0 and 4 became 2, so source vertex 5 is the fourth one stored and
	// gets index 3.
	EXPECT_EQ(IndicesOf(*sp, 0), (std::vector<UI32> {0, 1, 2, 0, 2, 3}));
	sp = BuildOne(UVMesh(two, {0, 1, 2, 3, 4, 5}, FlatMaterials({1})));
	ASSERT_TRUE(sp);
	// Untextured, only the exact duplicate welds: six source vertices less one.
	EXPECT_EQ(sp->GetVertexBuffer(0)->m_uiCount, 5u);
}

TEST_F(MeshBuilderTest, StripsExpandToTrianglesWithoutTheDegenerateOnes) {
	std::vector<SUVVertex> vertices;
	for (int i = 0; i < 5; ++i)
		vertices.push_back({float(i / 2), float(i % 2), 0, 0, 0});
	TSmartPtr<CPolyMesh> sp = BuildOne(UVMesh(vertices, {0, 1, 2, 3, 3, 4}, FlatMaterials({1}), 6));
	ASSERT_TRUE(sp);
	// The strip's windows are 0 1 2, then 1 2 3 with its last two swapped to keep the winding,
	// then 2 3 3 and 3 3 4, which repeat an index and are dropped.
	EXPECT_EQ(IndicesOf(*sp, 0), (std::vector<UI32> {0, 1, 2, 1, 3, 2}));
	// The result is a triangle list even though the source range was a strip.
	EXPECT_EQ(sp->m_aRanges[0].m_uiPrimitive, 5u);
	EXPECT_FALSE(BuildOne(UVMesh(vertices, {0, 1}, FlatMaterials({1}), 6))) << "a strip of two indices";
}

TEST_F(MeshBuilderTest, TheFirstSourceWithAttachmentPointsAdmitsNoOther) {
	const std::vector<SUVVertex> tri = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}};
	TSmartPtr<CPolyMesh> spFirst = UVMesh(tri, {0, 1, 2}, FlatMaterials({1}));
	SMeshAttachment hand;
	hand.m_uiId = 4;
	hand.m_strName = String("hand");
	spFirst->m_aAttachments.Add(hand);
	m_Builder.AddFlags(0x5);
	m_Builder.AddMesh(spFirst, Matrix43::Identity(), Matrix43::Identity(), nullptr);
	m_Builder.AddMesh(UVMesh(tri, {0, 1, 2}, FlatMaterials({2})), Matrix43::Identity(), Matrix43::Identity(), nullptr);
	TSmartPtr<CPolyMesh> sp = m_Builder.Build();
	ASSERT_TRUE(sp);
	EXPECT_EQ(m_Builder.GetFlags(), 0x5u);
	// The second source would have brought its own material, so a count of one shows it was
	// refused whole.
	EXPECT_EQ(sp->GetMaterialCount(), 1u);
	ASSERT_EQ(sp->m_aAttachments.GetCount(), 1u);
	EXPECT_EQ(sp->m_aAttachments[0].m_strName, String("hand"));
	// Bounds of what was built.
	EXPECT_EQ(sp->m_Box.m_vCentre, Vec3f(0.5f, 0.5f, 0.0f));
	// The extent is half the size: the triangle spans 0 to 1 in x and y and is flat in z.
	EXPECT_EQ(sp->m_Box.m_vExtent, Vec3f(0.5f, 0.5f, 0.0f));
}

TEST_F(MeshBuilderTest, WithClipSetOnlyTrianglesTouchingTheBoxStay) {
	// A large triangle around the box with every corner outside it, and one
	// beside it.
	const std::vector<SUVVertex> vertices = {{-10, -10, 0, 0, 0}, {10, -10, 0, 0, 0}, {0, 10, 0, 0, 0},
		{20, 20, 0, 0, 0}, {21, 20, 0, 0, 0}, {20, 21, 0, 0, 0}};
	SMeshBuildSettings clip = m_Settings;
	clip.m_bClip = true;
	clip.m_vClipMin = Vec3f(-1, -1, -1);
	clip.m_vClipMax = Vec3f(1, 1, 1);
	TSmartPtr<CPolyMesh> sp = BuildOne(UVMesh(vertices, {0, 1, 2, 3, 4, 5}, FlatMaterials({1})), &clip);
	ASSERT_TRUE(sp);
	// Kept triangles aren't cut: all three outside corners are still there. Testing corners
	// against the box alone would have lost this one.
	EXPECT_EQ(IndicesOf(*sp, 0), (std::vector<UI32> {0, 1, 2}));
	// The clip transform moves the box's space: now only the small one touches.
	m_Builder.Reset();
	Matrix43 shift = Matrix43::Identity();
	// Moves the small triangle to between -0.5 and 0.5, inside the box, and the large one to
	// between -30.5 and -10.5, clear of it.
	shift.SetRow(3, Vec3f(-20.5f, -20.5f, 0));
	m_Builder.AddMesh(UVMesh(vertices, {0, 1, 2, 3, 4, 5}, FlatMaterials({1})), Matrix43::Identity(), shift, &clip);
	sp = m_Builder.Build();
	ASSERT_TRUE(sp);
	// The clip transform serves only the test against the box; the built vertices keep their
	// source positions.
	EXPECT_EQ(sp->m_Box.m_vCentre, Vec3f(20.5f, 20.5f, 0.0f));
}

TEST_F(MeshBuilderTest, ARangeOfSeventyThousandIndicesGetsItsOwn32BitBuffer) {
	std::vector<SUVVertex> vertices;
	// Neighbours lie 0.2 apart, farther than a weld cell, so all 30000 vertices stay distinct.
	for (UI32 i = 0; i < 30000; ++i)
		vertices.push_back({float(i % 200) * 0.2f, float(i / 200) * 0.2f, 0, 0, 0});
	std::vector<UI32> indices;
	// 7 shares no factor with 30000, so the first 30000 indices visit each vertex once. The last
	// is 70001 * 7 = 490007, which leaves 10007.
	for (UI32 i = 0; i < 70002; ++i)
		indices.push_back((i * 7) % 30000);
	TSmartPtr<CPolyMesh> spBig = UVMesh(vertices, indices, FlatMaterials({1}));
	TSmartPtr<CPolyMesh> spSmall = UVMesh(vertices, {0, 1, 2}, FlatMaterials({2}));
	m_Builder.AddMesh(spBig, Matrix43::Identity(), Matrix43::Identity(), &m_Settings);
	m_Builder.AddMesh(spSmall, Matrix43::Identity(), Matrix43::Identity(), &m_Settings);
	TSmartPtr<CPolyMesh> sp = m_Builder.Build();
	ASSERT_TRUE(sp);
	ASSERT_EQ(sp->GetIndexBufferCount(), 2u);
	EXPECT_EQ(sp->GetIndexBuffer(0)->m_uiIndexType, SIndexBuffer::INDEX_32);
	EXPECT_EQ(sp->GetIndexBuffer(0)->m_uiCount, 70002u);
	// The large range doesn't force its width on the small one, which gets a separate 16-bit
	// buffer.
	EXPECT_EQ(sp->GetIndexBuffer(1)->m_uiIndexType, SIndexBuffer::INDEX_16);
	// Vertices are numbered as they first come; the last index names the
	// source's vertex 10007.
	EXPECT_EQ(sp->GetVertexBuffer(0)->m_uiCount, 30000u);
	const UI32 last = IndicesOf(*sp, 0)[70001];
	ASSERT_LT(last, 30000u);
	EXPECT_EQ(VerticesOf(*sp, 0)[last].x, vertices[10007].x);
	EXPECT_EQ(VerticesOf(*sp, 0)[last].y, vertices[10007].y);
}

TEST_F(MeshBuilderTest, APaletteChannelSnapsCoordinatesToTheMiddleOfTheirCell) {
	TSmartPtr<CRenderMaterialArray> spMaterials = FlatMaterials({1});
	spMaterials->GetMaterial(0).m_aspTextures[0] = MakeRef<CSizedTexture>("Props_Palette.tga", 16);
	SMeshBuildSettings snap = m_Settings;
	// The name is looked for inside the texture's name without regard to case, so "palette"
	// matches "Props_Palette.tga".
	snap.m_aSnap[0] = {1.0f / 16, 1.0f / 16, 16, 16, true, true, String("palette")};
	const std::vector<SUVVertex> tri = {{0, 0, 0, 0.30f, 0.05f}, {1, 0, 0, 0.30f, 0.05f}, {1, 1, 0, 0.30f, 0.05f}};
	TSmartPtr<CPolyMesh> sp = BuildOne(UVMesh(tri, {0, 1, 2}, spMaterials), &snap);
	ASSERT_TRUE(sp);
	const std::vector<SUVVertex> out = VerticesOf(*sp, 0);
	ASSERT_EQ(out.size(), 3u);
	// 0.30 * 16 = 4.8 falls in cell 4, whose middle is 4.5 / 16 = 0.28125. For v, 0.05 * 16 = 0.8
	// falls in cell 0, with its middle at 0.5 / 16.
	EXPECT_FLOAT_EQ(out[0].u, 0.28125f);
	EXPECT_FLOAT_EQ(out[0].v, 0.03125f);
	// A name the texture does not hold: no snapping.
	snap.m_aSnap[0].m_strName = String("rock");
	sp = BuildOne(UVMesh(tri, {0, 1, 2}, spMaterials), &snap);
	ASSERT_TRUE(sp);
	EXPECT_FLOAT_EQ(VerticesOf(*sp, 0)[0].u, 0.30f);
}

TEST_F(MeshBuilderTest, IndicesAndRangesPastTheSourceBuffersAreNotFollowed) {
	const std::vector<SUVVertex> tri = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}};
	// The second triangle names a vertex the buffer does not hold.
	TSmartPtr<CPolyMesh> sp = BuildOne(UVMesh(tri, {0, 1, 2, 0, 2, 7}, FlatMaterials({1})));
	ASSERT_TRUE(sp);
	// The bad index costs its whole triangle, but the valid one before it survives.
	EXPECT_EQ(IndicesOf(*sp, 0), (std::vector<UI32> {0, 1, 2}));
	// A first index past the buffer is an empty range: nothing to build.
	TSmartPtr<CPolyMesh> spPast = UVMesh(tri, {0, 1, 2}, FlatMaterials({1}));
	spPast->m_aRanges[0].m_uiFirstIndex = 5;
	EXPECT_FALSE(BuildOne(spPast));
	// A count reaching past the buffer is cut to it.
	spPast->m_aRanges[0].m_uiFirstIndex = 0;
	spPast->m_aRanges[0].m_uiIndexCount = 0xFFFFFFF0u;
	sp = BuildOne(spPast);
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->m_aRanges[0].m_uiIndexCount, 3u);
}

TEST_F(MeshBuilderTest, GeneratedTangentsAreStoredPackedAndTheCacheOrderKeepsEveryTriangle) {
	// A 4 x 4 grid with float normals and tangents; texture u along x.
	struct SVertex {
		float p[3], n[3], uv[2], t[3];
	};
	const UI32 format = 0x1 | 0x20 | 0x2000 | 0x100000;
	SVertexAttribute layout[VS_COUNT];
	// The vertices are copied in as raw bytes below, so the struct must be exactly as large as the
	// stride the format gives.
	ASSERT_EQ(SVertexBuffer::ComputeLayout(format, layout), sizeof(SVertex));
	std::vector<SVertex> vertices;
	for (int y = 0; y <= 4; ++y)
		for (int x = 0; x <= 4; ++x)
			vertices.push_back({{float(x), float(y), 0}, {0, 0, 1}, {x / 4.0f, y / 4.0f}, {0, 0, 0}});
	std::vector<UI16> indices;
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x) {
			// The quad's lowest corner; a row holds five vertices, so the one above it is a + 5.
			const UI16 a = UI16(y * 5 + x);
			for (UI16 i : {a, UI16(a + 1), UI16(a + 6), a, UI16(a + 6), UI16(a + 5)})
				indices.push_back(i);
		}
	TSmartPtr<CPolyMesh> spSource = MakeRef<CPolyMesh>();
	spSource->AllocateBuffers(1, 1);
	SVertexBuffer& vb = *spSource->GetVertexBuffer(0);
	vb.Create(format, UI32(vertices.size()), 5, 0);
	std::memcpy(vb.Lock(0, vb.m_uiCount), vertices.data(), vertices.size() * sizeof(SVertex));
	vb.Unlock(0);
	FillIndices(*spSource->GetIndexBuffer(0), indices);
	spSource->m_aRanges.Add(Range(0, 0, UI32(indices.size())));
	spSource->SetMaterials(FlatMaterials({1}));

	// Null settings on purpose: the fixture's would switch off the cache ordering that the second
	// half of this test is about.
	m_Builder.AddMesh(spSource, Matrix43::Identity(), Matrix43::Identity(), nullptr);
	TSmartPtr<CPolyMesh> sp = m_Builder.RebuildTangents(spSource);
	ASSERT_TRUE(sp);
	SVertexBuffer& out = *sp->GetVertexBuffer(0);
	// The float normal bit 0x20 has become 0x40 and the float tangent bit 0x100000 has become
	// 0x1000000, the packed forms read below as four bytes each.
	EXPECT_EQ(out.m_uiFormat, 0x1u | 0x40 | 0x2000 | 0x1000000);
	// The 96 corners weld back to the 5 x 5 grid points.
	EXPECT_EQ(out.m_uiCount, 25u);
	const byte* p = static_cast<const byte*>(out.MapRead(0, out.m_uiCount));
	ASSERT_TRUE(p);
	for (UI32 v = 0; v < out.m_uiCount; ++v) {
		UI32 normal, tangent;
		std::memcpy(&normal, p + v * out.m_uiVertexSize + out.GetAttributeOffset(VS_NORMAL), 4);
		std::memcpy(&tangent, p + v * out.m_uiVertexSize + out.GetAttributeOffset(VS_TANGENT), 4);
		EXPECT_EQ(normal, PackUnit101010(Vec3f(0, 0, 1)));
		// The stored direction is +y, along which v grows, not the +x of u.
		EXPECT_EQ(tangent, PackUnit101010(Vec3f(0, 1, 0))) << v;
	}
	out.Unmap();
	// Reordered for the cache (the default), every triangle is still there.
	std::multiset<std::array<UI32, 3>> before, after;
	const std::vector<UI32> built = IndicesOf(*sp, 0);
	ASSERT_EQ(built.size(), indices.size());
	// Turns a built vertex back into its source number. Grid positions are whole numbers and the
	// source numbered its vertices x + y * 5, so the position alone identifies it, however the
	// builder renumbered.
	const auto position = [&](UI32 i) {
		const float* q = static_cast<const float*>(out.MapRead(i, 1));
		std::array<UI32, 3> r = {UI32(q[0]), UI32(q[1]), 0};
		out.Unmap();
		return r[0] + r[1] * 5;
	};
	for (size_t t = 0; t < built.size(); t += 3) {
		std::array<UI32, 3> a = {position(built[t]), position(built[t + 1]), position(built[t + 2])};
		std::array<UI32, 3> b = {indices[t], indices[t + 1], indices[t + 2]};
		// Brings the smallest number to the front by rotation, so 5 0 6 becomes 0 6 5. Sorting
		// would hide a flipped triangle; rotating keeps the winding in the comparison.
		std::rotate(a.begin(), std::min_element(a.begin(), a.end()), a.end());
		std::rotate(b.begin(), std::min_element(b.begin(), b.end()), b.end());
		after.insert(a);
		before.insert(b);
	}
	// Multisets ignore the order of the triangles but still count them, so one lost or doubled
	// would show.
	EXPECT_EQ(before, after);
	// A mesh without a tangent stream gives nothing to rebuild.
	CMeshBuilder plain;
	const std::vector<SUVVertex> tri = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}};
	TSmartPtr<CPolyMesh> spPlain = UVMesh(tri, {0, 1, 2}, FlatMaterials({1}));
	plain.AddMesh(spPlain, Matrix43::Identity(), Matrix43::Identity(), nullptr);
	EXPECT_FALSE(plain.RebuildTangents(spPlain));
}
