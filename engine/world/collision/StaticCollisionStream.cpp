// The stored forms of the static collision: the versioned scene-stream form
// and the raw form. Every count is weighed against the bytes left before
// anything is allocated for it, and every run and index against the table
// it names, so later queries stay inside the tables.
#include "engine/world/collision/StaticCollision.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/object/Memory.h"
#include "engine/core/object/ObjectFactory.h"

#include <cmath>
#include <cstring>
#include <new>

namespace vorn {

namespace {

// These two names go to Fail as the place of a failure. ReadCells serves both forms, so it picks
// one of them by bRaw.
constexpr const char* READ = "CStaticCollision::Read";
constexpr const char* READ_RAW = "CStaticCollision::ReadRaw";

bool Finite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Cells of a size whose inverse or whose offset in cells is no finite
// number put every point in the first or the last cell of an axis, so a
// query of any radius spans the whole grid.
bool UsableGrid(const Vec3f& size, const Vec3f& offset) {
	// The tests are written as !(x > 0) so that a NaN fails them as zero and negative sizes do.
	if (!Finite(size) || !Finite(offset) || !(size.x > 0.0f) || !(size.y > 0.0f) || !(size.z > 0.0f))
		return false;
	// A positive, finite size can still fail here: 1e-40 has an inverse too large for a float. So
	// can an offset of 1e30 with a size of 1e-20, where the inverse is finite but the quotient is
	// not.
	return Finite(Vec3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z)) &&
		Finite(Vec3f(offset.x / size.x, offset.y / size.y, offset.z / size.z));
}

// Reads n raw words when the stream still holds them.
bool ReadWords(CStreamReader& reader, UI32* p, UI32 n) { return reader.Read(p, n * 4); }

// With bRaw the vector is 12 bytes taken as they lie in memory, otherwise the reader's own vector
// form is used. On a short raw read v keeps its old value, as the bytes land in a local array
// first.
bool ReadVec(CStreamReader& reader, bool bRaw, Vec3f& v) {
	if (bRaw) {
		float a[3];
		if (!reader.Read(a, 12))
			return false;
		v = Vec3f(a[0], a[1], a[2]);
		return true;
	}
	return reader.ReadVector3f(v);
}

} // namespace

// Runs last in both loaders, because the cells are read before the index table and the convexes
// they refer to. pszWhy is set only when the result is false, and the caller passes it on to Fail.
bool CStaticCollision::CheckTables(const char*& pszWhy) const {
	for (UI32 i = 0; i < m_nCells; ++i) {
		const SCell& c = m_pCells[i];
		// A cell owns m_uiCount + m_uiExtra entries in a row from m_uiFirst. The sum is made in 64
		// bits: in 32 bits a first of 0xFFFFFFFF with a count of 1 would wrap to 0 and pass.
		if (UI64(c.m_uiFirst) + c.m_uiCount + c.m_uiExtra > m_nIndices) {
			pszWhy = "a cell's triangles run past the index table";
			return false;
		}
		for (UI32 k : c.m_aConvexes)
			if (k >= m_apConvexes.GetCount()) {
				pszWhy = "a cell names a convex past the convexes";
				return false;
			}
	}
	if (m_pTriangles)
		for (UI32 i = 0; i < m_nIndices; ++i)
			if (m_puiIndices[i] >= m_pTriangles->GetCount()) {
				pszWhy = "an index names a triangle past the triangles";
				return false;
			}
	return true;
}

