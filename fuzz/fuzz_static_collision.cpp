// Static collision records from untrusted bytes. The first byte picks the
// content version among the format's thresholds (bit 7: a legacy stream of
// 16.16 reals); the rest is read by the stream form, then by the raw form.
// A failed read must leave the collision empty; after a successful one a
// gather over the occupied cells and the distance to every collected
// triangle must stay inside the tables (ASan watches), and a collision
// system on it casts 16 rays, makes 16 sphere gathers (exact and not, with
// and without wrap) and runs one contact pass of four spheres: each query
// ends at depth -1 with nothing left marked.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/StaticCollision.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace vorn;

const UI32 s_aVersions[] = {0x10020, 0x10021, 0x10022, 0x10026, 0x10035, 0x10036, 0x10047, 0x10048, 0x10049};

void CheckEmpty(const CStaticCollision& c) {
	if (c.GetCellCount() || c.GetIndexCount() || c.GetCells() || c.GetIndices() || c.GetTriangles() ||
		c.GetConvexes().GetCount() || c.GetBodies().GetCount() || c.HasWrap())
		std::abort();
}

void Query(CStaticCollision& c) {
	const Vec3f lo = c.GetOccupiedMin(), hi = c.GetOccupiedMax();
	const Vec3f mid = (lo + hi) * 0.5f;
	const float half = (hi - lo).Length() * 0.5f;
	// The cells the sphere around the box reaches (a thin box's sphere
	// reaches far more cells than the box holds).
	double cells = 1.0;
	for (int i = 0; i < 3; ++i) {
		const float m = i == 0 ? mid.x : (i == 1 ? mid.y : mid.z);
		cells *= double(c.CellIndex(i, m + half)) - double(c.CellIndex(i, m - half)) + 1.0;
	}
	std::vector<Vec3f> points;
	float radius = 0.0f;
	if (cells <= 4096.0 && c.GetCellCount() > 0) {
		// The whole occupied box in one gather.
		points.push_back(mid);
		radius = half;
	} else {
		// Too wide to walk: each loaded cell on its own.
		for (UI32 i = 0; i < c.GetCellCount() && i < 256; ++i)
			points.push_back(c.CellCenter(c.GetCells()[i].m_uiKey));
	}
	for (const Vec3f& p : points) {
		for (int primary = 0; primary < 2; ++primary)
			for (int secondary = 0; secondary < 2; ++secondary) {
				c.GatherTriangles(p, primary != 0, secondary != 0, radius);
				if (c.GetScratchCount() > CStaticCollision::SCRATCH_SIZE)
					std::abort();
				for (UI32 k = 0; k < c.GetScratchCount(); ++k) {
					const CTriangle& t = c.GetTriangles()->Get(c.GetScratch()[k]);
					volatile float d = t.Distance(p);
					(void)d;
					if (t.m_uiClassFlags & CTriangle::CLASS_VISITED)
						std::abort();
				}
			}
	}
}

struct SRandom {
	UI32 m_uiState;
	UI32 Next() {
		m_uiState ^= m_uiState << 13;
		m_uiState ^= m_uiState >> 17;
		m_uiState ^= m_uiState << 5;
		return m_uiState;
	}
	float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
};

// The marks the stream itself carried (a triangle stored marked is never
// collected; a walk through its cell clears it): a query may clear marks,
// never leave a new one.
struct SMarks {
	std::vector<bool> triangles, convexes, bodies;
	void Take(const CStaticCollision& c) {
		triangles.clear();
		convexes.clear();
		bodies.clear();
		if (const CTriangleArray* p = c.GetTriangles())
			for (UI32 i = 0; i < p->GetCount(); ++i)
				triangles.push_back((p->Get(i).m_uiClassFlags & CTriangle::CLASS_VISITED) != 0);
		for (const CPolyPlaneConvex* p : c.GetConvexes())
			convexes.push_back((p->m_uiFlags & CPolyPlaneConvex::FLAG_VISITED) != 0);
		for (const CCollisionBody* p : c.GetBodies())
			bodies.push_back(p->HasFlag(CCollisionBody::FLAG_VISITED));
	}
};

void CheckUnmarked(CStaticCollision& c, const SMarks& before, const std::vector<CCollisionBody*>& bodies) {
	if (c.GetQueryDepth() != -1)
		std::abort();
	SMarks now;
	now.Take(c);
	auto added = [](const std::vector<bool>& a, const std::vector<bool>& b) {
		if (a.size() != b.size())
			return true;
		for (size_t i = 0; i < a.size(); ++i)
			if (a[i] && !b[i])
				return true;
		return false;
	};
	if (added(now.triangles, before.triangles) || added(now.convexes, before.convexes) || added(now.bodies, before.bodies))
		std::abort();
	for (const CCollisionBody* p : bodies)
		if (p->HasFlag(CCollisionBody::FLAG_VISITED))
			std::abort();
}

