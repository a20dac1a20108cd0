// The mesh builder: jobs from the sources' ranges, vertex conversion, the
// clip test, welding, batching, and the new mesh's buffers.

#include "engine/scene/mesh/MeshBuilder.h"

#include "engine/core/text/Runtime.h"
#include "engine/render/Render.h"
#include "engine/scene/mesh/TangentSpace.h"
#include "engine/scene/mesh/VertexCache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CMeshBuilder, IObject);

namespace {

constexpr float POSITION_TOLERANCE2 = 0.0001f;
// This is 1 / 4096 squared, the UV distance of one texel on a 4096 texture. ProcessJob uses it
// only when the material's first texture gives no size.
constexpr float ATTRIBUTE_TOLERANCE2 = 5.9604645e-08f;
// A batch joins a buffer only while the sum stays below this, so shared buffers fit 16-bit
// indices. A single range that is larger still gets a new buffer of its own, which may then pass
// the limit.
constexpr UI32 BUFFER_LIMIT = 65536;
constexpr UI32 NO_VERTEX = 0xFFFFFFFFu;

float Length2(const Vec3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// Toward zero; a value past the integers (or not a number) takes the end
// cell of its side, so positions from any stream convert.
I32 TruncToInt(float f) {
	// Casting a float outside the integer range is undefined in C++, so both ends are tested
	// first. The negated compare is also true for a NaN, which is sent to 0 here.
	if (!(f > -2147483648.0f))
		return f != f ? 0 : I32(-2147483647 - 1);
	if (!(f < 2147483648.0f))
		return 2147483647;
	return I32(f);
}

// The weld cell of a coordinate: 0.1 units wide.
I32 CellOf(float c) { return TruncToInt(c * 10.0f + 0.5f); }

Vec3f Cross(const Vec3f& a, const Vec3f& b) {
	return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Normalised when it is long enough to be, else as it is.
Vec3f NormalisedOrKept(const Vec3f& v) {
	// The threshold is on the squared length, so vectors of length 0.01 or less keep their length
	// and a zero vector never causes a division by zero.
	const float l2 = Length2(v);
	return l2 > 0.0001f ? v * (1.0f / std::sqrt(l2)) : v;
}

// Reads a 10-bit two's complement value. Bit 9 is the sign: 0x200 becomes 512 - 1024 = -512 and
// gives -1, while 0x1FF is 511 and gives 1. The two divisors make both ends exact.
float Unpack10(UI32 bits) {
	const I32 c = (bits & 0x200) ? I32(bits) - 1024 : I32(bits);
	return c >= 0 ? float(c) / 511.0f : float(c) / 512.0f;
}

Vec3f UnpackUnit101010(UI32 word) {
	return Vec3f(Unpack10(word & 0x3FF), Unpack10((word >> 10) & 0x3FF), Unpack10((word >> 20) & 0x3FF));
}

// The texture's name holds the channel's (ASCII case ignored).
bool NameHolds(const String& name, const String& part) {
	const char* pName = name.GetText();
	const char* pPart = part.GetText();
	// An empty channel name matches nothing, rather than every texture.
	if (!pName || !pPart || !*pPart)
		return false;
	const size_t n = std::strlen(pName), m = std::strlen(pPart);
	// Written as i + m <= n because n - m would wrap around for a part longer than the name.
	for (size_t i = 0; i + m <= n; ++i) {
		size_t k = 0;
		while (k < m && std::tolower(UI8(pName[i + k])) == std::tolower(UI8(pPart[k])))
			++k;
		if (k == m)
			return true;
	}
	return false;
}

// Two texture objects count as one when their names agree without regard to case, so materials
// loaded separately can still merge. A texture never equals a missing one.
bool TexturesEqual(const CTexture* a, const CTexture* b) {
	if (a == b)
		return true;
	if (!a || !b)
		return false;
	return StrICmp(a->GetNameCStr() ? a->GetNameCStr() : "", b->GetNameCStr() ? b->GetNameCStr() : "") == 0;
}

// The separating-axis test of a triangle against a box.
bool TriangleTouchesBox(const Vec3f* v, const Vec3f& boxMin, const Vec3f& boxMax) {
	// A corner inside or on the box settles it at once. This also matters for the result: the
	// plane test below is strict and would refuse a triangle without area, or one lying exactly in
	// a face of the box.
	for (int i = 0; i < 3; ++i)
		if (v[i].x >= boxMin.x && v[i].x <= boxMax.x && v[i].y >= boxMin.y && v[i].y <= boxMax.y && v[i].z >= boxMin.z &&
			v[i].z <= boxMax.z)
			return true;
	const Vec3f centre = (boxMin + boxMax) * 0.5f;
	const Vec3f h = (boxMax - boxMin) * 0.5f;
	const float hs[3] = {h.x, h.y, h.z};
	Vec3f p[3];
	for (int i = 0; i < 3; ++i)
		p[i] = v[i] - centre;
	// First the three box axes, with the box moved to the origin so that it spans -h to h.
	// Indexing from the x member relies on x, y and z lying next to each other as floats.
	for (int axis = 0; axis < 3; ++axis) {
		const float a = (&p[0].x)[axis], b = (&p[1].x)[axis], c = (&p[2].x)[axis];
		if (std::min({a, b, c}) > hs[axis] || std::max({a, b, c}) < -hs[axis])
			return false;
	}
	// Next the triangle's own plane: the box reaches |n| . h along the normal, and the plane must
	// pass nearer to the centre than that. Without area n is zero and the test fails.
	const Vec3f n = Cross(p[1] - p[0], p[2] - p[0]);
	if (!(std::fabs(Dot(n, p[0])) < std::fabs(n.x) * h.x + std::fabs(n.y) * h.y + std::fabs(n.z) * h.z))
		return false;
	const Vec3f edges[3] = {p[1] - p[0], p[2] - p[0], p[2] - p[1]};
	const Vec3f axes[3] = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)};
	// Last the nine cross products of box axes and edges, which catch a triangle passing a box
	// edge diagonally. An edge parallel to an axis gives a zero vector; all its projections and r
	// are then 0, so it separates nothing.
	for (const Vec3f& e : edges)
		for (const Vec3f& u : axes) {
			const Vec3f a = Cross(u, e);
			const float r = std::fabs(a.x) * h.x + std::fabs(a.y) * h.y + std::fabs(a.z) * h.z;
			const float d0 = Dot(a, p[0]), d1 = Dot(a, p[1]), d2 = Dot(a, p[2]);
			if (std::min({d0, d1, d2}) > r || std::max({d0, d1, d2}) < -r)
				return false;
		}
	return true;
}

// The tangent generator's view of one job: its triangle list and vertices.
struct STangentJob {
	const TArray<UI32>* pTriangles;
	sFATVertex* pVertices;
};

const sFATVertex& Corner(const STangentSpaceContext* p, int face, int vert) {
	const STangentJob* pJob = static_cast<const STangentJob*>(p->m_pUserData);
	return pJob->pVertices[(*pJob->pTriangles)[UI32(face) * 3 + UI32(vert)]];
}

// Fills m_vTangent of the vertices the triangle list names, from their positions, normals and
// first UV set, which must be ready before the call. The callbacks hold no state of their own; the
// job reaches them through the context's user data, so one static interface serves all runs.
void RunTangents(const TArray<UI32>& triangles, sFATVertex* pVertices) {
	static const STangentSpaceInterface s_Interface = [] {
		STangentSpaceInterface i;
		i.m_pfnGetNumFaces = [](const STangentSpaceContext* p) {
			return int(static_cast<const STangentJob*>(p->m_pUserData)->pTriangles->GetCount() / 3);
		};
		i.m_pfnGetNumVerticesOfFace = [](const STangentSpaceContext*, int) { return 3; };
		i.m_pfnGetPosition = [](const STangentSpaceContext* p, float out[3], int f, int v) {
			const Vec3f& q = Corner(p, f, v).m_vPosition;
			out[0] = q.x, out[1] = q.y, out[2] = q.z;
		};
		i.m_pfnGetNormal = [](const STangentSpaceContext* p, float out[3], int f, int v) {
			const Vec3f& q = Corner(p, f, v).m_vNormal;
			out[0] = q.x, out[1] = q.y, out[2] = q.z;
		};
		i.m_pfnGetTexCoord = [](const STangentSpaceContext* p, float out[2], int f, int v) {
			out[0] = Corner(p, f, v).m_afUV[0][0];
			out[1] = Corner(p, f, v).m_afUV[0][1];
		};
		i.m_pfnSetTSpace = [](const STangentSpaceContext* p, const float t[3], const float*, float, float, int bPreserving,
							   int f, int v) {
			// What is stored is not the generated tangent but its cross product with the normal,
			// normalised and turned round when the mapping is mirrored. Corners that share a
			// vertex write to the same field, so the last one written stays.
			sFATVertex& vertex = const_cast<sFATVertex&>(Corner(p, f, v));
			const Vec3f c = Cross(vertex.m_vNormal, Vec3f(t[0], t[1], t[2]));
			const float l2 = Length2(c);
			const Vec3f n = l2 > 0.0f ? c * (1.0f / std::sqrt(l2)) : c;
			vertex.m_vTangent = bPreserving ? n : n * -1.0f;
		};
		return i;
	}();
	STangentJob job {&triangles, pVertices};
	STangentSpaceContext context;
	context.m_pInterface = &s_Interface;
	context.m_pUserData = &job;
	GenerateTangentSpaceDefault(&context);
}

// The cofactor matrix of the 3x3 part, divided by the determinant when it is
// not too small: normals go through the inverse transpose.
Matrix43 NormalMatrix(const Matrix43& m) {
	// For a uniform scale of 2 each cofactor row has length 4 and the determinant is 8, so the
	// rows end at 0.5, the inverse scale. Row 3 is zeroed because directions must not take up the
	// translation.
	const Vec3f r0 = m.Row(0), r1 = m.Row(1), r2 = m.Row(2);
	Matrix43 n = Matrix43::Identity();
	n.SetRow(0, Cross(r1, r2));
	n.SetRow(1, Cross(r2, r0));
	n.SetRow(2, Cross(r0, r1));
	n.SetRow(3, Vec3f(0, 0, 0));
	const float det = Dot(r0, Cross(r1, r2));
	if (std::fabs(det) >= 0.0001f)
		for (int i = 0; i < 3; ++i)
			n.SetRow(i, n.Row(i) * (1.0f / det));
	return n;
}

// Copies count 32-bit components, at most 3, and leaves the others 0. Fixed-point streams are
// copied as raw bits first and then read as 16.16 integers: 98304 becomes 1.5. The copies go
// through memcpy, so the stream needs no alignment.
Vec3f ReadVec3(const byte* pVertex, UI32 type, UI32 offset, UI32 count) {
	float f[3] = {0, 0, 0};
	std::memcpy(f, pVertex + offset, count * 4);
	if (type == VC_FIXED)
		for (float& x : f) {
			I32 i;
			std::memcpy(&i, &x, 4);
			x = float(i) / 65536.0f;
		}
	return Vec3f(f[0], f[1], f[2]);
}

// A stream read into vertex fields through the source layout.
sFATVertex ConvertVertex(const byte* pVertex, const SVertexBuffer& source, const Matrix43& m, const Matrix43& n,
	bool bGenerateTangents) {
	sFATVertex out;
	// Two-component positions get z = 0 before the transform. The position is read as float
	// whatever its declared type, which is why ProcessJob turns other types away first.
	const UI32 positionCount = source.GetAttributeCount(VS_POSITION) >= 3 ? 3 : 2;
	out.m_vPosition = m.TransformPoint(ReadVec3(pVertex, VC_FLOAT, source.GetAttributeOffset(VS_POSITION), positionCount));
	// Normals and tangents come either packed in one word or as three components; both go through
	// the normal matrix and not the vertex transform, so they stay right under uneven scale.
	const auto direction = [&](UI32 stream) {
		UI32 word;
		const UI32 type = source.GetAttributeType(stream), offset = source.GetAttributeOffset(stream);
		Vec3f v;
		if (type == VC_INT_2_10_10_10_REV) {
			std::memcpy(&word, pVertex + offset, 4);
			v = UnpackUnit101010(word);
		} else {
			v = ReadVec3(pVertex, type, offset, 3);
		}
		return NormalisedOrKept(n.TransformVector(v));
	};
	if (source.GetAttributeType(VS_NORMAL))
		out.m_vNormal = direction(VS_NORMAL);
	// A tangent that is about to be generated is not read, as RunTangents would overwrite it.
	if (source.GetAttributeType(VS_TANGENT) && !bGenerateTangents)
		out.m_vTangent = direction(VS_TANGENT);
	const auto word = [&](UI32 stream, UI32& target) {
		if (source.GetAttributeType(stream))
			std::memcpy(&target, pVertex + source.GetAttributeOffset(stream), 4);
	};
	word(VS_BONE_WEIGHTS, out.m_uiBoneWeights);
	word(VS_BONE_INDICES, out.m_uiBoneIndices);
	word(VS_COLOR, out.m_uiColor);
	for (UI32 set = 0; set < 4; ++set) {
		const UI32 type = source.GetAttributeType(VS_UV0 + set);
		if (!type)
			continue;
		const Vec3f uv = ReadVec3(pVertex, type, source.GetAttributeOffset(VS_UV0 + set), 2);
		out.m_afUV[set][0] = uv.x;
		out.m_afUV[set][1] = uv.y;
	}
	return out;
}

// Indices of [first, first + count) of a buffer, the count cut to the buffer;
// a first index at or past its end is an empty range.
bool MapIndices(SIndexBuffer& buffer, UI32 first, UI32& count, const byte*& pData) {
	pData = nullptr;
	// The count is compared with what remains after first, never as first + count, which could
	// wrap. After a true result the caller owns the mapping and must call Unmap; after false there
	// is nothing to release.
	if (first >= buffer.m_uiCount)
		count = 0;
	else if (count > buffer.m_uiCount - first)
		count = buffer.m_uiCount - first;
	if (count == 0)
		return false;
	pData = static_cast<const byte*>(buffer.MapRead(first, count));
	return pData != nullptr;
}

UI32 IndexAt(const byte* pData, UI32 elementSize, UI32 i) {
	if (elementSize == 1)
		return pData[i];
	if (elementSize == 2) {
		UI16 v;
		std::memcpy(&v, pData + size_t(i) * 2, 2);
		return v;
	}
	UI32 v;
	std::memcpy(&v, pData + size_t(i) * 4, 4);
	return v;
}

// Estimates how many vertices a range can bring, before welding, for the choice of a vertex
// buffer. Indices are copied and sorted so that duplicates fall together: 0 1 2 2 1 3 gives 4. A
// result of 0 stands for an empty range as well as a failed map or allocation.
UI32 CountUniqueIndices(const SMeshRange& range, SIndexBuffer& buffer) {
	UI32 count = range.m_uiIndexCount;
	const byte* pData;
	if (!MapIndices(buffer, range.m_uiFirstIndex, count, pData))
		return 0;
	TArray<UI32> seen;
	if (!seen.SetCount(count)) {
		buffer.Unmap();
		return 0;
	}
	for (UI32 i = 0; i < count; ++i)
		seen[i] = IndexAt(pData, buffer.m_uiElementSize, i);
	buffer.Unmap();
	std::sort(seen.begin(), seen.end());
	return UI32(std::unique(seen.begin(), seen.end()) - seen.begin());
}

void ExpandTriangles(SIndexBuffer& buffer, UI32 primitive, UI32 first, UI32 count, TArray<UI32>& out) {
	const byte* pData;
	if (!MapIndices(buffer, first, count, pData))
		return;
	const UI32 size = buffer.m_uiElementSize;
	out.Reserve(primitive == MESH_PRIM_TRIANGLES ? count : count >= 3 ? (count - 2) * 3 : 0);
	if (primitive == MESH_PRIM_TRIANGLES) {
		for (UI32 i = 0; i < count; ++i)
			out.Add(IndexAt(pData, size, i));
	} else if (primitive == MESH_PRIM_TRIANGLE_STRIP && count >= 3) {
		// Each odd triangle of a strip has its last two corners swapped to keep the winding: 0 1 2
		// 3 becomes 0 1 2 and 1 3 2. Triangles that repeat an index are dropped, but i still
		// counts them, so the parity of those after them holds.
		for (UI32 i = 0; i + 2 < count; ++i) {
			const UI32 a = IndexAt(pData, size, i), b = IndexAt(pData, size, i + 1), c = IndexAt(pData, size, i + 2);
			if (a == b || b == c || a == c)
				continue;
			out.Add(a);
			out.Add(i % 2 ? c : b);
			out.Add(i % 2 ? b : c);
		}
	}
	buffer.Unmap();
}

// Turns any normal field into the packed kind 0x40 and any tangent field into 0x1000000, leaving
// the other bits alone: 0x100020 becomes 0x1000040. Applying it again changes nothing, so a
// rebuilt mesh keeps its format.
UI32 OutputFormat(UI32 format) {
	if (format & 0xF0)
		format = (format & ~0xF0u) | 0x40;
	if (format & 0x1100000)
		format = (format & ~0x1100000u) | 0x1000000;
	return format;
}

void PutVec3(byte* p, const Vec3f& v, UI32 count = 3) {
	const float f[3] = {v.x, v.y, v.z};
	std::memcpy(p, f, count * 4);
}

} // namespace