// Shared by both loaders, which must set m_nCells and m_nIndices and call SetBuckets first: the
// counts size the reads, and PushCell files the cells as they come. The index table is counted in
// the size test although the caller reads it later.
bool CStaticCollision::ReadCells(CStreamReader& reader, UI32 uiVersion, bool bRaw) {
	const char* where = bRaw ? READ_RAW : READ;
	// Chain lengths (skipped), then four words a cell: the smallest the
	// stream can hold for the counts it gives, before anything is allocated.
	UI64 need = UI64(m_nBuckets) * 4 + UI64(m_nCells) * 16 + UI64(m_nIndices) * 4;
	if (need > reader.BytesLeft())
		return Fail(where, "the counts need more bytes than the stream holds");
	// The stored chain lengths are not needed, since PushCell files the cells again one by one
	// below.
	if (!reader.Skip(m_nBuckets * 4))
		return Fail(where, "the stream ends in the bucket chains");
	if (m_nCells > 0) {
		// The array gets its full size at once, so the cell addresses handed to PushCell do not
		// move while the rest load.
		m_pCells = new (std::nothrow) SCell[m_nCells];
		if (!m_pCells)
			return Fail(where, "no memory for the cells");
	}
	// Scene streams from 0x10047 on carry a convex list after the four words of a cell. The raw
	// form has none, whatever version is passed.
	const bool bConvexes = !bRaw && uiVersion > 0x10046;
	for (UI32 i = 0; i < m_nCells; ++i) {
		SCell& c = m_pCells[i];
		UI32 a[4];
		if (!ReadWords(reader, a, 4))
			return Fail(where, "the stream ends in the cells");
		c.m_uiKey = a[0];
		c.m_uiFirst = a[1];
		c.m_uiCount = a[2];
		c.m_uiExtra = a[3];
		if (bConvexes) {
			UI32 n = 0;
			// The bytes left are divided rather than n multiplied: n = 0x40000001 times 4 wraps to
			// 4 in 32 bits and would look small enough. This must come before SetCount allocates
			// and ReadWords multiplies.
			if (!reader.Read(&n, 4) || n > reader.BytesLeft() / 4 || !c.m_aConvexes.SetCount(n) || !ReadWords(reader, c.m_aConvexes.GetData(), n))
				return Fail(where, "a cell's convex list is longer than the stream");
		}
		PushCell(&c);
	}
	return true;
}