bool Finite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rays, gathers and a contact pass through a collision system on the read
// collision, kept within a few dozen cells so that a huge grid stays quick.
void Collide(CStaticCollision& c, UI32 seed) {
	const Vec3f lo = c.GetOccupiedMin(), hi = c.GetOccupiedMax(), cell = c.GetCellSize();
	if (!c.GetCellCount() || !Finite(lo) || !Finite(hi) || !Finite(cell) || !(cell.x > 0 && cell.y > 0 && cell.z > 0))
		return;
	// The smallest cell bounds every reach, so no axis is walked far.
	const float size = std::fmin(cell.x, std::fmin(cell.y, cell.z));
	SRandom rnd{seed | 1u};
	auto inside = [&]() {
		return Vec3f(lo.x + (hi.x - lo.x) * rnd.Unit(), lo.y + (hi.y - lo.y) * rnd.Unit(), lo.z + (hi.z - lo.z) * rnd.Unit());
	};
	SMarks marks;
	marks.Take(c);
	TSmartPtr<CCollision> spCollision = new CCollision();
	spCollision->SetStaticCollision(&c);
	std::vector<CCollisionBody*> spheres;
	for (int i = 0; i < 4; ++i) {
		CCollisionBody* p = spCollision->CreateSphere(size * (0.1f + rnd.Unit()));
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, inside());
		p->SetTransform(m);
		p->SetFlag(CCollisionBody::FLAG_TEST_ROAD, (rnd.Next() & 1) != 0);
		spheres.push_back(p);
	}
	for (int i = 0; i < 16; ++i) {
		const Vec3f a = inside();
		Vec3f d = inside() - a;
		const float len = d.Length();
		const float most = size * 24.0f;
		if (len > most)
			d = d * (most / len);
		SColRay ray;
		ray.m_vStart = a;
		ray.m_vEnd = a + d;
		const UI32 bits = rnd.Next();
		ray.m_bTestRoad = UI8(bits & 1);
		ray.m_bTestWalls = UI8((bits >> 1) & 1);
		ray.m_bTestObjects = UI8((bits >> 2) & 1);
		ray.m_bFrontOnly = UI8((bits >> 3) & 1);
		spCollision->RayCast(ray);
		CheckUnmarked(c, marks, spheres);
		spCollision->SegmentHit(a, a + d, bits & 1, (bits & 2) != 0);
		CheckUnmarked(c, marks, spheres);
	}
	const bool bWrap = c.HasWrap();
	const Vec3f wrapMin = c.GetWrapMin(), wrapMax = c.GetWrapMax();
	for (int i = 0; i < 16; ++i) {
		const UI32 bits = rnd.Next();
		c.SetWrap(i & 1 ? bWrap : !bWrap, bWrap ? wrapMin : lo, bWrap ? wrapMax : hi);
		const UI32 flags = (bits & (GATHER_PRIMARY | GATHER_SECONDARY | GATHER_BODIES | GATHER_CELLS)) | (i & 2 ? GATHER_EXACT : 0);
		{
			CStaticCollision::ICandidates::Ptr sp = c.GatherSphere(inside(), flags, size * 2.0f * rnd.Unit());
			if (!sp || sp.GetDepth() != 0)
				std::abort();
		}
		CheckUnmarked(c, marks, spheres);
	}
	c.SetWrap(bWrap, wrapMin, wrapMax);
	for (CCollisionBody* p : spheres) {
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, p->GetPosition() + Vec3f(rnd.Unit() - 0.5f, rnd.Unit() - 0.5f, rnd.Unit() - 0.5f) * size);
		p->UpdateTransform(m);
	}
	spCollision->Update();
	CheckUnmarked(c, marks, spheres);
	if (spCollision->GetMovedBodies().GetCount() != 0)
		std::abort();
	for (CCollisionBody* p : spheres)
		spCollision->RemoveBody(p);
	spCollision->Clear();
	if (c.GetLinksInUse() != 0 || c.GetRuntimeCellCount() != 0)
		std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	using namespace vorn;
	if (size < 1 || size > 0x100000)
		return 0;
	static CRender s_Device;
	CRender::Install(&s_Device);
	RegisterCollisionSceneClasses();
	static CResourceManager s_Resources(nullptr);
	static CStdLog s_Quiet;
	CStaticCollision::SetLog(&s_Quiet);

	const bool bLegacy = (data[0] & 0x80) != 0;
	const UI32 version = s_aVersions[(data[0] & 0x7F) % (sizeof(s_aVersions) / sizeof(s_aVersions[0]))];
	std::vector<uint8_t> bytes;
	const UI32 header[4] = {STREAM_SIGNATURE, STREAM_CONTAINER_VERSION, 0x1A2B3C4D, version};
	const uint8_t* pHeader = reinterpret_cast<const uint8_t*>(header) + (bLegacy ? 8 : 0);
	bytes.insert(bytes.end(), pHeader, reinterpret_cast<const uint8_t*>(header) + sizeof(header));
	bytes.insert(bytes.end(), data + 1, data + size);

	// Counted: the collision system holds a reference while it works on it.
	TSmartPtr<CStaticCollision> spCollision = new CStaticCollision();
	CStaticCollision& collision = *spCollision;
	UI32 seed = 2166136261u;
	for (size_t i = 0; i < size; ++i)
		seed = (seed ^ data[i]) * 16777619u;
	{
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		reader.SetContext(&s_Resources.GetObjectFactory());
		if (!reader.Begin(&stream, false))
			return 0;
		if (collision.Read(reader)) {
			Query(collision);
			CMemoryStream out;
			CStreamWriter writer;
			writer.SetStream(&out);
			writer.SetContext(&s_Resources.GetObjectFactory());
			collision.Write(writer);
			Collide(collision, seed);
		} else {
			CheckEmpty(collision);
		}
	}
	{
		CConstBufferStream stream(data + 1, UI32(size - 1));
		CStreamReader reader;
		reader.Begin(&stream, true);
		if (collision.ReadRaw(reader)) {
			Query(collision);
			CMemoryStream out;
			CStreamWriter writer;
			writer.SetStream(&out);
			collision.WriteRaw(writer);
		} else {
			CheckEmpty(collision);
		}
	}
	CStaticCollision::SetLog(nullptr);
	return 0;
}