UI32 PackUnit10(float c) {
	// Maps -1..1 onto 0..1023 with rounding, then shifts by 512 modulo 1024 to get two's
	// complement bits. So 1 gives 1023 and then 511, 0 gives 512 and then 0, and -1 gives 0 and
	// then 512, which Unpack10 reads back as 1, 0 and -1. Values outside the range are clamped.
	I32 q = TruncToInt(0.5f + 0.5f * (c + 1.0f) * 1023.0f);
	q = q < 0 ? 0 : q > 1023 ? 1023 : q;
	return UI32(q + 512) % 1024;
}

UI32 PackUnit101010(const Vec3f& v) { return PackUnit10(v.x) | (PackUnit10(v.y) << 10) | (PackUnit10(v.z) << 20); }

bool sFATVertex::IsEqual(const sFATVertex& o, float fPositionTolerance2, float fAttributeTolerance2) const {
	// Position is tested first as the test most likely to tell two vertices apart in a shared
	// cell. The UV compare is negated so that a NaN makes the vertices differ.
	if (Length2(m_vPosition - o.m_vPosition) > fPositionTolerance2)
		return false;
	for (int set = 0; set < 4; ++set) {
		const float du = m_afUV[set][0] - o.m_afUV[set][0], dv = m_afUV[set][1] - o.m_afUV[set][1];
		if (!(du * du + dv * dv < fAttributeTolerance2))
			return false;
	}
	// Directions are compared in their packed form: two that give the same word are one vertex,
	// since the packed output could not tell them apart. Bones and colour must match bit for bit.
	return PackUnit101010(m_vNormal) == PackUnit101010(o.m_vNormal) &&
		PackUnit101010(m_vTangent) == PackUnit101010(o.m_vTangent) && m_uiBoneWeights == o.m_uiBoneWeights &&
		m_uiBoneIndices == o.m_uiBoneIndices && m_uiColor == o.m_uiColor;
}