// Loads the scene-stream form, whose layout depends on the reader's version: wrap region, counts,
// grid, cells, triangles, index table, bounds, then convexes and bodies. The sections have no
// tags, so a version test that is off by one shifts everything read after it.
bool CStaticCollision::Read(CStreamReader& reader) {
	Clear();
	const UI32 version = reader.GetVersion();
	if (version > 0x10047) {
		byte wrap = 0;
		if (!reader.Read(&wrap, 1))
			return Fail(READ, "the stream ends before the wrap region");
		// The two corners follow only when the byte is 1. With another value the next word is
		// already the cell count.
		if (wrap == 1) {
			if (!reader.ReadVector3f(m_vWrapMin) || !reader.ReadVector3f(m_vWrapMax))
				return Fail(READ, "the stream ends in the wrap region");
			m_bWrap = true;
		}
	}
	UI32 cells = 0, triangles = 0, indices = 0, buckets = 0;
	if (!reader.Read(&cells, 4))
		return Fail(READ, "the stream ends before the cell count");
	// Before 0x10026 the triangles lie in this stream and their count stands between those of
	// cells and indices. Later the count stays 0 here, so the triangle tests below pass, and the
	// triangles come as an object.
	if (version < 0x10026 && !reader.Read(&triangles, 4))
		return Fail(READ, "the stream ends before the triangle count");
	if (!reader.Read(&indices, 4) || !reader.Read(&buckets, 4))
		return Fail(READ, "the stream ends before the bucket count");
	if (cells > MAX_CELLS)
		return Fail(READ, "more cells than 200000");
	if (triangles > CTriangleArray::MAX_TRIANGLES)
		return Fail(READ, "more triangles than 100000");
	if (indices > MAX_INDICES)
		return Fail(READ, "more indices than 600000");
	if (buckets > MAX_BUCKETS)
		return Fail(READ, "more buckets than 262144");
	// Three layouts: above 0x10034 bits, a size per axis and an offset; from 0x10022 to 0x10034
	// one size for cubic cells; before that nothing, and the grid stays as it stands after Clear.
	if (version > 0x10034) {
		UI32 bits[3];
		Vec3f size, offset;
		if (!ReadWords(reader, bits, 3) || !reader.ReadVector3f(size) || !reader.ReadVector3f(offset))
			return Fail(READ, "the stream ends in the grid");
		// The three widths together must fit 32 bits, the size of a cell's key word: 11 + 11 + 10
		// passes, 11 + 11 + 11 does not. The 64-bit sum keeps huge widths from wrapping to a small
		// total.
		if (UI64(bits[0]) + bits[1] + bits[2] > 32 || !UsableGrid(size, offset))
			return Fail(READ, "the grid's bits or cell size are not usable");
		SetBits(bits[0], bits[1], bits[2]);
		m_vOffset = offset;
		SetCellSize(size);
	} else if (version > 0x10021) {
		float size = 0.0f;
		if (!reader.ReadReal(size))
			return Fail(READ, "the stream ends in the cell size");
		if (!UsableGrid(Vec3f(size, size, size), m_vOffset))
			return Fail(READ, "the cell size is not usable");
		SetCellSize(Vec3f(size, size, size));
	}
	// Weighs the inline triangles before the buckets and cells are allocated, though they come
	// after the cells in the stream.
	if (UI64(triangles) * CTriangleArray::MinRecordSize(version) > reader.BytesLeft())
		return Fail(READ, "the counts need more bytes than the stream holds");
	if (!SetBuckets(buckets))
		return Fail(READ, "no memory for the buckets");
	m_nCells = cells;
	m_nIndices = indices;
	if (!ReadCells(reader, version, false))
		return false;

	if (version < 0x10026) {
		if (triangles > 0) {
			CTriangleArray* pArray = new CTriangleArray();
			pArray->AddRef();
			// The member takes the array before it is filled, so an early return below does not
			// lose the pointer.
			m_pTriangles = pArray;
			if (!pArray->Resize(triangles))
				return Fail(READ, "no memory for the triangles");
			for (UI32 i = 0; i < triangles; ++i)
				if (!CTriangleArray::ReadTriangle(reader, version, pArray->Get(i)))
					return Fail(READ, "the stream ends in the triangles");
		}
	} else {
		// From 0x10026 on the triangles are a serialized object, made by the factory that the
		// reader carries as its context. Without a factory or a creator the block is passed over
		// and reading goes on at the index table.
		CObjectFactory* pFactory = reader.GetContext();
		UI32 objectVersion = 0;
		const CObjectCreator* pCreator = pFactory ? pFactory->ReadObjectHeader(reader, objectVersion) : nullptr;
		if (pCreator) {
			TSmartPtr<CSerializable> spObject(pFactory->ReadObjectBody(reader, pCreator, objectVersion));
			if (!spObject)
				return Fail(READ, "the triangle array does not read");
			// Anything but a triangle array leaves the collision without triangles.
			if (IsKindOf(spObject, &CTriangleArray::s_ClassDesc)) {
				m_pTriangles = static_cast<CTriangleArray*>(spObject.Get());
				// The collision takes a reference of its own, so the array outlives spObject,
				// which goes out of scope here.
				m_pTriangles->AddRef();
			}
		}
	}

	// Weighed again, because the cells' convex lists and the triangles have used up bytes since
	// ReadCells made its test.
	if (indices > reader.BytesLeft() / 4)
		return Fail(READ, "the index table is longer than the stream");
	if (indices > 0) {
		m_puiIndices = static_cast<UI32*>(MemAlloc(size_t(indices) * 4));
		if (!m_puiIndices || !ReadWords(reader, m_puiIndices, indices))
			return Fail(READ, "the stream ends in the index table");
	}
	if (version >= 0x10036) {
		if (!reader.ReadVector3f(m_vBoundsMin) || !reader.ReadVector3f(m_vBoundsMax))
			return Fail(READ, "the stream ends in the bounds");
	} else {
		// Streams before 0x10036 hold no bounds. They are computed here, once the triangles and
		// the index table are loaded.
		ComputeBounds();
	}

	// The same version step as the convex lists in ReadCells: the indices in those lists point
	// into the table read here.
	if (version > 0x10046) {
		UI32 n = 0;
		// A convex takes at least 28 bytes, a body 17.
		if (!reader.Read(&n, 4) || n > reader.BytesLeft() / 28)
			return Fail(READ, "the convex count is beyond the stream");
		if (!m_apConvexes.Reserve(n))
			return Fail(READ, "no memory for the convexes");
		for (UI32 i = 0; i < n; ++i) {
			CPolyPlaneConvex* pConvex = new CPolyPlaneConvex();
			// Added before its fields are read, so the array already holds the convex when a later
			// read fails. Reserve has made room for it.
			m_apConvexes.Add(pConvex);
			float plane[4];
			UI32 words[3];
			if (!reader.ReadVector4(plane) || !ReadWords(reader, words, 3))
				return Fail(READ, "the stream ends in a convex");
			pConvex->m_vPlaneNormal = Vec3f(plane[0], plane[1], plane[2]);
			pConvex->m_fPlaneD = plane[3];
			pConvex->m_iMaterial = I32(words[0]);
			pConvex->m_uiFlags = words[1];
			const UI32 corners = words[2];
			// A corner takes 24 bytes, a vertex and an edge normal of 12 each, so 60 bytes left
			// allow at most 2. Both arrays get the same count and are filled in step.
			if (corners > reader.BytesLeft() / 24 || !pConvex->m_aVertices.SetCount(corners) ||
				!pConvex->m_aEdgeNormals.SetCount(corners))
				return Fail(READ, "a convex has more corners than the stream holds");
			for (UI32 k = 0; k < corners; ++k)
				if (!reader.ReadVector3f(pConvex->m_aVertices[k]) || !reader.ReadVector3f(pConvex->m_aEdgeNormals[k]))
					return Fail(READ, "the stream ends in a convex");
		}
		if (!reader.Read(&n, 4) || n > reader.BytesLeft() / 17)
			return Fail(READ, "the body count is beyond the stream");
		for (UI32 i = 0; i < n; ++i)
			if (!ReadBody(reader))
				return Fail(READ, "a body does not read");
	}

	const char* why = nullptr;
	if (!CheckTables(why))
		return Fail(READ, why);
	// Triangles of streams before 0x10021 get their neighbours built here, after CheckTables has
	// passed the tables.
	if (version < 0x10021)
		BuildNeighbours();
	return true;
}

