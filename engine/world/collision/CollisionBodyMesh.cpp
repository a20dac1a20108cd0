/*
 * Builds a convex point cloud from a mesh's vertex buffers, answers support queries on it and
 * streams it. Building runs from the node to its buffers, from there to points relative to the
 * bound centre, then through the removal of repeats to the bounds, and last places the body.
 * Reading skips the mesh and takes stored points straight to the bounds. Both ways gather into a
 * local array and replace the body's points only at the end.
 */
#include "engine/world/collision/CollisionBody.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

namespace {

UI32 HashPoint(const Vec3f& p) {
	// -0 equals 0, so both hash alike.
	const float a[3] = {p.x == 0.0f ? 0.0f : p.x, p.y == 0.0f ? 0.0f : p.y, p.z == 0.0f ? 0.0f : p.z};
	UI32 h = 0x811C9DC5u;
	for (float f : a) {
		UI32 bits;
		std::memcpy(&bits, &f, 4);
		h = (h ^ bits) * 0x01000193u;
		// The slot is taken from the low bits alone, so the high bits are folded down into them.
		h ^= h >> 15;
	}
	return h;
}

} // namespace

void RemoveDuplicatePoints(TArray<Vec3f>& aPoints) {
	const UI32 n = aPoints.GetCount();
	if (n < 2)
		return;
	// A point goes when an equal one stands before it: the walk from the end
	// reaches each point while everything before it is still as given.
	UI32 nSlots = 16;
	// A power of two, so the mask below can wrap the index, and at least twice the number of
	// points, so a probe meets an empty slot: 20 points get 64 slots.
	while (nSlots < n * 2)
		nSlots <<= 1;
	TArray<UI32> aSlots;
	TArray<byte> aRepeat;
	if (!aSlots.SetCount(nSlots) || !aRepeat.SetCount(n))
		return;
	std::memset(aSlots.GetData(), 0xFF, size_t(nSlots) * 4);
	for (UI32 i = 0; i < n; ++i) {
		const Vec3f& p = aPoints[i];
		aRepeat[i] = 0;
		for (UI32 s = HashPoint(p) & (nSlots - 1);; s = (s + 1) & (nSlots - 1)) {
			if (aSlots[s] == 0xFFFFFFFFu) {
				aSlots[s] = i;
				break;
			}
			if (aPoints[aSlots[s]] == p) {
				aRepeat[i] = 1;
				break;
			}
		}
	}
	UI32 count = n;
	for (UI32 j = n; j-- > 0;)
		if (aRepeat[j]) {
			// With A, A, B, C the second A is overwritten by C and the count drops to 3, giving A,
			// C, B.
			aPoints[j] = aPoints[count - 1];
			--count;
		}
	aPoints.SetCount(count);
}

CCollisionBodyMesh::CCollisionBodyMesh() : CCollisionBody(COLLISION_MESH) {}

CCollisionBodyMesh::CCollisionBodyMesh(CSGPolyShape* pNode) : CCollisionBody(COLLISION_MESH) { BuildFromNode(pNode); }

void CCollisionBodyMesh::BuildFromNode(CSGPolyShape* pNode) {
	m_spNode = pNode;
	CPolyMesh* pMesh = pNode ? pNode->GetMesh() : nullptr;
	if (!pMesh)
		return;
	TArray<SVertexBuffer*> aBuffers;
	for (UI32 i = 0; i < pMesh->GetVertexBufferCount(); ++i)
		aBuffers.Add(pMesh->GetVertexBuffer(i));
	SMeshSource source;
	source.m_ppBuffers = aBuffers.GetData();
	source.m_nBuffers = aBuffers.GetCount();
	source.m_mWorld = pNode->GetWorldMatrix();
	source.m_vBoundCenter = pNode->m_Local.m_Sphere.m_vCentre;
	BuildFromBuffers(source);
	// The points are relative to the bound centre's world position, in the
	// node's rotation: the body stands there.
	Matrix43 m = source.m_mWorld;
	// The same point that BuildFromBuffers subtracts as its origin; the two must agree, or the
	// cloud would stand off from the mesh.
	m.SetRow(3, m.TransformVector(source.m_vBoundCenter) + m.Row(3));
	SetTransform(m);
}