// ---- TVBuffer ------------------------------------------------------------------------------

template <class V> TVBuffer<V>::TVBuffer() {}
template <class V> TVBuffer<V>::~TVBuffer() {}

template <class V> UI32 TVBuffer<V>::Bucket(const I32* key) const {
	// Hashes the 12 bytes of the three cell coordinates and then mixes the high bits down, because
	// the mask keeps only the low ones. The mask needs a bucket count that is a power of two,
	// which Grow keeps by starting at 256 and doubling.
	UI32 h = 5381;
	const signed char* p = reinterpret_cast<const signed char*>(key);
	for (int i = 0; i < 12; ++i)
		h = h * 33 + UI32(I32(p[i]));
	h ^= h >> 15;
	h *= 0x2C1B3C6Du;
	h ^= h >> 12;
	return h & (m_aBuckets.GetCount() - 1);
}

// The buckets grow with the cells, so a lookup stays short however many
// vertices come.
template <class V> bool TVBuffer<V>::Grow() {
	UI32 n = m_aBuckets.GetCount() ? m_aBuckets.GetCount() * 2 : 256;
	TArray<UI32> buckets;
	if (!buckets.SetCount(n))
		return false;
	for (UI32& b : buckets)
		b = NO_VERTEX;
	m_aBuckets = buckets;
	if (m_aBuckets.GetCount() != n)
		return false;
	// Every cell is hashed again because the larger mask may move it to another bucket. The vertex
	// chains inside the cells are not touched, so vertex indices stay valid.
	for (UI32 c = 0; c < m_aCells.GetCount(); ++c) {
		const UI32 b = Bucket(m_aCells[c].key);
		m_aCells[c].next = m_aBuckets[b];
		m_aBuckets[b] = c;
	}
	return true;
}