// Reads one body record: a size word that counts itself, a kind byte, three dimensions, then the
// data of the shape. An unknown kind or a body whose own Read fails is dropped and its record
// skipped, and the result is still true. False means the record's header or its end cannot be
// reached.
bool CStaticCollision::ReadBody(CStreamReader& reader) {
	const UI32 start = reader.Tell();
	UI32 size = 0;
	byte kind = 0;
	Vec3f dims;
	// The smallest record is 4 + 1 + 12 = 17 bytes. The size word is already consumed when the
	// bytes left are asked for, hence size - 4; the test on 17 first keeps that subtraction from
	// wrapping below zero.
	if (!reader.Read(&size, 4) || size < 17 || size - 4 > reader.BytesLeft() || !reader.Read(&kind, 1) ||
		!reader.ReadVector3f(dims))
		return false;
	CCollisionBody* pBody = nullptr;
	switch (kind) {
	case COLLISION_SPHERE:
		pBody = new CCollisionBodySphere(dims.x);
		break;
	case COLLISION_BOX:
		pBody = new CCollisionBodyBox(dims);
		break;
	case COLLISION_SMOOTH_BOX: {
		const float smallest = std::fmin(dims.x, std::fmin(dims.y, dims.z));
		// The second argument is two thirds of the smallest dimension, capped at 0.35: a smallest
		// dimension of 0.3 gives 0.2, while 1.0 gives 0.35. It is derived here and not taken from
		// the three stored dimensions.
		pBody = new CCollisionBodySmoothBox(dims, std::fmin(smallest * 0.6666667f, 0.35f));
		break;
	}
	case COLLISION_CYLINDER:
		pBody = new CCollisionBodyCylinder(dims.x, dims.y);
		break;
	case COLLISION_CAPSULE:
		pBody = new CCollisionBodyCapsule(dims.x, dims.y);
		break;
	case COLLISION_MESH:
		pBody = new CCollisionBodyMesh();
		break;
	default:
		break;
	}
	if (pBody) {
		if (pBody->Read(reader))
			AddBody(pBody);
		else
			delete pBody;
	}
	// The stored size, not what the shape consumed, decides where the next record starts. With
	// start 100 and size 40 the end is 140, so a body that stops at 120 has 20 bytes skipped.
	const UI32 end = start + size;
	if (reader.Tell() < end && !reader.Skip(end - reader.Tell()))
		return false;
	return true;
}

