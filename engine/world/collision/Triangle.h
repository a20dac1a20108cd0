/*
 * Triangle.h: CTriangle, one static collision triangle with its edge
 * normals, neighbours and plane, and CTriangleArray ("TRAR"), the block of
 * triangles a static collision owns and its stream form. The game's own
 * triangle classes derive from both and keep one more word within the
 * recorded element size of 136; an array therefore reaches its elements by
 * its own stride, never by pointer arithmetic on CTriangle.
 */
#pragma once

#include "engine/core/object/Serializable.h"
#include "engine/world/collision/Convex.h"

namespace vorn {

class CTriangle : public IConvex, public IObject {
	VORN_DECLARE_CLASS()
public:
	// Gather classes of m_uiClassFlags (bits 0 and 1).
	static constexpr UI32 CLASS_PRIMARY = 1;
	static constexpr UI32 CLASS_SECONDARY = 2;
	// A bouncing particle that hits the triangle only stops at the hit point.
	static constexpr UI32 CLASS_PARTICLE_STOP = 4;
	// Set while a query has collected the triangle.
	static constexpr UI32 CLASS_VISITED = 0x80000000u;

	CTriangle();

	// The first vertex farthest along the direction (a tie keeps the earlier).
	Vec3f Support(const Vec3f& vDir) const override;
	Vec3f GetCenter() const override;
	// Beside an edge the distance to the nearest such edge, never negative;
	// over the interior the signed plane distance.
	float Distance(const Vec3f& vPoint) const override;

	// The plane and the edge normals from the vertices.
	void ComputePlane();
	void ComputeEdgeNormals();
	// The edge normals are, bit for bit, those ComputeEdgeNormals makes from
	// the stored plane and vertices.
	bool HasOwnEdgeNormals() const;
	// The vertices' box per axis, a NaN taken as missing as std::fmin and
	// std::fmax take it, without the library calls that keep them out of line.
	void GetBox(float afLo[3], float afHi[3]) const {
		const Vec3f* v = m_avVertex;
		const auto axis = [&](int i, float a, float b, float c) {
			const float lo = (b < c || c != c) ? b : c, hi = (b > c || c != c) ? b : c;
			afLo[i] = (a < lo || lo != lo) ? a : lo;
			afHi[i] = (a > hi || hi != hi) ? a : hi;
		};
		axis(0, v[0].x, v[1].x, v[2].x);
		axis(1, v[0].y, v[1].y, v[2].y);
		axis(2, v[0].z, v[1].z, v[2].z);
	}

	Vec3f m_avVertex[3];
	// Edge k runs from vertex k to vertex k + 1; its normal points out of
	// the triangle in its plane.
	Vec3f m_avEdgeNormal[3];
	I32 m_aiNeighbour[3];
	Vec3f m_vNormal;
	float m_fD;
	UI32 m_uiUser;
	UI32 m_uiClassFlags;
	// Not stored; the game's collision keeps a tile face's flags here.
	UI32 m_uiFaceFlags;
	UI32 m_uiSurface;
};

class CTriangleArray : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CTriangleArray)
public:
	// What the stream records as the size of one element, whatever the
	// element's own size.
	static constexpr UI32 ELEMENT_SIZE = 136;
	static constexpr UI32 MAX_TRIANGLES = 100000;
	static constexpr UI32 MIN_ELEMENT_SIZE = 24;
	static constexpr UI32 MAX_ELEMENT_SIZE = 1024;

	CTriangleArray();
	~CTriangleArray() override;
	CTriangleArray(const CTriangleArray&) = delete;
	CTriangleArray& operator=(const CTriangleArray&) = delete;

	// Count, element size, then each triangle; V is the stream's content
	// version (neighbours are stored from 0x10021 on).
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;

	// Room for n fresh triangles (primary class); nothing when n is already
	// the count. False when the block could not be had.
	virtual bool Resize(UI32 n);
	virtual void FreeTriangles();
	// FreeTriangles, then the array goes.
	virtual void Destroy();
	// Called after each triangle is read or written; false fails the read.
	virtual bool ReadTriangleExtra(CStreamReader& reader, CTriangle& triangle);
	virtual bool WriteTriangleExtra(CStreamWriter& writer, const CTriangle& triangle) const;

	CTriangle& Get(UI32 i) { return *reinterpret_cast<CTriangle*>(m_pBlock + size_t(i) * m_uiStride); }
	const CTriangle& Get(UI32 i) const { return *reinterpret_cast<const CTriangle*>(m_pBlock + size_t(i) * m_uiStride); }
	UI32 GetCount() const { return m_uiCount; }
	UI32 GetElementSize() const { return m_uiElementSize; }

	// One triangle's stored fields: class flags, vertices, neighbours (from
	// 0x10021 on), the plane (recomputed), user and surface words.
	static bool ReadTriangle(CStreamReader& reader, UI32 uiVersion, CTriangle& triangle);
	static bool WriteTriangle(CStreamWriter& writer, const CTriangle& triangle);
	// The fewest bytes a stored triangle takes in a stream of that version.
	static UI32 MinRecordSize(UI32 uiVersion) { return uiVersion >= 0x10021 ? 76 : 64; }

protected:
	// Makes n elements of uiStride bytes, each built by construct; the same
	// count of the same kind keeps the block as it is.
	bool ResizeBlock(UI32 n, UI32 uiStride, void (*construct)(byte* pElement));
	// For a derived array: takes a block of n elements of the given size,
	// built by the caller.
	void Adopt(byte* pBlock, UI32 n, UI32 uiStride) {
		m_pBlock = pBlock;
		m_uiCount = n;
		m_uiStride = uiStride;
		m_uiElementSize = ELEMENT_SIZE;
	}
	byte* m_pBlock;
	UI32 m_uiElementSize;
	UI32 m_uiCount;
	UI32 m_uiStride;
};

} // namespace vorn