// Returns the index of an equal vertex if its cell holds one, else appends the vertex; NO_VERTEX
// means that memory ran out. Only the vertex's own cell is searched, so two near vertices on
// either side of a cell border stay separate. A match keeps the stored vertex as it is, without
// averaging.
template <class V> UI32 TVBuffer<V>::AddUniqueVertex(const V& vertex, float fPositionTolerance2, float fAttributeTolerance2) {
	const Vec3f& p = vertex.GetPosition();
	// CellOf truncates toward zero, so x = 0.12 gives 1.7 and cell 1, while cell 0 takes
	// everything from about -0.15 to 0.05.
	const I32 key[3] = {CellOf(p.x), CellOf(p.y), CellOf(p.z)};
	if (m_aBuckets.IsEmpty() && !Grow())
		return NO_VERTEX;
	UI32 cell = m_aBuckets[Bucket(key)];
	while (cell != NO_VERTEX && std::memcmp(m_aCells[cell].key, key, sizeof(key)) != 0)
		cell = m_aCells[cell].next;
	if (cell != NO_VERTEX)
		for (UI32 v = m_aCells[cell].first; v != NO_VERTEX; v = m_aNextInCell[v])
			if (m_aVertices[v].IsEqual(vertex, fPositionTolerance2, fAttributeTolerance2))
				return v;
	const UI32 index = m_aVertices.GetCount();
	// The two arrays run in parallel, one link per vertex, so a failed add cuts both back to the
	// old length.
	if (!m_aVertices.Add(vertex) || !m_aNextInCell.Add(NO_VERTEX)) {
		m_aVertices.SetCount(index);
		m_aNextInCell.SetCount(index);
		return NO_VERTEX;
	}
	if (cell == NO_VERTEX) {
		if (m_aCells.GetCount() >= m_aBuckets.GetCount() * 2)
			Grow();
		// The bucket is computed only now, since Grow may just have changed the mask.
		const UI32 b = Bucket(key);
		if (!m_aCells.Add(SCell {{key[0], key[1], key[2]}, index, index, m_aBuckets[b]}))
			return NO_VERTEX;
		m_aBuckets[b] = m_aCells.GetCount() - 1;
	} else {
		// New vertices go to the end of the chain, so the search meets the oldest first and the
		// result depends only on the order of insertion.
		m_aNextInCell[m_aCells[cell].last] = index;
		m_aCells[cell].last = index;
	}
	return index;
}

template class TVBuffer<sFATVertex>;

// ---- CMeshBuilder ----------------------------------------------------------------------------

struct CMeshBuilder::SJob {
	// Null in a tangent rebuild, where there are no settings or transforms to apply.
	const SSource* pSource;
	CPolyMesh* pMesh;
	UI32 uiRange;
	// An index into the builder's merged materials, not into the mesh's own.
	I32 iMaterial;
	UI32 uiFormat;
};

CMeshBuilder::CMeshBuilder() { Reset(); }

CMeshBuilder::~CMeshBuilder() { Reset(); }

// Frees the sources, vertex buffers and index buffers, which the builder owns through plain
// pointers, and returns the options to their start values. The default settings are kept. Builds
// do not empty the batches themselves, so a builder used again without this adds to what it
// already holds.
void CMeshBuilder::Reset() {
	m_bKeepAttachments = false;
	m_bOptimizeVertexCache = true;
	m_uiFlags = 0;
	for (SSource* p : m_aSources)
		delete p;
	m_aSources.RemoveAll();
	m_aBatches.RemoveAll();
	m_aMaterials.RemoveAll();
	for (TVBuffer<sFATVertex>* p : m_aVertexBuffers)
		delete p;
	m_aVertexBuffers.RemoveAll();
	for (TArray<UI32, 1024, 1024>* p : m_aIndexBuffers)
		delete p;
	m_aIndexBuffers.RemoveAll();
}

void CMeshBuilder::AddMesh(CPolyMesh* pMesh, const Matrix43& transform, const Matrix43& clipTransform,
	const SMeshBuildSettings* pSettings) {
	if (!pMesh)
		return;
	// Attachments cannot be merged: once a mesh with attachments has been offered, no further
	// source is accepted after the first, until Reset. This flag and the cache option below are
	// set even when the mesh itself is then turned away.
	if (!pMesh->m_aAttachments.IsEmpty())
		m_bKeepAttachments = true;
	m_bOptimizeVertexCache = pSettings ? pSettings->m_bOptimizeVertexCache : true;
	if (m_bKeepAttachments && !m_aSources.IsEmpty())
		return;
	if (pMesh->GetMaterialCount() == 0 || pMesh->m_aRanges.IsEmpty())
		return;
	SSource* pSource = new SSource {transform, clipTransform, pSettings ? *pSettings : m_DefaultSettings, pMesh};
	if (!m_aSources.Add(pSource))
		delete pSource;
}