// Writes the record that ReadBody takes apart. The dimensions must stand where ReadBody looks for
// them: the radius in x, and for cylinders and capsules the half height or half length in y.
bool CStaticCollision::WriteBody(CStreamWriter& writer, const CCollisionBody& body) const {
	Vec3f dims(1.0f, 1.0f, 1.0f);
	switch (body.GetShape()) {
	case COLLISION_SPHERE: {
		const float r = static_cast<const CCollisionBodySphere&>(body).m_fSphereRadius;
		dims = Vec3f(r, r, r);
		break;
	}
	case COLLISION_CYLINDER: {
		const auto& c = static_cast<const CCollisionBodyCylinder&>(body);
		dims = Vec3f(c.m_fRadius, c.m_fHalfHeight, c.m_fRadius);
		break;
	}
	case COLLISION_CAPSULE: {
		const auto& c = static_cast<const CCollisionBodyCapsule&>(body);
		dims = Vec3f(c.m_fRadius, c.m_fHalfLength, c.m_fRadius);
		break;
	}
	default:
		dims = body.GetExtents();
		break;
	}
	const byte kind = byte(body.GetShape());
	// The size is known only after the body has written itself, so four bytes are reserved and
	// filled in at the end. Measured from the reserved word, the size includes it, as ReadBody
	// expects.
	UI32 at = 0;
	if (!writer.Reserve(4, at) || !writer.Write(&kind, 1) || !writer.WriteVector3f(dims) || !body.Write(writer))
		return false;
	const UI32 size = writer.Tell() - at;
	return writer.WriteAt(at, &size, 4);
}

// Writes counts, bits, grid, chain lengths and cells for both forms. The order of cells, indices,
// buckets and bits must match Read for versions above 0x10034 and the six head words of ReadRaw.
bool CStaticCollision::WriteCells(CStreamWriter& writer, bool bRaw) const {
	const UI32 head[3] = {m_nCells, m_nIndices, m_nBuckets};
	if (!writer.Write(head, 12) || !writer.Write(m_auiBits, 12))
		return false;
	if (bRaw ? !(writer.Write(&m_vCellSize, 12) && writer.Write(&m_vOffset, 12))
			 : !(writer.WriteVector3f(m_vCellSize) && writer.WriteVector3f(m_vOffset)))
		return false;
	// The chain lengths of the loaded cells, as the hash holds them.
	TArray<UI32> aLengths;
	if (!aLengths.SetCount(m_nBuckets))
		return false;
	for (UI32& n : aLengths)
		n = 0;
	// The low bits of the key pick the bucket: with a mask of 3, keys 2 and 6 both count in bucket
	// 2.
	for (UI32 i = 0; i < m_nCells; ++i)
		++aLengths[m_pCells[i].m_uiKey & m_uiBucketMask];
	if (!writer.Write(aLengths.GetData(), m_nBuckets * 4))
		return false;
	for (UI32 i = 0; i < m_nCells; ++i) {
		const SCell& c = m_pCells[i];
		const UI32 a[4] = {c.m_uiKey, c.m_uiFirst, c.m_uiCount, c.m_uiExtra};
		if (!writer.Write(a, 16))
			return false;
		// The raw form has no convex lists, and ReadCells goes straight to the next cell there.
		if (!bRaw) {
			const UI32 n = c.m_aConvexes.GetCount();
			if (!writer.Write(&n, 4) || (n > 0 && !writer.Write(c.m_aConvexes.GetData(), n * 4)))
				return false;
		}
	}
	return true;
}