void CCollisionBodyMesh::BuildFromBuffers(const SMeshSource& source) {
	const Matrix43& m = source.m_mWorld;
	const Vec3f r0 = m.Row(0), r1 = m.Row(1), r2 = m.Row(2);
	const Vec3f origin = m.TransformVector(source.m_vBoundCenter) + m.Row(3);
	TArray<Vec3f> aPoints;
	for (UI32 b = 0; b < source.m_nBuffers; ++b) {
		SVertexBuffer* pBuffer = source.m_ppBuffers ? source.m_ppBuffers[b] : nullptr;
		if (!pBuffer || pBuffer->m_uiCount == 0)
			continue;
		const UI32 stride = pBuffer->m_uiVertexSize;
		const UI32 offset = pBuffer->GetAttributeOffset(VS_POSITION);
		// Only three float positions can be read in place.
		if (pBuffer->GetAttributeType(VS_POSITION) != VC_FLOAT || pBuffer->GetAttributeCount(VS_POSITION) < 3 ||
			offset + 12 > stride)
			continue;
		const byte* pData = static_cast<const byte*>(pBuffer->MapRead(0, pBuffer->m_uiCount));
		if (!pData)
			continue;
		if (aPoints.Reserve(aPoints.GetCount() + pBuffer->m_uiCount))
			for (UI32 i = 0; i < pBuffer->m_uiCount; ++i) {
				float a[3];
				std::memcpy(a, pData + size_t(i) * stride + offset, 12);
				const Vec3f u = Vec3f(a[0], a[1], a[2]) - origin;
				// Dotting with the rows undoes the node's rotation; it is the exact inverse only
				// while the rows are unit length and perpendicular.
				aPoints.Add(Vec3f(u.Dot(r0), u.Dot(r1), u.Dot(r2)));
			}
		// Reached also when the reserve failed, so that a mapped buffer does not stay mapped.
		pBuffer->Unmap();
	}
	RemoveDuplicatePoints(aPoints);
	if (aPoints.IsEmpty())
		return;
	m_aPoints = aPoints;
	UpdateBounds();
}

void CCollisionBodyMesh::UpdateBounds() {
	if (m_aPoints.IsEmpty())
		return;
	// Starts at a point, not at zero, so the box need not contain the origin: (1, 0, 0) and (3, 4,
	// 0) give half extents (1, 2, 0) and a radius of at least 5.
	Vec3f lo = m_aPoints[0], hi = m_aPoints[0];
	float maxSq = 0.0f;
	for (const Vec3f& p : m_aPoints) {
		lo = Vec3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
		hi = Vec3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
		maxSq = std::max(maxSq, p.LengthSq());
	}
	m_fBoundRadius = std::max(m_fBoundRadius, std::sqrt(maxSq));
	m_vHalfExtents = (hi - lo) * 0.5f;
}

Vec3f CCollisionBodyMesh::Support(const Vec3f& vDir) const {
	const UI32 n = m_aPoints.GetCount();
	if (n == 0)
		return GetPosition();
	const Vec3f r0 = m_mTransform.Row(0), r1 = m_mTransform.Row(1), r2 = m_mTransform.Row(2);
	UI32 best = 0;
	float bestDot = 0.0f;
	for (UI32 i = 0; i < n; ++i) {
		const Vec3f& p = m_aPoints[i];
		// The translation is left out, as it adds the same amount to every dot product and cannot
		// change the winner.
		const float d = vDir.Dot(r0 * p.x + r1 * p.y + r2 * p.z);
		if (i == 0 || d > bestDot) {
			bestDot = d;
			best = i;
		}
	}
	return m_mTransform.TransformPoint(m_aPoints[best]);
}

bool CCollisionBodyMesh::Read(CStreamReader& reader) {
	if (!CCollisionBody::Read(reader))
		return false;
	UI32 count = 0;
	if (!reader.Read(&count, 4))
		return false;
	// Twelve bytes a point: a count the stream cannot hold is refused before
	// anything is allocated for it.
	if (count > reader.BytesLeft() / 12)
		return false;
	TArray<Vec3f> aPoints;
	if (!aPoints.Reserve(count))
		return false;
	for (UI32 i = 0; i < count; ++i) {
		Vec3f p;
		if (!reader.ReadVector3f(p))
			return false;
		aPoints.Add(p);
	}
	m_aPoints = aPoints;
	// With a count of zero this leaves radius and extents as they were.
	UpdateBounds();
	return true;
}

bool CCollisionBodyMesh::Write(CStreamWriter& writer) const {
	const UI32 count = m_aPoints.GetCount();
	if (!CCollisionBody::Write(writer) || !writer.Write(&count, 4))
		return false;
	for (const Vec3f& p : m_aPoints)
		if (!writer.WriteVector3f(p))
			return false;
	return true;
}

} // namespace vorn
