/*
 * Builds collision triangles, answers geometric queries on them and moves them to and from a
 * stream. A triangle's plane comes from its vertices and its edge normals from that plane, so
 * moving a vertex means calling ComputePlane and then ComputeEdgeNormals. The array owns one raw
 * block whose elements are constructed in place and destroyed by hand. Read checks the header,
 * sizes the block through the virtual Resize, then fills each element and lets a derived array
 * read its own extra after it; Write follows the same order.
 */
#include "engine/world/collision/Triangle.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/object/Memory.h"

#include <cmath>
#include <new>

namespace vorn {

VORN_DEFINE_CLASS(CTriangle, IObject);
VORN_DEFINE_SERIALIZABLE(CTriangleArray, CSerializable, FourCC("TRAR"), 0, 0, "CTriangleArray");

namespace {

// A zero or NaN length fails the test and yields the default vector, so a degenerate triangle
// never causes a division by zero.
Vec3f Unit(const Vec3f& v) {
	const float len = v.Length();
	return len > 0.0f ? v * (1.0f / len) : Vec3f();
}

} // namespace

// ---- triangles ---------------------------------------------------------------------------

CTriangle::CTriangle() : m_fD(0.0f), m_uiUser(0), m_uiClassFlags(CLASS_PRIMARY), m_uiFaceFlags(0), m_uiSurface(0) {
	for (I32& n : m_aiNeighbour)
		n = -1;
}

Vec3f CTriangle::Support(const Vec3f& vDir) const {
	Vec3f best = m_avVertex[0];
	if ((m_avVertex[1] - m_avVertex[0]).Dot(vDir) > 0.0f)
		best = m_avVertex[1];
	if ((m_avVertex[2] - best).Dot(vDir) > 0.0f)
		best = m_avVertex[2];
	return best;
}

Vec3f CTriangle::GetCenter() const { return (m_avVertex[0] + m_avVertex[1] + m_avVertex[2]) * 0.33333334f; }

// Only edges with the point on their outer side are measured, each clamped to its segment. With
// vertices (0,0,0), (1,0,0), (0,1,0) and point (0.5,-3,4), only edge 0 qualifies; the nearest
// point is (0.5,0,0) and the result 5.
float CTriangle::Distance(const Vec3f& p) const {
	bool bOutside = false;
	float best = 0.0f;
	for (int k = 0; k < 3; ++k) {
		const Vec3f& a = m_avVertex[k];
		if ((p - a).Dot(m_avEdgeNormal[k]) <= 0.0f)
			continue;
		const Vec3f& b = m_avVertex[(k + 1) % 3];
		const Vec3f ab = b - a;
		const float t = (p - a).Dot(ab);
		const float lenSq = ab.LengthSq();
		Vec3f nearest;
		if (t <= 0.0f)
			nearest = a;
		else if (t >= lenSq)
			nearest = b;
		else
			nearest = a + ab * (t / lenSq);
		const float d = (p - nearest).Length();
		if (!bOutside || d < best)
			best = d;
		bOutside = true;
	}
	return bOutside ? best : m_vNormal.Dot(p) + m_fD;
}

void CTriangle::ComputePlane() {
	m_vNormal = Unit((m_avVertex[1] - m_avVertex[0]).Cross(m_avVertex[2] - m_avVertex[0]));
	m_fD = -m_vNormal.Dot(m_avVertex[0]);
}

void CTriangle::ComputeEdgeNormals() {
	for (int k = 0; k < 3; ++k)
		m_avEdgeNormal[k] = Unit(m_vNormal.Cross(m_avVertex[k] - m_avVertex[(k + 1) % 3]));
}

// Uses the stored normal without recomputing it; a NaN component equals nothing, so it gives
// false.
bool CTriangle::HasOwnEdgeNormals() const {
	for (int k = 0; k < 3; ++k) {
		const Vec3f e = Unit(m_vNormal.Cross(m_avVertex[k] - m_avVertex[(k + 1) % 3]));
		const Vec3f& n = m_avEdgeNormal[k];
		if (!(e.x == n.x && e.y == n.y && e.z == n.z))
			return false;
	}
	return true;
}

// ---- the array ---------------------------------------------------------------------------

CTriangleArray::CTriangleArray() : m_pBlock(nullptr), m_uiElementSize(0), m_uiCount(0), m_uiStride(sizeof(CTriangle)) {}

CTriangleArray::~CTriangleArray() { CTriangleArray::FreeTriangles(); }

bool CTriangleArray::Resize(UI32 n) {
	return ResizeBlock(n, sizeof(CTriangle), [](byte* pElement) { new (pElement) CTriangle(); });
}

bool CTriangleArray::ResizeBlock(UI32 n, UI32 uiStride, void (*construct)(byte* pElement)) {
	// Comparing the stride keeps a block of another element class from being reused. Elements of a
	// kept block are not constructed again and hold their old values.
	if (n == m_uiCount && m_uiElementSize == ELEMENT_SIZE && m_uiStride == uiStride && m_pBlock)
		return true;
	// The old block goes first, so a failed allocation leaves the array empty.
	FreeTriangles();
	if (n == 0)
		return true;
	byte* pBlock = static_cast<byte*>(MemAlloc(size_t(n) * uiStride));
	if (!pBlock)
		return false;
	for (UI32 i = 0; i < n; ++i)
		construct(pBlock + size_t(i) * uiStride);
	// Adopted only once every element is built, because FreeTriangles runs a destructor on each
	// counted element.
	Adopt(pBlock, n, uiStride);
	return true;
}

void CTriangleArray::FreeTriangles() {
	if (m_pBlock) {
		for (UI32 i = 0; i < m_uiCount; ++i)
			Get(i).~CTriangle();
		MemFree(m_pBlock);
	}
	m_pBlock = nullptr;
	m_uiCount = 0;
	m_uiElementSize = 0;
}

void CTriangleArray::Destroy() {
	// The virtual call lets a derived override run while the object is whole; the destructor then
	// finds no block.
	FreeTriangles();
	delete this;
}

bool CTriangleArray::ReadTriangleExtra(CStreamReader&, CTriangle&) { return true; }
bool CTriangleArray::WriteTriangleExtra(CStreamWriter&, const CTriangle&) const { return true; }

bool CTriangleArray::ReadTriangle(CStreamReader& reader, UI32 uiVersion, CTriangle& t) {
	float aPlane[4];
	UI32 aWords[2];
	if (!reader.Read(&t.m_uiClassFlags, 4) || !reader.ReadVector3f(t.m_avVertex[0]) || !reader.ReadVector3f(t.m_avVertex[1]) ||
		!reader.ReadVector3f(t.m_avVertex[2]))
		return false;
	if (uiVersion >= 0x10021) {
		if (!reader.Read(t.m_aiNeighbour, 12))
			return false;
	} else {
		t.m_aiNeighbour[0] = t.m_aiNeighbour[1] = t.m_aiNeighbour[2] = -1;
	}
	// The stored plane is recomputed from the vertices.
	if (!reader.ReadVector4(aPlane) || !reader.Read(aWords, 8))
		return false;
	t.m_uiUser = aWords[0];
	t.m_uiSurface = aWords[1];
	// The plane must come first, since the edge normals are crossed from m_vNormal.
	t.ComputePlane();
	t.ComputeEdgeNormals();
	return true;
}

bool CTriangleArray::WriteTriangle(CStreamWriter& writer, const CTriangle& t) {
	const float aPlane[4] = {t.m_vNormal.x, t.m_vNormal.y, t.m_vNormal.z, t.m_fD};
	const UI32 aWords[2] = {t.m_uiUser, t.m_uiSurface};
	return writer.Write(&t.m_uiClassFlags, 4) && writer.WriteVector3f(t.m_avVertex[0]) &&
		writer.WriteVector3f(t.m_avVertex[1]) && writer.WriteVector3f(t.m_avVertex[2]) && writer.Write(t.m_aiNeighbour, 12) &&
		writer.WriteVector4(aPlane) && writer.Write(aWords, 8);
}

bool CTriangleArray::Read(CStreamReader& reader) {
	UI32 aHead[2];
	if (!reader.Read(aHead, 8))
		return false;
	const UI32 count = aHead[0];
	const UI32 elementSize = aHead[1];
	const UI32 version = reader.GetVersion();
	// Dividing the bytes left avoids an overflowing product and bounds the allocation: 760 bytes
	// at version 0x10021 admit at most 10 triangles. The element size is only range-checked.
	if (count < 1 || count > MAX_TRIANGLES || elementSize < MIN_ELEMENT_SIZE || elementSize > MAX_ELEMENT_SIZE ||
		count > reader.BytesLeft() / MinRecordSize(version))
		return false;
	if (!Resize(count))
		return false;
	for (UI32 i = 0; i < count; ++i)
		if (!ReadTriangle(reader, version, Get(i)) || !ReadTriangleExtra(reader, Get(i)))
			return false;
	return true;
}

bool CTriangleArray::Write(CStreamWriter& writer) const {
	// Writes the constant because m_uiElementSize is 0 in an emptied array.
	const UI32 aHead[2] = {m_uiCount, ELEMENT_SIZE};
	if (!writer.Write(aHead, 8))
		return false;
	for (UI32 i = 0; i < m_uiCount; ++i)
		if (!WriteTriangle(writer, Get(i)) || !WriteTriangleExtra(writer, Get(i)))
			return false;
	return true;
}

} // namespace vorn