// Writes one layout, the one Read expects for versions above 0x10047: wrap byte, cells with convex
// lists, triangles as an object, stored bounds, convexes and bodies. It fails when the writer
// carries no object factory.
bool CStaticCollision::Write(CStreamWriter& writer) const {
	const byte wrap = m_bWrap ? 1 : 0;
	if (!writer.Write(&wrap, 1) || (m_bWrap && !(writer.WriteVector3f(m_vWrapMin) && writer.WriteVector3f(m_vWrapMax))))
		return false;
	if (!WriteCells(writer, false))
		return false;
	CObjectFactory* pFactory = writer.GetContext();
	if (!pFactory || !pFactory->WriteObject(m_pTriangles, writer))
		return false;
	if ((m_nIndices > 0 && !writer.Write(m_puiIndices, m_nIndices * 4)) || !writer.WriteVector3f(m_vBoundsMin) || !writer.WriteVector3f(m_vBoundsMax))
		return false;
	const UI32 nConvexes = m_apConvexes.GetCount();
	if (!writer.Write(&nConvexes, 4))
		return false;
	for (const CPolyPlaneConvex* p : m_apConvexes) {
		const float plane[4] = {p->m_vPlaneNormal.x, p->m_vPlaneNormal.y, p->m_vPlaneNormal.z, p->m_fPlaneD};
		// The visited mark is taken out of the stored flags; the other flags go out unchanged.
		const UI32 words[3] = {UI32(p->m_iMaterial), p->m_uiFlags & ~CPolyPlaneConvex::FLAG_VISITED, p->m_aVertices.GetCount()};
		if (!writer.WriteVector4(plane) || !writer.Write(words, 12))
			return false;
		for (UI32 k = 0; k < p->m_aVertices.GetCount(); ++k) {
			// The reader expects a normal for each vertex, so a corner without one gets a default
			// vector to keep the 24-byte step.
			const Vec3f n = k < p->m_aEdgeNormals.GetCount() ? p->m_aEdgeNormals[k] : Vec3f();
			if (!writer.WriteVector3f(p->m_aVertices[k]) || !writer.WriteVector3f(n))
				return false;
		}
	}
	// The level's own bodies (bit 8) go back with it; bodies others filed do not.
	UI32 nBodies = 0;
	for (const CCollisionBody* p : m_apBodies)
		if (p->HasFlag(CCollisionBody::FLAG_STORED))
			++nBodies;
	if (!writer.Write(&nBodies, 4))
		return false;
	// The test must stay the same as in the counting loop above, or the count written would not
	// match the records that follow.
	for (const CCollisionBody* p : m_apBodies)
		if (p->HasFlag(CCollisionBody::FLAG_STORED) && !WriteBody(writer, *p))
			return false;
	return true;
}