bool CMeshBuilder::MaterialsEqual(const CRenderMaterial& a, const CRenderMaterial& b) {
	if (&a == &b)
		return true;
	for (int i = 0; i < 8; ++i)
		if (!TexturesEqual(a.m_aspTextures[i], b.m_aspTextures[i]))
			return false;
	if (a.m_usFlags != b.m_usFlags || a.m_uiRenderPriority != b.m_uiRenderPriority ||
		a.m_usContextTexture != b.m_usContextTexture || a.m_uiColor != b.m_uiColor || a.m_auiIds[0] != b.m_auiIds[0] ||
		a.m_auiIds[1] != b.m_auiIds[1] || a.m_uiValue != b.m_uiValue)
		return false;
	// Shader parameters may differ by less than 1/255, one step of an 8-bit channel. Of the floats
	// below, the first must match exactly and the other four within 0.0001. The negated compares
	// make a NaN unequal.
	for (int i = 0; i < 3; ++i)
		if (!(std::fabs(a.m_afShaderParams[i] - b.m_afShaderParams[i]) < 0.003921569f))
			return false;
	if (a.m_uiShaderId != b.m_uiShaderId || a.m_uiBlendType != b.m_uiBlendType || a.m_iColorMode != b.m_iColorMode ||
		a.m_afFloats[0] != b.m_afFloats[0])
		return false;
	for (int i = 1; i < 5; ++i)
		if (!(std::fabs(a.m_afFloats[i] - b.m_afFloats[i]) < 0.0001f))
			return false;
	if (a.m_Bones.m_uiFirst != b.m_Bones.m_uiFirst || a.m_Bones.m_uiLast != b.m_Bones.m_uiLast ||
		a.m_uiFlags2 != b.m_uiFlags2 || a.m_Bones.m_aIndices.GetCount() != b.m_Bones.m_aIndices.GetCount())
		return false;
	for (UI32 i = 0; i < a.m_Bones.m_aIndices.GetCount(); ++i)
		if (a.m_Bones.m_aIndices[i] != b.m_Bones.m_aIndices[i])
			return false;
	return true;
}

// Returns the index of the first equal material, or adds a copy. The copy is made through the
// material's own creator so that a derived class survives, and later changes to the source mesh's
// material do not reach the build.
UI32 CMeshBuilder::AddMaterial(const CRenderMaterial& material) {
	for (UI32 i = 0; i < m_aMaterials.GetCount(); ++i)
		if (MaterialsEqual(*m_aMaterials[i], material))
			return i;
	TSmartPtr<CRenderMaterial> spCopy(static_cast<CRenderMaterial*>(material.GetCreator()->Create()));
	spCopy->CopyFrom(&material);
	m_aMaterials.Add(spCopy);
	return m_aMaterials.GetCount() - 1;
}

// Looks for a batch with the same material and output format whose two buffers both have room,
// else starts a new one. With 60000 indices held, 6000 more would make 66000 and are refused. The
// result points into the batch array and may go stale when another batch is added.
SMeshRange* CMeshBuilder::FindOrCreateBatch(UI32 uiMaterial, const SVertexBuffer& source, UI32 uiVertices, UI32 uiIndices) {
	const UI32 f = source.m_uiFormat;
	const UI32 e = OutputFormat(f);
	for (SMeshRange& b : m_aBatches)
		if (b.m_uiMaterial == uiMaterial && m_aVertexBuffers[b.m_uiVertexBuffer]->m_uiOutputFormat == e &&
			m_aVertexBuffers[b.m_uiVertexBuffer]->GetCount() + uiVertices < BUFFER_LIMIT &&
			m_aIndexBuffers[b.m_uiIndexBuffer]->GetCount() + uiIndices < BUFFER_LIMIT)
			return &b;
	// Index and vertex buffers are chosen independently: indices of any format can share a buffer,
	// vertices need the same output format.
	UI32 ib = 0;
	while (ib < m_aIndexBuffers.GetCount() && m_aIndexBuffers[ib]->GetCount() + uiIndices >= BUFFER_LIMIT)
		++ib;
	if (ib == m_aIndexBuffers.GetCount())
		m_aIndexBuffers.Add(new TArray<UI32, 1024, 1024>());
	UI32 vb = 0;
	while (vb < m_aVertexBuffers.GetCount() &&
		(m_aVertexBuffers[vb]->m_uiOutputFormat != e || m_aVertexBuffers[vb]->GetCount() + uiVertices >= BUFFER_LIMIT))
		++vb;
	if (vb == m_aVertexBuffers.GetCount()) {
		TVBuffer<sFATVertex>* p = new TVBuffer<sFATVertex>();
		p->m_uiSourceFormat = f;
		p->m_uiOutputFormat = e;
		m_aVertexBuffers.Add(p);
	}
	if (ib >= m_aIndexBuffers.GetCount() || vb >= m_aVertexBuffers.GetCount())
		return nullptr;
	SMeshRange batch;
	batch.m_uiPrimitive = MESH_PRIM_TRIANGLES;
	batch.m_uiMaterial = uiMaterial;
	batch.m_uiIndexCount = 0;
	batch.m_uiFirstIndex = m_aIndexBuffers[ib]->GetCount();
	batch.m_uiIndexBuffer = ib;
	batch.m_uiVertexBuffer = vb;
	// Starts as an empty range, so the first vertex added sets both ends.
	batch.m_uiLowestVertex = 0xFFFFFFFFu;
	batch.m_uiHighestVertex = 0;
	if (!m_aBatches.Add(batch))
		return nullptr;
	MBBufferBase& layout = *m_aVertexBuffers[vb];
	// A size of 0 marks a vertex buffer without a layout, so this runs once per buffer. The kinds
	// recorded here are what CreatePolyMesh goes by: 64 and 0x1000000 mean packed directions, 0
	// means no stream.
	if (layout.m_uiSourceVertexSize == 0) {
		SVertexAttribute sourceLayout[VS_COUNT], outputLayout[VS_COUNT];
		layout.m_uiSourceVertexSize = SVertexBuffer::ComputeLayout(f, sourceLayout);
		layout.m_uiOutputVertexSize = SVertexBuffer::ComputeLayout(e, outputLayout);
		for (UI32 i = 0; i < VS_COUNT; ++i) {
			const UI32 type = source.GetAttributeType(i);
			layout.m_auiSourceTypes[i] = type;
			UI32 kind = type;
			if (i == VS_NORMAL && type && (e & 0xF0) == 0x40)
				kind = 64;
			if (i == VS_TANGENT && type && (e & 0x1000000))
				kind = 0x1000000;
			layout.m_auiOutputKinds[i] = kind;
			if (type) {
				layout.m_auiSourceOffsets[i] = source.GetAttributeOffset(i);
				layout.m_auiOutputOffsets[i] = outputLayout[i].m_ucOffset;
			}
		}
	}
	return &m_aBatches[m_aBatches.GetCount() - 1];
}

// Adds one range to a batch: expand, clip, convert, make tangents, snap UVs, weld. A false result
// has two meanings: with bFailed false the range is only left out and the build goes on, with
// bFailed true the whole build is given up. bFailed is set early so that plain returns count as
// failures.
bool CMeshBuilder::ProcessJob(const SJob& job, bool bRebuild, Vec3f& vMin, Vec3f& vMax, bool& bFailed) {
	CPolyMesh& mesh = *job.pMesh;
	const SMeshRange range = mesh.m_aRanges[job.uiRange];
	SVertexBuffer* pSource = mesh.GetVertexBuffer(range.m_uiVertexBuffer);
	SIndexBuffer* pIndices = mesh.GetIndexBuffer(range.m_uiIndexBuffer);
	const SMeshBuildSettings* pSettings = bRebuild ? nullptr : &job.pSource->m_Settings;
	bFailed = true;
	if (!pSource || !pIndices)
		return false;
	// A rebuild concerns tangents only, so a range whose format has no tangent field is passed
	// over.
	if (bRebuild && !(pSource->m_uiFormat & 0x1100000)) {
		bFailed = false;
		return false;
	}
	const UI32 unique = CountUniqueIndices(range, *pIndices);
	if (unique == 0)
		return false;
	TArray<UI32> triangles;
	ExpandTriangles(*pIndices, range.m_uiPrimitive, range.m_uiFirstIndex, range.m_uiIndexCount, triangles);
	// Triangles naming a vertex the buffer does not hold are dropped.
	const UI32 vertexCount = pSource->m_uiCount;
	// Compacts in place; kept never runs ahead of t, so no index is overwritten before it is read.
	// One or two indices left over at the end are dropped too.
	UI32 kept = 0;
	for (UI32 t = 0; t + 2 < triangles.GetCount(); t += 3) {
		if (triangles[t] >= vertexCount || triangles[t + 1] >= vertexCount || triangles[t + 2] >= vertexCount)
			continue;
		for (UI32 k = 0; k < 3; ++k)
			triangles[kept++] = triangles[t + k];
	}
	triangles.SetCount(kept);
	// The batch is chosen by the indices this range gives it, not by the
	// count it claims (cut to its buffer, strips unrolled, bad triangles
	// dropped): a rebuild of the rebuilt mesh then lays its ranges out the
	// same way.
	SMeshRange* pBatch = FindOrCreateBatch(UI32(job.iMaterial), *pSource, unique, kept);
	if (!pBatch)
		return false;
	// An index is kept for the final update, as the pointer depends on the array staying where it
	// is.
	const UI32 batchIndex = UI32(pBatch - m_aBatches.GetData());
	TVBuffer<sFATVertex>& out = *m_aVertexBuffers[pBatch->m_uiVertexBuffer];
	if (out.m_auiSourceTypes[VS_POSITION] != VC_FLOAT) {
		bFailed = false;
		return false;
	}
	const byte* pData = triangles.IsEmpty() ? nullptr : static_cast<const byte*>(pSource->MapRead(0, vertexCount));
	if (!pData)
		return false;
	const UI32 stride = pSource->m_uiVertexSize;
	const Matrix43 transform = bRebuild ? Matrix43::Identity() : job.pSource->m_mTransform;
	const UI32 positionCount = pSource->GetAttributeCount(VS_POSITION) >= 3 ? 3 : 2;
	const auto position = [&](UI32 v) {
		return transform.TransformPoint(ReadVec3(pData + size_t(v) * stride, VC_FLOAT,
			pSource->GetAttributeOffset(VS_POSITION), positionCount));
	};
	// The box is tested in clip space, after the source transform and then the clip transform.
	// Triangles are kept or dropped whole, never cut, so the result may reach outside the box.
	if (pSettings && pSettings->m_bClip) {
		UI32 n = 0;
		for (UI32 t = 0; t < triangles.GetCount(); t += 3) {
			Vec3f p[3];
			for (UI32 k = 0; k < 3; ++k)
				p[k] = job.pSource->m_mClip.TransformPoint(position(triangles[t + k]));
			if (!TriangleTouchesBox(p, pSettings->m_vClipMin, pSettings->m_vClipMax))
				continue;
			for (UI32 k = 0; k < 3; ++k)
				triangles[n++] = triangles[t + k];
		}
		triangles.SetCount(n);
		if (n == 0) {
			pSource->Unmap();
			bFailed = false;
			return false;
		}
	}
	const Matrix43 normals = bRebuild ? Matrix43::Identity() : NormalMatrix(transform);
	const bool bTangents = bRebuild || (pSettings && pSettings->m_bGenerateTangents);
	// Both arrays are indexed by source vertex, so the triangle list can be used unchanged. Only
	// vertices that a remaining triangle names are converted, each once.
	TArray<sFATVertex> converted;
	TArray<byte> done;
	if (!converted.SetCount(vertexCount) || !done.SetCount(vertexCount)) {
		pSource->Unmap();
		return false;
	}
	for (byte& d : done)
		d = 0;
	for (UI32 v : triangles)
		if (!done[v]) {
			done[v] = 1;
			converted[v] = ConvertVertex(pData + size_t(v) * stride, *pSource, transform, normals, bTangents);
		}
	pSource->Unmap();
	// Tangents come before snapping: a snapped triangle can have all its corners on one UV point,
	// which leaves no texture direction to derive them from. They also come before welding, which
	// compares them.
	if (bTangents)
		RunTangents(triangles, converted.GetData());

	const CRenderMaterial& material = *m_aMaterials[UI32(job.iMaterial)];
	float tolerance = ATTRIBUTE_TOLERANCE2;
	if (const CTexture* pTexture = material.m_aspTextures[0]) {
		const I32 w = pTexture->GetSize().iWidth, h = pTexture->GetSize().iHeight;
		if (w > 0 && h > 0) {
			// UVs weld when they lie less than one texel of the larger side apart: for 1024 x 512
			// the limit is 1/1024, squared about 9.5e-07. It applies to all four UV sets.
			const float m = float(w > h ? w : h);
			tolerance = 1.0f / (m * m);
		}
	}
	bool snap[4] = {};
	for (UI32 i = 0; pSettings && i < 4; ++i) {
		const SMeshUVSnap& s = pSettings->m_aSnap[i];
		const CTexture* pTexture = material.m_aspTextures[i];
		snap[i] = s.m_bEnabled && pTexture && (!s.m_bMatchName || NameHolds(pTexture->GetName(), s.m_strName));
	}

	TArray<UI32, 1024, 1024>& indices = *m_aIndexBuffers[pBatch->m_uiIndexBuffer];
	indices.Reserve(indices.GetCount() + triangles.GetCount());
	UI32 lowest = 0xFFFFFFFFu, highest = 0, appended = 0;
	for (UI32 v : triangles) {
		// Snapping works on a copy, so the converted vertex stays as it was for its other corners.
		sFATVertex vertex = converted[v];
		for (UI32 i = 0; i < 4; ++i) {
			if (!snap[i])
				continue;
			const SMeshUVSnap& s = pSettings->m_aSnap[i];
			// Moves the coordinate to the middle of its cell. With 4 cells of size 0.25, u = 0.6
			// gives trunc(2.4) = 2, then 0.5 + 0.125 = 0.625.
			vertex.m_afUV[i][0] = s.m_fCellSizeU * std::trunc(vertex.m_afUV[i][0] * s.m_fCellsU) + s.m_fCellSizeU * 0.5f;
			vertex.m_afUV[i][1] = s.m_fCellSizeV * std::trunc(vertex.m_afUV[i][1] * s.m_fCellsV) + s.m_fCellSizeV * 0.5f;
		}
		const UI32 k = out.AddUniqueVertex(vertex, POSITION_TOLERANCE2, tolerance);
		if (k == NO_VERTEX || !indices.Add(k))
			return false;
		lowest = k < lowest ? k : lowest;
		highest = k > highest ? k : highest;
		// The box grows by the stored vertex, since welding may have replaced this one by a
		// neighbour a little way off.
		const Vec3f& p = out[k].m_vPosition;
		vMin = Vec3f(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
		vMax = Vec3f(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
		++appended;
	}
	SMeshRange& batch = m_aBatches[batchIndex];
	batch.m_uiIndexCount += appended;
	batch.m_uiLowestVertex = lowest < batch.m_uiLowestVertex ? lowest : batch.m_uiLowestVertex;
	batch.m_uiHighestVertex = highest > batch.m_uiHighestVertex ? highest : batch.m_uiHighestVertex;
	bFailed = false;
	return true;
}

TSmartPtr<CPolyMesh> CMeshBuilder::BuildJobs(TArray<SJob>& jobs, bool bRebuild) {
	if (jobs.IsEmpty())
		return nullptr;
	// Groups the jobs by material and then by source format. The sort is stable, so equal jobs
	// keep the order in which their sources were added.
	std::stable_sort(jobs.begin(), jobs.end(), [](const SJob& a, const SJob& b) {
		return a.iMaterial != b.iMaterial ? a.iMaterial < b.iMaterial : a.uiFormat < b.uiFormat;
	});
	// The box starts inside out, so the first vertex sets both corners.
	Vec3f vMin(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
	Vec3f vMax(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
	bool bAny = false;
	for (const SJob& job : jobs) {
		bool bFailed = false;
		if (ProcessJob(job, bRebuild, vMin, vMax, bFailed))
			bAny = true;
		else if (bFailed)
			return nullptr;
	}
	// A plain build in which every range was skipped needs no check here; CreatePolyMesh returns
	// null when no batch has indices.
	if (bRebuild && !bAny)
		return nullptr;
	return CreatePolyMesh(vMin, vMax);
}

TSmartPtr<CPolyMesh> CMeshBuilder::Build() {
	TArray<SJob> jobs;
	for (const SSource* pSource : m_aSources) {
		CPolyMesh* pMesh = pSource->m_spMesh;
		for (UI32 r = 0; r < pMesh->m_aRanges.GetCount(); ++r) {
			const SMeshRange& range = pMesh->m_aRanges[r];
			const SVertexBuffer* pVertices = pMesh->GetVertexBuffer(range.m_uiVertexBuffer);
			if ((range.m_uiPrimitive != MESH_PRIM_TRIANGLES && range.m_uiPrimitive != MESH_PRIM_TRIANGLE_STRIP) ||
				range.m_uiMaterial >= pMesh->GetMaterialCount() || !pVertices)
				continue;
			const I32 material = I32(AddMaterial(pMesh->GetMaterials()->GetMaterial(range.m_uiMaterial)));
			jobs.Add(SJob {pSource, pMesh, r, material, pVertices->m_uiFormat});
		}
	}
	return BuildJobs(jobs, false);
}

// Runs the same path without transform, clip or snapping, and leaves pMesh's own buffers as they
// are. At least one source must have been added: the first one supplies the material array's class
// and any attachments.
TSmartPtr<CPolyMesh> CMeshBuilder::RebuildTangents(CPolyMesh* pMesh) {
	if (!pMesh || m_aSources.IsEmpty())
		return nullptr;
	TArray<SJob> jobs;
	for (UI32 r = 0; r < pMesh->m_aRanges.GetCount(); ++r) {
		const SMeshRange& range = pMesh->m_aRanges[r];
		const SVertexBuffer* pVertices = pMesh->GetVertexBuffer(range.m_uiVertexBuffer);
		if ((range.m_uiPrimitive != MESH_PRIM_TRIANGLES && range.m_uiPrimitive != MESH_PRIM_TRIANGLE_STRIP) ||
			range.m_uiMaterial >= pMesh->GetMaterialCount() || !pVertices)
			continue;
		const I32 material = I32(AddMaterial(pMesh->GetMaterials()->GetMaterial(range.m_uiMaterial)));
		jobs.Add(SJob {nullptr, pMesh, r, material, pVertices->m_uiFormat});
	}
	return BuildJobs(jobs, true);
}

TSmartPtr<CPolyMesh> CMeshBuilder::CreatePolyMesh(const Vec3f& vMin, const Vec3f& vMax) {
	bool bDrawable = false;
	for (const SMeshRange& b : m_aBatches)
		bDrawable = bDrawable || b.m_uiIndexCount > 0;
	if (m_aMaterials.IsEmpty() || m_aVertexBuffers.IsEmpty() || m_aIndexBuffers.IsEmpty() || !bDrawable)
		return nullptr;
	TSmartPtr<CPolyMesh> spMesh = MakeRef<CPolyMesh>();
	CPolyMesh* pFirst = m_aSources.IsEmpty() ? nullptr : m_aSources[0]->m_spMesh.Get();
	if (m_bKeepAttachments && pFirst)
		spMesh->m_aAttachments = pFirst->m_aAttachments;
	spMesh->m_Box.m_vCentre = (vMax + vMin) * 0.5f;
	spMesh->m_Box.m_vExtent = (vMax - vMin) * 0.5f;
	spMesh->m_Sphere.m_vCentre = spMesh->m_Box.m_vCentre;
	// Half the box's diagonal, so the sphere encloses the box but need not be the tightest one.
	spMesh->m_Sphere.m_fRadius = std::sqrt(Length2(spMesh->m_Box.m_vExtent));

	const CRenderMaterialArray* pClass = pFirst ? pFirst->GetMaterials() : nullptr;
	TSmartPtr<CRenderMaterialArray> spArray(
		pClass ? static_cast<CRenderMaterialArray*>(pClass->GetCreator()->Create()) : new CRenderMaterialArray());
	spArray->Allocate(m_aMaterials.GetCount());
	for (UI32 i = 0; i < m_aMaterials.GetCount(); ++i)
		spArray->GetMaterial(i).CopyFrom(m_aMaterials[i]);
	spMesh->SetMaterials(spArray);

	// A batch whose triangles were all clipped away stays in the builder with no indices and is
	// not passed on.
	for (const SMeshRange& b : m_aBatches)
		if (b.m_uiIndexCount > 0)
			spMesh->m_aRanges.Add(b);
	if (!spMesh->AllocateBuffers(m_aVertexBuffers.GetCount(), m_aIndexBuffers.GetCount()))
		return nullptr;

	// Reorders the triangles of each range in the builder's own index buffers, before they are
	// copied out. The scratch buffer is sized for the largest range and reused. If it cannot be
	// allocated, or a range is not optimised, the old order stays, which draws the same triangles.
	if (m_bOptimizeVertexCache) {
		UI32 largest = 0;
		for (const SMeshRange& r : spMesh->m_aRanges)
			largest = r.m_uiIndexCount > largest ? r.m_uiIndexCount : largest;
		TArray<UI32> scratch;
		if (scratch.SetCount(largest))
			for (const SMeshRange& r : spMesh->m_aRanges) {
				UI32* pIndices = m_aIndexBuffers[r.m_uiIndexBuffer]->GetData() + r.m_uiFirstIndex;
				const UI32 count = r.m_uiIndexCount - r.m_uiIndexCount % 3;
				// The range is described by its vertex span: with vertices 100 to 149 the count is
				// 50 and the base 100.
				if (OptimizeVertexCache(pIndices, count, r.m_uiHighestVertex + 1 - r.m_uiLowestVertex, r.m_uiLowestVertex,
						scratch.GetData(), 16))
					std::memcpy(pIndices, scratch.GetData(), size_t(count) * 4);
			}
	}

	for (UI32 k = 0; k < m_aIndexBuffers.GetCount(); ++k) {
		const TArray<UI32, 1024, 1024>& source = *m_aIndexBuffers[k];
		const UI32 count = source.GetCount();
		// Only a single range of 65536 or more indices can bring a buffer here, as
		// FindOrCreateBatch keeps shared ones below that.
		const bool bWide = count >= BUFFER_LIMIT;
		SIndexBuffer& buffer = *spMesh->GetIndexBuffer(k);
		buffer.Create(bWide ? SIndexBuffer::INDEX_32 : SIndexBuffer::INDEX_16, count, 0, 1);
		void* p = count ? buffer.Lock(0, count) : nullptr;
		if (!p)
			continue;
		for (UI32 i = 0; i < count; ++i) {
			if (bWide) {
				static_cast<UI32*>(p)[i] = source[i];
			} else {
				static_cast<UI16*>(p)[i] = UI16(source[i]);
			}
		}
		buffer.Unlock();
	}
	for (UI32 k = 0; k < m_aVertexBuffers.GetCount(); ++k) {
		const TVBuffer<sFATVertex>& source = *m_aVertexBuffers[k];
		SVertexBuffer& buffer = *spMesh->GetVertexBuffer(k);
		const UI32 count = source.GetCount();
		buffer.Create(source.m_uiOutputFormat, count, MESH_PRIM_TRIANGLES, 1);
		byte* p = count ? static_cast<byte*>(buffer.Lock(0, count)) : nullptr;
		if (!p)
			continue;
		const UI32 positionCount = buffer.GetAttributeCount(VS_POSITION) >= 3 ? 3 : 2;
		for (UI32 v = 0; v < count; ++v) {
			const sFATVertex& f = source[v];
			byte* q = p + size_t(v) * buffer.m_uiVertexSize;
			// The position is written at the start of the vertex, without the offset table that
			// the other streams use.
			PutVec3(q, f.m_vPosition, positionCount);
			const UI32* kinds = source.m_auiOutputKinds;
			const UI32* offsets = source.m_auiOutputOffsets;
			const auto direction = [&](UI32 stream, const Vec3f& value, UI32 packed) {
				if (kinds[stream] == packed) {
					const UI32 word = PackUnit101010(value);
					std::memcpy(q + offsets[stream], &word, 4);
				} else if (kinds[stream]) {
					PutVec3(q + offsets[stream], value);
				}
			};
			direction(VS_NORMAL, f.m_vNormal, 64);
			direction(VS_TANGENT, f.m_vTangent, 0x1000000);
			if (kinds[VS_BONE_WEIGHTS])
				std::memcpy(q + offsets[VS_BONE_WEIGHTS], &f.m_uiBoneWeights, 4);
			if (kinds[VS_BONE_INDICES])
				std::memcpy(q + offsets[VS_BONE_INDICES], &f.m_uiBoneIndices, 4);
			if (kinds[VS_COLOR])
				std::memcpy(q + offsets[VS_COLOR], &f.m_uiColor, 4);
			for (UI32 set = 0; set < 4; ++set)
				if (kinds[VS_UV0 + set])
					std::memcpy(q + offsets[VS_UV0 + set], f.m_afUV[set], 8);
		}
		buffer.Unlock(0);
	}
	return spMesh;
}

} // namespace vorn