// Loads the raw form, a fixed layout without versions: counts and grid, cells, inline triangles,
// index table, bounds. It has no wrap region, convexes or bodies.
bool CStaticCollision::ReadRaw(CStreamReader& reader) {
	Clear();
	UI32 head[6];
	Vec3f size, offset;
	if (!ReadWords(reader, head, 6) || !ReadVec(reader, true, size) || !ReadVec(reader, true, offset))
		return Fail(READ_RAW, "the stream ends before the grid");
	if (head[0] > MAX_CELLS || head[1] > MAX_INDICES || head[2] > MAX_BUCKETS)
		return Fail(READ_RAW, "a count is beyond its limit");
	if (UI64(head[3]) + head[4] + head[5] > 32 || !UsableGrid(size, offset))
		return Fail(READ_RAW, "the grid's bits or cell size are not usable");
	SetBits(head[3], head[4], head[5]);
	m_vOffset = offset;
	SetCellSize(size);
	if (!SetBuckets(head[2]))
		return Fail(READ_RAW, "no memory for the buckets");
	m_nCells = head[0];
	m_nIndices = head[1];
	if (!ReadCells(reader, 0, true))
		return false;
	UI32 tri[2];
	if (!ReadWords(reader, tri, 2))
		return Fail(READ_RAW, "the stream ends before the triangles");
	// The fixed part of a triangle is 4 + 36 + 12 + 16 + 8 = 76 bytes, so 200 bytes left allow at
	// most 2. What ReadTriangleExtra takes comes on top and is not counted here.
	if (tri[0] < 1 || tri[0] > CTriangleArray::MAX_TRIANGLES || tri[1] < CTriangleArray::MIN_ELEMENT_SIZE ||
		tri[1] > CTriangleArray::MAX_ELEMENT_SIZE || tri[0] > reader.BytesLeft() / 76)
		return Fail(READ_RAW, "the triangle count or element size is beyond its limit");
	CTriangleArray* pArray = new CTriangleArray();
	pArray->AddRef();
	m_pTriangles = pArray;
	if (!pArray->Resize(tri[0]))
		return Fail(READ_RAW, "no memory for the triangles");
	for (UI32 i = 0; i < tri[0]; ++i) {
		CTriangle& t = pArray->Get(i);
		float plane[4];
		UI32 words[2];
		if (!reader.Read(&t.m_uiClassFlags, 4) || !reader.Read(t.m_avVertex, 36) || !reader.Read(t.m_aiNeighbour, 12) ||
			!reader.Read(plane, 16) || !ReadWords(reader, words, 2))
			return Fail(READ_RAW, "the stream ends in the triangles");
		t.m_vNormal = Vec3f(plane[0], plane[1], plane[2]);
		t.m_fD = plane[3];
		t.m_uiUser = words[0];
		t.m_uiSurface = words[1];
		if (!pArray->ReadTriangleExtra(reader, t))
			return Fail(READ_RAW, "a triangle's extra fields do not read");
		// Edge normals are not among the fields read above, so they are worked out once the
		// triangle is filled in.
		t.ComputeEdgeNormals();
	}
	if (m_nIndices > reader.BytesLeft() / 4)
		return Fail(READ_RAW, "the index table is longer than the stream");
	if (m_nIndices > 0) {
		m_puiIndices = static_cast<UI32*>(MemAlloc(size_t(m_nIndices) * 4));
		if (!m_puiIndices || !ReadWords(reader, m_puiIndices, m_nIndices))
			return Fail(READ_RAW, "the stream ends in the index table");
	}
	if (!ReadVec(reader, true, m_vBoundsMin) || !ReadVec(reader, true, m_vBoundsMax))
		return Fail(READ_RAW, "the stream ends in the bounds");
	const char* why = nullptr;
	if (!CheckTables(why))
		return Fail(READ_RAW, why);
	return true;
}

// The counterpart of ReadRaw: the field order and byte sizes here must change together with the
// reads there.
bool CStaticCollision::WriteRaw(CStreamWriter& writer) const {
	if (!WriteCells(writer, true))
		return false;
	const UI32 count = m_pTriangles ? m_pTriangles->GetCount() : 0;
	const UI32 tri[2] = {count, CTriangleArray::ELEMENT_SIZE};
	if (!writer.Write(tri, 8))
		return false;
	for (UI32 i = 0; i < count; ++i) {
		const CTriangle& t = m_pTriangles->Get(i);
		const float plane[4] = {t.m_vNormal.x, t.m_vNormal.y, t.m_vNormal.z, t.m_fD};
		const UI32 words[2] = {t.m_uiUser, t.m_uiSurface};
		if (!writer.Write(&t.m_uiClassFlags, 4) || !writer.Write(t.m_avVertex, 36) || !writer.Write(t.m_aiNeighbour, 12) ||
			!writer.Write(plane, 16) || !writer.Write(words, 8) || !m_pTriangles->WriteTriangleExtra(writer, t))
			return false;
	}
	return (m_nIndices == 0 || writer.Write(m_puiIndices, m_nIndices * 4)) && writer.Write(&m_vBoundsMin, 12) && writer.Write(&m_vBoundsMax, 12);
}

} // namespace vorn
